#include "folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "ogg_pages.h"

namespace {

fs::path makeTempFolder() {
  std::random_device rd;
  for (;;) {
    const fs::path path = fs::temp_directory_path() / ("kestrimo-test-" + std::to_string(rd()));
    if (fs::create_directory(path))
      return path;
  }
}

void removeTempFolder(const fs::path& path) {
  std::error_code ec;
  // The folders are opened to this user on the way down, and the files are
  // removed after the walk: removed during it, a folder of 10,000 files took
  // 20 s to empty under Wine, against 1 s after it.
  std::vector<fs::path> vpathFiles;
  for (auto it = fs::recursive_directory_iterator(path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    else
      vpathFiles.push_back(it->path());
  }
  // A name that ends in a dot or a space goes by its exact path, which
  // remove_all on Windows does not use, and would try again and again.
  for (const fs::path& pathFile : vpathFiles)
    fs::remove(exactPath(pathFile), ec);
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

}  // namespace

TempFolder::TempFolder() : path_(makeTempFolder()) {}

TempFolder::~TempFolder() {
  removeTempFolder(path_);
}

std::set<std::string> folderContent(const fs::path& path) {
  std::set<std::string> setNames;
  for (const auto& entry : fs::directory_iterator(path))
    setNames.insert(entry.path().filename().string());
  return setNames;
}

void writeFile(const fs::path& path, const std::string& strContent) {
  std::ofstream out(path, std::ios::binary);
  out << strContent;
  ASSERT_TRUE(out.good()) << path;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void InTempFolder::SetUp() {
  pathSaved_ = fs::current_path();
  folder_.emplace();
  pathFolder_ = folder_->path();
  fs::current_path(pathFolder_);
}

void InTempFolder::TearDown() {
  fs::current_path(pathSaved_);
  folder_.reset();
}

fs::path exactPath(const fs::path& path) {
  if (fs::path::preferred_separator != '\\')
    return path;
  return fs::path(std::wstring(L"\\\\?\\") + fs::absolute(path).make_preferred().wstring());
}

fs::path makeSoundsIn(const fs::path& path, const std::vector<std::string>& vstrNames) {
  fs::create_directory(path);
  // Each its own sound, as a pack's files are: the rates differ, so that no
  // file is a copy of another.
  uint32_t uRate = 44100;
  for (const std::string& strName : vstrNames)
    writeFile(exactPath(path / fs::u8path(strName)), vorbisFile(1, uRate++));
  return path;
}
