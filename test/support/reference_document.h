// Test support: sounds.json built the slow way, by its rules read word for word,
// for the tests and fuzz targets to hold the real builder against.
#ifndef KESTRIMO_TEST_REFERENCE_DOCUMENT_H_
#define KESTRIMO_TEST_REFERENCE_DOCUMENT_H_

#include <string>
#include <vector>

// Every block ends with a comma, ".ogg" is searched for from the start of the
// whole text again after each removal, and the last comma of the text goes.
// Names are JSON-escaped first, by an escaper of the tests' own; no escape
// sequence holds a '.', an 'o' or a 'g', so escaping before or after the removal
// gives the same text.
std::string buildByTheRules(const std::vector<std::string>& vstrNames);

// The name as its key stands in the document: ".ogg" taken out by the same
// restart rule, within the name alone, and not escaped.
std::string strippedByTheRules(std::string strName);

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& str);

#endif  // KESTRIMO_TEST_REFERENCE_DOCUMENT_H_
