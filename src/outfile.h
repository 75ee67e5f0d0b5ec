// What writing sounds.json needs from the platform: the file is written under a
// temporary name beside it and then put in its place in one step, so that a full
// disk, a failing write or a program ended half-way never leaves a half-written
// sounds.json, nor destroys the one from the previous run. The file it replaces
// is kept beside it as sounds.json.bak, since a slip at the prompt (a missing
// separator, a stray Enter) replaces a good file with an empty list. The whole
// protocol, and what each step promises, is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_OUTFILE_H_
#define KESTRIMO_OUTFILE_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "file_system.h"

// What kept the earlier file from being kept as the backup, so that nothing was
// replaced; each has its own way on.
enum class BackupFault {
  kNone,
  kInTheWay,    // the earlier backup could not be replaced (a folder of its name, another user's)
  kUnreadable,  // sounds.json could not be read to copy it
  kSizeLimit,   // its copy passed the file size limit
  kHeld,        // another program holds the earlier backup open
  kOtherRun,    // another run in the folder kept its turn for longer than the wait
  kNotKept,     // another failure (a disk error), which its reason tells
};

// Why a step failed: the system's error (errno on POSIX, GetLastError on
// Windows) and the full path of the file it concerned. No error: no failure.
struct FileError {
  std::error_code e;
  std::string strPath;
  BackupFault backupFault = BackupFault::kNone;
};

// Whether the bytes of a sounds.json hold no sound at all: "{" and "}" with
// nothing but spaces and line ends around them, as a run that listed nothing
// writes it, or a document that this program wrote of the working directory's
// own files alone (sounds.json, its backup, Kestrimo's temporary files, the
// program and its how-to text), as an Enter by mistake writes it there. Such a
// file is never kept as the backup: the earlier backup, which a slip at the
// prompt has just put there, is worth more.
bool holdsNoSound(const std::string& strBytes);

// The most that a file holding no sound can hold; a longer one holds some. Room
// for the blocks of Kestrimo's own files, a few temporary files of stopped runs
// among them.
constexpr size_t kcbMostWithoutSound = 16384;

// The commands, one a line, that put the backup back in the file's place, as
// the map maker types them into this platform's shell, with the paths (as the
// note names them, unescaped) quoted where the shell needs it: one mv on POSIX,
// or a cp where the file was written in place (fInPlace), since that folder
// refuses a rename over it; on Windows, where ren renames over no file, a del
// first.
std::string putBackSteps(const std::string& strBackup, const std::string& strFile, bool fInPlace);

struct OutputOpened;

// The temporary file, open for writing, the file it is to replace, and the
// backup of that file. Move-only: whichever value holds it last removes the
// temporary file, unless it was put in place, and releases what it holds.
class OutputFile {
 public:
  // Decides whether szPath could be written as a plain overwrite would write it
  // (not a folder, not read-only, in a folder that exists and may be written). If
  // so, makes the new, empty temporary file beside the file that szPath names,
  // with the permissions that file has or would get; nothing else is changed yet.
  static OutputOpened create(const char* szPath);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  ~OutputFile();

  // Writes the text and one line end into the temporary file as a text stream
  // would, and checks every write, the flush to the disk and the close.
  FileError write(const std::string& strText);

  // Once the text is written whole: keeps an earlier file of other content as
  // its name with ".bak" added, then puts the temporary file in its place in one
  // step, or on POSIX, where the folder refuses that but the file may be
  // written, writes the text into the file itself. A backup that cannot be made
  // replaces nothing. The steps and what each failure leaves are in
  // docs/writing-sounds-json.md.
  // Runs in one folder take turns at it (folder_turn.h): fnOnWaiting is called
  // once where this one has waited a second for its turn.
  FileError replace(const std::string& strText, const std::function<void()>& fnOnWaiting = {});

  // Where the earlier file was kept: the bare name when it sits beside the path
  // given, else its full path. Empty when none was kept (no earlier file, or one
  // with the same content).
  const std::string& backupName() const;

  // Whether a write into the file itself failed half-way, so that the earlier
  // content is now only in the backup.
  bool isEarlierOnlyInBackup() const;

  // Whether the text went into the file itself, since the folder refused the
  // rename over it (POSIX only).
  bool isWrittenInPlace() const;

  // A file of the program's own that is no longer needed but could not be
  // removed (a disk error): its full path and why. No error: none is left.
  const FileError& leftover() const;

  // The folder whose flush after the replace failed (a disk error), so that its
  // new names may not be on the disk yet: its full path and why. No error: it
  // was flushed, or has nothing to flush.
  const FileError& unflushed() const;

  // Each platform's own: the paths, the open file and what is known of the
  // earlier one; freed by the platform's StateFree.
  struct State;
  struct StateFree {
    void operator()(State* pState) const noexcept;
  };

  // What the replace found and did, as the functions above tell it: the same on
  // every platform.
  struct Outcome {
    std::string strBackupName;  // where the earlier file was kept, as the user is shown it
    bool fEarlierOnlyInBackup = false;
    bool fWrittenInPlace = false;
    FileError leftover;   // a file of the program's own that could not be removed
    FileError unflushed;  // the folder, whose flush after the replace failed
  };

 private:
  OutputFile(std::unique_ptr<State, StateFree> pState, FileHandle document);
  std::unique_ptr<State, StateFree> pState_;
  FileHandle document_;  // open on the temporary file until it is written
  Outcome outcome_;
};

// Whether the earlier file at the path holds no sound, by holdsNoSound; such a
// sounds.json is not kept as the backup. The platforms' writers ask it.
bool isWithoutSound(const NativePath& path);

struct OutputOpened {
  std::optional<OutputFile> file;  // none, with nothing on disk changed, on a failure
  FileError error;
};

#endif  // KESTRIMO_OUTFILE_H_
