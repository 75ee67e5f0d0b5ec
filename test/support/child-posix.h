// Test support on POSIX: runs a piece of a test in a child process, so that what
// it sets there (another user, a limit on file sizes) stays out of the test program.
#ifndef KESTRIMO_TEST_CHILD_POSIX_H_
#define KESTRIMO_TEST_CHILD_POSIX_H_

#include <functional>
#include <string>
#include <vector>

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

// In a child: starts the program behind the command of vstrPrefix (strace, say,
// or nothing), searched for on PATH; ends the child with 127 where it cannot.
[[noreturn]] void execProgram(const std::vector<std::string>& vstrPrefix,
                              const std::string& strProgram);

// Whether the tests and the program are built with AddressSanitizer, which
// reserves terabytes of address space at its start, so that neither can run
// under a limit on address space, and keeps its own handlers for the faults.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRIMO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KESTRIMO_TEST_ASAN)
inline constexpr bool kfSanitized = true;
#else
inline constexpr bool kfSanitized = false;
#endif
// Whether a child may be held to a limit on address space: the suites built
// with AddressSanitizer leave those limits out.
inline constexpr bool kfCanLimitAddressSpace = !kfSanitized;

#endif  // KESTRIMO_TEST_CHILD_POSIX_H_
