// The legacy C2K fast-hopping item of RF chip 3 on the bench, driving the Rx gain and Tx power
// items: one phone sweep per band class whose results the items turn into the same tables as
// their stepwise runs, against the phone's chain and detector truth; the plan's steps and
// time-outs; an item whose switch is off only arranges its steps; the ports of every band
// class; and the failures that end it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "items/c2k/c2k_absurd_truth_test_support.h"
#include "items/c2k/c2k_agc_class.h"
#include "items/c2k/c2k_apc_class.h"
#include "items/c2k/c2k_fhc_class.h"
#include "items/c2k/c2k_legacy_item_test_support.h"
#include "quorsim/c2k_rx.h"
#include "quorsim/c2k_tx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_legacy_testing::C2kLegacyItemTest;

constexpr uint16_t kMid = 400;
constexpr uint16_t kTxChannels[5] = {100, 250, 400, 550, 700};
constexpr uint16_t kRxChannels[3] = {100, 400, 700};
constexpr double kPoints[3] = {-95.0, -85.0, -75.0};
constexpr int kSections = 8;
constexpr int kPaModeOf[kSections] = {0, 0, 0, 1, 1, 1, 2, 2};
constexpr int kPrf[kSections] = {24, 20, 16, 12, 8, 4, 0, -4};
constexpr double kInitialGain[kSections] = {20, 20, 20, 10, 10, 10, 1, 1};
constexpr int kCouplerSection[3] = {0, 5, 7};  // first high, last middle, last low
constexpr int kSubbandSection[3] = {2, 5, 7};  // the last of each PA mode

std::string RxSection(const std::string& name, const std::string& channels) {
    std::string text = "[" + name + "]\nSubband max uarfcn=" + channels + "\n";
    for (int m = 0; m < 8; ++m) {
        text += "Subband power offset dB, LNA mode " + std::to_string(m) + "=0.25,0.25,0.25\n";
    }
    return text;
}

std::string TxSection(int bandClass, const std::string& channels) {
    return "[C2K BC" + std::to_string(bandClass) +
           " TX]\nPA OCTLEVEL Sections=8\nPA OCTLEVEL PMU Level PA Mode=H,H,H,M,M,M,L,L\n"
           "PA OCTLEVEL PMU Level Prf=24,20,16,12,8,4,0,-4\n"
           "PA OCTLEVEL PMU Level PA Gain=20,20,20,10,10,10,1,1\n"
           "PA OCTLEVEL PMU Level Vm0=1,1,1,1,0,0,0,0\nCoupler loss=2.5,2.5,2.5\n"
           "Subband max uarfcn=" +
           channels + "\n";
}

class C2kFhc : public C2kLegacyItemTest {
  protected:
    // A PA that gives out 2 dB below the top section's PRF: the sweep keeps what its evaluation
    // gives and the run passes (gains within their limits); no landing power is judged.
    void RunWithAPaThatGivesOutBelowTheTopSection() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.faults.paSaturationDbm = kPrf[0] - 2.0;
        quorsim::truth::Set(Id(), truth);
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        EXPECT_EQ(Run(), 0u) << (driver_testing::g_statuses.empty()
                                     ? std::string()
                                     : driver_testing::g_statuses.back().detail);
        handle_->RegisterReportCallback(nullptr, nullptr);
        EXPECT_TRUE(driver_testing::FailedRows("Tx-PA").empty());
        EXPECT_TRUE(driver_testing::LinesWith("Tx levels failed").empty());
    }
    void SetUp() override {
        C2kLegacyItemTest::SetUp();
        for (E_START_CONFIG_FLAG flag : {START_FLAG_C2K_AGC, START_FLAG_C2K_APC, START_FLAG_C2K_FHC,
                                         START_FLAG_C2K_RXD_CHECK, START_FLAG_C2K_APC_OPTION}) {
            handle_->StartConfig().SetFlag(flag, 1);
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::TxChainTruth& chain = truth.tx.at({quorsim::SimRat::kC2k, 0});
        chain.tiltDbPer100MHz = 1.2;
        chain.rippleDb = 0.4;
        truth.c2kTx.detectorRippleDb[0] = 0.5;
        quorsim::truth::Set(Id(), truth);
        UseCfg(Cfg("0x01"));
        UseIni(RxSection("C2K BC0 RX", "100,400,700") + RxSection("C2K BC0 Div RX", "100,400,700") +
               TxSection(0, "100,250,400,550,700"));
    }

    static std::string Cfg(const std::string& bands, int mid = kMid) {
        return "[C2K Common]\nC2K_BAND = " + bands +
               "\n[C2K RSSI/LNA table]\nBC0_MAX_RX_LOSS = 10\nBC0_MIN_RX_LOSS = -10\n"
               "BC1_MAX_RX_LOSS = 10\nBC1_MIN_RX_LOSS = -10\n[C2K TPC table]\n"
               "BC0_C2K_TPC_PA_LOW_GAIN_MIN=0\nBC1_C2K_TPC_PA_LOW_GAIN_MIN=0\nBC0_TPC_UARFCN_UL=" +
               std::to_string(mid) + "\n";
    }

    uint32_t Run() {
        rx_ = std::make_unique<CC2kAgcClass>(handle_, id_);
        tx_ = std::make_unique<CC2kApcClass>(handle_, id_);
        item_ = std::make_unique<CC2kFhcClass>(handle_, id_, rx_.get(), tx_.get());
        return item_->RunCalibration(true);
    }

    double Output(int section, double gainDb, uint16_t channel) const {
        quorsim::TxCommand command;
        command.paMode = kPaModeOf[section];
        command.paLevel = kPaModeOf[section];
        command.targetDbm = kPrf[section] - gainDb;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kC2k, 0, command,
                                         825.0 + 0.030 * channel);
    }
    double ExpectedRx(int path, int lna, uint16_t channel) const {
        return kPoints[lna] -
               quorsim_test::ExpectedChainRxDbm(quorsim::truth::Of(Id()), quorsim::SimRat::kC2k, 0,
                                                path, lna, kPoints[lna], 870.0 + 0.030 * channel);
    }

    std::unique_ptr<CC2kAgcClass> rx_;
    std::unique_ptr<CC2kApcClass> tx_;
    std::unique_ptr<CC2kFhcClass> item_;
};

// The instrument's sweep time-out covers every power step of every frequency: 30 ms steps over
// P = 8 power steps and F = 5 frequencies are 1.2 s, 1 s whole, and 5 s more.
TEST_F(C2kFhc, TheSweepTimeOutCoversTheStepsOfEveryFrequency) {
    UseCfg(Cfg("0x01") + "[C2K FHC Factory Settings]\nSTEP_DURATION_FOR_QSIM-RCT100(ms)=30\n");
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(item_->BandPlan(0).instrumentPlan.timeoutS, 6.0);
}

// One sweep of F = 5 frequencies (the Tx item's) and P = 8 power steps (its sections): the
// Rx compensations, PA gains, coupler losses and sub-band compensations the phone then holds
// are those the truth gives for what the sweep sent.
TEST_F(C2kFhc, OneSweepCalibratesRxAndTxAgainstTheTruth) {
    for (const mmc2k_testing::Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        quorsim::journal::Clear();
        UseLink(link);
        ASSERT_EQ(Run(), 0u);
        const double rxTolerance = link.rxNoiseDb > 0.0 ? 5.0 * link.rxNoiseDb : 1e-9;
        const std::vector<std::string> sweeps = JournalledFields("QUOR_C2K_FhcStart_r");
        ASSERT_EQ(sweeps.size(), 1u);
        // 10 ms steps: 10,000 us x 40 steps / 1000 + 5000.
        EXPECT_EQ(sweeps[0], "timeout=5400 tx=40 rx=40 step=10000");
        const C2kFhcBandPlan& plan = item_->BandPlan(0);
        EXPECT_EQ(plan.instrumentPlan.timeoutS, 5.0);
        for (int k = 0; k < 40; ++k) {
            EXPECT_EQ(plan.request.tx[k].retune, k % 8 == 7 && k < 39 ? 1 : 0) << k;
            EXPECT_EQ(plan.request.rx[k].retune, k % 8 == 7 && k < 39 ? 1 : 0) << k;
        }
        EXPECT_EQ(plan.request.rx[3 * 8].channel, 100) << "past the Rx sub-bands: step 0's";
        EXPECT_EQ(plan.request.rx[5].lnaMode, 2) << "past LNA_MODE_NUM: the last mode's";
        EXPECT_EQ(plan.instrumentPlan.downlinkDbm[7], -75.0);
        for (const unsigned int type : {kC2kRxMainRecordType, kC2kRxDiversityRecordType}) {
            const auto table = NvramRecord<C2kRxGainTable>(0, type);
            const int path = type == kC2kRxMainRecordType ? 0 : 1;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(table.subbands[k].maxChannel, kRxChannels[k]);
                for (int m = 0; m < 3; ++m) {
                    EXPECT_NEAR(table.subbands[k].compensationDb[m],
                                ExpectedRx(path, m, kRxChannels[k]), rxTolerance)
                        << "record " << type << " sub-band " << k << " LNA mode " << m;
                }
                EXPECT_EQ(table.subbands[k].compensationDb[3], 0.0);
            }
            EXPECT_EQ(table.subbands[3].maxChannel, 0);
        }
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kPaControlRecordType);
        for (int s = 0; s < kSections; ++s) {
            // The gain corrected once by the miss its step measured on the mid channel.
            EXPECT_NEAR(pa.sections[s].paGainDb,
                        kInitialGain[s] + Output(s, kInitialGain[s], kMid) - kPrf[s], 1e-9)
                << "section " << s;
        }
        const auto coupler = NvramRecord<C2kCouplerLossTable>(0, kC2kCouplerLossRecordType);
        const auto paSubbands = NvramRecord<C2kPaSubbandTable>(0, kC2kPaSubbandRecordType);
        const auto pdSubbands =
            NvramRecord<C2kCouplerSubbandTable>(0, kC2kCouplerSubbandRecordType);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(coupler.lossDb[m], truth.c2kTx.couplerLossDb[0][m] - DetectorRipple(kMid),
                        1e-9)
                << "PA mode " << m << " from section " << kCouplerSection[m];
            for (int f = 0; f < 5; ++f) {
                const int s = kSubbandSection[m];
                EXPECT_NEAR(
                    paSubbands.subbands[f].compensationDb[m],
                    Output(s, kInitialGain[s], kTxChannels[f]) - Output(s, kInitialGain[s], kMid),
                    1e-9)
                    << "PA mode " << m << " sub-band " << f;
            }
        }
        for (int f = 0; f < 5; ++f) {
            EXPECT_EQ(pdSubbands.subbands[f].maxChannel, kTxChannels[f]);
            EXPECT_NEAR(pdSubbands.subbands[f].compensationDb,
                        DetectorRipple(kMid) - DetectorRipple(kTxChannels[f]), 1e-9)
                << "sub-band " << f;
        }
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
}

// With the APC switch off the Tx item only arranges its steps: the sweep still carries them,
// but its tables are neither evaluated, checked nor written.
TEST_F(C2kFhc, ADisabledItemOnlyArrangesItsSteps) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC, 0);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(JournalledFields("QUOR_C2K_FhcStart_r"),
              (std::vector<std::string>{"timeout=5400 tx=40 rx=40 step=10000"}));
    for (const unsigned int type : {kC2kPaControlRecordType, kC2kPaSubbandRecordType,
                                    kC2kCouplerLossRecordType, kC2kCouplerSubbandRecordType}) {
        EXPECT_EQ(Written(0, type), 0u) << "record " << type;
    }
    EXPECT_FALSE(CalibrationData().SectionExists("C2K BC0 TX"));
    EXPECT_NEAR(NvramRecord<C2kRxGainTable>(0, kC2kRxMainRecordType).subbands[1].compensationDb[1],
                ExpectedRx(0, 1, 400), 1e-9);
    EXPECT_GE(LinesWith("CC2kFhcClass::ArrangeTesterCalibrationPlan()"), 1u);
}

// With RXD Two Port the sweep measures only the main path: the diversity record keeps its own
// INI channels and values, and is not re-keyed by the main path's channels.
TEST_F(C2kFhc, ADiversityPathTheSweepDoesNotMeasureKeepsItsOwnChannels) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    UseIni(RxSection("C2K BC0 RX", "100,400,700") + RxSection("C2K BC0 Div RX", "150,450,750") +
           TxSection(0, "100,250,400,550,700"));
    ASSERT_EQ(Run(), 0u);
    const C2kRxGainTable& div = rx_->Table(0, 1);
    const uint16_t own[3] = {150, 450, 750};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(div.subbands[k].maxChannel, own[k]) << "sub-band " << k;
        EXPECT_EQ(div.subbands[k].compensationDb[1], 0.25) << "sub-band " << k;
    }
    EXPECT_NEAR(rx_->Table(0, 0).subbands[1].compensationDb[1], ExpectedRx(0, 1, 400), 1e-9);
}

// A failure of a driven item that is no error status is the fast-hopping item's own 3000,
// logged under its operation as "<name>() failed.".
TEST_F(C2kFhc, ADrivenItemsFailureThatIsNoStatusIsLoggedAsTheOperationFailed) {
    class BrokenRx : public CC2kAgcClass {
      public:
        using CC2kAgcClass::CC2kAgcClass;
        void ParseCalibrationConfig() override { throw std::runtime_error("broken"); }
    };
    BrokenRx rx(handle_, id_);
    CC2kApcClass tx(handle_, id_);
    CC2kFhcClass item(handle_, id_, &rx, &tx);
    EXPECT_EQ(item.RunCalibration(true), 1u);
    const std::string name = "QUORCalibrationLibrary::CC2kFhcClass::ParseCalibrationConfig";
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(item.ErrorStatus().GetDetail(), name);
    EXPECT_EQ(LinesWith(name + "() failed."), 1u);
    EXPECT_TRUE(JournalledFields("QUOR_C2K_FhcStart_r").empty());
}

// Every band class is swept through its own ports and cable loss, one phone command each.
TEST_F(C2kFhc, EveryBandClassIsSweptThroughItsOwnPorts) {
    UseCfg(Cfg("0x03"));
    UseIni(RxSection("C2K BC0 RX", "100,400,700") + RxSection("C2K BC0 Div RX", "100,400,700") +
           TxSection(0, "100,250,400,550,700") + RxSection("C2K BC1 RX", "300,600,900") +
           RxSection("C2K BC1 Div RX", "300,600,900") + TxSection(1, "300,600,900"));
    ASSERT_EQ(Run(), 0u);
    std::vector<std::string> order;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_C2K_ConfigCableLoss_r" ||
            entry.function == "QUOR_C2K_FhcStart_r") {
            order.push_back(entry.function == "QUOR_C2K_FhcStart_r"
                                ? "sweep"
                                : entry.fields.substr(0, entry.fields.find(' ')));
        }
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"band=0", "band=0", "sweep", "band=1", "band=1", "sweep"}));
    EXPECT_EQ(item_->BandPlanCount(), 2u);
    EXPECT_EQ(item_->BandPlan(1).frequencySteps, 3);
}

// With no band class selected, or none the phone has, the plan is empty and the run passes:
// no port is switched, nothing is swept and no table reaches the phone.
TEST_F(C2kFhc, AnEmptyPlanPassesDoingNothing) {
    for (const char* mask : {"0x00", "0x30"}) {
        SCOPED_TRACE(mask);
        quorsim::journal::Clear();
        UseCfg(Cfg(mask));
        ASSERT_EQ(Run(), 0u);
        EXPECT_EQ(item_->BandPlanCount(), 0u);
        EXPECT_TRUE(JournalledFields("QUOR_C2K_FhcStart_r").empty());
        EXPECT_TRUE(JournalledFields("VANTIX_C2K_ConfigCableLoss_r").empty());
        for (const unsigned int type : {kC2kRxMainRecordType, kC2kPaControlRecordType}) {
            EXPECT_EQ(Written(0, type), 0u) << "record " << type;
        }
    }
}

// The FHC item's lookups of the Tx steps: power step p of the first frequency and the channel
// of frequency f, each answering -1 past the plan's P = 8 power steps and F = 5 frequencies.
TEST_F(C2kFhc, TheStepLookupsEndAtThePlansCounts) {
    ASSERT_EQ(Run(), 0u);
    const C2kFhcBandPlan& plan = item_->BandPlan(0);
    ASSERT_EQ(plan.powerSteps, 8);
    ASSERT_EQ(plan.frequencySteps, 5);
    struct Case {
        uint32_t index;
        double power;
        int32_t channel;
    };
    const Case cases[] = {{0, kPrf[0], kTxChannels[0]},
                          {4, kPrf[4], kTxChannels[4]},
                          {5, kPrf[5], -1},
                          {7, kPrf[7], -1},
                          {8, -1.0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(tx_->GetTxPowerOfStep(plan, c.index), c.power);
        EXPECT_EQ(tx_->GetTxChannelOfStep(plan, c.index), c.channel);
    }
}

// A band class without an Rx sub-band ("Subband max uarfcn" starting with 0) has no channel for
// its Rx steps: the plan fails with 2002 naming the Rx section before anything is swept.
TEST_F(C2kFhc, ABandWithoutRxSubbandsFailsThePlan) {
    UseIni(RxSection("C2K BC0 RX", "0,400,700") + RxSection("C2K BC0 Div RX", "0,400,700") +
           TxSection(0, "100,250,400,550,700"));
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(DeliveredCodes().back(), 2002u);
    EXPECT_NE(driver_testing::g_statuses.back().detail.find("C2K BC0 RX"), std::string::npos)
        << driver_testing::g_statuses.back().detail;
    EXPECT_TRUE(JournalledFields("QUOR_C2K_FhcStart_r").empty());
}

// A mid channel that is none of the Tx sub-bands fails the plan before anything is swept.
TEST_F(C2kFhc, AMidChannelOutsideTheSubbandsFailsThePlan) {
    UseCfg(Cfg("0x01", 384));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 1002u);
    EXPECT_TRUE(JournalledFields("QUOR_C2K_FhcStart_r").empty());
}

// An injected failure of the sweep's phone or instrument calls ends the run with a failure
// status (the phone command's 4001) and nothing written.
// A PA that gives out 2 dB below the top section's 24 dBm: the top section's gain is corrected
// once by the shortfall its step measured, written as evaluated, and the sub-band evaluation
// that follows still runs.
TEST_F(C2kFhc, APaThatGivesOutBelowTheTopLevelKeepsTheEvaluatedGain) {
    ASSERT_NO_FATAL_FAILURE(RunWithAPaThatGivesOutBelowTheTopSection());
    const double measured = Output(0, kInitialGain[0], kMid);
    EXPECT_LT(measured, kPrf[0] - 1.0) << "the truth's PA gives out";
    const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kPaControlRecordType);
    EXPECT_NEAR(pa.sections[0].paGainDb, kInitialGain[0] + measured - kPrf[0], 1e-9);
    EXPECT_GE(Written(0, kC2kPaSubbandRecordType), 1u);
    EXPECT_EQ(LinesWith("CC2kApcClass::EvaluateTxSubbandCalibrationResult() band(0)"), 1u);
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
}

// The same PA on a sweep of band classes 0 and 1: both are swept, evaluated and written.
TEST_F(C2kFhc, AWeakPaOnTwoBandClassesIsWrittenAsTheSweepEvaluatedIt) {
    UseCfg(Cfg("0x03"));
    UseIni(RxSection("C2K BC0 RX", "100,400,700") + RxSection("C2K BC0 Div RX", "100,400,700") +
           TxSection(0, "100,250,400,550,700") + RxSection("C2K BC1 RX", "300,600,900") +
           RxSection("C2K BC1 Div RX", "300,600,900") + TxSection(1, "300,600,900"));
    ASSERT_NO_FATAL_FAILURE(RunWithAPaThatGivesOutBelowTheTopSection());
    EXPECT_EQ(JournalledFields("QUOR_C2K_FhcStart_r").size(), 2u);
    for (uint32_t band = 0; band < 2; ++band) {
        const auto pa = NvramRecord<C2kPaControlTable>(band, kC2kPaControlRecordType);
        EXPECT_LT(pa.sections[0].paGainDb, kInitialGain[0] - 1.0) << "band class " << band;
    }
}

// Power noise at a quarter of the CFG's default 0.5 dB delta: every sweep of the sound phone
// passes its value check.
TEST_F(C2kFhc, PowerNoiseAtAQuarterOfTheDeltaPasses) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.5 / 4;
    quorsim::rf::SetNoise(sigma);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(Run(), 0u) << (driver_testing::g_statuses.empty()
                                     ? std::string()
                                     : driver_testing::g_statuses.back().detail);
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

// Absurd values where the sweep's confirm carries them: on the detector's coupler each step's
// report is the output less that loss; on the main Rx link a loss that is no number leaves
// the phone a level that is none. Each is the phone's failure, 4001 naming the sweep's
// command and the reading, before any evaluation turns it into a loss; a finite loss beyond
// any receiver only drives the phone to its floor or ceiling, a loss past the CFG's limits
// (4000). Either way no calibrated table is written and the transmitter is off.
TEST_F(C2kFhc, AbsurdReportsInTheSweepFailTheRunWithNothingWritten) {
    using c2k_absurd_testing::Place;
    const quorsim::PhoneTruth original = quorsim::truth::Of(Id());
    for (const Place place : {Place::kCoupler, Place::kMainRxLink}) {
        for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
            SCOPED_TRACE(testing::Message() << NameOf(place) << " " << absurd.value);
            quorsim::truth::Set(Id(), WithAbsurdValue(original, place, absurd.value));
            quorsim::journal::Clear();
            driver_testing::g_statuses.clear();
            EXPECT_EQ(Run(), 1u);
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            // This detector reports the output less the coupler's loss.
            c2k_absurd_testing::ExpectFailure(place, absurd.value, DeliveredCodes().back(),
                                              driver_testing::g_statuses.back().detail,
                                              "QUOR_C2K_FhcStart_r", absurd.asLoss);
            // The calibrated tables never go; the sub-band and Rx tables only with the INI's
            // values the sweep measures against.
            for (const unsigned int type : {kC2kPaControlRecordType, kC2kCouplerLossRecordType}) {
                EXPECT_EQ(Written(0, type), 0u) << "record " << type;
            }
            for (const unsigned int type : {kC2kPaSubbandRecordType, kC2kCouplerSubbandRecordType,
                                            kC2kRxMainRecordType, kC2kRxDiversityRecordType}) {
                EXPECT_EQ(Written(0, type), 1u) << "record " << type;
            }
            for (const unsigned int type : {kC2kRxMainRecordType, kC2kRxDiversityRecordType}) {
                const C2kRxGainTable held = NvramRecord<C2kRxGainTable>(0, type);
                for (int k = 0; k < 3; ++k) {
                    for (int m = 0; m < 8; ++m) {
                        EXPECT_EQ(held.subbands[k].compensationDb[m], 0.25)
                            << "record " << type << " sub-band " << k << " LNA mode " << m;
                    }
                }
            }
            EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        }
    }
}

// A Tx link whose loss makes every power of the sweep absurd (no number, infinite, beyond any
// transmitter): the fetch's readings fail the run with 5011 naming the call, before a PA gain
// or coupler loss is computed from them; no calibrated table is written.
TEST_F(C2kFhc, AbsurdTxPowersFailTheRunNamingTheFetch) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), mmc2k_testing::kTxPort, RF_PORT_TYPE_TX,
                                 {{8000, absurd.value}});
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(DeliveredCodes().back(), 5011u);
        const std::string reading =
            reading_testing::LossReadingStart("VANTIX_C2K_FHC_FetchResult_r", absurd);
        const std::string& detail = driver_testing::g_statuses.back().detail;
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        for (const unsigned int type : {kC2kPaControlRecordType, kC2kCouplerLossRecordType}) {
            EXPECT_EQ(Written(0, type), 0u) << "record " << type;
        }
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

TEST_F(C2kFhc, AFailedSweepCallEndsTheRun) {
    for (const char* call :
         {"QUOR_C2K_FhcStart_r", "VANTIX_C2K_FHC_PreSetting_r", "VANTIX_C2K_FHC_StartIteration_r",
          "VANTIX_C2K_FHC_FetchResult_r", "VANTIX_C2K_SwitchRfPort_r"}) {
        SCOPED_TRACE(call);
        quorsim::failures::Clear();
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        Fail(call);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_NE(DeliveredCodes().back(), 0u);
        if (std::string(call) == "QUOR_C2K_FhcStart_r") {
            EXPECT_EQ(DeliveredCodes().back(), 4001u);
        }
        EXPECT_EQ(Written(0, kC2kPaControlRecordType), 0u);
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
