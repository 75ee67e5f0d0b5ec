// What the program puts right when something ends it halfway (Ctrl+C, kill, a
// closed terminal or console window; on POSIX a fault too): the temporary file
// of a write in progress is removed, so that no half-written file is left beside
// sounds.json. How the cleanup is held off while the file changes hands, and
// what else a platform puts right (the terminal on POSIX), is in
// interrupt-posix.h and interrupt-win32.h.
#ifndef KESTRIMO_INTERRUPT_H_
#define KESTRIMO_INTERRUPT_H_

// Installs the cleanup, once; later calls do nothing.
void armInterruptCleanup();

// The temporary files that can exist at once: the written document, which waits
// beside sounds.json while the earlier file is kept, and the second name or copy
// of the earlier file on its way to becoming the backup.
enum class TempSlot { kDocument, kBackup };

// The file to remove when the program is ended halfway, one in each slot, or
// none. The path, bytes on POSIX and UTF-8 on Windows, is copied; a path too long
// to keep is refused (false), and no file of that name may then be made. The
// writer holds the interrupts (the platform's header) from the registration to
// the file's making, and from its placing to the drop, so that the cleanup
// neither misses a file just made nor removes one just put in place.
bool registerTempFile(const char* szPath, TempSlot slot = TempSlot::kDocument);
void dropTempFile(TempSlot slot = TempSlot::kDocument);

#endif  // KESTRIMO_INTERRUPT_H_
