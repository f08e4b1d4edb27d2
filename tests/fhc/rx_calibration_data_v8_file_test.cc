// The Rx units of a generation-6 phone and the calibration-data file: the type-1 sections keyed
// by (eLNA, iLNA) gain names and the type-2 "NCCA" sections with their SC and GBG keys, dumped
// under the texts the file format fixes and read back into fresh units as the same tables; the
// initial read of a calibration; and the missing or malformed sections and keys that fail it,
// naming section and key and leaving the unit as it was.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_file_layout.h"
#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "foundation/ports/captured_log.h"
#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::CodeOf;
using Combination = std::pair<uint8_t, uint8_t>;  // (eLNA, iLNA)

constexpr const char* kMain = "LTE BAND3 CID4 RX loss";
constexpr const char* kDiv = "LTE BAND3 CID4 RXD loss";
constexpr const char* kT2Main = "LTE BAND3 CID4 NCCA RX loss";
constexpr const char* kT2Div = "LTE BAND3 CID4 NCCA RXD loss";
const std::vector<uint32_t> kFrequencies = {1805000, 1842500, 1879900};

// The attribute calibrates (0,0), (7,1) and (2,1) in HPM and (2,1), (7,2) in LPM; the naming
// bytes are the gain indexes but for LPM iLNA 2, which is named 3 ("HL"). GBG: (4,0,0),
// (7,1,2) in HPM and (6,0,2) in LPM, named likewise (LPM iLNA1 2 as "HL").
class V8FileSources final : public fhc_testing::Generation6Type1RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return flags;
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t, uint16_t) override { return 0; }
    int16_t GetScDlPowerByStep(bool, uint16_t, uint8_t, uint16_t, uint16_t) override { return 0; }
    ScGainStep GetScGainByStep(bool, uint16_t, uint8_t, uint16_t, bool) override { return {}; }
    bool IsLpmDerivationOff() override { return true; }
    bool IsScGainCalibrated(bool anchor, uint16_t mode, uint8_t eLna, uint8_t iLna,
                            uint16_t) override {
        anchorAsked = anchorAsked || anchor;
        return sc[mode].count({eLna, iLna}) != 0;
    }
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t mode, uint8_t eLna,
                                                uint8_t iLna) override {
        return {static_cast<uint8_t>(eLna + badNaming),
                static_cast<uint8_t>(mode == 1 && iLna == 2 ? 3 : iLna)};
    }
    uint32_t GetScLpmCalcStepCount(uint16_t) override { return 0; }
    ScGainStep GetScLpmCalcGainByStep(uint8_t, uint16_t) override { return {}; }
    bool IsGbgGainCalibrated(bool, uint16_t mode, uint8_t eLna, uint8_t iLna0,
                             uint8_t iLna1) override {
        return gbg[mode].count({eLna, iLna0, iLna1}) != 0;
    }
    std::array<uint8_t, 3> GetGbgGainNaming(uint16_t mode, uint8_t eLna, uint8_t iLna0,
                                            uint8_t iLna1) override {
        return {eLna, iLna0, static_cast<uint8_t>(mode == 1 && iLna1 == 2 ? 3 : iLna1)};
    }
    std::optional<uint16_t> GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) override {
        if (ratIndex == 0 && calIdx == 4 && shared) {
            return 9;
        }
        return std::nullopt;
    }
    void CheckIfUserTerminate() override {
        if (stop) {
            throw CQuorErrorStatus(6002, "user stop");
        }
    }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return acceptRoute;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}

    std::set<Combination> sc[2] = {{{0, 0}, {7, 1}, {2, 1}}, {{2, 1}, {7, 2}}};
    std::set<std::array<uint8_t, 3>> gbg[2] = {{{4, 0, 0}, {7, 1, 2}}, {{6, 0, 2}}};
    std::vector<int8_t> flags;
    std::vector<uint32_t> routeFrequencies;
    bool acceptRoute = true;
    bool shared = false;
    bool stop = false;
    bool anchorAsked = false;
    uint8_t badNaming = 0;
};

class RxV8FileTest : public ::testing::Test {
  protected:
    std::unique_ptr<TIniFile> File(const std::string& name, const std::string& text) {
        const std::string path = folder.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return std::make_unique<TIniFile>(path.c_str());
    }
    std::string Text(const std::string& name) {
        std::ifstream in(folder.File(name));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The dump saved and loaded again, as an import finds it.
    template <typename Unit>
    std::unique_ptr<TIniFile> Dumped(Unit& unit, uint32_t option) {
        auto dump = File("dump.ini", "");
        EXPECT_TRUE(unit.DumpCalibrationData2File(dump.get(), option, 0));
        EXPECT_EQ(dump->SaveFile(), E_INI_FILE_OK);
        return std::make_unique<TIniFile>(folder.File("dump.ini").c_str());
    }
    template <typename Unit>
    void Route(Unit* unit) {
        unit->m_band = 3;
        unit->m_calIdx = 4;
        unit->m_unitIdx = 6;
        unit->m_sxIdxList = {2};
        unit->m_carkitList = {1, 2};
        unit->m_rfRouteList = {13, 14};
        unit->m_freqLimit[0] = 1880000;
        unit->m_freqLimit[1] = 1805000;
    }
    CRxT1CalibrationDataUnit Type1() {
        CRxT1CalibrationDataUnit unit(0, &sources);
        Route(&unit);
        return unit;
    }
    CRxT2CalibrationDataUnit Type2() {
        CRxT2CalibrationDataUnit unit(0, &sources);
        Route(&unit);
        return unit;
    }
    // Distinct path losses per path, power mode, frequency and combination.
    void Fill(CRxT1CalibrationDataUnit* unit) {
        unit->m_freqKhzList = kFrequencies;
        unit->m_temperatureOffsets = {32, -16, 1, 0, 0, 0, -1, 64};
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < kFrequencies.size(); ++f) {
                    for (const Combination& c : sources.sc[mode]) {
                        unit->SetScPathLoss(&unit->m_pathLoss[path], mode, f, c.first, c.second,
                                            static_cast<int16_t>(48 - 120 * f + 7 * c.first +
                                                                 300 * path - 50 * mode));
                    }
                }
            }
        }
    }
    void Fill(CRxT2CalibrationDataUnit* unit) {
        unit->m_freqKhzList = kFrequencies;
        unit->m_temperatureOffsets = {-32, 3};
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < kFrequencies.size(); ++f) {
                    for (uint8_t p = 0; p < 2; ++p) {
                        for (const Combination& c : sources.sc[mode]) {
                            unit->SetScPathLoss(&unit->m_pathLoss[path], mode, f, p, c.first,
                                                c.second,
                                                static_cast<int16_t>(900 + 11 * f + 100 * p +
                                                                     7 * c.first - 40 * path));
                        }
                        for (const auto& g : sources.gbg[mode]) {
                            unit->SetGbgPathLoss(&unit->m_pathLoss[path], mode, f, p, g[0], g[1],
                                                 g[2],
                                                 static_cast<int16_t>(-500 + 13 * f + 64 * p +
                                                                      g[0] + 3 * g[2] - 5 * mode));
                        }
                    }
                }
            }
        }
    }

    V8FileSources sources;
    testing_support::TemporaryFolder folder;
};

TEST_F(RxV8FileTest, ATypeOneDumpImportsIntoAFreshUnitAsTheSameTables) {
    CRxT1CalibrationDataUnit unit = Type1();
    Fill(&unit);
    auto file = Dumped(unit, 0x2);

    // The keys name the calibrated combinations only; 64 values, zeros past the list.
    EXPECT_EQ(file->ReadString(kMain, "RX loss hpm G4HL,g1", "").substr(0, 35),
              "3.03125,-0.71875,-4.46875,0.00000,0");
    EXPECT_EQ(file->CountNumbers(file->ReadString(kMain, "RX loss hpm G0,g0", "").c_str()), 64);
    EXPECT_EQ(file->ReadString(kDiv, "RX loss lpm G4HL,gHL", "").substr(0, 9), "10.84375,");
    EXPECT_TRUE(file->KeyExists(kMain, "RX loss lpm G2,g1"));
    EXPECT_FALSE(file->KeyExists(kMain, "RX loss lpm G0,g0"));
    EXPECT_EQ(file->ReadString(kMain, "Self-k Used Key", ""), "13,14");
    EXPECT_EQ(file->ReadInteger(kMain, "Calibration Idx", -1), 4);
    EXPECT_EQ(file->ReadInteger(kDiv, "Calibration Idx", -1), 4);
    EXPECT_EQ(file->ReadString(kMain, "DL Frequency(1KHz)", "").substr(0, 24),
              "1805000,1842500,1879900,");
    EXPECT_EQ(file->ReadString(kMain, "Temperature Offset", ""),
              "1.00000,-0.50000,0.03125,0.00000,0.00000,0.00000,-0.03125,2.00000");
    EXPECT_FALSE(file->KeyExists(kDiv, "Temperature Offset"));
    EXPECT_FALSE(file->KeyExists(kDiv, "DL Frequency(1KHz)"));

    CRxT1CalibrationDataUnit fresh = Type1();
    fresh.m_nativeData = true;
    // What a unit held before the read is not kept: each path's tables follow the file alone.
    for (int path = 0; path < 2; ++path) {
        fresh.m_pathLoss[path].sc[{1, 60, 8, 2}] = 99;
        fresh.m_goldenPathLoss[path].sc[{1, 60, 8, 2}] = 98;
    }
    ASSERT_EQ(fresh.ReadInitialDataFromFile(file.get(), 0x2, 0), 0)
        << fresh.m_status.GetStatusText();
    EXPECT_EQ(fresh.m_freqKhzList, kFrequencies);
    EXPECT_EQ(fresh.m_temperatureOffsets, unit.m_temperatureOffsets);
    EXPECT_EQ(sources.routeFrequencies, kFrequencies);
    for (int path = 0; path < 2; ++path) {
        EXPECT_EQ(fresh.m_pathLoss[path].sc, unit.m_pathLoss[path].sc) << path;
        EXPECT_TRUE(fresh.m_pathLoss[path].v9.empty());
        EXPECT_TRUE(fresh.m_goldenPathLoss[path].sc.empty()) << "no golden table on generation 6";
    }
    EXPECT_FALSE(sources.anchorAsked);
}

// A type-1 table holds eLNA 0 to 8 and iLNA 0 to 2: a value set past either fails 3000 with its
// line and leaves the table as it was.
TEST_F(RxV8FileTest, ATypeOneTableRefusesAGainPastItsIndexes) {
    CRxT1CalibrationDataUnit unit = Type1();
    unit.m_freqKhzList = {2110000};  // position 0 is the unit's
    RxPathLossTable table;
    unit.SetScPathLoss(&table, 1, 0, 8, 2, 77);
    EXPECT_EQ(unit.GetScPathLoss(table, 1, 0, 8, 2), 77);
    for (const auto& [eLna, iLna] :
         std::vector<std::pair<uint8_t, uint8_t>>{{9, 0}, {0, 3}, {9, 3}}) {
        SCOPED_TRACE(std::to_string(eLna) + "/" + std::to_string(iLna));
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.SetScPathLoss(&table, 1, 0, eLna, iLna, 5); }), 3000);
        EXPECT_EQ(std::string(unit.m_status.GetDetail()), "Index out of range:elnaIdx or ilnaIdx");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::SetScPathLoss() "
                            "elnaIdx = " +
                                std::to_string(eLna) + ", ilnaIdx = " + std::to_string(iLna) +
                                " is not allowed, failed"),
                  1u);
        EXPECT_EQ(table.sc.size(), 1u);
    }
}

// A calibration of a base route reads only what it does not measure: the frequencies and the
// temperature offsets, and the path losses of a bypassed carkit (0.03 dB -> 0, -0.04 -> -1,
// truncated toward zero); the other path keeps a zero entry per calibrated combination for the
// evaluation to overwrite. A generation-6 file holds no golden tables, so a frequency
// selection reads none.
TEST_F(RxV8FileTest, ATypeOneCalibrationReadsTheBypassedPathAndNoGoldenTable) {
    const std::string text = std::string("[") + kMain +
                             "]\nDL Frequency(1KHz)=1805000,1842500,0,1879900\n"
                             "Temperature Offset=0.03,-0.04\n"
                             "RX loss hpm G0,g0=0.03,-0.04\nRX loss hpm G2,g1=1.5,-2.25\n"
                             "RX loss hpm G4HL,g1=3,4\nRX loss lpm G2,g1=5,6\n"
                             "RX loss lpm G4HL,gHL=7,8\n[" +
                             kDiv + "]\nCalibration Idx=4\n";
    auto file = File("calibration.ini", text);
    sources.flags = {1, 0};
    CRxT1CalibrationDataUnit unit = Type1();
    unit.m_bypassRxmCal = true;
    ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 0) << unit.m_status.GetStatusText();
    EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{1805000, 1842500}));
    EXPECT_EQ(unit.m_temperatureOffsets, (std::vector<int16_t>{1, -1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, 0, 0, 0), 0);
    EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, 1, 0, 0), -1);
    EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, 1, 2, 1), -72);
    EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 1, 1, 7, 2), 256);
    EXPECT_EQ(unit.m_pathLoss[0].sc.size(), 10u);
    EXPECT_EQ(unit.m_pathLoss[1].sc.size(), 10u);
    EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[1], 1, 1, 7, 2), 0);
    EXPECT_TRUE(unit.m_goldenPathLoss[0].sc.empty() && unit.m_goldenPathLoss[0].v9.empty());
    EXPECT_TRUE(unit.m_goldenPathLoss[1].sc.empty() && unit.m_goldenPathLoss[1].v9.empty());
}

// A key that is missing or cannot be a 16-bit path loss fails the read with 3 (2001 or 2002
// naming section and key); a naming index without a name fails the dump with 3000. The read
// leaves what it got to: the file's list, which the route holds too, and the keys before.
TEST_F(RxV8FileTest, ATypeOneFileThatCannotBeReadLeavesWhatItRead) {
    const std::string head = std::string("[") + kMain +
                             "]\nDL Frequency(1KHz)=1805000,1842500\n"
                             "RX loss hpm G0,g0=1,2\nRX loss hpm G2,g1=1,2\nRX loss lpm G2,g1=1,2\n"
                             "RX loss lpm G4HL,gHL=1,2\n";
    const std::string div = std::string("[") + kDiv + "]\nCalibration Idx=4\n";
    struct Case {
        const char* name;
        std::string text;
        int32_t code;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"a missing key", head + div, 2001, std::string(kMain) + "], Keyword:RX loss hpm G4HL,g1"},
        {"a value beyond 16 bits", head + "RX loss hpm G4HL,g1=1,1024\n" + div, 2002,
         "Keyword:RX loss hpm G4HL,g1"},
        {"an exponent beyond 16 bits", head + "RX loss hpm G4HL,g1=1e10,1\n" + div, 2002,
         "Keyword:RX loss hpm G4HL,g1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = File("bad.ini", c.text);
        CRxT1CalibrationDataUnit unit = Type1();
        unit.m_nativeData = true;
        unit.m_freqKhzList = {1};
        unit.SetScPathLoss(&unit.m_pathLoss[0], 0, 0, 0, 0, 9);
        EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 3);
        EXPECT_EQ(unit.m_status.GetCode(), c.code);
        EXPECT_NE(std::string(unit.m_status.GetDetail()).find(c.detail), std::string::npos)
            << unit.m_status.GetDetail();
        EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{1805000, 1842500}));
        EXPECT_EQ(sources.routeFrequencies, unit.m_freqKhzList);
        // "RX loss hpm G0,g0=1,2", read before the failing key.
        EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, 0, 0, 0), 32);
        EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, 1, 0, 0), 64);
    }

    CRxT1CalibrationDataUnit unit = Type1();
    Fill(&unit);
    sources.badNaming = 2;  // eLNA 7 is named 9, which has no name
    auto dump = File("named.ini", "");
    EXPECT_EQ(CodeOf([&] { unit.DumpCalibrationData2File(dump.get(), 0x2, 0); }), 3000);
    EXPECT_NE(std::string(unit.m_status.GetDetail()).find("elnaGainNameIdx"), std::string::npos);
    sources.badNaming = 0;
    unit.m_rfRouteList.clear();
    EXPECT_EQ(CodeOf([&] { unit.DumpCalibrationData2File(dump.get(), 0x2, 0); }), 3000);
    EXPECT_NE(std::string(unit.m_status.GetDetail()).find("m_rfRouteList"), std::string::npos);
}

// The cross-RAT share dump of a generation-6 unit writes the NR form with the shared index and
// the unit's own band; the NR unit of that index reads it back.
TEST_F(RxV8FileTest, ATypeOneCrossRatShareDumpWritesTheNrSections) {
    sources.shared = true;
    CRxT1CalibrationDataUnit unit = Type1();
    Fill(&unit);
    auto file = Dumped(unit, 0x2 | kDumpCrossRatShare);
    EXPECT_FALSE(file->SectionExists(kMain));
    EXPECT_EQ(file->ReadInteger("NR n3 CID9 RX loss", "Calibration Idx", -1), 9);
    EXPECT_TRUE(file->KeyExists("NR n3 CID9 RXD loss", "RX loss lpm G4HL,gHL"));
    CRxT1CalibrationDataUnit nr = Type1();
    nr.m_ratIndex = 1;
    nr.m_calIdx = 9;
    nr.m_nativeData = true;
    ASSERT_EQ(nr.ReadInitialDataFromFile(file.get(), 0x2, 0), 0) << nr.m_status.GetStatusText();
    EXPECT_EQ(nr.m_pathLoss[1].sc, unit.m_pathLoss[1].sc);
}

TEST_F(RxV8FileTest, ATypeTwoDumpImportsIntoAFreshUnitAsTheSameTables) {
    CRxT2CalibrationDataUnit unit = Type2();
    Fill(&unit);
    auto file = Dumped(unit, 0);

    EXPECT_EQ(
        file->ReadString(kT2Main, "RX srx path1 gbg loss for lpm G4HL,g0,gHL", "").substr(0, 27),
        "-13.40625,-13.00000,-12.593");
    EXPECT_EQ(
        file->ReadString(kT2Main, "RX srx path0 partial on loss for hpm G4HL,g1", "").substr(0, 26),
        "29.65625,30.00000,30.34375");
    EXPECT_EQ(file->CountNumbers(
                  file->ReadString(kT2Div, "RX srx path0 gbg loss for hpm G5HL,g1,g2", "").c_str()),
              64);
    EXPECT_TRUE(file->KeyExists(kT2Div, "RX srx path1 partial on loss for lpm G4HL,gHL"));
    EXPECT_FALSE(file->KeyExists(kT2Main, "RX srx path0 gbg loss for lpm G4,g0,g0"));
    EXPECT_EQ(file->ReadString(kT2Main, "Self-k Used Key", ""), "13,14");
    EXPECT_EQ(file->ReadInteger(kT2Div, "Calibration Idx", -1), 4);
    EXPECT_EQ(file->ReadString(kT2Main, "Temperature Offset", ""),
              "-1.00000,0.09375,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000");
    EXPECT_FALSE(file->KeyExists(kT2Div, "DL Frequency(1KHz)"));
    // The key order of the main section: GBG keys, then SC keys, then the temperature.
    const std::string saved = Text("dump.ini");
    const size_t mainAt = saved.find(std::string("[") + kT2Main + "]");
    const size_t divAt = saved.find(std::string("[") + kT2Div + "]");
    const size_t frequencyAt = saved.find("DL Frequency(1KHz) = ", mainAt);
    const size_t gbgAt = saved.find("RX srx path0 gbg loss for hpm G4,g0,g0 = ", mainAt);
    const size_t scAt = saved.find("RX srx path0 partial on loss for hpm G0,g0 = ", mainAt);
    const size_t temperatureAt = saved.find("Temperature Offset = ", mainAt);
    ASSERT_NE(temperatureAt, std::string::npos);
    EXPECT_LT(frequencyAt, gbgAt);
    EXPECT_LT(gbgAt, scAt);
    EXPECT_LT(scAt, temperatureAt);
    EXPECT_TRUE(divAt < mainAt || divAt > temperatureAt);
    EXPECT_TRUE(unit.IsSectionExist(file.get(), 0));

    CRxT2CalibrationDataUnit fresh = Type2();
    fresh.m_nativeData = true;
    ASSERT_EQ(fresh.ReadInitialDataFromFile(file.get(), 0, 0), 0) << fresh.m_status.GetStatusText();
    EXPECT_EQ(fresh.m_freqKhzList, kFrequencies);
    EXPECT_EQ(fresh.m_temperatureOffsets, (std::vector<int16_t>{-32, 3, 0, 0, 0, 0, 0, 0}));
    for (int path = 0; path < 2; ++path) {
        for (const auto& [key, value] : unit.m_pathLoss[path].sc) {
            EXPECT_EQ(fresh.m_pathLoss[path].sc.at(key), value);
        }
        for (const auto& [key, value] : unit.m_pathLoss[path].gbg) {
            EXPECT_EQ(fresh.m_pathLoss[path].gbg.at(key), value);
        }
        // Every combination of every frequency exists, the uncalibrated ones zero.
        EXPECT_EQ(fresh.m_pathLoss[path].sc.size(), 3u * 2 * 2 * 27);
        EXPECT_EQ(fresh.m_pathLoss[path].gbg.size(), 3u * 2 * 2 * 72);
        EXPECT_EQ(fresh.GetScPathLoss(fresh.m_pathLoss[path], 0, 2, 1, 8, 2), 0);
    }
}

// A calibration reads a bypassed base path from the file and leaves the other path zero; a
// bypassed anchor path is marked 0x7FFF in every calibrated combination and read from nowhere,
// at the two frequencies an anchor route without split bands keeps (the list's ends).
TEST_F(RxV8FileTest, ATypeTwoCalibrationReadsTheBypassedPathAndMarksABypassedAnchor) {
    CRxT2CalibrationDataUnit source = Type2();
    Fill(&source);
    auto file = Dumped(source, 0);

    CRxT2CalibrationDataUnit unit = Type2();
    unit.m_bypassRxdCal = true;
    ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0, 0), 0) << unit.m_status.GetStatusText();
    EXPECT_EQ(unit.GetGbgPathLoss(unit.m_pathLoss[1], 1, 2, 1, 6, 0, 2),
              source.GetGbgPathLoss(source.m_pathLoss[1], 1, 2, 1, 6, 0, 2));
    EXPECT_EQ(unit.GetScPathLoss(unit.m_pathLoss[0], 0, 1, 1, 7, 1), 0);

    CRxT2CalibrationDataUnit anchor = Type2();
    anchor.m_calDataType = CAL_DATA_RX_TYPE2_ANCHOR;
    anchor.m_bypassRxmCal = true;
    ASSERT_EQ(anchor.ReadInitialDataFromFile(file.get(), 0, 0), 0);
    EXPECT_TRUE(sources.anchorAsked);
    EXPECT_EQ(anchor.m_freqKhzList,
              (std::vector<uint32_t>{kFrequencies.front(), kFrequencies.back()}));
    for (uint8_t f = 0; f < 2; ++f) {
        EXPECT_EQ(anchor.GetScPathLoss(anchor.m_pathLoss[0], 1, f, 1, 7, 2), 0x7FFF);
        EXPECT_EQ(anchor.GetGbgPathLoss(anchor.m_pathLoss[0], 0, f, 0, 7, 1, 2), 0x7FFF);
        EXPECT_EQ(anchor.GetScPathLoss(anchor.m_pathLoss[0], 0, f, 0, 8, 0), 0);
        EXPECT_EQ(anchor.GetScPathLoss(anchor.m_pathLoss[1], 0, f, 0, 7, 1), 0);
    }
}

// A Type 2 read that fails leaves what it got to: before the list the unit's own marks, after
// it the file's list, which the route was given.
TEST_F(RxV8FileTest, ATypeTwoFileThatCannotBeReadLeavesWhatItRead) {
    CRxT2CalibrationDataUnit source = Type2();
    Fill(&source);
    auto good = Dumped(source, 0);
    const std::string gbgKey = "RX srx path1 gbg loss for lpm G4HL,g0,gHL";
    struct Case {
        const char* name;
        std::function<void(TIniFile*)> spoil;
        bool accept;
        int result;
        int32_t code;
        std::string detail;
        std::vector<uint32_t> frequencies;  // the unit's list after the read
    };
    const std::vector<uint32_t> own = {1};
    const std::vector<Case> cases = {
        {"no diversity section", [](TIniFile* f) { f->EraseSection(kT2Div); }, true, 2, 2000,
         kT2Div, own},
        {"no main section", [](TIniFile* f) { f->EraseSection(kT2Main); }, true, 2, 2000, kT2Main,
         own},
        {"a missing GBG key", [&](TIniFile* f) { f->DeleteKey(kT2Div, gbgKey.c_str()); }, true, 3,
         2001, std::string(kT2Div) + "], Keyword:" + gbgKey, kFrequencies},
        {"a path loss beyond 16 bits",
         [&](TIniFile* f) { f->WriteString(kT2Div, gbgKey.c_str(), "1,2,-1100"); }, true, 3, 2002,
         gbgKey, kFrequencies},
        {"no frequency",
         [](TIniFile* f) { f->DeleteKey(kT2Main, "DL Frequency(1KHz)"); },
         true,
         3,
         2002,
         "Keyword:DL Frequency(1KHz)",
         {}},
        {"a route that takes no list", [](TIniFile*) {}, false, 1, 3000, "ReadInitialDataFromFile",
         kFrequencies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = Dumped(source, 0);
        c.spoil(file.get());
        sources.acceptRoute = c.accept;
        sources.routeFrequencies = {7};
        CRxT2CalibrationDataUnit unit = Type2();
        unit.m_bypassRxdCal = true;
        unit.m_freqKhzList = {1};
        unit.m_temperatureOffsets = {5};
        unit.SetScPathLoss(&unit.m_pathLoss[0], 0, 0, 0, 0, 0, 9);
        EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0, 0), c.result);
        EXPECT_EQ(unit.m_status.GetCode(), c.code);
        EXPECT_NE(std::string(unit.m_status.GetDetail()).find(c.detail), std::string::npos)
            << unit.m_status.GetDetail();
        EXPECT_EQ(unit.m_freqKhzList, c.frequencies);
        const bool told = c.frequencies == kFrequencies;
        EXPECT_EQ(sources.routeFrequencies, told ? kFrequencies : std::vector<uint32_t>{7});
        if (c.frequencies == own) {
            EXPECT_EQ(unit.m_temperatureOffsets, std::vector<int16_t>{5});
            EXPECT_EQ(unit.m_pathLoss[0].sc.size(), 1u);
            EXPECT_TRUE(unit.m_pathLoss[1].gbg.empty());
        }
    }
    sources.acceptRoute = true;

    // A stop asked for before the dump writes nothing.
    sources.stop = true;
    auto empty = File("stopped.ini", "");
    EXPECT_EQ(CodeOf([&] { source.DumpCalibrationData2File(empty.get(), 0, 0); }), 6002);
    EXPECT_FALSE(source.IsSectionExist(empty.get(), 0));
}

// The sections of both generation-6 forms and their keys in writing order, text for text: the
// calibrated combinations by power mode, eLNA and iLNA (type 2: SC or GBG path outermost, the
// GBG keys before the SC keys and the temperature offsets last).
TEST_F(RxV8FileTest, BothFormsWriteTheFormatsSectionsAndKeysInOrder) {
    using Keys = std::vector<std::string>;
    const auto joined = [](std::initializer_list<Keys> parts) {
        Keys all;
        for (const Keys& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const auto expectLayout = [&](const std::vector<std::pair<std::string, Keys>>& want) {
        const std::vector<fhc_testing::FileSection> layout =
            fhc_testing::FileLayout(folder.File("dump.ini"));
        ASSERT_EQ(layout.size(), want.size());
        for (size_t i = 0; i < layout.size(); ++i) {
            EXPECT_EQ(layout[i].name, want[i].first);
            EXPECT_EQ(layout[i].KeyNames(), want[i].second) << layout[i].name;
        }
    };
    const Keys t1Keys = {"RX loss hpm G0,g0", "RX loss hpm G2,g1", "RX loss hpm G4HL,g1",
                         "RX loss lpm G2,g1", "RX loss lpm G4HL,gHL"};
    {
        SCOPED_TRACE("type 1");
        CRxT1CalibrationDataUnit unit = Type1();
        Fill(&unit);
        Dumped(unit, 0x2);
        expectLayout({{kMain, joined({{"Calibration Idx", "Self-k Used Key", "DL Frequency(1KHz)",
                                       "Temperature Offset"},
                                      t1Keys})},
                      {kDiv, joined({{"Calibration Idx"}, t1Keys})}});
    }
    {
        SCOPED_TRACE("type 2");
        CRxT2CalibrationDataUnit unit = Type2();
        Fill(&unit);
        Dumped(unit, 0);
        Keys gbg;
        Keys sc;
        for (const char* path : {"0", "1"}) {
            const std::string g = std::string("RX srx path") + path + " gbg loss for ";
            gbg.insert(gbg.end(),
                       {g + "hpm G4,g0,g0", g + "hpm G5HL,g1,g2", g + "lpm G4HL,g0,gHL"});
            const std::string c = std::string("RX srx path") + path + " partial on loss for ";
            sc.insert(sc.end(), {c + "hpm G0,g0", c + "hpm G2,g1", c + "hpm G4HL,g1",
                                 c + "lpm G2,g1", c + "lpm G4HL,gHL"});
        }
        expectLayout(
            {{kT2Main, joined({{"Calibration Idx", "Self-k Used Key", "DL Frequency(1KHz)"},
                               gbg,
                               sc,
                               {"Temperature Offset"}})},
             {kT2Div, joined({{"Calibration Idx"}, gbg, sc})}});
        const std::vector<fhc_testing::FileSection> layout =
            fhc_testing::FileLayout(folder.File("dump.ini"));
        ASSERT_EQ(layout.size(), 2u);
        EXPECT_EQ(layout[0].keys[1].second, "13,14");
        EXPECT_EQ(layout[0].keys.back().second,
                  "-1.00000,0.09375,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000");
        // GBG path 1, HPM (7, 1, 2) on the main path: -500 + 13 f + 64 + 7 + 3 * 2.
        EXPECT_EQ(layout[0].keys[3 + 4].second,
                  fhc_testing::FileValues({"-13.21875", "-12.81250", "-12.40625"}, 64));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
