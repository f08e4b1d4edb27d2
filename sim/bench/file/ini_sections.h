#pragma once
// The INI text the bench's files are written in: "[name]" sections of "key = value" lines,
// blanks around names and values trimmed, ";" and "#" lines comments. Read by the bench file
// and by the fake ADB program, which takes its devices and knobs from the same file.

#include <string>
#include <utility>
#include <vector>

namespace quorsim {

using IniSection = std::vector<std::pair<std::string, std::string>>;  // keys in file order

std::string TrimIniText(const std::string& text);
// The sections of the file in file order; false with the reason for a file that cannot be
// opened or holds a line that is neither a section nor a key of one.
bool ReadIniSections(const std::string& path,
                     std::vector<std::pair<std::string, IniSection>>* sections, std::string* error);

}  // namespace quorsim
