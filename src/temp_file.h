// The files the writer makes under names of its own, beside the file they are
// for, and those names: the temporary name's maker, the lock file's name and
// their recogniser side by side, and the backup's suffix. Each file is registered for removal by an
// ending signal (Ctrl+C, kill, a closed console) from the moment it may exist,
// and removed again, with its registration, by whichever value holds it last,
// unless it was put in place under another name.
#ifndef KESTRIMO_TEMP_FILE_H_
#define KESTRIMO_TEMP_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "file_system.h"
#include "signals.h"

// What the file that sounds.json replaces is kept as: its name with this added.
inline constexpr char kszBackupSuffix[] = ".bak";

// A name of the program's own, which no user file has:
// ".sounds.json.<ten letters or digits>.tmp". The random part makes it
// unguessable, so that no other user can have put something there beforehand.
std::string tempFileName();

// The name of the lock file of the folder's turn (folder_turn.h), in the form of
// the temporary names, with a word of its own where their random part stands:
// ".sounds.json.folderlock.tmp".
std::string turnFileName();

// Whether the name is one that tempFileName gives, as a run stopped while
// writing leaves it, or the lock file's, as a run killed outright leaves it.
bool isTempFileName(std::string_view svName);

class MadeTempFile {
 public:
  MadeTempFile() = default;  // none
  MadeTempFile(NativePath path, TempFileRegistration registration)
      : path_(std::move(path)), registration_(std::move(registration)) {}
  MadeTempFile(MadeTempFile&& other) noexcept
      : path_(std::exchange(other.path_, NativePath())),
        registration_(std::move(other.registration_)) {}
  MadeTempFile& operator=(MadeTempFile&& other) noexcept {
    if (this != &other) {
      remove();
      path_ = std::exchange(other.path_, NativePath());
      registration_ = std::move(other.registration_);
    }
    return *this;
  }
  ~MadeTempFile() {
    remove();
  }

  bool exists() const {
    return !path_.empty();
  }
  const NativePath& name() const {
    return path_;
  }

  // The file was put in place under another name, inside a SignalHold: there is
  // nothing left to remove.
  void forget() {
    registration_.drop();
    path_.clear();
  }

  // Removes the file now (a read-only one too), and its registration, with the
  // signals held, so that the cleanup removes no other file of that name.
  // Returns why the file is still there (a disk error, another program that
  // holds it); none when it is gone, or was gone already.
  std::error_code remove();

 private:
  NativePath path_;
  TempFileRegistration registration_;
};

struct TempFileMade {
  MadeTempFile file;
  std::error_code e;
};

// Makes something new under a temporary name, pathFolder (the folder with its
// separator at the end) followed by tempFileName(), with fnMake, which returns
// the error that kept it from making it, or none. Registered in its slot from
// the moment it may exist, to be renamed back to pathRestoreTo by an ending
// signal where that is given. A name already taken is tried again with another.
template <typename Make>
TempFileMade makeTempFile(const NativePath& pathFolder, TempSlot slot, Make fnMake,
                          const NativePath& pathRestoreTo = NativePath()) {
  TempFileMade made;
  for (int cTries = 0; cTries < 100; ++cTries) {
    NativePath path = pathFolder + nativeOfAscii(tempFileName());
    const SignalHold hold;
    TempFileRegistration registration(textOfPath(path), slot, textOfPath(pathRestoreTo));
    if (!registration.isRegistered()) {
      made.e = nameTooLongError();
      return made;
    }
    made.e = fnMake(path);
    if (!made.e) {
      made.file = MadeTempFile(std::move(path), std::move(registration));
      return made;
    }
    if (!isNameTaken(made.e))
      return made;
  }
  return made;
}

#endif  // KESTRIMO_TEMP_FILE_H_
