#pragma once
// The check of a table of configuration rows as a whole: every row reads its own default and
// the ends of its range, and refuses a value just below its range, just above it and one that
// is not of its kind with its file's code, naming section, key and value
// ("Section:[<s>], Keyword:<k>, value:<v>"). A row without a section of its own is read in a
// section the test names; "%s" in a key stands for `namePart`. Flags and bytes give every
// 32-bit integer a meaning: they refuse only what is no integer or is wider.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "items/base/config_rows.h"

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
            const double step = integer ? 1.0 : 0.5;
            return {Number(row.min - step, integer), Number(row.max + step, integer), "abc"};
        }
    }
}

class RowTableChecker {
  public:
    // `code`: the refusal code of the file the rows live in (the CFG's 1002, the INI's 2002).
    RowTableChecker(const char* givenSection, const char* namePart, int32_t code = 2002)
        : m_givenSection(givenSection), m_namePart(namePart), m_code(code) {}

    ConfigRow Placed(const ConfigRow& row) const {
        return row.section[0] == '\0' ? InSection(row, m_givenSection) : row;
    }
    // Reads the row from a file that holds `line` (or nothing); the refusal's detail, or ""
    // when the read passed.
    std::string Read(const ConfigRow& row, const std::string& line) {
        const std::string path = m_folder.File("rows.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        const std::string text = "[" + std::string(row.section) + "]\n" + line;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        TIniFile ini(path.c_str());
        ini.SetRefusal(m_code, UINT32_MAX);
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
            EXPECT_EQ(thrown.GetCode(), m_code);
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
                EXPECT_EQ(Read(row, key + "=" + Number(row.min, integer) + "\n"), "");
                EXPECT_EQ(Read(row, key + "=" + Number(row.max, integer) + "\n"), "");
            }
        }
    }

  private:
    const char* m_givenSection;
    const char* m_namePart;
    int32_t m_code;
    testing_support::TemporaryFolder m_folder;
};

}  // namespace config_row_testing
}  // namespace QUORCalibrationLibrary
