// What the program puts right when something ends it halfway (Ctrl+C, kill, a
// closed terminal or console window; on POSIX a fault too): the temporary files
// of a write in progress are removed, and an earlier backup moved aside is put
// back, so that nothing half-made is left beside sounds.json; on POSIX a
// terminal that the pause had changed is set back as well, and a stop (Ctrl+Z)
// sets it back too, while a continue in the foreground takes the pause's
// settings up again. The program then ends as it would have without this: on
// POSIX by the same signal, on Windows by the console's default handler.
//
// POSIX runs the cleanup in a signal handler, Windows on the console control
// handler's own thread; each function below says whether a handler may call it
// (signal-safe) or not. None of them is called from a handler today: the
// handler reads only what they leave in fixed buffers.
#ifndef KESTRIMO_SIGNALS_H_
#define KESTRIMO_SIGNALS_H_

#include <string>

// Not signal-safe. Installs the cleanup, once; later calls do nothing.
void armSignalCleanup();

// While one lives, the cleanup waits: on POSIX the ending signals, the stop and
// the continue are blocked; on Windows the control handler waits on a lock, and
// once it has run a new hold waits for ever, so that nothing is put in place
// after the temporary file was removed and while Windows ends the program.
// Holds nest. What a file's registration and its making or placing must not be
// torn apart by goes inside one hold. Not signal-safe.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// The temporary files that can exist at once: the written document, which waits
// beside sounds.json while the earlier file is kept; the second name or copy of
// the earlier file on its way to becoming the backup; the earlier backup, kept
// aside under a name of its own until sounds.json is replaced; and on POSIX the
// lock file of the folder's turn (folder_turn.h) while this run holds it.
// An earlier backup is renamed back only while the written document still waits
// under its temporary name: once that has gone, sounds.json has been replaced
// (or is being written in place), the file it held is only in the new backup,
// and the earlier backup, no longer wanted, is removed instead, as the run
// itself would remove it.
enum class TempSlot { kDocument, kBackup, kEarlierBackup, kFolderTurn };

// A temporary file, registered in its slot for as long as this lives: an ending
// signal removes it, or, for one registered with a name to restore, renames it
// back to that name (the earlier backup, which must not be lost while sounds.json
// is not yet replaced). The paths, bytes on POSIX and UTF-8 on Windows, are
// copied into fixed buffers; a path too long to keep is not registered, and no
// file of that name may then be made. Made and dropped while the signals are
// held around the file's making and its placing, so that the cleanup neither
// misses a file just made nor removes one just put in place. Not signal-safe.
class TempFileRegistration {
 public:
  TempFileRegistration() = default;  // none
  TempFileRegistration(const std::string& strPath, TempSlot slot,
                       const std::string& strRestoreTo = std::string());
  TempFileRegistration(TempFileRegistration&& other) noexcept
      : slot_(other.slot_), fRegistered_(other.fRegistered_) {
    other.fRegistered_ = false;
  }
  TempFileRegistration& operator=(TempFileRegistration&& other) noexcept {
    if (this != &other) {
      drop();
      slot_ = other.slot_;
      fRegistered_ = other.fRegistered_;
      other.fRegistered_ = false;
    }
    return *this;
  }
  ~TempFileRegistration() {
    drop();
  }

  bool isRegistered() const {
    return fRegistered_;
  }
  // The cleanup leaves the file alone from now on.
  void drop();

 private:
  TempSlot slot_ = TempSlot::kDocument;
  bool fRegistered_ = false;
};

// Inside a hold: whether a signal that ends the program came meanwhile, and
// ends it as soon as the outermost hold does, so that what the run has done can
// be told first. Always false on Windows, whose handler only waits. Not
// signal-safe.
bool isEndingSignalWaiting();

// POSIX only: the terminal of the pause. The settings that the pause wants
// (tiChanged) and those to put back (tiSaved), or none. registerTerminal sets
// tiChanged where the program has the terminal (and says whether it did), and
// sets it again whenever the program is continued there; a stop (Ctrl+Z), an
// ending signal and dropTerminal put tiSaved back, from the background too,
// where the terminal may still hold tiChanged. Both are called inside a
// SignalHold. Not signal-safe.
struct termios;
bool registerTerminal(const termios& tiSaved, const termios& tiChanged);
void dropTerminal();

#endif  // KESTRIMO_SIGNALS_H_
