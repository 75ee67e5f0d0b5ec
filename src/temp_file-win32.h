// The files the writer makes under temporary names of its own, beside the file
// they are for: each is registered for removal by Ctrl+C and the like from the
// moment it may exist, and removed again, with its registration, by whichever
// value holds it last, unless it was put in place under another name.
#ifndef KESTRIMO_TEMP_FILE_WIN32_H_
#define KESTRIMO_TEMP_FILE_WIN32_H_

#include <string>
#include <system_error>
#include <utility>

#include "error_code.h"
#include "signals.h"
#include "text-win32.h"

// A name of the program's own beside the target, that no user file has.
std::wstring tempName(const std::wstring& wstrTarget);

// Whether a failure to make a new file says that its name is taken.
bool isNameTaken(const std::error_code& e);

// The error code for a path too long to register.
std::error_code nameTooLongError();

class MadeTempFile {
 public:
  MadeTempFile() = default;  // none
  MadeTempFile(std::wstring wstrName, TempFileRegistration registration)
      : wstrName_(std::move(wstrName)), registration_(std::move(registration)) {}
  MadeTempFile(MadeTempFile&& other) noexcept
      : wstrName_(std::exchange(other.wstrName_, std::wstring())),
        registration_(std::move(other.registration_)) {}
  MadeTempFile& operator=(MadeTempFile&& other) noexcept {
    if (this != &other) {
      remove();
      wstrName_ = std::exchange(other.wstrName_, std::wstring());
      registration_ = std::move(other.registration_);
    }
    return *this;
  }
  ~MadeTempFile() {
    remove();
  }

  bool exists() const {
    return !wstrName_.empty();
  }
  const std::wstring& name() const {
    return wstrName_;
  }

  // The file was put in place under another name, inside a SignalHold: there is
  // nothing left to remove.
  void forget() {
    registration_.drop();
    wstrName_.clear();
  }

  // Removes the file now (a read-only one too), and its registration, inside a
  // SignalHold, so that the control handler removes no other file of that name.
  // Returns why the file is still there; none when it is gone, or was gone
  // already.
  std::error_code remove();

 private:
  std::wstring wstrName_;
  TempFileRegistration registration_;
};

struct TempFileMade {
  MadeTempFile file;
  std::error_code e;
};

// Makes something new under a temporary name beside the target with fnMake
// (which returns the error that kept it from making it, or none), registered in
// its slot from the moment it may exist, to be moved back to wstrRestoreTo by the
// control handler where that is given. A name already taken is tried again with
// another.
template <typename Make>
TempFileMade makeTempFile(const std::wstring& wstrTarget, TempSlot slot, Make fnMake,
                          const std::wstring& wstrRestoreTo = std::wstring()) {
  TempFileMade made;
  for (int cTries = 0; cTries < 100; ++cTries) {
    std::wstring wstrName = tempName(wstrTarget);
    const SignalHold hold;
    TempFileRegistration registration(toUtf8(wstrName), slot, toUtf8(wstrRestoreTo));
    if (!registration.isRegistered()) {
      made.e = nameTooLongError();
      return made;
    }
    made.e = fnMake(wstrName);
    if (!made.e) {
      made.file = MadeTempFile(std::move(wstrName), std::move(registration));
      return made;
    }
    if (!isNameTaken(made.e))
      return made;
  }
  return made;
}

#endif  // KESTRIMO_TEMP_FILE_WIN32_H_
