// Windows' part of the cleanup: the console's control handler runs on a thread of
// its own, so the temporary file and the replace are kept apart from it by a lock.
#ifndef KESTRIMO_INTERRUPT_WIN32_H_
#define KESTRIMO_INTERRUPT_WIN32_H_

#include "interrupt.h"

// While held, the control handler waits; once it has run, a hold waits for ever,
// so that nothing is put in place after the temporary file was removed and while
// Windows ends the program. Holds may nest.
void holdInterrupts();
void releaseInterrupts();

#endif  // KESTRIMO_INTERRUPT_WIN32_H_
