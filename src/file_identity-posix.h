// Identities on POSIX, for the code that has a file's status already: the
// writer tells a file from another put under its name by them, through the
// one test of file_identity.h.
#ifndef KESTRIMO_FILE_IDENTITY_POSIX_H_
#define KESTRIMO_FILE_IDENTITY_POSIX_H_

#include <sys/stat.h>

#include "file_identity.h"

// The identity that stat(2), lstat(2) or fstat(2) told.
FileIdentity identityOfStatus(const struct stat& st);

#endif  // KESTRIMO_FILE_IDENTITY_POSIX_H_
