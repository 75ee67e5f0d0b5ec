// What writing sounds.json needs from the platform: the file is written under a
// temporary name beside it and then put in its place in one step, so that a full
// disk, a failing write or a program ended half-way never leaves a half-written
// sounds.json, nor destroys the one from the previous run.
#ifndef KESTRIMO_OUTFILE_H_
#define KESTRIMO_OUTFILE_H_

#include <string>

// The temporary file, open for writing, and the file it is to replace.
struct OutputFile;

// Decides whether szPath could be written as a plain overwrite would write it
// (not a folder, not read-only, in a folder that exists and may be written), and
// if so makes the new, empty temporary file beside the file that szPath names,
// with the permissions that file has or would get. Returns null, having changed
// nothing, when it could not.
OutputFile* createOutputFile(const char* szPath);

// Writes the text and one line end into the temporary file as a text stream
// would, and checks every write, the flush to the disk and the close.
bool writeOutputFile(OutputFile* pFile, const std::string& strText);

// Puts the written temporary file in place of the file, in one step.
bool replaceWithOutputFile(OutputFile* pFile);

// Removes the temporary file unless it was put in place, and frees the rest.
void closeOutputFile(OutputFile* pFile);

#endif  // KESTRIMO_OUTFILE_H_
