// What the program puts right when a signal ends it from outside (Ctrl+C, kill,
// a closed terminal window): the temporary file of a write in progress is removed
// and a terminal that the pause had changed is set back. The program then ends by
// the same signal, as it would have without this.
#ifndef KESTRIMO_INTERRUPT_POSIX_H_
#define KESTRIMO_INTERRUPT_POSIX_H_

#include <signal.h>
#include <termios.h>

// Installs the handlers, once; a signal that the program was started with ignored
// (nohup, a background job) stays ignored.
void armInterruptCleanup();

// While a temporary file or a changed terminal is being registered or dropped,
// and while the file it names changes hands, the signals wait.
void holdInterrupts(sigset_t* pSaved);
void releaseInterrupts(const sigset_t* pSaved);

// The file to remove on a signal, or none. The path is copied; a path too long
// to keep is refused (false), and no file of that name may then be made.
bool registerTempFile(const char* szPath);
void dropTempFile();

// The terminal settings to put back on a signal, and the ones to take up again
// after the program was stopped (Ctrl+Z) and continued; or none.
void registerTerminal(const termios& tiSaved, const termios& tiChanged);
void dropTerminal();

#endif  // KESTRIMO_INTERRUPT_POSIX_H_
