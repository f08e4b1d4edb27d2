#include "foundation/common/dc2dc_level.h"

#include <gtest/gtest.h>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(Dc2dcLevel, TableAndOptionWord) {
    EXPECT_STREQ(Dc2dcLevelTable[0], "0.0V");
    EXPECT_STREQ(Dc2dcLevelTable[52], "5.2V");
    EXPECT_STREQ(Dc2dcLevelTable[79], "7.9V");
    EXPECT_EQ(PackDc2dcLevelOptions(true, false, 3), 1u | (3u << 22));
    EXPECT_EQ(PackDc2dcLevelOptions(false, true, 0), 2u);
    EXPECT_EQ(PackDc2dcLevelOptions(true, true, 1023), 3u | (1023u << 22));
}

TEST(Dc2dcLevel, IndexOfAText) {
    struct Case {
        const char* text;
        uint32_t options;
        uint32_t index;
    };
    const Case cases[] = {
        {"3.05V", 0, 31},  // the first level not below 3.05 V
        {"2.95V", 0, 30}, {"3.1V", 0, 31},
        {"9V", 0, 52},                  // above every searched level
        {"5.3V", 0, 52},                // in the table, but beyond the searched range
        {"5.2V", 0, 52},  {"3", 0, 1},  // no "V": the range's start
        {"3", 1, 0},      {nullptr, 0, 1},
        {nullptr, 1, 0},  {"0.0V", 0, 1},  // "0.0V" is outside the range without bit 0
        {"0.0V", 1, 0},   {"0.04V", 1, 1},
        {"3.10V", 0, 31},  // not the entry's text, but its value: that level, not the next
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDc2dcLevelIndex(c.text, c.options), c.index)
            << (c.text ? c.text : "(null)") << " / " << c.options;
    }
}

TEST(Dc2dcLevel, ValueByOptionsThrowsWhenNotFound) {
    EXPECT_EQ(GetDc2dcLevelValueByOptions("0.0V", 1), 0u);
    EXPECT_EQ(GetDc2dcLevelValueByOptions("0.0V", PackDc2dcLevelOptions(true, true, 9)), 0u);
    EXPECT_EQ(GetDc2dcLevelValueByOptions("3.3V", 0), 33u);
    EXPECT_EQ(GetDc2dcLevelValueByOptions("5.2V", 0), 52u);

    for (const char* text : {"0.0V", "5.3V", "3.3v", "3.30V", static_cast<const char*>(nullptr)}) {
        try {
            GetDc2dcLevelValueByOptions(text, 0);
            ADD_FAILURE() << "no throw for " << (text ? text : "(null)");
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_EQ(status.GetRat(), RAT_INDEX_GENERAL);
            EXPECT_STREQ(status.GetItemText(), "General Calibration");
            EXPECT_STREQ(status.GetDetail(),
                         "Get dc2dc level value by options failed (not found).");
        }
    }
}

TEST(Dc2dcLevel, StringOfAnIndex) {
    struct Case {
        uint8_t index;
        uint8_t count;
        const char* text;
    };
    const Case cases[] = {
        {52, 80, "5.2V"}, {79, 80, "7.9V"}, {79, 255, "7.9V"}, {80, 255, "0.0V"},
        {4, 5, "0.4V"},   {5, 5, "0.0V"},   {0, 0, "0.0V"},    {255, 255, "0.0V"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetDc2dcLevelString(c.index, c.count), c.text)
            << int(c.index) << " / " << int(c.count);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
