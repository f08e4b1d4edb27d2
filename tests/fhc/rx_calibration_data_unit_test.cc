// The Rx type-1 data unit's evaluation, interpolation and block form on reports and tables
// the test chooses, with the inputs that make each of them fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/interpolation_references.h"
#include "fhc/record_bytes.h"
#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

// One HPM step and one LPM step (NV index `nv`, downlink power `dl`), no derived rows.
class Sources final : public fhc_testing::Generation7RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return flags;
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override {
        return hasAttribute ? std::optional<uint16_t>(0) : std::nullopt;
    }
    uint32_t GetScGainStepCount(bool, uint16_t, uint16_t) override { return 1; }
    int16_t GetScDlPowerByStep(bool anchor, uint16_t, uint8_t, uint16_t, uint16_t) override {
        return anchor && anchorDl ? *anchorDl : dl;
    }
    ScGainStep GetScGainByStep(bool, uint16_t, uint8_t, uint16_t, bool main) override {
        return ScGainStep{1, 2, 3, main ? nv : diversityNv};
    }
    bool IsLpmDerivationOff() override { return true; }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return true;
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
    uint32_t cbKhz[2] = {0, 0};
    std::vector<uint8_t> criteriaSubBands;
    std::vector<uint32_t> routeFrequencies;

    std::vector<int8_t> flags;
    bool hasAttribute = true;
    int16_t dl = -600;                // -18.75 dB
    std::optional<int16_t> anchorDl;  // the anchor steps' power, when it differs
    uint8_t nv = 2;
    uint8_t diversityNv = 2;
};

using fhc_testing::CodeOf;

// A report whose every frequency reads `rssi` on both paths and power modes.
RxScReport Report(size_t frequencies, int16_t rssi) {
    RxScReport report;
    report.rssiGroups.resize(frequencies);
    for (auto& group : report.rssiGroups) {
        for (auto& path : group) {
            for (auto& mode : path) {
                mode.assign(1, rssi);
            }
        }
    }
    return report;
}

CRxT1CalibrationDataUnit Unit(Sources* sources, size_t frequencies) {
    CRxT1CalibrationDataUnit unit(0, sources);
    for (size_t f = 0; f < frequencies; ++f) {
        unit.m_freqKhzList.push_back(2110000 + 10000 * static_cast<uint32_t>(f));
    }
    return unit;
}

// Stores a path loss at every frequency of the unit, on both paths in both power modes at the
// sources' first gain step: `first` + 10 f + 300 path - `lpmDrop` mode.
void StoreLosses(CRxT1CalibrationDataUnit* unit, Sources& sources, int first, int lpmDrop) {
    for (size_t f = 0; f < unit->m_freqKhzList.size(); ++f) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                const ScGainStep gain = sources.GetScGainByStep(false, mode, 0, 0, path == 0);
                CRxT1CalibrationDataUnit::SetScPathLossV9(
                    &unit->m_pathLoss[path], mode, static_cast<uint8_t>(f), gain,
                    static_cast<int16_t>(first + 10 * static_cast<int>(f) + 300 * path -
                                         lpmDrop * mode));
            }
        }
    }
}

std::optional<int16_t> Stored(const CRxT1CalibrationDataUnit& unit, uint8_t path, uint8_t mode,
                              uint8_t freq, uint8_t nv = 2) {
    const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], mode, freq, nv, -1);
    return entry ? std::optional<int16_t>(entry->pathLoss) : std::nullopt;
}

// A downlink power of -18.75 dB and an RSSI of -93.75 dB give 75 dB (2400); a path loss is
// computed wide, so an RSSI far above the downlink power is refused instead of wrapping into
// an accepted value; at the edges of the 16-bit range 32766 passes and 32767 fails.
TEST(RxEvaluationV9, PathLossIsDownlinkPowerLessRssiInsideTheTablesRange) {
    struct Case {
        const char* name;
        int16_t dl;
        int16_t rssi;
        int code;
        int16_t stored;
        const char* line;  // the refusal's line
    };
    const Case cases[] = {
        {"75 dB", -600, -3000, 0, 2400, nullptr},
        {"upper edge", 32766, 0, 0, 32766, nullptr},
        {"at the upper limit", 32767, 0, 4000, 0,
         "CheckPathLossRXM failed, Path Loss (32767) is out of range (min: -32767, max: 32767)"},
        {"at the lower limit", -1, 32766, 4000, 0,
         "CheckPathLossRXM failed, Path Loss (-32767) is out of range (min: -32767, max: 32767)"},
        {"would wrap in 16 bits", -3200, 32000, 4000, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.dl = c.dl;
        CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9(Report(1, c.rssi)); }), c.code);
        if (c.line != nullptr) {
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
        }
        if (c.code == 0) {
            EXPECT_EQ(Stored(unit, 0, 0, 0), c.stored);
            EXPECT_EQ(Stored(unit, 1, 1, 0), c.stored);
            const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[0], 0, 0, 2, -1);
            EXPECT_EQ(entry->eLna, 1);
            EXPECT_EQ(entry->iLna, 2);
            EXPECT_EQ(entry->aeLna, 3);
        } else {
            EXPECT_EQ(unit.m_status.GetCode(), 4000);
            EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossMain");
        }
    }
    // A saturated RSSI on the diversity path alone is refused by the diversity path's check.
    Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
    RxScReport report = Report(1, -3000);
    report.rssiGroups[0][1][0][0] = INT16_MIN;
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9(report); }), 4000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossDiv");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "CheckPathLossRXD failed"), 1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "CheckPathLossRXM failed"), 0u);
}

// What the evaluation stores and where: a bypassed path and a path of NV index 9 store
// nothing; selection [1,0,1] reads report entries 0 and 1 into positions 0 and 2; any other
// non-zero flag selects its frequency as 1 does (the plan measures it), so [1,2,1] reads
// entries 0, 1 and 2 into positions 0, 1 and 2.
TEST(RxEvaluationV9, StoresOnlyCalibratedPathsAtTheirFrequencyPositions) {
    struct Case {
        int8_t middle;
        std::vector<std::optional<int16_t>> stored;
    };
    const Case cases[] = {{0, {2400, std::nullopt, 2500}},
                          {2, {2400, 2500, 2600}},
                          {-56, {2400, 2500, 2600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.middle});
        Sources sources;
        sources.diversityNv = 9;
        CRxT1CalibrationDataUnit unit = Unit(&sources, 3);
        sources.flags = {1, c.middle, 1};
        const size_t measured = c.middle == 0 ? 2 : 3;
        RxScReport report = Report(measured, -3000);
        report.rssiGroups[1][0][0][0] = -3100;
        if (measured == 3) {
            report.rssiGroups[2][0][0][0] = -3200;
        }
        unit.EvaluateCalibrationResultV9(report);
        for (uint8_t f = 0; f < 3; ++f) {
            EXPECT_EQ(Stored(unit, 0, 0, f), c.stored[f]) << "position " << int{f};
        }
        EXPECT_TRUE(unit.m_pathLoss[1].v9.empty());  // NV index 9 takes no part
    }
    Sources sources;

    CRxT1CalibrationDataUnit bypassed = Unit(&sources, 1);
    bypassed.m_bypassRxmCal = true;
    bypassed.EvaluateCalibrationResultV9(Report(1, -3000));
    EXPECT_TRUE(bypassed.m_pathLoss[0].v9.empty());
}

// An offset unit (RX_LMHB, RX_CB) evaluates every frequency, whatever the configured selection
// says, and reads the anchor steps' downlink power: -25 dB against RSSIs of -93.75 and -96.875
// dB store 68.75 and 71.875 dB (2200 and 2300) at the positions of report entries 0, 1 and 2.
TEST(RxEvaluationV9, AnOffsetUnitEvaluatesEveryFrequencyFromTheAnchorSteps) {
    for (const uint32_t type : {CAL_DATA_RX_LMHB, CAL_DATA_RX_CB}) {
        SCOPED_TRACE(type);
        Sources sources;
        sources.flags = {1, 0, 1};
        sources.anchorDl = -800;
        CRxT1CalibrationDataUnit unit = Unit(&sources, 3);
        unit.m_calDataType = type;
        RxScReport report = Report(3, -3000);
        report.rssiGroups[1][0][0][0] = -3100;
        testing_support::CapturedLog log;
        ASSERT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9(report); }), 0)
            << unit.m_status.GetStatusText();
        EXPECT_EQ(Stored(unit, 0, 0, 0), 2200);
        EXPECT_EQ(Stored(unit, 0, 0, 1), 2300);
        EXPECT_EQ(Stored(unit, 0, 0, 2), 2200);
        EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "This frequency is not calibrated."), 0u);
    }
}

TEST(RxEvaluationV9, RefusesAReportOrRouteItCannotRead) {
    Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 2);
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9(Report(1, -3000)); }), 3000);
    sources.hasAttribute = false;
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9(Report(2, -3000)); }), 3000);
    CRxT1CalibrationDataUnit bare;  // built without its calibration
    bare.m_freqKhzList = {2110000};
    EXPECT_EQ(CodeOf([&] { bare.EvaluateCalibrationResultV9(Report(1, -3000)); }), 3000);
}

// Path 1 alone is the diversity table; 0 and every other path read the main one. A value
// the table does not hold fails 3000 with the null detail of the missing entry.
TEST(RxPathLossTables, OnlyPathOneSelectsTheDiversityTable) {
    Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 0, ScGainStep{1, 2, 3, 4},
                                              111);
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[1], 0, 0, ScGainStep{1, 2, 3, 4},
                                              222);
    for (const auto& [path, expected] :
         std::vector<std::pair<uint8_t, int16_t>>{{0, 111}, {1, 222}, {2, 111}, {7, 111}}) {
        EXPECT_EQ(unit.GetScPathLossV9(unit.GetPathLossTableCopy(path), 0, 0, 4), expected)
            << "path " << int(path);
    }

    const auto detailOf = [](const std::function<void()>& step) -> std::string {
        try {
            step();
        } catch (const CQuorErrorStatus& status) {
            return std::to_string(status.GetCode()) + " " + status.GetDetail();
        }
        return "no failure";
    };
    EXPECT_EQ(detailOf([&] { unit.GetScPathLossV9(unit.m_pathLoss[0], 0, 0, 5); }),
              "3000 NULL pointer:dataPtr");
    EXPECT_EQ(detailOf([&] { unit.GetScPathLoss(unit.m_pathLoss[0], 0, 0, 1, 2); }),
              "3000 NULL pointer:dataPtr");
}

// Which file sections a unit reads and writes: data not from the phone always write the
// calibration sections and never read them; phone data follow the Rx bit (0x2). Without the
// phone's tuning support the tuning sections are always taken; with it, only phone data
// with the Rx tuning bit (0x200) take them.
TEST(RxFileSections, TheSectionChoiceFollowsTheDataSourceAndTheRunsRxBits) {
    struct Case {
        bool native;
        bool tuning;
        uint32_t option;
        bool read, write, tuningSection;
    };
    const std::vector<Case> cases = {
        {false, false, 0x0, false, true, true},   {false, false, 0x202, false, true, true},
        {false, true, 0x202, false, true, false}, {true, false, 0x0, false, false, true},
        {true, false, 0x2, true, true, true},     {true, true, 0x2, true, true, false},
        {true, true, 0x200, false, false, true},  {true, true, 0x101, false, false, false},
        {true, true, 0x202, true, true, true},
    };
    Sources sources;
    for (const Case& c : cases) {
        CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
        unit.m_nativeData = c.native;
        unit.m_useTuningData = c.tuning;
        const std::string label = "native " + std::to_string(c.native) + ", tuning " +
                                  std::to_string(c.tuning) + ", option " + std::to_string(c.option);
        EXPECT_EQ(unit.IsReadCalSection(c.option), c.read) << label;
        EXPECT_EQ(unit.IsWriteCalSection(c.option), c.write) << label;
        EXPECT_EQ(unit.IsTuningSection(c.option), c.tuningSection) << label;
    }
}

// Frequency selection is on only when a position of the unit's own list is left out (flag 0):
// an empty selection, one calibrating every position, or a 0 beyond the list leave it off.
TEST(RxFileSections, FrequencySelectionNeedsAnUncalibratedPositionInsideTheList) {
    const std::vector<std::pair<std::vector<int8_t>, bool>> cases = {
        {{}, false},       {{1, 1, 1}, false}, {{1, 1, 1, 0}, false},
        {{1, 0, 1}, true}, {{0}, true},        {{2, -1, 1}, false},
    };
    struct Probe : CRxT1CalibrationDataUnit {
        using CRxCalibrationDataUnit::IsFreqSelectionEnabled;
        using CRxT1CalibrationDataUnit::CRxT1CalibrationDataUnit;
    };
    for (const auto& [flags, enabled] : cases) {
        Sources sources;
        sources.flags = flags;
        Probe unit(0, &sources);
        unit.m_freqKhzList = {2110000, 2120000, 2130000};
        EXPECT_EQ(unit.IsFreqSelectionEnabled(), enabled) << ::testing::PrintToString(flags);
    }
}

// The generation-6 getter refuses a gain index outside eLNA 0..8 / iLNA 0..2 with an index
// failure, and logs a frequency position past the unit's list or a third power mode as an
// unexpected condition before the look-up fails for want of data.
TEST(RxPathLossTables, TheV8GetterRefusesGainsAndLogsSlotsBeyondTheTables) {
    Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 2);
    unit.SetScPathLoss(&unit.m_pathLoss[0], 1, 1, 8, 2, -77);
    const std::string name = "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::GetScPathLoss()";
    struct Case {
        uint8_t mode, freq, eLna, iLna;
        std::string failure;
        std::string error;  // the unexpected-condition line, when one is logged
    };
    const std::vector<Case> cases = {
        {1, 1, 9, 2, "3000 Index out of range:elnaIdx or ilnaIdx",
         name + " elnaIdx = 9, ilnaIdx = 2 is not allowed, failed"},
        {1, 1, 8, 3, "3000 Index out of range:elnaIdx or ilnaIdx",
         name + " elnaIdx = 8, ilnaIdx = 3 is not allowed, failed"},
        {1, 2, 8, 2, "3000 NULL pointer:dataPtr",
         name + " freqArrIdx = 2 >= pathLoss.size() = 2, unexpected condition"},
        {2, 1, 8, 2, "3000 NULL pointer:dataPtr",
         name + " pwrModeIdx = 2 >= pathLoss[freqArrIdx:1].size() = 2, unexpected condition"},
        {0, 1, 8, 2, "3000 NULL pointer:dataPtr", ""},  // inside the tables, never stored
        {1, 1, 8, 2, "-77", ""},
    };
    for (const Case& c : cases) {
        testing_support::CapturedLog log;
        std::string result;
        try {
            result = std::to_string(
                unit.GetScPathLoss(unit.m_pathLoss[0], c.mode, c.freq, c.eLna, c.iLna));
        } catch (const CQuorErrorStatus& status) {
            result = std::to_string(status.GetCode()) + " " + status.GetDetail();
        }
        SCOPED_TRACE(c.error);
        EXPECT_EQ(result, c.failure);
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            if (line.level == LOG_LEVEL_ERROR) {
                errors.push_back(line.text);
            }
        }
        std::vector<std::string> expected;
        if (!c.error.empty()) {
            expected.push_back(c.error);
        }
        if (c.failure == "3000 NULL pointer:dataPtr") {
            expected.push_back(name + " GetScPathLossDataPtr() failed");
        }
        EXPECT_EQ(errors, expected);
    }
}

// The generation-6 setter stores only inside the unit's tables: a frequency position past
// the unit's list or a third power mode fails 3000 naming the index, with the look-up's
// unexpected-condition line, and stores nothing.
TEST(RxPathLossTables, TheV8SetterRefusesASlotBeyondTheTables) {
    const std::string name = "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::SetScPathLoss()";
    struct Case {
        uint8_t mode, freq;
        std::string failure;
        std::string error;
    };
    const Case cases[] = {
        {1, 1, "stored", ""},
        {0, 2, "3000 Index out of range:freqArrIdx",
         name + " freqArrIdx = 2 >= pathLoss.size() = 2, unexpected condition"},
        {2, 1, "3000 Index out of range:pwrModeIdx",
         name + " pwrModeIdx = 2 >= pathLoss[freqArrIdx:1].size() = 2, unexpected condition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mode} * 10 + c.freq);
        Sources sources;
        CRxT1CalibrationDataUnit unit = Unit(&sources, 2);
        testing_support::CapturedLog log;
        std::string result = "stored";
        try {
            unit.SetScPathLoss(&unit.m_pathLoss[0], c.mode, c.freq, 8, 2, -77);
        } catch (const CQuorErrorStatus& status) {
            result = std::to_string(status.GetCode()) + " " + status.GetDetail();
        }
        EXPECT_EQ(result, c.failure);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.error), c.error.empty() ? 0u : 1u);
        EXPECT_EQ(unit.m_pathLoss[0].sc.size(), c.error.empty() ? 1u : 0u);
    }
}

// The V9 look-up answers nothing for a position past the table, with a warning naming the
// position and the table's size; a third power mode or an entry never stored is nothing
// without a line. A table spans the unit's frequencies and every position it holds (one read
// back from the blocks, or filled before the list is set, holds positions past the list).
TEST(RxPathLossTables, TheV9LookUpWarnsOfAPositionPastTheTable) {
    const std::string name =
        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::GetScPathLossDataPtrV9()";
    Sources sources;
    CRxT1CalibrationDataUnit listed = Unit(&sources, 3);
    StoreLosses(&listed, sources, 1200, 64);
    CRxT1CalibrationDataUnit readBack = Unit(&sources, 3);
    CRxT1CalibrationDataUnit::SetScPathLossV9(&readBack.m_pathLoss[0], 0, 7, ScGainStep{1, 2, 3, 2},
                                              -40);
    // A generation-6 entry at position 5 of six frequencies spans the table as far.
    CRxT1CalibrationDataUnit heldV8 = Unit(&sources, 6);
    heldV8.SetScPathLoss(&heldV8.m_pathLoss[0], 0, 5, 8, 2, 77);
    CRxT1CalibrationDataUnit unlisted = Unit(&sources, 0);
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unlisted.m_pathLoss[0], 1, 1, ScGainStep{1, 2, 3, 2},
                                              555);
    struct Case {
        const char* name;
        const CRxT1CalibrationDataUnit* unit;
        uint8_t mode, freq, nv;
        std::optional<int16_t> found;
        std::string warning;  // empty: no line at all
    };
    const Case cases[] = {
        {"last listed position", &listed, 0, 2, 2, 1220, ""},
        {"first position past the list", &listed, 0, 3, 2, std::nullopt,
         name + " freqArrIdx = 3 >= pathLoss.size() = 3, unexpected condition"},
        {"far past the list", &listed, 1, 200, 2, std::nullopt,
         name + " freqArrIdx = 200 >= pathLoss.size() = 3, unexpected condition"},
        {"third power mode", &listed, 2, 1, 2, std::nullopt, ""},
        {"an NV index never stored", &listed, 0, 1, 5, std::nullopt, ""},
        {"a held position past the list", &readBack, 0, 7, 2, -40, ""},
        {"inside the held span, never stored", &readBack, 0, 5, 2, std::nullopt, ""},
        {"past the held span", &readBack, 0, 8, 2, std::nullopt,
         name + " freqArrIdx = 8 >= pathLoss.size() = 8, unexpected condition"},
        {"inside a generation-6 entry's span", &heldV8, 0, 5, 2, std::nullopt, ""},
        {"past a generation-6 entry's span", &heldV8, 0, 6, 2, std::nullopt,
         name + " freqArrIdx = 6 >= pathLoss.size() = 6, unexpected condition"},
        {"a table filled before the list", &unlisted, 1, 1, 2, 555, ""},
        {"past a table filled before the list", &unlisted, 1, 2, 2, std::nullopt,
         name + " freqArrIdx = 2 >= pathLoss.size() = 2, unexpected condition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::CapturedLog log;
        const auto entry =
            c.unit->GetScPathLossDataPtrV9(c.unit->m_pathLoss[0], c.mode, c.freq, c.nv, -1);
        EXPECT_EQ(entry ? std::optional<int16_t>(entry->pathLoss) : std::nullopt, c.found);
        if (c.warning.empty()) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LOG_LEVEL_WARNING);
            EXPECT_EQ(log.Lines()[0].text, c.warning);
        }
    }
}

// Interpolation against golden tables: the calibrated-minus-golden offset runs linearly
// between the references; the references must lie on either side, at other frequencies.
TEST(RxInterpolation, FillsSkippedPositionsFromTheReferencesAndTheGoldenTable) {
    struct Case {
        const char* name;
        std::vector<uint32_t> frequencies;
        std::vector<int8_t> flags;
        std::vector<int16_t> calibrated;  // at the flagged positions
        std::vector<int16_t> golden;
        size_t n;
        int16_t expected;
        int code;
        const char* refusal;  // the error line after "<method>() failed. "
    };
    const Case cases[] = {
        {"halfway", {1000, 2000, 3000}, {1, 0, 1}, {32, 0, 64}, {0, 0, 0}, 1, 48, 0, ""},
        {"on the golden curve",
         {1000, 2000, 3000},
         {1, 0, 1},
         {32, 0, 64},
         {32, 40, 64},
         1,
         40,
         0,
         ""},
        // The stored value is cut toward zero: 2/3 of 1/32 dB is 0 (not rounded up to 1),
        // -10/3 of it is -3 (not -4).
        {"a third of the way up", {1000, 2000, 4000}, {1, 0, 1}, {0, 0, 2}, {0, 0, 0}, 1, 0, 0, ""},
        {"a third of the way down",
         {1000, 2000, 4000},
         {1, 0, 1},
         {0, 0, -10},
         {0, 0, 0},
         1,
         -3,
         0,
         ""},
        {"the last position skipped",
         {1000, 2000, 3000},
         {1, 1, 0},
         {0, 0, 0},
         {0, 0, 0},
         2,
         0,
         3000,
         "Cannot do interpolation at freq2"},
        // Signed distances: a list out of order runs along its own frequencies.
        {"a list out of order",
         {1000, 3000, 2000},
         {1, 0, 1},
         {32, 0, 64},
         {0, 0, 0},
         1,
         96,
         0,
         ""},
        // A flag of 2 is calibrated as 1 is: the last skipped position lies between 2 and 4.
        {"a flag of 2 at the end",
         {1000, 2000, 3000, 4000, 5000},
         {1, 0, 1, 0, 2},
         {0, 0, 32, 0, 96},
         {0, 0, 0, 0, 0},
         3,
         64,
         0,
         ""},
        {"no calibrated position above the first target",
         {1000, 2000, 3000, 4000},
         {1, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         1,
         0,
         3000,
         "Cannot do interpolation with ref freq0 and freq0"},
        {"references at the same frequency",
         {1000, 2000, 1000},
         {1, 0, 1},
         {0, 0, 0},
         {0, 0, 0},
         1,
         0,
         3000,
         "Cannot do interpolation with the same freq 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.flags = c.flags;
        CRxT1CalibrationDataUnit unit(0, &sources);
        unit.m_freqKhzList = c.frequencies;
        for (uint8_t f = 0; f < c.frequencies.size(); ++f) {
            for (uint8_t path = 0; path < 2; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    const ScGainStep gain = sources.GetScGainByStep(false, mode, 0, 0, path == 0);
                    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_goldenPathLoss[path], mode, f,
                                                              gain, c.golden[f]);
                    if (c.flags[f] != 0) {
                        CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[path], mode, f,
                                                                  gain, c.calibrated[f]);
                    }
                }
            }
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.CalcInterpolation(); }), c.code);
        std::string lastError;
        for (const auto& line : log.Lines()) {
            if (line.level == LOG_LEVEL_ERROR) {
                lastError = line.text;
            }
        }
        EXPECT_EQ(lastError, c.code == 0
                                 ? std::string()
                                 : std::string("QUORCalibrationLibrary::CRxT1CalibrationDataUnit::"
                                               "CalcInterpolation() failed. ") +
                                       c.refusal);
        if (c.code == 0) {
            EXPECT_EQ(Stored(unit, 0, 0, static_cast<uint8_t>(c.n)), c.expected);
            EXPECT_EQ(Stored(unit, 1, 1, static_cast<uint8_t>(c.n)), c.expected);
        }
    }
}

// An interpolated path loss beyond the table's range fails 4000 naming the path instead of
// wrapping into a plausible value; a bypassed path is not stored and so not judged.
// The tables a log reader sees, line by line: the unit line and each frequency's header name
// the route and carkits; a measured row holds both paths (RSSI and path loss, a path whose NV
// index is 9 or more a dash); an interpolated target gets its header, the attribute line, the
// column header naming position 0 and the first calibrated position above it, and one row per
// step with each path's loss, stored value and inputs. Golden 60, 62 and 61 dB at A, B and the
// target, calibrated 58 and 61 dB, the target halfway: offset -1.5, loss 59.5 (1904).
TEST(RxInterpolation, EvaluationAndInterpolationTablesFollowTheirLayouts) {
    Sources sources;
    sources.flags = {1, 0, 1};
    sources.diversityNv = 9;  // the diversity path takes no part
    CRxT1CalibrationDataUnit unit = Unit(&sources, 3);
    unit.m_band = 1;
    unit.m_calIdx = 40;
    unit.m_verifyIdx = 20;
    unit.m_sxIdxList = {300, 301};
    unit.m_feIdx = 4;
    unit.m_feLgpIdx = 5;
    unit.m_carkitList = {7, 8};
    for (uint8_t mode = 0; mode < 2; ++mode) {
        for (uint8_t f = 0; f < 3; ++f) {
            const int16_t golden[3] = {60 * 32, 61 * 32, 62 * 32};
            CRxT1CalibrationDataUnit::SetScPathLossV9(
                &unit.m_goldenPathLoss[0], mode, f,
                sources.GetScGainByStep(false, mode, 0, 0, true), golden[f]);
        }
    }
    // RSSI -76.75 dB at frequency 0 and -79.75 dB at frequency 2 against -18.75 dB: 58 and 61 dB.
    RxScReport report = Report(2, 0);
    for (auto& path : report.rssiGroups[0]) {
        for (auto& mode : path) {
            mode.assign(1, static_cast<int16_t>(-2456));
        }
    }
    for (auto& path : report.rssiGroups[1]) {
        for (auto& mode : path) {
            mode.assign(1, static_cast<int16_t>(-2552));
        }
    }
    testing_support::CapturedLog log;
    unit.EvaluateCalibrationResultV9(report);
    unit.CalcInterpolation();
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        lines.push_back(line.text);
    }
    // The interpolation row field by field in the widths of its layout.
    char interpolated[600];
    std::snprintf(interpolated, sizeof interpolated,
                  "%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9d,%9d,%18.3f(%d),%21s,%20.3f,%20.3f,"
                  "%20.3f,%17.3f,%17.3f,%17.3f,%20s,%20s,%20s,%17s,%17s,%17s,",
                  0, 2, 1, 2, 3, 9, 1, 2, 3, 2120000, 2110000, 2130000, 59.5, 1904, "-", 60.0, 62.0,
                  61.0, 58.0, 61.0, -1.5, "-", "-", "-", "-", "-", "-");
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    for (const std::string& text : {
             std::string(
                 "   LTE RX result Band: 1, Cal Idx: 40, RF Route Idx: (300, 301), Fe Idx = "
                 "4, Fe Lgp Idx = 5, Type = RX_Type1, Carkit: (7, 8)"),
             std::string("[Evaluate LTE RX Type1 calibration result calUnit0, Band: 1, Verify Idx: "
                         "20, Cal Idx: 40, RF Route Idx: (300, 301), Fe Idx = 4, Fe Lgp Idx = 5, "
                         "type = RX_Type1, Freq2: 2130000, Carkit: (7, 8)]"),
             std::string("         0,       2,      1,      2,       3,       9,      1,      2,  "
                         "     3,   2110000,  -18.750, -76.750,       -,     58.000,          -"),
             std::string("[Interpolate LTE RX Type1 calibration result calUnit0, Band: 1, Verify "
                         "Idx: 20, Cal Idx: 40, RF Route Idx: (300, 301), Fe Idx = 4, Fe Lgp Idx = "
                         "5, type = RX_Type1, Freq1: 2120000, Carkit: (7, 8)]"),
             std::string("calIdx = 40, attrIdx = 0."),
             std::string(
                 "Power Step, nvIdx_M, mLna_M, iLna_M, aeLna_M, nvIdx_D, mLna_D, iLna_D, "
                 "aeLna_D, Frequency, FreqA(0), FreqB(2),         Interp_PathLoss_M,       "
                 " Interp_PathLoss_D, Golden_PathLoss_M_A, Golden_PathLoss_M_B, "
                 "Golden_PathLoss_M_N, Cal_PathLoss_M_A, Cal_PathLoss_M_B, Interp_Offset_M, "
                 "Golden_PathLoss_D_A, Golden_PathLoss_D_B, Golden_PathLoss_D_N, "
                 "Cal_PathLoss_D_A, Cal_PathLoss_D_B, Interp_Offset_D"),
             std::string(interpolated),
         }) {
        EXPECT_TRUE(has(text)) << text;
    }
    EXPECT_EQ(Stored(unit, 0, 0, 1), 1904);
}

// Ten HPM steps and seven LPM steps whose gains tell path and power mode apart (b1 the
// path, b2 the mode); LPM step 6 sits on NV index 5, HPM step 8 of the main path on NV index
// 9, which takes no part, and HPM step 9 of both paths on NV index 9.
class DerivationSources final : public fhc_testing::Generation7RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return {1};
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t mode, uint16_t) override {
        return mode == 0 ? 10 : 7;
    }
    int16_t GetScDlPowerByStep(bool, uint16_t, uint8_t, uint16_t, uint16_t) override {
        return -600;
    }
    ScGainStep GetScGainByStep(bool, uint16_t mode, uint8_t step, uint16_t, bool main) override {
        uint8_t nv = step;
        if (mode == 1 && step == 6) {
            nv = 5;
        } else if (mode == 0 && step == 8 && main) {
            nv = 9;
        }
        return ScGainStep{step, static_cast<uint8_t>(main ? 0 : 1), static_cast<uint8_t>(mode), nv};
    }
    bool IsLpmDerivationOff() override { return false; }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>&) override {
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}
};

// One frequency's report: ten HPM and seven LPM steps per path, each read as RSSI
// -(1000 + 300 path + 40 mode + 7 step) / 32 dB, so that losses differ per path, mode and step.
RxScReport StepReport() {
    RxScReport report;
    report.rssiGroups.resize(1);
    for (int path = 0; path < 2; ++path) {
        for (int mode = 0; mode < 2; ++mode) {
            for (int step = 0; step < (mode == 0 ? 10 : 7); ++step) {
                report.rssiGroups[0][path][mode].push_back(
                    static_cast<int16_t>(-(1000 + 300 * path + 40 * mode + 7 * step)));
            }
        }
    }
    return report;
}

// The LPM rows of HPM steps 7 and 8 are the HPM loss less each path's own step-6 difference
// (HPM step 6 against LPM step 6, on its NV index 5), stored under the HPM steps' NV indexes;
// the main path of step 8 (NV index 9) has a dash and no formula, and nothing stored; step 9
// has both paths on NV index 9: two dashes, no formula. The frequency's table closes with the
// separator of 148 hyphens.
TEST(RxEvaluationV9, DerivedRowsTakeEachPathsOwnStepSixDifference) {
    DerivationSources sources;
    CRxT1CalibrationDataUnit unit(0, &sources);
    unit.m_freqKhzList = {2110000};
    // Read against -600: losses differ per path, mode and step.
    RxScReport report = StepReport();
    const auto measured = [](int path, int mode, int step) {
        return -600 + (1000 + 300 * path + 40 * mode + 7 * step);
    };
    testing_support::CapturedLog log;
    unit.EvaluateCalibrationResultV9(report);
    int derived[2][2];  // step 7, 8 per path
    for (int path = 0; path < 2; ++path) {
        const int difference = measured(path, 0, 6) - measured(path, 1, 6);
        for (int k = 7; k < 9; ++k) {
            derived[path][k - 7] = measured(path, 0, k) - difference;
            const std::optional<int16_t> stored =
                Stored(unit, static_cast<uint8_t>(path), 1, 0, static_cast<uint8_t>(k));
            if (path == 0 && k == 8) {
                EXPECT_FALSE(stored) << "the main path of step 8 is on NV index 9";
            } else {
                EXPECT_EQ(stored, derived[path][k - 7]) << "path " << path << " step " << k;
            }
        }
    }
    for (uint8_t path = 0; path < 2; ++path) {
        EXPECT_FALSE(Stored(unit, path, 1, 0, 9)) << "NV index 9 takes no part, path " << int(path);
    }
    const double lsb = 1.0 / 32;
    char row7[400];
    std::snprintf(
        row7, sizeof row7,
        "%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9s,%8s,%8s,%11.3f,%11.3f, PathLoss_M = "
        "H_M - (H2_M - L2_M) = %.3f - (%.3f - %.3f), PathLoss_D = H_D - (H2_D - L2_D) = "
        "%.3f - (%.3f - %.3f)",
        7, 7, 7, 0, 0, 7, 7, 1, 0, 2110000, "*", "*", "*", derived[0][0] * lsb, derived[1][0] * lsb,
        measured(0, 0, 7) * lsb, measured(0, 0, 6) * lsb, measured(0, 1, 6) * lsb,
        measured(1, 0, 7) * lsb, measured(1, 0, 6) * lsb, measured(1, 1, 6) * lsb);
    char row8[400];
    std::snprintf(row8, sizeof row8,
                  "%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9s,%8s,%8s,          -,%11.3f, "
                  "PathLoss_D = H_D - (H2_D - L2_D) = %.3f - (%.3f - %.3f)",
                  8, 9, 8, 0, 0, 8, 8, 1, 0, 2110000, "*", "*", "*", derived[1][1] * lsb,
                  measured(1, 0, 8) * lsb, measured(1, 0, 6) * lsb, measured(1, 1, 6) * lsb);
    std::vector<std::string> rows;
    for (const auto& line : log.Lines()) {
        if (line.text.find("PathLoss_") != std::string::npos &&
            line.text.find(" = H_") != std::string::npos) {
            rows.push_back(line.text);
        }
    }
    char row9[200];
    std::snprintf(row9, sizeof row9,
                  "%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9s,%8s,%8s,          -,          -",
                  9, 9, 9, 0, 0, 9, 9, 1, 0, 2110000, "*", "*", "*");
    std::vector<std::string> all;
    for (const auto& line : log.Lines()) {
        all.push_back(line.text);
    }
    const auto derivedTitle = std::find(all.begin(), all.end(), "[LPM Derived]");
    ASSERT_NE(derivedTitle, all.end());
    EXPECT_EQ(std::vector<std::string>(derivedTitle + 1, all.end()),
              (std::vector<std::string>{row7, row8, row9, std::string(148, '-')}));
    EXPECT_EQ(rows, (std::vector<std::string>{row7, row8}));
}

// A bypassed path stores nothing and so holds no step-6 reference: the other path still gets
// its derived rows, and the unit does not fail.
TEST(RxEvaluationV9, ABypassedPathLeavesTheOtherPathsDerivedRows) {
    DerivationSources sources;
    CRxT1CalibrationDataUnit unit(0, &sources);
    unit.m_freqKhzList = {2110000};
    unit.m_bypassRxmCal = true;
    RxScReport report = StepReport();
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9(report); }), 0);
    EXPECT_FALSE(Stored(unit, 0, 1, 0, 7));
    // Diversity: HPM step 7 less its own step-6 HPM/LPM difference.
    const auto measured = [](int mode, int step) { return -600 + (1300 + 40 * mode + 7 * step); };
    EXPECT_EQ(Stored(unit, 1, 1, 0, 7), measured(0, 7) - (measured(0, 6) - measured(1, 6)));
}

// A derived loss beyond the table's range fails 4000 like a measured one instead of wrapping:
// main HPM step 7 at 31400 less a step-6 difference of -1958 is 33358.
TEST(RxEvaluationV9, ADerivedLossBeyondTheTableFailsInsteadOfWrapping) {
    DerivationSources sources;
    CRxT1CalibrationDataUnit unit(0, &sources);
    unit.m_freqKhzList = {2110000};
    RxScReport report = StepReport();
    report.rssiGroups[0][0][0][7] = -32000;
    report.rssiGroups[0][0][1][6] = -3000;
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9(report); }), 4000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossMain");
    EXPECT_FALSE(Stored(unit, 0, 1, 0, 7));
}

// Each target takes the last calibrated position below it and the first above it; targets
// between the same references reuse them; the column header's upper label is the first
// calibrated position after 0.
TEST(RxInterpolation, EachTargetTakesTheNearestCalibratedPositionsAroundIt) {
    struct Case {
        std::vector<int8_t> flags;
        size_t initialB;
        std::vector<std::pair<size_t, std::pair<size_t, size_t>>> targets;
    };
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 1}, 3, {{1, {0, 3}}, {2, {0, 3}}, {4, {3, 5}}}},
        {{1, 1, 0, 1}, 1, {{2, {1, 3}}}},
        {{1, 0, 1, 1, 0, 1}, 2, {{1, {0, 2}}, {4, {3, 5}}}},
        // Any non-zero flag marks a calibrated position.
        {{1, 0, 2, 0, -1}, 2, {{1, {0, 2}}, {3, {2, 4}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.flags));
        InterpolationReferences references(c.flags);
        EXPECT_EQ(references.InitialB(), c.initialB);
        for (const auto& [n, expected] : c.targets) {
            using Pair = std::pair<size_t, size_t>;
            EXPECT_EQ(references.For(n), std::optional<Pair>(expected)) << "target " << n;
        }
    }
}

// An interpolated loss the 16-bit table cannot hold fails the store instead of wrapping, and
// nothing is written at the target: 1000 dB measured where the golden table says -1000 (an
// offset of 2000 dB), or a list out of order that puts the skipped frequency four million MHz
// from references 1 kHz apart (about 4e9 dB, which not even the logged row's integer holds).
TEST(RxInterpolation, AValueBeyondTheTableFailsInsteadOfWrapping) {
    struct Case {
        const char* name;
        std::vector<uint32_t> frequencies;
        int16_t golden[3];
        int16_t calibrated[3];  // at positions 0 and 2
        bool bypassMain;
    };
    const Case cases[] = {
        {"2000 dB offset", {1000, 2000, 3000}, {-32000, 0, -32000}, {32000, 0, 32000}, false},
        {"2000 dB offset, main bypassed",
         {1000, 2000, 3000},
         {-32000, 0, -32000},
         {32000, 0, 32000},
         true},
        {"far outside the span", {1000, 4000000000u, 1001}, {0, 0, 0}, {32, 0, 64}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.flags = {1, 0, 1};
        CRxT1CalibrationDataUnit unit(0, &sources);
        unit.m_freqKhzList = c.frequencies;
        unit.m_bypassRxmCal = c.bypassMain;
        unit.m_bypassRxdCal = true;
        for (uint8_t f = 0; f < 3; ++f) {
            for (uint8_t path = 0; path < 2; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    const ScGainStep gain = sources.GetScGainByStep(false, mode, 0, 0, path == 0);
                    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_goldenPathLoss[path], mode, f,
                                                              gain, c.golden[f]);
                    if (f != 1) {
                        CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[path], mode, f,
                                                                  gain, c.calibrated[f]);
                    }
                }
            }
        }
        EXPECT_EQ(CodeOf([&] { unit.CalcInterpolation(); }), c.bypassMain ? 0 : 4000);
        if (!c.bypassMain) {
            EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossMain");
        }
        EXPECT_FALSE(unit.GetScPathLossDataPtrV9(unit.m_pathLoss[0], 0, 1, 2, -1));
    }
}

// One block carries sixteen frequencies: a unit of twenty lists positions 0 to 15 under its
// first block and 16 to 19 under its second, in both forms, each position once.
TEST(RxBlockForms, EachBlockTakesSixteenFrequencies) {
    Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 20);
    StoreLosses(&unit, sources, 1200, 64);
    for (const bool wexa : {false, true}) {
        SCOPED_TRACE(wexa ? "WEXA1" : "V9");
        testing_support::CapturedLog log;
        const size_t blocks = wexa ? unit.ComposeBaseCalDataListWexa().size()
                                   : unit.ComposeBaseCalDataListV9().size();
        EXPECT_EQ(blocks, 2u);
        std::vector<int> blockOf(20, -1);
        int block = -1;  // the block whose slots the lines list
        for (const std::string& line : log.TextsOf(0)) {
            const size_t head = line.find("RX Base Block[");
            if (head != std::string::npos && line.find("freqArrStartIdx") != std::string::npos) {
                block = std::stoi(line.substr(head + 14));
                continue;
            }
            const size_t at = line.find("currentIdx[");
            if (at == std::string::npos || line.find("lnaNvIdx[0]") == std::string::npos) {
                continue;
            }
            const int position = std::stoi(line.substr(at + 11));
            ASSERT_LT(position, 20) << line;
            EXPECT_EQ(blockOf[static_cast<size_t>(position)], -1) << "listed twice: " << line;
            blockOf[static_cast<size_t>(position)] = block;
        }
        for (size_t f = 0; f < 20; ++f) {
            EXPECT_EQ(blockOf[f], f < 16 ? 0 : 1) << "position " << f;
        }
    }
}

// More frequencies than the phone's four blocks hold are refused both ways instead of
// writing past the tables.
TEST(RxBlockForms, AUnitOfMoreThanFourBlocksIsRefused) {
    Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 65);
    EXPECT_EQ(CodeOf([&] { unit.ComposeBaseCalDataListV9(); }), 3000);
    std::vector<MmtstRxPlBsV9Block> blocks(5);
    EXPECT_EQ(CodeOf([&] { unit.DecomposeBaseCalDataV9(blocks.data(), 5); }), 3000);
    EXPECT_EQ(unit.m_freqKhzList.size(), 65u);  // untouched
    // Sixty-four frequencies fill the four blocks the phone keeps.
    CRxT1CalibrationDataUnit full = Unit(&sources, 64);
    EXPECT_EQ(full.ComposeBaseCalDataListV9().size(), 4u);
    EXPECT_EQ(full.ComposeBaseCalDataListWexa().size(), 4u);
}

// A unit of five frequencies read back from its V9 base block gets those five frequencies and
// their rows; the eleven empty slots after them add no frequency, and their zero losses are
// taken at their positions.
TEST(RxBlockForms, AReadBackUnitHoldsItsFrequenciesAndTheEmptySlotsZeros) {
    Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 5);
    StoreLosses(&unit, sources, 1200, 64);
    const std::vector<MmtstRxPlBsV9Block> blocks = unit.ComposeBaseCalDataListV9();
    ASSERT_EQ(blocks.size(), 1u);
    CRxT1CalibrationDataUnit fresh = Unit(&sources, 0);
    fresh.DecomposeBaseCalDataV9(blocks.data(), 1);
    EXPECT_EQ(fresh.m_freqKhzList, unit.m_freqKhzList);
    for (uint8_t path = 0; path < 2; ++path) {
        EXPECT_EQ(fresh.m_pathLoss[path].v9.size(), 16u * 2u) << path;
    }
    for (uint8_t f = 0; f < 16; ++f) {
        const std::optional<int16_t> zero = f < 5 ? std::nullopt : std::optional<int16_t>(0);
        EXPECT_EQ(Stored(fresh, 0, 1, f), f < 5 ? Stored(unit, 0, 1, f) : zero) << int(f);
        EXPECT_EQ(Stored(fresh, 1, 0, f), f < 5 ? Stored(unit, 1, 0, f) : zero) << int(f);
    }
}

// A V9 base block typed from its layout (band at 0, RF route at 4, sixteen frequencies at 8,
// per slot f 64 bytes from 72 with the {LPM, HPM} pair of path p and NV index n at
// 72 + 64 f + 32 p + 4 n, eight temperature offsets at 1096). Every slot is read at its
// position 16 b + f: a slot whose frequency is 0 adds no frequency, yet its losses are taken,
// so the slot after it keeps its own place. The entries the unit held stay, those the block
// names updated.
TEST(RxBlockForms, AV9ReadBackTakesEverySlotAtItsPositionAndKeepsHeldEntries) {
    Sources sources;
    fhc_testing::RecordBytes block(1112);
    block.U16(0, 3).U32(4, 207);
    const uint32_t frequencies[4] = {1805000, 1806000, 0, 1808000};
    for (size_t f = 0; f < 4; ++f) {
        block.U32(8 + 4 * f, frequencies[f]);
        for (size_t p = 0; p < 2; ++p) {
            const int hpm = 500 + 10 * static_cast<int>(f) + 100 * static_cast<int>(p);
            block.U16(72 + 64 * f + 32 * p + 4 * 2, hpm + 1)
                .U16(72 + 64 * f + 32 * p + 4 * 2 + 2, hpm);
        }
    }
    for (size_t t = 0; t < 8; ++t) {
        block.U16(1096 + 2 * t, static_cast<int>(t) - 3);
    }
    CRxT1CalibrationDataUnit unit = Unit(&sources, 2);
    // Held before: an entry of NV index 5, which no gain step names, and a stale one of the
    // step's NV index at position 3.
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 1, ScGainStep{7, 7, 7, 5},
                                              1234);
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 3, ScGainStep{1, 2, 3, 2},
                                              -999);
    MmtstRxPlBsV9Block decoded;
    std::memcpy(&decoded, block.Data(), sizeof decoded);
    unit.DecomposeBaseCalDataV9(&decoded, 1);
    EXPECT_EQ(unit.m_freqKhzList, (std::vector<uint32_t>{1805000, 1806000, 1808000}));
    EXPECT_EQ(unit.m_temperatureOffsets, (std::vector<int16_t>{-3, -2, -1, 0, 1, 2, 3, 4}));
    for (uint8_t f = 0; f < 4; ++f) {
        for (uint8_t p = 0; p < 2; ++p) {
            const int hpm = 500 + 10 * f + 100 * p;
            EXPECT_EQ(Stored(unit, p, 0, f), hpm) << int{f} << " " << int{p};
            EXPECT_EQ(Stored(unit, p, 1, f), hpm + 1) << int{f} << " " << int{p};
        }
    }
    EXPECT_EQ(Stored(unit, 0, 0, 4), 0) << "a slot past the frequencies";
    EXPECT_EQ(Stored(unit, 0, 0, 1, 5), 1234) << "the entry no step names";
}

// A read-back block is dumped as it came: its head, its sixteen frequencies and eight
// temperature offsets each followed by ", ", then for the main path and the diversity path,
// HPM before LPM, one line of the eight NV indexes, each "RX Loss" list holding the sixteen
// slots' values. The block is typed from its layout as above, every value its own. The
// diversity path's gain step names NV index 8, which no block carries: it stores nothing,
// while the main path's step (NV index 2) takes its values.
TEST(RxBlockForms, AReadBackBlockIsDumpedAsItCameAndOnlyItsNvIndexesAreStored) {
    Sources sources;
    sources.diversityNv = 8;
    const auto loss = [](size_t f, size_t path, size_t n, size_t mode) {
        return static_cast<int>(1000 * path + 500 * mode + 10 * n + f) - 700;
    };
    fhc_testing::RecordBytes block(1112);
    block.U16(0, 3).U32(4, 207);
    for (size_t f = 0; f < 16; ++f) {
        block.U32(8 + 4 * f, static_cast<uint32_t>(1805000 + 1000 * f));
        for (size_t p = 0; p < 2; ++p) {
            for (size_t n = 0; n < 8; ++n) {
                block.U16(72 + 64 * f + 32 * p + 4 * n, loss(f, p, n, 1))
                    .U16(72 + 64 * f + 32 * p + 4 * n + 2, loss(f, p, n, 0));
            }
        }
    }
    for (size_t t = 0; t < 8; ++t) {
        block.U16(1096 + 2 * t, static_cast<int>(t) - 3);
    }
    const std::string method =
        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::PrintRxBaseCalDataBlk() ";
    std::vector<std::string> expected = {method + "RX Base Block[0], Band[3], RF Route[207]"};
    std::string text = "Freq. list:{";
    for (size_t f = 0; f < 16; ++f) {
        text += std::to_string(1805000 + 1000 * f) + ", ";
    }
    expected.push_back(method + text + "}");
    expected.push_back(method + "Temp. list:{-3, -2, -1, 0, 1, 2, 3, 4, }");
    for (size_t p = 0; p < 2; ++p) {
        for (size_t mode = 0; mode < 2; ++mode) {
            text.clear();
            for (size_t n = 0; n < 8; ++n) {
                text += std::string(p == 0 ? "Main " : "Div. ") + "RX Loss " +
                        (mode == 0 ? "HPM" : "LPM") + ":{";
                for (size_t f = 0; f < 16; ++f) {
                    text += (f == 0 ? "" : ", ") + std::to_string(loss(f, p, n, mode));
                }
                text += "} ";
            }
            expected.push_back(method + text);
        }
    }
    CRxT1CalibrationDataUnit unit = Unit(&sources, 0);
    MmtstRxPlBsV9Block decoded;
    std::memcpy(&decoded, block.Data(), sizeof decoded);
    testing_support::CapturedLog log;
    unit.DecomposeBaseCalDataV9(&decoded, 1);
    std::vector<std::string> dump;
    for (const std::string& line : log.TextsOf(0)) {
        if (line.rfind(method, 0) == 0) {
            dump.push_back(line);
        }
    }
    EXPECT_EQ(dump, expected);
    for (uint8_t f = 0; f < 16; ++f) {
        EXPECT_EQ(Stored(unit, 0, 0, f), loss(f, 0, 2, 0)) << int{f};
        EXPECT_EQ(Stored(unit, 0, 1, f), loss(f, 0, 2, 1)) << int{f};
        EXPECT_EQ(Stored(unit, 1, 0, f, 8), std::nullopt) << int{f};
        EXPECT_EQ(Stored(unit, 1, 1, f, 8), std::nullopt) << int{f};
    }
}

// The reduced (WEXA1) base blocks carry the V9 pairs from byte 2 (slot f, path p, NV index n
// at 2 + 64 f + 32 p + 4 n, LPM first) and nothing else; read back they refill the tables and
// leave the frequency list and the temperature offsets as they were.
TEST(RxBlockForms, TheReducedBlocksCarryThePairsAlone) {
    Sources sources;
    sources.diversityNv = 5;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 18);
    unit.m_band = 40;
    StoreLosses(&unit, sources, 1000, 77);
    const std::vector<MmtstRxPlBsWexa1Block> blocks = unit.ComposeBaseCalDataListWexa();
    ASSERT_EQ(blocks.size(), 2u);
    const auto at = [&](size_t b, size_t offset) {
        int16_t value;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&blocks[b]) + offset, 2);
        return value;
    };
    EXPECT_EQ(at(0, 0), 40);
    EXPECT_EQ(at(0, 2 + 64 * 3 + 4 * 2), 1000 + 30 - 77);             // slot 3, main, NV 2, LPM
    EXPECT_EQ(at(0, 2 + 64 * 3 + 4 * 2 + 2), 1000 + 30);              // its HPM value
    EXPECT_EQ(at(1, 2 + 64 * 1 + 32 + 4 * 5 + 2), 1000 + 170 + 300);  // position 17, diversity
    EXPECT_EQ(at(1, 2 + 64 * 2 + 4 * 2 + 2), 0);                      // past the list

    CRxT1CalibrationDataUnit fresh = Unit(&sources, 3);
    fresh.m_temperatureOffsets = {7};
    fresh.DecomposeBaseCalDataWexa(blocks.data(), static_cast<uint32_t>(blocks.size()));
    EXPECT_EQ(fresh.m_freqKhzList.size(), 3u);
    EXPECT_EQ(fresh.m_temperatureOffsets, std::vector<int16_t>{7});
    for (uint8_t f = 0; f < 18; ++f) {
        EXPECT_EQ(Stored(fresh, 0, 1, f), Stored(unit, 0, 1, f)) << int(f);
        EXPECT_EQ(Stored(fresh, 1, 0, f, 5), Stored(unit, 1, 0, f, 5)) << int(f);
    }
    std::vector<MmtstRxPlBsWexa1Block> five(5);
    EXPECT_EQ(CodeOf([&] { fresh.DecomposeBaseCalDataWexa(five.data(), 5); }), 3000);
}

// The read-back takes the slot of the unit's own RF route, wherever the group holds it; a group
// without that route leaves the unit as it was, rather than taking another route's data.
TEST(RxSxOffsetBlocksV9, AGroupWithoutTheUnitsRouteLeavesTheUnitUntouched) {
    Sources sources;
    const ScGainStep gain = sources.GetScGainByStep(true, 0, 0, 0, true);
    CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
    unit.m_calDataType = CAL_DATA_RX_LMHB;
    unit.m_sxIdxList = {7};
    unit.m_subBandIdxList = {3};
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 0, gain, 96);
    MmtstRxPlSxOffsetLmhbGroupV9 group{};
    group.slot[0].rfRoute = 9;
    group.slot[0].frequencyIndex = 5;
    group.slot[0].pathLoss[0][0][gain.nvIdx] = -500;
    unit.ComposeLmhbCalDataV9(&group.slot[1]);

    CRxT1CalibrationDataUnit fresh = Unit(&sources, 1);
    fresh.m_calDataType = CAL_DATA_RX_LMHB;
    fresh.m_sxIdxList = {7};
    EXPECT_TRUE(fresh.DecomposeLmhbCalDataV9(group));
    EXPECT_EQ(fresh.m_subBandIdxList, std::vector<uint8_t>{3});
    EXPECT_EQ(Stored(fresh, 0, 0, 0), 96);

    CRxT1CalibrationDataUnit other = Unit(&sources, 1);
    other.m_calDataType = CAL_DATA_RX_LMHB;
    other.m_sxIdxList = {11};
    other.m_subBandIdxList = {4};
    CRxT1CalibrationDataUnit::SetScPathLossV9(&other.m_pathLoss[0], 0, 0, gain, 77);
    EXPECT_FALSE(other.DecomposeLmhbCalDataV9(group));
    EXPECT_EQ(other.m_subBandIdxList, std::vector<uint8_t>{4});
    EXPECT_EQ(Stored(other, 0, 0, 0), 77);
}

// A CB slot composed over whatever the buffer held, byte by byte from its layout (56 bytes):
// the two channel positions at 0 and 1 (a unit of one sub-band leaves the second 0), two
// reserved bytes, the RF route at 4, then the path losses [path][power mode][NV index 0 to 2]
// [channel] as i16 from 8; a value the unit's tables do not hold is 0.
TEST(RxSxOffsetBlocksV9, ACbSlotHoldsTheUnitsValuesAndZeroElsewhere) {
    Sources sources;
    sources.diversityNv = 1;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
    unit.m_calDataType = CAL_DATA_RX_CB;
    unit.m_sxIdxList = {12};
    unit.m_subBandIdxList = {6};
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[0], 0, 0,
                                              sources.GetScGainByStep(true, 0, 0, 0, true), 96);
    CRxT1CalibrationDataUnit::SetScPathLossV9(&unit.m_pathLoss[1], 1, 0,
                                              sources.GetScGainByStep(true, 1, 0, 0, false), -40);
    MmtstRxPlSxOffsetCbSlotV9 slot;
    ASSERT_EQ(sizeof slot, 56u);
    std::memset(&slot, 0xAB, sizeof slot);
    testing_support::CapturedLog log;
    unit.ComposeCbCalDataV9(&slot);
    // A missing value logs its path, power mode, channel and NV index.
    const auto missing = [&](const char* path, const char* mode, int channel, int nv) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::ComposeCbCalDataV9() data "
                      "pointer is NULL, %s, %s, currentIdx = %d, lnaNvIdx = %d ",
                      path, mode, channel, nv);
        return log.Count(LOG_LEVEL_PLAIN, text) + log.Count(LOG_LEVEL_INFO, text);
    };
    EXPECT_EQ(missing("m_mainPathLoss", "MMTST_RX_HPM", 0, 2), 0u) << "the unit holds it";
    EXPECT_EQ(missing("m_divPathLoss", "MMTST_RX_HPM", 0, 2), 1u);
    EXPECT_EQ(missing("m_divPathLoss", "MMTST_RX_LPM", 0, 1), 0u) << "the unit holds it";
    EXPECT_EQ(missing("m_mainPathLoss", "MMTST_RX_LPM", 1, 1), 1u);
    std::vector<uint8_t> held(sizeof slot);
    std::memcpy(held.data(), &slot, sizeof slot);
    fhc_testing::RecordBytes expected(56);
    expected.U8(0, 6).U32(4, 12);
    expected.U16(8 + 24 * 0 + 12 * 0 + 4 * 2 + 2 * 0, 96);   // main path, HPM, NV 2
    expected.U16(8 + 24 * 1 + 12 * 1 + 4 * 1 + 2 * 0, -40);  // diversity path, LPM, NV 1
    EXPECT_EQ(fhc_testing::DifferingOffsets(held, expected.Bytes()), std::vector<size_t>{});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
