// A Tx data unit calibrated on the bench: its initial tables go to the V9 phone's store, a
// hand-arranged fast-hopping round measures the route through the compensated lossy link, the
// unit evaluates and interpolates the measurements, and the result goes back to the phone.
// Every figure is compared with the route's truth: the PA gains, coupler losses and sub-band
// offsets the unit finds, and the flat operational output of the phone that holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/tx_route_round.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_truth.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_v9_round.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace mmrf_truth = quorsim::mmrf_truth;
using quorsim_test::PaStep;
using quorsim_test::V9Round;

// The V9 phone's LTE band 1 Tx route (verify index 10), 10 MHz.
constexpr uint16_t kTxRoute = 10;
constexpr uint32_t kBandwidthKhz = 10000;
const std::vector<uint32_t> kFrequenciesKhz = {1922500, 1936250, 1950000, 1963750, 1977500};
constexpr uint8_t kMid = 2;
constexpr double kLsb = 1.0 / 32.0;

// The route's PA table as the calibration-data file gives it: per section its PA mode and
// Prf; every section starts from a PA gain of 25 dB, every compensation from 0.
struct Section {
    uint8_t mode;
    double prfDbm;
};
const std::vector<Section> kSections = {{0, 23.0}, {0, 18.0}, {1, 12.0},
                                        {1, 6.0},  {2, 0.0},  {2, -8.0}};
const std::vector<uint8_t> kReference = {0, 2, 4};  // per PA mode: the section of its PD step
constexpr double kInitialGainDb = 25.0;

class TxDataUnitBenchTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        sources.tpwo = true;
        sources.boundary = std::make_pair<int16_t, int16_t>(15 * 32, 0);
        sources.pcMax = false;
        // A route whose gain and coupler change linearly across the band, so that the values
        // between calibrated frequencies follow from those at them.
        m_truth = fhc_testing::LinearTxRouteTruth(0, kTxRoute, kSections.size());
        const quorsim::MmrfTxRouteTruth& tx = m_truth.mmrf.tx.at({0, kTxRoute});
        m_bwIdx = static_cast<uint8_t>(
            std::find(tx.bandwidthsKhz.begin(), tx.bandwidthsKhz.end(), kBandwidthKhz) -
            tx.bandwidthsKhz.begin());
        ASSERT_LT(m_bwIdx, tx.bandwidthsKhz.size());
        m_unit = MakeUnit(tx.calIndex);
    }

    CTxCalibrationDataUnit MakeUnit(uint16_t calIndex) {
        CTxCalibrationDataUnit unit(0, &sources);
        unit.m_calDataType = CAL_DATA_TX;
        Fill(calIndex, &unit);
        return unit;
    }

    // The route's configuration in a unit of either kind.
    void Fill(uint16_t calIndex, CTxCalibrationDataUnit* target) {
        CTxCalibrationDataUnit& unit = *target;
        unit.m_band = quorsim_test::kMmrfBand;
        unit.m_calIdx = calIndex;
        unit.m_bwIdx = m_bwIdx;
        unit.m_bwKhz = kBandwidthKhz;
        unit.m_carkitList = {quorsim_test::kTxCarkit};
        unit.m_freqKhzList = kFrequenciesKhz;
        unit.m_midChannelIdx = kMid;
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_temp_idx = 3;
        set.m_pa_section_used = static_cast<uint8_t>(kSections.size());
        set.m_pa_mode_used = 3;
        for (const Section& section : kSections) {
            set.m_pa_level_handle.push_back(TxPaLevel{section.mode, 9, 0, 0,
                                                      static_cast<int16_t>(section.prfDbm * 32),
                                                      static_cast<uint16_t>(kInitialGainDb * 32)});
        }
        set.m_pa_level_handle_v9_dym_vcc.assign(kSections.size(), TxPaLevelDymVcc{});
        set.m_pa_level_idx = kReference;
        set.m_couplerLoss.assign(3, 0);
        set.m_pa_sub_compensate_value.assign(3, std::vector<int16_t>(kFrequenciesKhz.size(), 0));
        set.m_cpl_sub_compensate_value = set.m_pa_sub_compensate_value;
        set.m_pa_temp_offset.assign(3, std::vector<int16_t>(8, 0));
        set.m_pd_temp_offset = set.m_pa_temp_offset;
        unit.PrepareResultSet();
        // The golden curve of the skipped frequencies: flat.
        unit.m_txCalTable[kTxSetGolden] = unit.m_txCalTable[kTxSetInitial];
    }

    quorsim::MmrfTxRouteTruth Truth() const {
        return quorsim::truth::Of(0).mmrf.tx.at({0, kTxRoute});
    }
    double Gain(int section, uint32_t f) const {
        return mmrf_truth::TxGainDb(Truth(), section, kBandwidthKhz, f);
    }
    double Coupler(int mode, uint32_t f) const { return mmrf_truth::CouplerDb(Truth(), mode, f); }
    int16_t Prf(size_t section) const {
        return static_cast<int16_t>(kSections[section].prfDbm * 32);
    }

    // Writes a set of the unit to the phone as its V9 Tx unit; the write's answer.
    int Store(const CTxCalibrationDataUnit& unit, uint8_t set) {
        const std::vector<MmtstTxTpcV9Block> blocks = unit.ComposeBaseCalDataListV9(set);
        return quorsim_test::StoreUnit(Header(unit.m_calIdx, blocks.size()), blocks);
    }

    // The phone's V9 Tx unit read back into a fresh unit.
    CTxCalibrationDataUnit ReadBack(uint16_t calIndex) {
        const auto blocks = quorsim_test::ReadUnit<MmtstTxTpcV9Block>(Header(calIndex, 1));
        CTxCalibrationDataUnit fresh(0, &sources);
        if (!blocks.empty()) {
            fresh.DecomposeCalDataV9(blocks.data(), static_cast<uint32_t>(blocks.size()));
        }
        return fresh;
    }

    MultiTrxTxUnitHeader Header(uint16_t calIndex, size_t blocks) const {
        return MultiTrxTxUnitHeader{100,     static_cast<uint16_t>(blocks), calIndex,
                                    m_bwIdx, quorsim_test::kTxCarkit,       0};
    }

    // The steps the plan gives a frequency: at the mid channel every section from the top,
    // elsewhere the reference section of each PA mode.
    std::vector<PaStep> StepsAt(size_t f) const {
        std::vector<int16_t> prf;
        for (size_t s = 0; s < kSections.size(); ++s) {
            prf.push_back(Prf(s));
        }
        return fhc_testing::PlanTxSteps(f, kMid, prf, kReference);
    }

    // Plays one round over the calibrated frequencies and reads the route's Tx report out of
    // the instrument's measurements and the phone's detector answers.
    TxReport Measure() {
        V9Round round;
        std::vector<size_t> frequencies;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            if (f >= sources.flags.size() || sources.flags[f] != 0) {
                round.AddTx(kTxRoute, kFrequenciesKhz[f], StepsAt(f));
                frequencies.push_back(f);
            }
        }
        EXPECT_EQ(round.Run(0), 0);
        EXPECT_EQ(round.configResult, 0);
        EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
        EXPECT_EQ(round.fetchResult, 0);
        std::vector<size_t> steps;
        for (const size_t f : frequencies) {
            steps.push_back(StepsAt(f).size());
        }
        return fhc_testing::TxReportOf(round, steps, m_bwIdx);
    }

    // The result set against the truth: new PA gains and coupler losses at the mid channel,
    // sub-band offsets elsewhere (interpolated ones too). The detector answers in whole
    // 1/32 dB, so a coupler figure may carry half a step of it besides the truncation.
    void ExpectTruth(const CTxCalibrationDataUnit& unit, double noise) const {
        const uint32_t mid = kFrequenciesKhz[kMid];
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_NEAR(result.m_pa_level_handle[s].paGain * kLsb, Gain(static_cast<int>(s), mid),
                        kLsb + noise)
                << "section " << s;
            EXPECT_EQ(result.m_pa_level_handle[s].prf, Prf(s));
        }
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(result.m_couplerLoss[m] * kLsb, Coupler(m, mid), 1.5 * kLsb + noise)
                << "mode " << m;
            for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
                if (f == kMid) {
                    continue;
                }
                const uint32_t at = kFrequenciesKhz[f];
                const double gain = Gain(kReference[m], at) - Gain(kReference[m], mid);
                const double coupler = Coupler(m, at) - Coupler(m, mid);
                // An interpolated offset stands on two truncated ones.
                const double steps = sources.flags[f] != 0 ? 1.0 : 2.0;
                EXPECT_NEAR(result.m_pa_sub_compensate_value[m][f] * kLsb, gain,
                            steps * kLsb + noise)
                    << "mode " << m << " frequency " << f;
                EXPECT_NEAR(result.m_cpl_sub_compensate_value[m][f] * kLsb, coupler,
                            (steps + 1.0) * kLsb + noise)
                    << "mode " << m << " frequency " << f;
            }
        }
    }

    // The phone applies its own wanted power offset; its MRX ranges split at 0 and 15 dBm.
    fhc_testing::TxTestSources sources;
    quorsim::PhoneTruth m_truth;
    uint8_t m_bwIdx = 0;
    CTxCalibrationDataUnit m_unit;
};

// A frequency flagged 2 is measured as one flagged 1 is (the plan measures every non-zero
// flag): its report is its own, and the frequencies around a skipped one are its references.
TEST_F(TxDataUnitBenchTest, AnyNonZeroFlagCalibratesItsFrequency) {
    sources.flags = {1, 2, 1, 0, 1};
    CTxCalibrationDataUnit unit = MakeUnit(m_unit.m_calIdx);
    ASSERT_EQ(Store(unit, kTxSetInitial), 0);
    ASSERT_TRUE(unit.CheckPADataMRX());
    const TxReport report = Measure();
    ASSERT_EQ(fhc_testing::CodeOf([&] { EXPECT_TRUE(unit.EvaluateCalibrationResult(report)); }), 0)
        << unit.m_status.GetStatusText();
    ASSERT_EQ(fhc_testing::CodeOf([&] { unit.CalcInterpolation(); }), 0) << unit.m_status.GetStatusText();
    ExpectTruth(unit, 0.0);
}

// Flags 1,0,1,0,1: the second and fourth frequencies are skipped and interpolated.
TEST_F(TxDataUnitBenchTest, CalibratesTheRouteToItsTruthAndThePhoneThenTransmitsFlatInOperation) {
    sources.flags = {1, 0, 1, 0, 1};
    for (const double noise : {0.0, 0.004}) {
        SCOPED_TRACE(noise);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{noise, 0.0, 0.0, 0.0});
        CTxCalibrationDataUnit unit = MakeUnit(m_unit.m_calIdx);
        ASSERT_EQ(Store(unit, kTxSetInitial), 0);
        ASSERT_TRUE(unit.CheckPADataMRX());
        const TxReport report = Measure();
        ASSERT_TRUE(unit.EvaluateCalibrationResult(report));
        unit.CalcInterpolation();
        ExpectTruth(unit, 4.0 * noise);

        // The phone that holds the result sends what it is asked at every frequency when it
        // transmits in operation, by its tables with their sub-band compensations.
        ASSERT_EQ(Store(unit, kTxSetResult), 0);
        for (const uint32_t f : kFrequenciesKhz) {
            for (size_t s = 0; s < kSections.size(); ++s) {
                const std::optional<double> sent = quorsim::mmrf_fhc::HeldToneOutputDbm(
                    0, 0, kTxRoute, kBandwidthKhz, f, kSections[s].prfDbm);
                ASSERT_TRUE(sent.has_value());
                EXPECT_NEAR(*sent, kSections[s].prfDbm, 3.0 * kLsb + 4.0 * noise)
                    << "frequency " << f << " section " << s;
            }
        }
        // A fast-hopping round of the same phone ignores those compensations: each frequency
        // reads its own offset from the middle channel again, so a second calibration finds it.
        const std::vector<int8_t> calibrated = sources.flags;
        sources.flags.assign(kFrequenciesKhz.size(), 1);
        V9Round round;
        std::vector<PaStep> every;
        for (size_t s = 0; s < kSections.size(); ++s) {
            every.push_back({static_cast<uint8_t>(s), Prf(s)});
        }
        for (const uint32_t f : kFrequenciesKhz) {
            round.AddTx(kTxRoute, f, every);
        }
        ASSERT_EQ(round.Run(0), 0);
        ASSERT_EQ(round.confirm.status, 1) << round.confirm.text;
        const uint32_t mid = kFrequenciesKhz[kMid];
        for (size_t i = 0; i < round.txSteps.size(); ++i) {
            const size_t s = i % kSections.size();
            const uint32_t f = kFrequenciesKhz[i / kSections.size()];
            EXPECT_NEAR(round.items[round.txSteps[i]].measuredDbm - kSections[s].prfDbm,
                        Gain(static_cast<int>(s), f) - Gain(static_cast<int>(s), mid),
                        3.0 * kLsb + 4.0 * noise)
                << "frequency " << f << " section " << s;
        }
        sources.flags = calibrated;
    }
}

// What the unit composes from its result, stored in the phone and read back into a fresh
// unit, is the same table set.
// Every frequency calibrated on a route whose gain ripples across the band: the sub-band offsets
// follow the ripple as the truth draws it.
TEST_F(TxDataUnitBenchTest, ResultThroughThePhonesStoreDecomposesIntoEqualTables) {
    quorsim::PhoneTruth truth = m_truth;
    truth.mmrf.tx.at({0, kTxRoute}).rippleDb = 0.45;
    truth.mmrf.tx.at({0, kTxRoute}).ripplePeriodMHz = 23.0;
    quorsim::truth::Set(0, truth);
    sources.flags = {1, 1, 1, 1, 1};
    ASSERT_EQ(Store(m_unit, kTxSetInitial), 0);
    ASSERT_TRUE(m_unit.EvaluateCalibrationResult(Measure()));
    ExpectTruth(m_unit, 0.0);
    ASSERT_EQ(Store(m_unit, kTxSetResult), 0);
    const CTxCalibrationDataUnit fresh = ReadBack(m_unit.m_calIdx);
    const TxCalTableSet& sent = m_unit.m_txCalTable[kTxSetResult];
    const TxCalTableSet& read = fresh.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(read.m_temp_idx, sent.m_temp_idx);
    EXPECT_EQ(read.m_pa_section_used, sent.m_pa_section_used);
    EXPECT_EQ(read.m_pa_mode_used, sent.m_pa_mode_used);
    ASSERT_EQ(read.m_pa_level_handle.size(), sent.m_pa_level_handle.size());
    EXPECT_EQ(0, std::memcmp(read.m_pa_level_handle.data(), sent.m_pa_level_handle.data(),
                             sent.m_pa_level_handle.size() * sizeof(TxPaLevel)));
    EXPECT_EQ(read.m_pa_level_idx, sent.m_pa_level_idx);
    EXPECT_EQ(read.m_couplerLoss, sent.m_couplerLoss);
    EXPECT_EQ(read.m_pa_temp_offset, sent.m_pa_temp_offset);
    EXPECT_EQ(read.m_pd_temp_offset, sent.m_pd_temp_offset);
    // One block of 16 slots: the unit's frequencies, then empty slots.
    ASSERT_EQ(fresh.m_freqKhzList.size(), 16u);
    EXPECT_EQ(std::vector<uint32_t>(fresh.m_freqKhzList.begin(),
                                    fresh.m_freqKhzList.begin() + kFrequenciesKhz.size()),
              kFrequenciesKhz);
    for (int m = 0; m < 3; ++m) {
        const auto head = [&](const std::vector<int16_t>& row) {
            return std::vector<int16_t>(row.begin(), row.begin() + kFrequenciesKhz.size());
        };
        EXPECT_EQ(head(read.m_pa_sub_compensate_value[m]), sent.m_pa_sub_compensate_value[m]);
        EXPECT_EQ(head(read.m_cpl_sub_compensate_value[m]), sent.m_cpl_sub_compensate_value[m]);
    }
}

// The route measured as a TAS unit: sub-band offsets in 1/16 dB, and its carkit record through
// the phone's store gives back the same tables.
TEST_F(TxDataUnitBenchTest, ATasUnitCalibratesInSixteenthsAndItsRecordGoesThroughTheStore) {
    sources.flags = {1, 1, 1, 1, 1};
    CTasTxCalibrationDataUnit tas(0, &sources, 0);
    Fill(m_unit.m_calIdx, &tas);
    ASSERT_EQ(Store(tas, kTxSetInitial), 0);
    ASSERT_TRUE(tas.EvaluateCalibrationResult(Measure()));
    const TxCalTableSet& result = tas.m_txCalTable[kTxSetResult];
    const uint32_t mid = kFrequenciesKhz[kMid];
    for (size_t s = 0; s < kSections.size(); ++s) {
        EXPECT_NEAR(result.m_pa_level_handle[s].paGain * kLsb, Gain(static_cast<int>(s), mid),
                    kLsb);
    }
    for (int m = 0; m < 3; ++m) {
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            const double gain = Gain(kReference[m], kFrequenciesKhz[f]) - Gain(kReference[m], mid);
            EXPECT_NEAR(result.m_pa_sub_compensate_value[m][f] / 16.0, gain, 1.0 / 16.0)
                << "mode " << m << " frequency " << f;
        }
    }

    MmtstEnTxSrsLossCompensationCarkitParam record{};
    tas.ComposeTasCalData(&record);
    EXPECT_EQ(record.calibrated, 1);
    const MultiTrxTxUnitHeader header{102, 1, tas.m_calIdx, m_bwIdx, quorsim_test::kTxCarkit, 0};
    ASSERT_EQ(quorsim_test::StoreUnit(header,
                                      std::vector<MmtstEnTxSrsLossCompensationCarkitParam>{record}),
              0);
    const auto read = quorsim_test::ReadUnit<MmtstEnTxSrsLossCompensationCarkitParam>(header);
    ASSERT_EQ(read.size(), 1u);
    CTasTxCalibrationDataUnit fresh(0, &sources, 0);
    fresh.DecomposeTasCalData(read[0]);
    const TxCalTableSet& back = fresh.m_txCalTable[kTxSetInitial];
    for (size_t s = 0; s < kSections.size(); ++s) {
        EXPECT_EQ(back.m_pa_level_handle[s].paGain, result.m_pa_level_handle[s].paGain);
    }
    EXPECT_EQ(back.m_couplerLoss, result.m_couplerLoss);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(std::vector<int16_t>(back.m_pa_sub_compensate_value[m].begin(),
                                       back.m_pa_sub_compensate_value[m].begin() + 5),
                  result.m_pa_sub_compensate_value[m]);
        EXPECT_EQ(std::vector<int16_t>(back.m_cpl_sub_compensate_value[m].begin(),
                                       back.m_cpl_sub_compensate_value[m].begin() + 5),
                  result.m_cpl_sub_compensate_value[m]);
    }
    EXPECT_EQ(back.m_calibrated, 1u);
}

// A PA the bench makes weak: one that saturates at 8 dBm, or a route 13 dB hotter than its
// Prf allows. The evaluation fails with 4000 on the first section out of its limits, whose new
// gain it keeps, and leaves the PA gains of the sections it did not reach as they were.
TEST_F(TxDataUnitBenchTest, APaTheBenchMakesWeakFailsThePowerDifferenceCheck) {
    struct Case {
        const char* name;
        double saturationDbm;
        double gainErrorDb;
    };
    for (const Case& c : {Case{"saturating at 8 dBm", 8.0, 0.0}, Case{"13 dB hot", 30.0, 13.0}}) {
        SCOPED_TRACE(c.name);
        quorsim::PhoneTruth truth = m_truth;
        quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({0, kTxRoute});
        tx.saturationDbm = c.saturationDbm;
        for (double& gain : tx.paGainDb) {
            gain += c.gainErrorDb;
        }
        quorsim::truth::Set(0, truth);
        sources.flags = {1, 1, 1, 1, 1};
        CTxCalibrationDataUnit unit = MakeUnit(m_unit.m_calIdx);
        ASSERT_EQ(Store(unit, kTxSetInitial), 0);
        const TxReport report = Measure();
        try {
            unit.EvaluateCalibrationResult(report);
            ADD_FAILURE() << "the evaluation passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), "power Diff of measure power and Prf");
        }
        const uint16_t topGain = unit.m_txCalTable[kTxSetResult].m_pa_level_handle[0].paGain;
        if (c.gainErrorDb == 0.0) {
            // The saturating PA fails at its top section, the last evaluated: its new gain is
            // kept, more than 12 dB (the lower limit) below the initial one.
            EXPECT_LT(topGain, static_cast<uint16_t>((kInitialGainDb - 12.0) * 32));
        } else {
            // The hot route fails at its lowest section: the top one is never reached.
            EXPECT_EQ(topGain, static_cast<uint16_t>(kInitialGainDb * 32));
        }
        // The same route measured through a TAS carkit is never held to the limits.
        unit = MakeUnit(m_unit.m_calIdx);
        unit.m_calDataType = CAL_DATA_TAS_TX;
        EXPECT_TRUE(unit.EvaluateCalibrationResult(report));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
