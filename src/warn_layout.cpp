/*
 * Tells the user when a pack's folders, the working directory or the place of the sounds keep the
 * game from finding them. warnAboutLayout builds its text in steps: folder renames, then at most
 * one note on where files belong, then the subfolders; its later early returns keep what the
 * earlier steps wrote. warnAboutNamespace is a separate note with a sample command. Both work from
 * the facts passed in and read nothing from disk.
 */
#include "warn_layout.h"

#include <algorithm>
#include <string_view>

#include "find.h"
#include "sound_name.h"
#include "warn_text.h"

namespace {

// How many sound files a subfolder holds, in a few words.
std::string soundFilesHeld(const Subfolder& subfolder) {
  // This comes before the count, since a folder that could not be read may have a count of 0 and
  // would be reported as holding no sound file.
  if (!subfolder.fRead)
    return "could not be read";
  if (subfolder.cSounds == 0)
    return "no sound file";
  return std::to_string(subfolder.cSounds) +
         (subfolder.cSounds == 1 ? " sound file" : " sound files");
}

}  // namespace

std::string warnAboutLayout(const PackLayout& layout, const std::string& strTyped, bool fListedAny,
                            const std::vector<Subfolder>& vSubfolders, size_t cSubfolders) {
  if (!fListedAny)
    return std::string();
  // The platform's own separator, so that the paths in the text can be typed as shown.
  const std::string strSep(1, kszPathSeparators[0]);
  std::string str;
  // The deepest folder first, so that each path shown is still there when
  // the folders before it in the list have been renamed.
  WarningList renames;
  for (auto it = layout.vRenames.rbegin(); it != layout.vRenames.rend(); ++it)
    addWarningLine(&renames, [&] { return shownName(it->strPath) + " -> " + it->strName; });
  // Added without a check: an empty list gives no text.
  str += warningText("the game will not find these folders of the pack.",
                     "It takes their names exactly, capitals apart from small letters, on\n"
                     "every system and in a zip, and a namespace only of a-z, 0-9, _, - and\n"
                     ". (dot). Rename each folder as shown:\n",
                     renames);
  // At most one of these two notes is given. Outside a pack there is no strCustom to point at, so
  // the user is told first where sounds.json belongs. When strWorking is empty and fInPack is
  // false, neither applies.
  if (!layout.strWorking.empty() && !layout.fInPack)
    str += noteText("the game reads sounds.json only in assets" + strSep + "<namespace> of a pack.",
                    "Move it into assets" + strSep +
                        "minecraft of the pack (the folder that holds\n"
                        "pack.mcmeta and assets), or start Kestrimo from there. It is now in:\n",
                    pathList(layout.strWorking));
  else if (layout.fInPack && !layout.fListedIsCustom)
    str += noteText("the game will look for these sounds in another folder.",
                    "It looks for custom/<name> in assets" + strSep + "minecraft" + strSep +
                        "sounds" + strSep +
                        "custom of the pack,\n"
                        "whatever the namespace. Move the sound files into:\n",
                    pathList(layout.strCustom));
  // The empty test must come first, since back() on an empty string is undefined. Any of the
  // platform's separators counts: "sounds/custom/" is a whole folder, "sounds/custom/r" the start
  // of some names in one.
  const bool fWholeFolder =
      strTyped.empty() || std::string(kszPathSeparators).find(strTyped.back()) != std::string::npos;
  if (!fWholeFolder)
    return str;
  // Folders that hold no sound file, at any depth, have nothing to move: an
  // emptied extras folder left in place is no reason for a note.
  const bool fAnySounds =
      cSubfolders > vSubfolders.size() ||
      std::any_of(vSubfolders.begin(), vSubfolders.end(), [](const Subfolder& subfolder) {
        // A folder that could not be read may hold sounds, so it counts as if it did, as do
        // subfolders met but not passed in vSubfolders. The note is dropped only when every
        // subfolder met is known to be empty.
        return !subfolder.fRead || subfolder.cSounds > 0;
      });
  if (!fAnySounds)
    return str;
  // Once the note is due, it lists the empty folders among vSubfolders too. With 10 passed in and
  // 12 met, cAll is 10 and the remaining 2 are added as a count.
  WarningList subfolders;
  for (const Subfolder& subfolder : vSubfolders)
    addWarningLine(&subfolders, [&] {
      return shownName(subfolder.strPath) + strSep + "   (" + soundFilesHeld(subfolder) + ")";
    });
  // The subfolders beyond those named are only counted.
  if (subfolders.cAll < cSubfolders)
    addUnshownLines(&subfolders, cSubfolders - subfolders.cAll);
  str += noteText("the game will find no sound in these subfolders.",
                  "sounds.json names only the files of the folder itself. Move the sounds\n"
                  "out of each subfolder into the folder, and run Kestrimo again:\n",
                  subfolders);
  return str;
}

std::string warnAboutNamespace(const PackLayout& layout, const PackedNames& mszNames) {
  // A namespace to be renamed is told in the renames.
  if (!layout.fInPack || mszNames.empty() || layout.strNamespace == "minecraft" ||
      !isNamespaceName(layout.strNamespace))
    return std::string();
  // Empty means that no name has been found yet.
  std::string strFirst;
  // The walk does not stop at the first match; the later names are passed over because strFirst is
  // already filled.
  forEachEntryName(mszNames, [&](std::string_view svName) {
    if (strFirst.empty() && isGameSafeSound(svName))
      strFirst = std::string(svName.substr(0, svName.size() - 4));
  });
  // With no listed name that the game takes, the command is still shown, with a placeholder to
  // fill in.
  if (strFirst.empty())
    strFirst = "<name>";
  const std::string strSep(1, kszPathSeparators[0]);
  WarningList list;
  addWarningLine(&list, [&] {
    return "/playsound " + shownName(layout.strNamespace) + ":" + shownName(strFirst) +
           " master @s";
  });
  return noteText("the game names these sounds after the namespace, not minecraft:.",
                  "sounds.json is in assets" + strSep + shownName(layout.strNamespace) +
                      ", so each sound is " + shownName(layout.strNamespace) +
                      ":<name>.\nPlay one in the game with:\n",
                  list);
}
