// The GSM/EDGE row table as a whole: every row reads its own default, and refuses a value
// just below its range, just above it and one that is not of its kind, naming section, key and
// value. (What each item does with a refusal is in the items' tests.)

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "items/base/config_row_probe.h"
#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// A section for the rows whose section the caller gives (the band's ramp section and such).
constexpr char kGivenSection[] = "Band section";

std::string Number(double value, bool integer) {
    char text[64];
    if (integer) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.17g", value);
    }
    return text;
}

bool IsInteger(ConfigKind kind) {
    return kind == ConfigKind::kInteger || kind == ConfigKind::kIntegerList;
}

// The values a row must refuse; none for free text.
std::vector<std::string> Refused(const ConfigRow& row) {
    switch (row.kind) {
        case ConfigKind::kFlag:
            return {"-1", "2", "abc"};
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

class GsmConfigRowsTest : public ::testing::Test {
  protected:
    ConfigRow Placed(const ConfigRow& row) const {
        return row.section[0] == '\0' ? InSection(row, kGivenSection) : row;
    }
    // Reads the row from a file that holds `line` (or nothing); the refusal's detail, or ""
    // when the read passed.
    std::string Read(const ConfigRow& row, const std::string& line) {
        return ReadConfigRowOnce(m_folder.File("rows.cfg"), row, "GSM900", line);
    }
    testing_support::TemporaryFolder m_folder;
};

TEST_F(GsmConfigRowsTest, EveryRowRefusesAValueBelowAboveOrOfAnotherKindByName) {
    for (const ConfigRow* original : gsm_rows::kAllRows) {
        const ConfigRow row = Placed(*original);
        const std::string key = ConfigKeyName(row, "GSM900");
        for (const std::string& value : Refused(row)) {
            const std::string named = std::string(row.section) + ": " + key + " = " + value + " (";
            SCOPED_TRACE(named);
            const std::string detail = Read(row, key + "=" + value + "\n");
            EXPECT_EQ(detail.rfind(named, 0), 0u) << detail;
        }
    }
}

TEST_F(GsmConfigRowsTest, EveryRowsDefaultAndRangeEndsRead) {
    for (const ConfigRow* original : gsm_rows::kAllRows) {
        const ConfigRow row = Placed(*original);
        const std::string key = ConfigKeyName(row, "GSM900");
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

}  // namespace
}  // namespace QUORCalibrationLibrary
