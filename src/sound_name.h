// What the game makes of one listed name: the characters it takes, whether the
// file is a sound it can find, and a name that it would take instead.
#ifndef KESTRIMO_SOUND_NAME_H_
#define KESTRIMO_SOUND_NAME_H_

#include <string>
#include <string_view>

#include "document.h"

// What one look at each byte of a name tells.
struct NameBytes {
  bool fGameOnly;  // every character is one the game takes: a-z, 0-9, "_", "-", "."
  bool fAscii;
};
NameBytes bytesOf(std::string_view svName);

// Whether the game takes the character in a sound's name and path, and in a
// namespace: a-z, 0-9, "_", "-", ".".
constexpr bool isGameCharacter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' ||
         ch == '.';
}

// Whether every character is one the game takes in a sound's name and path.
bool hasOnlyGameCharacters(std::string_view svName);

// Whether the name is "<key>.ogg" with no other ".ogg" in it, so that the key
// the document writes is the name without its ".ogg" and the game finds the file.
bool isPlainSound(std::string_view svName);

// Whether the game takes the name as it is: a plain sound with only the
// characters the game takes, and not one of the "._" files that macOS writes
// beside each file. Such a name gives no warning of its own, and it is the only
// kind of name whose file the game will look for.
bool isGameSafeSound(std::string_view svName);

// A plain sound whose name is ASCII: its key is the same text whichever way it is
// read, so two such names meet in a key only if they are the same name.
bool isPlainAsciiSound(std::string_view svName);

// The name with its ASCII letters in lower case, as names are compared where
// letter case does not tell them apart (Windows, macOS) and as renames have them.
std::string lowerAscii(std::string_view svName);

// The same into a string that the caller keeps from name to name, so that
// lowering many names costs no allocation for each.
void assignLowerAscii(std::string* pstrLower, std::string_view svName);

// Whether the name ends in ".ogg" in any letter case.
bool endsInOggAnyCase(std::string_view svName);

// Whether the name ends in the extension of a sound format, in any letter case
// (.ogg, .wav, .mp3, .flac, .opus, .m4a, ...): a sound file by its name.
bool hasSoundExtension(std::string_view svName);

// Whether the file is one that Windows or macOS puts into folders by itself:
// Thumbs.db, ehthumbs.db, desktop.ini (any case), .DS_Store, the "._" files
// that macOS writes beside each file on other file systems, and "Icon\r".
bool isSystemFile(std::string_view svName);

// Whether the game takes the name for a namespace, the folder in assets that
// holds sounds.json: not empty, and only a-z, 0-9, "_", "-" and ".".
bool isNamespaceName(std::string_view svName);

// Whether the game takes the key as the name of a sound event, and
// "custom/<key>" as the name of its sound: every character of it is a-z, 0-9,
// "_", "-", "." or "/". For any other character in any key the game drops the
// whole sounds.json.
bool isKeyTheGameTakes(std::string_view svKey);

// Whether the game takes the key that sounds.json makes of the name, whatever
// the file is (a sound, a text, a file the system made): the name with every
// ".ogg" taken out (putSoundKey).
bool takesKeyOf(std::string_view svName);

// The name the file would have to have for the game to take it: lower case,
// each letter with marks as its plain letters (U+00E9 as "e", U+00DF as "ss",
// U+0142 as "l", a mark on its own dropped), every other character the game
// refuses as "_", every extension of the kind Ogg ends in (".ogg", ".OGG")
// dropped, and, for a file that is no .ogg at all, its last extension dropped
// too, then ".ogg". It reads as a name: one "_" where several would stand, none
// beside a "-" ("Robot Voice - Victory.ogg" becomes "robot_voice-victory.ogg"),
// none (nor a "-") at the start or before ".ogg" ("Freezing Point Music
// (1).ogg" becomes "freezing_point_music_1.ogg"). Never with a second ".ogg",
// never beginning with "._", never one that Windows keeps for a device
// ("con.ogg" becomes "con_sound.ogg"). A number past 1 goes behind the stem
// ("rain_2.ogg"), for a name that another file has. A name with no letter or
// digit left (one in another script, of signs alone) is "sound_" and the
// number, which tells such sounds apart ("sound_1.ogg"). At most 255 bytes,
// cut short where the stem is longer.
std::string gameName(std::string_view svName, int iNumber = 1);

// Whether gameName tells the file by its number alone: its name keeps no letter
// or digit.
bool isWordlessName(std::string_view svName);

#endif  // KESTRIMO_SOUND_NAME_H_
