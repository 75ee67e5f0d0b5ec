// Kestrimo: asks for the folder that holds a map's sound files and writes a
// sounds.json that names each of them, for a Minecraft resource pack.

#include <iostream>
#include <string>

#include "console.h"
#include "document.h"
#include "listing.h"

int main() {
  std::cout << "Welcome to Orvandel's Kestrimo for Map Makers!\n"
               "Input the folder path of the directory where your sound files are stored.\n"
               "E.g. C:\\Users\\Pellory\\Documents\\Minecraft\\Sounds\\\n"
            << std::flush;

  // At end of input the path stays empty, and the working directory is listed.
  std::string strFolderpath;
  std::getline(std::cin, strFolderpath);
  std::cout << '\n' << std::flush;

  const std::string chFolderpath = typedLineForListing(strFolderpath) + "*";
  const EntryNames mszNames = listFolderEntries(chFolderpath);
  const std::string strText = buildSoundDefinitions(mszNames);

  switch (writeSoundDefinitions(strText)) {
    case WriteOutcome::kOpenFailed:
      std::cout << "Error opening file for output\n" << std::flush;
      return -1;
    case WriteOutcome::kWriteFailed:
      std::cout << "Error writing file for output\n" << std::flush;
      return -1;
    case WriteOutcome::kWritten: break;
  }

  std::cout << "\n"
               "File created!\n"
               "Look for \"sounds.json\" in the folder where this program is located.\n"
               "Thanks for using Orvandel's Kestrimo!\n"
               "Good luck with your map!\n"
               "\n"
            << std::flush;
  pauseConsole();
  return 0;
}
