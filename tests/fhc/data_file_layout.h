#pragma once
// What a saved calibration-data file holds, read from its text as a reader of the file sees
// it: each section's name and, in writing order, its keys and their value texts. The texts
// are compared as they stand, so a test sees a misspelt or reordered key as well as a wrong
// value.

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {
namespace fhc_testing {

struct FileSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;

    std::vector<std::string> KeyNames() const {
        std::vector<std::string> names;
        for (const auto& key : keys) {
            names.push_back(key.first);
        }
        return names;
    }
};

inline std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The sections of the file at `path` in file order (the file writes "key = value"; the blanks
// around the "=" are not part of either); a key line before any section is kept under a
// section of no name.
inline std::vector<FileSection> FileLayout(const std::string& path) {
    std::vector<FileSection> sections;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[' && line.back() == ']') {
            sections.push_back(FileSection{line.substr(1, line.size() - 2), {}});
            continue;
        }
        const size_t equals = line.find('=');
        if (sections.empty()) {
            sections.emplace_back();
        }
        sections.back().keys.emplace_back(
            Trimmed(line.substr(0, equals)),
            equals == std::string::npos ? std::string() : Trimmed(line.substr(equals + 1)));
    }
    return sections;
}

// The names of the sections, in file order.
inline std::vector<std::string> SectionNames(const std::vector<FileSection>& sections) {
    std::vector<std::string> names;
    for (const FileSection& section : sections) {
        names.push_back(section.name);
    }
    return names;
}

// `count` values of the file's "%.5lf" form joined by ",", the first ones given.
inline std::string FileValues(const std::vector<std::string>& first, size_t count,
                              const std::string& rest = "0.00000") {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + (i < first.size() ? first[i] : rest);
    }
    return text;
}

}  // namespace fhc_testing
}  // namespace QUORCalibrationLibrary
