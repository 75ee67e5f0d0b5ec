// What a fuzz target does when a property it checks does not hold: it says so
// on standard error, "<target>: <what>", and aborts, so that libFuzzer keeps the
// input and the replay of the corpus fails on it.
#ifndef KESTRIMO_FUZZ_CHECK_H_
#define KESTRIMO_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

// Each target names itself, as its messages begin ("document fuzzer").
extern const char kszFuzzTarget[];

inline void check(bool fHolds, const char* szWhat) {
  if (!fHolds) {
    std::fprintf(stderr, "%s: %s\n", kszFuzzTarget, szWhat);
    std::abort();
  }
}

#endif  // KESTRIMO_FUZZ_CHECK_H_
