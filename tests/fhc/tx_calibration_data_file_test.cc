// The Tx unit and the calibration-data file: a golden file read into set 0 (every figure from
// the file's text), the route told its frequencies, middle channel and Prf table; a dump read
// back into a fresh unit gives the same tables, under the keys and value texts the file format
// fixes; a missing section or a value the tables cannot hold fails the read, naming section
// and key, and leaves the unit as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data_file_layout.h"
#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "foundation/ports/captured_log.h"
#include "foundation/status/error_detail.h"
#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using Sources = fhc_testing::TxTestSources;
using fhc_testing::CodeOf;

constexpr const char* kCal = "LTE BAND1 CID0 BW3 TPC";

constexpr const char* kGolden =
    "[LTE BAND1 CID0 BW3 TPC]\n"
    "Calibration Idx=0\n"
    "Temperature Index=4\n"
    "Pa section number=6\n"
    "Pa section number table1=6\n"
    "Pa mode number=3\n"
    "Wanted Power Offset=0.5\n"
    "Tx compensation pa gain frequency(1KHz)=1922500,1936250,1950000,1963750,1977500,0,0\n"
    "Pa mode map=0,0,1,1,2,2\n"
    "Pa control dc2dc level=3.4V,3.4V,1.5V,1.2V,0.9V,0.9V\n"
    "Pa control prf=23.99,18,12,6,0,-0.5\n"
    "256QAM usage=0,1,0,0,0,0\n"
    "Pa control pa gain=25.5,25,20.25,19.96875,14,2047.96875\n"
    "Pa mode prf_idx=0,2,4\n"
    "Tx compensation power detector coupler loss 0=-1.71875\n"
    "Tx compensation power detector coupler loss 1=-2.5\n"
    "Tx compensation power detector coupler loss 2=-3.03\n"
    "Tx compensation pa gain pa 0=0.5,-0.25,0,0.125,1.5\n"
    "Tx compensation pa gain pa 1=0,0,0,-0.03125,-1\n"
    "Tx compensation pa gain pa 2=0.03,-0.04,0,0,0\n"
    "Tx compensation power detector pa 0=0.25,0,0,0,0.75\n"
    "Temperature Offset pa gain pa 0=1,0.5,0.25,0,-0.25,-0.5,-1,-1.5\n"
    "Temperature Offset pa gain pa 1=0,0,0,0,0,0,0,0\n"
    "Temperature Offset pa gain pa 2=0,0,0,0,0,0,0,0.03125\n"
    "Temperature Offset Power detector pa 0=0.125,0,0,0,0,0,0,0\n"
    "Temperature Offset Power detector pa 1=0,0,0,0,0,0,0,0\n"
    "Temperature Offset Power detector pa 2=0,0,0,0,0,0,0,-2\n";

class TxCalibrationDataFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sources.pcMax = false;
        sources.centralKhz = 1950000;
        sources.flags = {1, 1, 1, 1, 1};
    }
    // A file of the text, loaded.
    std::unique_ptr<TIniFile> File(const std::string& name, const std::string& text) {
        const std::string path = folder.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return std::make_unique<TIniFile>(path.c_str());
    }
    // The unit of LTE band 1, CID 0, BW index 3 between 1920 and 1980 MHz.
    CTxCalibrationDataUnit Unit(bool operatorMode = false) {
        CTxCalibrationDataUnit unit(0, &sources);
        unit.m_band = 1;
        unit.m_bwIdx = 3;
        unit.m_carkitList = {1};
        unit.m_freqLimit[0] = 1980000;
        unit.m_freqLimit[1] = 1920000;
        unit.m_operatorMode = operatorMode;
        unit.m_readPaSubCompFromIni = true;
        return unit;
    }
    // The TAS unit of LTE band 1, CID 0, BW index 3 on carkit 3, between 1920 and 1980 MHz.
    CTasTxCalibrationDataUnit TasUnit(bool operatorMode) {
        CTasTxCalibrationDataUnit unit(0, &sources, 0);
        unit.m_band = 1;
        unit.m_bwIdx = 3;
        unit.m_carkitList = {3};
        unit.m_freqLimit[0] = 1920000;
        unit.m_freqLimit[1] = 1980000;
        unit.m_operatorMode = operatorMode;
        unit.m_readPaSubCompFromIni = true;
        return unit;
    }
    // The two-table form carries only the mode and Prf of the plain entries.
    static void ExpectSameTables(const TxCalTableSet& read, const TxCalTableSet& sent,
                                 bool twoTables = false) {
        EXPECT_EQ(read.m_temp_idx, sent.m_temp_idx);
        EXPECT_EQ(read.m_pa_section_used, sent.m_pa_section_used);
        EXPECT_EQ(read.m_pa_mode_used, sent.m_pa_mode_used);
        ASSERT_EQ(read.m_pa_level_handle.size(), sent.m_pa_level_handle.size());
        for (size_t s = 0; s < sent.m_pa_level_handle.size(); ++s) {
            if (twoTables) {
                EXPECT_EQ(read.m_pa_level_handle[s].paMode, sent.m_pa_level_handle[s].paMode);
                EXPECT_EQ(read.m_pa_level_handle[s].prf, sent.m_pa_level_handle[s].prf);
                continue;
            }
            EXPECT_EQ(0, std::memcmp(&read.m_pa_level_handle[s], &sent.m_pa_level_handle[s],
                                     sizeof(TxPaLevel)))
                << "section " << s;
        }
        EXPECT_EQ(read.m_pa_level_idx, sent.m_pa_level_idx);
        EXPECT_EQ(read.m_couplerLoss, sent.m_couplerLoss);
        EXPECT_EQ(read.m_pa_sub_compensate_value, sent.m_pa_sub_compensate_value);
        EXPECT_EQ(read.m_cpl_sub_compensate_value, sent.m_cpl_sub_compensate_value);
        EXPECT_EQ(read.m_pa_temp_offset, sent.m_pa_temp_offset);
        EXPECT_EQ(read.m_pd_temp_offset, sent.m_pd_temp_offset);
    }

    // A unit on LTE band 1, CID 0, BW index 3 and a carkit, with the frequency limits given.
    template <typename Unit>
    static void OnRoute(Unit* unit, uint8_t carkit, uint32_t limit0, uint32_t limit1) {
        unit->m_band = 1;
        unit->m_bwIdx = 3;
        unit->m_carkitList = {carkit};
        unit->m_freqLimit[0] = limit0;
        unit->m_freqLimit[1] = limit1;
    }
    // A unit dumped into a new file `name`, saved, and the sections and keys the file holds.
    template <typename Unit>
    std::vector<fhc_testing::FileSection> DumpedLayout(Unit& unit, const std::string& name,
                                                       uint32_t option) {
        auto dump = File(name, "");
        EXPECT_TRUE(unit.DumpCalibrationData2File(dump.get(), option, 0));
        EXPECT_EQ(dump->SaveFile(), E_INI_FILE_OK);
        return fhc_testing::FileLayout(folder.File(name));
    }

    Sources sources;
    testing_support::TemporaryFolder folder;
};

// Every figure is the file's number times 32 (sub-band values times the unit's scale),
// truncated toward zero: 23.99 dBm -> 767, -0.5 -> -16, -3.03 dB -> -96, 0.03 -> 0, -0.04 -> -1,
// a gain of 2047.96875 dB -> 65535. The route measures every section at the middle channel
// (the first frequency reaching the central 1950 MHz) and each mode's reference elsewhere.
TEST_F(TxCalibrationDataFileTest, AGoldenFileFillsTheInitialSetAndTellsTheRoute) {
    auto golden = File("golden.ini", kGolden);
    CTxCalibrationDataUnit unit = Unit();
    ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
        << unit.m_status.GetStatusText();

    const TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(unit.m_freqKhzList,
              (std::vector<uint32_t>{1922500, 1936250, 1950000, 1963750, 1977500}));
    EXPECT_EQ(set.m_temp_idx, 4);
    EXPECT_EQ(set.m_pa_section_used, 6);
    EXPECT_EQ(set.m_pa_mode_used, 3);
    EXPECT_FLOAT_EQ(set.m_wanted_power_offset, 0.5f);
    const std::vector<int> prf = {767, 576, 384, 192, 0, -16};
    const std::vector<int> gain = {816, 800, 648, 639, 448, 65535};
    const std::vector<int> mode = {0, 0, 1, 1, 2, 2};
    const std::vector<int> dc2dc = {34, 34, 15, 12, 9, 9};
    ASSERT_EQ(set.m_pa_level_handle.size(), 6u);
    for (size_t s = 0; s < 6; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(set.m_pa_level_handle[s].prf, prf[s]);
        EXPECT_EQ(set.m_pa_level_handle[s].paGain, gain[s]);
        EXPECT_EQ(set.m_pa_level_handle[s].paMode, mode[s]);
        EXPECT_EQ(set.m_pa_level_handle[s].dcdcLevel, dc2dc[s]);
        EXPECT_EQ(set.m_pa_level_handle[s].qam256Usage, s == 1 ? 1 : 0);
    }
    EXPECT_EQ(set.m_pa_level_idx, (std::vector<uint8_t>{0, 2, 4}));
    EXPECT_EQ(set.m_couplerLoss, (std::vector<int16_t>{-55, -80, -96}));
    EXPECT_EQ(set.m_pa_sub_compensate_value,
              (std::vector<std::vector<int16_t>>{
                  {16, -8, 0, 4, 48}, {0, 0, 0, -1, -32}, {0, -1, 0, 0, 0}}));
    EXPECT_EQ(set.m_cpl_sub_compensate_value,
              (std::vector<std::vector<int16_t>>(3, std::vector<int16_t>(5, 0))))
        << "a calibration starts its detector sub-bands from zero";
    EXPECT_EQ(set.m_pa_temp_offset[0], (std::vector<int16_t>{32, 16, 8, 0, -8, -16, -32, -48}));
    EXPECT_EQ(set.m_pa_temp_offset[2].back(), 1);
    EXPECT_EQ(set.m_pd_temp_offset[0].front(), 4);
    EXPECT_EQ(set.m_pd_temp_offset[2].back(), -64);

    EXPECT_EQ(unit.m_midChannelIdx, 2);
    EXPECT_EQ(sources.routeFrequencies, unit.m_freqKhzList);
    EXPECT_EQ(sources.routeMid, 2);
    ASSERT_EQ(sources.routePrf.size(), 5u);
    EXPECT_EQ(sources.routePrf[2], (std::vector<int16_t>{767, 576, 384, 192, 0, -16}));
    for (const size_t f : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(sources.routePrf[f], (std::vector<int16_t>{767, 384, 0})) << f;
    }

    const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
    EXPECT_EQ(result.m_pa_level_handle.size(), 6u);
    EXPECT_EQ(result.m_pa_level_handle[0].paGain, 816);
    EXPECT_EQ(result.m_pa_sub_compensate_value, set.m_pa_sub_compensate_value);
    EXPECT_EQ(result.m_cpl_sub_compensate_value,
              (std::vector<std::vector<int16_t>>(3, std::vector<int16_t>(5, 0))));

    // With the PD gear extension the middle channel measures the sorted union of the sections
    // and the extension's values; the others each reference plus the sub-band values.
    Sources extended = sources;
    extended.pdGears = TxPdGearCounts{2, 4};
    extended.pdMidPrf = {576, 100};
    extended.pdOtherPrf = {0, 50};
    CTxCalibrationDataUnit gears(0, &extended);
    gears.m_band = 1;
    gears.m_bwIdx = 3;
    gears.m_carkitList = {1};
    gears.m_freqLimit[0] = 1920000;
    gears.m_freqLimit[1] = 1980000;
    ASSERT_EQ(gears.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0);
    EXPECT_EQ(extended.routePrf[2], (std::vector<int16_t>{-16, 0, 100, 192, 384, 576, 767}));
    EXPECT_EQ(extended.routePrf[0], (std::vector<int16_t>{0, 50, 384, 767}));
    EXPECT_EQ(gears.m_txCalTable[kTxSetResult].m_cpl_sub_compensate_value.size(), 4u);
}

// Dumped and imported into a fresh unit the tables come back equal, because 1/32 dB survives
// five decimals; the keys and texts are the file format's, and a second dump of the imported
// unit writes the same text.
TEST_F(TxCalibrationDataFileTest, ADumpImportsIntoAFreshUnitAsTheSameTables) {
    for (const uint8_t version : {uint8_t{0}, uint8_t{104}}) {
        SCOPED_TRACE(static_cast<int>(version));
        auto golden = File("golden.ini", kGolden);
        CTxCalibrationDataUnit unit = Unit();
        unit.m_isApt2 = version == 104;
        ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, version), 0)
            << unit.m_status.GetStatusText();
        TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        // What an evaluation leaves: detector sub-bands and both dynamic-VCC tables.
        result.m_cpl_sub_compensate_value[1] = {-3, 2, 0, 7, -40};
        for (size_t s = 0; s < result.m_pa_level_handle_v9_dym_vcc.size(); ++s) {
            TxPaLevelDymVcc& d = result.m_pa_level_handle_v9_dym_vcc[s];
            d.paGain[0] = static_cast<uint16_t>(700 + s);
            d.paGain[1] = static_cast<uint16_t>(650 + s);
            d.dynamicVccScale[0] = static_cast<uint8_t>(16 + s);
            d.gainSlope[1] = static_cast<uint8_t>(s);
        }

        auto dump = File("dump.ini", "");
        ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0x101, version));
        ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);
        auto reread = std::make_unique<TIniFile>(folder.File("dump.ini").c_str());
        CTxCalibrationDataUnit fresh = Unit(true);
        fresh.m_isApt2 = version == 104;
        ASSERT_EQ(fresh.ReadInitialDataFromFile(reread.get(), 0x101, version), 0)
            << fresh.m_status.GetStatusText();
        EXPECT_EQ(fresh.m_freqKhzList, unit.m_freqKhzList);
        ExpectSameTables(fresh.m_txCalTable[kTxSetInitial], result, version == 104);
        if (version == 104) {
            const auto& read = fresh.m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc;
            ASSERT_EQ(read.size(), result.m_pa_level_handle_v9_dym_vcc.size());
            for (size_t s = 0; s < read.size(); ++s) {
                EXPECT_EQ(0, std::memcmp(&read[s], &result.m_pa_level_handle_v9_dym_vcc[s],
                                         sizeof(TxPaLevelDymVcc)))
                    << "entry " << s;
            }
            EXPECT_FALSE(reread->KeyExists(kCal, "Pa section number"));
            EXPECT_EQ(reread->ReadString(kCal, "Pa gain slope table1", ""),
                      "0.00000,0.03125,0.06250,0.09375,0.12500,0.15625,0.00000,0.00000,0.00000");
        } else {
            EXPECT_EQ(reread->ReadString(kCal, "Pa control dc2dc level", ""),
                      "3.4V,3.4V,1.5V,1.2V,0.9V,0.9V,0.0V,0.0V,0.0V,0.0V");
            EXPECT_EQ(reread->ReadString(kCal, "Pa control prf", ""),
                      "23.96875,18.00000,12.00000,6.00000,0.00000,-0.50000,0.00000,0.00000,"
                      "0.00000,0.00000");
            EXPECT_EQ(reread->ReadString(kCal, "Pa control pa gain", "").substr(0, 19),
                      "25.50000,25.00000,2");
            EXPECT_EQ(reread->ReadString(kCal, "Pa mode map", ""), "0,0,1,1,2,2,0,0,0,0");
        }
        EXPECT_EQ(reread->ReadString(kCal, "Tx compensation power detector coupler loss 0", ""),
                  "-1.718750");
        EXPECT_EQ(reread->ReadString(kCal, "Pa mode prf_idx", ""), "0,2,4");
        EXPECT_EQ(reread->ReadInteger(kCal, "Calibration Idx", -1), 0);
        EXPECT_EQ(reread->ReadString(kCal, "Tx compensation pa gain pa 1", "").substr(0, 36),
                  "0.00000,0.00000,0.00000,-0.03125,-1.");
        EXPECT_EQ(reread->ReadString(kCal, "Temperature Offset Power detector pa 2", ""),
                  "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,-2.00000");

        // The imported unit writes its set 0 back as the same text.
        auto again = File("again.ini", "");
        ASSERT_TRUE(fresh.DumpCalibrationData2File(again.get(), 0x101, version));
        ASSERT_EQ(again->SaveFile(), E_INI_FILE_OK);
        for (const char* key :
             {"Pa control prf", "Pa control pa gain", "Pa control pa gain table0",
              "Pa control dc2dc level table1", "Tx compensation power detector pa 1",
              "Temperature Offset pa gain pa 0", "Tx compensation pa gain frequency(1KHz)"}) {
            EXPECT_EQ(again->ReadString(kCal, key, "none"), reread->ReadString(kCal, key, "none"))
                << key;
        }
        EXPECT_TRUE(fresh.IsSectionExist(reread.get(), 0x1));
    }
}

// An operator import of the dynamic-VCC form without a table-1 section count takes table 1 as
// long as table 0: its DC-DC levels are read for every entry, as table 0's from the same texts.
TEST_F(TxCalibrationDataFileTest, AnOperatorImportWithoutATableOneCountReadsTableOneAsTableZero) {
    std::string text = kGolden;
    const std::string count1 = "Pa section number table1=6\n";
    text.replace(text.find(count1), count1.size(),
                 "Pa section number table1=0\n"
                 "Pa control dc2dc level table0=3.4V,3.4V,1.5V,1.2V,0.9V,0.9V\n"
                 "Pa control dc2dc level table1=3.4V,3.4V,1.5V,1.2V,0.9V,0.9V\n");
    auto file = File("operator.ini", text);
    CTxCalibrationDataUnit unit = Unit(true);
    unit.m_isApt2 = true;
    ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x101, 104), 0)
        << unit.m_status.GetStatusText();
    const auto& levels = unit.m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc;
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_NE(levels[0].dcdcLevel[0], levels[2].dcdcLevel[0]) << "3.4V and 1.5V are read";
    for (size_t s = 0; s < levels.size(); ++s) {
        EXPECT_EQ(levels[s].dcdcLevel[1], levels[s].dcdcLevel[0]) << "entry " << s;
    }
}

// The header keys follow the table form and the phone's TPWO capability; a dummy route writes
// nothing at all and still reports success.
TEST_F(TxCalibrationDataFileTest, TheHeaderKeysFollowTheFormAndTheTpwoCapability) {
    struct Case {
        uint8_t version;
        bool tpwo;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {0,
         false,
         {"Calibration Idx", "Temperature Index", "Pa section number", "Pa mode number"},
         {"Pa section number table0", "Pa section number table1", "Wanted Power Offset"}},
        {0, true, {"Pa section number", "Wanted Power Offset"}, {"Pa section number table0"}},
        {104,
         true,
         {"Pa section number table0", "Pa section number table1", "Wanted Power Offset"},
         {"Pa section number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.tpwo ? " with TPWO" : " without TPWO"));
        sources.tpwo = c.tpwo;
        auto golden = File("golden.ini", kGolden);
        CTxCalibrationDataUnit unit = Unit();
        unit.m_isApt2 = c.version == 104;
        ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, c.version), 0)
            << unit.m_status.GetStatusText();
        // The back-off power the handler gives the route's result set.
        unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = 0.75f;
        auto dump = File("header.ini", "");
        ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0x101, c.version));
        for (const std::string& key : c.present) {
            EXPECT_TRUE(dump->KeyExists(kCal, key.c_str())) << key;
        }
        for (const std::string& key : c.absent) {
            EXPECT_FALSE(dump->KeyExists(kCal, key.c_str())) << key;
        }
        if (c.tpwo) {
            EXPECT_DOUBLE_EQ(std::stod(dump->ReadString(kCal, "Wanted Power Offset", "")), 0.75);
        }
    }

    sources.tpwo = true;
    auto golden = File("golden.ini", kGolden);
    CTxCalibrationDataUnit dummy = Unit();
    ASSERT_EQ(dummy.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0);
    dummy.m_isDummyTx = 1;
    EXPECT_TRUE(DumpedLayout(dummy, "dummy.ini", 0x101).empty());
}

// A file that lacks the section, or holds a value the tables cannot take, fails with the
// section and key named, and the unit keeps what it held.
TEST_F(TxCalibrationDataFileTest, AMissingSectionOrMalformedValueFailsAndLeavesTheUnit) {
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        int result;  // -1: the read throws
        int32_t code;
        const char* key;  // in the detail
    };
    const std::vector<Case> cases = {
        {"no section", "[LTE BAND1 CID0 BW3 TPC]", "[LTE BAND1 CID1 BW3 TPC]", 2, 2000, ""},
        {"a DC-DC text without its decimal", "3.4V,3.4V,1.5V", "3.4V,1V,1.5V", -1, 2002,
         "Pa control dc2dc level"},
        {"four PA modes", "Pa mode number=3", "Pa mode number=4", -1, 2002, "Pa mode number"},
        {"eleven PA sections", "Pa section number=6", "Pa section number=11", -1, 2002,
         "Pa section number"},
        {"a frequency outside the band", "1977500,0", "1980001,0", 3, 2002,
         "Tx compensation pa gain frequency(1KHz)"},
        {"a Prf beyond 16 bits", "23.99,18", "1024,18", -1, 2002, "Pa control prf"},
        {"a coupler loss beyond 16 bits", "loss 1=-2.5", "loss 1=-2000", 3, 2002,
         "Tx compensation power detector coupler loss 1"},
        {"a middle channel the route skips", "", "", 3, 2002,
         "Tx compensation pa gain frequency(1KHz)"},
        {"a reference one past the six sections", "prf_idx=0,2,4", "prf_idx=0,2,6", 1, 2002,
         "Pa mode prf_idx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kGolden;
        if (!c.from.empty()) {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to);
        }
        Sources skipping = sources;
        if (c.from.empty()) {
            skipping.flags = {1, 1, 0, 1, 1};
        }
        auto file = File("bad.ini", text);
        CTxCalibrationDataUnit unit(0, &skipping);
        unit.m_band = 1;
        unit.m_bwIdx = 3;
        unit.m_carkitList = {1};
        unit.m_freqLimit[0] = 1920000;
        unit.m_freqLimit[1] = 1980000;
        unit.m_freqKhzList = {1};
        unit.m_txCalTable[kTxSetInitial].m_couplerLoss = {7, 8, 9};
        unit.m_txCalTable[kTxSetResult].m_pa_level_handle = {TxPaLevel{1, 2, 3, 4, 5, 6}};
        int result = -1;
        const int code = CodeOf([&] { result = unit.ReadInitialDataFromFile(file.get(), 0x1, 0); });
        if (c.result < 0) {
            EXPECT_EQ(code, c.code);
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(result, c.result);
        }
        EXPECT_EQ(unit.m_status.GetCode(), c.code);
        const std::string detail = unit.m_status.GetDetail();
        EXPECT_NE(detail.find(c.from == "[LTE BAND1 CID0 BW3 TPC]" ? kCal : c.key),
                  std::string::npos)
            << detail;
        EXPECT_NE(detail.find(kCal), std::string::npos) << detail;
        EXPECT_EQ(unit.m_freqKhzList, std::vector<uint32_t>{1});
        EXPECT_EQ(unit.m_txCalTable[kTxSetInitial].m_couplerLoss, (std::vector<int16_t>{7, 8, 9}));
        ASSERT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle.size(), 1u);
        EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain, 6);
        EXPECT_TRUE(skipping.routePrf.empty()) << "the route is told nothing of a failed read";
    }
}

// The file's frequency key gives at most 64 frequencies; a route without a configured centre
// fails 1002 naming the central-frequency keys of its own RAT's common section.
TEST_F(TxCalibrationDataFileTest, AFrequencyKeyGivesAtMost64AndAMissingCentreNamesItsRat) {
    std::string list;
    for (int i = 0; i < 65; ++i) {
        list += (i == 0 ? "" : ",") + std::to_string(1920100 + 900 * i);
    }
    auto file =
        File("frequencies.ini", "[Tx]\nTx compensation pa gain frequency(1KHz)=" + list + "\n");
    CTxCalibrationDataUnit imported = Unit(true);
    imported.m_checkMidChannel = false;
    ASSERT_TRUE(imported.ReadUlFrequencyFromFile(file.get(), "Tx", 0x1));
    ASSERT_EQ(imported.m_freqKhzList.size(), 64u);
    EXPECT_EQ(imported.m_freqKhzList.back(), 1920100u + 900u * 63u);
    // The largest frequency 32 bits hold is taken as it is; one past it is no frequency.
    const std::pair<const char*, bool> widest[] = {{"1920100,4294967295", true},
                                                   {"1920100,4294967296", false}};
    for (const auto& [text, read] : widest) {
        SCOPED_TRACE(text);
        auto wide = File("wide.ini", std::string("[Tx]\nTx compensation pa gain frequency(1KHz)=") +
                                         text + "\n");
        CTxCalibrationDataUnit unit = Unit(true);
        unit.m_checkMidChannel = false;
        EXPECT_EQ(unit.ReadUlFrequencyFromFile(wide.get(), "Tx", 0x1), read);
        if (read) {
            EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{1920100, 4294967295u}));
        } else {
            EXPECT_EQ(unit.m_status.GetCode(), 2002);
            EXPECT_NE(std::string(unit.m_status.GetDetail()).find("value:4294967296"),
                      std::string::npos)
                << unit.m_status.GetDetail();
        }
    }

    struct Case {
        uint32_t rat;
        uint16_t band;
        const char* keys[3];
    };
    const Case cases[] = {
        {0,
         1,
         {"[LTE Common]", "LTE_BAND1_CENTRAL_FREQ(1KHz)", "LTE_BAND1_CID0_CENTRAL_FREQ(1KHz)"}},
        {1, 78, {"[NR Common]", "NR_n78_CENTRAL_FREQ(1KHz)", "NR_n78_CID0_CENTRAL_FREQ(1KHz)"}},
    };
    sources.centralKhz = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys[0]);
        CTxCalibrationDataUnit unit = Unit();
        unit.m_ratIndex = c.rat;
        unit.m_band = c.band;
        unit.m_checkMidChannel = false;
        EXPECT_FALSE(unit.ReadUlFrequencyFromFile(file.get(), "Tx", 0x1));
        EXPECT_EQ(unit.m_status.GetCode(), 1002);
        const std::string detail = unit.m_status.GetDetail();
        for (const char* key : c.keys) {
            EXPECT_NE(detail.find(key), std::string::npos) << detail;
        }
        EXPECT_EQ(detail.find(c.rat == 1 ? "LTE" : "NR"), std::string::npos) << detail;
    }
}

// An unexpected fault inside the sub-band reader fails it with 3000 under its own name, a value
// beyond 16 bits with 2002 naming its key; either way the reader answers false.
TEST_F(TxCalibrationDataFileTest, TheSubbandReaderAnswersFalseOnAFaultOrAValueBeyond16Bits) {
    auto file = File("golden.ini", kGolden);
    CTxCalibrationDataUnit unit = Unit();
    unit.m_freqKhzList = {1922500, 1936250};
    unit.m_txCalTable[kTxSetInitial].m_pa_mode_used = 3;
    sources.pdGearFault = true;
    testing_support::CapturedLog log;
    EXPECT_FALSE(unit.ReadTxSubCompTableFromFile(file.get(), kCal));
    EXPECT_EQ(unit.m_status.GetCode(), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(),
                 "QUORCalibrationLibrary::CTxCalibrationDataUnit::ReadTxSubCompTableFromFile");
    int lines = 0;
    for (const auto& line : log.Lines()) {
        lines += line.text == std::string(
                                  "QUORCalibrationLibrary::CTxCalibrationDataUnit::"
                                  "ReadTxSubCompTableFromFile() LTE [") +
                                  kCal + "] failed";
    }
    EXPECT_EQ(lines, 1);

    // A value beyond 16 bits fails the reader with 2002 naming its key.
    std::string text = kGolden;
    const std::string from = "pa gain pa 1=0,0";
    text.replace(text.find(from), from.size(), "pa gain pa 1=0,2000");
    auto wide = File("wide.ini", text);
    CTxCalibrationDataUnit other = Unit();
    other.m_freqKhzList = {1922500, 1936250};
    other.m_txCalTable[kTxSetInitial].m_pa_mode_used = 3;
    sources.pdGearFault = false;
    EXPECT_FALSE(other.ReadTxSubCompTableFromFile(wide.get(), kCal));
    EXPECT_EQ(other.m_status.GetCode(), 2002);
    EXPECT_NE(std::string(other.m_status.GetDetail()).find("Tx compensation pa gain pa 1"),
              std::string::npos)
        << other.m_status.GetDetail();
}

// The detector rows a bypassed carkit takes as its calibration from the file: one key per PA
// mode of the result set (four with the PD gear extension), each frequency's value in 1/32 dB
// truncated toward zero. A row or a position the unit lacks answers false with 3000 (not
// thrown), rows read before it kept; no PA mode reads nothing.
TEST_F(TxCalibrationDataFileTest, TheDetectorRowsReadAsCalibrationFollowTheModesAndTheLists) {
    const std::string q =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::ReadTxSubCompTableAsCalDataFromFile()";
    const std::string text =
        "[S]\nTx compensation power detector pa 0=0.5,-1.5\n"
        "Tx compensation power detector pa 1=0.03,3\nTx compensation power detector pa 2=1,1\n"
        "Tx compensation power detector pa 3=-0.03125,2\n";
    struct Case {
        const char* name;
        uint8_t modes;
        bool pdGears;
        std::vector<size_t> rowLengths;
        bool read;
        std::string detail;  // when not read
        std::string line;    // when not read
        std::vector<std::vector<int16_t>> rows;
    };
    const std::vector<Case> cases = {
        {"two modes", 2, false, {2, 2}, true, "", "", {{16, -48}, {0, 96}}},
        {"no mode", 0, false, {2, 2}, true, "", "", {{7, 7}, {7, 7}}},
        {"four PD gears whatever the modes",
         1,
         true,
         {2, 2, 2, 2},
         true,
         "",
         "",
         {{16, -48}, {0, 96}, {32, 32}, {-1, 64}}},
        {"a mode without its row",
         2,
         false,
         {2},
         false,
         "Index out of range:pdIdx",
         q + " pdIdx 1 >= 1, read TX pd cpl comp failed.",
         {{16, -48}}},
        {"a row shorter than the list",
         2,
         false,
         {2, 1},
         false,
         "Index out of range:freqIdx",
         q + " freqIdx 1 > 1, read TX pd cpl comp failed.",
         {{16, -48}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = File("detector.ini", text);
        sources.pdGears =
            c.pdGears ? std::optional<TxPdGearCounts>(TxPdGearCounts{1, 1}) : std::nullopt;
        CTxCalibrationDataUnit unit = Unit();
        unit.m_freqKhzList = {1922500, 1936250};
        TxCalTableSet& set = unit.m_txCalTable[kTxSetResult];
        set.m_pa_mode_used = c.modes;
        set.m_cpl_sub_compensate_value.clear();
        for (const size_t length : c.rowLengths) {
            set.m_cpl_sub_compensate_value.emplace_back(length, 7);
        }
        testing_support::CapturedLog log;
        int thrown = 0;
        bool read = false;
        thrown = CodeOf([&] { read = unit.ReadTxSubCompTableAsCalDataFromFile(file.get(), "S"); });
        EXPECT_EQ(thrown, 0);
        EXPECT_EQ(read, c.read);
        if (!c.read) {
            EXPECT_EQ(unit.m_status.GetCode(), 3000);
            EXPECT_STREQ(unit.m_status.GetDetail(), c.detail.c_str());
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u) << c.line;
        }
        EXPECT_EQ(set.m_cpl_sub_compensate_value, c.rows);
    }
    sources.pdGears = std::nullopt;
}

// A route that refuses the Prf lists fails the read (1) with its line, and the unit keeps
// what it held.
TEST_F(TxCalibrationDataFileTest, ARouteRefusingItsPrfListsFailsTheRead) {
    sources.acceptPrf = false;
    auto file = File("golden.ini", kGolden);
    CTxCalibrationDataUnit unit = Unit();
    testing_support::CapturedLog log;
    EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x1, 0), 1);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "SetTxPrfByFreq(m_calIdx:0, m_unitIdx:0) failed"), 1u);
    EXPECT_EQ(sources.routePrf.size(), 5u) << "the lists were offered";
    EXPECT_TRUE(unit.m_freqKhzList.empty());
    EXPECT_TRUE(unit.m_txCalTable[kTxSetInitial].m_pa_level_handle.empty());
}

// Tuning data the phone keeps: a PA-mode reference one past its six sections is the DUT's
// fault (4005 "(tuning data) PA level index"), read 1, with the line naming index and count.
TEST_F(TxCalibrationDataFileTest, APhonesPaModeReferencePastItsSectionsFailsNamingTheDut) {
    auto file = File("golden.ini", kGolden);
    CTxCalibrationDataUnit filled = Unit();
    ASSERT_EQ(filled.ReadInitialDataFromFile(file.get(), 0x1, 0), 0)
        << filled.m_status.GetStatusText();
    CTxCalibrationDataUnit phone = filled;
    phone.m_useTuningData = true;
    phone.m_txCalTable[kTxSetInitial].m_pa_level_idx = {0, 2, 6};
    testing_support::CapturedLog log;
    EXPECT_EQ(phone.ReadInitialDataFromFile(file.get(), 0x1, 0), 1);
    EXPECT_EQ(phone.m_status.GetCode(), 4005);
    EXPECT_STREQ(phone.m_status.GetDetail(), "(tuning data) PA level index");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "prfIdx = 6 >= paLevelCount = 6, failed"), 1u);
}

// The band's lowest and highest Tx frequencies (1920 and 1980 MHz) are allowed themselves;
// 1 kHz past either is refused with 2002 naming the frequency.
TEST_F(TxCalibrationDataFileTest, TheBandsEdgeFrequenciesAreAllowed) {
    struct Case {
        const char* list;
        int result;
        const char* value;  // the refused frequency
    };
    const Case cases[] = {
        {"1920000,1936250,1950000,1963750,1980000,0,0", 0, ""},
        {"1919999,1936250,1950000,1963750,1980000,0,0", 3, "1919999"},
        {"1920000,1936250,1950000,1963750,1980001,0,0", 3, "1980001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::string text = kGolden;
        const std::string from = "1922500,1936250,1950000,1963750,1977500,0,0";
        text.replace(text.find(from), from.size(), c.list);
        auto file = File("edges.ini", text);
        CTxCalibrationDataUnit unit = Unit();
        EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x1, 0), c.result)
            << unit.m_status.GetStatusText();
        if (c.result != 0) {
            EXPECT_EQ(unit.m_status.GetCode(), 2002);
            const std::string detail = unit.m_status.GetDetail();
            EXPECT_NE(detail.find(std::string("value:") + c.value), std::string::npos) << detail;
        }
    }
}

// Cross-range: 16 frequencies 15 indexes apart must span 200 MHz; exactly 200 MHz passes, one
// kHz less fails; a phone's own tuning data failing the same way names the DUT (4005).
TEST_F(TxCalibrationDataFileTest, SixteenFrequenciesMustSpanTwoHundredMegahertz) {
    for (const uint32_t last : {2120000u, 2119999u}) {
        SCOPED_TRACE(last);
        std::string list;
        for (uint32_t i = 0; i < 15; ++i) {
            list += std::to_string(1920000 + i * 1000) + ",";
        }
        list += std::to_string(last);
        std::string text = kGolden;
        const std::string from = "1922500,1936250,1950000,1963750,1977500,0,0";
        text.replace(text.find(from), from.size(), list);
        auto file = File("wide.ini", text);
        CTxCalibrationDataUnit unit = Unit();
        unit.m_freqLimit[0] = 2200000;
        sources.centralKhz = 1925000;
        const int result = unit.ReadInitialDataFromFile(file.get(), 0x1, 0);
        EXPECT_EQ(result, last == 2120000u ? 0 : 3);
        if (result != 0) {
            EXPECT_EQ(unit.m_status.GetCode(), 2002);
        }
    }
    // The phone keeps the tuning data: nothing is read for them and an empty list is the DUT's.
    auto file = File("golden.ini", kGolden);
    CTxCalibrationDataUnit unit = Unit();
    unit.m_useTuningData = true;
    EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x1, 0), 3);
    EXPECT_EQ(unit.m_status.GetCode(), 4005);
    EXPECT_STREQ(unit.m_status.GetDetail(),
                 "UL Frequency count is 0. Please check tuning data from DUT");
}

// The TAS carkit: a calibration takes the route's values from the base section (sub-band
// values at 1/16 dB: 0.125 dB -> 2); its dump writes the carkit's section, 16 values a mode
// and "Calibrated" = 1, which an operator's import reads back into the same tables. 17
// frequencies fail the check, and a value the tables cannot hold fails the import as
// unreadable (3), not as a missing section (2) that an import would accept.
TEST_F(TxCalibrationDataFileTest, ATasCarkitSectionRoundTripsAndABadValueIsNeverAccepted) {
    auto golden = File("golden.ini", kGolden);
    CTasTxCalibrationDataUnit unit = TasUnit(false);
    ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
        << unit.m_status.GetStatusText();
    const TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(set.m_pa_level_handle[2].paGain, 648);
    EXPECT_EQ(set.m_pa_sub_compensate_value[0], (std::vector<int16_t>{8, -4, 0, 2, 24}));
    EXPECT_EQ(sources.routeMid, 2);

    auto dump = File("tas.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0x1, 0));
    ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);
    auto reread = std::make_unique<TIniFile>(folder.File("tas.ini").c_str());
    const char* tas = "LTE BAND1 CID0 BW3 TPC, carkit3";
    EXPECT_EQ(reread->ReadInteger(tas, "Calibrated", -1), 1);
    EXPECT_EQ(reread->ReadString(tas, "Tx compensation pa gain pa 0", ""),
              "0.50000,-0.25000,0.00000,0.12500,1.50000,0.00000,0.00000,0.00000,0.00000,0.00000,"
              "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000");
    EXPECT_FALSE(reread->SectionExists(kCal)) << "the carkit's section only";
    EXPECT_TRUE(unit.IsSectionExist(reread.get(), 0));

    CTasTxCalibrationDataUnit fresh = TasUnit(true);
    ASSERT_EQ(fresh.ReadInitialDataFromFile(reread.get(), 0x1, 0), 0)
        << fresh.m_status.GetStatusText();
    const TxCalTableSet& read = fresh.m_txCalTable[kTxSetInitial];
    const TxCalTableSet& sent = unit.m_txCalTable[kTxSetResult];
    EXPECT_EQ(read.m_calibrated, 1u);
    ASSERT_EQ(read.m_pa_level_handle.size(), 10u);
    for (size_t s = 0; s < sent.m_pa_level_handle.size(); ++s) {
        EXPECT_EQ(read.m_pa_level_handle[s].paGain, sent.m_pa_level_handle[s].paGain) << s;
    }
    EXPECT_EQ(read.m_couplerLoss, sent.m_couplerLoss);
    for (size_t m = 0; m < 3; ++m) {
        std::vector<int16_t> want = sent.m_pa_sub_compensate_value[m];
        want.resize(16, 0);
        EXPECT_EQ(read.m_pa_sub_compensate_value[m], want) << m;
    }

    std::string seventeen = kGolden;
    const std::string from = "1922500,1936250,1950000,1963750,1977500,0,0";
    std::string list;
    for (int i = 0; i < 17; ++i) {
        list += std::to_string(1921000 + 15000 * i) + (i < 16 ? "," : "");
    }
    seventeen.replace(seventeen.find(from), from.size(), list);
    auto many = File("many.ini", seventeen);
    CTasTxCalibrationDataUnit wide = TasUnit(false);
    wide.m_freqLimit[1] = 2200000;
    sources.centralKhz = 1925000;
    EXPECT_EQ(wide.ReadInitialDataFromFile(many.get(), 0x1, 0), 1);

    std::string bad = std::string("[") + tas + "]\nPa control pa gain=5000\nCalibrated=1\n";
    auto badFile = File("bad.ini", bad);
    CTasTxCalibrationDataUnit refused = TasUnit(true);
    EXPECT_EQ(refused.ReadInitialDataFromFile(badFile.get(), 0x1, 0), 3);
    EXPECT_EQ(refused.m_status.GetCode(), 2002);
    EXPECT_TRUE(refused.m_freqKhzList.empty()) << "left as it was";
    CTasTxCalibrationDataUnit absent = TasUnit(true);
    EXPECT_EQ(absent.ReadInitialDataFromFile(golden.get(), 0x1, 0), 2);
}

// The TAS read's own failures never pass as success: a route refusing the frequency list and
// a Prf set that leaves a range of the phone's boundary uncovered answer 1; a dynamic-VCC scale
// or gain slope no byte holds fails the import as unreadable (3); no carkit or no file answers
// 3 naming what is missing. An import that succeeds leaves 16 zero frequencies.
TEST_F(TxCalibrationDataFileTest, ATasReadFailureIsNeverAnsweredAsSuccess) {
    auto golden = File("golden.ini", kGolden);
    {
        sources.acceptRoute = false;
        CTasTxCalibrationDataUnit unit = TasUnit(false);
        EXPECT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 1) << "route refused";
        sources.acceptRoute = true;
    }
    {
        // Every Prf of the file (at most 23.99 dBm) lies below 30 dBm: the middle and high
        // ranges of a 30..40 dBm boundary are missing.
        sources.boundary = std::make_pair(int16_t{30 * 32}, int16_t{40 * 32});
        CTasTxCalibrationDataUnit unit = TasUnit(false);
        unit.m_checkMidChannel = true;
        EXPECT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 1) << "ranges uncovered";
        sources.boundary.reset();
    }

    const std::string tas = "[LTE BAND1 CID0 BW3 TPC, carkit3]\nCalibrated=1\n";
    auto plain = File("plain.ini", tas);
    CTasTxCalibrationDataUnit imported = TasUnit(true);
    ASSERT_EQ(imported.ReadInitialDataFromFile(plain.get(), 0x1, 0), 0)
        << imported.m_status.GetStatusText();
    EXPECT_EQ(imported.m_freqKhzList, std::vector<uint32_t>(16, 0u));

    // 10 dB is 320 and -5 dB is -160 in 1/32 dB: neither fits an unsigned byte.
    for (const char* line : {"Pa dynamic vcc scale table0=0,10\n", "Pa gain slope table1=-5\n"}) {
        auto file = File("apt2.ini", tas + line);
        CTasTxCalibrationDataUnit unit = TasUnit(true);
        EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x1, 0), 3) << line;
        EXPECT_EQ(unit.m_status.GetCode(), 2002) << line;
    }

    CTasTxCalibrationDataUnit noCarkit = TasUnit(true);
    noCarkit.m_carkitList.clear();
    EXPECT_EQ(noCarkit.ReadInitialDataFromFile(plain.get(), 0x1, 0), 3);
    EXPECT_EQ(noCarkit.m_status.GetCode(), 3000);
    EXPECT_STREQ(noCarkit.m_status.GetDetail(), "NULL pointer:m_carkitList");
    EXPECT_THROW(noCarkit.DumpCalibrationData2File(plain.get(), 0x1, 0), CQuorErrorStatus);
    EXPECT_STREQ(noCarkit.m_status.GetDetail(), "NULL pointer:m_carkitList");
    CTasTxCalibrationDataUnit noFile = TasUnit(true);
    EXPECT_EQ(noFile.ReadInitialDataFromFile(nullptr, 0x1, 0), 3);
    EXPECT_STREQ(noFile.m_status.GetDetail(), "NULL pointer:ini");
    EXPECT_THROW(noFile.DumpCalibrationData2File(nullptr, 0x1, 0), CQuorErrorStatus);
    EXPECT_STREQ(noFile.m_status.GetDetail(), "NULL pointer:ini");
}

// The PA gains of a TAS section grow a shorter table by the entries asked (1/32 dB); the
// dynamic-VCC scales are written in place, so a count past the table is refused.
TEST_F(TxCalibrationDataFileTest, TasPaGainsGrowTheTablesAndScalesStayInPlace) {
    CTasTxCalibrationDataUnit unit(0, &sources, 0);
    auto file = File("gains.ini",
                     "[G]\nPa control pa gain=1,2,3.5\nPa control pa gain table0=0.5,0.25,4\n"
                     "Pa control pa gain table1=10,20,30\n"
                     "Pa dynamic vcc scale table0=1,1,1\n");
    ASSERT_TRUE(unit.ReadPaGainTableFromFile(file.get(), "G", 3));
    const TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    ASSERT_EQ(set.m_pa_level_handle.size(), 3u);
    ASSERT_EQ(set.m_pa_level_handle_v9_dym_vcc.size(), 3u);
    const uint16_t plain[3] = {32, 64, 112};
    const uint16_t table0[3] = {16, 8, 128};
    const uint16_t table1[3] = {320, 640, 960};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set.m_pa_level_handle[i].paGain, plain[i]) << i;
        EXPECT_EQ(set.m_pa_level_handle_v9_dym_vcc[i].paGain[0], table0[i]) << i;
        EXPECT_EQ(set.m_pa_level_handle_v9_dym_vcc[i].paGain[1], table1[i]) << i;
    }

    EXPECT_FALSE(unit.ReadApt2PaControlInfoFromFile(file.get(), "G", 4));
    EXPECT_EQ(unit.m_status.GetCode(), 3000);
    EXPECT_EQ(set.m_pa_level_handle_v9_dym_vcc.size(), 3u);
    EXPECT_EQ(set.m_pa_level_handle_v9_dym_vcc[0].dynamicVccScale[0], 0) << "nothing written";
}

// A calibration leaving a frequency out reads the golden sub-band rows of the carkit's section:
// one PA and one coupler row per PA mode of the base section, a value per frequency at 1/16 dB.
TEST_F(TxCalibrationDataFileTest, ATasCalibrationLeavingAFrequencyOutReadsItsGoldenRows) {
    sources.flags = {1, 1, 1, 0, 1};
    auto file = File("golden.ini", std::string(kGolden) +
                                       "[LTE BAND1 CID0 BW3 TPC, carkit3]\n"
                                       "Tx compensation pa gain pa 0=0.5,-0.25,0,0.125,1\n"
                                       "Tx compensation pa gain pa 2=0,0,0,0,-2\n"
                                       "Tx compensation power detector pa 1=0,0.0625,0,0,0\n");
    CTasTxCalibrationDataUnit unit(0, &sources, 0);
    unit.m_band = 1;
    unit.m_bwIdx = 3;
    unit.m_carkitList = {3};
    unit.m_freqLimit[0] = 1920000;
    unit.m_freqLimit[1] = 1980000;
    unit.m_readPaSubCompFromIni = true;
    ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x1, 0), 0) << unit.m_status.GetStatusText();
    const TxCalTableSet& golden = unit.m_txCalTable[kTxSetGolden];
    EXPECT_EQ(
        golden.m_pa_sub_compensate_value,
        (std::vector<std::vector<int16_t>>{{8, -4, 0, 2, 16}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, -32}}));
    EXPECT_EQ(
        golden.m_cpl_sub_compensate_value,
        (std::vector<std::vector<int16_t>>{{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}}));
}
// The APT2 scales and gain slopes of each PA level, in 1/32 dB as unsigned bytes truncated toward
// zero (-0.02 dB is 0, 7.96875 dB is 255), each pair logged per level: the scales first, then the
// slopes. A value below 0 or above 7.96875 dB has no byte that writes back as itself: refused
// with 2002 naming the key and the value as written, and nothing stored.
TEST_F(TxCalibrationDataFileTest, TheApt2ScalesAndSlopesAreStoredAndLoggedPerLevel) {
    CTasTxCalibrationDataUnit unit(0, &sources, 0);
    unit.m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc.resize(2);
    auto file =
        File("apt2.ini",
             "[APT2]\nPa dynamic vcc scale table0=0.5,1\nPa dynamic vcc scale table1=0.25,-0.02\n"
             "Pa gain slope table0=7.96875,0\nPa gain slope table1=0,0.0625\n");
    testing_support::CapturedLog log;
    ASSERT_TRUE(unit.ReadApt2PaControlInfoFromFile(file.get(), "APT2", 2));
    const auto& levels = unit.m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc;
    EXPECT_EQ(levels[0].dynamicVccScale[0], 16);
    EXPECT_EQ(levels[0].dynamicVccScale[1], 8);
    EXPECT_EQ(levels[1].dynamicVccScale[0], 32);
    EXPECT_EQ(levels[1].dynamicVccScale[1], 0);
    EXPECT_EQ(levels[0].gainSlope[0], 255);
    EXPECT_EQ(levels[1].gainSlope[1], 2);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("[INI] [Apt2]", 0) == 0) {
            lines.push_back(line.text);
        }
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "[INI] [Apt2] [APT2] PaLevel = 0, dynamic_vcc_scale = 16, dynamic_vcc_scale1 = 8",
                  "[INI] [Apt2] [APT2] PaLevel = 1, dynamic_vcc_scale = 32, dynamic_vcc_scale1 = 0",
                  "[INI] [Apt2] [APT2] PaLevel = 0, dynamic_vcc_apt_pa_gain_slope = 255, "
                  "dynamic_vcc_apt_pa_gain_slope1 = 0",
                  "[INI] [Apt2] [APT2] PaLevel = 1, dynamic_vcc_apt_pa_gain_slope = 0, "
                  "dynamic_vcc_apt_pa_gain_slope1 = 2"}));

    const struct {
        const char* key;
        const char* values;
        const char* detail;
    } refused[] = {
        {"Pa gain slope table0", "-0.03125,0",
         "Section:[APT2], Keyword:Pa gain slope table0, value:-0.03125"},
        {"Pa gain slope table1", "0,-0.04",
         "Section:[APT2], Keyword:Pa gain slope table1, value:-0.04"},
        {"Pa dynamic vcc scale table0", "8,0",
         "Section:[APT2], Keyword:Pa dynamic vcc scale table0, value:8"},
        {"Pa dynamic vcc scale table1", "-1,0",
         "Section:[APT2], Keyword:Pa dynamic vcc scale table1, value:-1"},
    };
    for (const auto& c : refused) {
        CTasTxCalibrationDataUnit bad(0, &sources, 0);
        bad.m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc.resize(2);
        auto text = File("apt2bad.ini", std::string("[APT2]\n") + c.key + "=" + c.values + "\n");
        EXPECT_FALSE(bad.ReadApt2PaControlInfoFromFile(text.get(), "APT2", 2)) << c.key;
        EXPECT_EQ(bad.m_status.GetCode(), 2002) << c.key;
        EXPECT_STREQ(bad.m_status.GetDetail(), c.detail);
        const auto& stored = bad.m_txCalTable[kTxSetInitial].m_pa_level_handle_v9_dym_vcc;
        EXPECT_EQ(stored[0].gainSlope[0], 0) << c.key;
        EXPECT_EQ(stored[1].gainSlope[1], 0) << c.key;
    }
}

constexpr const char* kSecondCoupler =
    "[LTE BAND1 CID0 BW3 TPC 2nd coupler]\n"
    "Tx compensation power detector coupler loss 0=-4.5\n"
    "Tx compensation power detector coupler loss 1=-5.25\n"
    "Tx compensation power detector coupler loss 2=-6.03\n"
    "Tx compensation power detector pa 0=0.25,0.5,0,-0.125,-0.75\n"
    "Tx compensation power detector pa 1=0,0.03125,0,0,0\n"
    "Tx compensation power detector pa 2=-1,0,0,0,1\n"
    "Temperature Offset Power detector pa 0=0.5,0,0,0,0,0,0,0\n"
    "Temperature Offset Power detector pa 1=0,0,0,0,0,0,0,0\n"
    "Temperature Offset Power detector pa 2=0,0,0,0,0,0,0,-1\n";

// The second coupler reads the Tx sections, then its own: its coupler losses, sub-band values
// and temperature offsets in 1/32 dB from the file's text, and the route measures each PA
// mode's reference at every frequency. A missing second-coupler section gives 2, and a Tx
// section that fails gives its own result rather than a success over empty tables.
TEST_F(TxCalibrationDataFileTest, ASecondCouplerReadsItsOwnSectionAfterTheTxSections) {
    auto golden = File("coupler.ini", std::string(kGolden) + kSecondCoupler);
    CTxMultiCplCalibrationDataUnit unit(0, &sources);
    unit.m_band = 1;
    unit.m_bwIdx = 3;
    unit.m_carkitList = {1};
    unit.m_freqLimit[0] = 1980000;
    unit.m_freqLimit[1] = 1920000;
    ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
        << unit.m_status.GetStatusText();
    const TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(set.m_couplerLoss, (std::vector<int16_t>{-144, -168, -192}));
    EXPECT_EQ(set.m_cpl_sub_compensate_value,
              (std::vector<std::vector<int16_t>>{
                  {8, 16, 0, -4, -24}, {0, 1, 0, 0, 0}, {-32, 0, 0, 0, 32}}));
    ASSERT_EQ(set.m_pd_temp_offset.size(), 3u);
    EXPECT_EQ(set.m_pd_temp_offset[0], (std::vector<int16_t>{16, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(set.m_pd_temp_offset[2], (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, -32}));
    // Prf 23.99, 12 and 0 dBm: the references of the three modes.
    ASSERT_EQ(sources.routePrf.size(), 5u);
    for (const auto& list : sources.routePrf) {
        EXPECT_EQ(list, (std::vector<int16_t>{767, 384, 0}));
    }
    const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
    EXPECT_EQ(result.m_couplerLoss, set.m_couplerLoss);
    EXPECT_EQ(result.m_pd_temp_offset, set.m_pd_temp_offset);
    EXPECT_EQ(result.m_cpl_sub_compensate_value,
              (std::vector<std::vector<int16_t>>(3, std::vector<int16_t>(5, 0))));

    CTxMultiCplCalibrationDataUnit noSection(0, &sources);
    noSection.m_band = 1;
    noSection.m_bwIdx = 3;
    noSection.m_carkitList = {1};
    noSection.m_freqLimit[0] = 1980000;
    noSection.m_freqLimit[1] = 1920000;
    auto txOnly = File("tx_only.ini", kGolden);
    EXPECT_EQ(noSection.ReadInitialDataFromFile(txOnly.get(), 0x1, 0), 2);
    EXPECT_EQ(noSection.m_status.GetCode(), 2000);
    EXPECT_STREQ(noSection.m_status.GetDetail(),
                 ErrorDetailSection("LTE BAND1 CID0 BW3 TPC 2nd coupler").c_str());
    auto couplerOnly = File("coupler_only.ini", kSecondCoupler);
    EXPECT_EQ(noSection.ReadInitialDataFromFile(couplerOnly.get(), 0x1, 0), 2);
    EXPECT_TRUE(noSection.m_txCalTable[kTxSetInitial].m_couplerLoss.empty());
}

// In operator mode set 1 is all of set 0 after the import, so the dump writes the file's own
// sub-band values (not zeros); a fresh unit importing the dump holds the same tables.
TEST_F(TxCalibrationDataFileTest, AnImportedSecondCouplerDumpsItsOwnValuesBack) {
    auto golden = File("coupler.ini", std::string(kGolden) + kSecondCoupler);
    CTxMultiCplCalibrationDataUnit unit(0, &sources);
    unit.m_band = 1;
    unit.m_bwIdx = 3;
    unit.m_carkitList = {1};
    unit.m_freqLimit[0] = 1980000;
    unit.m_freqLimit[1] = 1920000;
    unit.m_operatorMode = true;
    ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
        << unit.m_status.GetStatusText();
    ExpectSameTables(unit.m_txCalTable[kTxSetResult], unit.m_txCalTable[kTxSetInitial]);
    auto dump = File("dump.ini", kGolden);
    ASSERT_TRUE(unit.IsSectionExist(golden.get(), 0));
    EXPECT_FALSE(unit.IsSectionExist(dump.get(), 0));
    ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0, 0));
    const char* section = "LTE BAND1 CID0 BW3 TPC 2nd coupler";
    std::string row0 = "0.25000,0.50000,0.00000,-0.12500,-0.75000";
    for (int i = 5; i < 64; ++i) {
        row0 += ",0.00000";
    }
    EXPECT_EQ(dump->ReadString(section, "Tx compensation power detector pa 0", ""), row0);
    EXPECT_EQ(dump->ReadString(section, "Temperature Offset Power detector pa 2", ""),
              "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,-1.00000");
    EXPECT_DOUBLE_EQ(dump->ReadFloat(section, "Tx compensation power detector coupler loss 1", 0),
                     -5.25);
    CTxMultiCplCalibrationDataUnit fresh(0, &sources);
    fresh.m_band = 1;
    fresh.m_bwIdx = 3;
    fresh.m_carkitList = {1};
    fresh.m_freqLimit[0] = 1980000;
    fresh.m_freqLimit[1] = 1920000;
    fresh.m_operatorMode = true;
    ASSERT_EQ(fresh.ReadInitialDataFromFile(dump.get(), 0x1, 0), 0)
        << fresh.m_status.GetStatusText();
    ExpectSameTables(fresh.m_txCalTable[kTxSetInitial], unit.m_txCalTable[kTxSetInitial]);
}

// In operator mode the second coupler reads one row of power-detector temperature offsets
// per PA mode the file names, and three when it names none.
TEST_F(TxCalibrationDataFileTest, AnOperatorCouplerReadsATemperatureRowPerPaModeOfTheFile) {
    const std::pair<const char*, size_t> cases[] = {{"Pa mode number=2", 2},
                                                    {"Pa mode number=0", 3}};
    for (const auto& [line, rows] : cases) {
        SCOPED_TRACE(line);
        std::string text = std::string(kGolden) + kSecondCoupler;
        const size_t at = text.find("Pa mode number=3");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen("Pa mode number=3"), line);
        auto golden = File("coupler.ini", text);
        CTxMultiCplCalibrationDataUnit unit(0, &sources);
        unit.m_band = 1;
        unit.m_bwIdx = 3;
        unit.m_carkitList = {1};
        unit.m_freqLimit[0] = 1980000;
        unit.m_freqLimit[1] = 1920000;
        unit.m_operatorMode = true;
        EXPECT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
            << unit.m_status.GetStatusText();
        EXPECT_EQ(unit.m_txCalTable[kTxSetInitial].m_pd_temp_offset.size(), rows);
    }
}

// A route LTE and NR share: with the cross-RAT share bit the Tx and second-coupler dumps write
// the NR sections of the calibration index NR gives the route (5 for LTE CID 0), with
// "Calibration Idx" 5 and the LTE band number, and NR units of that index import them as the
// same tables. A route without a shared index fails 4005 and a stop request 6002, both before
// anything is written. The TAS dump takes no option: with the bit it writes its own carkit
// section, the same texts as without, also for a route without a shared index.
TEST_F(TxCalibrationDataFileTest, ASharedRouteDumpsIntoTheOtherRatsSections) {
    sources.sharedCids[{0, 0}] = 5;
    constexpr uint32_t kShared = 0x101 | kDumpCrossRatShare;
    const auto shape = [](CTxCalibrationDataUnit* unit, uint32_t rat, uint16_t cid) {
        unit->m_ratIndex = rat;
        unit->m_calIdx = cid;
        unit->m_band = 1;
        unit->m_bwIdx = 3;
        unit->m_carkitList = {3};
        unit->m_freqLimit[0] = 1980000;
        unit->m_freqLimit[1] = 1920000;
        unit->m_operatorMode = true;
    };
    auto golden = File("golden.ini", std::string(kGolden) + kSecondCoupler);
    CTxCalibrationDataUnit tx(0, &sources);
    CTasTxCalibrationDataUnit tas(0, &sources, 0);
    CTxMultiCplCalibrationDataUnit coupler(0, &sources);
    const std::vector<CTxCalibrationDataUnit*> lte = {&tx, &tas, &coupler};
    for (CTxCalibrationDataUnit* unit : {lte[0], lte[2]}) {
        shape(unit, 0, 0);
        ASSERT_EQ(unit->ReadInitialDataFromFile(golden.get(), 0x101, 0), 0)
            << unit->m_status.GetStatusText();
    }
    shape(&tas, 0, 0);
    tas.m_operatorMode = false;
    ASSERT_EQ(tas.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0) << tas.m_status.GetStatusText();

    auto dump = File("shared.ini", "");
    for (CTxCalibrationDataUnit* unit : lte) {
        ASSERT_TRUE(unit->DumpCalibrationData2File(dump.get(), kShared, 0));
    }
    ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);
    auto reread = std::make_unique<TIniFile>(folder.File("shared.ini").c_str());
    for (const char* section : {"NR n1 CID5 BW3 TPC", "LTE BAND1 CID0 BW3 TPC, carkit3",
                                "NR n1 CID5 BW3 TPC 2nd coupler"}) {
        EXPECT_TRUE(reread->SectionExists(section)) << section;
    }
    for (const char* section : {kCal, "NR n1 CID5 BW3 TPC, carkit3",
                                "LTE BAND1 CID0 BW3 TPC 2nd coupler", "NR n1 CID0 BW3 TPC"}) {
        EXPECT_FALSE(reread->SectionExists(section)) << section;
    }
    EXPECT_EQ(reread->ReadInteger("NR n1 CID5 BW3 TPC", "Calibration Idx", -1), 5);

    CTxCalibrationDataUnit nrTx(0, &sources);
    CTxMultiCplCalibrationDataUnit nrCoupler(0, &sources);
    for (CTxCalibrationDataUnit* unit : std::vector<CTxCalibrationDataUnit*>{&nrTx, &nrCoupler}) {
        shape(unit, 1, 5);
        ASSERT_EQ(unit->ReadInitialDataFromFile(reread.get(), 0x101, 0), 0)
            << unit->m_status.GetStatusText();
    }
    EXPECT_EQ(nrTx.m_freqKhzList, tx.m_freqKhzList);
    ExpectSameTables(nrTx.m_txCalTable[kTxSetInitial], tx.m_txCalTable[kTxSetInitial]);
    ExpectSameTables(nrCoupler.m_txCalTable[kTxSetInitial], coupler.m_txCalTable[kTxSetInitial]);
    const auto shared = DumpedLayout(tas, "tas-shared.ini", kShared);
    ASSERT_EQ(fhc_testing::SectionNames(shared),
              std::vector<std::string>{"LTE BAND1 CID0 BW3 TPC, carkit3"});
    const auto own = DumpedLayout(tas, "tas-own.ini", 0x101);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(shared[0].keys, own[0].keys);
    CTasTxCalibrationDataUnit unsharedTas = tas;
    unsharedTas.m_calIdx = 1;
    EXPECT_EQ(fhc_testing::SectionNames(DumpedLayout(unsharedTas, "tas-unshared.ini", kShared)),
              std::vector<std::string>{"LTE BAND1 CID1 BW3 TPC, carkit3"});

    // No shared index for CID 1; a stop request: neither dump writes a key.
    auto untouched = File("untouched.ini", "");
    CTxCalibrationDataUnit unshared = tx;
    unshared.m_calIdx = 1;
    CTxMultiCplCalibrationDataUnit unsharedCoupler = coupler;
    unsharedCoupler.m_calIdx = 1;
    for (CTxCalibrationDataUnit* unit :
         std::vector<CTxCalibrationDataUnit*>{&unshared, &unsharedCoupler}) {
        EXPECT_EQ(CodeOf([&] { unit->DumpCalibrationData2File(untouched.get(), kShared, 0); }),
                  4005);
        EXPECT_EQ(unit->m_status.GetCode(), 4005);
    }
    sources.stopRequested = true;
    for (CTxCalibrationDataUnit* unit : lte) {
        EXPECT_EQ(CodeOf([&] { unit->DumpCalibrationData2File(untouched.get(), 0x101, 0); }), 6002);
    }
    ASSERT_EQ(untouched->SaveFile(), E_INI_FILE_OK);
    std::FILE* file = std::fopen(folder.File("untouched.ini").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), EOF) << "nothing written";
    std::fclose(file);
}

// With the phone's own tuning data an operator's dump splits the unit: the route's settings and
// the PA table's modes, Prf, DC-DC levels and 256QAM usage go to the Tuning section, the gains,
// coupler losses, compensations and temperature offsets to the calibration section, each under
// the file format's keys in writing order. The import reads both back as the same tables, and a
// missing section of either kind fails it naming the section, the unit left as it was.
TEST_F(TxCalibrationDataFileTest, ATuningSplitDumpWritesBothSectionsAndImportsBack) {
    auto golden = File("golden.ini", kGolden);
    CTxCalibrationDataUnit unit = Unit();
    ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
        << unit.m_status.GetStatusText();
    unit.m_operatorMode = true;
    unit.m_useTuningData = true;
    auto dump = File("split.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0x101, 0));
    ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);

    const std::string tuning = std::string(kCal) + " Tuning Data";
    const std::vector<fhc_testing::FileSection> layout =
        fhc_testing::FileLayout(folder.File("split.ini"));
    ASSERT_EQ(fhc_testing::SectionNames(layout), (std::vector<std::string>{tuning, kCal}));
    EXPECT_EQ(layout[0].KeyNames(),
              (std::vector<std::string>{"Calibration Idx", "Temperature Index", "Pa section number",
                                        "Pa mode number", "Tx compensation pa gain frequency(1KHz)",
                                        "Pa mode map", "Pa control prf", "Pa control dc2dc level",
                                        "256QAM usage", "Pa mode prf_idx"}));
    EXPECT_EQ(
        layout[1].KeyNames(),
        (std::vector<std::string>{
            "Pa control pa gain", "Tx compensation power detector coupler loss 0",
            "Tx compensation power detector coupler loss 1",
            "Tx compensation power detector coupler loss 2", "Tx compensation pa gain pa 0",
            "Tx compensation pa gain pa 1", "Tx compensation pa gain pa 2",
            "Tx compensation power detector pa 0", "Tx compensation power detector pa 1",
            "Tx compensation power detector pa 2", "Temperature Offset pa gain pa 0",
            "Temperature Offset pa gain pa 1", "Temperature Offset pa gain pa 2",
            "Temperature Offset Power detector pa 0", "Temperature Offset Power detector pa 1",
            "Temperature Offset Power detector pa 2"}));
    EXPECT_EQ(dump->ReadString(tuning.c_str(), "Pa mode map", ""), "0,0,1,1,2,2,0,0,0,0");
    EXPECT_EQ(dump->ReadString(tuning.c_str(), "256QAM usage", ""), "0,1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(dump->ReadString(kCal, "Pa control pa gain", ""),
              "25.50000,25.00000,20.25000,19.96875,14.00000,2047.96875,0.00000,0.00000,0.00000,"
              "0.00000");

    const auto fresh = [&] {
        CTxCalibrationDataUnit made = Unit(true);
        made.m_useTuningData = true;
        made.m_freqKhzList = {1};
        made.m_txCalTable[kTxSetInitial].m_couplerLoss = {7, 8, 9};
        return made;
    };
    {
        auto file = std::make_unique<TIniFile>(folder.File("split.ini").c_str());
        CTxCalibrationDataUnit read = fresh();
        ASSERT_EQ(read.ReadInitialDataFromFile(file.get(), 0x101, 0), 0)
            << read.m_status.GetStatusText();
        EXPECT_EQ(read.m_freqKhzList, unit.m_freqKhzList);
        ExpectSameTables(read.m_txCalTable[kTxSetInitial], unit.m_txCalTable[kTxSetInitial]);
    }
    for (const std::string& section : {tuning, std::string(kCal)}) {
        SCOPED_TRACE(section);
        auto file = std::make_unique<TIniFile>(folder.File("split.ini").c_str());
        file->EraseSection(section.c_str());
        CTxCalibrationDataUnit read = fresh();
        int result = -1;
        EXPECT_EQ(CodeOf([&] { result = read.ReadInitialDataFromFile(file.get(), 0x101, 0); }), 0);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(read.m_status.GetCode(), 2000);
        EXPECT_EQ(std::string(read.m_status.GetDetail()), "Section:[" + section + "]");
        EXPECT_EQ(read.m_freqKhzList, std::vector<uint32_t>{1});
        EXPECT_EQ(read.m_txCalTable[kTxSetInitial].m_couplerLoss, (std::vector<int16_t>{7, 8, 9}));
    }
}

// A Tx unit's sections exist for the options asked: the calibration section under 0x1, else the
// tuning section under 0x100, else none.
TEST_F(TxCalibrationDataFileTest, TheSectionTestLooksForTheSectionsTheOptionsName) {
    struct Case {
        uint32_t option;
        bool cal;
        bool tuning;
        bool exists;
    };
    const Case cases[] = {
        {0x1, true, false, true},    {0x1, false, true, false},  {0x100, false, true, true},
        {0x100, true, false, false}, {0x101, false, true, true}, {0x101, false, false, false},
        {0x0, true, true, false},
    };
    CTxCalibrationDataUnit unit = Unit();
    unit.m_useTuningData = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option 0x" << std::hex << c.option << " cal " << c.cal
                                        << " tuning " << c.tuning);
        std::string text;
        if (c.cal) {
            text += "[LTE BAND1 CID0 BW3 TPC]\nCalibrated=1\n";
        }
        if (c.tuning) {
            text += "[LTE BAND1 CID0 BW3 TPC Tuning Data]\nPa mode number=3\n";
        }
        auto file = File("sections.ini", text);
        EXPECT_EQ(unit.IsSectionExist(file.get(), c.option), c.exists);
    }
}

// The PA-control and compensation writers each name the sections the options select: for a
// unit of imported native data, 0x1 the calibration section alone, 0x100 the tuning one alone.
TEST_F(TxCalibrationDataFileTest, TheTableWritersLogWhichSectionsTheyFill) {
    CTxCalibrationDataUnit unit = Unit(true);
    unit.m_useTuningData = true;
    const char* writers[] = {"WritePaControlTableToFile", "WriteTxCompTableToFile"};
    for (const auto& [option, flags] : std::vector<std::pair<uint32_t, std::string>>{
             {0x1, "Cal(1):[C], Tuning(0):[T]"}, {0x100, "Cal(0):[C], Tuning(1):[T]"}}) {
        SCOPED_TRACE(flags);
        auto file = File("writers.ini", "");
        testing_support::CapturedLog log;
        unit.WritePaControlTableToFile(file.get(), "C", "T", option, 0);
        unit.WriteTxCompTableToFile(file.get(), "C", "T", option);
        for (const char* writer : writers) {
            const std::string line =
                std::string("QUORCalibrationLibrary::CTxCalibrationDataUnit::") + writer + "() " +
                flags;
            size_t found = 0;
            for (const auto& logged : log.Lines()) {
                found += logged.text == line;
            }
            EXPECT_EQ(found, 1u) << line;
        }
    }
}

// A dump without a calibration-data file fails 3000 naming the missing file; a dummy Tx unit
// writes nothing and passes.
TEST_F(TxCalibrationDataFileTest, ADumpWithoutAFileFailsUnlessTheUnitIsADummy) {
    CTxCalibrationDataUnit unit = Unit();
    EXPECT_EQ(CodeOf([&] { unit.DumpCalibrationData2File(nullptr, 0x1, 0); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "NULL pointer:ini");
    unit.m_isDummyTx = true;
    EXPECT_TRUE(unit.DumpCalibrationData2File(nullptr, 0x1, 0));
}

// A PD-gear target keeps its coupler losses in one key of ten values in dB (zeros beyond the
// list); any other target in one key per loss, as many as the list holds.
TEST_F(TxCalibrationDataFileTest, APdGearTargetWritesTenCouplerLossesInOneKey) {
    TxCalTableSet set;
    set.m_couplerLoss = {-48, 16};  // -1.5 dB, 0.5 dB
    const char* kKey = "Tx compensation power detector coupler loss";
    for (const bool gears : {true, false}) {
        SCOPED_TRACE(gears);
        sources.pdGears = gears ? std::optional<TxPdGearCounts>(TxPdGearCounts{2, 4})
                                : std::optional<TxPdGearCounts>();
        CTxCalibrationDataUnit unit = Unit();
        auto file = File(gears ? "gears.ini" : "plain.ini", "");
        unit.WriteTxCouplerLossToFile(file.get(), set, "S");
        const std::string one = file->ReadString("S", kKey, "");
        const std::string first = file->ReadString("S", (std::string(kKey) + " 0").c_str(), "");
        const std::string second = file->ReadString("S", (std::string(kKey) + " 1").c_str(), "");
        const std::string third = file->ReadString("S", (std::string(kKey) + " 2").c_str(), "");
        if (!gears) {
            EXPECT_EQ(one, "");
            EXPECT_DOUBLE_EQ(std::stod(first), -1.5);
            EXPECT_DOUBLE_EQ(std::stod(second), 0.5);
            EXPECT_EQ(third, "");
            continue;
        }
        EXPECT_EQ(first + second + third, "");
        std::vector<double> values;
        size_t at = 0;
        while (at <= one.size()) {
            const size_t comma = std::min(one.find(',', at), one.size());
            values.push_back(std::stod(one.substr(at, comma - at)));
            at = comma + 1;
        }
        EXPECT_EQ(values, (std::vector<double>{-1.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0})) << one;
    }
    // A file that takes no key (its path is a folder) fails either form 3000 naming the writer.
    for (const bool gears : {true, false}) {
        SCOPED_TRACE(gears);
        sources.pdGears = gears ? std::optional<TxPdGearCounts>(TxPdGearCounts{2, 4})
                                : std::optional<TxPdGearCounts>();
        CTxCalibrationDataUnit unit = Unit();
        TIniFile folderFile(folder.Path().c_str());
        CQuorErrorStatus thrown;
        try {
            unit.WriteTxCouplerLossToFile(&folderFile, set, "S");
        } catch (const CQuorErrorStatus& status) {
            thrown = status;
        }
        EXPECT_EQ(thrown.GetCode(), 3000);
        EXPECT_STREQ(thrown.GetDetail(),
                     "QUORCalibrationLibrary::CTxCalibrationDataUnit::WriteTxCouplerLossToFile");
    }
}

// A file that takes no key (its path is a folder) fails the TAS dump 3000 naming the dump, in
// the one-table form and the two-table form of version 105 alike, never a dump passed.
TEST_F(TxCalibrationDataFileTest, ATasDumpIntoAFileThatTakesNoKeyFails3000) {
    for (const uint8_t version : {0, 105}) {
        SCOPED_TRACE(version);
        CTasTxCalibrationDataUnit unit = TasUnit(false);
        TIniFile folderFile(folder.Path().c_str());
        EXPECT_EQ(CodeOf([&] { unit.DumpCalibrationData2File(&folderFile, 0x1, version); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(),
                     "QUORCalibrationLibrary::CTasTxCalibrationDataUnit::DumpCalibrationData2File");
    }
}

// The TAS carkit section and the second coupler's section, their keys in writing order, text
// for text: the TAS unit its PA gains, coupler losses, 16 sub-band values per PA and mode and
// "Calibrated"; the second coupler its coupler losses, then its detector compensations and
// temperature offsets per PA.
TEST_F(TxCalibrationDataFileTest, TheTasAndSecondCouplerSectionsAreTheFormatsTextsInOrder) {
    const auto perPa = [](const std::string& key) {
        std::vector<std::string> keys;
        for (int pa = 0; pa < 3; ++pa) {
            keys.push_back(key + " " + std::to_string(pa));
        }
        return keys;
    };
    const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    {
        SCOPED_TRACE("TAS");
        auto golden = File("golden.ini", kGolden);
        CTasTxCalibrationDataUnit unit(0, &sources, 0);
        OnRoute(&unit, 3, 1920000, 1980000);
        unit.m_readPaSubCompFromIni = true;
        ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
            << unit.m_status.GetStatusText();
        const auto layout = DumpedLayout(unit, "tas.ini", 0x1);
        ASSERT_EQ(fhc_testing::SectionNames(layout),
                  std::vector<std::string>{"LTE BAND1 CID0 BW3 TPC, carkit3"});
        EXPECT_EQ(layout[0].KeyNames(),
                  joined({{"Pa control pa gain"},
                          perPa("Tx compensation power detector coupler loss"),
                          perPa("Tx compensation pa gain pa"),
                          perPa("Tx compensation power detector pa"),
                          {"Calibrated"}}));
        EXPECT_EQ(layout[0].keys[1].second, "-1.718750");
    }
    {
        SCOPED_TRACE("second coupler");
        auto golden = File("coupler.ini", std::string(kGolden) + kSecondCoupler);
        CTxMultiCplCalibrationDataUnit unit(0, &sources);
        OnRoute(&unit, 1, 1980000, 1920000);
        ASSERT_EQ(unit.ReadInitialDataFromFile(golden.get(), 0x1, 0), 0)
            << unit.m_status.GetStatusText();
        const auto layout = DumpedLayout(unit, "coupler-dump.ini", 0x1);
        ASSERT_EQ(fhc_testing::SectionNames(layout),
                  std::vector<std::string>{"LTE BAND1 CID0 BW3 TPC 2nd coupler"});
        EXPECT_EQ(layout[0].KeyNames(),
                  joined({perPa("Tx compensation power detector coupler loss"),
                          perPa("Tx compensation power detector pa"),
                          perPa("Temperature Offset Power detector pa")}));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
