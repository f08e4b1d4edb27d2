// The second-coupler data unit: calibrated on a generation-7 round of its Tx route (every
// frequency measured with one step per PA mode through the compensated lossy link; that round
// reads the coupler the route's steps are detected through, the second coupler's own truth being
// checked on the generation-6 multi-coupler round), its coupler losses and sub-band offsets are
// that coupler's truth; the worked numbers; a bypassed carkit; a short report; and its 228-byte
// blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/tx_route_round.h"
#include "foundation/ports/captured_log.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_v9_round.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace mmrf_truth = quorsim::mmrf_truth;
using fhc_testing::CodeOf;
using quorsim_test::PaStep;
using quorsim_test::V9Round;

constexpr uint16_t kTxRoute = 10;
constexpr uint32_t kBandwidthKhz = 10000;
const std::vector<uint32_t> kFrequenciesKhz = {1922500, 1936250, 1950000, 1963750, 1977500};
constexpr uint8_t kMid = 2;
constexpr double kLsb = 1.0 / 32.0;
// Per section its PA mode and Prf; per PA mode its reference section.
const std::vector<std::pair<uint8_t, double>> kSections = {{0, 23.0}, {0, 18.0}, {1, 12.0},
                                                           {1, 6.0},  {2, 0.0},  {2, -8.0}};
const std::vector<uint8_t> kReference = {0, 2, 4};

// A unit of `frequencies` with set 1 prepared as the initial read leaves it: coupler losses
// `loss`, zero sub-band rows.
CTxMultiCplCalibrationDataUnit Unit(fhc_testing::TxTestSources* sources,
                                    const std::vector<uint32_t>& frequencies, int16_t loss) {
    CTxMultiCplCalibrationDataUnit unit(0, sources);
    unit.m_band = quorsim_test::kMmrfBand;
    unit.m_bwKhz = kBandwidthKhz;
    unit.m_carkitList = {quorsim_test::kTxCarkit};
    unit.m_freqKhzList = frequencies;
    unit.m_midChannelIdx = kMid;
    unit.m_stateIdx = 1;
    unit.m_mrxIdx = 2;
    TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
    set.m_temp_idx = 3;
    set.m_pa_section_used = static_cast<uint8_t>(kSections.size());
    set.m_pa_mode_used = 3;
    for (const auto& [mode, prf] : kSections) {
        set.m_pa_level_handle.push_back(
            TxPaLevel{mode, 9, 0, 0, static_cast<int16_t>(prf * 32), 25 * 32});
    }
    set.m_pa_level_handle_v9_dym_vcc.assign(kSections.size(), TxPaLevelDymVcc{});
    set.m_pa_level_idx = kReference;
    set.m_couplerLoss.assign(3, loss);
    const std::vector<int16_t> zeros(frequencies.size(), 0);
    set.m_pa_sub_compensate_value.assign(3, zeros);
    set.m_cpl_sub_compensate_value.assign(3, zeros);
    set.m_pa_temp_offset.assign(3, std::vector<int16_t>(8, 0));
    set.m_pd_temp_offset.assign(3, std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8});
    unit.PrepareResultSet();
    return unit;
}

// A report of one step per PA mode at every frequency: 20.2 dBm measured, a detector of
// 20.0 dB (1/32 dB) except `firstPd` at the first frequency, 25 degrees, no compensation.
TxReport ThreeModeReport(size_t frequencies, uint16_t firstPd) {
    TxReport report;
    for (size_t f = 0; f < frequencies; ++f) {
        report.usedPwrStepNum.push_back(3);
        report.instMeasuredPwr.push_back({20.2, 20.2, 20.2});
        const uint16_t pd = f == 0 ? firstPd : 640;
        report.pd.push_back({pd, pd, pd});
        report.degree.push_back({25, 25, 25});
        report.pa_temp_comp.push_back({0, 0, 0});
        report.pd_temp_comp.push_back({0, 0, 0});
    }
    return report;
}

class MultiCouplerBenchTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        sources.tpwo = true;
        m_truth = fhc_testing::LinearTxRouteTruth(0, kTxRoute, kSections.size());
        const quorsim::MmrfTxRouteTruth& tx = m_truth.mmrf.tx.at({0, kTxRoute});
        m_bwIdx = static_cast<uint8_t>(
            std::find(tx.bandwidthsKhz.begin(), tx.bandwidthsKhz.end(), kBandwidthKhz) -
            tx.bandwidthsKhz.begin());
        m_calIndex = tx.calIndex;
    }

    // The phone keeps the route's tables (zero coupler losses and compensations); one round
    // measures every frequency, one step per PA mode on its reference section.
    TxReport Measure(const CTxMultiCplCalibrationDataUnit& unit) {
        const std::vector<MmtstTxTpcV9Block> blocks = unit.ComposeBaseCalDataListV9(kTxSetInitial);
        EXPECT_EQ(quorsim_test::StoreUnit(
                      MultiTrxTxUnitHeader{100, static_cast<uint16_t>(blocks.size()), m_calIndex,
                                           m_bwIdx, quorsim_test::kTxCarkit, 0},
                      blocks),
                  0);
        std::vector<int16_t> prf;
        for (const auto& section : kSections) {
            prf.push_back(static_cast<int16_t>(section.second * 32));
        }
        V9Round round;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            // Not the middle channel's sweep: the reference steps everywhere.
            round.AddTx(kTxRoute, kFrequenciesKhz[f],
                        fhc_testing::PlanTxSteps(f, kFrequenciesKhz.size(), prf, kReference));
        }
        EXPECT_EQ(round.Run(0), 0);
        EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
        EXPECT_EQ(round.fetchResult, 0);
        return fhc_testing::TxReportOf(
            round, std::vector<size_t>(kFrequenciesKhz.size(), kReference.size()), m_bwIdx);
    }

    double Coupler(int mode, uint32_t f) const {
        return mmrf_truth::CouplerDb(quorsim::truth::Of(0).mmrf.tx.at({0, kTxRoute}), mode, f);
    }

    fhc_testing::TxTestSources sources;
    quorsim::PhoneTruth m_truth;
    uint8_t m_bwIdx = 0;
    uint16_t m_calIndex = 0;
};

// Noise off and on: the new coupler losses are the coupler's truth at the middle channel, the
// sub-band offsets its change across the band (in 1/32 dB), the middle channel's offset 0.
TEST_F(MultiCouplerBenchTest, CalibratesTheCouplerToItsTruthAtEveryFrequency) {
    for (const double noise : {0.0, 0.004}) {
        SCOPED_TRACE(noise);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{noise, 0.0, 0.0, 0.0});
        CTxMultiCplCalibrationDataUnit unit = Unit(&sources, kFrequenciesKhz, 0);
        unit.m_calIdx = m_calIndex;
        unit.m_bwIdx = m_bwIdx;
        ASSERT_TRUE(unit.EvaluateCalibrationResult(Measure(unit)));
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        const uint32_t mid = kFrequenciesKhz[kMid];
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(result.m_couplerLoss[m] * kLsb, Coupler(m, mid), 1.5 * kLsb + 4 * noise)
                << "mode " << m;
            EXPECT_EQ(result.m_cpl_sub_compensate_value[m][kMid], 0);
            for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
                EXPECT_NEAR(result.m_cpl_sub_compensate_value[m][f] * kLsb,
                            Coupler(m, kFrequenciesKhz[f]) - Coupler(m, mid),
                            2.0 * kLsb + 4 * noise)
                    << "mode " << m << " frequency " << f;
            }
        }
        // Nothing but the coupler is calibrated.
        EXPECT_EQ(result.m_pa_level_handle[0].paGain, 25 * 32);
    }
}

// A coupler loss of -2.0 dB with a middle-channel report of 20.0 dB, a measured 20.2 dBm and a
// back-off of 0.5 dB becomes -54; every offset is in 1/32 dB, also when the unit's scale
// differs. A bypassed first carkit leaves set 1 alone; a short report fails before any value.
TEST(MultiCouplerTest, WorkedNumbersBypassAndAShortReport) {
    fhc_testing::TxTestSources sources;
    const std::vector<uint32_t> frequencies = {1922500, 1936250, 1950000};
    // The first frequency's detector reads 0.25 dB more than the middle channel's.
    const TxReport report = ThreeModeReport(frequencies.size(), 648);
    CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -64);
    unit.m_subCompScale = 16.0;
    unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = 0.5f;
    ASSERT_TRUE(unit.EvaluateCalibrationResult(report));
    const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
    EXPECT_EQ(result.m_couplerLoss, (std::vector<int16_t>{-54, -54, -54}));
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(result.m_cpl_sub_compensate_value[m], (std::vector<int16_t>{8, 0, 0}));
    }

    sources.bypassCarkits = {quorsim_test::kTxCarkit};
    CTxMultiCplCalibrationDataUnit bypassed = Unit(&sources, frequencies, -64);
    EXPECT_TRUE(bypassed.EvaluateCalibrationResult(report));
    EXPECT_EQ(bypassed.m_txCalTable[kTxSetResult].m_couplerLoss,
              (std::vector<int16_t>{-64, -64, -64}));
    sources.bypassCarkits.clear();

    TxReport shortReport = report;
    shortReport.usedPwrStepNum.pop_back();
    CTxMultiCplCalibrationDataUnit refused = Unit(&sources, frequencies, -64);
    EXPECT_EQ(CodeOf([&] { refused.EvaluateCalibrationResult(shortReport); }), 3000);
    EXPECT_EQ(refused.m_txCalTable[kTxSetResult].m_couplerLoss,
              (std::vector<int16_t>{-64, -64, -64}));
    // A middle-channel entry with a step fewer than the modes fails with the index detail.
    TxReport shortMid = report;
    shortMid.pd[2].pop_back();
    EXPECT_EQ(CodeOf([&] { refused.EvaluateCalibrationResult(shortMid); }), 3000);
    EXPECT_STREQ(refused.m_status.GetDetail(), "Index out of range:freqIdx or stepIdx");
}

// The middle-channel offset enters the new coupler loss in double precision: a back-off just
// short of 1/32 dB (a float 2^-29 below it) with a detector 1 dB above the measured power gives
// 32 x offset = 33 - 2^-24, truncated to 32 (a 32-bit offset would round it up to 33).
TEST(MultiCouplerTest, TheMiddleChannelOffsetKeepsDoublePrecision) {
    fhc_testing::TxTestSources sources;
    const std::vector<uint32_t> frequencies = {1922500, 1936250, 1950000};
    TxReport report = ThreeModeReport(frequencies.size(), 640);
    for (auto& powers : report.instMeasuredPwr) {
        powers = {19.0, 19.0, 19.0};
    }
    CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, 0);
    unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = std::nextafter(0.03125f, 0.0f);
    ASSERT_TRUE(unit.EvaluateCalibrationResult(report));
    const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
    EXPECT_EQ(result.m_couplerLoss, (std::vector<int16_t>{32, 32, 32}));
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(result.m_cpl_sub_compensate_value[m], (std::vector<int16_t>{0, 0, 0}));
    }
}

// The summary carries its unmatched ")", the header the unit's identity, and the middle
// channel's row prints the new coupler loss where the other rows print their offset.
TEST(MultiCouplerTest, TheLinesNameTheUnitAndTheMiddleRowPrintsTheNewCouplerLoss) {
    fhc_testing::TxTestSources sources;
    const std::vector<uint32_t> frequencies = {1922500, 1936250, 1950000};
    const TxReport report = ThreeModeReport(frequencies.size(), 648);
    CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -64);
    unit.m_calIdx = 7;
    unit.m_bwIdx = 1;
    unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = 0.5f;
    testing_support::CapturedLog log;
    ASSERT_TRUE(unit.EvaluateCalibrationResult(report));
    const std::string band = std::to_string(quorsim_test::kMmrfBand);
    EXPECT_EQ(log.Count(LOG_LEVEL_INFO, "   LTE TX Multi Coupler result Band: " + band +
                                            ", Cal Idx: 7, State Idx: 1), Mrx Idx = 2, TX BW "
                                            "Index: 1, TX BW KHZ: 10000"),
              1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, std::string(95, '=')), 2u);
    char line[256];
    std::snprintf(line, sizeof line,
                  "[Evaluate LTE TX Subband Channel calibration result calUnit0, Band: %d, Cal "
                  "Idx: 7, State Idx: 1, Mrx Idx = 2, TX BW Index: 1, TX BW KHZ: 10000]",
                  static_cast<int>(quorsim_test::kMmrfBand));
    size_t headers = 0;
    for (const auto& captured : log.Lines()) {
        headers += captured.text.find(line) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(headers, 1u);
    // Mode 1 (power step 2): the first frequency's offset, 0.25 dB = 8; the middle channel's
    // coupler loss -2.0 + 0.3 dB truncated, -54.
    const float pm = 20.2f;
    const double offset = 20.0 + 0.5 - static_cast<double>(pm);
    std::snprintf(line, sizeof line,
                  "%10d,%10d,%27.5f,%8d,%10.5f,%23.5f,%22.5f,%8.3f,%7d (%10.5f),%12d,%28d,%28d", 2,
                  1922500, pm, 1, 20.25, pm, offset, 0.5, 8, 0.25, 25, 0, 0);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, line), 1u) << line;
    std::snprintf(line, sizeof line,
                  "%10d,%10d,%27.5f,%8d,%10.5f,%23.5f,%22.5f,%8.3f,%7d (%10.5f),%12d,%28d,%28d", 2,
                  1950000, pm, 1, 20.0, pm, offset, 0.5, -54, -1.6875, 25, 0, 0);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, line), 1u) << line;
}

// The evaluation logs its back-off, and a report list shorter than the frequencies or an
// entry with a step fewer than the modes fails with the line that names the field.
TEST(MultiCouplerTest, EachShortFieldIsNamedByItsOwnLine) {
    fhc_testing::TxTestSources sources;
    const std::vector<uint32_t> frequencies = {1922500, 1936250, 1950000};
    const TxReport report = ThreeModeReport(frequencies.size(), 640);
    const std::string method =
        "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::EvaluateCalibrationResult()";
    {
        CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -64);
        unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = 0.5f;
        testing_support::CapturedLog log;
        ASSERT_TRUE(unit.EvaluateCalibrationResult(report));
        EXPECT_EQ(
            log.Count(LOG_LEVEL_PLAIN,
                      method + " evaluate Tx Multi Coupler result with power_backoff: 0.500000") +
                log.Count(LOG_LEVEL_INFO, method + " evaluate Tx Multi Coupler result with "
                                                   "power_backoff: 0.500000"),
            1u);
    }
    struct Case {
        std::function<void(TxReport*)> shorten;
        std::string line;
    };
    const std::vector<Case> cases = {
        {[](TxReport* r) { r->usedPwrStepNum.pop_back(); },
         method + " usedPwrStepNum.size() 2 != 3, unexpected condition"},
        {[](TxReport* r) { r->instMeasuredPwr.pop_back(); },
         method + " instMeasuredPwr.size() 2 != 3, unexpected condition"},
        {[](TxReport* r) { r->pd.pop_back(); }, method + " pd.size() 2 != 3, unexpected condition"},
        {[](TxReport* r) { r->degree.pop_back(); },
         method + " degree.size() 2 != 3, unexpected condition"},
        {[](TxReport* r) { r->pa_temp_comp.pop_back(); },
         method + " pa_temp_comp.size() 2 != 3, unexpected condition"},
        {[](TxReport* r) { r->pd_temp_comp.pop_back(); },
         method + " pd_temp_comp.size() 2 != 3, unexpected condition"},
        {[](TxReport* r) { r->instMeasuredPwr[kMid].pop_back(); },
         "instMeasuredPwr array size is invalid, freqIdx = 2 >= 3, or stepIdx = 2 >= 2"},
        {[](TxReport* r) { r->pd[kMid].pop_back(); },
         "pd array size is invalid, freqIdx = 2 >= 3, or stepIdx = 2 >= 2"},
        {[](TxReport* r) { r->degree[kMid].pop_back(); },
         "degree array size is invalid, freqIdx = 2 >= 3, or stepIdx = 2 >= 2"},
        {[](TxReport* r) { r->pa_temp_comp[kMid].pop_back(); },
         "pa_temp_comp array size is invalid, freqIdx = 2 >= 3, or stepIdx = 2 >= 2"},
        {[](TxReport* r) { r->pd_temp_comp[0].pop_back(); },
         "pd_temp_comp array size is invalid, freqIdx = 0 >= 3, or stepIdx = 2 >= 2"},
        // Every frequency reads the middle channel's entry: each of its modes is tested first.
        {[](TxReport* r) { r->instMeasuredPwr[kMid].clear(); },
         "instMeasuredPwr array size is invalid, freqIdx = 2 >= 3, or stepIdx = 0 >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TxReport shortened = report;
        c.shorten(&shortened);
        CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -64);
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(shortened); }), 3000);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
        EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_couplerLoss,
                  (std::vector<int16_t>{-64, -64, -64}));
    }
}

// Set 1 short of its PA levels, coupler losses or sub-band rows fails 3000 with the line that
// names the table, before anything is written; a whole set logs the coupler-loss formula.
TEST(MultiCouplerTest, ASetShortOfItsTablesFailsWithTheLineThatNamesIt) {
    fhc_testing::TxTestSources sources;
    const std::vector<uint32_t> frequencies = {1922500, 1936250, 1950000};
    const TxReport report = ThreeModeReport(frequencies.size(), 640);
    const std::string method =
        "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::EvaluateCalibrationResult()";
    {
        CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -64);
        testing_support::CapturedLog log;
        ASSERT_TRUE(unit.EvaluateCalibrationResult(report));
        EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                            "Mid Channel PD CPL = Current Mid Channel PD CPL + (Mid Channel PD "
                            "Report + Backoff - Mid Channel Measured Power"),
                  1u);
    }
    struct Case {
        std::function<void(TxCalTableSet*)> shorten;
        std::string line;
        const char* detail;
    };
    const std::string method3000 =
        "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::EvaluateCalibrationResult";
    const std::vector<Case> cases = {
        {[](TxCalTableSet* s) { s->m_pa_level_handle.pop_back(); },
         method + " m_pa_level_handle.size() = 5 < m_pa_section_used = 6, unexpected condition",
         method3000.c_str()},
        {[](TxCalTableSet* s) { s->m_couplerLoss.pop_back(); },
         method + " m_couplerLoss.size() = 2 < m_pa_mode_used = 3, unexpected condition",
         method3000.c_str()},
        {[](TxCalTableSet* s) { s->m_cpl_sub_compensate_value.pop_back(); },
         "m_cpl_sub_compensate_value array size is invalid, stepIdx = 2 >= 2",
         "Index out of range:stepIdx"},
        {[](TxCalTableSet* s) { s->m_cpl_sub_compensate_value[1].pop_back(); },
         "m_cpl_sub_compensate_value array size is invalid, freqIdx = 2 >= 2",
         "Index out of range:freqIdx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -64);
        c.shorten(&unit.m_txCalTable[kTxSetResult]);
        testing_support::CapturedLog log;
        std::string detail;
        try {
            unit.EvaluateCalibrationResult(report);
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            detail = status.GetDetail();
        }
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
    }
}

// Composing logs one line per value written, step by step: header, coupler losses,
// frequencies, level indexes, temperature offsets, offsets; the second of two blocks for
// twenty frequencies names only its four frequencies and their offsets.
TEST(MultiCouplerTest, ComposingLogsEachValueItWritesInStepOrder) {
    fhc_testing::TxTestSources sources;
    std::vector<uint32_t> frequencies;
    for (uint32_t i = 0; i < 20; ++i) {
        frequencies.push_back(1920000 + 3000 * i);
    }
    CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -70);
    TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
    result.m_couplerLoss = {-70, -71, -72};
    for (size_t m = 0; m < 3; ++m) {
        result.m_cpl_sub_compensate_value[m].assign(frequencies.size(), 0);
        for (size_t f = 0; f < frequencies.size(); ++f) {
            result.m_cpl_sub_compensate_value[m][f] = static_cast<int16_t>(100 * m + f);
        }
    }
    testing_support::CapturedLog log;
    ASSERT_EQ(unit.ComposeBaseCalDataList().size(), 2u);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("calData.", 0) == 0) {
            lines.push_back(line.text);
        }
    }
    std::vector<std::string> expected;
    char text[160];
    for (size_t b = 0; b < 2; ++b) {
        std::snprintf(text, sizeof text, "calData.bandindex = %d, calData.calroomtempidx = 3",
                      quorsim_test::kMmrfBand);
        expected.push_back(text);
        for (int k = 0; k < 3; ++k) {
            std::snprintf(text, sizeof text,
                          "calData.multi_cpl_level_handle[%d].multi_coupler_loss = %d", k, -70 - k);
            expected.push_back(text);
        }
        for (size_t f = 16 * b; f < std::min<size_t>(16 * b + 16, 20); ++f) {
            std::snprintf(text, sizeof text, "calData.subband_freq_khz[%d] = %u",
                          static_cast<int>(f - 16 * b), frequencies[f]);
            expected.push_back(text);
        }
        for (int k = 0; k < 3; ++k) {
            std::snprintf(text, sizeof text, "calData.sub_multi_cpl_comp[%d].pa_level_idx = %d", k,
                          kReference[k]);
            expected.push_back(text);
        }
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 8; ++j) {
                std::snprintf(
                    text, sizeof text,
                    "calData.sub_multi_cpl_comp[%d].multi_cpl_temp_compensate_value[%d] = %d", k, j,
                    j + 1);
                expected.push_back(text);
            }
        }
        for (int k = 0; k < 3; ++k) {
            for (size_t f = 16 * b; f < std::min<size_t>(16 * b + 16, 20); ++f) {
                std::snprintf(
                    text, sizeof text,
                    "calData.sub_multi_cpl_comp[%d].multi_cpl_sub_compensate_value[%d] = %d", k,
                    static_cast<int>(f - 16 * b), static_cast<int>(100 * k + f));
                expected.push_back(text);
            }
        }
    }
    EXPECT_EQ(lines, expected);
}

// Twenty frequencies give two blocks from set 1: the second carries frequencies 16 to 19 and
// their offsets, its other slots 0; every block repeats the header, the three coupler losses
// and the mode records.
TEST(MultiCouplerTest, BlocksCarrySetOneSixteenFrequenciesEach) {
    fhc_testing::TxTestSources sources;
    std::vector<uint32_t> frequencies;
    for (uint32_t i = 0; i < 20; ++i) {
        frequencies.push_back(1920000 + 3000 * i);
    }
    CTxMultiCplCalibrationDataUnit unit = Unit(&sources, frequencies, -70);
    TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
    result.m_couplerLoss = {-70, -71, -72, -73};  // a fourth the block has no room for
    result.m_pa_level_idx.push_back(9);           // so too a fourth level
    for (std::vector<int16_t>& row : result.m_pd_temp_offset) {
        row.push_back(99);  // and a ninth temperature offset
    }
    result.m_pd_temp_offset.push_back(std::vector<int16_t>(8, 77));  // and a fourth mode's
    for (size_t m = 0; m < 3; ++m) {
        for (size_t f = 0; f < frequencies.size(); ++f) {
            result.m_cpl_sub_compensate_value[m][f] = static_cast<int16_t>(100 * m + f);
        }
    }
    unit.m_txCalTable[kTxSetInitial].m_couplerLoss = {1, 1, 1};  // set 0 is never sent
    const std::vector<MmtstTxMultiCplBlock> blocks = unit.ComposeBaseCalDataList();
    ASSERT_EQ(blocks.size(), 2u);
    for (size_t b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        const MmtstTxMultiCplBlock& block = blocks[b];
        EXPECT_EQ(block.band, quorsim_test::kMmrfBand);
        EXPECT_EQ(block.calRoomTemperatureIndex, 3);
        EXPECT_EQ(std::vector<int16_t>(block.couplerLoss, block.couplerLoss + 3),
                  (std::vector<int16_t>{-70, -71, -72}));
        // The phone reads the block by its byte layout: band at 0, room-temperature index at
        // 2, coupler losses at 4, frequencies at 12, and from 76 one 50-byte record per level
        // (index byte, reserved byte, 16 detector values, 8 temperature offsets).
        uint8_t bytes[sizeof block];
        std::memcpy(bytes, &block, sizeof block);
        const auto i16At = [&](size_t offset) {
            return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
        };
        const auto u32At = [&](size_t offset) {
            return static_cast<uint32_t>(bytes[offset] | (bytes[offset + 1] << 8) |
                                         (bytes[offset + 2] << 16) |
                                         (static_cast<uint32_t>(bytes[offset + 3]) << 24));
        };
        EXPECT_EQ(static_cast<uint16_t>(i16At(0)), quorsim_test::kMmrfBand);
        EXPECT_EQ(bytes[2], 3);
        EXPECT_EQ(bytes[3], 0);
        EXPECT_EQ((std::vector<int16_t>{i16At(4), i16At(6), i16At(8)}),
                  (std::vector<int16_t>{-70, -71, -72}));
        for (size_t slot = 0; slot < 16; ++slot) {
            const size_t f = 16 * b + slot;
            EXPECT_EQ(u32At(12 + 4 * slot), f < frequencies.size() ? frequencies[f] : 0u);
        }
        for (size_t m = 0; m < 3; ++m) {
            const size_t record = 76 + 50 * m;
            EXPECT_EQ(bytes[record], kReference[m]);
            EXPECT_EQ(bytes[record + 1], 0);
            for (size_t slot = 0; slot < 16; ++slot) {
                const size_t f = 16 * b + slot;
                EXPECT_EQ(i16At(record + 2 + 2 * slot),
                          f < frequencies.size() ? static_cast<int16_t>(100 * m + f) : 0);
            }
            for (size_t j = 0; j < 8; ++j) {
                EXPECT_EQ(i16At(record + 34 + 2 * j), static_cast<int16_t>(j + 1));
            }
        }
        EXPECT_EQ(i16At(226), 0);
        for (size_t m = 0; m < 3; ++m) {
            EXPECT_EQ(block.mode[m].prfIndex, kReference[m]);
            EXPECT_EQ(std::vector<int16_t>(block.mode[m].detectorTemperatureOffset,
                                           block.mode[m].detectorTemperatureOffset + 8),
                      (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
            for (size_t slot = 0; slot < 16; ++slot) {
                const size_t f = 16 * b + slot;
                EXPECT_EQ(block.mode[m].detector[slot],
                          f < frequencies.size() ? static_cast<int16_t>(100 * m + f) : 0);
                EXPECT_EQ(block.frequencyKhz[slot], f < frequencies.size() ? frequencies[f] : 0u);
            }
        }
    }

    // A set holding fewer levels, temperature rows and offsets than the block has room for:
    // the rest of the records stay 0 (level index at 76 + 50 m, offsets from 110 + 50 m).
    CTxMultiCplCalibrationDataUnit fewer = Unit(&sources, {1950000}, -70);
    TxCalTableSet& few = fewer.m_txCalTable[kTxSetResult];
    few.m_pa_level_idx = std::vector<uint8_t>{5, 2};
    few.m_pd_temp_offset =
        std::vector<std::vector<int16_t>>(2, std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7});
    const std::vector<MmtstTxMultiCplBlock> one = fewer.ComposeBaseCalDataList();
    ASSERT_EQ(one.size(), 1u);
    uint8_t bytes[sizeof(MmtstTxMultiCplBlock)];
    std::memcpy(bytes, &one[0], sizeof bytes);
    const uint8_t levels[3] = {5, 2, 0};
    for (size_t m = 0; m < 3; ++m) {
        EXPECT_EQ(bytes[76 + 50 * m], levels[m]) << m;
        for (size_t j = 0; j < 8; ++j) {
            const size_t at = 76 + 50 * m + 34 + 2 * j;
            EXPECT_EQ(static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)),
                      m < 2 && j < 7 ? static_cast<int16_t>(j + 1) : 0)
                << m << " " << j;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
