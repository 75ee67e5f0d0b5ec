// Test support: the name under which a row of a table of cases is its own test,
// made from the row's label ("a folder of 10,000 files" gives
// "a_folder_of_10_000_files"), for INSTANTIATE_TEST_SUITE_P.
#ifndef KESTRIMO_TEST_CASE_NAME_H_
#define KESTRIMO_TEST_CASE_NAME_H_

#include <string>
#include <string_view>

// Letters and digits stay; every run of anything else becomes one "_".
std::string caseName(std::string_view svLabel);

// For INSTANTIATE_TEST_SUITE_P: names each row by its szLabel.
struct ByLabel {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return caseName(info.param.szLabel);
  }
};

#endif  // KESTRIMO_TEST_CASE_NAME_H_
