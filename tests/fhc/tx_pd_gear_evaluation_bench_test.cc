// A Tx data unit with the PD gear extension calibrated on the bench: every frequency measures
// one power sequence (the PA sections or references and the PD steps, by Prf) through the
// compensated lossy link, and the unit finds each section's gain, one coupler loss per
// middle-channel PD step and one detector row per sub-band PD step. Every figure is compared
// with the route's truth: the gain of the section a step ran on and the coupler of its PA mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
constexpr const char* kMethod =
    "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResultV9rPdExt1";

struct Section {
    uint8_t mode;
    double prfDbm;
};
// Sections from the highest Prf down; the sequence is measured from the lowest Prf up, so PA
// mode 0 is the low-power one and the modes' references follow one another in it.
const std::vector<Section> kSections = {{2, 23.0}, {2, 18.0}, {1, 12.0},
                                        {1, 6.0},  {0, 0.0},  {0, -8.0}};
const std::vector<uint8_t> kReference = {4, 2, 0};
constexpr double kInitialGainDb = 25.0;
// The PD steps: at the middle channel one on section 0's Prf and two of their own, at the other
// frequencies two of those.
const std::vector<double> kMidPdDbm = {23.0, 15.0, 3.0};
const std::vector<double> kSubPdDbm = {15.0, 23.0};

int16_t Prf(double dbm) {
    return static_cast<int16_t>(dbm * 32);
}

std::vector<int16_t> Prfs(const std::vector<double>& dbm) {
    std::vector<int16_t> out;
    for (const double value : dbm) {
        out.push_back(Prf(value));
    }
    return out;
}

// The sorted union without repeats, as the route's sequence is kept.
std::vector<int16_t> Sequence(std::vector<int16_t> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The PA control entry a step of that Prf runs on: the first section carrying it, else 0.
uint8_t EntryOf(int16_t prf) {
    for (size_t s = 0; s < kSections.size(); ++s) {
        if (Prf(kSections[s].prfDbm) == prf) {
            return static_cast<uint8_t>(s);
        }
    }
    return 0;
}

// The PD-extension answer: type, TAS state, block, verify index, then 20 detector values,
// temperatures and the two temperature compensations.
using PdExtAnswer = std::array<uint8_t, 176>;
uint16_t AnswerWord(const PdExtAnswer& answer, size_t array, size_t step) {
    uint16_t value = 0;
    std::memcpy(&value, answer.data() + 8 + 40 * array + 2 * step, sizeof value);
    return value;
}

class TxPdGearBenchTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        sources.tpwo = true;
        sources.pdGears = TxPdGearCounts{static_cast<uint8_t>(kMidPdDbm.size()),
                                         static_cast<uint8_t>(kSubPdDbm.size())};
        sources.pdMidPrf = Prfs(kMidPdDbm);
        sources.pdOtherPrf = Prfs(kSubPdDbm);
        m_truth = fhc_testing::LinearTxRouteTruth(0, kTxRoute, kSections.size());
        const quorsim::MmrfTxRouteTruth& tx = m_truth.mmrf.tx.at({0, kTxRoute});
        m_bwIdx = static_cast<uint8_t>(
            std::find(tx.bandwidthsKhz.begin(), tx.bandwidthsKhz.end(), kBandwidthKhz) -
            tx.bandwidthsKhz.begin());
        ASSERT_LT(m_bwIdx, tx.bandwidthsKhz.size());
        m_calIndex = tx.calIndex;
        // The route's Prf table, as the initial read hands it over.
        std::vector<int16_t> every;
        std::vector<int16_t> references;
        for (const Section& section : kSections) {
            every.push_back(Prf(section.prfDbm));
        }
        for (const uint8_t s : kReference) {
            references.push_back(Prf(kSections[s].prfDbm));
        }
        every.insert(every.end(), sources.pdMidPrf.begin(), sources.pdMidPrf.end());
        references.insert(references.end(), sources.pdOtherPrf.begin(), sources.pdOtherPrf.end());
        sources.routePrf.clear();
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            sources.routePrf.push_back(Sequence(f == kMid ? every : references));
        }
    }

    CTxCalibrationDataUnit MakeUnit() {
        CTxCalibrationDataUnit unit(0, &sources);
        unit.m_calDataType = CAL_DATA_TX;
        unit.m_band = quorsim_test::kMmrfBand;
        unit.m_calIdx = m_calIndex;
        unit.m_bwIdx = m_bwIdx;
        unit.m_bwKhz = kBandwidthKhz;
        unit.m_carkitList = {quorsim_test::kTxCarkit};
        unit.m_freqKhzList = kFrequenciesKhz;
        unit.m_midChannelIdx = kMid;
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_pa_section_used = static_cast<uint8_t>(kSections.size());
        set.m_pa_mode_used = 3;
        for (const Section& section : kSections) {
            set.m_pa_level_handle.push_back(TxPaLevel{section.mode, 9, 0, 0, Prf(section.prfDbm),
                                                      static_cast<uint16_t>(kInitialGainDb * 32)});
        }
        set.m_pa_level_handle_v9_dym_vcc.assign(kSections.size(), TxPaLevelDymVcc{});
        set.m_pa_level_idx = kReference;
        set.m_couplerLoss.assign(kMidPdDbm.size(), 0);
        const std::vector<int16_t> zeros(kFrequenciesKhz.size(), 0);
        set.m_pa_sub_compensate_value.assign(3, zeros);
        set.m_cpl_sub_compensate_value.assign(3, zeros);
        set.m_pa_temp_offset.assign(3, std::vector<int16_t>(8, 0));
        set.m_pd_temp_offset = set.m_pa_temp_offset;
        unit.PrepareResultSet();
        unit.m_txCalTable[kTxSetResult].m_cpl_sub_compensate_value.assign(kSubPdDbm.size(), zeros);
        unit.m_txCalTable[kTxSetGolden] = unit.m_txCalTable[kTxSetResult];
        return unit;
    }

    // The phone keeps the unit's initial tables (its PA gains and zero compensations).
    void StoreInitial(const CTxCalibrationDataUnit& unit) {
        const std::vector<MmtstTxTpcV9Block> blocks = unit.ComposeBaseCalDataListV9(kTxSetInitial);
        const MultiTrxTxUnitHeader header{
            100, static_cast<uint16_t>(blocks.size()), m_calIndex, m_bwIdx, quorsim_test::kTxCarkit,
            0};
        ASSERT_EQ(quorsim_test::StoreUnit(header, blocks), 0);
    }

    // One round of PD-extension elements over the calibrated frequencies, each running its
    // sequence; the Tx report read out of the instrument's powers and the phone's answers.
    TxReport Measure() {
        V9Round round;
        std::vector<size_t> calibrated;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            if (f < sources.flags.size() && sources.flags[f] != 1) {
                continue;
            }
            std::vector<PaStep> steps;
            for (const int16_t prf : sources.routePrf[f]) {
                steps.push_back({EntryOf(prf), prf});
            }
            round.AddTxOfForm(kFhcTxPdExt1Base, kTxRoute, kFrequenciesKhz[f], steps);
            calibrated.push_back(f);
        }
        EXPECT_EQ(round.Run(0), 0);
        EXPECT_EQ(round.configResult, 0);
        EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
        EXPECT_EQ(round.fetchResult, 0);
        TxReport report;
        report.bwIdx = m_bwIdx;
        size_t step = 0;
        for (size_t e = 0; e < calibrated.size(); ++e) {
            const auto answer = round.Answer<PdExtAnswer>(e);
            const size_t count = sources.routePrf[calibrated[e]].size();
            report.usedPwrStepNum.push_back(static_cast<uint8_t>(count));
            report.instMeasuredPwr.emplace_back();
            report.pd.emplace_back();
            report.degree.emplace_back();
            report.pa_temp_comp.emplace_back();
            report.pd_temp_comp.emplace_back();
            for (size_t s = 0; s < count; ++s, ++step) {
                report.instMeasuredPwr.back().push_back(
                    round.items[round.txSteps[step]].measuredDbm);
                report.pd.back().push_back(AnswerWord(answer, 0, s));
                report.degree.back().push_back(AnswerWord(answer, 1, s));
                report.pa_temp_comp.back().push_back(AnswerWord(answer, 2, s));
                report.pd_temp_comp.back().push_back(AnswerWord(answer, 3, s));
            }
        }
        return report;
    }

    quorsim::MmrfTxRouteTruth Truth() const {
        return quorsim::truth::Of(0).mmrf.tx.at({0, kTxRoute});
    }
    double Gain(int section, uint32_t f) const {
        return mmrf_truth::TxGainDb(Truth(), section, kBandwidthKhz, f);
    }
    // The coupler a PD step of that Prf sees: that of the PA mode of the entry it runs on.
    double Coupler(double prfDbm, uint32_t f) const {
        return mmrf_truth::CouplerDb(Truth(), kSections[EntryOf(Prf(prfDbm))].mode, f);
    }

    void ExpectTruth(const CTxCalibrationDataUnit& unit, double noise) const {
        const uint32_t mid = kFrequenciesKhz[kMid];
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_NEAR(result.m_pa_level_handle[s].paGain * kLsb, Gain(static_cast<int>(s), mid),
                        kLsb + noise)
                << "section " << s;
        }
        ASSERT_EQ(result.m_couplerLoss.size(), kMidPdDbm.size());
        for (size_t j = 0; j < kMidPdDbm.size(); ++j) {
            EXPECT_NEAR(result.m_couplerLoss[j] * kLsb, Coupler(kMidPdDbm[j], mid),
                        1.5 * kLsb + noise)
                << "PD step " << j;
        }
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            if (f == kMid) {
                continue;
            }
            const uint32_t at = kFrequenciesKhz[f];
            // An interpolated offset stands on two truncated ones.
            const double steps = sources.flags[f] == 1 ? 1.0 : 2.0;
            for (size_t m = 0; m < 3; ++m) {
                const int q = kReference[m];
                EXPECT_NEAR(result.m_pa_sub_compensate_value[m][f] * kLsb,
                            Gain(q, at) - Gain(q, mid), steps * kLsb + noise)
                    << "mode " << m << " frequency " << f;
            }
            for (size_t j = 0; j < kSubPdDbm.size(); ++j) {
                EXPECT_NEAR(result.m_cpl_sub_compensate_value[j][f] * kLsb,
                            Coupler(kSubPdDbm[j], at) - Coupler(kSubPdDbm[j], mid),
                            (steps + 1.0) * kLsb + noise)
                    << "PD step " << j << " frequency " << f;
            }
        }
    }

    fhc_testing::TxTestSources sources;
    quorsim::PhoneTruth m_truth;
    uint8_t m_bwIdx = 0;
    uint16_t m_calIndex = 0;
};

// Flags 1,0,1,0,1 with noise off and on: the calibrated frequencies give the truth, and the
// skipped ones the straight line between them, which a linear truth is.
TEST_F(TxPdGearBenchTest, FindsEveryStepByItsPrfAndCalibratesTheRouteToItsTruth) {
    sources.flags = {1, 0, 1, 0, 1};
    for (const double noise : {0.0, 0.004}) {
        SCOPED_TRACE(noise);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{noise, 0.0, 0.0, 0.0});
        CTxCalibrationDataUnit unit = MakeUnit();
        ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
        const TxReport report = Measure();
        testing_support::CapturedLog log;
        ASSERT_TRUE(unit.EvaluateCalibrationResultV9rPdExt1(report));
        unit.CalcInterpolationV9rPdExt1();
        ExpectTruth(unit, 4.0 * noise);
        // Rules of 95 "=": two close the evaluation's middle-channel and sub-band rows, two
        // open and close the interpolation's.
        const std::vector<std::string> lines = log.TextsOf(0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(95, '=')), 4);
        // The middle channel's two tables open with their headers, once each.
        for (const char* header :
             {"Seq Idx, PA Power Step, Frequency, Current PA Gain,    Prf, Measured Power, "
              "Difference of Prf & Measured Power, Backoff, New PA Gain = Current PA Gain - (Prf "
              "+ Backoff - Measured Power), Temperature, PA Temperature Compensation",
              "Seq Idx, PD CPL Step, Frequency, Current PD CPL, PD Report, Measured Power, New PD "
              "CPL = Current PD CPL + (PD Report + Backoff - Measured Power), Temperature, PD "
              "Temperature Compensation"}) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(header)), 1) << header;
        }
        // Frequency lines name the unit's five frequencies only.
        const std::string past = "(freq" + std::to_string(kFrequenciesKhz.size()) + ")";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.find(past) != std::string::npos;
                                }),
                  0);
    }
}

// A route whose true gains lie 40 dB below the initial ones gives the first section evaluated
// a new gain below 0: it fails 4000 and no section takes a gain the table cannot hold.
TEST_F(TxPdGearBenchTest, AGainBelowZeroFailsAndIsNeverStored) {
    quorsim::PhoneTruth truth = m_truth;
    for (double& gain : truth.mmrf.tx.at({0, kTxRoute}).paGainDb) {
        gain -= 40.0;
    }
    quorsim::truth::Set(0, truth);
    sources.flags = {1, 1, 1, 1, 1};
    CTxCalibrationDataUnit unit = MakeUnit();
    ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    const TxReport report = Measure();
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9rPdExt1(report); }), 4000);
    for (size_t s = 0; s < kSections.size(); ++s) {
        EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_pa_level_handle[s].paGain,
                  static_cast<uint16_t>(kInitialGainDb * 32))
            << "section " << s;
    }
}

// With the sub-band PA offsets read from the file, each new offset is the initial one plus the
// measured difference to the middle channel: initial offsets of 1.5 dB (48) on a phone that
// transmits without them put every new offset 1.5 dB above the truth's difference. Initial
// rows without the frequency fail 3000 naming it.
TEST_F(TxPdGearBenchTest, InitialSubbandOffsetsFromTheFileAddToTheMeasuredDifference) {
    sources.flags = {1, 1, 1, 1, 1};
    CTxCalibrationDataUnit unit = MakeUnit();
    ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    const TxReport report = Measure();
    unit.m_readPaSubCompFromIni = true;
    for (auto& row : unit.m_txCalTable[kTxSetInitial].m_pa_sub_compensate_value) {
        row.assign(kFrequenciesKhz.size(), 48);
    }
    CTxCalibrationDataUnit shortRows = unit;
    ASSERT_TRUE(unit.EvaluateCalibrationResultV9rPdExt1(report));
    const uint32_t mid = kFrequenciesKhz[kMid];
    for (const size_t f : {size_t{0}, size_t{4}}) {
        for (size_t m = 0; m < 3; ++m) {
            const int q = kReference[m];
            EXPECT_NEAR(unit.m_txCalTable[kTxSetResult].m_pa_sub_compensate_value[m][f] * kLsb,
                        Gain(q, kFrequenciesKhz[f]) - Gain(q, mid) + 1.5, kLsb)
                << "mode " << m << " frequency " << f;
        }
    }
    for (auto& row : shortRows.m_txCalTable[kTxSetInitial].m_pa_sub_compensate_value) {
        row.clear();
    }
    EXPECT_EQ(CodeOf([&] { shortRows.EvaluateCalibrationResultV9rPdExt1(report); }), 3000);
    EXPECT_STREQ(shortRows.m_status.GetDetail(), "Index out of range:freqIdx");
}

// The route 13 dB hotter than its Prf allows fails the power-difference check of a Tx unit at
// the section that goes past the limit, which keeps its new gain; measured through a TAS carkit
// it is never held to the limits.
TEST_F(TxPdGearBenchTest, APaTheBenchMakesHotFailsThePowerDifferenceCheck) {
    quorsim::PhoneTruth truth = m_truth;
    for (double& gain : truth.mmrf.tx.at({0, kTxRoute}).paGainDb) {
        gain += 13.0;
    }
    quorsim::truth::Set(0, truth);
    sources.flags = {1, 1, 1, 1, 1};
    CTxCalibrationDataUnit unit = MakeUnit();
    ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    const TxReport report = Measure();
    {
        testing_support::CapturedLog log;
        try {
            unit.EvaluateCalibrationResultV9rPdExt1(report);
            ADD_FAILURE() << "the evaluation passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), "power Diff of measure power and Prf");
        }
        // The plain form's line: this form has no PA tables to name.
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "instMeasuredPwr - prf = powerDiff("), 1u);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "instMeasuredPwrTb"), 0u);
    }
    // Sections are evaluated from the lowest up: those reached hold their new gains, the
    // failing one (the highest reached) included, with a difference past the 12 dB limit the
    // sources give; the sections above it keep their initial gains.
    const auto& levels = unit.m_txCalTable[kTxSetResult].m_pa_level_handle;
    const auto& initial = unit.m_txCalTable[kTxSetInitial].m_pa_level_handle;
    const double backoff =
        sources.tpwo ? 0.0 : unit.m_txCalTable[kTxSetResult].m_wanted_power_offset;
    size_t failing = levels.size();
    for (size_t s = 0; s < levels.size() && failing == levels.size(); ++s) {
        if (levels[s].paGain != initial[s].paGain) {
            failing = s;
        }
    }
    ASSERT_LT(failing, levels.size()) << "no section kept a new gain";
    EXPECT_GT((levels[failing].paGain - initial[failing].paGain) / 32.0 + backoff, 12.0);
    for (size_t s = failing; s < levels.size(); ++s) {
        EXPECT_NE(levels[s].paGain, initial[s].paGain) << "section " << s;
    }
    CTxCalibrationDataUnit tas = MakeUnit();
    tas.m_calDataType = CAL_DATA_TAS_TX;
    EXPECT_TRUE(tas.EvaluateCalibrationResultV9rPdExt1(report));
}

// What the form refuses before it writes a value: a sub-band PD step the middle channel does
// not measure, fewer coupler losses or detector rows than PD steps, lists that disagree with
// the phone's counts, a middle channel past the frequencies, fewer PA levels than sections, no
// Prf table, and a sequence that lacks a section's Prf. Where the evaluation names its line,
// the error is that line: a missing detector row names the first PD step without one.
TEST_F(TxPdGearBenchTest, InputsThatNameNothingMeasurableFailBeforeAnyValueIsWritten) {
    sources.flags = {1, 1, 1, 1, 1};
    {
        CTxCalibrationDataUnit unit = MakeUnit();
        ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    }
    const TxReport report = Measure();
    struct Case {
        const char* name;
        void (*spoil)(fhc_testing::TxTestSources*, CTxCalibrationDataUnit*);
        const char* detail;
        // The error line, after the method's name where it starts with "()"; empty where the
        // refusal is this evaluation's own guard and its text no fixed line.
        std::string line;
    };
    const Case cases[] = {
        {"sub-band step not measured at the middle channel",
         [](fhc_testing::TxTestSources* s, CTxCalibrationDataUnit*) { s->pdOtherPrf[0] = 99; },
         "Index out of range:pdIdx", ""},
        {"two coupler losses for three PD steps",
         [](fhc_testing::TxTestSources*, CTxCalibrationDataUnit* u) {
             u->m_txCalTable[kTxSetResult].m_couplerLoss.resize(2);
         },
         "Index out of range:pdIdx", ""},
        {"one detector row for two sub-band PD steps",
         [](fhc_testing::TxTestSources*, CTxCalibrationDataUnit* u) {
             u->m_txCalTable[kTxSetResult].m_cpl_sub_compensate_value.resize(1);
         },
         "Index out of range:pdIdx",
         "m_cpl_sub_compensate_value array size is invalid, pdIdx = 1 >= 1"},
        {"no detector row for two sub-band PD steps",
         [](fhc_testing::TxTestSources*, CTxCalibrationDataUnit* u) {
             u->m_txCalTable[kTxSetResult].m_cpl_sub_compensate_value.clear();
         },
         "Index out of range:pdIdx",
         "m_cpl_sub_compensate_value array size is invalid, pdIdx = 0 >= 0"},
        {"middle-channel list shorter than the phone's count",
         [](fhc_testing::TxTestSources* s, CTxCalibrationDataUnit*) { s->pdMidPrf.pop_back(); },
         "Index out of range:pdMidCount", ""},
        {"sub-band list shorter than the phone's count",
         [](fhc_testing::TxTestSources* s, CTxCalibrationDataUnit*) { s->pdOtherPrf.pop_back(); },
         "Index out of range:pdSubCount", ""},
        {"middle channel at the frequency count",
         [](fhc_testing::TxTestSources*, CTxCalibrationDataUnit* u) {
             u->m_midChannelIdx = static_cast<uint8_t>(kFrequenciesKhz.size());
         },
         "Index out of range:m_vecMidChannelIndexInIni",
         "() m_vecMidChannelIndexInIni = 5 >= 5, unexpected condition"},
        {"five PA levels for six sections",
         [](fhc_testing::TxTestSources*, CTxCalibrationDataUnit* u) {
             u->m_txCalTable[kTxSetResult].m_pa_level_handle.resize(5);
         },
         "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResultV9rPdExt1",
         "() m_pa_level_handle.size() = 5 < m_pa_section_used = 6, unexpected condition"},
        {"set 0 holds five PA levels for six sections",
         [](fhc_testing::TxTestSources*, CTxCalibrationDataUnit* u) {
             u->m_txCalTable[kTxSetInitial].m_pa_level_handle.resize(5);
         },
         "Index out of range:m_pa_section_used", ""},
        {"no Prf table",
         [](fhc_testing::TxTestSources* s, CTxCalibrationDataUnit* u) {
             s->hasRoutePrf = false;
             u->m_unitIdx = 3;
         },
         "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResultV9rPdExt1",
         "Get Prf failed, unit = 3"},
        {"a section's Prf missing from the middle channel's sequence",
         [](fhc_testing::TxTestSources* s, CTxCalibrationDataUnit*) {
             auto& mid = s->routePrf[kMid];
             mid.erase(std::find(mid.begin(), mid.end(), Prf(12.0)));
         },
         "Index out of range:instPwrIdx", "() instPwrIdx = 7 >= prf_mid.size() = 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fhc_testing::TxTestSources kept = sources;
        CTxCalibrationDataUnit unit = MakeUnit();
        c.spoil(&sources, &unit);
        const TxCalTableSet before = unit.m_txCalTable[kTxSetResult];
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9rPdExt1(report); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(), c.detail);
        if (!c.line.empty()) {
            const std::string line = c.line[0] == '(' ? std::string(kMethod) + c.line : c.line;
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, line), 1u) << line;
        }
        const TxCalTableSet& after = unit.m_txCalTable[kTxSetResult];
        EXPECT_EQ(after.m_couplerLoss, before.m_couplerLoss);
        EXPECT_EQ(after.m_cpl_sub_compensate_value, before.m_cpl_sub_compensate_value);
        EXPECT_EQ(after.m_pa_sub_compensate_value, before.m_pa_sub_compensate_value);
        sources = kept;
    }
}

// An uncalibrated middle channel is refused after the Prf table and before the PD lists are
// fetched: lists that disagree with the phone's counts are not reached.
TEST_F(TxPdGearBenchTest, AnUncalibratedMiddleChannelIsRefusedBeforeThePdLists) {
    sources.flags = {1, 1, 0, 1, 1};
    {
        CTxCalibrationDataUnit unit = MakeUnit();
        ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    }
    const TxReport report = Measure();
    sources.pdMidPrf.pop_back();
    CTxCalibrationDataUnit unit = MakeUnit();
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9rPdExt1(report); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(), kMethod);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Middle channel is not calibrated. "), 1u);
    // Without a Prf table that failure comes first.
    sources.hasRoutePrf = false;
    CTxCalibrationDataUnit noTable = MakeUnit();
    log.Clear();
    EXPECT_EQ(CodeOf([&] { noTable.EvaluateCalibrationResultV9rPdExt1(report); }), 3000);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Get Prf failed, unit = "), 1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "Middle channel is not calibrated. "), 0u);
}

// Sub-band rows without room for the first sub-band frequency (position 0), or PA rows for two
// of the three PA modes, fail 3000 with their own lines: the PA row's freqIdx text has no comma
// before freqIdx, the coupler row's has one.
TEST_F(TxPdGearBenchTest, ASubbandRowWithoutRoomFailsWithItsOwnText) {
    sources.flags = {1, 1, 1, 1, 1};
    {
        CTxCalibrationDataUnit unit = MakeUnit();
        ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    }
    const TxReport report = Measure();
    struct Case {
        bool paRows;
        int rows;  // -1: every row emptied
        const char* detail;
        const char* line;
    };
    const Case cases[] = {
        {true, -1, "Index out of range:freqIdx",
         "m_pa_sub_compensate_value array size is invalid freqIdx = 0 >= 0"},
        {false, -1, "Index out of range:freqIdx",
         "m_cpl_sub_compensate_value array size is invalid, freqIdx = 0 >= 0"},
        {true, 2, "Index out of range:stepIdx",
         "m_pa_sub_compensate_value array size is invalid, stepIdx = 2 >= 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CTxCalibrationDataUnit unit = MakeUnit();
        TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        auto& rows =
            c.paRows ? result.m_pa_sub_compensate_value : result.m_cpl_sub_compensate_value;
        if (c.rows < 0) {
            for (auto& row : rows) {
                row.clear();
            }
        } else {
            rows.resize(static_cast<size_t>(c.rows));
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9rPdExt1(report); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(), c.detail);
        const std::vector<std::string> lines = log.TextsOf(0);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    }
}

// A report short of the step a section or PD step is found at fails 3000 with the line of the
// field and the search, all frequencies calibrated. The middle channel's sequence is the Prf
// -8, 0, 3, 6, 12, 15, 18, 23 dBm (positions 0-7; PD step 0 at 23 dBm is position 7); the
// first sub-band frequency's is 0, 12, 15, 23 dBm (PA modes 0-2 at positions 0, 1, 3, the
// sub-band PD steps 15 and 23 dBm at 2 and 3).
TEST_F(TxPdGearBenchTest, AReportShortOfAStepNamesTheFieldAndTheSearch) {
    sources.flags = {1, 1, 1, 1, 1};
    {
        CTxCalibrationDataUnit unit = MakeUnit();
        ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    }
    const TxReport measured = Measure();
    enum Field { kMeasured, kPd, kDegree, kPaTemp, kPdTemp, kNone };
    struct Case {
        Field field;
        size_t entry;  // the report entry cut (0 the first frequency, 2 the middle one)
        size_t size;
        int16_t dropPrf;  // a Prf taken out of the first frequency's sequence, or 0
        const char* detail;
        const char* line;
    };
    const std::string method =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResultV9rPdExt1";
    const Case cases[] = {
        {kPd, 2, 7, 0, "Index out of range:instPwrIdx", "() instPwrIdx = 7 >= pd[2].size() = 7"},
        {kPdTemp, 2, 7, 0, "Index out of range:instPwrIdx",
         "() instPwrIdx = 7 >= pd_temp_comp[2].size() = 7"},
        {kMeasured, 0, 3, 0, "Index out of range:instPwrIdx",
         "instMeasuredPwr array size is invalid, instPwrIdx = 3 >= 3"},
        {kPd, 0, 1, 0, "Index out of range:instPwrIdx",
         "pd array size is invalid, instPwrIdx = 1 >= 1"},
        {kDegree, 0, 0, 0, "Index out of range:instPwrIdx",
         "degree array size is invalid, instPwrIdx = 0 >= 0"},
        {kPaTemp, 0, 3, 0, "Index out of range:instPwrIdx",
         "pa_temp_comp array size is invalid, instPwrIdx = 3 >= 3"},
        {kPdTemp, 0, 2, 0, "Index out of range:freqIdx or instPwrIdx",
         "pd_temp_comp array size is invalid, nstPwrIdx = 2 >= 2"},
        {kNone, 0, 0, Prf(12.0), "Index out of range:instPwrIdx",
         "() instPwrIdx = 3 >= prf_sub.size() = 3"},
        {kNone, 0, 0, Prf(15.0), "Index out of range:instPwrIdx",
         "() instPwrIdx = 3 >= prf_sub.size() = 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fhc_testing::TxTestSources kept = sources;
        TxReport report = measured;
        std::vector<uint16_t>* const words[] = {
            nullptr, &report.pd[c.entry], &report.degree[c.entry], &report.pa_temp_comp[c.entry],
            &report.pd_temp_comp[c.entry]};
        if (c.field == kMeasured) {
            report.instMeasuredPwr[c.entry].resize(c.size);
        } else if (c.field != kNone) {
            words[c.field]->resize(c.size);
        }
        if (c.dropPrf != 0) {
            auto& sequence = sources.routePrf[0];
            sequence.erase(std::find(sequence.begin(), sequence.end(), c.dropPrf));
        }
        CTxCalibrationDataUnit unit = MakeUnit();
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9rPdExt1(report); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(), c.detail);
        const std::vector<std::string> lines = log.TextsOf(0);
        const std::string line = c.line[0] == '(' ? method + c.line : std::string(c.line);
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
        sources = kept;
    }
}

// A phone without the TPWO capability is evaluated with set 1's back-off: new gain = current
// gain - (Prf + back-off - measured) and new coupler loss = current + (PD report + back-off -
// measured), so a back-off of 0.5 dB puts every gain 0.5 dB below the route's truth and every
// middle-channel coupler loss 0.5 dB above it; the sub-band offsets, differences of two
// frequencies, do not move.
TEST_F(TxPdGearBenchTest, ABackoffMovesTheGainsDownAndTheCouplerLossesUpByItself) {
    sources.tpwo = false;
    sources.flags = {1, 1, 1, 1, 1};
    CTxCalibrationDataUnit unit = MakeUnit();
    unit.m_txCalTable[kTxSetResult].m_wanted_power_offset = 0.5f;
    // The phone applies the coupler losses it holds (-2 dB): every PD step runs in PA mode 2.
    unit.m_txCalTable[kTxSetInitial].m_couplerLoss.assign(3, -64);
    ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    ASSERT_TRUE(unit.EvaluateCalibrationResultV9rPdExt1(Measure()));
    const uint32_t mid = kFrequenciesKhz[kMid];
    const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
    for (size_t s = 0; s < kSections.size(); ++s) {
        EXPECT_NEAR(result.m_pa_level_handle[s].paGain * kLsb, Gain(static_cast<int>(s), mid) - 0.5,
                    kLsb)
            << "section " << s;
    }
    for (size_t j = 0; j < kMidPdDbm.size(); ++j) {
        EXPECT_NEAR(result.m_couplerLoss[j] * kLsb, Coupler(kMidPdDbm[j], mid) + 0.5, 1.5 * kLsb)
            << "PD step " << j;
    }
    const uint32_t at = kFrequenciesKhz[0];
    for (size_t m = 0; m < 3; ++m) {
        const int q = kReference[m];
        EXPECT_NEAR(result.m_pa_sub_compensate_value[m][0] * kLsb, Gain(q, at) - Gain(q, mid), kLsb)
            << "mode " << m;
    }
    for (size_t j = 0; j < kSubPdDbm.size(); ++j) {
        EXPECT_NEAR(result.m_cpl_sub_compensate_value[j][0] * kLsb,
                    Coupler(kSubPdDbm[j], at) - Coupler(kSubPdDbm[j], mid), 2.0 * kLsb)
            << "PD step " << j;
    }

    // A PA mode whose reference names the section after the last is refused.
    CTxCalibrationDataUnit beyond = MakeUnit();
    beyond.m_txCalTable[kTxSetResult].m_pa_level_idx[0] = static_cast<uint8_t>(kSections.size());
    EXPECT_EQ(CodeOf([&] { beyond.EvaluateCalibrationResultV9rPdExt1(Measure()); }), 3000);
    EXPECT_STREQ(beyond.m_status.GetDetail(), "Index out of range:stepIdx");
}

// With no middle-channel PD step the coupler losses stay as they were; the interpolation of a
// frequency whose neighbours do not surround it (the last one skipped) fails rather than
// extrapolating.
TEST_F(TxPdGearBenchTest, NoMiddlePdStepKeepsTheLossesAndATrailingSkipCannotBeInterpolated) {
    sources.pdGears = TxPdGearCounts{0, 0};
    sources.pdMidPrf.clear();
    sources.pdOtherPrf.clear();
    sources.flags = {1, 1, 1, 1, 1};
    CTxCalibrationDataUnit unit = MakeUnit();
    unit.m_txCalTable[kTxSetResult].m_couplerLoss = {-64, -70, -80};
    unit.m_txCalTable[kTxSetInitial].m_couplerLoss = {-64, -70, -80};
    ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    ASSERT_TRUE(unit.EvaluateCalibrationResultV9rPdExt1(Measure()));
    EXPECT_EQ(unit.m_txCalTable[kTxSetResult].m_couplerLoss, (std::vector<int16_t>{-64, -70, -80}));

    sources.flags = {1, 1, 1, 1, 0};
    EXPECT_EQ(CodeOf([&] { unit.CalcInterpolationV9rPdExt1(); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(),
                 "QUORCalibrationLibrary::CTxCalibrationDataUnit::CalcInterpolationV9rPdExt1");
}

// A bypassed unit passes at once with its one line, whatever its report, and writes nothing.
TEST_F(TxPdGearBenchTest, ABypassedUnitPassesWithoutWritingAValue) {
    CTxCalibrationDataUnit unit = MakeUnit();
    unit.m_bypassTxCarkit = true;
    unit.m_unitIdx = 4;
    unit.m_feIdx = 1;
    const TxCalTableSet before = unit.m_txCalTable[kTxSetResult];
    testing_support::CapturedLog log;
    EXPECT_TRUE(unit.EvaluateCalibrationResultV9rPdExt1(TxReport{}));
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                        "QUORCalibrationLibrary::CTxCalibrationDataUnit::"
                        "EvaluateCalibrationResultV9rPdExt1() TX calUnit4 band:" +
                            std::to_string(quorsim_test::kMmrfBand) +
                            ", fe:1 is bypass cal. So bypass its TX evaluation !!!"),
              1u);
    const TxCalTableSet& after = unit.m_txCalTable[kTxSetResult];
    EXPECT_EQ(after.m_couplerLoss, before.m_couplerLoss);
    EXPECT_EQ(after.m_pa_sub_compensate_value, before.m_pa_sub_compensate_value);
    for (size_t s = 0; s < kSections.size(); ++s) {
        EXPECT_EQ(after.m_pa_level_handle[s].paGain, before.m_pa_level_handle[s].paGain);
    }
}

// A step the sequence does not hold, or a report entry that ends at the step, fails 3000 on
// "instPwrIdx" with the line of what ran out: the middle channel's sequence, the middle
// channel's measured powers, a sub-band frequency's measured powers; in the interpolation, a
// skipped frequency's sequence without a PA mode's reference.
TEST_F(TxPdGearBenchTest, AStepPastASequenceOrAReportEntryFailsWithTheLineOfWhatRanOut) {
    sources.flags = {1, 1, 1, 1, 1};
    {
        CTxCalibrationDataUnit unit = MakeUnit();
        ASSERT_NO_FATAL_FAILURE(StoreInitial(unit));
    }
    const TxReport measured = Measure();
    const std::string method =
        "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResultV9rPdExt1() ";
    const auto at = [](const std::vector<int16_t>& sequence, double dbm) {
        return static_cast<int>(std::find(sequence.begin(), sequence.end(), Prf(dbm)) -
                                sequence.begin());
    };
    const std::vector<int16_t>& mid = sources.routePrf[kMid];
    const std::vector<int16_t>& first = sources.routePrf[0];
    // Sections run from the lowest Prf (-8 dBm) up; the next one is 0 dBm.
    const int zeroAtMid = at(mid, 0.0);
    // PA mode 0's reference is section 4 (0 dBm) at every frequency.
    const int zeroAtFirst = at(first, 0.0);
    ASSERT_GT(zeroAtMid, 0);
    ASSERT_LT(static_cast<size_t>(zeroAtFirst), first.size());
    struct Case {
        const char* name;
        std::function<void(TxReport*)> spoil;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"the middle channel's sequence lacks 12 dBm",
         [&](TxReport*) {
             auto& sequence = sources.routePrf[kMid];
             sequence.erase(std::find(sequence.begin(), sequence.end(), Prf(12.0)));
         },
         method + "instPwrIdx = " + std::to_string(mid.size() - 1) +
             " >= prf_mid.size() = " + std::to_string(mid.size() - 1)},
        {"the middle channel's powers end at the 0 dBm step",
         [&](TxReport* r) { r->instMeasuredPwr[kMid].resize(zeroAtMid); },
         method + "instPwrIdx = " + std::to_string(zeroAtMid) + " >= instMeasuredPwr[" +
             std::to_string(kMid) + "].size() = " + std::to_string(zeroAtMid)},
        {"the first frequency's powers end at PA mode 0's reference",
         [&](TxReport* r) { r->instMeasuredPwr[0].resize(zeroAtFirst); },
         "instMeasuredPwr array size is invalid, instPwrIdx = " + std::to_string(zeroAtFirst) +
             " >= " + std::to_string(zeroAtFirst)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fhc_testing::TxTestSources kept = sources;
        TxReport report = measured;
        c.spoil(&report);
        CTxCalibrationDataUnit unit = MakeUnit();
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResultV9rPdExt1(report); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:instPwrIdx");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u) << c.line;
        sources = kept;
    }

    // Frequency 1 skipped, its sequence without PA mode 0's reference (0 dBm).
    sources.flags = {1, 0, 1, 1, 1};
    CTxCalibrationDataUnit unit = MakeUnit();
    ASSERT_TRUE(unit.EvaluateCalibrationResultV9rPdExt1(Measure()));
    auto& skipped = sources.routePrf[1];
    skipped.erase(std::find(skipped.begin(), skipped.end(), Prf(0.0)));
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { unit.CalcInterpolationV9rPdExt1(); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:stepIdx");
    const std::string size = std::to_string(skipped.size());
    EXPECT_EQ(
        log.Count(LOG_LEVEL_ERROR,
                  "QUORCalibrationLibrary::CTxCalibrationDataUnit::CalcInterpolationV9rPdExt1("
                  ") overAllPwrIdx = " +
                      size + " >= prf_sub.size() = " + size),
        1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
