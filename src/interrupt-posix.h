// POSIX's part of the cleanup: signals. A signal whose default action ends the
// program removes the temporary file and sets back a terminal that the pause had
// changed; the program then ends by the same signal, as it would have without
// this. A stop (Ctrl+Z) sets the terminal back too, and a continue in the
// foreground takes the pause's settings up again.
#ifndef KESTRIMO_INTERRUPT_POSIX_H_
#define KESTRIMO_INTERRUPT_POSIX_H_

#include <signal.h>
#include <termios.h>

#include "interrupt.h"

// While a temporary file or a changed terminal is being registered or dropped,
// and while the file it names changes hands, the signals wait.
void holdInterrupts(sigset_t* pSaved);
void releaseInterrupts(const sigset_t* pSaved);

// The settings that the pause wants (tiChanged) and those to put back (tiSaved),
// or none. registerTerminal sets tiChanged where the program has the terminal
// (and says whether it did), and sets it again whenever the program is continued
// there; a stop (Ctrl+Z), an ending signal and dropTerminal put tiSaved back,
// from the background too, where the terminal may still hold tiChanged. Both are
// called while the interrupts are held.
bool registerTerminal(const termios& tiSaved, const termios& tiChanged);
void dropTerminal();

#endif  // KESTRIMO_INTERRUPT_POSIX_H_
