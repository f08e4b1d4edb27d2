// The legacy C2K fast-hopping item of the Quassa transceiver on the bench, driving the Quassa Rx
// gain and Tx power items: the main pass with diversity and the SHDR pass calibrate records 18
// to 23 and the Tx records against the phone's chain and detector truth on every link; the
// receive-path masks of the two ways of measuring diversity and the ports each pass switches;
// several band plans in one sweep within the instrument's step limits, with the retune flags
// at band boundaries; the instrument's durations and multi-band switch against the CFG's; a
// plan no sweep can hold; a PA that gives out; and the failures that end it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "items/c2k/c2k_absurd_truth_test_support.h"
#include "items/c2k/c2k_agc_class_quassa.h"
#include "items/c2k/c2k_apc_class_quassa.h"
#include "items/c2k/c2k_fhc_class_quassa.h"
#include "items/c2k/c2k_legacy_item_test_support.h"
#include "quorsim/c2k_fhc.h"
#include "quorsim/c2k_rx.h"
#include "quorsim/c2k_tx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_legacy_testing::C2kLegacyItemTest;
using mmc2k_testing::Link;
using Rx = CC2kAgcClassQuassa;

constexpr size_t kC2kDeviceTypeOffset = 0x60;
constexpr uint16_t kMid = 400;
constexpr uint16_t kTxChannels[5] = {100, 250, 400, 550, 700};
constexpr uint16_t kRxChannels[2] = {200, 400};
// The configured cell powers: High Power two LNA modes, Low Power three.
constexpr double kPoints[2][3] = {{-95.0, -76.0, 0.0}, {-95.0, -90.0, -84.0}};
constexpr uint32_t kModes[2] = {2, 3};
constexpr int kSections = 8;
constexpr int kPaModeOf[kSections] = {0, 0, 0, 1, 1, 1, 2, 2};
constexpr int kPrf[kSections] = {24, 20, 16, 12, 8, 4, 0, -4};
constexpr double kInitialGain[kSections] = {20, 20, 20, 10, 10, 10, 1, 1};
// The reference section of each PA mode: the first high one, the middle of the middle ones
// ((3 + 5 + 1) / 2), the last low one.
constexpr int kReferenceSection[3] = {0, 4, 7};
// F = the Tx item's five channels, P = its eight sections: 40 steps per band plan.
constexpr uint16_t kStepsPerPlan = 40;

// The initial Rx loss of temperature column t, different per column.
double InitialLoss(int t) {
    return 0.125 * t - 0.25;
}

std::string RxSections(int bandClass, const std::string& channels) {
    std::string text;
    for (const char* path : {"", " DIV", " SHDR"}) {
        for (const char* mode : {" High Power", " Low Power"}) {
            text += "[C2K BC" + std::to_string(bandClass) + " RX" + path + mode +
                    "]\nSubband max uarfcn=" + channels +
                    "\nTemperature celsius=-20,-10,0,10,25,40,60,80\n";
            for (int t = 0; t < 8; ++t) {
                for (int m = 0; m < 8; ++m) {
                    std::string values;
                    for (int k = 0; k < 16; ++k) {
                        values += (k ? "," : "") + std::to_string(InitialLoss(t));
                    }
                    text += "Temperature " + std::to_string(t) + " RX loss mode" +
                            std::to_string(m) + "=" + values + "\n";
                }
            }
        }
    }
    return text;
}

std::string TxSections(int bandClass, const std::string& channels) {
    const std::string stem = "[C2K BC" + std::to_string(bandClass) + " TX ";
    return stem +
           "EVDO]\nPA OCTLEVEL Sections=8\nPA OCTLEVEL PMU Level PA Mode=H,H,H,M,M,M,L,L\n"
           "PA OCTLEVEL PMU Level Prf=24,20,16,12,8,4,0,-4\n"
           "PA OCTLEVEL PMU Level PA Gain=20,20,20,10,10,10,1,1\nCoupler loss=2.5,2.5,2.5\n"
           "Subband max uarfcn=" +
           channels +
           "\nTemperature celsius=-20,-10,0,10,25,40,55,70\n"
           "Tx compensation pa gain pa high temperature 3=0.25,0.25,0.25,0.25,0.25\n" +
           stem + "1xRTT]\nSubband max uarfcn=" + channels +
           "\nTemperature celsius=-20,-10,0,10,25,40,55,70\n";
}

class C2kFhcQuassa : public C2kLegacyItemTest {
  protected:
    const char* ProfileName() const override { return "C2kLegacyQuassa"; }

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
        UseIni(RxSections(0, "200,400") + TxSections(0, "100,250,400,550,700"));
    }

    static std::string Cfg(const std::string& bands, const std::string& extra = "") {
        return "[C2K Common]\nC2K_BAND = " + bands +
               "\n[C2K RSSI/LNA table]\nHIGH_POWER_CALIBRATION_POINTS = -95,-76\n"
               "HIGH_POWER_LNA_MODE_NUM = 2\nLOW_POWER_CALIBRATION_POINTS = -95,-90,-84\n"
               "LOW_POWER_LNA_MODE_NUM = 3\n[C2K TPC table]\nBC0_C2K_TPC_PA_LOW_GAIN_MIN=0\n"
               "BC1_C2K_TPC_PA_LOW_GAIN_MIN=0\nBC0_TPC_UARFCN_UL=400\nBC1_TPC_UARFCN_UL=600\n" +
               extra;
    }
    void UseBothBandClasses() {
        UseCfg(Cfg("0x03"));
        UseIni(RxSections(0, "200,400") + TxSections(0, "100,250,400,550,700") +
               RxSections(1, "300,600") + TxSections(1, "300,450,600,750,900"));
    }
    void UseInstrumentType(uint8_t type) {
        handle_->StartConfig().SetByte(kC2kDeviceTypeOffset, type);
    }

    uint32_t Run() {
        rx_ = std::make_unique<CC2kAgcClassQuassa>(handle_, id_);
        tx_ = std::make_unique<CC2kApcClassQuassa>(handle_, id_);
        item_ = std::make_unique<CC2kFhcClassQuassa>(handle_, id_, rx_.get(), tx_.get());
        return item_->RunCalibration(true);
    }

    // The Rx loss of temperature index 4 the sweep must give: the configured point less the
    // phone's raw level of it (through the link) on the path in the power and LNA mode.
    double ExpectedLoss(int path, int mode, int lna, uint16_t channel, const Link& link) const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double point = kPoints[mode][lna];
        const double antenna = point - link.trueDb + link.configuredDb;
        const double raw = quorsim_test::ExpectedChainRxDbm(truth, quorsim::SimRat::kC2k, 0, path,
                                                            lna, antenna, 870.0 + 0.030 * channel) +
                           (mode == 1 ? truth.c2kRx.lowPowerOffsetDb[0][path] : 0.0);
        return point - raw;
    }
    double Output(int section, double gainDb, uint16_t channel) const {
        quorsim::TxCommand command;
        command.paMode = kPaModeOf[section];
        command.paLevel = kPaModeOf[section];
        command.targetDbm = kPrf[section] - gainDb;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kC2k, 0, command,
                                         825.0 + 0.030 * channel);
    }

    // Records 18 to 23 of band class 0: column 4 holds the truth, every column moved from its
    // initial value by the same delta.
    void ExpectRxRecords(const Link& link) const {
        const double tolerance = link.rxNoiseDb > 0.0 ? 5.0 * link.rxNoiseDb : 1e-9;
        for (int path = 0; path < 3; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                const auto record =
                    NvramRecord<C2kQuassaRxLossRecord>(0, kC2kQuassaRxRecordType[path][mode]);
                for (int k = 0; k < 2; ++k) {
                    EXPECT_EQ(record.channel[k], kRxChannels[k]);
                    for (uint32_t m = 0; m < kModes[mode]; ++m) {
                        EXPECT_NEAR(record.lossDb[4][m][k],
                                    ExpectedLoss(path, mode, m, kRxChannels[k], link), tolerance)
                            << "path " << path << " mode " << mode << " sub-band " << k << " LNA "
                            << m;
                        for (int t = 0; t < 8; ++t) {
                            EXPECT_NEAR(record.lossDb[t][m][k] - InitialLoss(t),
                                        record.lossDb[4][m][k] - InitialLoss(4), 1e-9);
                        }
                    }
                }
                EXPECT_EQ(record.channel[2], kC2kQuassaNoChannel);
            }
        }
    }

    // Records 24 to 29 of band class 0: the gains corrected by the misses their steps measured
    // on the mid channel, the coupler losses the truth's, and per PA mode its reference
    // section's deltas across the band in every temperature point of both air interfaces.
    void ExpectTxRecords() const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kQuassaPaControlRecordType);
        for (int s = 0; s < kSections; ++s) {
            EXPECT_NEAR(pa.sections[s].paGainDb,
                        kInitialGain[s] + Output(s, kInitialGain[s], kMid) - kPrf[s], 1e-9)
                << "section " << s;
        }
        const auto coupler = NvramRecord<C2kCouplerLossTable>(0, kC2kQuassaCouplerLossRecordType);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(coupler.lossDb[m], truth.c2kTx.couplerLossDb[0][m] - DetectorRipple(kMid),
                        1e-9)
                << "PA mode " << m;
        }
        const auto evdoPa = NvramRecord<C2kTempSubbandTable>(0, kC2kQuassaEvdoPaSubbandRecordType);
        const auto rttPa = NvramRecord<C2kTempSubbandTable>(0, kC2kQuassa1xPaSubbandRecordType);
        const auto evdoPd =
            NvramRecord<C2kTempSubbandTable>(0, kC2kQuassaEvdoDetectorSubbandRecordType);
        const auto rttPd =
            NvramRecord<C2kTempSubbandTable>(0, kC2kQuassa1xDetectorSubbandRecordType);
        for (int m = 0; m < 3; ++m) {
            const int s = kReferenceSection[m];
            for (int f = 0; f < 5; ++f) {
                const double paDelta =
                    Output(s, kInitialGain[s], kTxChannels[f]) - Output(s, kInitialGain[s], kMid);
                const double pdDelta = DetectorRipple(kMid) - DetectorRipple(kTxChannels[f]);
                for (int t = 0; t < 8; ++t) {
                    const double initial = m == 0 && t == 2 ? 0.25 : 0.0;
                    EXPECT_NEAR(evdoPa.compensationDb[m][t][f], initial + paDelta, 1e-9)
                        << "PA mode " << m << " sub-band " << f << " temperature " << t;
                    EXPECT_NEAR(rttPa.compensationDb[m][t][f], paDelta, 1e-9);
                    EXPECT_NEAR(evdoPd.compensationDb[m][t][f], pdDelta, 1e-9);
                    EXPECT_NEAR(rttPd.compensationDb[m][t][f], pdDelta, 1e-9);
                }
            }
        }
    }

    // The Quassa path codes of the sweeps' Rx steps (the step byte's bits 4 to 6) and the masks
    // of the band plans, per sweep.
    std::vector<std::string> Sweeps() const { return JournalledFields("QUOR_C2K_FhcStart_r"); }
    std::vector<uint32_t> Masks() const {
        std::vector<uint32_t> masks;
        for (size_t k = 0; k < item_->BandPlanCount(); ++k) {
            masks.push_back(item_->BandPlan(k).pathMask);
        }
        return masks;
    }

    std::unique_ptr<CC2kAgcClassQuassa> rx_;
    std::unique_ptr<CC2kApcClassQuassa> tx_;
    std::unique_ptr<CC2kFhcClassQuassa> item_;
};

// RXD Check on, RXD Two Port off: the main pass sweeps main and diversity together (mask 3),
// the diversity pass SHDR (mask 4); on a quiet bench, with noise and through a lossy
// compensated cable the phone then holds the truth's Rx losses in every temperature column and
// Tx tables calibrated from the main pass alone.
TEST_F(C2kFhcQuassa, TheMainAndShdrPassesCalibrateRxAndTxAgainstTheTruth) {
    for (const Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        UseLink(link);
        ASSERT_EQ(Run(), 0u);
        // 10 ms steps: 10,000 us x 40 steps / 1000 + 5000, one sweep per pass.
        EXPECT_EQ(Sweeps(), (std::vector<std::string>{"timeout=5400 tx=40 rx=40 step=10000",
                                                      "timeout=5400 tx=40 rx=40 step=10000"}));
        EXPECT_EQ(Masks(), std::vector<uint32_t>{Rx::kMaskShdr});
        EXPECT_EQ(item_->SweepRequest().rx[0].lnaMode, 0x40) << "SHDR: path code 4";
        ExpectRxRecords(link);
        ExpectTxRecords();
        EXPECT_EQ(LinesWith("CC2kApcClassQuassa::EvaluateCalibrationResult() band(0)"), 1u)
            << "the SHDR plan is not evaluated by the Tx item";
        // The item's steps are logged under its own name.
        for (const char* line : {"CC2kFhcClassQuassa::PopulateInitialValues()",
                                 "CC2kFhcClassQuassa::TesterPreSetting()",
                                 "CC2kFhcClassQuassa::ArrangeTesterCalibrationPlan()",
                                 "CC2kFhcClassQuassa::WriteCalibrationData()"}) {
            EXPECT_GE(LinesWith(line), 1u) << line;
        }
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
}

// RXD Two Port on: the main pass sweeps main alone (mask 1); the diversity pass sweeps the
// diversity plans, then the SHDR plans, through the instrument's Tx and diversity ports of the
// band class, and records 20 to 23 still hold the truth.
TEST_F(C2kFhcQuassa, TheTwoPortWaySweepsDiversityThenShdrThroughTheDiversityPort) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(Sweeps().size(), 3u);
    EXPECT_EQ(Masks(), (std::vector<uint32_t>{Rx::kMaskDiversity, Rx::kMaskShdr}));
    EXPECT_EQ(item_->BandPlan(0).request.rx[0].lnaMode, 0x30);
    const std::vector<std::string> switched = JournalledFields("VANTIX_C2K_SwitchRfPort_r");
    ASSERT_GE(switched.size(), 2u);
    EXPECT_NE(switched[switched.size() - 2].find("portType=0 port=1"), std::string::npos)
        << switched[switched.size() - 2];
    EXPECT_NE(switched.back().find("portType=2 port=3"), std::string::npos) << switched.back();
    EXPECT_EQ(JournalledFields("VANTIX_C2K_FHC_PreSetting_r").size(), 2u);
    ExpectRxRecords(mmc2k_testing::kQuiet);
    ExpectTxRecords();
}

// An item whose run switch is off only arranges its steps: the sweeps still carry them, but
// its records are neither evaluated, checked nor written; the other item's hold the truth.
TEST_F(C2kFhcQuassa, ADisabledItemOnlyArrangesItsSteps) {
    const struct {
        E_START_CONFIG_FLAG off;
        std::vector<unsigned int> unwritten;
    } cases[] = {
        {START_FLAG_C2K_APC, {24, 25, 26, 27, 28, 29}},
        {START_FLAG_C2K_AGC, {18, 19, 20, 21, 22, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.off);
        quorsim::journal::Clear();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_APC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_AGC, 1);
        handle_->StartConfig().SetFlag(c.off, 0);
        ASSERT_EQ(Run(), 0u);
        EXPECT_EQ(Sweeps(), (std::vector<std::string>{"timeout=5400 tx=40 rx=40 step=10000",
                                                      "timeout=5400 tx=40 rx=40 step=10000"}));
        for (const unsigned int type : c.unwritten) {
            EXPECT_EQ(Written(0, type), 0u) << "record " << type;
        }
        if (c.off == START_FLAG_C2K_APC) {
            ExpectRxRecords(mmc2k_testing::kQuiet);
        } else {
            ExpectTxRecords();
        }
    }
}

// Multi-band switch on, instrument maximum of 100 Tx steps: the two-port diversity pass's four
// band plans of 40 steps (diversity of band classes 0 and 1, then their SHDR) run as two
// sweeps of two plans; each plan's last step retunes but a sweep's last; a maximum of 80 still
// holds two plans, of 79 one.
TEST_F(C2kFhcQuassa, BandPlansShareASweepWithinTheInstrumentsStepLimits) {
    UseBothBandClasses();
    UseInstrumentType(5);
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    const struct {
        uint32_t maxTx;
        std::vector<std::string> iterations;
    } cases[] = {
        {100,
         {"plans=2 (bc0 F5 P8) (bc1 F5 P8)", "plans=2 (bc0 F5 P8) (bc1 F5 P8)",
          "plans=2 (bc0 F5 P8) (bc1 F5 P8)"}},
        {80,
         {"plans=2 (bc0 F5 P8) (bc1 F5 P8)", "plans=2 (bc0 F5 P8) (bc1 F5 P8)",
          "plans=2 (bc0 F5 P8) (bc1 F5 P8)"}},
        {79,
         {"plans=1 (bc0 F5 P8)", "plans=1 (bc1 F5 P8)", "plans=1 (bc0 F5 P8)",
          "plans=1 (bc1 F5 P8)", "plans=1 (bc0 F5 P8)", "plans=1 (bc1 F5 P8)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxTx);
        quorsim::journal::Clear();
        quorsim::c2k_fhc::SpecificSettings settings;
        settings.maxTxSteps = c.maxTx;
        quorsim::c2k_fhc::SetSpecificSettings(Id(), settings);
        ASSERT_EQ(Run(), 0u);
        EXPECT_EQ(JournalledFields("VANTIX_C2K_FHC_StartIteration_r"), c.iterations);
        EXPECT_EQ(item_->MaxTxSteps(), c.maxTx);
        EXPECT_EQ(Masks(), (std::vector<uint32_t>{Rx::kMaskDiversity, Rx::kMaskDiversity,
                                                  Rx::kMaskShdr, Rx::kMaskShdr}));
    }
    // The last sweep of the 80 case holds the SHDR plans of both band classes.
    quorsim::c2k_fhc::SpecificSettings settings;
    settings.maxTxSteps = 80;
    quorsim::c2k_fhc::SetSpecificSettings(Id(), settings);
    ASSERT_EQ(Run(), 0u);
    const C2kFhcRequest& sweep = item_->SweepRequest();
    ASSERT_EQ(sweep.txStepCount, 2 * kStepsPerPlan);
    ASSERT_EQ(sweep.rxStepCount, 2 * kStepsPerPlan);
    for (uint32_t k = 0; k < 2u * kStepsPerPlan; ++k) {
        const bool retune =
            (k % 8 == 7 && k % kStepsPerPlan != kStepsPerPlan - 1) || k == kStepsPerPlan - 1;
        EXPECT_EQ(sweep.tx[k].retune, retune ? 1 : 0) << k;
        EXPECT_EQ(sweep.rx[k].retune, retune ? 1 : 0) << k;
    }
    EXPECT_EQ(sweep.tx[kStepsPerPlan].bandClass, 1);
    EXPECT_EQ(sweep.rx[kStepsPerPlan].lnaMode & 0xF0, 0x40);
    // Both band classes' SHDR records hold the truth of band class 0 where it is checked.
    const auto shdr = NvramRecord<C2kQuassaRxLossRecord>(0, kC2kQuassaRxRecordType[2][0]);
    EXPECT_NEAR(shdr.lossDb[4][1][1], ExpectedLoss(2, 0, 1, 400, mmc2k_testing::kQuiet), 1e-9);
    EXPECT_EQ(NvramRecord<C2kQuassaRxLossRecord>(1, kC2kQuassaRxRecordType[2][0]).channel[1], 600);
}

// With the multi-band switch off (instrument type 0) every band plan has its own sweep, though
// the instrument's step limits would hold two.
TEST_F(C2kFhcQuassa, WithoutTheMultiBandSwitchEveryPlanHasItsOwnSweep) {
    UseBothBandClasses();
    UseInstrumentType(0);
    quorsim::c2k_fhc::SpecificSettings settings;
    settings.multiBand = 1;
    quorsim::c2k_fhc::SetSpecificSettings(Id(), settings);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(item_->MultiBand(), 0u);
    const std::vector<std::string> iterations =
        JournalledFields("VANTIX_C2K_FHC_StartIteration_r");
    ASSERT_GE(iterations.size(), 2u);
    for (const std::string& iteration : iterations) {
        EXPECT_EQ(iteration.rfind("plans=1 ", 0), 0u) << iteration;
    }
}

// The instrument's durations replace the CFG's unless the CFG asks for its own, and so does
// its multi-band switch; instrument type 0 never shares a sweep.
TEST_F(C2kFhcQuassa, TheInstrumentsTimingAndMultiBandSwitchUnlessTheCfgAsks) {
    UseInstrumentType(5);
    quorsim::c2k_fhc::SpecificSettings settings;
    settings.stepMs = 7;
    settings.multiBand = 1;
    quorsim::c2k_fhc::SetSpecificSettings(Id(), settings);
    const struct {
        const char* name;
        uint8_t type;
        std::string extra;
        const char* sweep;
        uint32_t multiBand;
    } cases[] = {
        {"the instrument's", 5, "", "timeout=5280 tx=40 rx=40 step=7000", 1},
        {"the CFG's", 5,
         "[C2K FHC Factory Settings]\nUSE_USER_INSTRUMENT_CONFIG=1\nMULTIPLE_BAND=0\n",
         "timeout=5400 tx=40 rx=40 step=10000", 0},
        {"instrument type 0", 0, "", "timeout=5280 tx=40 rx=40 step=7000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        UseInstrumentType(c.type);
        UseCfg(Cfg("0x01", c.extra));
        ASSERT_EQ(Run(), 0u);
        EXPECT_EQ(Sweeps().front(), c.sweep);
        EXPECT_EQ(item_->MultiBand(), c.multiBand);
    }
}

// A plan no sweep can hold (an instrument maximum below its 40 steps, or of 0) and durations
// the request's 16-bit microseconds cannot hold are refused with 1002 before any sweep; with
// no enabled band class nothing is swept and no port switched.
TEST_F(C2kFhcQuassa, PlansAndDurationsNoSweepCanHoldAreRefused) {
    const struct {
        const char* name;
        quorsim::c2k_fhc::SpecificSettings settings;
    } cases[] = {
        {"39 Tx steps", {1000, 39, 1, 5200, 10, 10}},
        {"no Rx step", {0, 1000, 1, 5200, 10, 10}},
        {"a 70 ms step", {1000, 1000, 1, 5200, 70, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        quorsim::c2k_fhc::SetSpecificSettings(Id(), c.settings);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(DeliveredCodes().back(), 1002u);
        EXPECT_TRUE(Sweeps().empty());
        EXPECT_EQ(Written(0, kC2kQuassaPaControlRecordType), 0u);
    }
    quorsim::journal::Clear();
    quorsim::c2k_fhc::SetSpecificSettings(Id(), {});
    // With no band class selected, or none the phone has, the plan is empty and passes: no
    // port is switched and neither the phone nor the instrument calibrates anything; text that
    // is no mask is still refused naming the key.
    const struct {
        const char* mask;
        uint32_t result;
    } selections[] = {{"0x00", 0u}, {"0x30", 0u}, {"zz", 1u}};
    for (const auto& c : selections) {
        SCOPED_TRACE(c.mask);
        quorsim::journal::Clear();
        UseCfg(Cfg(c.mask));
        driver_testing::g_statuses.clear();
        ASSERT_EQ(Run(), c.result);
        if (c.result != 0u) {
            EXPECT_EQ(DeliveredCodes().back(), 1002u);
            EXPECT_EQ(driver_testing::g_statuses.back().detail,
                      std::string("Section:[C2K Common], Keyword:C2K_BAND, value:") + c.mask);
        }
        EXPECT_TRUE(Sweeps().empty());
        EXPECT_TRUE(JournalledFields("VANTIX_C2K_SwitchRfPort_r").empty());
        EXPECT_TRUE(JournalledFields("VANTIX_C2K_FHC_StartIteration_r").empty());
        EXPECT_EQ(Written(0, kC2kQuassaPaControlRecordType), 0u);
        EXPECT_EQ(Written(0, kC2kQuassaRxRecordType[0][0]), 0u);
    }
}

// A PA that saturates at 20 dBm: the sweep corrects the first sections' gains by the shortfall
// it measured, and the check then fails the high PA mode's gain below its 18 dB minimum.
TEST_F(C2kFhcQuassa, APaThatGivesOutFailsTheCheck) {
    // 18 dB: the first sections need about 20 dB on a PA that does not give out.
    UseCfg(Cfg("0x01", "BC0_C2K_TPC_PA_HIGH_GAIN_MIN=576\n"));
    ASSERT_EQ(Run(), 0u);
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kLegacyQuassaBadPa"));
    handle_->ResetTargetInfo();
    quorsim::journal::Clear();
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    EXPECT_EQ(Run(), 1u);
    handle_->RegisterReportCallback(nullptr, nullptr);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "PA gain Dac");
    // No landing power of the sweep is judged: the failing row is the gain's.
    EXPECT_TRUE(driver_testing::FailedRows("Tx-PA0-Power").empty());
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::FailedRows("Mid-Tx-PA0-GainDAC");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_LT(rows[0].value, 576.0);
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
}

// A detector coupler the bench makes absurd: every Tx step of the sweep reports the output less
// that loss, a report no phone measures. The run fails with the phone's 4001 naming the
// sweep's command and the reading, before the Tx item turns it into a coupler loss: no PA
// table or coupler loss reaches the phone and the transmitter is off.
TEST_F(C2kFhcQuassa, AbsurdDetectorReportsInTheSweepFailTheRunNamingTheCommand) {
    using c2k_absurd_testing::Place;
    const quorsim::PhoneTruth original = quorsim::truth::Of(Id());
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::truth::Set(Id(), WithAbsurdValue(original, Place::kCoupler, absurd.value));
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        c2k_absurd_testing::ExpectFailure(Place::kCoupler, absurd.value, DeliveredCodes().back(),
                                          driver_testing::g_statuses.back().detail,
                                          "QUOR_C2K_FhcStart_r", absurd.asLoss);
        EXPECT_EQ(Written(0, kC2kQuassaPaControlRecordType), 0u);
        EXPECT_EQ(Written(0, kC2kQuassaCouplerLossRecordType), 0u);
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

// A Tx link whose loss makes every power of the sweep absurd (no number, infinite, beyond any
// transmitter): the fetch's readings fail the run with 5011 naming the call, before a PA gain
// or coupler loss is computed from them; no PA table or coupler loss reaches the phone.
TEST_F(C2kFhcQuassa, AbsurdTxPowersFailTheRunNamingTheFetch) {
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
        EXPECT_EQ(Written(0, kC2kQuassaPaControlRecordType), 0u);
        EXPECT_EQ(Written(0, kC2kQuassaCouplerLossRecordType), 0u);
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

// An injected failure of any one phone or instrument call of the run ends it with a failure
// status (the phone command's 4001) and nothing calibrated written.
TEST_F(C2kFhcQuassa, AFailedCallEndsTheRun) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_TWO_PORT, 1);
    for (const char* call :
         {"QUOR_C2K_FhcStart_r", "VANTIX_C2K_GET_SpecificSettings_r", "VANTIX_C2K_FHC_PreSetting_r",
          "VANTIX_C2K_FHC_StartIteration_r", "VANTIX_C2K_FHC_FetchResult_r",
          "VANTIX_C2K_SwitchRfPort_r", "VANTIX_C2K_ConfigCableLoss_r", "QUOR_C2K_WriteNvram_r",
          "QUOR_C2K_CalInitNvramEx_r"}) {
        for (const unsigned int nth : {1u, 3u}) {
            SCOPED_TRACE(std::string(call) + " call " + std::to_string(nth));
            quorsim::failures::Clear();
            quorsim::journal::Clear();
            driver_testing::g_statuses.clear();
            Fail(call, nth);
            const uint32_t result = Run();
            if (nth == 1) {
                EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the run makes the call";
            } else if (quorsim::failures::Pending() != 0) {
                continue;  // the run makes fewer calls of it
            }
            EXPECT_EQ(result, 1u);
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            EXPECT_NE(DeliveredCodes().back(), 0u);
            if (std::string(call) == "QUOR_C2K_FhcStart_r") {
                EXPECT_EQ(DeliveredCodes().back(), 4001u);
            }
            EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
