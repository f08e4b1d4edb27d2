#pragma once
// The INI texts a sample run leaves behind (a phone's record file, a DUT's result file) and the
// run's own CFG and INI files, read the way the checks need them: a key's value as written, a
// number in thousandths, a comma list's element.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorcal_check {

class IniText {
public:
    IniText() = default;
    static IniText Parse(const std::string& text);
    // Reads a file; an unreadable file reads as no text.
    static IniText Load(const std::string& path);

    bool HasSection(const std::string& section) const;
    // True when a section's name begins with `prefix`.
    bool HasSectionStartingWith(const std::string& prefix) const;
    // "<key> = <value>" of the section's first such line: the value after the blanks that follow
    // "=", as written; "" when the section or the key is not there. The first section of a name
    // counts, and in it the first line of a key.
    std::string Value(const std::string& section, const std::string& key) const;

private:
    struct Section {
        std::unordered_map<std::string, std::string> values;
    };
    std::unordered_map<std::string, Section> sections_;
    std::vector<std::string> names_;
};

// A decimal number in thousandths, the digits past the third decimal dropped; nothing for a text
// that is not a plain decimal number (no exponent, no sign other than a leading minus).
std::optional<std::int64_t> Milli(const std::string& text);
std::string WithoutSpaces(const std::string& text);
std::vector<std::string> SplitList(const std::string& text, char separator);
// Element `index` of a comma list, in thousandths; nothing past the list's end.
std::optional<std::int64_t> MilliElement(const std::string& list, std::size_t index);

}  // namespace quorcal_check
