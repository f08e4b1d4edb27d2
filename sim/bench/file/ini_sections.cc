/*
 * Reads INI text line by line into a list of sections, each key joining the section opened last.
 */
#include "bench/file/ini_sections.h"

#include <fstream>

namespace quorsim {

std::string TrimIniText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ReadIniSections(const std::string& path,
                     std::vector<std::pair<std::string, IniSection>>* sections,
                     std::string* error) {
    std::ifstream file(path);
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        const std::string text = TrimIniText(line);
        if (text.empty() || text[0] == ';' || text[0] == '#') {
            continue;
        }
        if (text.front() == '[' && text.back() == ']') {
            // "[ DUT 2 ]" opens the section "DUT 2". A repeated name opens another section and is
            // not merged.
            sections->push_back({TrimIniText(text.substr(1, text.size() - 2)), IniSection{}});
            continue;
        }
        const auto equals = text.find('=');
        // A key before the first section has nowhere to go and is refused like a line without "=".
        if (equals == std::string::npos || sections->empty()) {
            *error = "line " + std::to_string(number) + " is neither a section nor a key";
            return false;
        }
        // The first "=" splits the line, so a value may hold more of them.
        sections->back().second.push_back(
            {TrimIniText(text.substr(0, equals)), TrimIniText(text.substr(equals + 1))});
    }
    return true;
}

}  // namespace quorsim
