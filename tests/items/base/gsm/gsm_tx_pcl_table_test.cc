// The "TX PCL table" lists of both modulations through their one reader: every band's
// defaults, the two ways a short list fills its field, and crossed power limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "handle/handle_test_support.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_tx_pcl_table.h"

namespace QUORCalibrationLibrary {
namespace {

class GsmTxPclTableTest : public ::testing::Test {
  protected:
    // A configuration whose "TX PCL table" section holds `lines`.
    TIniFile& Cfg(const std::string& lines) {
        const std::string path = m_folder.File("tx_pcl.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        const std::string text = "[TX PCL table]\n" + lines;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_ini = std::make_unique<TIniFile>(path.c_str());
        return *m_ini;
    }

    testing_support::TemporaryFolder m_folder;
    std::unique_ptr<TIniFile> m_ini;
    CQuorErrorStatus m_status;
};

TEST_F(GsmTxPclTableTest, EveryBandsDefaultsReadInsideTheirRowsWithOneEntryPerLevel) {
    struct Case {
        const char* name;
        const GsmTxPclTable* table;
    };
    for (const Case& c : {Case{"GMSK", &kGmskTxPclTable}, Case{"EPSK", &kEpskTxPclTable}}) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            SCOPED_TRACE(std::string(c.name) + " band " + std::to_string(band));
            const size_t levels = IsGsmLowBand(band) ? 15 : 16;
            ConfigReader reader(nullptr, m_status);
            int32_t pcls[kGsmLevelCount] = {};
            double steps[kGsmLevelCount] = {};
            double wanted[kGsmLevelCount] = {};
            double maximum[kGsmLevelCount] = {};
            double minimum[kGsmLevelCount] = {};
            try {
                ReadTxPclList(reader, c.table->pcl, band, kGsmLevelCount, GsmTxPclFill::kGiven,
                              pcls);
                ReadTxPclList(reader, c.table->correction, band, kGsmLevelCount,
                              GsmTxPclFill::kGiven, steps);
                ReadTxPclList(reader, c.table->wantedPower, band, kGsmLevelCount,
                              GsmTxPclFill::kGiven, wanted);
                ReadTxPclPowerLimits(reader, *c.table, band, kGsmLevelCount, GsmTxPclFill::kGiven,
                                     maximum, minimum);
            } catch (const CQuorErrorStatus& thrown) {
                ADD_FAILURE() << thrown.GetDetail();
                continue;
            }
            // The PCLs run from the band's lowest power to its highest, one per level.
            EXPECT_EQ(pcls[0], IsGsmLowBand(band) ? 19 : 15);
            EXPECT_EQ(pcls[levels - 1], IsGsmLowBand(band) ? 5 : 0);
            if (levels < kGsmLevelCount) {
                EXPECT_EQ(pcls[levels], 0) << "a low band has 15 levels";
            }
            for (size_t level = 0; level < levels; ++level) {
                EXPECT_GT(steps[level], 0.0) << "level " << level;
                EXPECT_LE(minimum[level], wanted[level]) << "level " << level;
                EXPECT_GE(maximum[level], wanted[level]) << "level " << level;
            }
        }
    }
}

TEST_F(GsmTxPclTableTest, AShortListKeepsTheFieldOrTakesTheDefaultsEntriesByItsFill) {
    ConfigReader reader(&Cfg("DCS1800_EPSK_PCL=3,4\nDCS1800_PCL=7\n"), m_status);
    int32_t given[kGsmLevelCount];
    std::fill(std::begin(given), std::end(given), -1);
    ReadTxPclList(reader, kEpskTxPclTable.pcl, kGsmBandDcs1800, 16, GsmTxPclFill::kGiven, given);
    EXPECT_EQ(given[0], 3);
    EXPECT_EQ(given[1], 4);
    EXPECT_EQ(given[2], -1);

    int32_t over[kGsmLevelCount] = {};
    ReadTxPclList(reader, kEpskTxPclTable.pcl, kGsmBandDcs1800, 16, GsmTxPclFill::kOverDefault,
                  over);
    EXPECT_EQ(over[1], 4);
    EXPECT_EQ(over[2], 13);  // the default "15,14,13,...,0" from its third entry on
    EXPECT_EQ(over[15], 0);

    // A list of real values fills the same two ways: the EPSK wanted powers of DCS1800 default
    // to "0,2,4,...".
    ConfigReader realReader(&Cfg("DCS1800_EPSK_WANTED_P=1.5,2.5\n"), m_status);
    double realGiven[kGsmLevelCount];
    std::fill(std::begin(realGiven), std::end(realGiven), -1.0);
    ReadTxPclList(realReader, kEpskTxPclTable.wantedPower, kGsmBandDcs1800, 16,
                  GsmTxPclFill::kGiven, realGiven);
    EXPECT_EQ(realGiven[1], 2.5);
    EXPECT_EQ(realGiven[2], -1.0);
    double realOver[kGsmLevelCount] = {};
    ReadTxPclList(realReader, kEpskTxPclTable.wantedPower, kGsmBandDcs1800, 16,
                  GsmTxPclFill::kOverDefault, realOver);
    EXPECT_EQ(realOver[1], 2.5);
    EXPECT_EQ(realOver[2], 4.0);
    EXPECT_EQ(realOver[15], 25.5);

    // The GMSK key of the same band is its own.
    ConfigReader gmskReader(&Cfg("DCS1800_EPSK_PCL=3,4\nDCS1800_PCL=7\n"), m_status);
    int32_t gmsk[kGsmLevelCount] = {};
    ReadTxPclList(gmskReader, kGmskTxPclTable.pcl, kGsmBandDcs1800, 16, GsmTxPclFill::kOverDefault,
                  gmsk);
    EXPECT_EQ(gmsk[0], 7);
    EXPECT_EQ(gmsk[1], 14);
}

// Each band reads each list under its own key: a file giving only that key fills the band's
// first level with its value; the other bands and lists keep what their fields held.
TEST_F(GsmTxPclTableTest, EachBandReadsEachListUnderItsOwnKey) {
    using List = GsmTxPclList GsmTxPclTable::*;
    const struct {
        const List list;
        const char* name;
        const char* gmsk[4];
        const char* epsk[4];
    } lists[] = {
        {&GsmTxPclTable::correction,
         "steps per dB",
         {"GSM850_C", "GSM900_C", "DCS1800_C", "PCS1900_C"},
         {nullptr, "GSM900_EPSK_C", "DCS1800_EPSK_C", "PCS1900_EPSK_C"}},
        {&GsmTxPclTable::pcl,
         "PCL",
         {"GSM850_PCL", "GSM900_PCL", "DCS1800_PCL", "PCS1900_PCL"},
         {"GSM850_EPSK_PCL", "GSM900_EPSK_PCL", "DCS1800_EPSK_PCL", "PCS1900_EPSK_PCL"}},
        {&GsmTxPclTable::wantedPower,
         "wanted power",
         {"GSM850_WANTED_P", "GSM900_WANTED_P", "DCS1800_WANTED_P", "PCS1900_WANTED_P"},
         {"GSM850_EPSK_WANTED_P", "GSM900_EPSK_WANTED_P", "DCS1800_EPSK_WANTED_P",
          "PCS1900_EPSK_WANTED_P"}},
        {&GsmTxPclTable::maxPower,
         "maximum",
         {"GSM850_MAX_P", "GSM900_MAX_P", "DCS1800_MAX_P", "PCS1900_MAX_P"},
         {"GSM850_EPSK_MAX_P", "GSM900_EPSK_MAX_P", "DCS1800_EPSK_MAX_P", "PCS1900_EPSK_MAX_P"}},
        {&GsmTxPclTable::minPower,
         "minimum",
         {"GSM850_MIN_P", "GSM900_MIN_P", "DCS1800_MIN_P", "PCS1900_MIN_P"},
         {"GSM850_EPSK_MIN_P", "GSM900_EPSK_MIN_P", "DCS1800_EPSK_MIN_P", "PCS1900_EPSK_MIN_P"}},
    };
    for (const auto& l : lists) {
        for (const GsmTxPclTable* table : {&kGmskTxPclTable, &kEpskTxPclTable}) {
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                const char* key = (table == &kGmskTxPclTable ? l.gmsk : l.epsk)[band - 1];
                if (key == nullptr) {
                    continue;  // GSM850's EPSK steps: the test below
                }
                SCOPED_TRACE(std::string(l.name) + " " + key);
                ConfigReader reader(&Cfg(std::string(key) + "=7\n"), m_status);
                for (const GsmTxPclTable* other : {&kGmskTxPclTable, &kEpskTxPclTable}) {
                    for (uint32_t b = kGsmBand850; b <= kGsmBandPcs1900; ++b) {
                        double field[kGsmLevelCount];
                        std::fill(std::begin(field), std::end(field), -99.0);
                        ReadTxPclList(reader, other->*l.list, b, kGsmLevelCount,
                                      GsmTxPclFill::kGiven, field);
                        const bool same = other == table && b == band;
                        EXPECT_EQ(field[0] == 7.0 && field[1] == -99.0, same)
                            << (other == &kGmskTxPclTable ? "GMSK" : "EPSK") << " band " << b;
                    }
                }
            }
        }
    }
}

// The EPSK steps per dB of GSM850 are asked for as "GSM850_EPSK_C " with a trailing blank, which
// no key of a file matches: the band keeps "32,..." whatever its line says, while the other bands
// and GSM850's GMSK list read their lines.
TEST_F(GsmTxPclTableTest, Gsm850sEpskStepsKeepTheirDefaultsWhatTheFileGives) {
    ConfigReader reader(&Cfg("GSM850_EPSK_C=16,17,18\nGSM900_EPSK_C=16,17,18\nGSM850_C=5,6\n"),
                        m_status);
    struct Case {
        const GsmTxPclTable* table;
        uint32_t band;
        double first;
        double second;
        const char* key;
    };
    for (const Case& c : {Case{&kEpskTxPclTable, kGsmBand850, 32, 32, "GSM850_EPSK_C "},
                          Case{&kEpskTxPclTable, kGsmBand900, 16, 17, "GSM900_EPSK_C"},
                          Case{&kGmskTxPclTable, kGsmBand850, 5, 6, "GSM850_C"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.table->correction.KeyOf(c.band), c.key);
        for (GsmTxPclFill fill : {GsmTxPclFill::kGiven, GsmTxPclFill::kOverDefault}) {
            double steps[kGsmLevelCount] = {};
            ReadTxPclList(reader, c.table->correction, c.band, 15, fill, steps);
            EXPECT_EQ(steps[0], c.first);
            EXPECT_EQ(steps[1], c.second);
        }
    }
    // Nothing to refuse either: the band's list is its full default.
    EXPECT_NO_THROW(RefuseShortTxPclList(reader, kEpskTxPclTable.correction, kGsmBand850, 15));
}

// GSM450 (band 0) names no key in any list of either modulation.
TEST_F(GsmTxPclTableTest, Gsm450NamesNoKey) {
    for (const GsmTxPclTable* table : {&kGmskTxPclTable, &kEpskTxPclTable}) {
        for (const GsmTxPclList* list : {&table->correction, &table->pcl, &table->wantedPower,
                                         &table->maxPower, &table->minPower}) {
            EXPECT_EQ(list->KeyOf(0), "");
            EXPECT_STREQ(list->DefaultOf(0), "");
        }
    }
}

// A PCL list of every level with a fraction among its PCLs is refused: a PCL is a whole number.
TEST_F(GsmTxPclTableTest, APclListWithAFractionIsRefusedByTheCountCheck) {
    ConfigReader reader(&Cfg("GSM900_PCL=19,18,17,16,15,14,13,12,11,10,9,8,7,6,5.5\n"), m_status);
    EXPECT_THROW(RefuseShortTxPclList(reader, kGmskTxPclTable.pcl, kGsmBand900, 15),
                 CQuorErrorStatus);
    EXPECT_NE(std::string(m_status.GetDetail()).find("Keyword:GSM900_PCL"), std::string::npos)
        << m_status.GetDetail();
}

// A band's lists must name each of its levels: fifteen fractional wanted powers are GSM900's
// whole list, fourteen leave a level without one and are refused under the band's key.
TEST_F(GsmTxPclTableTest, AListShorterThanTheBandsLevelsIsRefusedByItsOwnKind) {
    const std::string fifteen =
        "5.5,7.5,9.5,11.5,13.5,15.5,17.5,19.5,21.5,23.5,25.5,27.5,29.5,30.5,";
    ConfigReader full(&Cfg("GSM900_WANTED_P=" + fifteen + "32.5\n"), m_status);
    EXPECT_NO_THROW(RefuseShortTxPclList(full, kGmskTxPclTable.wantedPower, kGsmBand900, 15));
    ConfigReader shorter(&Cfg("GSM900_WANTED_P=" + fifteen + "\n"), m_status);
    try {
        RefuseShortTxPclList(shorter, kGmskTxPclTable.wantedPower, kGsmBand900, 15);
        ADD_FAILURE() << "fourteen levels accepted";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(std::string(thrown.GetDetail())
                      .rfind("Section:[TX PCL table], Keyword:GSM900_WANTED_P", 0),
                  0u)
            << thrown.GetDetail();
    }
    // A number that names no band has no key and no default.
    EXPECT_EQ(kGmskTxPclTable.pcl.KeyOf(kGsmBandNone), "");
    EXPECT_STREQ(kEpskTxPclTable.wantedPower.DefaultOf(kGsmBandNone), "");
}

TEST_F(GsmTxPclTableTest, ALevelWhoseMaximumLiesBelowItsMinimumIsRefusedUnderTheMaximumsKey) {
    struct Case {
        const char* lines;
        const GsmTxPclTable* table;
        uint32_t band;
        GsmTxPclFill fill;
        const char* detail;
    };
    const Case cases[] = {
        {"GSM900_MAX_P=10\nGSM900_MIN_P=12\n", &kGmskTxPclTable, kGsmBand900, GsmTxPclFill::kGiven,
         "Section:[TX PCL table], Keyword:GSM900_MAX_P, value:10"},
        // Over the defaults: level 1 keeps the default maximum 3 and meets the minimum 4.
        {"PCS1900_EPSK_MAX_P=1\nPCS1900_EPSK_MIN_P=-1,4\n", &kEpskTxPclTable, kGsmBandPcs1900,
         GsmTxPclFill::kOverDefault, "Section:[TX PCL table], Keyword:PCS1900_EPSK_MAX_P, value:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        ConfigReader reader(&Cfg(c.lines), m_status);
        double maximum[kGsmLevelCount] = {};
        double minimum[kGsmLevelCount] = {};
        try {
            ReadTxPclPowerLimits(reader, *c.table, c.band, 16, c.fill, maximum, minimum);
            ADD_FAILURE() << "crossed limits read";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 2002);
            EXPECT_STREQ(thrown.GetDetail(), c.detail);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
