// The Rx type-1 unit of a generation-7 base route and the calibration-data file: its dump under
// the section and key texts the file format fixes, read back into a fresh unit as the same
// tables; the initial read of a calibration (frequencies, temperature offsets, the path losses
// of a bypassed carkit and the golden tables of a frequency selection) with every figure from
// the file's text; and the missing sections and keys that fail it, leaving what it read.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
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

constexpr const char* kMain = "LTE BAND1 CID2 RX loss";
constexpr const char* kDiv = "LTE BAND1 CID2 RXD loss";

// HPM: NV 0 on HG(18)+G2+g1, NV 1 on G0+g0 (no external LNA), NV 1 again (not keyed); LPM: NV 0
// on BP(-6)+G1+g2. The diversity path's gains differ in the internal LNA.
class Sources final : public fhc_testing::Generation7RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return flags;
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override {
        return attributeKnown ? std::optional<uint16_t>(0) : std::nullopt;
    }
    // The gain steps are those of attribute 0.
    uint32_t GetScGainStepCount(bool, uint16_t powerMode, uint16_t attrIdx) override {
        return attrIdx != 0 ? 0 : powerMode == 0 ? 3 : 1;
    }
    int16_t GetScDlPowerByStep(bool, uint16_t, uint8_t, uint16_t, uint16_t) override { return 0; }
    ScGainStep GetScGainByStep(bool, uint16_t powerMode, uint8_t step, uint16_t,
                               bool main) override {
        const uint8_t i = main ? 0 : 3;
        if (powerMode == 1) {
            return ScGainStep{1, static_cast<uint8_t>(main ? 2 : 3), 0, lpmNvIdx};
        }
        const ScGainStep steps[] = {
            {2, static_cast<uint8_t>(main ? 1 : i), 1, 0}, {0, 0, 8, 1}, {5, 0, 3, 1}};
        return steps[step];
    }
    bool IsLpmDerivationOff() override { return true; }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return acceptRoute;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return rxCentralKhz; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t* first, uint32_t* second) override {
        *first = cbKhz[0];
        *second = cbKhz[1];
        return cbKhz[0] != 0;
    }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>& subBands) override {
        criteriaSubBands = subBands;
    }
    uint32_t rxCentralKhz = 0;
    uint8_t lpmNvIdx = 0;        // the NV index of the LPM step
    bool attributeKnown = true;  // the calibration index has an Rx attribute
    uint32_t cbKhz[2] = {0, 0};
    std::vector<uint8_t> criteriaSubBands;

    std::vector<int8_t> flags;
    std::vector<uint32_t> routeFrequencies;
    bool acceptRoute = true;
};

class RxCalibrationDataFileTest : public ::testing::Test {
  protected:
    std::unique_ptr<TIniFile> File(const std::string& name, const std::string& text) {
        const std::string path = folder.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return std::make_unique<TIniFile>(path.c_str());
    }
    CRxT1CalibrationDataUnit Unit() {
        CRxT1CalibrationDataUnit unit(0, &sources);
        unit.m_band = 1;
        unit.m_calIdx = 2;
        unit.m_sxIdxList = {7};
        unit.m_carkitList = {1, 2};
        unit.m_freqLimit[0] = 2170000;
        unit.m_freqLimit[1] = 2110000;
        return unit;
    }
    // A file with the frequencies, temperature offsets and path losses of both paths.
    static std::string BothPathsText() {
        return std::string("[") + kMain +
               "]\nDL Frequency(1KHz)=2112500,2140000,2167500,0\n"
               "Temperature Offset=0.03,-0.04,1,0,0,0,0,0\n"
               "RX Loss HPM HG(18)+G2+g1=0.03,-0.04,1.5\nRX Loss HPM G0+g0=1,2,3\n"
               "RX Loss LPM BP(-6)+G1+g2=-2.25,0,0\n"
               "[" +
               kDiv +
               "]\nRX Loss HPM HG(18)+G2+g3=4,5,6\nRX Loss HPM G0+g0=0,0,0\n"
               "RX Loss LPM BP(-6)+G1+g3=0,0,0\n";
    }
    // Distinct path losses per path, power mode, frequency and gain step.
    static void Fill(CRxT1CalibrationDataUnit* unit, Sources* sources) {
        unit->m_freqKhzList = {2112500, 2140000, 2167500};
        unit->m_temperatureOffsets = {32, -16, 1, 0, 0, 0, -1, 64};
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < 3; ++f) {
                    for (uint8_t s = 0; s < (mode == 0 ? 2 : 1); ++s) {
                        const ScGainStep step =
                            sources->GetScGainByStep(false, mode, s, 0, path == 0);
                        CRxT1CalibrationDataUnit::SetScPathLossV9(
                            &unit->m_pathLoss[path], mode, f, step,
                            static_cast<int16_t>(48 - 120 * f + 7 * s + 300 * path - 50 * mode));
                    }
                }
            }
        }
    }

    // Every offset NV index with a gain step, on both paths and power modes, at each of the
    // unit's channels.
    static void FillSxOffset(CRxT1CalibrationDataUnit* unit, Sources* sources) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t f = 0; f < unit->m_freqKhzList.size(); ++f) {
                CRxT1CalibrationDataUnit::SetScPathLossV9(
                    &unit->m_pathLoss[path], 0, f,
                    sources->GetScGainByStep(true, 0, 0, 0, path == 0),
                    static_cast<int16_t>(48 + f + 100 * path));
                CRxT1CalibrationDataUnit::SetScPathLossV9(
                    &unit->m_pathLoss[path], 0, f,
                    sources->GetScGainByStep(true, 0, 1, 0, path == 0), 40);
                CRxT1CalibrationDataUnit::SetScPathLossV9(
                    &unit->m_pathLoss[path], 1, f,
                    sources->GetScGainByStep(true, 1, 0, 0, path == 0), -72);
            }
        }
    }
    // Every path loss of `sent` is in `read` under its key, with its value and iLNA, and `read`
    // holds no more; with `externalGains` (a form that stores them) also its eLNA and aeLNA.
    static void ExpectSameTables(const CRxT1CalibrationDataUnit& read,
                                 const CRxT1CalibrationDataUnit& sent, bool externalGains = false) {
        for (int path = 0; path < 2; ++path) {
            ASSERT_EQ(read.m_pathLoss[path].v9.size(), sent.m_pathLoss[path].v9.size()) << path;
            for (const auto& [key, entry] : sent.m_pathLoss[path].v9) {
                const auto found = read.m_pathLoss[path].v9.find(key);
                ASSERT_NE(found, read.m_pathLoss[path].v9.end());
                EXPECT_EQ(found->second.pathLoss, entry.pathLoss);
                EXPECT_EQ(found->second.iLna, entry.iLna);
                if (externalGains) {
                    EXPECT_EQ(found->second.eLna, entry.eLna);
                    EXPECT_EQ(found->second.aeLna, entry.aeLna);
                }
            }
        }
    }
    // A native unit of a kind that holds marks an import must keep when it fails: one
    // frequency, one temperature offset, one sub-band position and one main path loss.
    CRxT1CalibrationDataUnit NativeUnit(uint32_t type, bool tuningSupport) {
        CRxT1CalibrationDataUnit unit = Unit();
        unit.m_calDataType = type;
        unit.m_nativeData = true;
        unit.m_useTuningData = tuningSupport;
        unit.m_keepsOwnTuningData = tuningSupport;  // tuning support needs both bits
        unit.m_freqKhzList = {1};
        unit.m_temperatureOffsets = {5};
        unit.m_subBandIdxList = {9};
        CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 0, ScGainStep{}, 9);
        return unit;
    }
    // The saved file `name` imported (options Rx and Rx tuning) into `read`: the same tables
    // as `sent`, and the frequencies it holds.
    void ExpectImportsBack(const std::string& name, CRxT1CalibrationDataUnit read,
                           const CRxT1CalibrationDataUnit& sent,
                           const std::vector<uint32_t>& frequencies) {
        auto file = std::make_unique<TIniFile>(folder.File(name).c_str());
        read.m_pathLoss[0] = {};
        read.m_pathLoss[1] = {};
        ASSERT_EQ(read.ReadInitialDataFromFile(file.get(), 0x202, 0), 0)
            << read.m_status.GetStatusText();
        EXPECT_EQ(read.m_freqKhzList, frequencies);
        ExpectSameTables(read, sent);
        afterImport = std::move(read);
    }
    // An import of the saved file `name` with one part broken: a section erased (no key), a
    // key deleted (no value) or a key's value replaced. The read answers `result` (-1: it
    // throws) with `code` and a detail holding `detail`, and leaves what it read up to there:
    // `frequencies` (empty: the unit, a NativeUnit, keeps all its marks), which the route holds
    // too when it was `told`.
    struct BrokenImport {
        const char* name;
        std::string section;
        std::string key;
        const char* value;
        int result;
        int32_t code;
        std::string detail;
        std::string line = "";  // an error line the failure logs, when the case names one
        std::vector<uint32_t> frequencies = {};
        bool told = false;
    };
    void ExpectBrokenImportFails(const std::string& name, const BrokenImport& c,
                                 CRxT1CalibrationDataUnit read) {
        SCOPED_TRACE(c.name);
        auto file = std::make_unique<TIniFile>(folder.File(name).c_str());
        ASSERT_TRUE(file->SectionExists(c.section.c_str()));
        if (c.key.empty()) {
            file->EraseSection(c.section.c_str());
        } else if (c.value == nullptr) {
            ASSERT_TRUE(file->KeyExists(c.section.c_str(), c.key.c_str()));
            file->DeleteKey(c.section.c_str(), c.key.c_str());
        } else {
            file->WriteString(c.section.c_str(), c.key.c_str(), c.value);
        }
        int result = -1;
        sources.routeFrequencies = {7};
        testing_support::CapturedLog log;
        const int thrown =
            CodeOf([&] { result = read.ReadInitialDataFromFile(file.get(), 0x202, 0); });
        if (!c.line.empty()) {
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u) << c.line;
        }
        EXPECT_EQ(thrown, c.result < 0 ? c.code : 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(read.m_status.GetCode(), c.code);
        EXPECT_NE(std::string(read.m_status.GetDetail()).find(c.detail), std::string::npos)
            << read.m_status.GetDetail();
        EXPECT_EQ(sources.routeFrequencies, c.told ? read.m_freqKhzList : std::vector<uint32_t>{7});
        if (!c.frequencies.empty()) {
            EXPECT_EQ(read.m_freqKhzList, c.frequencies);
            return;
        }
        EXPECT_EQ(read.m_freqKhzList, std::vector<uint32_t>{1});
        EXPECT_EQ(read.m_temperatureOffsets, std::vector<int16_t>{5});
        EXPECT_EQ(read.m_subBandIdxList, std::vector<uint8_t>{9});
        ASSERT_EQ(read.m_pathLoss[0].v9.size(), 1u);
        EXPECT_EQ(read.GetScPathLossV9(read.m_pathLoss[0], 0, 0, 0), 9);
        EXPECT_TRUE(read.m_pathLoss[1].v9.empty());
    }

    Sources sources;
    testing_support::TemporaryFolder folder;
    // The unit of the last import that ExpectImportsBack made.
    std::optional<CRxT1CalibrationDataUnit> afterImport;
};

TEST_F(RxCalibrationDataFileTest, ADumpImportsIntoAFreshUnitAsTheSameTables) {
    CRxT1CalibrationDataUnit unit = Unit();
    Fill(&unit, &sources);
    auto dump = File("dump.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0x202, 0));
    ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);
    auto file = std::make_unique<TIniFile>(folder.File("dump.ini").c_str());

    // The keys are the gain names; the NV index's second step gets none, 64 values each.
    EXPECT_EQ(file->ReadString(kMain, "RX Loss HPM HG(18)+G2+g1", "").substr(0, 33),
              "1.50000,-2.25000,-6.00000,0.00000");
    EXPECT_EQ(file->ReadString(kMain, "RX Loss HPM G0+g0", "").substr(0, 32),
              "1.71875,-2.03125,-5.78125,0.0000");
    EXPECT_EQ(file->ReadString(kMain, "RX Loss LPM BP(-6)+G1+g2", "").substr(0, 9), "-0.06250,");
    EXPECT_FALSE(file->KeyExists(kMain, "RX Loss HPM HG(16)+G5+g0"));
    EXPECT_TRUE(file->KeyExists(kDiv, "RX Loss HPM HG(18)+G2+g3"));
    EXPECT_EQ(file->CountNumbers(file->ReadString(kMain, "RX Loss HPM G0+g0", "").c_str()), 64);
    EXPECT_EQ(file->ReadString(kMain, "Temperature Offset", ""),
              "1.00000,-0.50000,0.03125,0.00000,0.00000,0.00000,-0.03125,2.00000");
    EXPECT_EQ(file->ReadInteger(kMain, "Calibration Idx", -1), 2);
    EXPECT_EQ(file->ReadInteger(kDiv, "Base RF Route", -1), 7);
    EXPECT_EQ(file->ReadString(kMain, "DL Frequency(1KHz)", "").substr(0, 24),
              "2112500,2140000,2167500,");
    EXPECT_TRUE(unit.IsSectionExist(file.get(), 0x2));
    EXPECT_FALSE(unit.IsSectionExist(file.get(), 0x0));
    // Rx (0x2) asks for a Cal section, Rx tuning (0x200) for a "Tuning Data" one, either path.
    const std::pair<std::string, std::pair<bool, bool>> alone[] = {
        {std::string(kDiv), {true, false}}, {std::string(kDiv) + " Tuning Data", {false, true}}};
    for (const auto& [section, found] : alone) {
        SCOPED_TRACE(section);
        auto one = File("one.ini", "[" + section + "]\nCalibration Idx=2\n");
        EXPECT_EQ(unit.IsSectionExist(one.get(), 0x2), found.first);
        EXPECT_EQ(unit.IsSectionExist(one.get(), 0x200), found.second);
    }

    CRxT1CalibrationDataUnit fresh = Unit();
    fresh.m_nativeData = true;
    ASSERT_EQ(fresh.ReadInitialDataFromFile(file.get(), 0x202, 0), 0)
        << fresh.m_status.GetStatusText();
    EXPECT_EQ(fresh.m_freqKhzList, unit.m_freqKhzList);
    EXPECT_EQ(fresh.m_temperatureOffsets, unit.m_temperatureOffsets);
    ExpectSameTables(fresh, unit, true);
    EXPECT_EQ(sources.routeFrequencies, unit.m_freqKhzList);
}

// A calibration reads the frequencies and temperature offsets (0.03 dB -> 1 and -0.04 -> -1,
// rounded half away from zero), the path losses only of a bypassed carkit (0.03 dB -> 0 and
// -0.04 -> -1, truncated toward zero) and, with a frequency selection, the golden tables.
TEST_F(RxCalibrationDataFileTest, ACalibrationReadsWhatItDoesNotMeasure) {
    auto file = File("golden.ini", BothPathsText());
    CRxT1CalibrationDataUnit unit = Unit();
    ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 0) << unit.m_status.GetStatusText();
    EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{2112500, 2140000, 2167500}));
    EXPECT_EQ(unit.m_temperatureOffsets, (std::vector<int16_t>{1, -1, 32, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(unit.m_pathLoss[0].v9.empty()) << "a calibration measures its path losses";

    // A phone that keeps its own tuning data keeps its temperature offsets, with or without
    // the tuning sections.
    for (const bool tuningSupport : {false, true}) {
        SCOPED_TRACE(tuningSupport);
        CRxT1CalibrationDataUnit own = Unit();
        own.m_keepsOwnTuningData = true;
        own.m_useTuningData = tuningSupport;
        own.m_temperatureOffsets = {5};
        own.m_freqKhzList = {2112500, 2140000};  // the phone's list, kept with tuning support
        auto split = File("own.ini", BothPathsText());
        ASSERT_EQ(own.ReadInitialDataFromFile(split.get(), 0x202, 0), 0)
            << own.m_status.GetStatusText();
        EXPECT_EQ(own.m_temperatureOffsets, std::vector<int16_t>{5});
    }

    CRxT1CalibrationDataUnit bypassed = Unit();
    bypassed.m_bypassRxmCal = true;
    sources.flags = {1, 0, 1};
    ASSERT_EQ(bypassed.ReadInitialDataFromFile(file.get(), 0x2, 0), 0);
    EXPECT_EQ(bypassed.GetScPathLossV9(bypassed.m_pathLoss[0], 0, 0, 0), 0);
    EXPECT_EQ(bypassed.GetScPathLossV9(bypassed.m_pathLoss[0], 0, 1, 0), -1);
    EXPECT_EQ(bypassed.GetScPathLossV9(bypassed.m_pathLoss[0], 0, 2, 0), 48);
    EXPECT_EQ(bypassed.GetScPathLossV9(bypassed.m_pathLoss[0], 1, 0, 0), -72);
    EXPECT_TRUE(bypassed.m_pathLoss[1].v9.empty());
    EXPECT_EQ(bypassed.GetScPathLossV9(bypassed.m_goldenPathLoss[1], 0, 2, 0), 192);
}

// A failed read names what it missed and leaves what it read up to there: the file's list once
// it was read, which the route holds too once it was told; before the list, the unit's own.
TEST_F(RxCalibrationDataFileTest, AMissingSectionOrKeyFailsNamingItAndLeavesWhatItRead) {
    struct Case {
        const char* name;
        std::string text;
        bool bypass;
        int result;
        int32_t code;
        std::string detail;
        std::vector<uint32_t> frequencies;  // what the unit holds after the read
        bool told;                          // the route was given the list
    };
    const std::vector<uint32_t> own = {1};
    const std::vector<uint32_t> read = {2112500, 2140000};
    const std::string main = std::string("[") + kMain +
                             "]\nDL Frequency(1KHz)=2112500,2140000,0\n"
                             "RX Loss HPM HG(18)+G2+g1=1,2\nRX Loss HPM G0+g0=1,2\n";
    const std::string div = std::string("[") + kDiv + "]\nCalibration Idx=2\n";
    const std::vector<Case> cases = {
        {"no diversity section", main, false, 2, 2000, kDiv, own, false},
        {"no LPM key of a bypassed carkit", main + div, true, 3, 2001,
         std::string(kMain) + "], Keyword:RX Loss LPM BP(-6)+G1+g2", read, true},
        {"no frequency",
         std::string("[") + kMain + "]\nCalibration Idx=2\n" + div,
         false,
         3,
         2002,
         "Keyword:DL Frequency(1KHz)",
         {},
         false},
        {"a temperature beyond 16 bits", main + "Temperature Offset=1024,0\n" + div, false, 3, 2002,
         "Keyword:Temperature Offset", read, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = File("bad.ini", c.text);
        sources.routeFrequencies = {7};
        CRxT1CalibrationDataUnit unit = Unit();
        unit.m_bypassRxmCal = c.bypass;
        unit.m_freqKhzList = {1};
        unit.m_temperatureOffsets = {5};
        CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 0, ScGainStep{}, 9);
        int result = -1;
        EXPECT_EQ(CodeOf([&] { result = unit.ReadInitialDataFromFile(file.get(), 0x2, 0); }), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(unit.m_status.GetCode(), c.code);
        EXPECT_NE(std::string(unit.m_status.GetDetail()).find(c.detail), std::string::npos)
            << unit.m_status.GetDetail();
        EXPECT_EQ(unit.m_freqKhzList, c.frequencies);
        EXPECT_EQ(sources.routeFrequencies, c.told ? c.frequencies : std::vector<uint32_t>{7});
        if (c.frequencies == own) {
            EXPECT_EQ(unit.m_temperatureOffsets, std::vector<int16_t>{5});
            EXPECT_EQ(unit.GetScPathLossV9(unit.m_pathLoss[0], 0, 0, 0), 9);
        }
    }
    // A frequency outside the band's downlink is refused by throwing, naming the value.
    auto file = File("wide.ini",
                     std::string("[") + kMain + "]\nDL Frequency(1KHz)=2112500,2170001,0\n" + div);
    CRxT1CalibrationDataUnit unit = Unit();
    sources.routeFrequencies = {7};
    EXPECT_EQ(CodeOf([&] { unit.ReadInitialDataFromFile(file.get(), 0x2, 0); }), 2002);
    EXPECT_NE(std::string(unit.m_status.GetDetail()).find("2170001"), std::string::npos);
    EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{2112500, 2170001}));
    EXPECT_EQ(sources.routeFrequencies, std::vector<uint32_t>{7});
}

// The SX-offset units keep the channels of the base route's list: RX_LMHB the one nearest the
// central frequency (the upper one on a tie), RX_CB the two nearest its configured pair; their
// sections carry the positions, channels and path losses (RX_LMHB with six decimals) that an
// import reads back.
// A dump with the cross-RAT share option writes the NR form of the unit's sections, with the
// shared route's NR calibration index and the unit's own band, and reads back into an NR unit
// of that index as the same tables; a route without a shared index fails 4005 before anything
// is written. A V9r phone's dump leaves the temperature offsets out.
TEST_F(RxCalibrationDataFileTest, ACrossRatShareDumpWritesTheOtherRatsSections) {
    sources.sharedCids[{0, 2}] = 5;
    CRxT1CalibrationDataUnit unit = Unit();
    Fill(&unit, &sources);
    auto file = File("shared.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(file.get(), 0x202 | kDumpCrossRatShare, 0));
    const char* nrMain = "NR n1 CID5 RX loss";
    EXPECT_FALSE(file->SectionExists(kMain));
    EXPECT_EQ(file->ReadInteger(nrMain, "Calibration Idx", -1), 5);
    EXPECT_EQ(file->ReadInteger("NR n1 CID5 RXD loss", "Base RF Route", -1), 7);
    EXPECT_EQ(file->ReadString(nrMain, "RX Loss HPM G0+g0", "").substr(0, 32),
              "1.71875,-2.03125,-5.78125,0.0000");
    EXPECT_TRUE(file->KeyExists(nrMain, "Temperature Offset"));

    CRxT1CalibrationDataUnit nr = Unit();
    nr.m_ratIndex = 1;
    nr.m_calIdx = 5;
    nr.m_nativeData = true;
    ASSERT_EQ(nr.ReadInitialDataFromFile(file.get(), 0x202, 0), 0) << nr.m_status.GetStatusText();
    ExpectSameTables(nr, unit);

    auto untouched = File("unshared.ini", "");
    CRxT1CalibrationDataUnit alone = Unit();
    alone.m_calIdx = 3;
    Fill(&alone, &sources);
    EXPECT_EQ(CodeOf([&] {
                  alone.DumpCalibrationData2File(untouched.get(), 0x202 | kDumpCrossRatShare, 0);
              }),
              4005);
    EXPECT_STREQ(alone.m_status.GetDetail(),
                 "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DumpRxmBaseCalDataToFile");
    EXPECT_FALSE(untouched->SectionExists("NR n1 CID3 RX loss"));
    EXPECT_FALSE(untouched->SectionExists("NR n1 CID3 RX loss Tuning Data"));
    EXPECT_FALSE(untouched->SectionExists("LTE BAND1 CID3 RX loss"));

    sources.v9r = true;
    auto v9r = File("v9r.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(v9r.get(), 0x202, 0));
    EXPECT_FALSE(v9r->KeyExists(kMain, "Temperature Offset"));
    EXPECT_TRUE(v9r->KeyExists(kMain, "RX Loss HPM G0+g0"));
}

// Every dump names the unit between its opening and closing lines with the RAT and the
// calibration index of the section it writes: with the share option, NR and the shared index,
// on both paths, the SX-offset forms included.
TEST_F(RxCalibrationDataFileTest, EachDumpNamesTheUnitByTheSectionItWrites) {
    sources.sharedCids[{0, 2}] = 9;
    struct Case {
        CalDataType type;
        uint32_t option;
        std::vector<std::string> lines;
    };
    const std::string q = "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::";
    const std::string tail = "() calUnit4, NR bandNo = 1, calIdx = 9, feIdx = 3, sxIdx = (7, 8)";
    const std::string own = "() calUnit4, LTE bandNo = 1, calIdx = 2, feIdx = 3, sxIdx = (7, 8)";
    const Case cases[] = {
        {CAL_DATA_RX_TYPE1,
         0x202 | kDumpCrossRatShare,
         {q + "DumpRxmBaseCalDataToFile" + tail, q + "DumpRxdBaseCalDataToFile" + tail}},
        {CAL_DATA_RX_TYPE1,
         0x202,
         {q + "DumpRxmBaseCalDataToFile" + own, q + "DumpRxdBaseCalDataToFile" + own}},
        {CAL_DATA_RX_LMHB,
         0x2 | kDumpCrossRatShare,
         {q + "DumpRxmLmhbCalDataToFile" + tail, q + "DumpRxdLmhbCalDataToFile" + tail}},
        {CAL_DATA_RX_CB,
         0x2 | kDumpCrossRatShare,
         {q + "DumpRxmCbCalDataToFile" + tail, q + "DumpRxdCbCalDataToFile" + tail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        CRxT1CalibrationDataUnit unit = Unit();
        unit.m_unitIdx = 4;
        unit.m_feIdx = 3;
        unit.m_sxIdxList = {7, 8};
        unit.m_calDataType = c.type;
        if (c.type == CAL_DATA_RX_TYPE1) {
            Fill(&unit, &sources);
        } else {
            unit.m_freqKhzList = {2140000, 2150000};
            unit.m_subBandIdxList = {1, 2};
        }
        auto file = File("named.ini", "");
        testing_support::CapturedLog log;
        ASSERT_TRUE(unit.DumpCalibrationData2File(file.get(), c.option, 0));
        std::vector<std::string> named;
        for (const auto& line : log.Lines()) {
            if (line.text.find("() calUnit") != std::string::npos) {
                named.push_back(line.text);
            }
        }
        EXPECT_EQ(named, c.lines);
    }
}

// An SX-offset unit read from the phone without its channel positions writes nothing and warns
// per path. With the share option the main path warns before it looks its shared index up, the
// diversity path looks it up first: an index the share table lacks fails there with 4005.
TEST_F(RxCalibrationDataFileTest, AnSxOffsetUnitWithoutItsPositionsWarnsAndWritesNothing) {
    const std::string q = "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::";
    struct Form {
        CalDataType type;
        const char* group;  // in the method names
        const char* warning;
    };
    const Form forms[] = {
        {CAL_DATA_RX_LMHB, "Lmhb", " skip RX_LMHB dump, frequency information not loaded"},
        {CAL_DATA_RX_CB, "Cb", " skip RX_CB dump, frequency information not loaded"}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.group);
        const std::string mainLine = q + "DumpRxm" + form.group + "CalDataToFile" + form.warning;
        const std::string divLine = q + "DumpRxd" + form.group + "CalDataToFile" + form.warning;
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(shared);
            CRxT1CalibrationDataUnit unit = Unit();
            unit.m_calDataType = form.type;
            unit.m_nativeData = true;
            unit.m_sxIdxList = {7};
            unit.m_freqKhzList = {2140000, 2150000};
            auto file = File("skipped.ini", "");
            testing_support::CapturedLog log;
            const int code = CodeOf([&] {
                unit.DumpCalibrationData2File(file.get(), 0x2 | (shared ? kDumpCrossRatShare : 0),
                                              0);
            });
            EXPECT_EQ(code, shared ? 4005 : 0);
            EXPECT_EQ(log.Count(LOG_LEVEL_WARNING, mainLine), 1u);
            EXPECT_EQ(log.Count(LOG_LEVEL_WARNING, divLine), shared ? 0u : 1u);
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Failed to find cross share CID for LTE CID 2"),
                      shared ? 1u : 0u);
            EXPECT_FALSE(file->SectionExists("LTE BAND1 CID2 RF7 RX loss Offset"));
            EXPECT_FALSE(file->SectionExists("LTE BAND1 CID2 RF7 RXD loss Offset"));
        }
    }
}

// A file that takes no key (its path is a folder) fails an SX-offset dump 3000 naming the dump.
TEST_F(RxCalibrationDataFileTest, AnSxOffsetDumpIntoAFileThatTakesNoKeyFails3000) {
    CRxT1CalibrationDataUnit unit = Unit();
    unit.m_calDataType = CAL_DATA_RX_LMHB;
    unit.m_sxIdxList = {7};
    unit.m_freqKhzList = {2140000};
    unit.m_subBandIdxList = {1};
    TIniFile folderFile(folder.Path().c_str());
    EXPECT_EQ(CodeOf([&] { unit.DumpCalibrationData2File(&folderFile, 0x2, 0); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(),
                 "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::DumpRxmLmhbCalDataToFile");
}

// Keys are written for the LNA NV indexes 0 to 8 only: a step whose NV index is 9 gets none;
// a calibration index without an Rx attribute is keyed by attribute 0's gains.
TEST_F(RxCalibrationDataFileTest, OnlyTheNvIndexesUpTo8OfTheUnitsAttributeGetAKey) {
    CRxT1CalibrationDataUnit unit = Unit();
    Fill(&unit, &sources);
    for (const uint8_t nv : {uint8_t{8}, uint8_t{9}}) {
        SCOPED_TRACE(static_cast<int>(nv));
        sources.lpmNvIdx = nv;
        auto file = File("nv.ini", "");
        ASSERT_TRUE(unit.DumpCalibrationData2File(file.get(), 0x202, 0));
        EXPECT_TRUE(file->KeyExists(kMain, "RX Loss HPM G0+g0"));
        EXPECT_EQ(file->KeyExists(kMain, "RX Loss LPM BP(-6)+G1+g2"), nv == 8);
        EXPECT_EQ(file->KeyExists(kDiv, "RX Loss LPM BP(-6)+G1+g3"), nv == 8);
    }

    // An index without an Rx attribute takes the gains of attribute 0.
    sources.lpmNvIdx = 0;
    sources.attributeKnown = false;
    auto file = File("attribute.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(file.get(), 0x202, 0));
    EXPECT_TRUE(file->KeyExists(kMain, "RX Loss HPM G0+g0"));
    EXPECT_TRUE(file->KeyExists(kMain, "RX Loss LPM BP(-6)+G1+g2"));
    EXPECT_TRUE(file->KeyExists(kDiv, "RX Loss LPM BP(-6)+G1+g3"));
}

// A stop asked for before a unit's dump ends it with the stop status and leaves the file
// without the unit's sections; a route that does not take the channels' sub-band positions
// refuses the read (1).
TEST_F(RxCalibrationDataFileTest, AStopBeforeTheDumpWritesNothingAndARefusedIndexMapFailsTheRead) {
    CRxT1CalibrationDataUnit unit = Unit();
    Fill(&unit, &sources);
    sources.stopRequested = true;
    auto file = File("stopped.ini", "");
    EXPECT_EQ(CodeOf([&] { unit.DumpCalibrationData2File(file.get(), 0x202, 0); }), 6002);
    EXPECT_FALSE(file->SectionExists(kMain));
    EXPECT_FALSE(file->SectionExists("LTE BAND1 CID2 RX loss Tuning Data"));

    sources.stopRequested = false;
    sources.rxCentralKhz = 2150000;
    sources.acceptIndexMap = false;
    auto base = File("base.ini", std::string("[") + kMain +
                                     "]\nDL Frequency(1KHz)=2112500,2140000,2167500\n[" + kDiv +
                                     "]\nCalibration Idx=2\n");
    CRxT1CalibrationDataUnit lmhb = Unit();
    lmhb.m_calDataType = CAL_DATA_RX_LMHB;
    EXPECT_EQ(lmhb.ReadInitialDataFromFile(base.get(), 0x2, 0), 1);
    EXPECT_EQ(lmhb.m_status.GetCode(), 3000);
}

// The SX-offset forms follow the same owner: the NR section of the shared index.
TEST_F(RxCalibrationDataFileTest, ACrossRatShareDumpOfAnSxOffsetUnitWritesTheNrSection) {
    sources.sharedCids[{0, 2}] = 9;
    CRxT1CalibrationDataUnit unit = Unit();
    unit.m_calDataType = CAL_DATA_RX_LMHB;
    unit.m_freqKhzList = {2140000};
    unit.m_subBandIdxList = {1};
    auto file = File("lmhb.ini", "");
    testing_support::CapturedLog log;
    ASSERT_TRUE(unit.DumpCalibrationData2File(file.get(), 0x2 | kDumpCrossRatShare, 0));
    EXPECT_EQ(file->ReadInteger("NR n1 CID9 RF7 RX loss Offset", "Calibration Idx", -1), 9);
    EXPECT_TRUE(file->SectionExists("NR n1 CID9 RF7 RXD loss Offset"));
    EXPECT_FALSE(file->SectionExists("LTE BAND1 CID2 RF7 RX loss Offset"));
    // Each path's section opens and closes with its own lines.
    std::vector<std::string> frames;
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("Write RX", 0) == 0) {
            frames.push_back(line.text);
        }
    }
    EXPECT_EQ(frames, (std::vector<std::string>{
                          "Write RXM LMHB section [NR n1 CID9 RF7 RX loss Offset] start",
                          "Write RXM LMHB section [NR n1 CID9 RF7 RX loss Offset] end",
                          "Write RXD LMHB section [NR n1 CID9 RF7 RXD loss Offset] start",
                          "Write RXD LMHB section [NR n1 CID9 RF7 RXD loss Offset] end"}));
}

TEST_F(RxCalibrationDataFileTest, SxOffsetUnitsKeepTheirChannelsAndReadBackTheirSections) {
    const std::string base = std::string("[") + kMain +
                             "]\nDL Frequency(1KHz)=2112500,2140000,2167500\n[" + kDiv +
                             "]\nCalibration Idx=2\n";
    struct Pick {
        uint32_t type;
        uint32_t central;
        uint32_t cb[2];
        std::vector<uint32_t> channels;
        std::vector<uint8_t> positions;
    };
    const std::vector<Pick> picks = {
        {CAL_DATA_RX_LMHB, 2150000, {0, 0}, {2140000}, {1}},
        {CAL_DATA_RX_LMHB, 2126250, {0, 0}, {2140000}, {1}},
        {CAL_DATA_RX_LMHB, 2113000, {0, 0}, {2112500}, {0}},
        {CAL_DATA_RX_CB, 0, {2115000, 2160000}, {2112500, 2167500}, {0, 2}},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.central + pick.cb[0]);
        sources.rxCentralKhz = pick.central;
        sources.cbKhz[0] = pick.cb[0];
        sources.cbKhz[1] = pick.cb[1];
        auto file = File("base.ini", base);
        CRxT1CalibrationDataUnit unit = Unit();
        unit.m_calDataType = pick.type;
        ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 0)
            << unit.m_status.GetStatusText();
        EXPECT_EQ(unit.m_freqKhzList, pick.channels);
        EXPECT_EQ(unit.m_subBandIdxList, pick.positions);
        EXPECT_EQ(sources.criteriaSubBands, pick.positions);
        // The route learns each channel's sub-band position.
        std::map<uint32_t, uint8_t> indexMap;
        for (size_t c = 0; c < pick.channels.size(); ++c) {
            indexMap[pick.channels[c]] = pick.positions[c];
        }
        EXPECT_EQ(sources.routeIndexMap, indexMap);

        FillSxOffset(&unit, &sources);
        ASSERT_TRUE(unit.DumpCalibrationData2File(file.get(), 0x202, 0));
        ASSERT_EQ(file->SaveFile(), E_INI_FILE_OK);
        auto reread = std::make_unique<TIniFile>(folder.File("base.ini").c_str());
        const std::string offset = "LTE BAND1 CID2 RF7 RX loss Offset";
        const bool cb = pick.type == CAL_DATA_RX_CB;
        EXPECT_EQ(reread->ReadString(offset.c_str(), "Sub-band Idx", ""),
                  cb ? "0,2" : std::to_string(pick.positions[0]));
        EXPECT_EQ(reread->ReadString(offset.c_str(),
                                     cb ? "DL Frequency(1KHz) f0,f1" : "DL Frequency(1KHz) f0", ""),
                  cb ? "2112500,2167500" : std::to_string(pick.channels[0]));
        EXPECT_EQ(reread->ReadString(offset.c_str(),
                                     cb ? "RX Loss HPM g0 f0,f1" : "RX Loss HPM g0 f0", ""),
                  cb ? "1.50000,1.53125" : "1.500000");
        EXPECT_TRUE(reread->KeyExists("LTE BAND1 CID2 RF7 RXD loss Offset",
                                      cb ? "RX Loss LPM g2 f0,f1" : "RX Loss LPM g2 f0"));

        CRxT1CalibrationDataUnit fresh = Unit();
        fresh.m_calDataType = pick.type;
        fresh.m_nativeData = true;
        ASSERT_EQ(fresh.ReadInitialDataFromFile(reread.get(), 0x202, 0), 0)
            << fresh.m_status.GetStatusText();
        EXPECT_EQ(fresh.m_freqKhzList, pick.channels);
        EXPECT_EQ(fresh.m_subBandIdxList, pick.positions);
        ExpectSameTables(fresh, unit);
    }
    // A central frequency above the list finds no channel; a native CB unit without its
    // section takes the default channels and then misses the section (2).
    sources.rxCentralKhz = 2169000;
    auto file = File("base.ini", base);
    CRxT1CalibrationDataUnit above = Unit();
    above.m_calDataType = CAL_DATA_RX_LMHB;
    EXPECT_EQ(above.ReadInitialDataFromFile(file.get(), 0x2, 0), 3);
    EXPECT_EQ(above.m_freqKhzList, (std::vector<uint32_t>{2112500, 2140000, 2167500}));
    CRxT1CalibrationDataUnit native = Unit();
    native.m_calDataType = CAL_DATA_RX_CB;
    native.m_nativeData = true;
    EXPECT_EQ(native.ReadInitialDataFromFile(file.get(), 0x2, 0), 2);
    EXPECT_STREQ(native.m_status.GetDetail(), "Section:[LTE BAND1 CID2 RF7 RX loss Offset]");
    // A native import takes that answer: the unit keeps the channels the route was given.
    EXPECT_EQ(native.m_freqKhzList, (std::vector<uint32_t>{3300000, 3300000}));
    EXPECT_EQ(sources.routeFrequencies, native.m_freqKhzList);
}

// The CB channels of the list 2112500, 2140000, 2167500: the first is the entry nearer to the
// first configured channel among the first one reaching it and the one before; the second is
// searched from the entry after the one that reached the first channel, and may step back
// onto it, so two configured channels nearest one entry both take it. A tie takes the upper.
TEST_F(RxCalibrationDataFileTest, EachCbChannelTakesTheNearestEntryTheWalkReaches) {
    const std::string base = std::string("[") + kMain +
                             "]\nDL Frequency(1KHz)=2112500,2140000,2167500\n[" + kDiv +
                             "]\nCalibration Idx=2\n";
    struct Case {
        uint32_t t1;
        uint32_t t2;
        std::vector<uint32_t> channels;
        std::vector<uint8_t> positions;
    };
    const Case cases[] = {
        {2139000, 2141000, {2140000, 2140000}, {1, 1}},  // both nearest the middle entry
        {2113000, 2150000, {2112500, 2140000}, {0, 1}},  // the second steps back
        {2115000, 2120000, {2112500, 2140000}, {0, 1}},  // below the entry the walk reached
        {2139000, 2153750, {2140000, 2167500}, {1, 2}},  // a tie takes the upper entry
        {2112500, 2167500, {2112500, 2167500}, {0, 2}},
        {2100000, 2120000, {2112500, 2112500}, {0, 0}},  // both below the second entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t1) + " " + std::to_string(c.t2));
        sources.cbKhz[0] = c.t1;
        sources.cbKhz[1] = c.t2;
        auto file = File("cb.ini", base);
        CRxT1CalibrationDataUnit unit = Unit();
        unit.m_calDataType = CAL_DATA_RX_CB;
        testing_support::CapturedLog log;
        ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 0)
            << unit.m_status.GetStatusText();
        EXPECT_EQ(unit.m_freqKhzList, c.channels);
        EXPECT_EQ(unit.m_subBandIdxList, c.positions);
        const std::string line =
            "Get channel index in INI, Index: (" + std::to_string(c.positions[0]) + ", " +
            std::to_string(c.positions[1]) + "), Frequency: (" + std::to_string(c.channels[0]) +
            ", " + std::to_string(c.channels[1]) + ")";
        EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, line), 1u);
    }
}

// A channel the frequency selection leaves out (flag 0) is refused with its own line and fails
// the read (3, code 3000); a native LMHB section whose sub-band position lies beyond the list
// and gives no channel of its own fails 2002 naming the key and value.
TEST_F(RxCalibrationDataFileTest, AChannelTheSelectionLeavesOutOrBeyondTheListIsRefused) {
    const std::string base = std::string("[") + kMain +
                             "]\nDL Frequency(1KHz)=2112500,2140000,2167500\n[" + kDiv +
                             "]\nCalibration Idx=2\n";
    struct Case {
        uint32_t type;
        std::vector<int8_t> flags;
        const char* line;
    };
    const Case cases[] = {
        {CAL_DATA_RX_LMHB,
         {1, 0, 1},
         "RX_LMHB band:1, CID:2, midChannelFreqIdx:1, midChannelFreq:2140000 is invalid"},
        {CAL_DATA_RX_CB,
         {0, 1, 1},
         "RX_CB band:1, CID:2, firstChannelFreqIdx:0, firstChannelFreq:2112500 is invalid"},
        {CAL_DATA_RX_CB,
         {1, 1, 0},
         "RX_CB band:1, CID:2, secondChannelFreqIdx:2, secondChannelFreq:2167500 is invalid"},
    };
    sources.rxCentralKhz = 2141000;
    sources.cbKhz[0] = 2112500;
    sources.cbKhz[1] = 2167500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sources.flags = c.flags;
        auto file = File("selection.ini", base);
        CRxT1CalibrationDataUnit unit = Unit();
        unit.m_calDataType = c.type;
        testing_support::CapturedLog log;
        EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 3);
        EXPECT_EQ(unit.m_status.GetCode(), 3000);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Check Anchor split band info fail."), 1u);
    }
    sources.flags.clear();
    const std::string offset = "LTE BAND1 CID2 RF7 RX loss Offset";
    auto file = File("native.ini", base + "[" + offset + "]\nSub-band Idx=5\n");
    CRxT1CalibrationDataUnit native = Unit();
    native.m_calDataType = CAL_DATA_RX_LMHB;
    native.m_nativeData = true;
    EXPECT_EQ(CodeOf([&] { native.ReadInitialDataFromFile(file.get(), 0x202, 0); }), 2002);
    EXPECT_STREQ(native.m_status.GetDetail(),
                 "Section:[LTE BAND1 CID2 RF7 RX loss Offset], Keyword:Sub-band Idx, value:5");
}

// Each bypassed path names itself in its own line: a base route reads that path's losses from
// the file; an SX-offset route marks the path's calibrated steps 0x7FFF and then reads the
// path's offset section. The other path logs nothing.
TEST_F(RxCalibrationDataFileTest, EachBypassedPathIsNamedByItsOwnLine) {
    const std::string fields = ", unitIdx:0, calIdx:2, band:1, fe:0";
    auto file = File("golden.ini", BothPathsText());
    const char* const names[2] = {"RXM", "RXD"};
    for (uint8_t path = 0; path < 2; ++path) {
        SCOPED_TRACE(names[path]);
        CRxT1CalibrationDataUnit unit = Unit();
        (path == 0 ? unit.m_bypassRxmCal : unit.m_bypassRxdCal) = true;
        testing_support::CapturedLog log;
        ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 0)
            << unit.m_status.GetStatusText();
        for (uint8_t other = 0; other < 2; ++other) {
            EXPECT_EQ(
                log.Count(LOG_LEVEL_PLAIN, std::string("() base route bypass ") + names[other] +
                                               " carkit, read pathloss in ini file as cal "
                                               "data" +
                                               fields),
                other == path ? 1u : 0u)
                << names[other];
        }
    }

    sources.rxCentralKhz = 2150000;
    auto base = File("base.ini", std::string("[") + kMain +
                                     "]\nDL Frequency(1KHz)=2112500,2140000,2167500\n[" + kDiv +
                                     "]\nCalibration Idx=2\n");
    CRxT1CalibrationDataUnit measured = Unit();
    measured.m_calDataType = CAL_DATA_RX_LMHB;
    ASSERT_EQ(measured.ReadInitialDataFromFile(base.get(), 0x2, 0), 0);
    FillSxOffset(&measured, &sources);
    ASSERT_TRUE(measured.DumpCalibrationData2File(base.get(), 0x202, 0));
    ASSERT_EQ(base->SaveFile(), E_INI_FILE_OK);
    auto reread = std::make_unique<TIniFile>(folder.File("base.ini").c_str());
    CRxT1CalibrationDataUnit offset = Unit();
    offset.m_calDataType = CAL_DATA_RX_LMHB;
    offset.m_bypassRxdCal = true;
    testing_support::CapturedLog log;
    ASSERT_EQ(offset.ReadInitialDataFromFile(reread.get(), 0x202, 0), 0)
        << offset.m_status.GetStatusText();
    EXPECT_EQ(
        log.Count(LOG_LEVEL_PLAIN,
                  "() anchor route bypass RXD carkit, set pathloss 0x7fff as cal data" + fields),
        1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                        "() bypass RXD carkit, read pathloss in ini file as cal data" + fields),
              1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "RXM carkit"), 0u);
}

// The sections each dump writes and their keys in writing order, text for text: the Cal and
// Tuning sections apart when the phone has its own tuning data (native data with the Rx and
// Rx tuning options choosing which), one section per path otherwise. The values are the
// unit's in dB with five decimals and its frequencies padded with zeros to 64.
TEST_F(RxCalibrationDataFileTest, EachDumpWritesTheFormatsSectionsAndKeysInOrder) {
    using fhc_testing::FileLayout;
    using fhc_testing::FileSection;
    using Keys = std::vector<std::string>;
    const std::string tuningMain = std::string(kMain) + " Tuning Data";
    const std::string tuningDiv = std::string(kDiv) + " Tuning Data";
    const Keys mainTuningKeys = {"Calibration Idx", "Base RF Route", "DL Frequency(1KHz)"};
    const Keys divTuningKeys = {"Calibration Idx", "Base RF Route"};
    const Keys mainCalKeys = {"Temperature Offset", "RX Loss HPM HG(18)+G2+g1", "RX Loss HPM G0+g0",
                              "RX Loss LPM BP(-6)+G1+g2"};
    const Keys divCalKeys = {"RX Loss HPM HG(18)+G2+g3", "RX Loss HPM G0+g0",
                             "RX Loss LPM BP(-6)+G1+g3"};
    const auto joined = [](Keys a, const Keys& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        bool tuningSupport;
        bool native;
        uint32_t option;
        std::vector<std::pair<std::string, Keys>> layout;
    };
    const std::vector<Case> cases = {
        {"no tuning support",
         false,
         false,
         0x202,
         {{kMain, joined(mainTuningKeys, mainCalKeys)}, {kDiv, joined(divTuningKeys, divCalKeys)}}},
        {"tuning support, native, Rx and Rx tuning",
         true,
         true,
         0x202,
         {{tuningMain, mainTuningKeys},
          {kMain, mainCalKeys},
          {tuningDiv, divTuningKeys},
          {kDiv, divCalKeys}}},
        {"tuning support, native, Rx tuning only",
         true,
         true,
         0x200,
         {{tuningMain, mainTuningKeys}, {tuningDiv, divTuningKeys}}},
        {"tuning support, native, Rx only",
         true,
         true,
         0x2,
         {{kMain, mainCalKeys}, {kDiv, divCalKeys}}},
        {"tuning support, not native",
         true,
         false,
         0x202,
         {{kMain, mainCalKeys}, {kDiv, divCalKeys}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRxT1CalibrationDataUnit unit = Unit();
        Fill(&unit, &sources);
        unit.m_useTuningData = c.tuningSupport;
        unit.m_nativeData = c.native;
        auto dump = File("layout.ini", "");
        ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), c.option, 0));
        ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);
        const std::vector<FileSection> layout = FileLayout(folder.File("layout.ini"));
        ASSERT_EQ(layout.size(), c.layout.size());
        for (size_t i = 0; i < layout.size(); ++i) {
            EXPECT_EQ(layout[i].name, c.layout[i].first);
            EXPECT_EQ(layout[i].KeyNames(), c.layout[i].second) << layout[i].name;
        }
    }

    // The values of the split form, as the text stands.
    CRxT1CalibrationDataUnit unit = Unit();
    Fill(&unit, &sources);
    unit.m_useTuningData = true;
    unit.m_nativeData = true;
    auto dump = File("split.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0x202, 0));
    ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);
    const std::vector<FileSection> layout = FileLayout(folder.File("split.ini"));
    ASSERT_EQ(layout.size(), 4u);
    const auto value = [&](size_t section, const std::string& key) {
        for (const auto& [name, text] : layout[section].keys) {
            if (name == key) {
                return text;
            }
        }
        ADD_FAILURE() << key << " not in [" << layout[section].name << "]";
        return std::string();
    };
    EXPECT_EQ(value(0, "Calibration Idx"), "2");
    EXPECT_EQ(value(0, "Base RF Route"), "7");
    EXPECT_EQ(value(0, "DL Frequency(1KHz)"),
              fhc_testing::FileValues({"2112500", "2140000", "2167500"}, 64, "0"));
    EXPECT_EQ(value(1, "Temperature Offset"),
              "1.00000,-0.50000,0.03125,0.00000,0.00000,0.00000,-0.03125,2.00000");
    // Main HPM NV 1 (step 1): 48 - 120 f + 7 at frequency f; diversity LPM NV 0: 298 - 120 f.
    EXPECT_EQ(value(1, "RX Loss HPM G0+g0"),
              fhc_testing::FileValues({"1.71875", "-2.03125", "-5.78125"}, 64));
    EXPECT_EQ(value(3, "RX Loss LPM BP(-6)+G1+g3"),
              fhc_testing::FileValues({"9.31250", "5.56250", "1.81250"}, 64));
    EXPECT_TRUE(unit.IsSectionExist(dump.get(), 0x200));
}

// With the phone's own tuning data the import takes the frequencies from the Tuning section and
// the path losses from the Cal sections, as the same tables; the temperature offsets stay the
// phone's. A missing Tuning or Cal section, a negative frequency or a missing path-loss key
// fails the import naming it and leaves what the import read up to there.
TEST_F(RxCalibrationDataFileTest, ATuningSplitDumpImportsBackAndAMissingPartLeavesWhatItRead) {
    CRxT1CalibrationDataUnit unit = Unit();
    Fill(&unit, &sources);
    unit.m_useTuningData = true;
    unit.m_nativeData = true;
    auto dump = File("split.ini", "");
    ASSERT_TRUE(unit.DumpCalibrationData2File(dump.get(), 0x202, 0));
    ASSERT_EQ(dump->SaveFile(), E_INI_FILE_OK);

    const auto fresh = [&] { return NativeUnit(CAL_DATA_RX_TYPE1, true); };
    ExpectImportsBack("split.ini", fresh(), unit, unit.m_freqKhzList);
    ASSERT_TRUE(afterImport);
    EXPECT_EQ(afterImport->m_temperatureOffsets, std::vector<int16_t>{5});

    const std::string tuningMain = std::string(kMain) + " Tuning Data";
    const std::string tuningDiv = std::string(kDiv) + " Tuning Data";
    const std::vector<BrokenImport> cases = {
        {"no main Tuning section", tuningMain, "", nullptr, 2, 2000, "Section:[" + tuningMain + "]",
         "Section Tuning_Main:[" + tuningMain + "] not exist in INI file !"},
        {"no diversity Tuning section", tuningDiv, "", nullptr, 2, 2000,
         "Section:[" + tuningDiv + "]",
         "Section Tuning_Div:[" + tuningDiv + "] not exist in INI file !"},
        {"no main Cal section", kMain, "", nullptr, 2, 2000, std::string("Section:[") + kMain + "]",
         std::string("Section Cal_Main:[") + kMain + "] not exist in INI file !"},
        {"a negative frequency",
         tuningMain,
         "DL Frequency(1KHz)",
         "2112500,-5,2167500",
         -1,
         2002,
         "Keyword:DL Frequency(1KHz)",
         "",
         {2112500}},
        {"a frequency beyond 32 bits",
         tuningMain,
         "DL Frequency(1KHz)",
         "2112500,4294967296,2167500",
         -1,
         2002,
         "value:4294967296",
         "",
         {2112500}},
        {"no diversity path-loss key", kDiv, "RX Loss HPM G0+g0", nullptr, 3, 2001,
         std::string(kDiv) + "], Keyword:RX Loss HPM G0+g0", "", unit.m_freqKhzList, true},
    };
    for (const BrokenImport& c : cases) {
        ExpectBrokenImportFails("split.ini", c, fresh());
    }

    // The largest frequency 32 bits hold is a frequency still: the import takes it as it is.
    auto file = std::make_unique<TIniFile>(folder.File("split.ini").c_str());
    file->WriteString(tuningMain.c_str(), "DL Frequency(1KHz)", "2112500,4294967295");
    CRxT1CalibrationDataUnit read = fresh();
    ASSERT_EQ(read.ReadInitialDataFromFile(file.get(), 0x202, 0), 0)
        << read.m_status.GetStatusText();
    EXPECT_EQ(read.m_freqKhzList, (std::vector<uint32_t>{2112500, 4294967295u}));
}

// The SX-offset sections of RX_LMHB (one channel) and RX_CB (two) and their keys in writing
// order, text for text, all six path-loss keys whether a step is calibrated or not (RX_LMHB's
// values with six decimals; NV index 2 has no step and is written as 0); a native import reads them
// back, and a missing section or key or an unreadable value fails it naming section and key,
// leaving the channels the route was given.
TEST_F(RxCalibrationDataFileTest, SxOffsetSectionsAreTheFormatsTextsAndAMissingPartFailsTheImport) {
    using fhc_testing::FileSection;
    const std::string base = std::string("[") + kMain +
                             "]\nDL Frequency(1KHz)=2112500,2140000,2167500\n[" + kDiv +
                             "]\nCalibration Idx=2\n";
    const std::string offsetMain = "LTE BAND1 CID2 RF7 RX loss Offset";
    const std::string offsetDiv = "LTE BAND1 CID2 RF7 RXD loss Offset";
    struct Form {
        uint32_t type;
        std::vector<uint32_t> channels;
        std::vector<uint8_t> positions;
        const char* suffix;
        const char* subBands;
        const char* frequencies;
        const char* hpmNv0;  // main path, HPM NV 0
    };
    const std::vector<Form> forms = {
        {CAL_DATA_RX_LMHB, {2140000}, {1}, "f0", "1", "2140000", "1.500000"},
        {CAL_DATA_RX_CB,
         {2112500, 2167500},
         {0, 2},
         "f0,f1",
         "0,2",
         "2112500,2167500",
         "1.50000,1.53125"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.suffix);
        sources.rxCentralKhz = 2140000;
        sources.cbKhz[0] = form.channels.front();
        sources.cbKhz[1] = form.channels.back();
        CRxT1CalibrationDataUnit unit = Unit();
        unit.m_calDataType = form.type;
        unit.m_freqKhzList = form.channels;
        unit.m_subBandIdxList = form.positions;
        FillSxOffset(&unit, &sources);
        auto file = File("offset.ini", base);
        ASSERT_TRUE(unit.DumpCalibrationData2File(file.get(), 0x202, 0));
        ASSERT_EQ(file->SaveFile(), E_INI_FILE_OK);

        std::vector<std::string> keys = {"Calibration Idx", "RF Route", "Sub-band Idx",
                                         std::string("DL Frequency(1KHz) ") + form.suffix};
        for (const char* mode : {"HPM", "LPM"}) {
            for (const char* nv : {"g0", "g1", "g2"}) {
                keys.push_back(std::string("RX Loss ") + mode + " " + nv + " " + form.suffix);
            }
        }
        const std::vector<FileSection> layout = fhc_testing::FileLayout(folder.File("offset.ini"));
        ASSERT_EQ(fhc_testing::SectionNames(layout),
                  (std::vector<std::string>{kMain, kDiv, offsetMain, offsetDiv}));
        for (size_t s = 2; s < 4; ++s) {
            EXPECT_EQ(layout[s].KeyNames(), keys) << layout[s].name;
            EXPECT_EQ(layout[s].keys[0].second, "2");
            EXPECT_EQ(layout[s].keys[1].second, "7");
            EXPECT_EQ(layout[s].keys[2].second, form.subBands);
            EXPECT_EQ(layout[s].keys[3].second, form.frequencies);
        }
        EXPECT_EQ(layout[2].keys[4].second, form.hpmNv0);

        const auto fresh = [&] { return NativeUnit(form.type, false); };
        ExpectImportsBack("offset.ini", fresh(), unit, form.channels);
        ASSERT_TRUE(afterImport);
        EXPECT_EQ(afterImport->m_subBandIdxList, form.positions);
        const std::string lpm2 = std::string("RX Loss LPM g2 ") + form.suffix;
        const std::string hpm1 = std::string("RX Loss HPM g1 ") + form.suffix;
        // Every failure comes after the route took the section's channels.
        const std::vector<BrokenImport> cases = {
            {"no diversity section", offsetDiv, "", nullptr, 2, 2000, "Section:[" + offsetDiv + "]",
             "", form.channels, true},
            {"no LPM NV 2 key", offsetDiv, lpm2, nullptr, 3, 2001, offsetDiv + "], Keyword:" + lpm2,
             "", form.channels, true},
            {"a path loss beyond 16 bits", offsetMain, hpm1, "1100,1100", 3, 2002,
             "Keyword:" + hpm1, "", form.channels, true},
            {"an exponent beyond 16 bits", offsetMain, hpm1, "1e10,1", 3, 2002, "Keyword:" + hpm1,
             "", form.channels, true},
        };
        for (const BrokenImport& c : cases) {
            ExpectBrokenImportFails("offset.ini", c, fresh());
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
