// Test support: zip archives made byte by byte, as a download of sounds comes,
// so that the tests need no zip program on either platform.
#ifndef KESTRIMO_TEST_ZIP_BYTES_H_
#define KESTRIMO_TEST_ZIP_BYTES_H_

#include <string>
#include <vector>

// A zip of the named entries, each stored with a few bytes of its own, its
// central directory and end record behind them, and the comment after those.
std::string zipOf(const std::vector<std::string>& vstrNames, const std::string& strComment = "");

#endif  // KESTRIMO_TEST_ZIP_BYTES_H_
