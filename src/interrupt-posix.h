// POSIX's part of the cleanup: signals. A signal that ends the program removes
// the temporary file and sets back a terminal that the pause had changed; the
// program then ends by the same signal, as it would have without this. A stop
// (Ctrl+Z) sets the terminal back too, and a continue takes the pause's settings
// up again.
#ifndef KESTRIMO_INTERRUPT_POSIX_H_
#define KESTRIMO_INTERRUPT_POSIX_H_

#include <signal.h>
#include <termios.h>

#include "interrupt.h"

// While a temporary file or a changed terminal is being registered or dropped,
// and while the file it names changes hands, the signals wait.
void holdInterrupts(sigset_t* pSaved);
void releaseInterrupts(const sigset_t* pSaved);

// The terminal settings to put back on a signal, and the ones to take up again
// after the program was stopped (Ctrl+Z) and continued; or none.
void registerTerminal(const termios& tiSaved, const termios& tiChanged);
void dropTerminal();

#endif  // KESTRIMO_INTERRUPT_POSIX_H_
