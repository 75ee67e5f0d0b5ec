// Test support: a PackedNames list made from names held one by one, as a test
// or a fuzz target holds them.
#ifndef KESTRIMO_TEST_ENTRY_NAMES_H_
#define KESTRIMO_TEST_ENTRY_NAMES_H_

#include <string>
#include <vector>

#include "listing.h"

PackedNames packEntryNames(const std::vector<std::string>& vstrNames);

#endif  // KESTRIMO_TEST_ENTRY_NAMES_H_
