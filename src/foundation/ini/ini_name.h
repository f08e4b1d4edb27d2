#pragma once
// The case rule of INI section and key names: the letters A to Z and a to z are equal, every
// other byte compares by its value, and names order by their bytes after the letters have been
// lower-cased. Names are UTF-8, so folding only ASCII letters byte by byte is the same rule as
// folding them code unit by code unit.

#include <cstdint>
#include <string_view>

namespace QUORCalibrationLibrary {

// Negative, zero or positive as a orders before, equal to or after b.
int CompareIniNames(std::string_view a, std::string_view b);

bool IniNamesEqual(std::string_view a, std::string_view b);

// A hash that is equal for names that compare equal.
uint64_t HashIniName(std::string_view name);

// Ordering of names for the standard containers; accepts any text view.
struct IniNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareIniNames(a, b) < 0;
    }
};

}  // namespace QUORCalibrationLibrary
