// The turn on POSIX: flock on a lock file beside sounds.json. The run that holds
// it removes the file before it lets go, so that nothing is left; a run that
// waited on the file and then finds that it is no longer the one under that
// name (removed, or made anew by a third run) has locked nothing that counts,
// and opens the name again.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <thread>

#include "error_code.h"
#include "file_system-posix.h"
#include "folder_turn.h"
#include "signals.h"
#include "temp_file.h"

struct FolderTurn::Held {
  std::string strPath;
  FileHandle file;
  // Registered for an ending signal, which removes the file while the turn is
  // still this run's: the system lets go of the lock itself.
  TempFileRegistration registration;
};

namespace {

// Opens the lock file, or makes it. Another user's file in a shared folder is
// opened for reading, which is all that flock needs, without O_CREAT, which
// Linux refuses there on another user's file (fs.protected_regular).
int openTurnFile(const std::string& strPath, bool* pfMade) {
  *pfMade = false;
  for (int cTries = 0; cTries < 100; ++cTries) {
    const int fd = open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
      return fd;
    const int fdMade = open(strPath.c_str(),
                            O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fdMade >= 0) {
      // Readable by every user of the folder, whatever the umask: it holds nothing.
      (void)fchmod(fdMade, 0644);
      *pfMade = true;
      return fdMade;
    }
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

// Whether the descriptor is open on the file that is under the name now.
bool isStillUnderName(const FileHandle& file, const std::string& strPath) {
  const IdentityFound open = identityOf(file);
  return !open.e && isSameFile(open.id, identityOfEntry(strPath).id);
}

// A file system that keeps no locks (some network shares) has no turns to
// take: the run goes on as it did before there were turns.
bool isWithoutLocks(int iErrno) {
  return iErrno == ENOLCK || iErrno == EINVAL || iErrno == ENOTSUP || iErrno == EOPNOTSUPP ||
         iErrno == ENOSYS;
}

}  // namespace

FolderTurn::FolderTurn() = default;
FolderTurn::FolderTurn(std::unique_ptr<Held> pHeld) : pHeld_(std::move(pHeld)) {}
FolderTurn::FolderTurn(FolderTurn&& other) noexcept = default;
FolderTurn& FolderTurn::operator=(FolderTurn&& other) noexcept = default;
FolderTurn::~FolderTurn() {
  (void)giveUp();
}

FileError FolderTurn::giveUp() {
  if (!pHeld_)
    return {};
  FileError error;
  {
    const SignalHold hold;
    // Removed while the lock is held, so that no run can lock it after this
    // and take it for the turn. Another user's file, in a shared folder with the
    // sticky bit, stays for that user to remove: it is no file of this run's.
    if (unlink(pHeld_->strPath.c_str()) != 0 && errno != ENOENT && errno != EPERM &&
        errno != EACCES)
      error = {systemError(errno), pHeld_->strPath};
    pHeld_->registration.drop();
  }
  pHeld_.reset();
  return error;
}

TurnTaken takeTurn(const std::string& strFolder, std::chrono::milliseconds waitMost,
                   const std::function<void()>& fnOnWaiting) {
  TurnTaken taken;
  auto pHeld = std::make_unique<FolderTurn::Held>();
  pHeld->strPath = strFolder + "/" + turnFileName();
  const auto start = std::chrono::steady_clock::now();
  bool fSaid = false;
  bool fMade = false;
  for (;;) {
    if (!pHeld->file.isOpen()) {
      pHeld->file = FileHandle(openTurnFile(pHeld->strPath, &fMade));
      if (!pHeld->file.isOpen()) {
        taken.error = {systemError(errno), pHeld->strPath};
        return taken;
      }
    }
    if (flock(fdOf(pHeld->file), LOCK_EX | LOCK_NB) == 0) {
      const SignalHold hold;
      if (isStillUnderName(pHeld->file, pHeld->strPath)) {
        pHeld->registration = TempFileRegistration(pHeld->strPath, TempSlot::kFolderTurn);
        taken.turn = FolderTurn(std::move(pHeld));
        return taken;
      }
      // The run before this one removed it as it let go: the next turn is
      // taken on the file under the name now.
      (void)pHeld->file.close();
      continue;
    }
    const int iErrno = errno;
    if (iErrno != EWOULDBLOCK && iErrno != EINTR) {
      // Where no lock can be taken, no other run holds one: a file made for
      // nothing goes.
      if (fMade)
        (void)unlink(pHeld->strPath.c_str());
      if (isWithoutLocks(iErrno))
        return taken;
      taken.error = {systemError(iErrno), pHeld->strPath};
      return taken;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= waitMost) {
      taken.error = {systemError(EWOULDBLOCK), pHeld->strPath, BackupFault::kOtherRun};
      return taken;
    }
    if (!fSaid && waited >= kWaitBeforeSaying) {
      fSaid = true;
      if (fnOnWaiting)
        fnOnWaiting();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
