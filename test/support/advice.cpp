#include "advice.h"

#include <algorithm>
#include <cstdlib>
#include <map>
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

// A path as the program shows it, on the host: the Windows program under the
// emulator names the host's files on drive Z:, with its own separator.
fs::path hostPath(std::string str) {
  if (str.size() >= 3 && (str.compare(0, 3, "Z:\\") == 0 || str.compare(0, 3, "z:\\") == 0)) {
    str = str.substr(2);
    std::replace(str.begin(), str.end(), '\\', '/');
  }
  return fs::u8path(str);
}

bool isFullPath(const std::string& str) {
  return (!str.empty() && str.front() == '/') ||
         (str.size() >= 3 && str[1] == ':' && (str[2] == '\\' || str[2] == '/'));
}

// The number that follows the words in the text ("line " in "at line 5,"); 0
// where there is none.
int numberAfter(const std::string& strText, const std::string& strWords) {
  const size_t ich = strText.find(strWords);
  return ich == std::string::npos ? 0 : std::atoi(strText.c_str() + ich + strWords.size());
}

// Removes the comma that stands just before the } or ] at the line and column
// (from 1) of the file, across any spaces and line ends; false where there is
// no such comma.
bool removeCommaBefore(const fs::path& path, int iLine, int iColumn) {
  std::string strText = readFile(path);
  size_t ich = 0;
  for (int i = 1; i < iLine && ich != std::string::npos; ++i) {
    ich = strText.find('\n', ich);
    ich = ich == std::string::npos ? ich : ich + 1;
  }
  if (ich == std::string::npos || iColumn < 1)
    return false;
  ich += static_cast<size_t>(iColumn - 1);
  if (ich >= strText.size())
    return false;
  if (strText[ich] != '}' && strText[ich] != ']')
    return false;
  while (ich > 0 && std::string_view(" \t\r\n").find(strText[ich - 1]) != std::string_view::npos)
    --ich;
  if (ich == 0 || strText[ich - 1] != ',')
    return false;
  strText.erase(ich - 1, 1);
  writeFile(path, strText);
  return true;
}

// The file or folder at pathFolder renamed to strName in its own folder:
// pathInside, where it is that folder or inside it, as it is after.
fs::path renamedInItsFolder(const fs::path& pathFolder, const std::string& strName,
                            const fs::path& pathInside) {
  const fs::path pathNew = pathFolder.parent_path() / fs::u8path(strName);
  fs::rename(pathFolder, pathNew);
  const std::string strFolder = pathFolder.string();
  const std::string strInside = pathInside.string();
  if (strInside == strFolder)
    return pathNew;
  if (strInside.rfind(strFolder + "/", 0) == 0)
    return fs::path(pathNew.string() + strInside.substr(strFolder.size()));
  return pathInside;
}

std::string lowerAscii(std::string str) {
  std::transform(str.begin(), str.end(), str.begin(), [](char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
  });
  return str;
}

}  // namespace

AdviceFollowed followAdvice(const std::string& strErrors, const fs::path& pathSoundsTyped,
                            const FnConvert& fnConvert, const FnConvert& fnMono,
                            const FnUnpack& fnUnpack) {
  AdviceFollowed followed;
  // The sound folder moves when a folder on its way is renamed; the names that
  // a later line gives are the files' names before they were renamed.
  fs::path pathSounds = pathSoundsTyped;
  std::map<std::string, std::string> mapRenamed;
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
    const std::string strItem = strLine.substr(2);
    if (strHeadline.rfind("Note: ", 0) == 0) {
      // Of the notes, two ask for something to be done: a short stereo sound
      // made mono, the sounds of a subfolder moved into the folder.
      if (strAdvice.find("Make a sound mono") != std::string::npos && fnMono) {
        const auto it = mapRenamed.find(strItem);
        const fs::path path =
            pathSounds / fs::u8path(it == mapRenamed.end() ? strItem : it->second);
        const fs::path pathMono = pathSounds / "mono.tmp.ogg";
        fnMono(path, pathMono);
        fs::rename(pathMono, path);
        ++followed.cSteps;
      } else if (strHeadline.find("no sound in these subfolders") != std::string::npos) {
        std::string strFolder = strItem.substr(0, strItem.find("   ("));
        std::replace(strFolder.begin(), strFolder.end(), '\\', '/');
        for (const fs::directory_entry& entry :
             fs::directory_iterator(pathSounds / fs::u8path(strFolder))) {
          if (entry.is_regular_file())
            fs::rename(entry.path(), pathSounds / entry.path().filename());
        }
        ++followed.cSteps;
      }
      continue;
    }
    if (strHeadline.rfind("Warning: ", 0) != 0 ||
        strHeadline.find("named twice") != std::string::npos)
      continue;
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
    if (isFullPath(strItem)) {
      // A file or folder of the pack, by its full path: renamed in its own
      // folder, or pack.mcmeta mended where the warning says.
      const size_t ichTo = strItem.find(" -> ");
      if (ichTo != std::string::npos) {
        std::string strOld = strItem.substr(0, ichTo);
        if (strOld.size() >= 2 && strOld.front() == '"' && strOld.back() == '"')
          strOld = strOld.substr(1, strOld.size() - 2);
        pathSounds = renamedInItsFolder(hostPath(strOld), strItem.substr(ichTo + 4), pathSounds);
      } else if (strAdvice.find("a comma just before } or ]. Remove that comma:") ==
                     std::string::npos ||
                 !removeCommaBefore(hostPath(strItem), numberAfter(strAdvice, "at line "),
                                    numberAfter(strAdvice, ", column "))) {
        followed.vstrUnknown.push_back(strLine);
        continue;
      }
    } else if (strItem.rfind("ren \"", 0) == 0) {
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
      // Where the new name differs only in letter case, it is the same file
      // on Windows and macOS: the export would write over it, the delete
      // then take the sound.
      if (lowerAscii(strNew) == lowerAscii(strItem.substr(0, ichNote))) {
        followed.vstrUnknown.push_back(strLine);
        continue;
      }
      fnConvert(pathItem, pathSounds / fs::u8path(strNew));
      if (fThenDelete)
        fs::remove(pathItem);
    } else if (strNote.find("mix it down to mono") != std::string::npos &&
               ichArrow != std::string::npos && fnMono) {
      std::string strNew = strItem.substr(ichArrow + 4);
      strNew = strNew.substr(0, strNew.find(' '));
      fnMono(pathItem, pathSounds / fs::u8path(strNew));
      fs::remove(pathItem);
      mapRenamed[strItem.substr(0, ichArrow)] = strNew;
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
        mapRenamed[strOld] = strNew;
        // Renamed first, then exported again in its place.
        if (endsWith(strNote, "export it as Ogg Vorbis again)")) {
          const fs::path pathExported = pathSounds / "exported.tmp.ogg";
          fnConvert(pathNew, pathExported);
          fs::rename(pathExported, pathNew);
        }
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
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so "é", bytes c3 a9, adds one.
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
