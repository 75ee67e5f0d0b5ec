#include "backup.h"

#include "signals.h"

void putBackEarlierBackup(BackupKept* pKept, const NativePath& pathBackup) {
  MadeTempFile& aside = pKept->earlierBackup;
  if (!aside.exists())
    return;
  const SignalHold hold;
  // Where even that fails, the earlier backup stays under its temporary name
  // rather than be lost.
  (void)renameOver(aside.name(), pathBackup);
  aside.forget();
}
