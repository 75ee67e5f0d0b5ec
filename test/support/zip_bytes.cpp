#include "zip_bytes.h"

#include <cstdint>

namespace {

void put16(std::string* pstr, uint32_t u) {
  pstr->push_back(static_cast<char>(u & 0xff));
  pstr->push_back(static_cast<char>((u >> 8) & 0xff));
}

void put32(std::string* pstr, uint32_t u) {
  put16(pstr, u & 0xffff);
  put16(pstr, u >> 16);
}

}  // namespace

std::string zipOf(const std::vector<std::string>& vstrNames, const std::string& strComment) {
  std::string strFiles;
  std::string strDirectory;
  for (const std::string& strName : vstrNames) {
    const std::string strContent = "content of " + strName;
    const uint32_t cbAt = static_cast<uint32_t>(strFiles.size());
    // The local header: version, flags, method 0 (stored), time, date, a CRC
    // that nothing here checks, the sizes, the name.
    strFiles += std::string("PK\x03\x04", 4);
    put16(&strFiles, 10);
    put16(&strFiles, 0);
    put16(&strFiles, 0);
    put32(&strFiles, 0);
    put32(&strFiles, 0);
    put32(&strFiles, static_cast<uint32_t>(strContent.size()));
    put32(&strFiles, static_cast<uint32_t>(strContent.size()));
    put16(&strFiles, static_cast<uint32_t>(strName.size()));
    put16(&strFiles, 0);
    strFiles += strName + strContent;
    strDirectory += std::string("PK\x01\x02", 4);
    put16(&strDirectory, 20);
    put16(&strDirectory, 10);
    put16(&strDirectory, 0);
    put16(&strDirectory, 0);
    put32(&strDirectory, 0);
    put32(&strDirectory, 0);
    put32(&strDirectory, static_cast<uint32_t>(strContent.size()));
    put32(&strDirectory, static_cast<uint32_t>(strContent.size()));
    put16(&strDirectory, static_cast<uint32_t>(strName.size()));
    put16(&strDirectory, 0);  // extra
    put16(&strDirectory, 0);  // comment
    put16(&strDirectory, 0);  // disk
    put16(&strDirectory, 0);  // internal attributes
    put32(&strDirectory, 0);  // external attributes
    put32(&strDirectory, cbAt);
    strDirectory += strName;
  }
  std::string strZip = strFiles + strDirectory + std::string("PK\x05\x06", 4);
  put16(&strZip, 0);
  put16(&strZip, 0);
  put16(&strZip, static_cast<uint32_t>(vstrNames.size()));
  put16(&strZip, static_cast<uint32_t>(vstrNames.size()));
  put32(&strZip, static_cast<uint32_t>(strDirectory.size()));
  put32(&strZip, static_cast<uint32_t>(strFiles.size()));
  put16(&strZip, static_cast<uint32_t>(strComment.size()));
  return strZip + strComment;
}
