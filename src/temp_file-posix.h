// The files the writer makes under temporary names of its own, beside the file
// they are for: each is registered for removal by an ending signal from the
// moment it may exist, and removed again, with its registration, by whichever
// value holds it last, unless it was put in place under another name.
#ifndef KESTRIMO_TEMP_FILE_POSIX_H_
#define KESTRIMO_TEMP_FILE_POSIX_H_

#include <errno.h>
#include <sys/stat.h>

#include <string>
#include <system_error>
#include <utility>

#include "error_code.h"
#include "signals.h"

// A name of the program's own in the folder, which no user file has: the random
// part makes it unguessable, so that no other user can have put something there
// beforehand.
std::string tempName(const std::string& strFolder);

class MadeTempFile {
 public:
  MadeTempFile() = default;  // none
  MadeTempFile(std::string strName, TempFileRegistration registration)
      : strName_(std::move(strName)), registration_(std::move(registration)) {}
  MadeTempFile(MadeTempFile&& other) noexcept
      : strName_(std::exchange(other.strName_, std::string())),
        registration_(std::move(other.registration_)) {}
  MadeTempFile& operator=(MadeTempFile&& other) noexcept {
    if (this != &other) {
      remove();
      strName_ = std::exchange(other.strName_, std::string());
      registration_ = std::move(other.registration_);
    }
    return *this;
  }
  ~MadeTempFile() {
    remove();
  }

  bool exists() const {
    return !strName_.empty();
  }
  const std::string& name() const {
    return strName_;
  }
  TempFileRegistration& registration() {
    return registration_;
  }

  // The file was put in place under another name, inside a SignalHold: there is
  // nothing left to remove.
  void forget() {
    registration_.drop();
    strName_.clear();
  }

  // Removes the file now, and its registration, with the signals held, so that
  // the cleanup removes no other file of that name. Returns why the file is
  // still there (a disk error); none when it is gone, or was gone already.
  std::error_code remove();

 private:
  std::string strName_;
  TempFileRegistration registration_;
};

struct TempFileMade {
  MadeTempFile file;
  int fd = -1;  // what fnMake returned, where it made a descriptor
  std::error_code e;
};

// Makes something new under a temporary name in the folder with fnMake (which
// returns a descriptor, or 0, or -1 with errno set), registered in its slot from
// the moment it may exist, to be renamed back to strRestoreTo by an ending
// signal where that is given. A name already taken is tried again with another.
template <typename Make>
TempFileMade makeTempFile(const std::string& strFolder, TempSlot slot, Make fnMake,
                          const std::string& strRestoreTo = std::string()) {
  TempFileMade made;
  for (int cTries = 0; cTries < 100; ++cTries) {
    std::string strName = tempName(strFolder);
    const SignalHold hold;
    TempFileRegistration registration(strName, slot, strRestoreTo);
    if (!registration.isRegistered()) {
      made.e = systemError(ENAMETOOLONG);
      return made;
    }
    const int iMade = fnMake(strName.c_str());
    if (iMade >= 0) {
      made.file = MadeTempFile(std::move(strName), std::move(registration));
      made.fd = iMade;
      made.e.clear();
      return made;
    }
    made.e = systemError(errno);
    if (errno != EEXIST)
      return made;
  }
  return made;
}

// A new file, made with O_EXCL and O_NOFOLLOW, so that it is this program's, and
// from then on reached only through its descriptor; -1 with errno set.
int createNewFile(const char* szName, mode_t uMode);

// The file keeps its owner and group where this user may give them (root, or a
// group the user belongs to), then its mode, which chown may have changed.
void giveOwnerAndMode(int fd, const struct stat& st);

#endif  // KESTRIMO_TEMP_FILE_POSIX_H_
