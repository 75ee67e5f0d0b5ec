// Test support for the end-to-end tests, which run the built program: the
// program's path and the texts that every run shares, with line feeds as "\n".
#ifndef KESTRIMO_TEST_DIALOGUE_H_
#define KESTRIMO_TEST_DIALOGUE_H_

#include <string>

// The program under test, given on the test runner's command line.
extern std::string g_strProgram;

// The welcome text and the empty line that follows the typed one.
extern const std::string kstrWelcome;

// An earlier run's sounds.json, which a failed run must leave as it is.
extern const std::string kstrEarlierFile;

// What each sound file of a fixture holds: a sound the game plays.
extern const std::string kstrMonoVorbis;

#endif  // KESTRIMO_TEST_DIALOGUE_H_
