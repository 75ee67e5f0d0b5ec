// Another program that holds a file open for a moment (a virus scanner, the
// search indexer, a cloud-sync client) is normal on Windows: what the writer
// does to sounds.json and its backup waits for it, about two seconds at most.
#ifndef KESTRIMO_HELD_WIN32_H_
#define KESTRIMO_HELD_WIN32_H_

#include <functional>
#include <string>
#include <system_error>

// What a file that another program holds open, sharing too little, gives.
bool isHeldError(const std::error_code& e);

// What a replace or a rename over a held file gives, a held file that shares
// deletion included (ERROR_ACCESS_DENIED).
bool isPassingHold(const std::error_code& e);

// Whether another program holds the file so that it cannot be replaced now. Asked
// before each try, since Wine's ReplaceFileW leaves a file of its own behind each
// time it fails on a held file.
bool isHeld(const std::wstring& wstrPath);

// Calls fnTry until it says there is nothing to try again (false), waiting 50 ms
// after each try that asks for another (true), 40 tries at most.
void retryWhileHeld(const std::function<bool()>& fnTry);

#endif  // KESTRIMO_HELD_WIN32_H_
