// CLteApcCaClass run by the test-only CA driver (lte_apc_ca_test_support.h): every step of a
// band is swept with the first step's 11 points, and the item's TPC records land on the
// route truth through a compensated cable.

#include "items/lte/lte_apc_ca_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/quor_cal_lte_fhc_tx_rpt_helper.h"
#include "lte_apc_ca_test_support.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

TEST_F(LteApcCaTest, EveryStepIsSweptWithTheFirstStepsPointsAndTheRecordsLandOnTheTruth) {
    testing_support::CapturedLog log;
    CLteApcCaClass item(Handle(), id_);
    ASSERT_EQ(RunCaSweep(item), 0u) << item.ErrorStatus().GetStatusText();
    for (const CaTxBand* band : kCaBands) {
        SCOPED_TRACE("band " + std::to_string(band->number));
        ExpectTxAtTruth(*band, 1.0);
    }
    // The evaluation's tables carry the CA title.
    const std::vector<std::string> lines = log.TextsOf(id_);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        " ------ Evaluate TX calibration result of Band: 3 CA Start ------ "),
              lines.end());
    // The plan as the CA driver got it: the band's five sub-bands, each with the same 11
    // points (a coupler point and the levels of each PA mode from the configuration's table),
    // and 11 points in every instrument step.
    ASSERT_EQ(arranged_.size(), 2u);
    const LteFhcCaTxFields& band1 = arranged_[0];
    EXPECT_EQ(band1.band, 1);
    ASSERT_EQ(band1.stepCount, 5);
    EXPECT_EQ(band1.instrumentBand, 1);
    EXPECT_EQ(band1.instrumentStepCount, 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(band1.ulFrequency[i], kCaBand1.subbands[i]);
        EXPECT_EQ(band1.instrumentTx[i].ulFrequency, kCaBand1.subbands[i]);
        EXPECT_EQ(band1.instrumentTx[i].pointCount, kLteFhcCaTxPoints);
    }
    // PRFs 23, 20, 17 (high), 14, 11, 8 (middle), 5, 2 (low): each mode's coupler point at
    // the middle of its first and last PRF, then its levels.
    const int powers[11] = {20, 23, 20, 17, 11, 14, 11, 8, 3, 5, 2};
    const int modes[11] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    for (size_t j = 0; j < 11; ++j) {
        EXPECT_EQ(band1.requestedPower[j], powers[j] * 256) << "point " << j;
        EXPECT_EQ(band1.paMode[j], modes[j]) << "point " << j;
    }
    EXPECT_EQ(band1.paGain[1], 18 * 32);
    EXPECT_EQ(band1.paGain[9], 12 * 32);
    // The calibration-data file holds the calibrated record.
    EXPECT_EQ(CalibrationData().ReadString("LTE BAND3 TPC", "Pa control level", ""),
              std::string("8"));
}

// Band 29 has no uplink: its plan is one dummy tone on band 1, the first band that transmits,
// which the CA fields carry with the instrument on band 1; it is not evaluated.
// A band's table keeps up to 594 rows, a route's up to 3,120; only a route's table logs a line
// of 115 "-" between rows of different frequencies. One row past the room is offered to each.
TEST_F(LteApcCaTest, ATablesRowsStopAtItsRoomAndOnlyARoutesTablePartsItsFrequencies) {
    const struct {
        bool route;
        int room;
    } cases[] = {{false, 594}, {true, 3120}};
    const std::string header =
        " Power Step, Frequency, TargetPower, PA mode, PA Gain, PD Gain, PD Report, PD Offset, "
        "TX Power, Diffence, BackOff, Result";
    const std::string rule(115, '-');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route ? "route" : "band");
        testing_support::CapturedLog log;
        {
            auto table = c.route ? std::make_unique<CQUORCalLteFhcTxRptHelper>(
                                       *Handle(), id_, "CA", 1, "[APC Mid Channel Calibration]",
                                       CQUORCalLteFhcTxRptHelper::RouteForm{
                                           "Mid Channel", "Mid Cahhnel", 6, "Filter + CCA Path"})
                                 : std::make_unique<CQUORCalLteFhcTxRptHelper>(
                                       *Handle(), id_, "CA", 1, "[APC Mid Channel Calibration]");
            for (int i = 0; i <= c.room; ++i) {
                CQUORCalLteFhcTxRptHelper::Row row;
                row.powerStep = i;
                row.frequency = 18000 + i / 2;  // two rows per frequency
                table->Add(row);
            }
        }
        const std::vector<std::string> lines = log.TextsOf(id_);
        auto at = std::find(lines.begin(), lines.end(), header);
        ASSERT_NE(at, lines.end());
        int rows = 0;
        int rules = 0;
        bool ruled = false;
        for (++at; at != lines.end() && at->find(" End ------ ") == std::string::npos; ++at) {
            if (*at == rule) {
                EXPECT_FALSE(ruled);
                ruled = true;
                ++rules;
                continue;
            }
            int step = -1;
            int frequency = 0;
            ASSERT_EQ(std::sscanf(at->c_str(), "%d, %d", &step, &frequency), 2) << *at;
            EXPECT_EQ(step, rows);
            // A new frequency starts at every even row after the first.
            EXPECT_EQ(ruled, c.route && rows > 0 && rows % 2 == 0) << *at;
            ruled = false;
            ++rows;
        }
        ASSERT_NE(at, lines.end());
        EXPECT_EQ(rows, c.room);
        EXPECT_EQ(rules, c.route ? c.room / 2 - 1 : 0);
    }
}

TEST_F(LteApcCaTest, ADownlinkOnlyBandSendsTheDummyToneOfTheFirstTxBand) {
    constexpr uint8_t kBand29 = 28;
    SetBandMap(kLteBandMapSupport, {kCaBand1.index, kBand29});
    UseCfg(Cfg("", "1,29"));
    CLteApcCaClass item(Handle(), id_);
    ASSERT_EQ(RunCaSweep(item), 0u) << item.ErrorStatus().GetStatusText();
    ExpectTxAtTruth(kCaBand1, 1.0);
    ASSERT_EQ(arranged_.size(), 2u);
    const LteFhcCaTxFields& dummy = arranged_[1];
    EXPECT_EQ(dummy.band, 1);
    EXPECT_EQ(dummy.stepCount, 1);
    EXPECT_EQ(dummy.ulFrequency[0], kCaBand1.middle);
    EXPECT_EQ(dummy.requestedPower[0], 18 * 256);
    EXPECT_EQ(dummy.paGain[0], 982);
    EXPECT_EQ(dummy.paMode[0], 0);
    EXPECT_EQ(dummy.instrumentBand, 1);
    EXPECT_EQ(dummy.instrumentStepCount, 1u);
    EXPECT_FALSE(quorsim::lte_tx::StoredTpcRecord(Id(), 29));
}

TEST_F(LteApcCaTest, NoiseOnTheMeasurementsStaysWithinItsScatter) {
    quorsim::rf::SetNoise({0.05, 0.0, 0.05, 0.0});
    CLteApcCaClass item(Handle(), id_);
    ASSERT_EQ(RunCaSweep(item), 0u) << item.ErrorStatus().GetStatusText();
    for (const CaTxBand* band : kCaBands) {
        SCOPED_TRACE("band " + std::to_string(band->number));
        ExpectTxAtTruth(*band, 2 * 4 * 32 * 0.05 + 1);
    }
}

TEST_F(LteApcCaTest, TheWantedPowerOffsetMovesTheGainsAndCouplerLosses) {
    // Any offset its 16-bit field holds is taken; the wide limits let the large one's gains
    // and losses through.
    const std::string wide =
        "BAND1_LTE_TPC_PA_HIGH_GAIN_MAX=65535\nBAND1_LTE_TPC_PA_MID_GAIN_MAX=65535\n"
        "BAND1_LTE_TPC_PA_LOW_GAIN_MAX=65535\nBAND1_LTE_TPC_POWER_DETECTOR_GAIN_MIN=-32768\n";
    for (const double offset : {0.5, -31.0}) {
        SCOPED_TRACE(offset);
        TearDown();
        SetUp();
        UseCfg(Cfg("BAND1_TPC_WANTED_P_OFFSET=" + std::to_string(offset) + "\n" + wide));
        CLteApcCaClass item(Handle(), id_);
        ASSERT_EQ(RunCaSweep(item), 0u) << item.ErrorStatus().GetStatusText();
        ExpectTxAtTruth(kCaBand1, 1.0, quorsim::lte_tx::kNormalPath, offset);
        ExpectTxAtTruth(kCaBand3, 1.0);
    }
}

TEST_F(LteApcCaTest, OnlyTheRxGainSwitchOnLeavesTheInitialRecords) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 0);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
    CLteApcCaClass item(Handle(), id_);
    ASSERT_EQ(RunCaSweep(item), 0u) << item.ErrorStatus().GetStatusText();
    const LteTpcRecord record = PhoneTpc(kCaBand1);
    EXPECT_EQ(record.paGain[0], 18 * 32);
    EXPECT_EQ(record.couplerLoss[0], 0);
}

TEST_F(LteApcCaTest, APlanTheCaSweepCannotCarryIsRefused) {
    struct Case {
        const char* what;
        std::string cfg;
        std::function<void(LteFhcBandPlan&)> plan;
        const char* detail;
    };
    const Case cases[] = {
        // A second Rx item asks for 16 frequency slots: the CA fields hold 15.
        {"16 Tx steps", Cfg(), [](LteFhcBandPlan& p) { p.stepCount = 16; },
         "Index out of range:freq_idx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(c.cfg);
        CLteApcCaClass item(Handle(), id_);
        EXPECT_EQ(RunCaSweep(item, quorsim::lte_tx::kNormalPath, c.plan), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
        EXPECT_STREQ(item.ErrorStatus().GetDetail(), c.detail);
    }
}

// Two points a level at the middle sub-band make 19 points a step: the plan is cut to the 11
// the sweep carries, not refused, and every step is swept with the first step's 11 points. The
// sub-band steps thus measure the middle plan's pairs where their evaluation reads one point a
// level: on this bench the first sub-band level's compensation leaves its limits.
TEST_F(LteApcCaTest, AStepOfMorePointsThanTheSweepCarriesIsCutToEleven) {
    UseCfg(Cfg("FHC_MIDDLE_CHANNEL_CAL_MODE=1\n"));
    CLteApcCaClass item(Handle(), id_);
    quorsim::journal::Clear();
    EXPECT_EQ(RunCaSweep(item), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000) << item.ErrorStatus().GetStatusText();
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "PA Compensation");
    // Swept, each instrument step with 11 points.
    ASSERT_FALSE(arranged_.empty());
    for (const LteFhcCaTxFields& ca : arranged_) {
        ASSERT_GE(ca.instrumentStepCount, 1u);
        for (size_t i = 0; i < ca.instrumentStepCount && i < kLteFhcCaTxSteps; ++i) {
            EXPECT_EQ(ca.instrumentTx[i].pointCount, 11u);
        }
    }
}

TEST_F(LteApcCaTest, TheBenchMakesTheEvaluationFail) {
    struct Case {
        const char* what;
        std::function<void(quorsim::PhoneTruth&)> spoil;
        const char* detail;
    };
    const Case cases[] = {
        {"a coupler loss past its limit",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 103}].couplerDb[1] = 40.0;
         },
         "PD Coupler Loss"},
        {"a sub-band PA compensation past its limit",
         [](quorsim::PhoneTruth& t) {
             t.mmrf.tx[{0, 101}].gainSlopeDbPerMHz = 0.5;
         },
         "PA Compensation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        c.spoil(truth);
        quorsim::truth::Set(Id(), truth);
        CLteApcCaClass item(Handle(), id_);
        EXPECT_EQ(RunCaSweep(item), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item.ErrorStatus().GetDetail(), c.detail);
    }
}

TEST_F(LteApcCaTest, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    ExpectEachCallFailingFailsTheRun(
        [this] { return std::make_unique<CLteApcCaClass>(Handle(), id_); },
        quorsim::lte_tx::kNormalPath);
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
