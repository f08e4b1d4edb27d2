#include "items/base/gsm/gsm_band_tables.h"

#include <gtest/gtest.h>

#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::CapturedLog;

TEST(GsmBandTables, BandNamesAndMasks) {
    struct NameCase {
        const char* name;
        uint32_t band;
    };
    const NameCase names[] = {
        {"GSM", kGsmBand900},    {"DCS", kGsmBandDcs1800}, {"PCS", kGsmBandPcs1900},
        {"GSM850", kGsmBand850}, {"GSM900", kGsmBandNone}, {"gsm", kGsmBandNone},
        {"", kGsmBandNone},      {nullptr, kGsmBandNone},
    };
    for (const NameCase& c : names) {
        EXPECT_EQ(ConvertGsmBandNameToEnum(c.name), c.band) << (c.name ? c.name : "(null)");
    }

    struct MaskCase {
        const char* mask;
        uint32_t band;
        bool enabled;
    };
    const MaskCase masks[] = {
        {"0x18", 3, true},  {"0x18", 4, true},  {"0x18", 2, false}, {"1E", 1, true},
        {"0x02", 1, true},  {"0x04", 2, true},  {"0x01", 0, false},  // bit 0 is no band
        {"0xFF", 5, false}, {"0xFF", 0, false}, {"", 1, false},     {"zz", 1, false},
    };
    for (const MaskCase& c : masks) {
        EXPECT_EQ(IsBandEnabledInHexMask(c.mask, c.band), c.enabled) << c.mask << " " << c.band;
    }

    EXPECT_EQ(GetFirstEnabledGsmBand("0x18"), 3u);
    EXPECT_EQ(GetFirstEnabledGsmBand("0x04"), 2u);
    EXPECT_EQ(GetFirstEnabledGsmBand("0x01"), 1u) << "only bit 0 set: no band, so band 1";
    EXPECT_EQ(GetFirstEnabledGsmBand("0x00"), 1u);
}

TEST(GsmBandTables, CodingSchemesSevenToFifteenGiveTheirMcs) {
    struct Case {
        int32_t scheme;
        int32_t mcs;
    };
    for (const Case& c : {Case{7, 1}, Case{11, 5}, Case{15, 9}, Case{6, 1}, Case{16, 1},
                          Case{1, 1}, Case{-7, 1}}) {
        EXPECT_EQ(ConvertCodingSchemeToMcs(c.scheme), c.mcs) << c.scheme;
    }
}

TEST(GsmBandTables, CarrierFrequencies) {
    struct Case {
        uint32_t band;
        uint32_t arfcn;
        bool downlink;
        double mhz;
    };
    const Case cases[] = {
        {1, 128, false, 824.2},        {1, 251, true, 893.8},   {2, 0, false, 890.0},
        {2, 124, true, 959.8},         {2, 975, true, 925.2},   {2, 1023, false, 889.8},
        {2, 955, false, 876.2},        {3, 512, false, 1710.2}, {3, 885, false, 1784.8},
        {3, 885, true, 1879.8},        {4, 512, true, 1930.2},  {4, 810, false, 1909.8},
        {2, 65536 + 975, true, 925.2},  // compared as a 16-bit value
    };
    for (const Case& c : cases) {
        double mhz = 0.0;
        EXPECT_EQ(GetGsmCarrierFrequency(c.band, c.arfcn, c.downlink, &mhz, 0), 0)
            << c.band << "/" << c.arfcn;
        EXPECT_NEAR(mhz, c.mhz, 1e-9) << c.band << "/" << c.arfcn;
    }
}

TEST(GsmBandTables, CarrierFrequencyOutsideTheBandLogsAndWritesNothing) {
    CapturedLog log;
    struct Case {
        uint32_t band;
        uint32_t arfcn;
        bool downlink;
        const char* line;
    };
    const Case cases[] = {
        {2, 125, false,
         "IGsmInterface::getCenterFreq(): FrequencyBand 2, ARFCN(125), isDownlink(0)"},
        {2, 954, true,
         "IGsmInterface::getCenterFreq(): FrequencyBand 2, ARFCN(954), isDownlink(1)"},
        {1, 127, false,
         "IGsmInterface::getCenterFreq(): FrequencyBand 1, ARFCN(127), isDownlink(0)"},
        {3, 886, false,
         "IGsmInterface::getCenterFreq(): FrequencyBand 3, ARFCN(886), isDownlink(0)"},
        {4, 811, true,
         "IGsmInterface::getCenterFreq(): FrequencyBand 4, ARFCN(811), isDownlink(1)"},
        {4, 0xFFFF, true,
         "IGsmInterface::getCenterFreq(): FrequencyBand 4, ARFCN(-1), isDownlink(1)"},
    };
    for (const Case& c : cases) {
        log.Clear();
        double mhz = -7.0;
        EXPECT_EQ(GetGsmCarrierFrequency(c.band, c.arfcn, c.downlink, &mhz, 3), -1) << c.line;
        EXPECT_EQ(mhz, -7.0);
        ASSERT_EQ(log.Lines().size(), 1u) << c.line;
        EXPECT_EQ(log.Lines()[0].handleId, 3u);
        EXPECT_EQ(log.Lines()[0].level, LOG_LEVEL_FATAL);
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }

    // Bands without a channel plan answer 0 and leave the frequency alone, without a line.
    log.Clear();
    for (uint32_t band : {kGsmBand450, kGsmBandNone, 77u}) {
        double mhz = -7.0;
        EXPECT_EQ(GetGsmCarrierFrequency(band, 10, false, &mhz, 3), 0);
        EXPECT_EQ(mhz, -7.0);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GsmBandTables, NominalPowerAndPclByPower) {
    struct Case {
        uint32_t band;
        int32_t in;
        int32_t nominal;  // GetGsmNominalPowerByPcl(band, in)
        int32_t pcl;      // GetGsmPclByPower(band, in)
    };
    const Case cases[] = {
        {3, 30, 34, 0}, {4, 25, 33, 3},  {1, 40, 5, 2},  {1, 33, 5, 5},
        {2, 3, 37, 19}, {3, 36, 32, 29}, {3, 50, 32, 0}, {2, -4, 39, 19},
        {3, 29, 36, 1}, {3, 31, 32, 0},  {4, 21, 0, 5},  {4, 31, 32, 0},
        {2, 19, 5, 12}, {0, 5, 33, 17},  {4, 22, 33, 4}, {1, 18, 7, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetGsmNominalPowerByPcl(c.band, c.in), c.nominal) << c.band << "/" << c.in;
        EXPECT_EQ(GetGsmPclByPower(c.band, c.in), c.pcl) << c.band << "/" << c.in;
    }
    // The two directions agree on every PCL of the low bands.
    for (uint32_t band : {kGsmBand850, kGsmBand900}) {
        for (int32_t pcl = 5; pcl <= 19; ++pcl) {
            EXPECT_EQ(GetGsmPclByPower(band, GetGsmNominalPowerByPcl(band, pcl)), pcl);
        }
    }
}

// Every entry of both tables, each written from the table's own rule: the nominal powers by
// PCL and the PCLs by power step.
TEST(GsmBandTables, EveryEntryOfBothTablesFollowsItsRow) {
    const auto nominal = [](uint32_t band, int32_t pcl) -> int32_t {
        if (band <= 2) {
            if (pcl <= 2)
                return 39;
            if (pcl <= 18)
                return 37 - 2 * (pcl - 3);
            return 5;
        }
        if (pcl <= 15)
            return 30 - 2 * pcl;
        if (band == 3) {
            if (pcl <= 28)
                return 0;
            return pcl == 29 ? 36 : pcl == 30 ? 34 : 32;
        }
        if (pcl <= 21)
            return 0;
        return pcl <= 30 ? 33 : 32;
    };
    const auto pclOfStep = [](uint32_t band, int32_t step) -> int32_t {
        if (band <= 2) {
            if (step <= 17)
                return 19 - step;
            return step == 18 ? 2 : 0;
        }
        if (step <= 15)
            return 15 - step;
        return step == 16 ? 31 : step == 17 ? 30 : step == 18 ? 29 : 0;
    };
    for (uint32_t band = 0; band <= 4; ++band) {
        for (int32_t i = 0; i <= 31; ++i) {
            SCOPED_TRACE(testing::Message() << "band " << band << ", entry " << i);
            EXPECT_EQ(GetGsmNominalPowerByPcl(band, i), nominal(band, i));
            // The step is (power - 5) / 2 on GSM850 and GSM900, power / 2 on the others.
            const int32_t power = (band == 1 || band == 2) ? 2 * i + 5 : 2 * i;
            EXPECT_EQ(GetGsmPclByPower(band, power), pclOfStep(band, i));
        }
    }
}

TEST(GsmBandTables, PclPowerLevelsAndIndexes) {
    struct PowerCase {
        uint32_t band;
        int32_t pcl;
        bool ok;
        int32_t dbm;  // -999: nothing written
    };
    const PowerCase powers[] = {
        {2, 4, false, -999}, {1, 5, true, 33},   {2, 19, true, 5},     {2, 20, false, -999},
        {3, 0, true, 30},    {4, 15, true, 0},   {3, 16, false, -999}, {3, -1, false, -999},
        {0, 7, true, -999},  {5, 7, true, -999},
    };
    for (const PowerCase& c : powers) {
        int32_t dbm = -999;
        EXPECT_EQ(GetGsmPclPowerDbm(c.band, c.pcl, &dbm), c.ok) << c.band << "/" << c.pcl;
        EXPECT_EQ(dbm, c.dbm) << c.band << "/" << c.pcl;
    }
    EXPECT_FALSE(GetGsmPclPowerDbm(1, 5, nullptr));

    struct BandCase {
        uint32_t band;
        int16_t gmsk, epsk;
        int32_t minPcl, maxPcl;
    };
    const BandCase bands[] = {
        {1, 15, 12, 5, 19}, {2, 15, 12, 5, 19}, {3, 16, 14, 0, 15},
        {4, 16, 14, 0, 15}, {0, 0, 0, -1, -1},  {5, 0, 0, -1, -1},
    };
    for (const BandCase& c : bands) {
        EXPECT_EQ(GetGsmPclLevelCount(c.band, false), c.gmsk) << c.band;
        EXPECT_EQ(GetGsmPclLevelCount(c.band, true), c.epsk) << c.band;
        EXPECT_EQ(GetGsmMinPcl(c.band), c.minPcl) << c.band;
        EXPECT_EQ(GetGsmMaxPcl(c.band), c.maxPcl) << c.band;
    }

    struct IndexCase {
        uint32_t band;
        uint16_t from;
        int32_t result;
        uint16_t to;  // 999: not written
    };
    const IndexCase toIndex[] = {
        {1, 5, 0, 14},   {2, 19, 0, 0},    {3, 0, 0, 15},    {4, 15, 0, 0},
        {1, 4, -1, 999}, {2, 20, -1, 999}, {3, 16, -1, 999}, {0, 5, -1, 999},
    };
    for (const IndexCase& c : toIndex) {
        uint16_t index = 999;
        EXPECT_EQ(ConvertGsmPclToLevelIndex(c.band, c.from, &index), c.result)
            << c.band << "/" << c.from;
        EXPECT_EQ(index, c.to) << c.band << "/" << c.from;
    }
    const IndexCase toPcl[] = {
        {3, 15, 0, 0}, {1, 15, -1, 999}, {1, 14, 0, 5},   {2, 0, 0, 19},
        {4, 0, 0, 15}, {4, 16, -1, 999}, {0, 0, -1, 999},
    };
    for (const IndexCase& c : toPcl) {
        uint16_t pcl = 999;
        EXPECT_EQ(ConvertGsmLevelIndexToPcl(c.band, c.from, &pcl), c.result)
            << c.band << "/" << c.from;
        EXPECT_EQ(pcl, c.to) << c.band << "/" << c.from;
    }
}

TEST(GsmBandTables, AfcScaleBandCodeAndAgcMode) {
    EXPECT_DOUBLE_EQ(GetGsmAfcFrequencyScale(1), 18.0 / 17.0);
    EXPECT_DOUBLE_EQ(GetGsmAfcFrequencyScale(2), 1.0);
    EXPECT_DOUBLE_EQ(GetGsmAfcFrequencyScale(3), 0.5);
    EXPECT_DOUBLE_EQ(GetGsmAfcFrequencyScale(4), 9.0 / 19.0);
    EXPECT_DOUBLE_EQ(GetGsmAfcFrequencyScale(0), 1.0);
    EXPECT_DOUBLE_EQ(GetGsmAfcFrequencyScale(kGsmBandNone), 1.0);

    const int32_t codes[][2] = {{7, 1}, {15, 9}, {10, 4}, {6, 1}, {16, 1}, {0, 1}, {-8, 1}};
    for (const auto& c : codes) {
        EXPECT_EQ(ConvertGsmBandCode(c[0]), c[1]) << c[0];
    }
    const int32_t modes[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 4},
                                {6, 6}, {7, 7}, {0, 0}, {8, 0}, {-1, 0}};
    for (const auto& c : modes) {
        EXPECT_EQ(ConvertGsmAgcModeIndex(c[0]), static_cast<uint32_t>(c[1])) << c[0];
    }
}

// Bands outside the tables, the unknown-name answer first among them, give the no-band
// answers and never reach past the five rows (the sanitizers would catch a read).
TEST(GsmBandTables, BandsOutsideTheTablesGiveTheNoBandAnswer) {
    const uint32_t unknown = ConvertGsmBandNameToEnum("GSM1900");
    ASSERT_EQ(unknown, kGsmBandNone);
    for (uint32_t band : {unknown, 6u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GetGsmNominalPowerByPcl(band, 10), 0) << band;
        EXPECT_EQ(GetGsmPclByPower(band, 20), -1) << band;
        EXPECT_EQ(GetGsmPclLevelCount(band, false), 0) << band;
        EXPECT_FALSE(IsBandEnabledInHexMask("0xFFFFFFFF", band)) << band;
        uint16_t out = 999;
        EXPECT_EQ(ConvertGsmPclToLevelIndex(band, 5, &out), -1) << band;
        EXPECT_EQ(ConvertGsmLevelIndexToPcl(band, 0, &out), -1) << band;
        EXPECT_EQ(out, 999) << band;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
