// Test support: the game's own JSON reader asked about a file, through
// test/support/GsonVerdict.java, as the end-to-end tests are built to run it.
#ifndef KESTRIMO_TEST_GSON_VERDICT_H_
#define KESTRIMO_TEST_GSON_VERDICT_H_

#include <filesystem>
#include <string>

// Whether Java and the Gson jar were there to build the verdict's program.
bool haveGson();

// Gson's verdict on the pack.mcmeta at the path: "loads <format>",
// "syntax <line> <column>" or "fails <what>".
std::string gsonVerdict(const std::filesystem::path& path);

#endif  // KESTRIMO_TEST_GSON_VERDICT_H_
