// What the game will make of the listed names: files it cannot play, names it
// refuses or will not find, files the system made, and sounds named twice.
#ifndef KESTRIMO_WARN_NAMES_H_
#define KESTRIMO_WARN_NAMES_H_

#include <string>

#include "listing.h"

// The warnings about the listed names, each line ended by a line feed; empty
// when there are none, as for a folder in which every name is "<key>.ogg" with
// only a-z, 0-9, "_", "-" and "." in it. Each rename shown, "  Old.ogg ->
// new.ogg", is to a name that gives no warning and that neither another listed
// file nor another rename has. Linear in the total length of the names.
std::string warnAboutNames(const PackedNames& mszNames);

#endif  // KESTRIMO_WARN_NAMES_H_
