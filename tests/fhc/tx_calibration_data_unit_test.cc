// The Tx data unit's arithmetic on inputs the test chooses: the evaluation's figures, the
// interpolation's reference choice, the PA table checks and the V9 block form, with the
// tables and reports that make each of them fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/record_bytes.h"
#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

using Sources = fhc_testing::TxTestSources;
using fhc_testing::CodeOf;

// One PA section per mode (Prf 20 dBm, gain 25 dB), coupler -2 dB, over `frequencies`.
CTxCalibrationDataUnit OneSectionUnit(Sources* sources, std::vector<uint32_t> frequencies,
                                      uint8_t mid) {
    CTxCalibrationDataUnit unit(0, sources);
    unit.m_carkitList = {1};
    unit.m_freqKhzList = std::move(frequencies);
    unit.m_midChannelIdx = mid;
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    set.m_pa_section_used = 1;
    set.m_pa_mode_used = 1;
    set.m_pa_level_handle = {TxPaLevel{0, 0, 0, 0, 640, 800}};
    set.m_pa_level_handle_v9_dym_vcc.assign(1, TxPaLevelDymVcc{});
    set.m_pa_level_idx = {0};
    set.m_couplerLoss = {-64};
    set.m_pa_sub_compensate_value.assign(1, std::vector<int16_t>(unit.m_freqKhzList.size(), 0));
    set.m_cpl_sub_compensate_value = set.m_pa_sub_compensate_value;
    unit.PrepareResultSet();
    unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = 0.5f;
    return unit;
}

// The dynamic-VCC form of the one-section unit: one two-table section of Prf 20 dBm, gains
// 25 dB (table 0) and 21.875 dB (table 1).
CTxCalibrationDataUnit Apt2OneSectionUnit(Sources* sources) {
    CTxCalibrationDataUnit unit = OneSectionUnit(sources, {1950000}, 0);
    unit.m_isApt2 = true;
    TxCalTableSet& initial = unit.m_txCalTable[kTxSetInitial];
    initial.m_pa_section_used1 = 1;
    TxPaLevelDymVcc level{};
    level.prf = 640;
    level.paGain[0] = 800;
    level.paGain[1] = 700;
    initial.m_pa_level_handle_v9_dym_vcc = {level};
    unit.PrepareResultSet();
    return unit;
}

// A report of one step per frequency: measured power and detector reading (1/32 dB).
TxReport Report(const std::vector<std::pair<double, uint16_t>>& steps) {
    TxReport report;
    for (const auto& [measured, pd] : steps) {
        report.usedPwrStepNum.push_back(1);
        report.instMeasuredPwr.push_back({measured});
        report.pd.push_back({pd});
        report.degree.push_back({25});
        report.pa_temp_comp.push_back({0});
        report.pd_temp_comp.push_back({0});
    }
    return report;
}

// PaRef 25 dB, Prf 20 dBm, back-off 0.5 dB, measured 20.2 dBm: 800 - 32 * 0.3 -> 790; coupler
// -2 dB with a detector of 20 dB: -64 + 32 * 0.3 -> -54 (-54.4 truncated). A sub-band power of
// 19.9 dBm against 20.2 dBm gives -9.6 -> -9 at scale 32 and -4.8 -> -4 at scale 16.
TEST(TxEvaluation, FiguresTruncateTowardZeroOnTheBackedOffDifference) {
    for (const double scale : {32.0, 16.0}) {
        SCOPED_TRACE(scale);
        Sources sources;
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1940000, 1950000}, 1);
        unit.m_subCompScale = scale;
        ASSERT_TRUE(unit.EvaluateCalibrationResult(Report({{19.9, 640}, {20.2, 640}})));
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        EXPECT_EQ(result.m_pa_level_handle[0].paGain, 790);
        EXPECT_EQ(result.m_couplerLoss[0], -54);
        EXPECT_EQ(result.m_pa_sub_compensate_value[0][0], scale == 32.0 ? -9 : -4);
        EXPECT_EQ(result.m_pa_sub_compensate_value[0][1], 0);  // the mid channel keeps its own
    }
    // A phone that applies its wanted power offset itself is evaluated without a back-off.
    Sources sources;
    sources.tpwo = true;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    ASSERT_TRUE(unit.EvaluateCalibrationResult(Report({{20.2, 640}})));
    EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain, 806);  // 806.4
}

// The mid channel's rows print the temperature with the compensation of their own table: the
// PA row (new gain 790, 24.6875 dB) the PA compensation, the coupler row (-54, -1.6875 dB) the
// detector's.
TEST(TxEvaluation, EachMidChannelRowPrintsItsOwnTemperatureCompensation) {
    Sources sources;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    TxReport report = Report({{20.2, 640}});
    report.pa_temp_comp[0][0] = 7;
    report.pd_temp_comp[0][0] = -3;
    testing_support::CapturedLog log;
    ASSERT_TRUE(unit.EvaluateCalibrationResult(report));
    char pa[128];
    char pd[128];
    std::snprintf(pa, sizeof pa, "%54d,%28d", 25, 7);
    std::snprintf(pd, sizeof pd, "%54d,%28d", 25, -3);
    size_t rows = 0;
    for (const auto& line : log.Lines()) {
        const std::string& text = line.text;
        const auto endsWith = [&](const char* tail) {
            const std::string t(tail);
            return text.size() >= t.size() &&
                   text.compare(text.size() - t.size(), t.size(), t) == 0;
        };
        if (text.find("(24.68750),") != std::string::npos) {
            EXPECT_TRUE(endsWith(pa)) << text;
            ++rows;
        } else if (text.find("(-1.68750),") != std::string::npos) {
            EXPECT_TRUE(endsWith(pd)) << text;
            ++rows;
        }
    }
    EXPECT_EQ(rows, 2u);
}

// The dynamic-VCC form: table 0 from the mid channel's entry, table 1 from the report's last
// entry (PaRef 700, Prf 20 dBm, back-off 0.5 dB, measured 19 dBm: 700 - 48 = 652); without
// table-1 sections the report holds the calibrated frequencies only.
TEST(TxEvaluation, DynamicVccTablesEachTakeTheirOwnReportEntry) {
    Sources sources;
    CTxCalibrationDataUnit unit = Apt2OneSectionUnit(&sources);
    unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = 0.5f;
    EXPECT_EQ(unit.m_paPwrLvNum[1], 1);
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(Report({{20.2, 640}})); }), 3000);
    ASSERT_TRUE(unit.EvaluateCalibrationResult(Report({{20.2, 640}, {19.0, 0}})));
    uint8_t mode = 0;
    uint16_t gains[2] = {};
    ASSERT_TRUE(unit.GetApt2PaPwrLvResult(1, 0, &mode, &gains[0], &gains[1]));
    EXPECT_EQ(gains[0], 790);
    EXPECT_EQ(gains[1], 652);
    EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_couplerLoss[0], -54);

    unit.m_txCalTable[kTxSetResult].m_pa_section_used1 = 0;
    EXPECT_EQ(CodeOf([&] {
                  unit.EvaluateCalibrationResult(Report({{20.2, 640}, {19.0, 0}}));
              }),
              3000);
    EXPECT_TRUE(unit.EvaluateCalibrationResult(Report({{20.2, 640}})));
}

// The evaluation's titles name the channel they open, a reference section past the report
// names the list and the middle channel's report entry, and a table-1 power difference past
// its limits names the second table.
TEST(TxEvaluation, TitlesAndRefusalsNameTheirChannelListAndTable) {
    const std::string method =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResult()";
    {
        Sources sources;
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1940000, 1950000, 1960000}, 1);
        unit.m_band = 3;
        unit.m_calIdx = 7;
        unit.m_carkitList = {1, 2};
        testing_support::CapturedLog log;
        ASSERT_TRUE(
            unit.EvaluateCalibrationResult(Report({{20.0, 640}, {20.0, 640}, {20.0, 640}})));
        std::vector<std::string> titles;
        for (const auto& line : log.Lines()) {
            if (line.text.rfind("[Evaluate ", 0) == 0) {
                titles.push_back(line.text);
            }
        }
        EXPECT_EQ(titles, (std::vector<std::string>{
                              "[Evaluate LTE TX Mid Channel calibration result calUnit0, Band: 3, "
                              "Cal Idx: 7, Sx Idx: (), Fe Idx = 0, TX BW Index: 0, TX BW KHZ: 0, "
                              "carkit: (1, 2)]",
                              "[Evaluate LTE TX Subband Channel calibration result calUnit0, Band: "
                              "3, Cal Idx: 7, Sx Idx: (), Fe Idx = 0, TX BW Index: 0, TX BW KHZ: "
                              "0, carkit: (1, 2)]"}));
    }
    {
        Sources sources;
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1940000, 1950000, 1960000}, 1);
        unit.m_txCalTable[kTxSetInitial].m_pa_level_idx = {3};  // one section: step 1 - 1 - 3
        testing_support::CapturedLog log;
        EXPECT_EQ(
            CodeOf([&] {
                unit.EvaluateCalibrationResult(Report({{20.0, 640}, {20.0, 640}, {20.0, 640}}));
            }),
            3000);
        EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:dataPwrIdx");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            method + " dataPwrIdx = -3 >= instMeasuredPwr[1].size() = 1"),
                  1u);
    }
    {
        Sources sources;
        CTxCalibrationDataUnit unit = Apt2OneSectionUnit(&sources);
        testing_support::CapturedLog log;
        // Table 1 measures 15 dB below its Prf, beyond the -12 dB limit.
        EXPECT_EQ(CodeOf([&] {
                      unit.EvaluateCalibrationResult(Report({{20.2, 640}, {5.0, 0}}));
                  }),
                  4000);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "instMeasuredPwrTb1 - prf = powerDiff(-15.000000) is "
                            "out of range [-12.000000,12.000000]"),
                  1u);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "instMeasuredPwrTb0"), 0u);
    }
}

// Reports and tables that do not fit the unit fail with 3000 before set 1 takes a value; a
// power difference at a limit passes, one beyond it fails with 4000.
TEST(TxEvaluation, RefusesWhatDoesNotFitAndHoldsThePowerDifferenceToItsLimits) {
    struct Case {
        const char* name;
        std::vector<int8_t> flags;
        std::function<void(CTxCalibrationDataUnit*, Sources*)> spoil;
        std::vector<std::pair<double, uint16_t>> steps;
        int code;
    };
    const auto none = [](CTxCalibrationDataUnit*, Sources*) {};
    const Case cases[] = {
        {"a report missing a frequency", {}, none, {{20.0, 640}}, 3000},
        {"the mid channel skipped", {1, 0, 1}, none, {{20.0, 640}, {20.0, 640}}, 3000},
        {"no power-difference limits",
         {},
         [](CTxCalibrationDataUnit*, Sources* s) { s->hasCriteria = false; },
         {{20.0, 640}, {20.0, 640}, {20.0, 640}},
         3000},
        {"a reference section past the table",
         {},
         [](CTxCalibrationDataUnit* u, Sources*) {
             u->m_txCalTable[kTxSetInitial].m_pa_level_idx = {3};
         },
         {{20.0, 640}, {20.0, 640}, {20.0, 640}},
         3000},
        {"the plain form's result without its dynamic-VCC records",
         {},
         [](CTxCalibrationDataUnit* u, Sources*) {
             u->m_txCalTable[kTxSetResult].m_pa_level_handle_v9_dym_vcc.clear();
         },
         {{20.0, 640}, {20.0, 640}, {20.0, 640}},
         3000},
        {"difference at the upper limit", {}, none, {{20.0, 640}, {32.0, 640}, {20.0, 640}}, 0},
        {"difference at the lower limit", {}, none, {{20.0, 640}, {8.0, 640}, {20.0, 640}}, 0},
        {"difference past the upper limit",
         {},
         none,
         {{20.0, 640}, {32.1, 640}, {20.0, 640}},
         4000},
        {"difference past the lower limit", {}, none, {{20.0, 640}, {7.9, 640}, {20.0, 640}}, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.flags = c.flags;
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1940000, 1950000, 1960000}, 1);
        c.spoil(&unit, &sources);
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(Report(c.steps)); }), c.code);
        // Found before the PA gains are written (the bad reference only at the couplers).
        if (c.code == 3000 && std::string(c.name) != "a reference section past the table") {
            EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain, 800);
        }
    }
}

// The section out of its limits has its new gain written before the check refuses it:
// PaRef 800, Prf 20 dBm, back-off 0.5 dB, measured 32.1 dBm: 800 + 32 * 11.6 -> 1171;
// measured 7.9 dBm: 800 - 32 * 12.6 -> 396 (396.8 truncated).
TEST(TxEvaluation, TheSectionOutOfItsLimitsKeepsItsNewGain) {
    struct Case {
        double measured;
        uint16_t gain;
    };
    for (const Case& c : {Case{32.1, 1171}, Case{7.9, 396}}) {
        SCOPED_TRACE(c.measured);
        Sources sources;
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1940000, 1950000, 1960000}, 1);
        EXPECT_EQ(CodeOf([&] {
                      unit.EvaluateCalibrationResult(
                          Report({{20.0, 640}, {c.measured, 640}, {20.0, 640}}));
                  }),
                  4000);
        EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain, c.gain);
        EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_couplerLoss[0], -64) << "not reached";
    }
}

// The table's lowest gain is one it holds: a TAS unit (never held to the power limits) with
// PaRef 25 dB, Prf 20 dBm and back-off 0.5 dB measuring -4.5 dBm gets 800 - 32 * 25 = 0.
TEST(TxEvaluation, AGainOfZeroIsStored) {
    Sources sources;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    unit.m_calDataType = CAL_DATA_TAS_TX;
    EXPECT_TRUE(unit.EvaluateCalibrationResult(Report({{-4.5, 640}})));
    EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain, 0);
}

// A result table too short for a sub-band frequency (the third, position 2) or without the
// PA mode's row fails 3000 with its own line: the PA row's freqIdx text has no comma before
// freqIdx, the coupler row's has one. A row of exactly two values is one too short.
TEST(TxEvaluation, ASubbandRowTooShortFailsWithItsOwnText) {
    struct Case {
        bool paRow;
        int rowLength;  // -1: no rows at all
        const char* line;
    };
    const Case cases[] = {
        {true, 1, "m_pa_sub_compensate_value array size is invalid freqIdx = 2 >= 1"},
        {true, 2, "m_pa_sub_compensate_value array size is invalid freqIdx = 2 >= 2"},
        {false, 1, "m_cpl_sub_compensate_value array size is invalid, freqIdx = 2 >= 1"},
        {false, 2, "m_cpl_sub_compensate_value array size is invalid, freqIdx = 2 >= 2"},
        {true, -1, "m_pa_sub_compensate_value array size is invalid, stepIdx = 0 >= 0"},
        {false, -1, "m_cpl_sub_compensate_value array size is invalid, stepIdx = 0 >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Sources sources;
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1940000, 1950000, 1960000}, 1);
        TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        auto& rows = c.paRow ? result.m_pa_sub_compensate_value : result.m_cpl_sub_compensate_value;
        if (c.rowLength < 0) {
            rows.clear();
        } else {
            rows[0].resize(static_cast<size_t>(c.rowLength));
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(
            CodeOf([&] {
                unit.EvaluateCalibrationResult(Report({{20.0, 640}, {20.0, 640}, {20.0, 640}}));
            }),
            3000);
        const std::vector<std::string> lines = log.TextsOf(0);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    }
}

// A measurement far below the table (a TAS unit is never held to the power limits) would give
// a PA gain below 0: it fails instead of wrapping into a 16-bit gain near 2,000 dB, and the
// gain stays as it was.
TEST(TxEvaluation, AGainTheTableCannotHoldFailsInsteadOfWrapping) {
    Sources sources;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    unit.m_calDataType = CAL_DATA_TAS_TX;
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(Report({{-100.0, 640}})); }), 4000);
    EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain, 800);
}

// A bypassed carkit's unit evaluates nothing and says so.
TEST(TxEvaluation, ABypassedUnitLeavesItsResultAlone) {
    Sources sources;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    unit.m_bypassTxCarkit = true;
    EXPECT_TRUE(unit.EvaluateCalibrationResult(TxReport{}));
    EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain, 800);
}

// Interpolation over a unit whose calibrated rows hold `calibrated` (dB) at the flagged
// frequencies and whose golden rows hold `golden`; the PA row of the result at index `n`.
struct InterpolationCase {
    const char* name;
    std::vector<uint32_t> frequencies;
    std::vector<int8_t> flags;
    std::vector<double> calibrated;
    std::vector<double> golden;
    double scale;
    size_t n;
    int16_t expected;  // or the code when `code` is set
    int code;
};

TEST(TxInterpolation, FillsSkippedFrequenciesFromTheNearestCalibratedOnes) {
    const std::vector<uint32_t> four = {1000000, 1005000, 1007500, 1010000};
    const std::vector<uint32_t> five = {1000000, 1002500, 1005000, 1007500, 1010000};
    const InterpolationCase cases[] = {
        // 1.0 and 2.0 dB at 1,000,000 and 1,010,000 kHz: 1.5 dB at 1,005,000 kHz.
        {"halfway, scale 32", four, {1, 0, 0, 1}, {1.0, 0, 0, 2.0}, {}, 32.0, 1, 48, 0},
        {"halfway, scale 16", four, {1, 0, 0, 1}, {1.0, 0, 0, 2.0}, {}, 16.0, 1, 24, 0},
        {"three quarters", four, {1, 0, 0, 1}, {1.0, 0, 0, 2.0}, {}, 32.0, 2, 56, 0},
        {"between its own neighbours",
         five,
         {1, 0, 1, 0, 1},
         {0, 0, 1.0, 0, 3.0},
         {},
         32.0,
         3,
         64,
         0},
        {"on the golden curve",
         four,
         {1, 0, 0, 1},
         {0.5, 0, 0, 0.75},
         {0.5, 0.25, 0.125, 0.75},
         32.0,
         1,
         8,
         0},
        {"a small negative value truncates toward zero",
         four,
         {1, 0, 0, 1},
         {-0.04, 0, 0, -0.04},
         {},
         32.0,
         1,
         -1,
         0},
        {"the last frequency skipped", four, {1, 0, 1, 0}, {0, 0, 0, 0}, {}, 32.0, 1, 0, 3000},
        // Flags 1,0,1,1,0,2: a flag of 2 is calibrated as 1 is, the fifth lies between the
        // fourth and the sixth.
        {"a flag of 2 is a neighbour",
         {1000000, 1001000, 1002000, 1003000, 1004000, 1005000},
         {1, 0, 1, 1, 0, 2},
         {0, 0, 0, 1.0, 0, 2.0},
         {},
         32.0,
         4,
         48,
         0},
        {"no calibrated neighbour above",
         {1000000, 1001000, 1002000, 1003000, 1004000, 1005000},
         {1, 0, 1, 1, 0, 0},
         {0, 0, 0, 0, 0, 0},
         {},
         32.0,
         1,
         0,
         3000},
        {"neighbours at the same frequency",
         {1000000, 1005000, 1000000},
         {1, 0, 1},
         {0, 0, 0},
         {},
         32.0,
         1,
         0,
         3000},
        {"a list out of order",
         {1000000, 1015000, 1010000},
         {1, 0, 1},
         {0, 0, 0},
         {},
         32.0,
         1,
         0,
         3000},
        // A target at a reference's frequency takes that reference's offset.
        {"at the lower reference's frequency",
         {1000000, 1000000, 1010000},
         {1, 0, 1},
         {1.0, 0, 2.0},
         {},
         32.0,
         1,
         32,
         0},
        {"at the upper reference's frequency",
         {1000000, 1010000, 1010000},
         {1, 0, 1},
         {1.0, 0, 2.0},
         {},
         32.0,
         1,
         64,
         0},
        // The table's own limits are kept: 32767 and -32768 at scale 32.
        {"the table's top entry",
         four,
         {1, 0, 0, 1},
         {0, 0, 0, 0},
         {0, 32767 / 32.0, 0, 0},
         32.0,
         1,
         32767,
         0},
        {"the table's bottom entry",
         four,
         {1, 0, 0, 1},
         {0, 0, 0, 0},
         {0, -1024.0, 0, 0},
         32.0,
         1,
         -32768,
         0},
        // 1000 dB golden plus a 100 dB offset is past the 16-bit table either way.
        {"above the table",
         four,
         {1, 0, 0, 1},
         {100, 0, 0, 100},
         {0, 1000, 0, 0},
         32.0,
         1,
         0,
         3000},
        {"below the table",
         four,
         {1, 0, 0, 1},
         {-100, 0, 0, -100},
         {0, -1000, 0, 0},
         32.0,
         1,
         0,
         3000},
    };
    for (const InterpolationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.flags = c.flags;
        // The mid channel is the first frequency: it is a reference, never interpolated.
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, c.frequencies, 0);
        unit.m_subCompScale = c.scale;
        TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        TxCalTableSet& golden = unit.m_txCalTable[kTxSetGolden];
        golden = result;
        for (size_t f = 0; f < c.frequencies.size(); ++f) {
            result.m_pa_sub_compensate_value[0][f] =
                static_cast<int16_t>(c.calibrated[f] * c.scale);
            golden.m_pa_sub_compensate_value[0][f] =
                c.golden.empty() ? 0 : static_cast<int16_t>(c.golden[f] * c.scale);
        }
        const int code = CodeOf([&] { unit.CalcInterpolation(); });
        EXPECT_EQ(code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(result.m_pa_sub_compensate_value[0][c.n], c.expected);
            // The coupler row runs the same way: all zero here.
            EXPECT_EQ(result.m_cpl_sub_compensate_value[0][c.n], 0);
        }
    }
}

// A golden or result table with fewer rows than PA modes, or a row not reaching the upper
// reference, fails 3000 without writing that row (the PA row is written before the coupler
// row is tried); a PA mode whose section names no level still interpolates.
TEST(TxInterpolation, ATableShorterThanTheUnitFailsWithoutWritingItsRow) {
    struct Case {
        const char* name;
        std::function<void(TxCalTableSet* golden, TxCalTableSet* result)> shorten;
        std::vector<uint8_t> levelIdx;
        int code;
        int16_t pa;  // the PA row's target entry afterwards; -1: the result has no PA row
    };
    const Case cases[] = {
        {"no golden PA row",
         [](TxCalTableSet* g, TxCalTableSet*) { g->m_pa_sub_compensate_value.clear(); },
         {0},
         3000,
         0},
        {"a golden PA row short of the upper reference",
         [](TxCalTableSet* g, TxCalTableSet*) {
             g->m_pa_sub_compensate_value[0] = std::vector<int16_t>(3, 0);
         },
         {0},
         3000,
         0},
        {"a golden coupler row short of the upper reference",
         [](TxCalTableSet* g, TxCalTableSet*) {
             g->m_cpl_sub_compensate_value[0] = std::vector<int16_t>(3, 0);
         },
         {0},
         3000,
         48},
        {"no result PA row",
         [](TxCalTableSet*, TxCalTableSet* r) { r->m_pa_sub_compensate_value.clear(); },
         {0},
         3000,
         -1},
        {"a result PA row short of the upper reference",
         [](TxCalTableSet*, TxCalTableSet* r) {
             r->m_pa_sub_compensate_value[0] = std::vector<int16_t>{32, 0, 0};
         },
         {0},
         3000,
         0},
        {"a mode naming no section", [](TxCalTableSet*, TxCalTableSet*) {}, {1}, 0, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.flags = {1, 0, 0, 1};
        CTxCalibrationDataUnit unit =
            OneSectionUnit(&sources, {1000000, 1005000, 1007500, 1010000}, 0);
        unit.m_txCalTable[kTxSetInitial].m_pa_level_idx = c.levelIdx;
        TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        result.m_pa_sub_compensate_value[0] = {32, 0, 0, 64};  // 1.0 and 2.0 dB
        result.m_cpl_sub_compensate_value[0] = {-32, 0, 0, -64};
        unit.m_txCalTable[kTxSetGolden] = result;
        unit.m_txCalTable[kTxSetGolden].m_pa_sub_compensate_value[0].assign(4, 0);
        unit.m_txCalTable[kTxSetGolden].m_cpl_sub_compensate_value[0].assign(4, 0);
        c.shorten(&unit.m_txCalTable[kTxSetGolden], &result);
        EXPECT_EQ(CodeOf([&] { unit.CalcInterpolation(); }), c.code);
        // Halfway between 1.0 and 2.0 dB (coupler: -1.0 and -2.0 dB) when written.
        if (c.pa < 0) {
            EXPECT_TRUE(result.m_pa_sub_compensate_value.empty());
        } else {
            EXPECT_EQ(result.m_pa_sub_compensate_value.at(0).at(1), c.pa);
        }
        EXPECT_EQ(result.m_cpl_sub_compensate_value[0][1], c.code == 0 ? -48 : 0);
    }
}

// The row of a mode whose section is 0 prints that section's gain level as its PA mode, each
// field right-aligned in its width: step 10, frequency 10, FreqA 9, FreqB 9, PA mode 8.
TEST(TxInterpolation, TheRowPrintsTheSectionsGainLevelInItsColumns) {
    Sources sources;
    sources.flags = {1, 0, 1};
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1000000, 1005000, 1010000}, 0);
    unit.m_txCalTable[kTxSetInitial].m_pa_level_handle[0].paMode = 2;
    unit.m_txCalTable[kTxSetGolden] = unit.m_txCalTable[kTxSetResult];
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { unit.CalcInterpolation(); }), 0);
    const std::string row = "         0,   1005000,  1000000,  1010000,       2,";
    size_t found = 0;
    for (const auto& line : log.Lines()) {
        found += line.text.find(row) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(found, 1u) << row;
}

// A skipped frequency names its references in its column header before their frequencies are
// tested: two references at one frequency fail after that header.
TEST(TxInterpolation, TheHeaderNamesTheReferencesBeforeTheirFrequenciesAreTested) {
    Sources sources;
    sources.flags = {1, 0, 1};
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1000000, 1005000, 1000000}, 0);
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { unit.CalcInterpolation(); }), 3000);
    std::vector<std::string> texts;
    for (const auto& line : log.Lines()) {
        texts.push_back(line.text);
    }
    const auto at = [&](const std::string& part) {
        return std::find_if(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(part) != std::string::npos;
        });
    };
    const auto header =
        at("Power Step, Frequency, FreqA(0), FreqB(2), PA Mode, Interp_PA, Interp_PD, "
           "Golden_PA_A, Golden_PA_B, Golden_PA_N, Cal_PA_A, Cal_PA_B, Interp_Offset_PA, "
           "Golden_PD_A, Golden_PD_B, Golden_PD_N, Cal_PD_A, Cal_PD_B, Interp_Offset_PD, ");
    const auto refusal =
        at("QUORCalibrationLibrary::CTxCalibrationDataUnit::CalcInterpolation() failed. Cannot do "
           "interpolation with the same freq 1000000");
    ASSERT_NE(header, texts.end());
    ASSERT_NE(refusal, texts.end());
    EXPECT_LT(header, refusal);
}

// Eight sections over the phone's MRX ranges (boundaries 0 and 15 dBm), three modes.
CTxCalibrationDataUnit EightSectionUnit(Sources* sources) {
    CTxCalibrationDataUnit unit(0, sources);
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    set.m_pa_section_used = 8;
    set.m_pa_mode_used = 3;
    const int16_t prf[8] = {-10, -5, 0, 5, 10, 15, 20, 26};
    const uint8_t mode[8] = {2, 2, 2, 1, 1, 1, 0, 0};
    for (int s = 0; s < 8; ++s) {
        set.m_pa_level_handle.push_back(
            TxPaLevel{mode[s], 0, 0, 0, static_cast<int16_t>(prf[s] * 32), 800});
    }
    set.m_pa_level_idx = {7, 4, 1};
    unit.m_pcMaxOffset = {{0, 0}};
    return unit;
}

TEST(TxPaDataChecks, TheMrxRangesMustBeCoveredBySectionsMapAndReferences) {
    struct Case {
        const char* name;
        std::pair<int16_t, int16_t> boundary;
        std::function<void(TxCalTableSet*)> change;
        bool passes;
        int code;
        // A refusal's error line and the end of its detail.
        const char* line = "";
        const char* detail = "";
    };
    const auto none = [](TxCalTableSet*) {};
    const Case cases[] = {
        {"covered", {0, 15 * 32}, none, true, 0},
        {"boundaries in the other order", {15 * 32, 0}, none, true, 0},
        {"a gap in the middle range",
         {0, 15 * 32},
         [](TxCalTableSet* s) {
             for (int i = 3; i < 6; ++i) {
                 s->m_pa_level_handle[i].prf = -20 * 32;
             }
         },
         false,
         0},
        {"both references in the low range",
         {0, 15 * 32},
         [](TxCalTableSet* s) {
             s->m_pa_level_idx = {0, 1, 2};
         },
         false,
         0},
        {"a section of mode 3",
         {0, 15 * 32},
         [](TxCalTableSet* s) { s->m_pa_level_handle[2].paMode = 3; },
         false,
         2002,
         "pa mode map(idx=2) 3 >= 3, read TX pa mode prf_idx failed.",
         "Keyword:Pa mode map, value:3"},
        {"a reference past the sections",
         {0, 15 * 32},
         [](TxCalTableSet* s) { s->m_pa_level_idx[1] = 8; },
         false,
         2002,
         "prf Idx 8 >= 8, read TX pa mode prf_idx failed.",
         "Keyword:Pa mode prf_idx, value:8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.boundary = c.boundary;
        CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
        c.change(&unit.m_txCalTable[kTxSetInitial]);
        bool passed = false;
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { passed = unit.CheckPADataMRX(); }), c.code);
        if (c.code == 0) {
            EXPECT_EQ(passed, c.passes);
            continue;
        }
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u) << c.line;
        const std::string detail = unit.m_status.GetDetail();
        EXPECT_EQ(detail.substr(detail.size() - std::min(detail.size(), strlen(c.detail))),
                  c.detail);
    }
    // A unit the checks do not apply to passes with its gaps, logging nothing.
    {
        Sources off;
        off.boundary = {0, 15 * 32};
        CTxCalibrationDataUnit unchecked = EightSectionUnit(&off);
        unchecked.m_checkMidChannel = false;
        unchecked.m_txCalTable[kTxSetInitial].m_pa_level_idx = {0, 1, 2};
        testing_support::CapturedLog log;
        EXPECT_TRUE(unchecked.CheckPADataMRX());
        EXPECT_TRUE(log.Lines().empty());
    }
    // A phone without a boundary record is not checked.
    Sources sources;
    CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
    unit.m_txCalTable[kTxSetInitial].m_pa_level_idx = {0, 1, 2};
    EXPECT_TRUE(unit.CheckPADataMRX());
}

// Header counts beyond the tables walk only the entries present: a section count of 12 over
// eight sections (a "Pa section number" of 12 builds ten at most) refuses a reference of 8 and
// holds PC2 against section 7 and PC3 against section 6; two references for three modes are walked
// as far as they go, and the mode without one leaves the low range uncovered by a reference
// section.
TEST(TxPaDataChecks, CountsBeyondTheTablesWalkTheEntriesPresent) {
    Sources sources;
    sources.boundary = {0, 15 * 32};
    {
        CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
        unit.m_txCalTable[kTxSetInitial].m_pa_section_used = 12;
        unit.m_txCalTable[kTxSetInitial].m_pa_level_handle[6].prf = 23 * 32;  // PC3 reached
        EXPECT_TRUE(unit.CheckPADataMRX());
        EXPECT_TRUE(unit.CheckPADataPCMax());
        unit.m_txCalTable[kTxSetInitial].m_pa_level_handle[7].prf = 26 * 32 - 1;
        EXPECT_FALSE(unit.CheckPADataPCMax()) << "PC2 is held against section 7";
        unit.m_txCalTable[kTxSetInitial].m_pa_level_idx[1] = 8;
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.CheckPADataMRX(); }), 2002);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "prf Idx 8 >= 8, read TX pa mode prf_idx failed."),
                  1u);
    }
    CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
    unit.m_txCalTable[kTxSetInitial].m_pa_level_idx = {7, 4};
    testing_support::CapturedLog log;
    EXPECT_FALSE(unit.CheckPADataMRX());
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Missing Prf in range <= "), 1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "for low mode Pa mode prf_idx, check Pa mode prf_idx."),
              1u);
}

// PC2 (26 dBm) is held against the top section, PC3 (23 dBm) against the next; an offset
// of 127 skips its class and hands the top section to the next class.
TEST(TxPaDataChecks, TheTopSectionsMustReachThePowerClasses) {
    struct Case {
        const char* name;
        std::vector<int8_t> offsets;  // 1/8 dB
        int16_t section6Prf;
        bool passes;
    };
    const Case cases[] = {
        {"both reached", {0, -24}, 20 * 32, true},  // PC3 at 20 dBm
        {"PC3 exactly at its power", {0, 0}, 23 * 32, true},
        {"PC3 1/32 dB short", {0, 0}, 23 * 32 - 1, false},
        {"PC2 skipped: PC3 against the top section", {127, 0}, 0, true},
        {"PC2 raised past the top section", {8, 127}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
        unit.m_pcMaxOffset = {c.offsets};
        unit.m_txCalTable[kTxSetInitial].m_pa_level_handle[6].prf = c.section6Prf;
        EXPECT_EQ(unit.CheckPADataPCMax(), c.passes);
    }
    Sources sources;
    CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
    unit.m_pcMaxOffset = {{0}};
    EXPECT_EQ(CodeOf([&] { unit.CheckPADataPCMax(); }), 3000);  // too few offsets
    unit.m_pcMaxOffset = {{0, 0}};
    for (TxPaLevel& level : unit.m_txCalTable[kTxSetInitial].m_pa_level_handle) {
        level.qam256Usage = 1;
    }
    EXPECT_EQ(CodeOf([&] { unit.CheckPADataPCMax(); }), 2002);  // no usable section left
    sources.pcMax = false;
    EXPECT_TRUE(unit.CheckPADataPCMax());
}

// The PC-max check names the table it judges in each line: the plain table's lines end
// without a table, the dynamic-VCC form's with " (table 0)" or " (table 1)". Section 6 of
// eight 1/32 dB short of PC3's 23 dBm, or every section of a table on 256QAM.
TEST(TxPaDataChecks, EachTableNamesItsOwnPcMaxLines) {
    struct Case {
        const char* name;
        bool dymVcc;
        std::function<void(TxCalTableSet*)> change;
        int code;
        std::vector<std::string> errors;
    };
    const auto shortSection = [](TxCalTableSet* s) {
        s->m_pa_level_handle[6].prf = 23 * 32 - 1;
        s->m_pa_level_handle_v9_dym_vcc[6].prf = 23 * 32 - 1;
    };
    const Case cases[] = {
        {"plain, a short section",
         false,
         shortSection,
         0,
         {"Prf(6) mismatch PC3max(23.000000dBm)"}},
        {"dynamic VCC, a short section",
         true,
         shortSection,
         0,
         {"Prf(6) mismatch PC3max(23.000000dBm) (table 0)",
          "Prf(6) mismatch PC3max(23.000000dBm) (table 1)"}},
        {"plain, every section on 256QAM",
         false,
         [](TxCalTableSet* s) {
             for (TxPaLevel& level : s->m_pa_level_handle) {
                 level.qam256Usage = 1;
             }
         },
         2002,
         {"Count of 256QAM usage (8) is too big to run PC2 max power checking."}},
        {"dynamic VCC, table 0 on 256QAM",
         true,
         [](TxCalTableSet* s) {
             for (TxPaLevelDymVcc& level : s->m_pa_level_handle_v9_dym_vcc) {
                 level.qam256Usage[0] = 1;
             }
         },
         2002,
         {"Count of 256QAM usage (8) is too big to run PC2 max power checking (table 0)."}},
        {"dynamic VCC, table 1 on 256QAM",
         true,
         [](TxCalTableSet* s) {
             for (TxPaLevelDymVcc& level : s->m_pa_level_handle_v9_dym_vcc) {
                 level.qam256Usage[1] = 1;
             }
         },
         2002,
         {"Count of 256QAM usage (8) is too big to run PC2 max power checking (table 1)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        unit.m_isApt2 = c.dymVcc;
        for (const TxPaLevel& level : set.m_pa_level_handle) {
            TxPaLevelDymVcc dym{};
            dym.paMode = level.paMode;
            dym.prf = level.prf;
            set.m_pa_level_handle_v9_dym_vcc.push_back(dym);
        }
        set.m_pa_section_used1 = 8;
        c.change(&set);
        testing_support::CapturedLog log;
        bool passed = true;
        EXPECT_EQ(CodeOf([&] { passed = unit.CheckPADataPCMax(); }), c.code);
        if (c.code == 0) {
            EXPECT_FALSE(passed);
        }
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().front().text,
                  "QUORCalibrationLibrary::CTxCalibrationDataUnit::CheckPADataPCMax() LTE");
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            const size_t at = line.text.find("] Prf(");
            if (at != std::string::npos && line.text.front() == '[') {
                errors.push_back(line.text.substr(at + 2));
            } else if (line.text.rfind("Count of", 0) == 0) {
                errors.push_back(line.text);
            }
        }
        EXPECT_EQ(errors, c.errors);
    }
}

// Each gap is named by its own line, in the order sections, mode map, references; a Prf on
// the low boundary is in the low range, one on the high boundary in the middle range.
TEST(TxPaDataChecks, EachGapIsLoggedAndTheBoundariesBelongToTheRangesBelow) {
    const std::string lowSection = "Missing Prf in range <= 0.000000dBm";
    const std::string highSection = "Missing Prf in range > 15.000000dBm";
    const std::string lowMap =
        "Missing Prf in range <= 0.000000dBm for low mode Pa mode map, check Pa mode map.";
    const std::string highMap =
        "Missing Prf in range > 15.000000dBm for high mode Pa mode map, check Pa mode map.";
    const std::string lowRef =
        "Missing Prf in range <= 0.000000dBm for low mode Pa mode "
        "prf_idx, check Pa mode prf_idx.";
    const std::string midRef =
        "Missing Prf in range 0.000000~15.000000dBm for middle mode Pa "
        "mode prf_idx, check Pa mode prf_idx.";
    const std::string highRef =
        "Missing Prf in range > 15.000000dBm for high mode Pa mode "
        "prf_idx, check Pa mode prf_idx.";
    struct Case {
        const char* name;
        std::vector<int16_t> prf;  // 1/32 dBm; sections 0..2 low mode, 3..5 middle, 6..7 high
        std::vector<uint8_t> references;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"low sections only on the low boundary",
         {0, 0, 0, 160, 320, 480, 640, 832},
         {7, 4, 1},
         {}},
        {"middle sections on the high boundary",
         {-320, -160, 0, 480, 480, 480, 640, 832},
         {7, 4, 1},
         {}},
        {"low sections 1/32 dB above the low boundary",
         {1, 1, 1, 160, 320, 480, 640, 832},
         {7, 4, 1},
         {lowSection, lowMap, lowRef}},
        {"high sections on the high boundary",
         {-320, -160, 0, 160, 320, 480, 480, 480},
         {7, 4, 1},
         {highSection, highMap, highRef}},
        {"both references low",
         {-320, -160, 0, 160, 320, 480, 640, 832},
         {0, 1, 2},
         {midRef, highRef}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        sources.boundary = {15 * 32, 0};  // either order gives the same ranges
        CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        for (size_t s = 0; s < 8; ++s) {
            set.m_pa_level_handle[s].prf = c.prf[s];
        }
        set.m_pa_level_idx = c.references;
        testing_support::CapturedLog log;
        bool passed = true;
        EXPECT_EQ(CodeOf([&] { passed = unit.CheckPADataMRX(); }), 0);
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            if (line.text.rfind("Missing Prf", 0) == 0) {
                errors.push_back(line.text);
            }
        }
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(passed, c.errors.empty());
    }
}

// A fault the check does not know (here a plain exception from the phone's question) leaves
// 3000 naming the check, never a pass and never an unknown exception to the reader.
TEST(TxPaDataChecks, AnUnexpectedFaultBecomesAStatusNamingTheCheck) {
    for (const bool mrx : {true, false}) {
        SCOPED_TRACE(mrx ? "MRX" : "PC-max");
        Sources sources;
        sources.boundaryFault = mrx;
        sources.capabilityFault = !mrx;
        CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
        try {
            mrx ? unit.CheckPADataMRX() : unit.CheckPADataPCMax();
            ADD_FAILURE() << "the check passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(),
                         mrx ? "QUORCalibrationLibrary::CTxCalibrationDataUnit::CheckPADataMRX"
                             : "QUORCalibrationLibrary::CTxCalibrationDataUnit::CheckPADataPCMax");
        }
    }
}

// The class's section counts down from the top past the 256QAM ones: with seven of eight on
// 256QAM, exactly one is left for PC2 (section 8 - 1 - 7 = 0), which is enough.
TEST(TxPaDataChecks, OneUsableSectionIsEnoughForOneClass) {
    Sources sources;
    CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
    unit.m_pcMaxOffset = {{0, 127}};
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    for (int s = 1; s < 8; ++s) {
        set.m_pa_level_handle[s].qam256Usage = 1;
    }
    set.m_pa_level_handle[0].prf = 26 * 32;
    bool passed = false;
    EXPECT_EQ(CodeOf([&] { passed = unit.CheckPADataPCMax(); }), 0);
    EXPECT_TRUE(passed);
    set.m_pa_level_handle[0].prf = 26 * 32 - 1;  // 1/32 dB short of PC2
    EXPECT_EQ(CodeOf([&] { passed = unit.CheckPADataPCMax(); }), 0);
    EXPECT_FALSE(passed);
}

// The dynamic-VCC form checks table 0, and table 1 when it has sections, each with its own
// lines; the class's 256QAM sections are left out from the top.
TEST(TxPaDataChecks, TheDynamicVccFormChecksEachTableOnItsOwn) {
    Sources sources;
    CTxCalibrationDataUnit unit = EightSectionUnit(&sources);
    unit.m_isApt2 = true;
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    set.m_pa_section_used = 8;
    set.m_pa_section_used1 = 8;
    const int16_t prf[8] = {-10, -5, 0, 5, 10, 15, 26, 30};
    set.m_pa_level_handle_v9_dym_vcc.assign(8, TxPaLevelDymVcc{});
    for (int s = 0; s < 8; ++s) {
        set.m_pa_level_handle_v9_dym_vcc[s].prf = static_cast<int16_t>(prf[s] * 32);
    }
    // Table 1 uses 256QAM on the top section: PC2 (26 dBm) falls on section 6 (26 dBm, passes),
    // PC3 (23 dBm) on section 5 (15 dBm, fails). Table 0: PC2 on 7, PC3 on 6, both pass.
    set.m_pa_level_handle_v9_dym_vcc[7].qam256Usage[1] = 1;
    unit.m_pcMaxOffset = {{0, 0}};
    testing_support::CapturedLog log;
    EXPECT_FALSE(unit.CheckPADataPCMax());
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "mismatch"), 1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "] Prf(5) mismatch PC3max(23.000000dBm) (table 1)"), 1u);
    // Table 0's PC3 section (6) below 23 dBm: its own line.
    set.m_pa_level_handle_v9_dym_vcc[6].prf = 22 * 32;
    testing_support::CapturedLog table0;
    EXPECT_FALSE(unit.CheckPADataPCMax());
    EXPECT_EQ(table0.Count(LOG_LEVEL_ERROR, "] Prf(6) mismatch PC3max(23.000000dBm) (table 0)"),
              1u);
    set.m_pa_level_handle_v9_dym_vcc[6].prf = 26 * 32;
    // Every section of table 1 on 256QAM: no section left to hold PC2 against.
    for (TxPaLevelDymVcc& level : set.m_pa_level_handle_v9_dym_vcc) {
        level.qam256Usage[1] = 1;
    }
    testing_support::CapturedLog counted;
    EXPECT_EQ(CodeOf([&] { unit.CheckPADataPCMax(); }), 2002);
    const std::vector<std::string> countLines = counted.TextsOf(0);
    EXPECT_NE(std::find(countLines.begin(), countLines.end(),
                        "Count of 256QAM usage (8) is too big to run PC2 max power checking "
                        "(table 1)."),
              countLines.end());
}

// A unit of 20 frequencies gives two V9 blocks; decoded, they give back its tables, the
// frequency list padded to the blocks' 32 slots.
TEST(TxBlockForms, V9BlocksCarrySixteenFrequenciesEachAndDecodeIntoTheSameTables) {
    Sources sources;
    std::vector<uint32_t> frequencies;
    for (uint32_t f = 0; f < 20; ++f) {
        frequencies.push_back(1920000 + 3000 * f);
    }
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, frequencies, 10);
    unit.m_band = 3;
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    for (uint32_t f = 0; f < 20; ++f) {
        set.m_pa_sub_compensate_value[0][f] = static_cast<int16_t>(f - 7);
        set.m_cpl_sub_compensate_value[0][f] = static_cast<int16_t>(3 * f);
    }
    set.m_pa_temp_offset = {{1, 2, 3, 4, 5, 6, 7, 8}};
    set.m_pd_temp_offset = {{-1, -2, -3, -4, -5, -6, -7, -8}};
    const std::vector<MmtstTxTpcV9Block> blocks = unit.ComposeBaseCalDataListV9(kTxSetInitial);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].frequencyKhz[3], frequencies[19]);
    EXPECT_EQ(blocks[1].frequencyKhz[4], 0u);
    EXPECT_EQ(blocks[1].mode[0].paGain[3], 12);
    EXPECT_EQ(blocks[1].paLevel[0].paGain, 800);  // every block repeats the PA table

    CTxCalibrationDataUnit fresh(0, &sources);
    fresh.DecomposeCalDataV9(blocks.data(), 2);
    const TxCalTableSet& read = fresh.m_txCalTable[kTxSetInitial];
    ASSERT_EQ(fresh.m_freqKhzList.size(), 32u);
    EXPECT_EQ(std::vector<uint32_t>(fresh.m_freqKhzList.begin(), fresh.m_freqKhzList.begin() + 20),
              frequencies);
    ASSERT_EQ(read.m_pa_sub_compensate_value.size(), 1u);
    EXPECT_EQ(std::vector<int16_t>(read.m_pa_sub_compensate_value[0].begin(),
                                   read.m_pa_sub_compensate_value[0].begin() + 20),
              set.m_pa_sub_compensate_value[0]);
    EXPECT_EQ(std::vector<int16_t>(read.m_cpl_sub_compensate_value[0].begin(),
                                   read.m_cpl_sub_compensate_value[0].begin() + 20),
              set.m_cpl_sub_compensate_value[0]);
    EXPECT_EQ(read.m_pa_temp_offset, set.m_pa_temp_offset);
    EXPECT_EQ(read.m_pd_temp_offset, set.m_pd_temp_offset);
    EXPECT_EQ(read.m_pa_level_handle[0].prf, 640);
    EXPECT_EQ(read.m_couplerLoss, (std::vector<int16_t>{-64, 0, 0}));  // always three
}

// The dynamic-VCC form carries both tables of every section and table 1's section count; a
// read-back always gives 10 two-table records (unused ones zero) and 10 empty plain ones.
TEST(TxBlockForms, DynamicVccBlocksCarryBothTablesAndDecodeIntoTheSameSet) {
    Sources sources;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000, 1960000}, 0);
    unit.m_isApt2 = true;
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    set.m_pa_section_used = 2;
    set.m_pa_section_used1 = 1;
    set.m_pa_level_handle.clear();
    TxPaLevelDymVcc level{1, {9, 10}, {32, 16}, {1, 0}, {3, 4}, 0x77, -320, {800, 760}};
    set.m_pa_level_handle_v9_dym_vcc = {level, level};
    set.m_pa_level_handle_v9_dym_vcc[1].prf = 640;
    set.m_pa_sub_compensate_value[0] = {5, -6};
    const std::vector<MmtstTxTpcV9DymVccBlock> blocks = unit.ComposeBaseCalDataListApt2(0);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].paSectionUsed1, 1);
    EXPECT_EQ(blocks[0].paLevel[0].reserved, 0x77);  // entries go out whole

    CTxCalibrationDataUnit fresh(0, &sources);
    fresh.DecomposeCalDataApt2(blocks.data(), 1);
    const TxCalTableSet& read = fresh.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(read.m_pa_section_used, 2);
    EXPECT_EQ(read.m_pa_section_used1, 1);
    ASSERT_EQ(read.m_pa_level_handle_v9_dym_vcc.size(), 10u);
    for (size_t s = 0; s < 2; ++s) {
        TxPaLevelDymVcc expected = set.m_pa_level_handle_v9_dym_vcc[s];
        expected.reserved = 0;
        EXPECT_EQ(0,
                  std::memcmp(&read.m_pa_level_handle_v9_dym_vcc[s], &expected, sizeof expected));
    }
    EXPECT_EQ(read.m_pa_level_handle_v9_dym_vcc[2].paGain[1], 0);
    EXPECT_EQ(read.m_pa_level_handle.size(), 10u);
    EXPECT_EQ(read.m_pa_sub_compensate_value[0][0], 5);
    EXPECT_EQ(read.m_pa_sub_compensate_value[0][1], -6);
    EXPECT_EQ(fresh.m_freqKhzList[1], 1960000u);

    set.m_pa_section_used = 3;
    set.m_pa_section_used1 = 3;  // neither count matches the two records
    EXPECT_EQ(CodeOf([&] { unit.ComposeBaseCalDataListApt2(0); }), 3000);
}

// The dynamic-VCC block holds ten two-table sections from byte 6, 16 bytes each (mode 0,
// DC-DC levels 1-2, VCC scales 3-4, 256QAM usages 5-6, gain slopes 7-8, byte 9 as held, Prf
// 10, gains 12 and 14), then three coupler losses at 166, sixteen frequencies at 172 and
// three 98-byte mode groups at 236 (PRF index first). A table of exactly ten sections fills
// all ten; eleven give their first ten and leave the coupler losses after them alone; a table
// shorter than the counts say fills its own and leaves the rest 0 (the last two: a unit of the
// phone's own data, no section check). Nothing past a table is read: each list holds exactly
// its entries, so a read beyond is a heap overflow under the sanitizer.
TEST(TxBlockForms, DynamicVccBlocksTakeTheSectionsTheTableHolds) {
    Sources sources;
    for (const size_t sections : {size_t{10}, size_t{11}, size_t{4}}) {
        SCOPED_TRACE(sections);
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
        unit.m_band = 7;
        unit.m_isApt2 = true;
        unit.m_checkMidChannel = sections == 10;
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_temp_idx = 2;
        set.m_pa_section_used = 10;
        set.m_pa_section_used1 = 9;
        std::vector<TxPaLevelDymVcc> levels(sections);
        for (size_t k = 0; k < sections; ++k) {
            const auto u = static_cast<uint8_t>(k);
            levels[k] =
                TxPaLevelDymVcc{u,
                                {static_cast<uint8_t>(10 + u), static_cast<uint8_t>(20 + u)},
                                {static_cast<uint8_t>(30 + u), static_cast<uint8_t>(40 + u)},
                                {1, 0},
                                {static_cast<uint8_t>(50 + u), static_cast<uint8_t>(60 + u)},
                                0x77,
                                static_cast<int16_t>(640 - 32 * k),
                                {static_cast<uint16_t>(800 + k), static_cast<uint16_t>(700 + k)}};
        }
        set.m_pa_level_handle_v9_dym_vcc = levels;
        ASSERT_EQ(set.m_pa_level_handle_v9_dym_vcc.capacity(), sections);
        const std::vector<MmtstTxTpcV9DymVccBlock> blocks = unit.ComposeBaseCalDataListApt2(0);
        ASSERT_EQ(blocks.size(), 1u);
        fhc_testing::RecordBytes expected(532);
        expected.U16(0, 7).U8(2, 2).U8(3, 10).U8(4, 9).U8(5, 1);
        for (size_t k = 0; k < sections && k < 10; ++k) {
            const size_t at = 6 + 16 * k;
            const auto u = static_cast<unsigned>(k);
            expected.U8(at, u).U8(at + 1, 10 + u).U8(at + 2, 20 + u).U8(at + 3, 30 + u);
            expected.U8(at + 4, 40 + u).U8(at + 5, 1).U8(at + 7, 50 + u).U8(at + 8, 60 + u);
            expected.U8(at + 9, 0x77);
            expected.U16(at + 10, 640 - 32 * static_cast<int>(k))
                .U16(at + 12, 800 + static_cast<int>(k))
                .U16(at + 14, 700 + static_cast<int>(k));
        }
        expected.U16(166, -64).U32(172, 1950000);
        std::vector<uint8_t> bytes(sizeof blocks[0]);
        std::memcpy(bytes.data(), &blocks[0], bytes.size());
        EXPECT_EQ(fhc_testing::DifferingOffsets(bytes, expected.Bytes()), std::vector<size_t>{});
    }
}

// The dynamic-VCC TAS record (184 bytes): band at 0, the calibrated byte at 2, both tables'
// PA gains of ten sections at 4 and 24, the VCC scales and gain slopes of sections 0..8 at 44,
// 53, 62 and 71, sixteen PA gain sub-band bytes per mode from 80, three coupler losses at
// 128, sixteen detector sub-band bytes per mode from 134. A table of exactly ten sections
// fills all ten; eleven give their first ten; four fill their own and leave the rest 0. Each
// list holds exactly its entries, so a read past one is a heap overflow under the sanitizer.
// Read back, the record gives ten sections (its gains, scales and slopes), ten sections for
// both tables' counts, three modes and its calibrated byte (the unit's own for the phone's
// data, else 1).
TEST(TxBlockForms, DynamicVccTasRecordsTakeTheSectionsTheTableHolds) {
    Sources sources;
    for (const size_t sections : {size_t{10}, size_t{11}, size_t{4}}) {
        // The phone's own data keep its calibrated byte; a calibrated unit writes 1.
        const bool native = sections != 4;
        SCOPED_TRACE(sections);
        CTasTxCalibrationDataUnit unit(0, &sources, 0);
        unit.m_band = 41;
        unit.m_operatorMode = native;
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_calibrated = 7;
        set.m_couplerLoss = {-50, -53, -56};
        std::vector<TxPaLevelDymVcc> levels(sections);
        for (size_t k = 0; k < sections; ++k) {
            const auto u = static_cast<uint8_t>(k);
            levels[k].dynamicVccScale[0] = static_cast<uint8_t>(30 + u);
            levels[k].dynamicVccScale[1] = static_cast<uint8_t>(40 + u);
            levels[k].gainSlope[0] = static_cast<uint8_t>(50 + u);
            levels[k].gainSlope[1] = static_cast<uint8_t>(60 + u);
            levels[k].paGain[0] = static_cast<uint16_t>(800 + k);
            levels[k].paGain[1] = static_cast<uint16_t>(700 + k);
        }
        set.m_pa_level_handle_v9_dym_vcc = levels;
        ASSERT_EQ(set.m_pa_level_handle_v9_dym_vcc.capacity(), sections);
        set.m_pa_sub_compensate_value.assign(3, std::vector<int16_t>(16, 0));
        set.m_pa_sub_compensate_value[1][2] = -3;
        set.m_cpl_sub_compensate_value.assign(3, std::vector<int16_t>(16, 0));
        set.m_cpl_sub_compensate_value[2][15] = 5;
        if (!native) {
            unit.PrepareResultSet();
        }
        MmtstEnTxSrsDymVccLossCompensationCarkitParam record{};
        unit.ComposeTasCalDataApt2(&record);
        fhc_testing::RecordBytes expected(184);
        expected.U16(0, 41).U8(2, native ? 7 : 1);
        for (size_t k = 0; k < 10 && k < sections; ++k) {
            const auto u = static_cast<unsigned>(k);
            expected.U16(4 + 2 * k, 800 + static_cast<int>(k));
            expected.U16(24 + 2 * k, 700 + static_cast<int>(k));
            if (k < 9) {
                expected.U8(44 + k, 30 + u)
                    .U8(53 + k, 40 + u)
                    .U8(62 + k, 50 + u)
                    .U8(71 + k, 60 + u);
            }
        }
        expected.U8(80 + 16 + 2, 0xFD).U16(128, -50).U16(130, -53).U16(132, -56);
        expected.U8(134 + 32 + 15, 5);
        std::vector<uint8_t> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, bytes.size());
        EXPECT_EQ(fhc_testing::DifferingOffsets(bytes, expected.Bytes()), std::vector<size_t>{});

        MmtstEnTxSrsDymVccLossCompensationCarkitParam held{};
        std::memcpy(&held, expected.Data(), sizeof held);
        CTasTxCalibrationDataUnit fresh(0, &sources, 0);
        fresh.DecomposeTasCalDataApt2(held);
        const TxCalTableSet& read = fresh.m_txCalTable[kTxSetInitial];
        EXPECT_EQ(read.m_pa_section_used, 10);
        EXPECT_EQ(read.m_pa_section_used1, 10);
        EXPECT_EQ(read.m_pa_mode_used, 3);
        EXPECT_EQ(read.m_calibrated, native ? 7u : 1u);
        EXPECT_EQ(read.m_couplerLoss, (std::vector<int16_t>{-50, -53, -56}));
        ASSERT_EQ(read.m_pa_level_handle_v9_dym_vcc.size(), 10u);
        for (size_t k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            const TxPaLevelDymVcc& level = read.m_pa_level_handle_v9_dym_vcc[k];
            const bool sent = k < sections;
            const bool vcc = sent && k < 9;
            EXPECT_EQ(level.paGain[0], sent ? 800 + k : 0u);
            EXPECT_EQ(level.paGain[1], sent ? 700 + k : 0u);
            EXPECT_EQ(level.dynamicVccScale[0], vcc ? 30 + k : 0u);
            EXPECT_EQ(level.dynamicVccScale[1], vcc ? 40 + k : 0u);
            EXPECT_EQ(level.gainSlope[0], vcc ? 50 + k : 0u);
            EXPECT_EQ(level.gainSlope[1], vcc ? 60 + k : 0u);
        }
    }
}

// What the block form holds at its limits: a section count of 12 keeps its header but loads
// the 10 records there are; a mode count of 0 still loads the frequencies. A set whose counts
// disagree with its tables composes no block at all.
TEST(TxBlockForms, DecodingKeepsTheHeaderAndComposingRefusesCountsTheTablesBreak) {
    Sources sources;
    MmtstTxTpcV9Block block{};
    block.paSectionUsed = 12;
    block.paModeUsed = 0;
    block.frequencyKhz[0] = 1950000;
    block.paLevel[9].paGain = 900;
    block.paLevel[9].reserved = 0x5A;
    CTxCalibrationDataUnit unit(0, &sources);
    unit.DecomposeCalDataV9(&block, 1);
    const TxCalTableSet& read = unit.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(read.m_pa_section_used, 12);
    ASSERT_EQ(read.m_pa_level_handle.size(), 10u);
    EXPECT_EQ(read.m_pa_level_handle[9].paGain, 900);
    EXPECT_EQ(read.m_pa_level_handle[9].reserved, 0);
    ASSERT_EQ(unit.m_freqKhzList.size(), 16u);
    EXPECT_EQ(unit.m_freqKhzList[0], 1950000u);
    EXPECT_TRUE(read.m_pa_sub_compensate_value.empty());

    CTxCalibrationDataUnit composer = OneSectionUnit(&sources, {1950000}, 0);
    composer.m_txCalTable[kTxSetResult].m_couplerLoss.push_back(0);  // two losses, one mode
    EXPECT_EQ(CodeOf([&] { composer.ComposeBaseCalDataListV9(kTxSetResult); }), 3000);
    composer.m_txCalTable[kTxSetInitial].m_pa_section_used = 2;  // one record
    EXPECT_EQ(CodeOf([&] { composer.ComposeBaseCalDataListV9(kTxSetInitial); }), 3000);
}

// The count tests of the block and TAS forms: a section count that differs from the PA table
// is logged plainly, a mode count that differs from the coupler losses or PRF indexes as an
// error; both fail 3000 naming the form's method, with no method prefix on the line. The
// dynamic-VCC form accepts either table's count; the V9r form and a unit read from the phone's
// own data take the section count as it is, and the V9r form takes any mode count.
TEST(TxBlockForms, EachFormTestsTheCountsItNamesAndLogsThemAtTheirLevels) {
    Sources sources;
    const std::string cls = "QUORCalibrationLibrary::CTxCalibrationDataUnit::";
    const std::string tasCls = "QUORCalibrationLibrary::CTasTxCalibrationDataUnit::";
    struct Case {
        const char* what;
        std::function<void(CTxCalibrationDataUnit*, TxCalTableSet*)> change;
        std::function<void(CTxCalibrationDataUnit&)> compose;
        std::string detail;  // empty: composed
        std::string plain;
        std::string error;
    };
    const auto v9 = [](CTxCalibrationDataUnit& u) { u.ComposeBaseCalDataListV9(kTxSetInitial); };
    const auto v9r = [](CTxCalibrationDataUnit& u) { u.ComposeBaseCalDataListV9r(kTxSetInitial); };
    const auto apt2 = [](CTxCalibrationDataUnit& u) {
        u.ComposeBaseCalDataListApt2(kTxSetInitial);
    };
    const auto twoSections = [](CTxCalibrationDataUnit*, TxCalTableSet* set) {
        set->m_pa_section_used = 2;
    };
    const std::vector<Case> cases = {
        {"common sections", twoSections, v9, cls + "ComposeBaseCalDataByBlkCommon",
         "pa_section_used = 2 != m_pa_level_handle.size() = 1,", ""},
        {"common sections, native data",
         [](CTxCalibrationDataUnit* u, TxCalTableSet* set) {
             set->m_pa_section_used = 2;
             u->m_checkMidChannel = false;
         },
         v9, "", "", ""},
        {"common coupler losses",
         [](CTxCalibrationDataUnit*, TxCalTableSet* set) { set->m_couplerLoss.push_back(0); }, v9,
         cls + "ComposeBaseCalDataByBlkCommon", "", "pa_mode_used = 1 != m_couplerLoss.size() = 2"},
        {"common PRF indexes",
         [](CTxCalibrationDataUnit*, TxCalTableSet* set) { set->m_pa_level_idx.push_back(1); }, v9,
         cls + "ComposeBaseCalDataByBlkCommon", "",
         "pa_mode_used = 1 != m_pa_level_idx.size() = 2"},
        {"V9r sections", twoSections, v9r, cls + "ComposeBaseCalDataByBlkV9r",
         "pa_section_used = 2 != m_pa_level_handle.size() = 1,", ""},
        {"V9r mode count",
         [](CTxCalibrationDataUnit*, TxCalTableSet* set) {
             set->m_pa_mode_used = 2;
             set->m_pa_level_idx = {4, 5, 6};
         },
         v9r, "", "", ""},
        {"APT2 both counts",
         [](CTxCalibrationDataUnit*, TxCalTableSet* set) {
             set->m_pa_section_used = 2;
             set->m_pa_section_used1 = 3;
         },
         apt2, cls + "ComposeBaseCalDataByBlkApt2",
         "pa_section_used = 2, pa_section_used1 = 3,  != m_pa_level_handle_v9_dym_vcc.size() = 1,",
         ""},
        {"APT2 table 1 matches",
         [](CTxCalibrationDataUnit*, TxCalTableSet* set) {
             set->m_pa_section_used = 2;
             set->m_pa_section_used1 = 1;
         },
         apt2, "", "", ""},
        {"APT2 coupler losses",
         [](CTxCalibrationDataUnit*, TxCalTableSet* set) { set->m_couplerLoss.push_back(0); }, apt2,
         cls + "ComposeBaseCalDataByBlkApt2", "", "pa_mode_used = 1 != m_couplerLoss.size() = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
        c.change(&unit, &unit.m_txCalTable[kTxSetInitial]);
        testing_support::CapturedLog log;
        std::string detail;
        try {
            c.compose(unit);
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            detail = status.GetDetail();
        }
        EXPECT_EQ(detail, c.detail);
        std::vector<std::string> plain, errors;
        for (const auto& line : log.Lines()) {
            (line.level == LOG_LEVEL_ERROR ? errors : plain).push_back(line.text);
        }
        EXPECT_EQ(plain,
                  c.plain.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.plain});
        EXPECT_EQ(errors,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    }

    // The V9r block carries the mode count as given and the PRF index of each item.
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    unit.m_txCalTable[kTxSetInitial].m_pa_mode_used = 2;
    unit.m_txCalTable[kTxSetInitial].m_pa_level_idx = {4, 5, 6};
    const std::vector<MmtstTxTpcV9rBlock> blocks = unit.ComposeBaseCalDataListV9r(kTxSetInitial);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].paModeUsed, 2);
    EXPECT_EQ(blocks[0].mode[2].prfIndex, 6);

    // The TAS records test their counts whatever the unit was built from.
    for (const bool native : {true, false}) {
        CTasTxCalibrationDataUnit tas(0, &sources, 0);
        tas.m_operatorMode = native;
        TxCalTableSet& set = tas.m_txCalTable[native ? kTxSetInitial : kTxSetResult];
        set.m_pa_section_used = 3;
        set.m_pa_mode_used = 1;
        set.m_pa_level_handle = {TxPaLevel{}, TxPaLevel{}};
        set.m_couplerLoss = {-70, 0};
        for (const bool v9rForm : {false, true}) {
            SCOPED_TRACE(std::string(native ? "native " : "") + (v9rForm ? "V9r" : "V9"));
            testing_support::CapturedLog log;
            std::string detail;
            try {
                if (v9rForm) {
                    MmtstEnTxSrsLossCompensationCarkitParamPdExt1 record{};
                    tas.ComposeTasCalDataV9r(&record);
                } else {
                    MmtstEnTxSrsLossCompensationCarkitParam record{};
                    tas.ComposeTasCalData(&record);
                }
            } catch (const CQuorErrorStatus& status) {
                detail = status.GetDetail();
            }
            EXPECT_EQ(detail, tasCls + (v9rForm ? "ComposeTasCalDataV9r" : "ComposeTasCalData"));
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "m_pa_section_used"), 0u);
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines().empty() ? "" : log.Lines()[0].text,
                      "m_pa_section_used = 3 != m_pa_level_handle.size() = 2,");
        }
        set.m_pa_section_used = 2;  // the sections agree; one mode against two losses
        testing_support::CapturedLog log;
        MmtstEnTxSrsLossCompensationCarkitParam record{};
        EXPECT_EQ(CodeOf([&] { tas.ComposeTasCalData(&record); }), 3000);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "m_pa_mode_used = 1 != m_couplerLoss.size() = 2"), 1u);
        MmtstEnTxSrsLossCompensationCarkitParamPdExt1 v9rRecord{};
        tas.ComposeTasCalDataV9r(&v9rRecord);  // the V9r form makes the section test only
        EXPECT_EQ(v9rRecord.couplerLoss[1], 0);
        EXPECT_EQ(v9rRecord.couplerLoss[0], -70);
    }
}

// A V9r read-back keeps the phone's counts as given and builds only what the block holds: a
// section count of 12 loads the ten records, a mode count of 2 two PRF indexes and two PA
// rows (sub-band and temperature), 5 three of each; the coupler rows are always four.
TEST(TxBlockForms, AV9rReadBackClampsItsCountsToTheBlock) {
    Sources sources;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    std::vector<MmtstTxTpcV9rBlock> blocks = unit.ComposeBaseCalDataListV9r(kTxSetInitial);
    ASSERT_EQ(blocks.size(), 1u);
    struct Case {
        uint8_t sections;
        uint8_t modes;
        size_t rows;
    };
    for (const Case c : {Case{12, 2, 2}, Case{10, 5, 3}, Case{1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.sections) + " sections, " + std::to_string(c.modes) +
                     " modes");
        blocks[0].paSectionUsed = c.sections;
        blocks[0].paModeUsed = c.modes;
        CTxCalibrationDataUnit back(0, &sources);
        ASSERT_EQ(CodeOf([&] { back.DecomposeCalDataV9r(blocks.data(), 1); }), 0);
        const TxCalTableSet& set = back.m_txCalTable[kTxSetInitial];
        EXPECT_EQ(set.m_pa_section_used, c.sections);
        EXPECT_EQ(set.m_pa_mode_used, c.modes);
        EXPECT_EQ(set.m_pa_level_handle.size(), std::min<size_t>(c.sections, 10));
        EXPECT_EQ(set.m_pa_level_idx.size(), c.rows);
        EXPECT_EQ(set.m_pa_sub_compensate_value.size(), c.rows);
        EXPECT_EQ(set.m_pa_temp_offset.size(), c.rows);
        EXPECT_EQ(set.m_cpl_sub_compensate_value.size(), 4u);
        EXPECT_EQ(set.m_pd_temp_offset.size(), 4u);
        EXPECT_EQ(back.m_freqKhzList.size(), 16u);
    }
}

// The V9R block holds ten PA entries, ten coupler losses, three PA mode records and four PD
// gear rows: a set that fills each exactly composes (the padding byte of every entry 0, as in
// the V9 block); one more of any is cut where the block ends.
TEST(TxBlockForms, TheV9rBlockTakesTablesUpToItsRoomAndThePaddingIsZero) {
    Sources sources;
    const auto full = [&]() {
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_pa_section_used = 10;
        set.m_pa_level_handle.assign(10, TxPaLevel{1, 2, 0, 0x5A, 640, 800});
        set.m_pa_mode_used = 3;
        set.m_pa_level_idx = {0, 4, 9};
        set.m_couplerLoss.assign(10, -64);
        set.m_cpl_sub_compensate_value.assign(4, std::vector<int16_t>{7});
        set.m_pd_temp_offset.assign(4, std::vector<int16_t>(8, 1));
        return unit;
    };
    {
        CTxCalibrationDataUnit unit = full();
        const std::vector<MmtstTxTpcV9rBlock> blocks =
            unit.ComposeBaseCalDataListV9r(kTxSetInitial);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].paLevel[9].paGain, 800);
        EXPECT_EQ(blocks[0].paLevel[9].reserved, 0x5A);  // entries go out whole
        EXPECT_EQ(blocks[0].couplerLoss[9], -64);
        EXPECT_EQ(blocks[0].gear[3].detector[0], 7);
        EXPECT_EQ(blocks[0].mode[2].prfIndex, 9);
        CTxCalibrationDataUnit v9 = full();
        v9.m_txCalTable[kTxSetInitial].m_couplerLoss.resize(3);
        const std::vector<MmtstTxTpcV9Block> v9Blocks = v9.ComposeBaseCalDataListV9(kTxSetInitial);
        ASSERT_EQ(v9Blocks.size(), 1u);
        EXPECT_EQ(v9Blocks[0].paLevel[0].reserved, 0x5A);
        EXPECT_EQ(v9Blocks[0].paLevel[0].paGain, 800);
    }
    const std::vector<std::pair<const char*, std::function<void(TxCalTableSet*)>>> more = {
        {"an eleventh PA entry",
         [](TxCalTableSet* set) {
             set->m_pa_level_handle.push_back(TxPaLevel{});
             set->m_pa_section_used = 11;
         }},
        {"a fourth PRF index", [](TxCalTableSet* set) { set->m_pa_level_idx.push_back(1); }},
        {"an eleventh coupler loss", [](TxCalTableSet* set) { set->m_couplerLoss.push_back(0); }},
        {"a fifth PD gear row",
         [](TxCalTableSet* set) { set->m_cpl_sub_compensate_value.push_back({0}); }},
        {"a fifth PD temperature row",
         [](TxCalTableSet* set) { set->m_pd_temp_offset.push_back({0}); }},
    };
    // One more of any table is left out: every byte but the section count (offset 3) is the
    // full set's block.
    CTxCalibrationDataUnit fullUnit = full();
    const std::vector<MmtstTxTpcV9rBlock> fullBlocks =
        fullUnit.ComposeBaseCalDataListV9r(kTxSetInitial);
    const auto* expected = reinterpret_cast<const uint8_t*>(fullBlocks.data());
    for (const auto& [name, grow] : more) {
        SCOPED_TRACE(name);
        CTxCalibrationDataUnit unit = full();
        grow(&unit.m_txCalTable[kTxSetInitial]);
        const std::vector<MmtstTxTpcV9rBlock> blocks =
            unit.ComposeBaseCalDataListV9r(kTxSetInitial);
        ASSERT_EQ(blocks.size(), 1u);
        const auto* got = reinterpret_cast<const uint8_t*>(blocks.data());
        EXPECT_EQ(got[3], unit.m_txCalTable[kTxSetInitial].m_pa_section_used);
        for (size_t at = 0; at < 516; ++at) {
            if (at != 3) {
                ASSERT_EQ(got[at], expected[at]) << "byte " << at;
            }
        }
    }
}

// A PA mode's sub-band row goes into its item whether or not the set names a PRF index for
// that mode: with two PRF indexes and three rows, item 2 of the V9 block (at 156 + 98 * 2, its
// PA row from byte 2) and of the V9r block (at 172 + 50 * 2) holds row 2, its PRF index 0.
TEST(TxBlockForms, EveryModesRowFillsItsItemWhateverThePrfIndexes) {
    Sources sources;
    const auto unitWith = [&](bool v9r) {
        CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_pa_mode_used = 2;
        set.m_pa_level_idx = {4, 5};
        set.m_couplerLoss = {-64, -64};
        set.m_pa_sub_compensate_value = {{11}, {12}, {13}};
        set.m_cpl_sub_compensate_value = {{21}, {22}, {23}};
        if (v9r) {
            set.m_cpl_sub_compensate_value.push_back({24});
        }
        return unit;
    };
    const auto bytesOf = [](const auto& block) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&block);
        return std::vector<uint8_t>(raw, raw + sizeof block);
    };
    CTxCalibrationDataUnit v9 = unitWith(false);
    const std::vector<uint8_t> plain = bytesOf(v9.ComposeBaseCalDataListV9(kTxSetInitial).at(0));
    EXPECT_EQ(plain.at(156 + 98 * 2), 0u);
    EXPECT_EQ(fhc_testing::U16At(plain, 156 + 98 * 2 + 2), 13u);
    EXPECT_EQ(fhc_testing::U16At(plain, 156 + 98 * 2 + 50), 23u);
    CTxCalibrationDataUnit v9r = unitWith(true);
    const std::vector<uint8_t> wide = bytesOf(v9r.ComposeBaseCalDataListV9r(kTxSetInitial).at(0));
    EXPECT_EQ(wide.at(172 + 50 * 2), 0u);
    EXPECT_EQ(fhc_testing::U16At(wide, 172 + 50 * 2 + 2), 13u);
    EXPECT_EQ(fhc_testing::U16At(wide, 322 + 48 * 3), 24u);
}

// The reduced (WEXA1) base block of the second 16 frequencies, byte for byte: band, the gains of
// PA entries 0..9, coupler losses 0..9, then the PA rows of modes 0..2 and the detector rows of
// PD gears 0..3 from frequency 16 on (four values each, the rest 0).
TEST(TxBlockForms, TheReducedBlockLiesAtItsOffsets) {
    Sources sources;
    std::vector<uint32_t> frequencies;
    for (uint32_t f = 0; f < 20; ++f) {
        frequencies.push_back(1920000 + 1000 * f);
    }
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, frequencies, 0);
    unit.m_band = 41;
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    set.m_pa_section_used = 10;
    set.m_pa_level_handle.clear();
    set.m_couplerLoss.clear();
    for (int s = 0; s < 10; ++s) {
        set.m_pa_level_handle.push_back(TxPaLevel{1, 2, 0, 0, 640, static_cast<uint16_t>(100 + s)});
        set.m_couplerLoss.push_back(static_cast<int16_t>(-10 - s));
    }
    set.m_pa_sub_compensate_value.assign(3, std::vector<int16_t>(20));
    set.m_cpl_sub_compensate_value.assign(4, std::vector<int16_t>(20));
    for (int j = 0; j < 20; ++j) {
        for (int m = 0; m < 3; ++m) {
            set.m_pa_sub_compensate_value[m][j] = static_cast<int16_t>(1000 * m + j);
        }
        for (int g = 0; g < 4; ++g) {
            set.m_cpl_sub_compensate_value[g][j] = static_cast<int16_t>(-(100 * g + j));
        }
    }
    const std::vector<MmtstTxTpcWexa1ForBlk> blocks =
        unit.ComposeBaseCalDataListWexa(kTxSetInitial);
    ASSERT_EQ(blocks.size(), 2u);
    fhc_testing::RecordBytes expected(268);
    expected.U16(0, 41);
    for (int s = 0; s < 10; ++s) {
        expected.U16(2 + 2 * s, 100 + s).U16(22 + 2 * s, -10 - s);
    }
    for (int j = 0; j < 4; ++j) {
        for (int m = 0; m < 3; ++m) {
            expected.U16(42 + 32 * m + 2 * j, 1000 * m + 16 + j);
        }
        for (int g = 0; g < 4; ++g) {
            expected.U16(138 + 32 * g + 2 * j, -(100 * g + 16 + j));
        }
    }
    const auto* got = reinterpret_cast<const uint8_t*>(&blocks[1]);
    EXPECT_EQ(fhc_testing::DifferingOffsets(std::vector<uint8_t>(got, got + 268), expected.Bytes()),
              std::vector<size_t>{});
}

// The TAS records of the PD gear extension (156 bytes) and of the reduced form (152 bytes, no
// band and no calibrated byte), byte for byte, from a unit's results: gains of entries 0..9,
// the PA rows of modes 0..2 and the detector rows of gears 0..3 a byte per value, ten losses.
TEST(TasTxDataUnit, ThePdExtensionAndReducedRecordsLieAtTheirOffsets) {
    Sources sources;
    CTasTxCalibrationDataUnit tas(0, &sources, 0);
    tas.m_band = 7;
    TxCalTableSet& set = tas.m_txCalTable[kTxSetResult];
    set.m_pa_section_used = 10;
    set.m_pa_mode_used = 3;
    for (int s = 0; s < 10; ++s) {
        set.m_pa_level_handle.push_back(TxPaLevel{0, 0, 0, 0, 640, static_cast<uint16_t>(200 + s)});
        set.m_couplerLoss.push_back(static_cast<int16_t>(-40 - s));
    }
    set.m_pa_sub_compensate_value.assign(3, std::vector<int16_t>(16));
    set.m_cpl_sub_compensate_value.assign(4, std::vector<int16_t>(16));
    for (int j = 0; j < 16; ++j) {
        for (int m = 0; m < 3; ++m) {
            set.m_pa_sub_compensate_value[m][j] = static_cast<int16_t>(10 * m + j - 30);
        }
        for (int g = 0; g < 4; ++g) {
            set.m_cpl_sub_compensate_value[g][j] = static_cast<int16_t>(20 * g + j - 60);
        }
    }
    struct Form {
        const char* name;
        size_t size, gains, paRows, losses, gearRows;
        bool header;
    };
    const Form forms[] = {{"PD gear extension", 156, 4, 24, 72, 92, true},
                          {"reduced", 152, 0, 20, 68, 88, false}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        fhc_testing::RecordBytes expected(form.size);
        if (form.header) {
            expected.U16(0, 7).U8(2, 1);  // a unit not read from the phone: calibrated
        }
        for (int s = 0; s < 10; ++s) {
            expected.U16(form.gains + 2 * s, 200 + s).U16(form.losses + 2 * s, -40 - s);
        }
        for (int j = 0; j < 16; ++j) {
            for (int m = 0; m < 3; ++m) {
                expected.U8(form.paRows + 16 * m + j, static_cast<uint8_t>(10 * m + j - 30));
            }
            for (int g = 0; g < 4; ++g) {
                expected.U8(form.gearRows + 16 * g + j, static_cast<uint8_t>(20 * g + j - 60));
            }
        }
        std::vector<uint8_t> got;
        if (form.header) {
            MmtstEnTxSrsLossCompensationCarkitParamPdExt1 record{};
            tas.ComposeTasCalDataV9r(&record);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
            got.assign(bytes, bytes + sizeof record);
        } else {
            MmtstTxSrsLossCompensationCarkitParamWexa1 record{};
            tas.ComposeTasCalDataWexa(&record);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
            got.assign(bytes, bytes + sizeof record);
        }
        EXPECT_EQ(fhc_testing::DifferingOffsets(got, expected.Bytes()), std::vector<size_t>{});
    }
}

// A TAS unit exists for LTE and NR only; its record keeps each sub-band value as a signed
// byte, held at the byte's limits, and its read-back keeps what the record does not carry.
TEST(TasTxDataUnit, RecordsSaturateTheirSubbandBytesAndKeepTheTuningData) {
    Sources sources;
    EXPECT_EQ(CodeOf([&] { CTasTxCalibrationDataUnit(0, &sources, 2); }), 3000);
    CTasTxCalibrationDataUnit tas(0, &sources, 1);
    EXPECT_EQ(tas.m_subCompScale, 16.0);
    EXPECT_EQ(tas.m_calDataType, CAL_DATA_TAS_TX);
    TxCalTableSet& result = tas.m_txCalTable[kTxSetResult];
    result.m_pa_section_used = 1;
    result.m_pa_mode_used = 1;
    result.m_pa_level_handle = {TxPaLevel{0, 0, 0, 0, 640, 812}};
    result.m_couplerLoss = {-70};
    result.m_pa_sub_compensate_value = {{300, -200, -16, 5}};
    result.m_cpl_sub_compensate_value = {{-3}};
    tas.m_band = 41;
    MmtstEnTxSrsLossCompensationCarkitParam record{};
    tas.ComposeTasCalData(&record);
    EXPECT_EQ(record.band, 41);
    EXPECT_EQ(record.calibrated, 1);
    EXPECT_EQ(record.paGain[0], 812);
    EXPECT_EQ(record.paSubband[0][0], 127);
    EXPECT_EQ(record.paSubband[0][1], -128);
    EXPECT_EQ(static_cast<uint8_t>(record.paSubband[0][2]), 0xF0);
    EXPECT_EQ(static_cast<uint8_t>(record.couplerSubband[0][0]), 253);

    tas.m_txCalTable[kTxSetInitial].m_pa_level_handle = {TxPaLevel{2, 5, 1, 0, -96, 0}};
    tas.DecomposeTasCalData(record);
    const TxCalTableSet& read = tas.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(read.m_pa_section_used, 10);
    EXPECT_EQ(read.m_pa_mode_used, 3);
    EXPECT_EQ(read.m_pa_level_handle[0].paGain, 812);
    EXPECT_EQ(read.m_pa_level_handle[0].prf, -96);  // the tuning data stay
    EXPECT_EQ(read.m_pa_level_handle[0].paMode, 2);
    EXPECT_EQ(read.m_pa_sub_compensate_value[0][2], -16);
    EXPECT_EQ(read.m_calibrated, 1u);
    EXPECT_EQ(tas.m_freqKhzList.size(), 16u);

    result.m_couplerLoss.push_back(0);  // two losses for one mode
    EXPECT_EQ(CodeOf([&] { tas.ComposeTasCalData(&record); }), 3000);
}

// The accessors read set 1 for index 1 and set 0 for every other index; an index past a
// table answers false.
TEST(TxDataUnitAccessors, SetIndexesAndTableBounds) {
    Sources sources;
    CTxCalibrationDataUnit unit = OneSectionUnit(&sources, {1950000}, 0);
    unit.m_txCalTable[kTxSetResult].m_couplerLoss[0] = -10;
    int16_t loss = 0;
    ASSERT_TRUE(unit.GetMidChannelCouplerLoss(1, 0, &loss));
    EXPECT_EQ(loss, -10);
    ASSERT_TRUE(unit.GetMidChannelCouplerLoss(2, 0, &loss));
    EXPECT_EQ(loss, -64);
    EXPECT_FALSE(unit.GetMidChannelCouplerLoss(1, 1, &loss));
    EXPECT_EQ(loss, -64);
    uint8_t mode = 9;
    uint16_t gain = 0;
    EXPECT_TRUE(unit.GetPaPwrLvResult(1, 0, &mode, &gain));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(gain, 800);
    EXPECT_FALSE(unit.GetPaPwrLvResult(1, 1, &mode, &gain));
    uint8_t count = 0;
    EXPECT_TRUE(unit.GetSubbandPaGainFreqCount(1, 0, &count));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(unit.GetSubbandCouplerLossFreqCount(1, 1, &count));
    int16_t value = 7;
    EXPECT_FALSE(unit.GetSubbandPaGainComp(1, 1, 0, &value));
    EXPECT_EQ(value, 7);
    // The sub-band entries of set 1: a PA mode past the rows is refused, not read.
    unit.m_txCalTable[kTxSetResult].m_pa_sub_compensate_value[0][0] = 21;
    unit.m_txCalTable[kTxSetResult].m_cpl_sub_compensate_value[0][0] = -13;
    EXPECT_FALSE(unit.GetSubbandPaGainComp(1, 0, 1, &value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(unit.GetSubbandPaGainComp(1, 0, 0, &value));
    EXPECT_EQ(value, 21);
    EXPECT_TRUE(unit.GetSubbandCouplerLossComp(1, 0, 0, &value));
    EXPECT_EQ(value, -13);
    EXPECT_FALSE(unit.GetSubbandCouplerLossComp(1, 0, 1, &value));
    EXPECT_EQ(value, -13);
    // The dynamic-VCC level of set 1: both tables' gains; a level past the list is refused.
    CTxCalibrationDataUnit apt2 = Apt2OneSectionUnit(&sources);
    uint16_t table0 = 0;
    uint16_t table1 = 0;
    mode = 9;
    EXPECT_TRUE(apt2.GetApt2PaPwrLvResult(1, 0, &mode, &table0, &table1));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(table0, 800);
    EXPECT_EQ(table1, 700);
    EXPECT_FALSE(apt2.GetApt2PaPwrLvResult(1, 1, &mode, &table0, &table1));
    // Table 1's level count is the set's only on a dynamic-VCC unit, 0 on any other.
    EXPECT_EQ(apt2.m_paPwrLvNum[0], 1);
    EXPECT_EQ(apt2.m_paPwrLvNum[1], 1);
    EXPECT_EQ(unit.m_paPwrLvNum[0], 1);
    EXPECT_EQ(unit.m_paPwrLvNum[1], 0);
    // A unit built without its calibration fails where it would ask it.
    CTxCalibrationDataUnit bare;
    EXPECT_EQ(CodeOf([&] { bare.CheckPADataMRX(); }), 3000);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
