// The anchor Rx units of a generation-6 phone and the calibration-data file: an anchor route's
// frequency list reduced to the frequencies of its calibration index's groups (or to its first
// and last one), a base route's list checked for every configured frequency, and the anchor
// sections dumped under the texts the file format fixes and read into fresh units; a missing
// or malformed anchor section fails the read naming section and key and leaves what it read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using Combination = std::pair<uint8_t, uint8_t>;  // (eLNA, iLNA)
using Groups = std::vector<std::vector<uint32_t>>;

constexpr const char* kMain = "LTE BAND3 CID4 RX loss";
constexpr const char* kDiv = "LTE BAND3 CID4 RXD loss";
constexpr const char* kT2Main = "LTE BAND3 CID4 NCCA RX loss";
constexpr uint32_t kF1 = 1805000;
constexpr uint32_t kF2 = 1842500;
constexpr uint32_t kF3 = 1879900;

// The attribute's base table calibrates (0,0) and (2,1) in both power modes, its anchor table
// (2,1) and (4,1) in HPM and (7,2) in LPM; the naming bytes are the gain indexes. GBG: the
// anchor table (4,0,0) in HPM only.
class AnchorSources final : public fhc_testing::Generation6Type1RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return {};
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t, uint16_t) override { return 0; }
    int16_t GetScDlPowerByStep(bool, uint16_t, uint8_t, uint16_t, uint16_t) override { return 0; }
    ScGainStep GetScGainByStep(bool, uint16_t, uint8_t, uint16_t, bool) override { return {}; }
    bool IsLpmDerivationOff() override { return true; }
    bool IsScGainCalibrated(bool anchor, uint16_t mode, uint8_t eLna, uint8_t iLna,
                            uint16_t) override {
        return (anchor ? anchorSc : baseSc)[mode].count({eLna, iLna}) != 0;
    }
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t, uint8_t eLna, uint8_t iLna) override {
        return {eLna, iLna};
    }
    uint32_t GetScLpmCalcStepCount(uint16_t) override { return 0; }
    ScGainStep GetScLpmCalcGainByStep(uint8_t, uint16_t) override { return {}; }
    bool IsGbgGainCalibrated(bool anchor, uint16_t mode, uint8_t eLna, uint8_t iLna0,
                             uint8_t iLna1) override {
        return anchor && mode == 0 && eLna == 4 && iLna0 == 0 && iLna1 == 0;
    }
    std::array<uint8_t, 3> GetGbgGainNaming(uint16_t, uint8_t eLna, uint8_t iLna0,
                                            uint8_t iLna1) override {
        return {eLna, iLna0, iLna1};
    }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}

    std::set<Combination> baseSc[2] = {{{0, 0}, {2, 1}}, {{0, 0}, {2, 1}}};
    std::set<Combination> anchorSc[2] = {{{2, 1}, {4, 1}}, {{7, 2}}};
    std::vector<uint32_t> routeFrequencies;
};

class RxAnchorFileTest : public ::testing::Test {
  protected:
    std::unique_ptr<TIniFile> File(const std::string& name, const std::string& text) {
        return fhc_testing::WrittenIniFile(folder.File(name), text);
    }
    std::string Text(const std::string& name) {
        std::FILE* file = std::fopen(folder.File(name).c_str(), "rb");
        std::string text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, n);
        }
        // Lines as the file's own line ends leave them; compared by their texts.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        std::fclose(file);
        return text;
    }
    template <typename Unit>
    void Route(Unit* unit, uint32_t type) {
        unit->m_calDataType = type;
        unit->m_band = 3;
        unit->m_calIdx = 4;
        unit->m_unitIdx = 6;
        unit->m_sxIdxList = {2};
        unit->m_carkitList = {1, 2};
        unit->m_rfRouteList = {13};
        unit->m_freqLimit[0] = 1880000;
        unit->m_freqLimit[1] = 1805000;
    }
    CRxT1CalibrationDataUnit Type1(uint32_t type = CAL_DATA_RX_TYPE1_ANCHOR) {
        CRxT1CalibrationDataUnit unit(0, &sources);
        Route(&unit, type);
        return unit;
    }
    CRxT2CalibrationDataUnit Type2(uint32_t type = CAL_DATA_RX_TYPE2_ANCHOR) {
        CRxT2CalibrationDataUnit unit(0, &sources);
        Route(&unit, type);
        return unit;
    }

    AnchorSources sources;
    testing_support::TemporaryFolder folder;
};

// The reduction of an anchor route's list, from what the configuration holds for its index:
// the groups' frequencies in the groups' order, an empty group list to nothing, no groups to
// the first and the last frequency. A group frequency the list lacks, or an imported empty
// list without groups, refuses the reduction and leaves the list. Other kinds are not reduced;
// each anchor type asks its own attribute's groups.
TEST_F(RxAnchorFileTest, AnAnchorListIsReducedToItsGroupsOrItsEnds) {
    struct Case {
        const char* name;
        uint32_t type;
        std::map<std::pair<bool, uint16_t>, Groups> groups;
        std::vector<uint32_t> list;
        bool reduced;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"no groups", CAL_DATA_RX_TYPE1_ANCHOR, {}, {kF1, kF2, kF3}, true, {kF1, kF3}},
        {"one frequency", CAL_DATA_RX_TYPE1_ANCHOR, {}, {kF2}, true, {kF2, kF2}},
        {"another index's groups",
         CAL_DATA_RX_TYPE1_ANCHOR,
         {{{false, 5}, {{kF2}}}},
         {kF1, kF2, kF3},
         true,
         {kF1, kF3}},
        {"groups in their order",
         CAL_DATA_RX_TYPE1_ANCHOR,
         {{{false, 4}, {{kF3, kF1}, {kF2}}}},
         {kF1, kF2, kF3},
         true,
         {kF3, kF1, kF2}},
        {"an empty group list", CAL_DATA_RX_TYPE1_ANCHOR, {{{false, 4}, {}}}, {kF1, kF2}, true, {}},
        {"a group frequency the list lacks",
         CAL_DATA_RX_TYPE1_ANCHOR,
         {{{false, 4}, {{kF1}, {kF2, 1850000}}}},
         {kF1, kF2, kF3},
         false,
         {kF1, kF2, kF3}},
        {"an empty list without groups", CAL_DATA_RX_TYPE1_ANCHOR, {}, {}, false, {}},
        {"type 2 takes the type-2 groups",
         CAL_DATA_RX_TYPE2_ANCHOR,
         {{{false, 4}, {{kF1}}}, {{true, 4}, {{kF2, kF3}}}},
         {kF1, kF2, kF3},
         true,
         {kF2, kF3}},
        {"a base route",
         CAL_DATA_RX_TYPE1,
         {{{false, 4}, {{kF2}}}},
         {kF1, kF2, kF3},
         true,
         {kF1, kF2, kF3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sources.frequencyGroups = c.groups;
        std::vector<uint32_t> list = c.list;
        if (c.type == CAL_DATA_RX_TYPE2_ANCHOR) {
            CRxT2CalibrationDataUnit unit = Type2(c.type);
            EXPECT_EQ(unit.CheckAnchorSplitBandInfo(nullptr, &list), c.reduced);
            EXPECT_TRUE(unit.m_subBandIdxList.empty());
        } else {
            CRxT1CalibrationDataUnit unit = Type1(c.type);
            EXPECT_EQ(unit.CheckAnchorSplitBandInfo(nullptr, &list), c.reduced);
            EXPECT_TRUE(unit.m_subBandIdxList.empty());
        }
        EXPECT_EQ(list, c.expected);
    }
}

// A list the phone keeps (its own tuning data, no import) is checked as the phone's: empty or
// past the route's range it fails 4005 telling to check the phone; both range ends are valid.
TEST_F(RxAnchorFileTest, AListKeptFromThePhoneIsCheckedAsThePhones) {
    CRxT1CalibrationDataUnit unit = Type1(CAL_DATA_RX_TYPE1);
    unit.m_useTuningData = true;
    EXPECT_FALSE(unit.ReadDlFrequencyFromFile(nullptr, kMain, 0));
    EXPECT_EQ(unit.m_status.GetCode(), 4005);
    EXPECT_STREQ(unit.m_status.GetDetail(),
                 "DL Frequency count is 0. Please check tuning data from DUT");

    unit.m_freqKhzList = {1805000, 1880000};
    EXPECT_TRUE(unit.ReadDlFrequencyFromFile(nullptr, kMain, 0));
    EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{1805000, 1880000}));

    unit.m_freqKhzList = {1805000, 1880001};
    try {
        unit.ReadDlFrequencyFromFile(nullptr, kMain, 0);
        ADD_FAILURE() << "a frequency past the range is thrown";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
        EXPECT_STREQ(status.GetDetail(),
                     "RX frequency (1880001) is out of range (1805000, "
                     "1880000), Please check tuning data from DUT");
    }
}

// A base route's list must hold every configured frequency of its index (type 1 in the type-1
// groups, type 2 in the type-2 ones); an anchor route is not asked. A calibration's read of a
// list that misses one goes on.
TEST_F(RxAnchorFileTest, ABaseListMissingAConfiguredFrequencyIsOnlyReported) {
    sources.frequencyGroups = {{{false, 4}, {{kF1, kF3}, {kF2}}}, {{true, 4}, {{kF3}}}};
    CRxT1CalibrationDataUnit base = Type1(CAL_DATA_RX_TYPE1);
    EXPECT_TRUE(base.CheckCalFrequencyInFile({kF1, kF2, kF3}));
    EXPECT_FALSE(base.CheckCalFrequencyInFile({kF1, kF3}));
    EXPECT_FALSE(base.CheckCalFrequencyInFile({}));
    CRxT2CalibrationDataUnit type2 = Type2(CAL_DATA_RX_TYPE2);
    EXPECT_TRUE(type2.CheckCalFrequencyInFile({kF3}));
    EXPECT_FALSE(type2.CheckCalFrequencyInFile({kF1, kF2}));
    EXPECT_TRUE(Type1().CheckCalFrequencyInFile({}));
    EXPECT_TRUE(Type2().CheckCalFrequencyInFile({}));
    sources.frequencyGroups.clear();
    EXPECT_TRUE(base.CheckCalFrequencyInFile({}));

    sources.frequencyGroups = {{{false, 4}, {{kF2}}}};
    auto file =
        File("base.ini", std::string("[") + kMain + "]\nDL Frequency(1KHz)=" + std::to_string(kF1) +
                             "," + std::to_string(kF3) + "\n[" + kDiv + "]\nCalibration Idx=4\n");
    ASSERT_EQ(base.ReadInitialDataFromFile(file.get(), 0x2, 0), 0) << base.m_status.GetStatusText();
    EXPECT_EQ(base.m_freqKhzList, (std::vector<uint32_t>{kF1, kF3}));
}

// An anchor route shares the sections of the base route of its calibration index: a fresh
// anchor unit reads the base route's dump (imported or for a calibration) as the base route's
// list reduced to its ends, with the same temperature offsets, and tells its route that list;
// its path losses are the calibration's, a zero entry per anchor combination for the
// evaluation, a bypassed path the no-data mark. Its own dump writes nothing, so the base
// route's section stays as it was written, character for character.
TEST_F(RxAnchorFileTest, AnAnchorRouteReadsTheBaseRoutesSectionsAndLeavesThem) {
    CRxT1CalibrationDataUnit base = Type1(CAL_DATA_RX_TYPE1);
    base.m_freqKhzList = {kF1, kF2, kF3};
    base.m_temperatureOffsets = {32, -16, 1, 0, 0, 0, -1, 64};
    for (uint8_t path = 0; path < 2; ++path) {
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (uint8_t f = 0; f < 3; ++f) {
                for (const Combination& c : sources.baseSc[mode]) {
                    base.SetScPathLoss(
                        &base.m_pathLoss[path], mode, f, c.first, c.second,
                        static_cast<int16_t>(40 * f + 8 * c.first + 320 * path - 16 * mode));
                }
            }
        }
    }
    auto dump = File("base.ini", "");
    ASSERT_TRUE(base.DumpCalibrationData2File(dump.get(), 0x2, 0));
    ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);
    const std::string written = Text("base.ini");
    std::string zeros61;
    for (int i = 0; i < 61; ++i) {
        zeros61 += ",0.00000";
    }
    const std::string expectedMain = std::string("[") + kMain +
                                     "]\nCalibration Idx = 4\nSelf-k Used Key = 13\n" +
                                     "DL Frequency(1KHz) = 1805000,1842500,1879900";
    EXPECT_NE(written.find(expectedMain), std::string::npos) << written;
    EXPECT_NE(written.find("\nTemperature Offset = "
                           "1.00000,-0.50000,0.03125,0.00000,0.00000,0.00000,-0.03125,2.00000\n"
                           "RX loss hpm G0,g0 = 0.00000,1.25000,2.50000" +
                           zeros61 + "\n"),
              std::string::npos)
        << written;

    auto file = std::make_unique<TIniFile>(folder.File("base.ini").c_str());
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "imported" : "calibration");
        sources.routeFrequencies.clear();
        CRxT1CalibrationDataUnit anchor = Type1();
        anchor.m_nativeData = native;
        anchor.m_bypassRxdCal = !native;
        ASSERT_EQ(anchor.ReadInitialDataFromFile(file.get(), 0x2, 0), 0)
            << anchor.m_status.GetStatusText();
        EXPECT_EQ(anchor.m_freqKhzList, (std::vector<uint32_t>{kF1, kF3}));
        EXPECT_EQ(sources.routeFrequencies, (std::vector<uint32_t>{kF1, kF3}));
        EXPECT_EQ(anchor.m_temperatureOffsets, base.m_temperatureOffsets);
        EXPECT_TRUE(anchor.m_subBandIdxList.empty());
        for (uint8_t path = 0; path < 2; ++path) {
            // (2,1) and (4,1) in HPM, (7,2) in LPM, at both frequencies.
            ASSERT_EQ(anchor.m_pathLoss[path].sc.size(), 6u);
            const int16_t expected = path == 1 && !native ? 0x7FFF : 0;
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (const Combination& c : sources.anchorSc[mode]) {
                    for (uint8_t f = 0; f < 2; ++f) {
                        EXPECT_EQ(anchor.GetScPathLoss(anchor.m_pathLoss[path], mode, f, c.first,
                                                       c.second),
                                  expected);
                    }
                }
            }
        }

        EXPECT_TRUE(anchor.DumpCalibrationData2File(file.get(), 0x2, 0));
        ASSERT_EQ(file->SaveFile(), E_INI_FILE_OK);
        EXPECT_EQ(Text("base.ini"), written);
    }
}

// A calibration reads the anchor route's list from the section of a calibration-data file as
// the configuration gives its groups; a missing section, a malformed list and a group the list
// lacks fail the read with the section (and key) named, leaving what the read got to: the
// unit's own list before the list was read, else the list as read (reduced to the groups once
// they were found), which the route holds too once it was told.
TEST_F(RxAnchorFileTest, AMissingOrMalformedAnchorSectionLeavesWhatItRead) {
    const std::string div = std::string("[") + kDiv + "]\nCalibration Idx=4\n";
    const auto main = [](const std::string& frequencies, const char* temperature = "0.5") {
        return std::string("[") + kMain + "]\nDL Frequency(1KHz)=" + frequencies +
               "\nTemperature Offset=" + temperature + "\n";
    };
    sources.frequencyGroups = {{{false, 4}, {{kF1, kF2}, {kF3, kF2}}}};
    {
        auto file = File("groups.ini", main("1805000,1842500,1860000,1879900") + div);
        CRxT1CalibrationDataUnit unit = Type1();
        ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0, 0), 0)
            << unit.m_status.GetStatusText();
        EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{kF1, kF2, kF3, kF2}));
        EXPECT_EQ(unit.m_temperatureOffsets, (std::vector<int16_t>{16, 0, 0, 0, 0, 0, 0, 0}));
    }
    constexpr int kThrown = -1;  // a list out of the route's range is thrown
    struct Case {
        const char* name;
        std::string text;
        int result;
        int32_t code;
        std::string detail;
        std::vector<uint32_t> frequencies;  // the unit's list after the read
        bool told;                          // the route was given it
    };
    const std::vector<Case> cases = {
        {"no main section", div, 2, 2000, kMain, {kF1}, false},
        {"no diversity section", main("1805000,1842500,1879900"), 2, 2000, kDiv, {kF1}, false},
        {"no frequency", main("0") + div, 3, 2002, "Keyword:DL Frequency(1KHz)", {}, false},
        {"a frequency out of the route's range",
         main("1805000,1842500,1890000") + div,
         kThrown,
         2002,
         "Keyword:DL Frequency(1KHz)",
         {1805000, 1842500, 1890000},
         false},
        {"a group frequency the list lacks",
         main("1805000,1879900") + div,
         3,
         3000,
         "CRxCalibrationDataUnit::ReadDlFrequencyFromFile",
         {1805000, 1879900},
         false},
        {"an unreadable temperature offset",
         main("1805000,1842500,1879900", "1e10") + div,
         3,
         2002,
         "Keyword:Temperature Offset",
         {kF1, kF2, kF3, kF2},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = File("bad.ini", c.text);
        sources.routeFrequencies = {7};
        CRxT1CalibrationDataUnit unit = Type1();
        unit.m_freqKhzList = {kF1};
        unit.m_temperatureOffsets = {5};
        unit.SetScPathLoss(&unit.m_pathLoss[0], 0, 0, 2, 1, 9);
        int result = kThrown;
        try {
            result = unit.ReadInitialDataFromFile(file.get(), 0, 0);
        } catch (const CQuorErrorStatus&) {
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(unit.m_status.GetCode(), c.code);
        EXPECT_NE(std::string(unit.m_status.GetDetail()).find(c.detail), std::string::npos)
            << unit.m_status.GetDetail();
        EXPECT_EQ(unit.m_freqKhzList, c.frequencies);
        EXPECT_EQ(sources.routeFrequencies, c.told ? c.frequencies : std::vector<uint32_t>{7});
        // Before the route is told, nothing else was touched.
        if (!c.told) {
            EXPECT_EQ(unit.m_temperatureOffsets, std::vector<int16_t>{5});
            ASSERT_EQ(unit.m_pathLoss[0].sc.size(), 1u);
            EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, 0, 2, 1), 9);
            EXPECT_TRUE(unit.m_pathLoss[1].sc.empty());
        }
    }
}

// A bypassed anchor path holds the no-data mark 0x7FFF in every combination the configuration
// calibrates on the anchor route, the corners of the gain range (eLNA 0 and 8, iLNA 0 and 2)
// included, and nothing in the others; the other path keeps the zeros its tables start with.
TEST_F(RxAnchorFileTest, ABypassedAnchorPathMarksEveryCalibratedCorner) {
    sources.frequencyGroups.clear();
    sources.anchorSc[0] = {{0, 0}, {8, 2}};
    sources.anchorSc[1] = {{0, 2}, {8, 0}};
    auto file = File("corners.ini",
                     std::string("[") + kMain + "]\nDL Frequency(1KHz)=" + std::to_string(kF1) +
                         "," + std::to_string(kF3) + "\n[" + kDiv + "]\nCalibration Idx=4\n");
    CRxT1CalibrationDataUnit anchor = Type1();
    anchor.m_bypassRxmCal = true;
    ASSERT_EQ(anchor.ReadInitialDataFromFile(file.get(), 0x2, 0), 0)
        << anchor.m_status.GetStatusText();
    ASSERT_EQ(anchor.m_freqKhzList, (std::vector<uint32_t>{kF1, kF3}));
    for (uint8_t path = 0; path < 2; ++path) {
        // Two combinations per power mode at two frequencies.
        EXPECT_EQ(anchor.m_pathLoss[path].sc.size(), 8u);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (const Combination& c : sources.anchorSc[mode]) {
                for (uint8_t f = 0; f < 2; ++f) {
                    EXPECT_EQ(
                        anchor.GetScPathLoss(anchor.m_pathLoss[path], mode, f, c.first, c.second),
                        path == 0 ? 0x7FFF : 0)
                        << int(path) << " " << int(mode) << " " << int(c.first) << ","
                        << int(c.second);
                }
            }
        }
    }
}

// A type-2 anchor route reads the base route's "NCCA" list reduced by its own (type-2) groups,
// a bypassed path marked in its anchor combinations only, and writes nothing back.
TEST_F(RxAnchorFileTest, ATypeTwoAnchorListIsReducedByItsOwnGroups) {
    sources.frequencyGroups = {{{true, 4}, {{kF3}, {kF1}}}, {{false, 4}, {{kF2}}}};
    const std::string text = std::string("[") + kT2Main +
                             "]\nDL Frequency(1KHz)=1805000,1842500,1879900\n[LTE BAND3 CID4 NCCA "
                             "RXD loss]\nCalibration Idx=4\n";
    auto file = File("t2.ini", text);
    CRxT2CalibrationDataUnit unit = Type2();
    unit.m_bypassRxmCal = true;
    ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0, 0), 0) << unit.m_status.GetStatusText();
    EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{kF3, kF1}));
    EXPECT_EQ(sources.routeFrequencies, (std::vector<uint32_t>{kF3, kF1}));
    for (uint8_t f = 0; f < 2; ++f) {
        EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, f, 1, 4, 1), 0x7FFF);
        EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, f, 0, 0, 0), 0);
        EXPECT_EQ(unit.GetGbgPathLoss(unit.m_pathLoss[0], 0, f, 1, 4, 0, 0), 0x7FFF);
        EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[1], 0, f, 1, 4, 1), 0);
    }

    EXPECT_TRUE(unit.DumpCalibrationData2File(file.get(), 0, 0));
    EXPECT_EQ(file->ReadString(kT2Main, "DL Frequency(1KHz)", ""), "1805000,1842500,1879900");
    EXPECT_FALSE(file->KeyExists(kT2Main, "RX srx path1 partial on loss for hpm G4,g1"));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
