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
// record. Returns null when nothing matches or the folder cannot be read; then
// there is nothing to close.
FindListing* findFirstEntry(const std::string& strPattern, FindRecord* pRecord);

// Fills the next record. Returns false when no entry is left, or on an error,
// which ends the listing just the same.
bool findNextEntry(FindListing* pListing, FindRecord* pRecord);

void findCloseListing(FindListing* pListing);

#endif  // KESTRIMO_FIND_H_
