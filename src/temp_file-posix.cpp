/*
 * Names, creates and removes temporary files, and gives them an owner and mode.
 */
#include "temp_file-posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>

std::string tempName(const std::string& strFolder) {
  static std::random_device s_random;
  static constexpr char kszDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string strName = strFolder + "/.sounds.json.";
  for (int i = 0; i < 10; ++i)
    strName += kszDigits[s_random() % 36];
  return strName + ".tmp";
}

std::error_code MadeTempFile::remove() {
  if (strName_.empty())
    return {};
  const SignalHold hold;
  // errno is read before forget() runs. The name is forgotten even when unlink fails, so the
  // destructor does not try again.
  const std::error_code e =
      unlink(strName_.c_str()) != 0 && errno != ENOENT ? systemError(errno) : std::error_code();
  forget();
  return e;
}

int createNewFile(const char* szName, mode_t uMode) {
  return open(szName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, uMode);
}

void giveOwnerAndMode(int fd, const struct stat& st) {
  // An owner of -1 means unchanged, so the group can still be set where changing both was refused.
  if (fchown(fd, st.st_uid, st.st_gid) != 0)
    (void)fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  (void)fchmod(fd, st.st_mode & 07777);
}
