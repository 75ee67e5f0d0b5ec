// Runs of the program in one folder take turns at replacing sounds.json: two
// started together (a double click twice, two terminals) would otherwise each
// look at the same earlier file, and one could keep as the backup a file that
// the other had just replaced, or set aside the backup that the other had just
// made, so that a note of a kept file would not be true. The turn is a lock
// that the system drops when the run ends however it ends, held only from the
// look at the earlier file to the end of the replace, never through the pause.
// It is a lock file beside sounds.json, named by turnFileName (temp_file.h) in
// the form of the program's temporary files, so that a listing and the rules
// of the working directory's own files tell it as Kestrimo's; the run that
// holds it removes it before it gives the turn up.
// docs/writing-sounds-json.md tells it with the rest of the write.
#ifndef KESTRIMO_FOLDER_TURN_H_
#define KESTRIMO_FOLDER_TURN_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "outfile.h"

// How long a run waits for its turn before it gives up. A run holds the turn
// for a few renames and, at most, a copy of the earlier file: well under a
// second, and a few seconds for a huge file on a slow memory stick. A turn held
// for half a minute is held by something that is not getting on (a run stopped
// with Ctrl+Z inside it, a disk that does not answer), and a map maker is
// better told so than left waiting in front of a window that says nothing.
constexpr std::chrono::milliseconds kWaitForTurnMost{30000};

// After this long the run says that it waits, so that a wait that ends soon
// goes by without a word.
constexpr std::chrono::milliseconds kWaitBeforeSaying{1000};

// The turn, while this lives; none where it was not taken. Move-only: whichever
// value holds it last gives it up.
class FolderTurn {
 public:
  struct Held;  // each platform's own

  FolderTurn();
  explicit FolderTurn(std::unique_ptr<Held> pHeld);
  FolderTurn(FolderTurn&& other) noexcept;
  FolderTurn& operator=(FolderTurn&& other) noexcept;
  ~FolderTurn();

  // Gives the turn up now. Returns the lock file that could not be removed (a
  // disk error), with its path and why; no error where it is gone.
  FileError giveUp();

 private:
  std::unique_ptr<Held> pHeld_;
};

struct TurnTaken {
  FolderTurn turn;
  // Why the turn did not come: the lock file and the reason, and where another
  // run held it for longer than the wait, BackupFault::kOtherRun. Where the
  // folder's file system has no locks at all, the run goes on without a turn,
  // with no error.
  FileError error;
};

// Waits for the turn of the runs in the folder (bytes on POSIX, UTF-8 on
// Windows) for at most waitMost; calls fnOnWaiting once when the wait has
// lasted kWaitBeforeSaying.
TurnTaken takeTurn(const std::string& strFolder, std::chrono::milliseconds waitMost,
                   const std::function<void()>& fnOnWaiting);

#endif  // KESTRIMO_FOLDER_TURN_H_
