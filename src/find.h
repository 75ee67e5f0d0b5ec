// The three operations that a folder listing needs from the platform, shaped after
// the Win32 find-file functions: a first call that opens the listing and fills the
// first record, a next call for each further record, and a close.
#ifndef KESTRIMO_FIND_H_
#define KESTRIMO_FIND_H_

#include <string>
#include <string_view>

// One listed entry. The name points into storage that the listing owns; it stays
// valid until the next findNextEntry or findCloseListing on the same listing.
struct FindRecord {
  std::string_view svFileName;  // the bare name, no directory part
  bool fDirectory = false;
};

struct FindListing;

// Opens a listing of the entries that the pattern matches and fills the first
// record. Returns null when nothing matches, the folder is not there, or it could
// not be read; then there is nothing to close, and *pfFailed tells the last from
// the others.
FindListing* findFirstEntry(const std::string& strPattern, FindRecord* pRecord, bool* pfFailed);

// Fills the next record. Returns false when no entry is left, or on an error,
// which ends the listing just the same but sets *pfFailed.
bool findNextEntry(FindListing* pListing, FindRecord* pRecord, bool* pfFailed);

void findCloseListing(FindListing* pListing);

// Whether the path names a folder that is there (through links, as a listing
// would reach it).
bool findIsFolder(const std::string& strPath);

// The characters that end a folder in a typed path; the first is the one to type.
extern const char kszPathSeparators[];

#endif  // KESTRIMO_FIND_H_
