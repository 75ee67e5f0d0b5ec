// Test support on POSIX: the encoders and tools that make real sound files, run
// in a folder by the shell.
#ifndef KESTRIMO_TEST_SOUND_TOOLS_POSIX_H_
#define KESTRIMO_TEST_SOUND_TOOLS_POSIX_H_

#include <string>

#include "folder.h"

// Whether the program is on the PATH.
bool haveProgram(const std::string& strProgram);

// Runs the shell command in the folder, its output thrown away; true when it
// succeeded.
bool runIn(const fs::path& path, const std::string& strCommand);

// The shell command that makes in.wav: a tone of so many channels, sample rate
// and seconds, the same on every run (no dither): whether a damaged header
// fails can depend on the codes that the sound's packets use.
std::string makeTone(int cChannels, int iRate = 44100, const char* szSeconds = "0.2");

#endif  // KESTRIMO_TEST_SOUND_TOOLS_POSIX_H_
