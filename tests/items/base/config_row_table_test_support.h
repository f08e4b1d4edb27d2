#pragma once
// The check of a table of configuration rows as a whole: every row reads its own default and
// the ends of its range, and refuses a value just below its range, just above it and one that
// is not of its kind with its file's code, naming section, key and value
// ("Section:[<s>], Keyword:<k>, value:<v>"). A row without a section of its own is read in a
// section the test names; "%s" in a key stands for `namePart`. Flags and bytes give every
// 32-bit integer a meaning: they refuse only what is no integer or is wider. A real whose
// range is open at an end (any finite value) reads the largest finite numbers at that end.
//
// The code is the file's: the test names the code of the file its rows are read from, and
// the sections of a table that live in the INI of initial values (2002) where the rest are
// CFG rows (1002). Each file is marked with its code, as the handle marks the files it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/config_rows.h"
#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace config_row_testing {

inline std::string Number(double value, bool integer) {
    char text[64];
    if (integer) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.17g", value);
    }
    return text;
}

// The end of a range as a file would write it: the largest finite number for an open end.
inline double FileEnd(double end) {
    return std::isfinite(end) ? end : std::copysign(1e308, end);
}

inline bool IsInteger(ConfigKind kind) {
    return kind == ConfigKind::kInteger || kind == ConfigKind::kIntegerList;
}

// The values a row must refuse; none for free text.
inline std::vector<std::string> Refused(const ConfigRow& row) {
    switch (row.kind) {
        case ConfigKind::kFlag:
        case ConfigKind::kNonZeroFlag:
        case ConfigKind::kLowByte:
            return {"4294967296", "abc", ""};
        case ConfigKind::kHexMask:
            return {"0", Number(row.max + 1, true), "zz"};
        case ConfigKind::kText:
            return row.choices != nullptr ? std::vector<std::string>{"XYZ", ""}
                                          : std::vector<std::string>{};
        default: {
            const bool integer = IsInteger(row.kind);
            // Half a unit past an end, or more past an end where half a unit is below the
            // precision of a double.
            const auto step = [integer](double end) {
                return integer ? 1.0 : std::max(0.5, std::fabs(end) * 1e-9);
            };
            std::vector<std::string> refused{"abc"};
            if (std::isfinite(row.min)) {
                refused.push_back(Number(row.min - step(row.min), integer));
            }
            if (std::isfinite(row.max)) {
                refused.push_back(Number(row.max + step(row.max), integer));
            }
            return refused;
        }
    }
}

class RowTableChecker {
  public:
    static constexpr int32_t kCfgCode = 1002;
    static constexpr int32_t kIniCode = 2002;

    // `code`: the refusal code of the file the rows are read from (the CFG's 1002, the INI's
    // 2002); a row placed in one of `iniSections` is read from the INI, with 2002.
    RowTableChecker(const char* givenSection, const char* namePart, int32_t code,
                    std::vector<std::string> iniSections = {})
        : m_givenSection(givenSection),
          m_namePart(namePart),
          m_code(code),
          m_iniSections(std::move(iniSections)) {}

    ConfigRow Placed(const ConfigRow& row) const {
        return row.section[0] == '\0' ? InSection(row, m_givenSection) : row;
    }
    // Reads the row from a file that holds `line` (or nothing); the refusal's detail, or ""
    // when the read passed.
    int32_t CodeOf(const ConfigRow& placed) const {
        const bool ini = std::find(m_iniSections.begin(), m_iniSections.end(), placed.section) !=
                         m_iniSections.end();
        return ini ? kIniCode : m_code;
    }

    std::string Read(const ConfigRow& row, const std::string& line) {
        const std::string path = m_folder.File("rows.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        const std::string text = "[" + std::string(row.section) + "]\n" + line;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        TIniFile ini(path.c_str());
        const int32_t code = CodeOf(row);
        ini.SetRefusal(code, UINT32_MAX);
        CQuorErrorStatus status;
        ConfigReader reader(&ini, status);
        try {
            switch (row.kind) {
                case ConfigKind::kInteger:
                    reader.Integer(row, m_namePart);
                    break;
                case ConfigKind::kReal:
                    reader.Real(row, m_namePart);
                    break;
                case ConfigKind::kFlag:
                case ConfigKind::kNonZeroFlag:
                case ConfigKind::kLowByte:
                    reader.Flag(row, m_namePart);
                    break;
                case ConfigKind::kHexMask:
                    reader.Mask(row, m_namePart);
                    break;
                case ConfigKind::kText:
                    reader.Text(row, m_namePart);
                    break;
                case ConfigKind::kIntegerList:
                    reader.IntegerList(row, m_namePart, 64);
                    break;
                case ConfigKind::kRealList:
                    reader.RealList(row, m_namePart, 64);
                    break;
            }
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), code) << "the code of the file the row is read from";
            return thrown.GetDetail();
        }
        return "";
    }

    template <size_t N>
    void RefusesOutsideAndOtherKinds(const ConfigRow* const (&rows)[N]) {
        RefusesOutsideAndOtherKinds(rows, N);
    }
    void RefusesOutsideAndOtherKinds(const ConfigRow* const* rows, size_t count) {
        for (const ConfigRow* original : std::vector<const ConfigRow*>(rows, rows + count)) {
            const ConfigRow row = Placed(*original);
            const std::string key = ConfigKeyName(row, m_namePart);
            for (const std::string& value : Refused(row)) {
                const std::string named = "Section:[" + std::string(row.section) +
                                          "], Keyword:" + key + ", value:" + value;
                SCOPED_TRACE(named);
                const std::string detail = Read(row, key + "=" + value + "\n");
                EXPECT_EQ(detail, named);
            }
        }
    }

    template <size_t N>
    void ReadsDefaultsAndRangeEnds(const ConfigRow* const (&rows)[N]) {
        ReadsDefaultsAndRangeEnds(rows, N);
    }
    void ReadsDefaultsAndRangeEnds(const ConfigRow* const* rows, size_t count) {
        for (const ConfigRow* original : std::vector<const ConfigRow*>(rows, rows + count)) {
            const ConfigRow row = Placed(*original);
            const std::string key = ConfigKeyName(row, m_namePart);
            SCOPED_TRACE(std::string(row.section) + ": " + key);
            // A default lies inside its row (a row without one takes the caller's).
            if (row.defaultText[0] != '\0') {
                EXPECT_EQ(Read(row, ""), "") << "default " << row.defaultText;
            }
            const bool number = row.kind == ConfigKind::kInteger || row.kind == ConfigKind::kReal ||
                                row.kind == ConfigKind::kIntegerList ||
                                row.kind == ConfigKind::kRealList;
            if (number) {
                const bool integer = IsInteger(row.kind);
                // A list holds the fewest entries its row takes, each at the end.
                const auto end = [&row, integer](double value) {
                    std::string text = Number(FileEnd(value), integer);
                    for (int k = 1; k < row.minCount; ++k) {
                        text += "," + Number(FileEnd(value), integer);
                    }
                    return text;
                };
                EXPECT_EQ(Read(row, key + "=" + end(row.min) + "\n"), "");
                EXPECT_EQ(Read(row, key + "=" + end(row.max) + "\n"), "");
            }
        }
    }

  private:
    const char* m_givenSection;
    const char* m_namePart;
    int32_t m_code;
    std::vector<std::string> m_iniSections;
    testing_support::TemporaryFolder m_folder;
};

}  // namespace config_row_testing
}  // namespace QUORCalibrationLibrary
