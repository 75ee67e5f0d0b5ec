// Test support: a program's text with the platform's line ends, and back, and a
// text taken apart into its lines.
#ifndef KESTRIMO_TEST_LINES_H_
#define KESTRIMO_TEST_LINES_H_

#include <filesystem>
#include <string>
#include <vector>

// The text with each line feed as the platform's text streams write it.
std::string lines(const std::string& str);

// The text with each of the platform's line ends as a line feed.
std::string unlines(const std::string& str);

// The lines of a text, without their line feeds; a last line without one counts.
std::vector<std::string> linesOf(const std::string& str);

// The folder's path as a user types it to have it listed: with the platform's
// separator at its end.
std::string withSeparator(const std::filesystem::path& path);

#endif  // KESTRIMO_TEST_LINES_H_
