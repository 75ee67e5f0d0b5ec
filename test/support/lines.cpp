/*
 * Swaps line feeds for kszLineEnd and back, and cuts text at line feeds; text with other line ends
 * goes through unlines before linesOf.
 */
#include "lines.h"

#include "run_program.h"

std::string lines(const std::string& str) {
  std::string strOut;
  for (const char ch : str) {
    if (ch == '\n')
      strOut += kszLineEnd;
    else
      strOut += ch;
  }
  return strOut;
}

std::string unlines(const std::string& str) {
  std::string strOut;
  const std::string strLe = kszLineEnd;
  for (size_t ich = 0; ich < str.size();) {
    // Near the end compare takes only what is left, so a last lone "\r" differs from "\r\n" and is
    // copied as it is.
    if (str.compare(ich, strLe.size(), strLe) == 0) {
      strOut += '\n';
      ich += strLe.size();
    } else {
      strOut += str[ich++];
    }
  }
  return strOut;
}

std::vector<std::string> linesOf(const std::string& str) {
  std::vector<std::string> vstrLines;
  size_t ich = 0;
  for (size_t ichEnd; (ichEnd = str.find('\n', ich)) != std::string::npos; ich = ichEnd + 1)
    vstrLines.push_back(str.substr(ich, ichEnd - ich));
  // Nothing is left after a final line feed: "a\n" gives one line, "a\n\nb" three.
  if (ich < str.size())
    vstrLines.push_back(str.substr(ich));
  return vstrLines;
}

std::string withSeparator(const std::filesystem::path& path) {
  return path.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}
