// Test support on POSIX: runs a piece of a test in a child process, so that what
// it sets there (another user, a limit on file sizes) stays out of the test program.
#ifndef KESTRIMO_TEST_CHILD_POSIX_H_
#define KESTRIMO_TEST_CHILD_POSIX_H_

#include <functional>

// Returns what fn returned (0 to 99), or -1 when the child did not get that far.
int runInChild(const std::function<int()>& fn);

// In a child: where the test runs as root, gives root up for an ordinary user, so
// that permission bits bind as they do for a map maker. That user owns nothing,
// so folders it is to write must be handed to it with giveToChildUser first.
void becomeChildUser();
bool giveToChildUser(const char* szPath);

// In a child about to start the program: every signal at its default and none
// blocked, as a login shell hands them over, whatever the test runner had.
void resetSignalsToDefault();

#endif  // KESTRIMO_TEST_CHILD_POSIX_H_
