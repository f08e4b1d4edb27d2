#include "items/base/nr/nr_utility_class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/ports/captured_log.h"
#include "foundation/status/quor_status.h"
#include "foundation/status/thrown_status.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CapturedLog;
using testing_support::Thrown;

TEST(NrUtility, ScsConversions) {
    const uint32_t khzToEnum[][2] = {{15, 0},  {30, 1}, {60, 2}, {120, 3},
                                     {240, 4}, {0, 1},  {45, 1}};
    for (const auto& c : khzToEnum) {
        EXPECT_EQ(CNrUtilityClass::ConvertScsKhzToEnum(static_cast<uint16_t>(c[0])), c[1]) << c[0];
    }
    const uint32_t enumToKhz[][2] = {{0, 15},  {1, 30}, {2, 60},  {3, 120},
                                     {4, 240}, {5, 30}, {255, 30}};
    for (const auto& c : enumToKhz) {
        EXPECT_EQ(CNrUtilityClass::ConvertScsEnumToKhz(static_cast<uint8_t>(c[0])), c[1]) << c[0];
    }

    EXPECT_EQ(CNrUtilityClass::ConvertScsToFr2EnumValue(1, 60), 2u);
    EXPECT_EQ(CNrUtilityClass::ConvertScsToFr2EnumValue(1, 120), 3u);
    EXPECT_EQ(CNrUtilityClass::ConvertScsToFr2EnumValue(1, 240), 4u);
    CapturedLog log;
    const CQuorErrorStatus error = Thrown([] { CNrUtilityClass::ConvertScsToFr2EnumValue(1, 30); });
    EXPECT_EQ(error.GetCode(), 3000);
    EXPECT_EQ(error.GetRat(), RAT_INDEX_NR_FR2);
    EXPECT_STREQ(error.GetDetail(), "Invalid ENUM:scsKhz");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(log.Lines()[0].text,
              "QUORCalibrationLibrary::CNrUtilityClass::ConvertScsToFr2EnumValue: FR2 SCS(30KHZ) "
              "is not supported");
}

TEST(NrUtility, Fr1BandwidthIndexAndRbBandwidth) {
    const int indexes[][2] = {{5, 0},   {50, 9}, {60, 10},  {100, 14}, {25, 4}, {80, 12},
                              {55, 15}, {4, 15}, {110, 15}, {0, 15},   {7, 15}, {65, 15}};
    for (const auto& c : indexes) {
        EXPECT_EQ(CNrUtilityClass::ConvertBandwidthMhzToIndex(static_cast<uint8_t>(c[0])), c[1])
            << c[0];
    }

    CapturedLog log;
    EXPECT_EQ(CNrUtilityClass::Get15KhzRbBandwidth(0, 5), 5000u);
    EXPECT_EQ(CNrUtilityClass::Get15KhzRbBandwidth(0, 50), 50000u);
    EXPECT_EQ(CNrUtilityClass::Get30KhzRbBandwidth(0, 90), 90000u);
    EXPECT_EQ(CNrUtilityClass::Get30KhzRbBandwidth(0, 35), 35000u);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(CNrUtilityClass::Get15KhzRbBandwidth(0, 60), 50000u);
    EXPECT_EQ(CNrUtilityClass::Get30KhzRbBandwidth(0, 55), 100000u);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text,
              "QUORCalibrationLibrary::CNrUtilityClass::Get15KhzRbBandwidth: Non-supported "
              "bandwidth(60), auto change to 50 MHz");
    EXPECT_EQ(log.Lines()[1].text,
              "QUORCalibrationLibrary::CNrUtilityClass::Get30KhzRbBandwidth: Non-supported "
              "bandwidth(55), auto change to 100 MHz");
}

TEST(NrUtility, Fr1MaxRbCount) {
    CapturedLog log;
    struct Case {
        uint8_t mhz;
        uint8_t scs;
        uint32_t rbs;
        const char* line;  // null: no line
    };
    const Case cases[] = {
        {20, 1, 51, nullptr},
        {5, 0, 25, nullptr},
        {50, 0, 270, nullptr},
        {100, 1, 273, nullptr},
        {35, 1, 92, nullptr},
        {60, 0, 11, "SCS(0) with wrong BW(60), return min Rb count(11)"},
        {20, 2, 11, "Non-supported SCS(2), return min Rb count(11)"},
        {55, 1, 11, "Non-supported bandwidth(55), return min Rb count(11)"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(CNrUtilityClass::GetMaxRbCount(4, c.mhz, c.scs), c.rbs) << int(c.mhz);
        if (c.line == nullptr) {
            EXPECT_TRUE(log.Lines().empty()) << int(c.mhz);
        } else {
            ASSERT_EQ(log.Lines().size(), 1u) << c.line;
            EXPECT_EQ(log.Lines()[0].level, LOG_LEVEL_ERROR);
            EXPECT_EQ(log.Lines()[0].text, c.line);
        }
    }
}

// Every cell of the FR1 maximum-RB table (TS 38.101-1 Table 5.3.2-1), 15 kHz above 50 MHz
// having none.
TEST(NrUtility, Fr1MaxRbTableCells) {
    CapturedLog log;
    const uint8_t mhz[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};
    const uint32_t at15[] = {25, 52, 79, 106, 133, 160, 188, 216, 242, 270};
    const uint32_t at30[] = {11, 24, 38, 51, 65, 78, 92, 106, 119, 133, 162, 189, 217, 245, 273};
    for (size_t i = 0; i < sizeof mhz; ++i) {
        EXPECT_EQ(CNrUtilityClass::GetMaxRbCount(4, mhz[i], 1), at30[i]) << int(mhz[i]);
        EXPECT_EQ(CNrUtilityClass::GetMaxRbCount(4, mhz[i], 0), i < 10 ? at15[i] : 11u)
            << int(mhz[i]);
    }
}

TEST(NrUtility, Fr2Tables) {
    struct Case {
        uint32_t scs;
        int32_t mhz;
        uint32_t rbs;
    };
    const Case cases[] = {{2, 50, 66},  {2, 200, 264}, {3, 400, 264}, {3, 50, 32},
                          {4, 100, 33}, {4, 400, 132}, {3, 100, 66}};
    for (const Case& c : cases) {
        EXPECT_EQ(CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz(0, c.scs, c.mhz), c.rbs)
            << c.scs << "/" << c.mhz;
        uint32_t value = 0;
        CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(0, &value, c.scs, c.mhz);
        EXPECT_EQ(value, static_cast<uint32_t>(c.mhz) * 1000u) << c.scs << "/" << c.mhz;
    }

    CapturedLog log;
    struct ErrorCase {
        uint32_t scs;
        int32_t mhz;
        const char* detail;
        const char* line;
    };
    const ErrorCase errors[] = {
        {2, 400, "Invalid ENUM:bwMhz", "%s: FR2 SCS 60 KHZ : bandwidth(400MHZ) is not supported"},
        {3, 150, "Invalid ENUM:bwMhz", "%s: FR2 SCS 120KHZ : bandwidth(150MHZ) is not supported"},
        {4, 20, "Invalid ENUM:bwMhz", "%s: FR2 SCS 240KHZ : bandwidth(20MHZ) is not supported"},
        // The enum is printed as a number.
        {1, 100, "Invalid ENUM:scsEnum", "%s: FR2 SCS : scsEnum(1) is not supported"},
        {7, 100, "Invalid ENUM:scsEnum", "%s: FR2 SCS : scsEnum(7) is not supported"},
    };
    for (const ErrorCase& c : errors) {
        for (bool bandwidthForm : {false, true}) {
            log.Clear();
            uint32_t value = 77;
            const CQuorErrorStatus error = Thrown([&] {
                if (bandwidthForm) {
                    CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(0, &value, c.scs, c.mhz);
                } else {
                    CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz(0, c.scs, c.mhz);
                }
            });
            EXPECT_EQ(error.GetCode(), 3000);
            EXPECT_EQ(error.GetRat(), RAT_INDEX_NR_FR2);
            EXPECT_STREQ(error.GetDetail(), c.detail);
            EXPECT_EQ(value, 77u);
            const char* function =
                bandwidthForm
                    ? "QUORCalibrationLibrary::CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz"
                    : "QUORCalibrationLibrary::CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz";
            char expected[256];
            std::snprintf(expected, sizeof expected, c.line, function);
            ASSERT_EQ(log.Lines().size(), 1u) << expected;
            EXPECT_EQ(log.Lines()[0].text, expected);
        }
    }
}

TEST(NrUtility, DuplexWithExtraBandInformation) {
    const S_NR_EXTRA_BAND_ENTRY_T extra[] = {
        {250, 1, 0},  // reported by the phone only, TDD
        {251, 2, 0},  // FDD
        {252, 0, 0},  // neither
        {253, 3, 0},  // invalid
        {250, 2, 0},  // a later entry of a band never counts
    };
    struct Case {
        uint16_t band;
        bool support;
        bool tdd;
        bool fdd;
    };
    const Case cases[] = {
        {78, false, true, false}, {1, false, false, true},  {75, false, false, false},
        {78, true, true, false},  {1, true, false, true},  // the 3GPP table wins
        {250, true, true, false}, {251, true, false, true}, {252, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CNrUtilityClass::IsDuplexTddMode(c.band, c.support, extra, 5), c.tdd) << c.band;
        EXPECT_EQ(CNrUtilityClass::IsDuplexFddMode(c.band, c.support, extra, 5), c.fdd) << c.band;
    }
    EXPECT_TRUE(CNrUtilityClass::IsTddBand(78));
    EXPECT_FALSE(CNrUtilityClass::IsTddBand(1));
    EXPECT_FALSE(CNrUtilityClass::IsTddBand(250));

    // Without extra band support a band the table lacks is simply neither.
    EXPECT_FALSE(CNrUtilityClass::IsDuplexTddMode(250, false, extra, 5));

    const CQuorErrorStatus invalidTdd =
        Thrown([&] { CNrUtilityClass::IsDuplexTddMode(253, true, extra, 5); });
    const CQuorErrorStatus invalidFdd =
        Thrown([&] { CNrUtilityClass::IsDuplexFddMode(253, true, extra, 5); });
    for (const CQuorErrorStatus& e : {invalidTdd, invalidFdd}) {
        EXPECT_EQ(e.GetCode(), 4005);
        EXPECT_EQ(e.GetRat(), RAT_INDEX_NR);
        EXPECT_STREQ(e.GetDetail(), "Invalid duplex mode supported in Extra Band Info.");
    }

    const CQuorErrorStatus missingTdd =
        Thrown([&] { CNrUtilityClass::IsDuplexTddMode(254, true, extra, 5); });
    EXPECT_EQ(missingTdd.GetCode(), 4004);
    EXPECT_EQ(missingTdd.GetRat(), RAT_INDEX_NR);
    EXPECT_STREQ(missingTdd.GetDetail(),
                 "Input band is not duplex mode supported in IsDuplexTddMode.");
    const CQuorErrorStatus missingFdd =
        Thrown([&] { CNrUtilityClass::IsDuplexFddMode(250, true, nullptr, 0); });
    EXPECT_EQ(missingFdd.GetCode(), 4004);
    EXPECT_STREQ(missingFdd.GetDetail(),
                 "Input band is not duplex mode supported in IsDuplexFddMode.");
}

TEST(NrUtility, DefaultScsOfBand) {
    S_NR_EXTRA_BAND_SCS_RECORD_T records[2] = {};
    records[0].band = 250;
    records[0].scsKhz = 60;
    records[1].band = 78;
    records[1].scsKhz = 15;
    EXPECT_EQ(CNrUtilityClass::GetDefaultScsOfBand(false, 250, true, records, 2), 60);
    EXPECT_EQ(CNrUtilityClass::GetDefaultScsOfBand(false, 78, true, records, 2), 15);
    EXPECT_EQ(CNrUtilityClass::GetDefaultScsOfBand(false, 78, true, records, 1), 30);
    EXPECT_EQ(CNrUtilityClass::GetDefaultScsOfBand(true, 250, false, records, 2), 15);
    EXPECT_EQ(CNrUtilityClass::GetDefaultScsOfBand(false, 250, false, records, 2), 30);
    EXPECT_EQ(CNrUtilityClass::GetDefaultScsOfBand(true, 1, true, nullptr, 2), 15);
}

TEST(NrUtility, ReadFlagList) {
    TIniFile file;  // no file: every read gives the default
    struct Case {
        const char* text;
        uint32_t maxCount;
        uint8_t count;
        uint8_t flags[17];
    };
    const Case cases[] = {
        {"1,0,2", 2, 2, {1, 0, 9}},
        {"1,0,2", 8, 3, {1, 0, 1, 9}},
        {"", 8, 0, {9}},
        {"5 0 0 7", 4, 4, {1, 0, 0, 1, 9}},
        // Never more than 16, whatever the caller's room.
        {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
         40,
         16,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9}},
    };
    for (const Case& c : cases) {
        uint8_t flags[20];
        std::fill(std::begin(flags), std::end(flags), uint8_t{9});
        EXPECT_EQ(CNrUtilityClass::ReadFlagList(&file, "NR", "Flags", flags, c.maxCount, c.text),
                  c.count)
            << c.text;
        for (int i = 0; i <= c.count; ++i) {
            EXPECT_EQ(flags[i], c.flags[i]) << c.text << " [" << i << "]";
        }
    }
    uint8_t flags[4] = {};
    EXPECT_EQ(CNrUtilityClass::ReadFlagList(nullptr, "NR", "Flags", flags, 4, "1"), 0);
}

TEST(NrUtility, FrequencyChecks) {
    const CNrUtilityClass utility;
    const S_NR_EXTRA_BAND_ENTRY_T extra[] = {{250, 1, 0}};
    CapturedLog log;

    struct Case {
        uint16_t band;
        double mhz;
        bool downlink;
        bool valid;
    };
    const Case cases[] = {
        {1, 1920.0, false, true},    {1, 1980.0, false, true},  // both edges
        {1, 1919.999, false, false}, {1, 1980.001, false, false}, {78, 3500.0, true, true},
        {1, 2110.0, true, true},     {1, 1950.0, true, false},
    };
    for (const Case& c : cases) {
        const bool valid = c.downlink ? utility.IsDownlinkFrequencyValid(5, c.band, c.mhz)
                                      : utility.IsUplinkFrequencyValid(5, c.band, c.mhz);
        EXPECT_EQ(valid, c.valid) << c.band << "/" << c.mhz;
    }

    log.Clear();
    EXPECT_FALSE(utility.IsUplinkFrequencyValid(5, 1, 1900.0));
    EXPECT_FALSE(utility.IsDownlinkFrequencyValid(5, 1, 1900.0));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text,
              "For band1, uplink frequency(MHz):1900.000 is invalid, it should be between "
              "1920.000MHz and 1980.000MHz.");
    EXPECT_EQ(log.Lines()[1].text,
              "For band1, downlink frequency(MHz):1900.000 is invalid, it should be between "
              "2110.000MHz and 2170.000MHz.");

    log.Clear();
    EXPECT_FALSE(utility.IsUplinkFrequencyValid(5, 250, 1000.0));
    EXPECT_FALSE(utility.IsUplinkFrequencyValid(5, 250, 1000.0, false, extra, 1));
    EXPECT_FALSE(utility.IsUplinkFrequencyValid(5, 251, 1000.0, true, extra, 1));
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "Band250 is not in 3GPP NR SPEC."), 2u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "Band251 is not in 3GPP NR SPEC."), 1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "is an extra Band."), 0u);

    log.Clear();
    EXPECT_TRUE(utility.IsDownlinkFrequencyValid(5, 250, 1000.0, true, extra, 1));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "Band250 is not in 3GPP NR SPEC.");
    EXPECT_EQ(log.Lines()[1].text, "Band250 is an extra Band.");
    // A band in the table is judged by its range even with extra band information.
    EXPECT_FALSE(utility.IsUplinkFrequencyValid(5, 1, 1900.0, true, extra, 1));

    const S_NR_BAND_FREQUENCY_INFO_T ul = utility.GetBandFrequencyInfo(78, false);
    EXPECT_EQ(ul.low, 3300.0);
    EXPECT_EQ(ul.high, 3800.0);
    const S_NR_BAND_FREQUENCY_INFO_T dl = utility.GetBandFrequencyInfo(1, true);
    EXPECT_EQ(dl.low, 2110.0);
    EXPECT_EQ(dl.high, 2170.0);
    const S_NR_BAND_FREQUENCY_INFO_T none = utility.GetBandFrequencyInfo(250, true);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_EQ(none.high, 0.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
