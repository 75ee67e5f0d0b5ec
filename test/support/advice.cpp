#include "advice.h"

#include <algorithm>
#include <string_view>

#include "folder.h"
#include "lines.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& str, const std::string& strEnd) {
  return str.size() >= strEnd.size() &&
         str.compare(str.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

}  // namespace

AdviceFollowed followAdvice(const std::string& strErrors, const fs::path& pathSounds,
                            const FnConvert& fnConvert, const FnConvert& fnMono,
                            const FnUnpack& fnUnpack) {
  AdviceFollowed followed;
  std::string strHeadline;
  std::string strAdvice;  // the lines between the headline and the names, joined
  for (const std::string& strLine : linesOf(strErrors)) {
    if (strLine.rfind("  ", 0) != 0 || strLine.rfind("    ", 0) == 0) {
      if (strLine.rfind("Warning: ", 0) == 0 || strLine.rfind("Note: ", 0) == 0 ||
          strLine.rfind("Summary: ", 0) == 0) {
        strHeadline = strLine;
        strAdvice.clear();
      } else {
        strAdvice += (strAdvice.empty() ? "" : " ") + strLine;
      }
      continue;
    }
    if (strHeadline.rfind("Warning: ", 0) != 0 ||
        strHeadline.find("named twice") != std::string::npos)
      continue;
    const std::string strItem = strLine.substr(2);
    const size_t ichNote = strItem.rfind("   (");
    const bool fDelete = endsWith(strItem, "delete it)") || endsWith(strItem, "if converted)") ||
                         endsWith(strItem, "take it out)") ||
                         endsWith(strItem, "take it out of the folder)");
    const size_t ichArrow = strItem.rfind(" -> ");
    const std::string strNote =
        ichNote == std::string::npos ? std::string() : strItem.substr(ichNote + 4);
    constexpr std::string_view ksvExport = ": export it as Ogg Vorbis under ";
    const size_t ichExport = strNote.find(ksvExport);
    const fs::path pathItem =
        pathSounds / fs::u8path(strItem.substr(0, std::min(ichNote, ichArrow)));
    if (strItem.rfind("ren \"", 0) == 0) {
      // cmd's ren of a full path in double quotes, to a new name.
      const size_t ichPathEnd = strItem.find('"', 5);
      const std::string strNew =
          ichPathEnd == std::string::npos ? std::string() : strItem.substr(ichPathEnd + 2);
      if (ichPathEnd == std::string::npos ||
          !renameAsRenDoes(strItem.substr(5, ichPathEnd - 5), strNew.substr(0, strNew.find(' ')))) {
        followed.vstrUnknown.push_back(strLine);
        continue;
      }
    } else if (strHeadline.find("the system made them") != std::string::npos) {
      fs::remove(pathSounds / fs::u8path(strItem));
    } else if (strNote.rfind("a zip: unpack", 0) == 0 && fnUnpack) {
      fnUnpack(pathItem, pathSounds);
      fs::remove(pathItem);
    } else if (ichExport != std::string::npos && ichArrow == std::string::npos) {
      std::string strNew = strNote.substr(ichExport + ksvExport.size());
      constexpr std::string_view ksvThenDelete = ", then delete it)";
      const bool fThenDelete = endsWith(strNew, std::string(ksvThenDelete));
      strNew =
          strNew.substr(0, fThenDelete ? strNew.size() - ksvThenDelete.size() : strNew.find(')'));
      fnConvert(pathItem, pathSounds / fs::u8path(strNew));
      if (fThenDelete)
        fs::remove(pathItem);
    } else if (strNote.find("mix it down to mono") != std::string::npos &&
               ichArrow != std::string::npos && fnMono) {
      std::string strNew = strItem.substr(ichArrow + 4);
      strNew = strNew.substr(0, strNew.find(' '));
      fnMono(pathItem, pathSounds / fs::u8path(strNew));
      fs::remove(pathItem);
    } else if (fDelete && ichNote != std::string::npos) {
      fs::remove(pathSounds / fs::u8path(strItem.substr(0, ichNote)));
    } else if (ichArrow != std::string::npos) {
      // A name that ends in a dot or a space is shown in quotes.
      std::string strOld = strItem.substr(0, ichArrow);
      if (strOld.size() >= 2 && strOld.front() == '"' && strOld.back() == '"')
        strOld = strOld.substr(1, strOld.size() - 2);
      const fs::path pathOld = exactPath(pathSounds / fs::u8path(strOld));
      std::string strNew = strItem.substr(ichArrow + 4);
      strNew = strNew.substr(0, strNew.find(' '));
      const fs::path pathNew = pathSounds / fs::u8path(strNew);
      if (strHeadline.find("do not end in .ogg") != std::string::npos) {
        fnConvert(pathOld, pathNew);
        if (strAdvice.find("then delete the original") != std::string::npos)
          fs::remove(pathOld);
      } else {
        fs::rename(pathOld, exactPath(pathNew));
      }
    } else {
      followed.vstrUnknown.push_back(strLine);
      continue;
    }
    ++followed.cSteps;
  }
  return followed;
}

bool hasLineStarting(const std::string& strText, const std::string& strStart) {
  for (const std::string& strLine : linesOf(strText)) {
    if (strLine.rfind(strStart, 0) == 0)
      return true;
  }
  return false;
}

std::vector<std::string> linesPastColumn79(const std::string& strText) {
  std::vector<std::string> vstrLong;
  for (const std::string& strLine : linesOf(strText)) {
    size_t cChars = 0;
    for (const char ch : strLine)
      cChars += (static_cast<unsigned char>(ch) & 0xc0) != 0x80 ? 1 : 0;
    if (cChars > 79)
      vstrLong.push_back(strLine);
  }
  return vstrLong;
}

std::vector<std::string> putBackCommands(const std::string& strErrors) {
  std::vector<std::string> vstrCommands;
  bool fInSteps = false;
  for (const std::string& strLine : linesOf(strErrors)) {
    if (strLine == "that changes sounds.json replaces it:") {
      fInSteps = true;
    } else if (fInSteps && strLine.rfind("  ", 0) == 0) {
      vstrCommands.push_back(strLine.substr(2));
    } else {
      fInSteps = false;
    }
  }
  return vstrCommands;
}
