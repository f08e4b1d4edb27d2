// The TAS Rx unit: its TAS sections of the calibration-data file (dumped under the texts the
// file format fixes and imported into a fresh unit as the same tables; the calibration's read
// against the type-1 base section; the default and dummy carkits never written or read) and its
// carkit records in the phone's three forms, composed, stored and decomposed again; with the
// inputs that fail each of them, leaving the unit as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "caldata/multi_trx_block_codec.h"
#include "data_file_layout.h"
#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "foundation/ports/captured_log.h"
#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::CodeOf;

constexpr const char* kBase = "LTE BAND7 CID3 RX loss";
constexpr const char* kTasMain = "LTE BAND7 CID3 RX loss, TAS";
constexpr const char* kTasDiv = "LTE BAND7 CID3 RXD loss, TAS";
constexpr uint8_t kMainCarkit = 5;
constexpr uint8_t kDivCarkit = 6;
const std::vector<uint32_t> kFrequencies = {2620000, 2640000, 2660000, 2680000};

// The TAS step is HPM step 1: on the main path gains (3, 1, 5) at NV index 2, on the diversity
// path (4, 2, 6) at NV index 3. The verify index's default carkits are 10 and 11.
class TasSources final : public fhc_testing::Generation7RxSources {
  public:
    TasSources() {
        defaultCarkits[0] = 10;
        defaultCarkits[1] = 11;
        tasSteps = {{0, 1}, {0, 0}};
    }
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return flags;
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return attribute; }
    uint32_t GetScGainStepCount(bool, uint16_t, uint16_t) override { return 2; }
    int16_t GetScDlPowerByStep(bool, uint16_t, uint8_t, uint16_t, uint16_t) override { return 0; }
    ScGainStep GetScGainByStep(bool, uint16_t, uint8_t step, uint16_t, bool main) override {
        if (step != 1) {
            return ScGainStep{0, 0, 0, otherNvIdx};
        }
        return main ? ScGainStep{3, 1, 5, 2} : ScGainStep{4, 2, 6, 3};
    }
    bool IsLpmDerivationOff() override { return true; }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}

    std::vector<int8_t> flags;
    std::optional<uint16_t> attribute = 0;
    std::vector<uint32_t> routeFrequencies;
    uint8_t otherNvIdx = 7;  // the NV index of every step but step 1
};

const ScGainStep kMainGain{3, 1, 5, 2};
const ScGainStep kDivGain{4, 2, 6, 3};

class RxTasUnitTest : public ::testing::Test {
  protected:
    std::unique_ptr<TIniFile> File(const std::string& name, const std::string& text) {
        const std::string path = folder.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return std::make_unique<TIniFile>(path.c_str());
    }
    CTasRxCalibrationDataUnit Unit() {
        CTasRxCalibrationDataUnit unit(0, &sources);
        unit.m_band = 7;
        unit.m_calIdx = 3;
        unit.m_unitIdx = 9;
        unit.m_verifyIdx = 4;
        unit.m_sxIdxList = {1};
        unit.m_carkitList = {kMainCarkit, kDivCarkit};
        unit.m_freqLimit[0] = 2690000;
        unit.m_freqLimit[1] = 2620000;
        unit.m_carkitSupportNum = 2;
        return unit;
    }
    // Distinct values per path and frequency under each path's carkit.
    static void Fill(CTasRxCalibrationDataUnit* unit) {
        unit->m_freqKhzList = kFrequencies;
        for (uint8_t f = 0; f < kFrequencies.size(); ++f) {
            CRxT1CalibrationDataUnit::SetScPathLossV9(&unit->m_pathLoss[0], 0, f, kMainGain,
                                                      static_cast<int16_t>(800 + 17 * f),
                                                      unit->m_carkitList[0]);
            CRxT1CalibrationDataUnit::SetScPathLossV9(&unit->m_pathLoss[1], 0, f, kDivGain,
                                                      static_cast<int16_t>(-40 - 33 * f),
                                                      unit->m_carkitList[1]);
        }
    }
    std::unique_ptr<TIniFile> Dumped(CTasRxCalibrationDataUnit& unit, uint32_t option) {
        auto dump = File("dump.ini", "");
        EXPECT_TRUE(unit.DumpCalibrationData2File(dump.get(), option, 0));
        EXPECT_EQ(dump->SaveFile(), E_INI_FILE_OK);
        return std::make_unique<TIniFile>(folder.File("dump.ini").c_str());
    }
    static std::string Numbers(const std::vector<uint32_t>& list) {
        std::string text;
        for (const uint32_t f : list) {
            text += std::to_string(f) + ",";
        }
        return text + "0";
    }

    TasSources sources;
    testing_support::TemporaryFolder folder;
};

TEST_F(RxTasUnitTest, ADumpImportsIntoAFreshUnitAsTheSameTables) {
    CTasRxCalibrationDataUnit unit = Unit();
    Fill(&unit);
    auto file = Dumped(unit, 0x2);

    EXPECT_EQ(file->ReadInteger(kTasMain, "Carkit support number", -1), 2);
    EXPECT_EQ(file->ReadInteger(kTasDiv, "Carkit support number", -1), 2);
    EXPECT_EQ(file->CountNumbers(file->ReadString(kTasMain, "DL Frequency(1KHz)", "").c_str()), 16);
    EXPECT_FALSE(file->KeyExists(kTasDiv, "DL Frequency(1KHz)"));
    EXPECT_EQ(file->ReadString(kTasMain, "carkit5", "").substr(0, 44),
              "25.00000,25.53125,26.06250,26.59375,0.00000,");
    EXPECT_EQ(file->CountNumbers(file->ReadString(kTasMain, "carkit5", "").c_str()), 16);
    EXPECT_EQ(file->ReadString(kTasDiv, "carkit6", "").substr(0, 17), "-1.25000,-2.28125");
    EXPECT_FALSE(file->KeyExists(kTasMain, "Calibration Idx"));
    EXPECT_TRUE(unit.IsSectionExist(file.get(), 0));

    CTasRxCalibrationDataUnit fresh = Unit();
    fresh.m_nativeData = true;
    ASSERT_EQ(fresh.ReadInitialDataFromFile(file.get(), 0x2, 0), 0)
        << fresh.m_status.GetStatusText();
    EXPECT_EQ(fresh.m_freqKhzList, kFrequencies);
    EXPECT_EQ(sources.routeFrequencies, kFrequencies);
    for (int path = 0; path < 2; ++path) {
        ASSERT_EQ(fresh.m_pathLoss[path].v9.size(), unit.m_pathLoss[path].v9.size());
        for (const auto& [key, entry] : unit.m_pathLoss[path].v9) {
            const ScPathLossEntryV9& read = fresh.m_pathLoss[path].v9.at(key);
            EXPECT_EQ(read.pathLoss, entry.pathLoss);
            EXPECT_EQ(read.aeLna, entry.aeLna);
        }
    }
}

// The default carkit of a path and the dummy carkit 254 get no key, nor does a unit whose data
// come from the phone but which was never read; the section's other keys are written.
TEST_F(RxTasUnitTest, DefaultDummyAndUnreadCarkitsAreNotWritten) {
    struct Case {
        const char* name;
        std::vector<uint8_t> carkits;
        bool native;
        bool mainKey;
        bool divKey;
        std::string line;  // the skipped carkit's line
    };
    const std::string cls = "QUORCalibrationLibrary::CTasRxCalibrationDataUnit::";
    const std::vector<Case> cases = {
        {"main default",
         {10, kDivCarkit},
         false,
         false,
         true,
         cls + "DumpTasRxmCalDataToFile() Avoid to write Rxm default carkit 10"},
        {"diversity dummy",
         {kMainCarkit, 254},
         false,
         true,
         false,
         cls + "DumpTasRxdCalDataToFile() Avoid to write Rxd dummy carkit 254"},
        {"diversity default",
         {kMainCarkit, 11},
         false,
         true,
         false,
         cls + "DumpTasRxdCalDataToFile() Avoid to write Rxd default carkit 11"},
        {"main dummy",
         {254, kDivCarkit},
         false,
         false,
         true,
         cls + "DumpTasRxmCalDataToFile() Avoid to write Rxm dummy carkit 254"},
        {"native, never read", {kMainCarkit, kDivCarkit}, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTasRxCalibrationDataUnit unit = Unit();
        unit.m_carkitList = c.carkits;
        unit.m_nativeData = c.native;
        Fill(&unit);
        testing_support::CapturedLog log;
        auto file = Dumped(unit, 0x2);
        size_t avoided = 0;
        for (const auto& line : log.Lines()) {
            if (line.text.find("Avoid to write") != std::string::npos) {
                EXPECT_EQ(line.text, c.line);
                ++avoided;
            }
        }
        EXPECT_EQ(avoided, c.line.empty() ? 0u : 1u);
        EXPECT_EQ(file->KeyExists(kTasMain, ("carkit" + std::to_string(c.carkits[0])).c_str()),
                  c.mainKey);
        EXPECT_EQ(file->KeyExists(kTasDiv, ("carkit" + std::to_string(c.carkits[1])).c_str()),
                  c.divKey);
        EXPECT_TRUE(file->KeyExists(kTasMain, "Carkit support number"));
        EXPECT_TRUE(file->KeyExists(kTasMain, "DL Frequency(1KHz)"));
    }
}

// A calibration takes its list from the base section and the TAS section must give the same
// list (no longer than 16); with a frequency selection it reads the golden tables. A refused
// list stays as read (the route is not given it), the temperature offsets as they were.
TEST_F(RxTasUnitTest, ACalibrationReadChecksTheTasListAgainstTheBase) {
    const std::vector<uint32_t> seventeen = [] {
        std::vector<uint32_t> list;
        for (uint32_t f = 0; f < 17; ++f) {
            list.push_back(2620000 + 4000 * f);
        }
        return list;
    }();
    const auto text = [&](const std::vector<uint32_t>& base, const std::vector<uint32_t>& tas) {
        return std::string("[") + kBase + "]\nDL Frequency(1KHz)=" + Numbers(base) +
               "\nTemperature Offset=0.5\n[" + kTasMain + "]\nDL Frequency(1KHz)=" + Numbers(tas) +
               "\ncarkit5=1.5,-2.25,0.03,-0.04\n[" + kTasDiv + "]\ncarkit6=4,4,4,4\n";
    };
    struct Case {
        const char* name;
        std::string text;
        int result;
        int32_t code;
        std::string detail;
        std::vector<uint32_t> frequencies;  // the unit's list after the read
    };
    const std::vector<uint32_t> different = {2620000, 2640000, 2660000, 2681000};
    const std::vector<Case> cases = {
        {"a different frequency", text(kFrequencies, different), 1, 2002, kTasMain, different},
        {"a shorter TAS list",
         text(kFrequencies, {2620000, 2640000}),
         1,
         2002,
         kTasMain,
         {2620000, 2640000}},
        {"a longer TAS list", text({2620000}, kFrequencies), 1, 2002, kTasMain, kFrequencies},
        {"seventeen frequencies", text(seventeen, seventeen), 1, 2002, kTasMain, seventeen},
        {"no base section",
         std::string("[") + kTasMain + "]\nDL Frequency(1KHz)=2620000\n",
         2,
         2000,
         kBase,
         {1}},
        {"no TAS section",
         std::string("[") + kBase + "]\nDL Frequency(1KHz)=2620000\n[" + kTasDiv + "]\ncarkit6=1\n",
         2,
         2000,
         kTasMain,
         {2620000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = File("calibration.ini", c.text);
        sources.routeFrequencies = {7};
        CTasRxCalibrationDataUnit unit = Unit();
        unit.m_freqKhzList = {1};
        unit.m_temperatureOffsets = {5};
        EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), c.result);
        EXPECT_EQ(unit.m_status.GetCode(), c.code);
        EXPECT_NE(std::string(unit.m_status.GetDetail()).find(c.detail), std::string::npos)
            << unit.m_status.GetDetail();
        EXPECT_EQ(unit.m_freqKhzList, c.frequencies);
        EXPECT_EQ(sources.routeFrequencies, std::vector<uint32_t>{7});
        EXPECT_EQ(unit.m_temperatureOffsets, std::vector<int16_t>{5});
    }

    // Sixteen frequencies are the most a TAS record holds: read.
    const std::vector<uint32_t> sixteen(seventeen.begin(), seventeen.end() - 1);
    auto full = File("sixteen.ini", text(sixteen, sixteen));
    CTasRxCalibrationDataUnit most = Unit();
    EXPECT_EQ(most.ReadInitialDataFromFile(full.get(), 0x2, 0), 0) << most.m_status.GetStatusText();
    EXPECT_EQ(most.m_freqKhzList, sixteen);

    auto file = File("good.ini", text(kFrequencies, kFrequencies));
    CTasRxCalibrationDataUnit unit = Unit();
    ASSERT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 0) << unit.m_status.GetStatusText();
    EXPECT_EQ(unit.m_freqKhzList, kFrequencies);
    EXPECT_EQ(unit.m_temperatureOffsets, (std::vector<int16_t>{16, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(unit.m_pathLoss[0].v9.empty()) << "a calibration measures its path losses";
    EXPECT_TRUE(unit.m_goldenPathLoss[0].v9.empty()) << "no selection, no golden table";

    sources.flags = {1, 0, 1, 1};
    CTasRxCalibrationDataUnit selected = Unit();
    ASSERT_EQ(selected.ReadInitialDataFromFile(file.get(), 0x2, 0), 0);
    EXPECT_TRUE(selected.m_pathLoss[0].v9.empty());
    const auto golden = [&](uint8_t path, uint8_t f, const ScGainStep& gain) {
        return selected.GetScPathLossDataPtrV9(selected.m_goldenPathLoss[path], 0, f, gain.nvIdx,
                                               selected.m_carkitList[path]);
    };
    ASSERT_TRUE(golden(0, 0, kMainGain));
    EXPECT_EQ(golden(0, 0, kMainGain)->pathLoss, 48);
    EXPECT_EQ(golden(0, 1, kMainGain)->pathLoss, -72);
    EXPECT_EQ(golden(0, 2, kMainGain)->pathLoss, 0);   // 0.96 truncated
    EXPECT_EQ(golden(0, 3, kMainGain)->pathLoss, -1);  // -1.28 truncated
    EXPECT_EQ(golden(0, 3, kMainGain)->eLna, 3);
    EXPECT_EQ(golden(1, 2, kDivGain)->pathLoss, 128);
}

// An import whose diversity key is missing reads what it finds and answers 4; with both
// carkits default or dummy it reads nothing and answers 0. A value beyond 16 bits is 3.
TEST_F(RxTasUnitTest, AnImportWithoutACarkitKeyIsPartial) {
    const std::string head = std::string("[") + kTasMain +
                             "]\nDL Frequency(1KHz)=2620000,2640000\ncarkit5=1,2\n[" + kTasDiv +
                             "]\nCarkit support number=2\n";
    auto file = File("partial.ini", head);
    CTasRxCalibrationDataUnit unit = Unit();
    unit.m_nativeData = true;
    EXPECT_EQ(unit.ReadInitialDataFromFile(file.get(), 0x2, 0), 4);
    EXPECT_EQ(unit.GetScPathLossDataPtrV9(unit.m_pathLoss[0], 0, 1, 2, kMainCarkit)->pathLoss, 64);
    EXPECT_TRUE(unit.m_pathLoss[1].v9.empty());

    CTasRxCalibrationDataUnit skipped = Unit();
    skipped.m_nativeData = true;
    skipped.m_carkitList = {10, 254};
    EXPECT_EQ(skipped.ReadInitialDataFromFile(file.get(), 0x2, 0), 0);
    EXPECT_TRUE(skipped.m_pathLoss[0].v9.empty());

    auto wide = File("wide.ini", head + "carkit6=1,1100\n");
    CTasRxCalibrationDataUnit bad = Unit();
    bad.m_nativeData = true;
    sources.routeFrequencies.clear();
    EXPECT_EQ(bad.ReadInitialDataFromFile(wide.get(), 0x2, 0), 3);
    EXPECT_EQ(bad.m_status.GetCode(), 2002);
    // What was read before the unreadable value stays, the list the route was given with it.
    EXPECT_EQ(bad.m_freqKhzList, (std::vector<uint32_t>{2620000, 2640000}));
    EXPECT_EQ(sources.routeFrequencies, bad.m_freqKhzList);
    EXPECT_EQ(bad.GetScPathLossDataPtrV9(bad.m_pathLoss[0], 0, 1, 2, kMainCarkit)->pathLoss, 64);
}

// What a TAS unit cannot do without: a carkit mapping, a carkit for each path, a TAS gain
// step and the Rx attribute of its calibration index.
TEST_F(RxTasUnitTest, AUnitWithoutItsInputsFails3000) {
    struct Case {
        const char* name;
        std::function<void(CTasRxCalibrationDataUnit*)> spoil;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"no carkit mapping", [&](auto*) { sources.defaultCarkits[1] = std::nullopt; },
         "DumpTasRxdCalDataToFile"},
        {"one carkit", [](auto* unit) { unit->m_carkitList = {kMainCarkit}; }, "carkit"},
        {"no TAS step", [&](auto*) { sources.tasSteps.clear(); }, "tasRxStep"},
        {"no attribute", [&](auto*) { sources.attribute = std::nullopt; },
         "WritePathLossTableToFileV9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sources = TasSources();
        CTasRxCalibrationDataUnit unit = Unit();
        Fill(&unit);
        c.spoil(&unit);
        auto file = File("none.ini", "");
        EXPECT_EQ(CodeOf([&] { unit.DumpCalibrationData2File(file.get(), 0x2, 0); }), 3000);
        EXPECT_NE(std::string(unit.m_status.GetDetail()).find(c.detail), std::string::npos)
            << unit.m_status.GetDetail();
        MmtstQuorRxCarkitCalData record{};
        EXPECT_EQ(CodeOf([&] { unit.ComposeTasCalData(&record); }), 3000);
    }
}

// The three record forms: the unit's own record (its header, free entries, then its carkits)
// at the offsets the phone reads, stored and decomposed into a fresh unit as the same tables;
// the carkit goes to the first entry holding it or free.
TEST_F(RxTasUnitTest, RecordsComposeAndDecomposeInEveryForm) {
    CTasRxCalibrationDataUnit unit = Unit();
    Fill(&unit);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ComposeRxBlocks(unit, kCalDataVerRxTas, &bytes));
    ASSERT_EQ(bytes.size(), 544u);
    const auto u16 = [&](size_t at) {
        int16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    uint32_t frequency = 0;
    std::memcpy(&frequency, &bytes[4 + 4 * 3], 4);
    EXPECT_EQ(u16(0), 7);
    EXPECT_EQ(frequency, 2680000u);
    EXPECT_EQ(bytes[68], kMainCarkit);
    EXPECT_EQ(u16(70 + 2 * 3), 800 + 17 * 3);
    EXPECT_EQ(bytes[68 + 34], 255);
    EXPECT_EQ(bytes[306], kDivCarkit);
    EXPECT_EQ(u16(308 + 2), -73);

    const std::vector<uint32_t> versions = {kCalDataVerRxTas, kCalDataVerRxTasV9r,
                                            kCalDataVerRxTasWexa1};
    for (const uint32_t version : versions) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> record;
        ASSERT_TRUE(ComposeRxBlocks(unit, version, &record));
        EXPECT_EQ(record.size(), MultiTrxBlockBytes(false, version));
        CTasRxCalibrationDataUnit fresh = Unit();
        fresh.m_freqKhzList = {1, 2, 3, 4};
        ASSERT_TRUE(ParseRxBlocks(fresh, version, record.data(), 1));
        const std::vector<uint32_t> expected =
            version == kCalDataVerRxTasWexa1 ? std::vector<uint32_t>{1, 2, 3, 4} : kFrequencies;
        EXPECT_EQ(fresh.m_freqKhzList, expected);
        for (uint8_t path = 0; path < 2; ++path) {
            const ScGainStep& gain = path == 0 ? kMainGain : kDivGain;
            for (uint8_t f = 0; f < 4; ++f) {
                EXPECT_EQ(fresh
                              .GetScPathLossDataPtrV9(fresh.m_pathLoss[path], 0, f, gain.nvIdx,
                                                      unit.m_carkitList[path])
                              ->pathLoss,
                          unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], 0, f, gain.nvIdx,
                                                      unit.m_carkitList[path])
                              ->pathLoss);
            }
        }
    }

    // A version of another Rx record is no TAS record: nothing is composed.
    std::vector<uint8_t> none;
    EXPECT_FALSE(ComposeRxBlocks(unit, kCalDataVerV9, &none));
    EXPECT_FALSE(ComposeRxBlocks(unit, 102, &none));
    EXPECT_TRUE(none.empty());

    // A record another unit of the index started: the carkit takes the first free entry, and
    // a path whose entries all hold other carkits fails.
    MmtstQuorRxCarkitCalDataV9r shared{};
    shared.entry[0][0].carkit = 9;
    shared.entry[0][1].carkit = 255;
    shared.entry[1][0].carkit = kDivCarkit;
    shared.entry[1][1].carkit = 8;
    unit.ComposeTasCalData(&shared);
    EXPECT_EQ(shared.entry[0][1].carkit, kMainCarkit);
    EXPECT_EQ(shared.entry[1][0].pathLoss[1], -73);
    EXPECT_EQ(shared.entry[1][1].carkit, 8);
    MmtstQuorRxCarkitCalDataV9r full{};
    full.entry[0][0].carkit = 9;
    full.entry[0][1].carkit = 8;
    EXPECT_EQ(CodeOf([&] { unit.ComposeTasCalData(&full); }), 3000);

    // Records without the unit's carkit leave it as it was: the read-back of the version goes
    // on and tells that the unit took nothing.
    CTasRxCalibrationDataUnit other = Unit();
    other.m_carkitList = {kMainCarkit, 12};
    other.m_freqKhzList = {1};
    EXPECT_FALSE(other.DecomposeTasCalData(&shared, 1));
    EXPECT_TRUE(other.m_pathLoss[0].v9.empty());
    EXPECT_EQ(other.m_freqKhzList, std::vector<uint32_t>{1});
    std::vector<uint8_t> record;
    ASSERT_TRUE(ComposeRxBlocks(unit, kCalDataVerRxTasV9r, &record));
    bool read = true;
    EXPECT_TRUE(ParseRxBlocks(other, kCalDataVerRxTasV9r, record.data(), 1, &read));
    EXPECT_FALSE(read);
    EXPECT_TRUE(other.m_pathLoss[1].v9.empty());
    EXPECT_EQ(other.m_freqKhzList, std::vector<uint32_t>{1});
}

// A carkit is looked for among its own path's entries only: the main carkit sitting in the
// diversity path's first entry is no main entry, so the record leaves the unit as it was.
TEST_F(RxTasUnitTest, ACarkitFoundOnlyInTheOtherPathsEntriesIsNotTaken) {
    MmtstQuorRxCarkitCalData record{};
    for (auto& entry : record.entry[0]) {
        entry.carkit = 9;
    }
    record.entry[1][0].carkit = kMainCarkit;
    record.entry[1][0].pathLoss[0] = 321;
    record.entry[1][1].carkit = kDivCarkit;
    record.dlFrequencyKhz[0] = 2680000;
    CTasRxCalibrationDataUnit unit = Unit();
    unit.m_freqKhzList = {1};
    testing_support::CapturedLog log;
    EXPECT_FALSE(unit.DecomposeTasCalData(&record, 1));
    EXPECT_TRUE(unit.m_pathLoss[0].v9.empty());
    EXPECT_TRUE(unit.m_pathLoss[1].v9.empty());
    EXPECT_EQ(unit.m_freqKhzList, std::vector<uint32_t>{1});
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        if (line.text.find("warning: Cannot find carkit(5) from CID(") != std::string::npos &&
            line.text.find(")_Ant(0) units!") != std::string::npos) {
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 1);
}

// The evaluation stores each TAS step of a calibrated frequency under HPM and the path's
// carkit, the measured cell power minus the RSSI, but only a step whose NV index is below 9;
// its row prints every column; a report short of a calibrated frequency or of a step fails
// 3000. The interpolation reads each path by its own gain.
TEST_F(RxTasUnitTest, TheEvaluationStoresTheStepsBelowNvIndexNineAndNeedsTheWholeReport) {
    sources.otherNvIdx = 9;  // step 0 takes no part
    sources.flags = {1, 0, 1, 1};
    const auto report = [](size_t frequencies, size_t steps) {
        RxScReport r;
        for (size_t f = 0; f < frequencies; ++f) {
            r.rssiGroups.emplace_back();
            for (int path = 0; path < 2; ++path) {
                for (size_t k = 0; k < steps; ++k) {
                    r.rssiGroups.back()[path][0].push_back(
                        static_cast<int16_t>(100 * (f + 1) + 16 * path + k));
                }
            }
        }
        return r;
    };
    {
        CTasRxCalibrationDataUnit unit = Unit();
        unit.m_freqKhzList = kFrequencies;
        testing_support::CapturedLog log;
        ASSERT_EQ(fhc_testing::CodeOf([&] { unit.EvaluateCalibrationResultV9(report(3, 2)); }), 0);
        // Frequencies 0, 2 and 3 are report entries 0, 1 and 2; TAS step 1 is position 0 of
        // the list, step 0 (NV index 9) position 1.
        const size_t positions[3] = {0, 2, 3};
        for (uint8_t path = 0; path < 2; ++path) {
            EXPECT_EQ(unit.m_pathLoss[path].v9.size(), 3u) << int(path);
            for (size_t e = 0; e < 3; ++e) {
                const auto entry = unit.GetScPathLossDataPtrV9(
                    unit.m_pathLoss[path], 0, static_cast<uint8_t>(positions[e]),
                    path == 0 ? kMainGain.nvIdx : kDivGain.nvIdx, unit.m_carkitList[path]);
                ASSERT_TRUE(entry) << int(path) << " " << e;
                EXPECT_EQ(entry->pathLoss, -static_cast<int>(100 * (e + 1) + 16 * path));
            }
        }
        EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                            "         0,       2,      3,      1,       5,       3,      4,      "
                            "2,       6,   2620000,    0.000,   3.125,   3.625,     -3.125,     "
                            "-3.625"),
                  1u);
        // Frequency 1, halfway between its references on a flat golden curve, takes each
        // path's mean under that path's own gain: -150 and -166 (1/32 dB).
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t f = 0; f < kFrequencies.size(); ++f) {
                CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_goldenPathLoss[path], 0, f,
                                                          path == 0 ? kMainGain : kDivGain, 0,
                                                          unit.m_carkitList[path]);
            }
        }
        ASSERT_EQ(fhc_testing::CodeOf([&] { unit.CalcInterpolation(); }), 0);
        for (uint8_t path = 0; path < 2; ++path) {
            const auto entry = unit.GetScPathLossDataPtrV9(
                unit.m_pathLoss[path], 0, 1, path == 0 ? kMainGain.nvIdx : kDivGain.nvIdx,
                unit.m_carkitList[path]);
            ASSERT_TRUE(entry) << int(path);
            EXPECT_EQ(entry->pathLoss, path == 0 ? -150 : -166);
            EXPECT_EQ(unit.m_pathLoss[path].v9.size(), 4u) << "nothing under NV index 9";
        }
    }
    // A short report fails in the report look-up with its own line and index detail; what the
    // steps before it stored stays: two report entries leave the third calibrated frequency
    // (report entry 2) out after positions 0 and 2 stored their TAS step, one report step
    // leaves list position 1 of the first frequency out after position 0 stored.
    struct Short {
        size_t frequencies, steps;
        const char* line;
        const char* detail;
        size_t kept;
    };
    const Short shorts[] = {
        {2, 2,
         "QUORCalibrationLibrary::CRxCalibrationDataUnit::GetScRssiValFromRpt() freqIdx = 2 >= 2, "
         "failed",
         "Index out of range:freqIdx", 2},
        {3, 1,
         "QUORCalibrationLibrary::CRxCalibrationDataUnit::GetScRssiValFromRpt() freqIdx = 0, "
         "antPath = 0, powerModeIdx = 0, stepIdx 1 >= 1, failed",
         "Index out of range:stepIdx", 1},
    };
    for (const Short& c : shorts) {
        SCOPED_TRACE(std::to_string(c.frequencies) + " " + std::to_string(c.steps));
        CTasRxCalibrationDataUnit unit = Unit();
        unit.m_freqKhzList = kFrequencies;
        testing_support::CapturedLog log;
        EXPECT_EQ(fhc_testing::CodeOf(
                      [&] { unit.EvaluateCalibrationResultV9(report(c.frequencies, c.steps)); }),
                  3000);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
        EXPECT_STREQ(unit.m_status.GetDetail(), c.detail);
        for (uint8_t path = 0; path < 2; ++path) {
            EXPECT_EQ(unit.m_pathLoss[path].v9.size(), c.kept) << int(path);
        }
    }
}

// Carkit 0 is a carkit like any other: the main path's values stored under it are dumped
// under its own key, never taken for the entries that belong to no carkit.
TEST_F(RxTasUnitTest, CarkitZeroKeepsItsOwnValues) {
    CTasRxCalibrationDataUnit unit = Unit();
    unit.m_carkitList = {0, kDivCarkit};
    Fill(&unit);
    // An entry of the same NV index that belongs to no carkit must not stand in for carkit 0.
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 0, kMainGain, 64);
    auto file = Dumped(unit, 0x2);
    EXPECT_EQ(file->ReadString(kTasMain, "carkit0", "").substr(0, 36),
              "25.00000,25.53125,26.06250,26.59375,");
    const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[0], 0, 0, kMainGain.nvIdx, 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->pathLoss, 800);
    const auto none = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[0], 0, 0, kMainGain.nvIdx, -1);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->pathLoss, 64);
}

// A share check reads the other RAT's list from its TAS section; an SX-offset unit's check
// reads the other RAT's channel section and keeps the unit's own channel positions.
TEST_F(RxTasUnitTest, AShareCheckReadsTheOtherRatsSectionsAndKeepsTheUnit) {
    auto file = File("share.ini",
                     "[NR n7 CID8 RX loss, TAS]\nDL Frequency(1KHz)=2620000,2640000,0\n"
                     "[NR n7 CID8 RX loss]\nDL Frequency(1KHz)=2620000,2650000,2680000\n"
                     "[NR n7 CID8 RF1 RX loss Offset]\nSub-band Idx=2\n"
                     "DL Frequency(1KHz) f0=0\n"
                     "[LTE BAND7 CID3 RF1 RX loss Offset]\nSub-band Idx=0\n");
    CTasRxCalibrationDataUnit tas = Unit();
    std::vector<uint32_t> list;
    ASSERT_TRUE(tas.ReadDlFrequencyFromFileForCrossRatShare(file.get(), 1, 8, &list));
    EXPECT_EQ(list, (std::vector<uint32_t>{2620000, 2640000}));

    CRxT1CalibrationDataUnit lmhb(0, &sources);
    lmhb.m_calDataType = CAL_DATA_RX_LMHB;
    lmhb.m_band = 7;
    lmhb.m_calIdx = 3;
    lmhb.m_sxIdxList = {1};
    lmhb.m_nativeData = true;
    lmhb.m_subBandIdxList = {1};
    std::vector<uint32_t> channel;
    ASSERT_TRUE(lmhb.ReadDlFrequencyFromFileForCrossRatShare(file.get(), 1, 8, &channel));
    EXPECT_EQ(channel, std::vector<uint32_t>{2680000});
    EXPECT_EQ(lmhb.m_subBandIdxList, std::vector<uint8_t>{1});
}

// The TAS sections and their keys in writing order, text for text: the carkit count, the main
// section's 16 frequencies, and each path's carkit key with 16 values.
TEST_F(RxTasUnitTest, TheDumpWritesTheFormatsSectionsAndKeysInOrder) {
    CTasRxCalibrationDataUnit unit = Unit();
    Fill(&unit);
    Dumped(unit, 0x2);
    const std::vector<fhc_testing::FileSection> layout =
        fhc_testing::FileLayout(folder.File("dump.ini"));
    ASSERT_EQ(fhc_testing::SectionNames(layout), (std::vector<std::string>{kTasMain, kTasDiv}));
    EXPECT_EQ(layout[0].KeyNames(),
              (std::vector<std::string>{"Carkit support number", "DL Frequency(1KHz)", "carkit5"}));
    EXPECT_EQ(layout[1].KeyNames(), (std::vector<std::string>{"Carkit support number", "carkit6"}));
    EXPECT_EQ(layout[0].keys[0].second, "2");
    EXPECT_EQ(layout[0].keys[1].second,
              fhc_testing::FileValues({"2620000", "2640000", "2660000", "2680000"}, 16, "0"));
    EXPECT_EQ(layout[0].keys[2].second,
              fhc_testing::FileValues({"25.00000", "25.53125", "26.06250", "26.59375"}, 16));
    EXPECT_EQ(layout[1].keys[1].second,
              fhc_testing::FileValues({"-1.25000", "-2.28125", "-3.31250", "-4.34375"}, 16));
}

// A path loss the unit lacks is named by the TAS step's power mode: each of the unit's four
// frequencies on either path, values left 0.
TEST_F(RxTasUnitTest, AMissingLossIsNamedByTheTasStepsPowerMode) {
    struct Case {
        uint8_t powerMode;
        const char* word;
    };
    for (const Case& c : {Case{0, "MMTST_RX_HPM"}, Case{1, "MMTST_RX_LPM"}}) {
        SCOPED_TRACE(c.word);
        sources.tasSteps = {{c.powerMode, 1}};
        CTasRxCalibrationDataUnit unit = Unit();
        unit.m_freqKhzList = kFrequencies;
        MmtstQuorRxCarkitCalDataV9r record{};
        record.entry[0][0].carkit = 255;
        record.entry[1][0].carkit = 255;
        testing_support::CapturedLog log;
        unit.ComposeTasCalData(&record);
        size_t named = 0;
        size_t lines = 0;
        for (const auto& line : log.Lines()) {
            if (line.text.find("data pointer is NULL") == std::string::npos) {
                continue;
            }
            ++lines;
            named +=
                line.text.find(std::string(", ") + c.word + ", freqIdx = ") != std::string::npos
                    ? 1
                    : 0;
        }
        EXPECT_EQ(lines, 8u);
        EXPECT_EQ(named, 8u);
        EXPECT_EQ(record.entry[0][0].carkit, kMainCarkit);
        EXPECT_EQ(record.entry[0][0].pathLoss[3], 0);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
