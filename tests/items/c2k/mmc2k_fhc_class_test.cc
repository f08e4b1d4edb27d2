// The multi-mode C2K fast-hopping item on the bench with the run's Rx gain and Tx power items:
// the band plans it lists per pass, the sweeps it groups, and the losses, PA gains, coupler
// losses and sub-band compensations the two items evaluate from the sweeps, against the same
// bench measured step by step and against the phone's truth; the bench that makes it fail,
// the plan no sweep can hold, and every failing phone and instrument call that ends it.

#include <gtest/gtest.h>

#include <regex>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "items/c2k/c2k_absurd_truth_test_support.h"
#include "items/c2k/mmc2k_agc_class.h"
#include "items/c2k/mmc2k_apc_class.h"
#include "items/c2k/mmc2k_fhc_class.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "quorsim/c2k_fhc.h"
#include "quorsim/c2k_tx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using mmc2k_testing::Link;
using mmc2k_testing::MmC2kItemTest;

constexpr size_t kFeatureWord = 7;
constexpr uint32_t kOneXRttOnly = 1u << 4;
constexpr uint32_t kInstrumentType = 5;
constexpr size_t kC2kDeviceTypeOffset = 0x60;

std::string Repeated(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + value;
    }
    return text;
}

std::string RxSection(const std::string& name, const std::string& channels) {
    std::string text = "[" + name + "]\nSubband max uarfcn=" + channels +
                       "\nTemperature celsius=-20,0,10,25,40,55,70,85\n";
    for (int t = 0; t < 8; ++t) {
        for (int l = 0; l < 8; ++l) {
            text += "Temperature " + std::to_string(t) + " RX loss mode" + std::to_string(l) + "=" +
                    Repeated("0.25", 16) + "\n";
        }
    }
    return text;
}

std::string TxSection(const std::string& name, const std::string& channels) {
    std::string text = "[" + name + "]\n";
    const std::map<std::string, std::string> keys = {
        {"PA OCTLEVEL Sections", "8"},
        {"PA OCTLEVEL PMU Level PA Mode", "L,L,M,M,M,H,H,H"},
        {"PA OCTLEVEL PMU Level Prf", "-10,-3,2,6,10,14,18,22"},
        {"PA OCTLEVEL PMU Level PA Gain", "3,3,11,11,11,21,21,21"},
        {"PA OCTLEVEL PMU Level Vm0", "0,0,1,1,1,1,1,1"},
        {"PA OCTLEVEL PMU Level Vm1", "0,0,0,0,0,1,1,1"},
        {"PA OCTLEVEL PMU Level Dc2Dc", "600,600,1300,1400,1500,2600,3000,3400"},
        {"PA OCTLEVEL PA Phase Compensation", "0,5,-5"},
        {"Coupler loss", "2.5,2.5,2.5"},
        {"Subband max uarfcn", channels},
        {"Temperature celsius", "-20,0,10,25,40,55,70,85"},
    };
    for (const auto& [key, value] : keys) {
        text += key + "=" + value + "\n";
    }
    for (int level = 0; level < 8; ++level) {
        for (int t = 0; t < 8; ++t) {
            text += "Tx compensation pa gain pa level " + std::to_string(level) + " temperature " +
                    std::to_string(t) + "=" + Repeated("0", 16) + "\n";
        }
    }
    for (const char* mode : {"high", "middle", "low"}) {
        for (int t = 0; t < 8; ++t) {
            text += std::string("Tx compensation power detector pa ") + mode + " temperature " +
                    std::to_string(t) + "=" + Repeated("0", 16) + "\n";
        }
    }
    return text;
}

// Band class 0: three Rx sub-bands, five Tx sub-bands (mid 400); band class 1: three of each
// (mid 600).
const char* const kRxChannels[2] = {"200,400,600", "300,600,900"};
const char* const kTxChannels[2] = {"100,250,400,550,700", "300,600,900"};

std::string InitialValues() {
    std::string text;
    for (int band = 0; band < 2; ++band) {
        const std::string bc = "C2K BC" + std::to_string(band);
        for (const char* path : {" RX", " RX DIV", " RX SECOND"}) {
            for (const char* mode : {" High Power", " Low Power"}) {
                text += RxSection(bc + path + mode, kRxChannels[band]);
            }
        }
        for (const char* rf : {" TX 1xRTT", " TX EVDO"}) {
            text += TxSection(bc + rf, kTxChannels[band]);
        }
    }
    return text;
}

struct Records {
    MmC2kRxCalibrationData rx[2][3];
    MmC2kTxCalibrationData tx[2][2];
};

class MmC2kFhc : public MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_AGC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_APC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_FHC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 1);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 0);
        handle_->StartConfig().SetByte(kC2kDeviceTypeOffset, kInstrumentType);
        UseCfg(kCfg);
        UseIni(InitialValues());
    }

    uint32_t RunFhc() {
        rx_ = std::make_unique<CMMC2kAgcClass>(handle_, id_);
        tx_ = std::make_unique<CMMC2kApcClass>(handle_, id_);
        fhc_ = std::make_unique<CMMC2kFhcClass>(handle_, id_, rx_.get(), tx_.get());
        return fhc_->RunCalibration(true);
    }
    uint32_t RunSteps() {
        CMMC2kAgcClass rx(handle_, id_);
        if (const uint32_t result = rx.RunCalibration(true); result != 0) {
            return result;
        }
        CMMC2kApcClass tx(handle_, id_);
        return tx.RunCalibration(true);
    }
    Records PhoneRecords() const {
        Records records;
        for (int band = 0; band < 2; ++band) {
            for (int path = 0; path < 3; ++path) {
                records.rx[band][path] = quorsim::c2k_rx::Record(Id(), band, path);
            }
            for (int rf = 0; rf < 2; ++rf) {
                records.tx[band][rf] = quorsim::c2k_tx::Record(Id(), band, rf);
            }
        }
        return records;
    }
    // Each plan as "BC<band> <RF mode> <path> <Tx evaluated><Rx evaluated>".
    std::vector<std::string> PlanNames() const {
        std::vector<std::string> names;
        for (const auto& plan : fhc_->Plans()) {
            names.push_back("BC" + std::to_string(plan->bandClass) +
                            (plan->rfMode == 0 ? " 1xRTT " : " EVDO ") +
                            std::to_string(plan->path) + " " + std::to_string(plan->txEvaluated) +
                            std::to_string(plan->rxEvaluated));
        }
        return names;
    }
    std::vector<std::vector<uint32_t>> SweptBands() const {
        std::vector<std::vector<uint32_t>> bands;
        for (const quorsim::c2k_fhc::Sweep& sweep : quorsim::c2k_fhc::Sweeps(Id())) {
            bands.push_back(sweep.bandClasses);
        }
        return bands;
    }

    static constexpr const char* kCfg =
        "[C2K Common]\nC2K_BAND = 0x03\n"
        "[C2K TPC table]\nC2K_TPC_DELTA=0.05\nBC0_C2K_TPC_PA_LOW_GAIN_MIN=0\n"
        "BC1_C2K_TPC_PA_LOW_GAIN_MIN=0\nBC1_TPC_UARFCN_UL=600\n";
    std::unique_ptr<CMMC2kAgcClass> rx_;
    std::unique_ptr<CMMC2kApcClass> tx_;
    std::unique_ptr<CMMC2kFhcClass> fhc_;
};

// The sweep finds what the step-by-step items find on the same bench: the losses exactly (the
// same readings), the PA gains and coupler losses within the search's tolerance and 1/32 dB,
// the sub-band compensations within their resolution.
TEST_F(MmC2kFhc, FindsWhatTheStepByStepItemsFindOnTheSameBench) {
    for (const Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        UseLink(link);
        ASSERT_EQ(RunSteps(), 0u);
        const Records steps = PhoneRecords();
        ASSERT_EQ(RunFhc(), 0u);
        const Records swept = PhoneRecords();
        const double rxTolerance = link.rxNoiseDb > 0.0 ? 6.0 * link.rxNoiseDb : 1e-9;
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE("BC" + std::to_string(band));
            const MmC2kRxCalibrationData& a = steps.rx[band][0];
            const MmC2kRxCalibrationData& b = swept.rx[band][0];
            for (int mode = 0; mode < 2; ++mode) {
                for (int lna = 0; lna < 6; ++lna) {
                    for (int k = 0; k < 3; ++k) {
                        for (int t : {0, 4, 7}) {
                            EXPECT_NEAR(b.loss[mode][lna][t][k], a.loss[mode][lna][t][k],
                                        rxTolerance)
                                << "mode " << mode << " lna " << lna << " sub-band " << k;
                        }
                    }
                }
            }
            for (int rf = 0; rf < 2; ++rf) {
                const MmC2kTxCalibrationData& x = steps.tx[band][rf];
                const MmC2kTxCalibrationData& y = swept.tx[band][rf];
                for (int level = 0; level < 8; ++level) {
                    EXPECT_NEAR(y.level[level].paGainDb, x.level[level].paGainDb, 0.05 + 2.0 / 32)
                        << "RF mode " << rf << " level " << level;
                }
                for (int mode = 0; mode < 3; ++mode) {
                    EXPECT_NEAR(y.couplerLossDb[mode], x.couplerLossDb[mode], 2.0 / 32)
                        << "RF mode " << rf << " PA mode " << mode;
                }
                for (int f = 0; f < 5; ++f) {
                    EXPECT_EQ(y.channel[f], x.channel[f]);
                    for (int level : {0, 4, 7}) {
                        EXPECT_NEAR(y.paGainCompensationDb[level][3][f],
                                    x.paGainCompensationDb[level][3][f], 2.5 / 32)
                            << "level " << level << " sub-band " << f;
                    }
                    EXPECT_NEAR(y.detectorCompensationDb[1][3][f],
                                x.detectorCompensationDb[1][3][f], 2.5 / 32)
                        << "sub-band " << f;
                }
            }
        }
        // Against the truth: the coupler loss is the phone's plus the detector's ripple at the
        // mid channel, within 1/16 dB.
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double centre = truth.tx.at({quorsim::SimRat::kC2k, 0}).centreMHz;
        const double ripple =
            truth.c2kTx.detectorRippleDb[0] *
            std::sin(2.0 * 3.14159265358979323846 * (825.0 + 0.030 * 400 - centre) /
                     truth.c2kTx.detectorRipplePeriodMHz);
        EXPECT_NEAR(swept.tx[0][1].couplerLossDb[0], truth.c2kTx.couplerLossDb[0][0] + ripple,
                    2.0 / 32);
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        EXPECT_FALSE(quorsim::c2k_rx::ReceiverOn(Id()));
    }
}

// Without "RXD Check": EVDO plans with both halves, then 1xRTT Tx-only plans; with the
// multi-band switch on the RF modes still sweep apart, and every band boundary inside a sweep
// carries marker 1, the sweep's end marker 2.
TEST_F(MmC2kFhc, MainPassPlansAndSweepsPerRfMode) {
    ASSERT_EQ(RunFhc(), 0u);
    EXPECT_EQ(PlanNames(), (std::vector<std::string>{"BC0 EVDO 0 11", "BC1 EVDO 0 11",
                                                     "BC0 1xRTT 0 10", "BC1 1xRTT 0 10"}));
    EXPECT_EQ(SweptBands(), (std::vector<std::vector<uint32_t>>{{0, 1}, {0, 1}}));
    const MmC2kFhcBandPlan& plan = *fhc_->Plans()[0];
    // F = max(3 Rx, 5 Tx) = 5, P = max(6 + 6 LNA modes, 8 levels) = 12.
    EXPECT_EQ(plan.frequencySteps, 5);
    EXPECT_EQ(plan.powerSteps, 12);
    EXPECT_EQ(plan.request.txStepCount, 60);
    EXPECT_EQ(plan.request.rx[11].marker, 1);
    EXPECT_EQ(plan.request.rx[59].marker, 2);
    EXPECT_EQ(plan.request.tx[10].marker, 0);
    EXPECT_EQ(plan.request.tx[23].marker, 1);
    // Tx power steps past the 8 levels repeat the last one; frequencies past the Rx item's
    // sub-bands repeat the first channel.
    EXPECT_EQ(plan.request.tx[0].powerDbm, 22.0);
    EXPECT_EQ(plan.request.tx[11].powerDbm, -10.0);
    EXPECT_EQ(plan.request.rx[3 * 12].channel, 200);
    EXPECT_EQ(plan.request.stepUs, 10000);
    EXPECT_EQ(plan.request.rxReadyUs, 5200);
    const std::vector<quorsim::c2k_fhc::Sweep> sweeps = quorsim::c2k_fhc::Sweeps(Id());
    ASSERT_EQ(sweeps.size(), 2u);
    EXPECT_EQ(sweeps[0].txSteps, 60u + 36u);  // BC1: F 3, P 12
}

// The plan's Tx step lines are timed log lines like any other; only the evaluation's table,
// its header and rows, goes out without the time.
TEST_F(MmC2kFhc, ThePlansStepLinesAreTimedAndTheEvaluationTableIsNot) {
    driver_testing::g_lines.clear();
    ASSERT_EQ(RunFhc(), 0u);
    const std::regex timed(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )");
    size_t steps = 0;
    size_t headers = 0;
    for (const std::string& line : driver_testing::g_lines) {
        if (line.find("[     PA Gain] DUT TX Power Step(  1): Prf(  22.0)") != std::string::npos) {
            ++steps;
            EXPECT_TRUE(std::regex_search(line, timed)) << line;
        }
        if (line.find(" ID, Freq. , UARFCN, Power Step,") != std::string::npos) {
            ++headers;
            EXPECT_EQ(line.rfind(" ID, Freq. ,", 0), 0u) << line;
        }
    }
    EXPECT_GE(steps, 1u);
    EXPECT_GE(headers, 1u);
}

TEST_F(MmC2kFhc, TheDiversityPassTakesOneXRttWithTheDiversityAndSecondPaths) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, 1);
    ASSERT_EQ(RunFhc(), 0u);
    // The last arrangement is the diversity pass's.
    EXPECT_EQ(PlanNames(), (std::vector<std::string>{"BC0 1xRTT 1 11", "BC1 1xRTT 1 11",
                                                     "BC0 1xRTT 2 01", "BC1 1xRTT 2 01"}));
    EXPECT_EQ(SweptBands(), (std::vector<std::vector<uint32_t>>{{0, 1}, {0, 1, 0, 1}}));
    // The diversity record of band class 0 is calibrated, as step by step.
    const MmC2kRxCalibrationData swept = quorsim::c2k_rx::Record(Id(), 0, 1);
    CMMC2kAgcClass rx(handle_, id_);
    ASSERT_EQ(rx.RunCalibration(true), 0u);
    const MmC2kRxCalibrationData steps = quorsim::c2k_rx::Record(Id(), 0, 1);
    EXPECT_NEAR(swept.loss[0][2][4][1], steps.loss[0][2][4][1], 1e-9);
    EXPECT_NEAR(swept.loss[1][5][0][2], steps.loss[1][5][0][2], 1e-9);
}

TEST_F(MmC2kFhc, WithoutTheMultiBandSwitchEveryPlanSweepsAlone) {
    quorsim::c2k_fhc::SpecificSettings settings;
    settings.multiBand = 0;
    quorsim::c2k_fhc::SetSpecificSettings(Id(), settings);
    UseCapabilityWord(kFeatureWord, kOneXRttOnly);
    ASSERT_EQ(RunFhc(), 0u);
    EXPECT_EQ(PlanNames(), (std::vector<std::string>{"BC0 1xRTT 0 11", "BC1 1xRTT 0 11"}));
    EXPECT_EQ(SweptBands(), (std::vector<std::vector<uint32_t>>{{0}, {1}}));
}

// With the Tx power switch off the Tx item only arranges its half of the sweep: the phone
// keeps the initial Tx records (write mode 0) and no Tx check runs; the Rx records are
// calibrated.
TEST_F(MmC2kFhc, ADisabledItemOnlyArrangesItsSteps) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC, 0);
    ASSERT_EQ(RunFhc(), 0u);
    EXPECT_EQ(quorsim::c2k_tx::WriteMode(Id(), 0, 1), 0u);
    EXPECT_EQ(quorsim::c2k_tx::Record(Id(), 0, 1).level[7].paGainDb, 21.0);
    EXPECT_EQ(LinesWith("CMMC2kApcClass::EvaluateCalibrationResult()"), 0u);
    EXPECT_NE(quorsim::c2k_rx::Record(Id(), 0, 0).loss[0][0][4][0], 0.25);
    EXPECT_EQ(quorsim::c2k_fhc::Sweeps(Id()).size(), 2u);
}

// A path without Low Power LNA modes: the surplus power steps repeat the last High Power
// step, in the phone's steps and in the instrument's downlink powers alike.
TEST_F(MmC2kFhc, APathWithoutLowPowerModesRepeatsItsLastHighPowerStep) {
    for (int band = 0; band < 2; ++band) {
        MmC2kRxLnaConfigBlock block = quorsim::c2k_rx::LnaConfig(Id(), band);
        block.points[0].lpmCount = 0;
        quorsim::c2k_rx::SetLnaConfig(Id(), band, block);
    }
    ASSERT_EQ(RunFhc(), 0u);
    const MmC2kRxLnaConfigBlock block = quorsim::c2k_rx::LnaConfig(Id(), 0);
    const MmC2kFhcBandPlan& plan = *fhc_->Plans()[0];
    ASSERT_EQ(plan.powerSteps, 8);  // 8 PA levels, 6 LNA modes
    for (int p = 5; p < 8; ++p) {
        EXPECT_EQ(plan.request.rx[p].powerMode, 0) << p;
        EXPECT_EQ(plan.request.rx[p].lnaMode, 5) << p;
        EXPECT_EQ(plan.instrumentPlan.downlinkDbm[p], block.points[0].hpmPoint[5]) << p;
    }
}

// Instrument settings the sweep cannot take: a plan larger than the instrument's step limit,
// a step duration beyond the request's 16-bit microseconds.
TEST_F(MmC2kFhc, SettingsNoSweepCanTakeAreRefusedBeforeAnySweep) {
    quorsim::c2k_fhc::SpecificSettings small;
    small.maxTxSteps = 50;
    quorsim::c2k_fhc::SpecificSettings slow;
    slow.stepMs = 70;
    for (const quorsim::c2k_fhc::SpecificSettings& settings : {small, slow}) {
        driver_testing::g_statuses.clear();
        quorsim::c2k_fhc::SetSpecificSettings(Id(), settings);
        EXPECT_EQ(RunFhc(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002u);
        EXPECT_EQ(Sent("QUOR_MMC2K_StartFhc_r"), 0u);
    }
}

// A failure in one of the configuration guards marks the report failed with that guard's own
// item before it ends the run: the Rx item's configuration, the Tx item's, and the sweep's own.
TEST_F(MmC2kFhc, AConfigurationFailureMarksTheReportWithItsGuard) {
    quorsim::c2k_fhc::SpecificSettings slow;
    slow.stepMs = 70;
    const struct {
        std::string cfg;
        quorsim::c2k_fhc::SpecificSettings settings;
        const char* mark;
    } cases[] = {
        {std::string(kCfg) + "[C2K RSSI/LNA table]\nC2K_RSSI_P_DL=20\n", {},
         "C2K-AGC-DllParseCfgFileFail"},
        {std::string(kCfg) + "C2K_TPC_RECURSIVE_TIMES=0\n", {},
         "C2K_APC --- Dll Parse cfg file Fail"},
        {kCfg, slow, "C2K-FHC-AGC-Dll-ParseCfgFileFail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        UseCfg(c.cfg);
        quorsim::c2k_fhc::SetSpecificSettings(Id(), c.settings);
        driver_testing::g_rows.clear();
        driver_testing::g_statuses.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        EXPECT_EQ(RunFhc(), 1u);
        handle_->RegisterReportCallback(nullptr, nullptr);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 1002u);
        EXPECT_EQ(driver_testing::FailedRows(c.mark).size(), 1u);
        EXPECT_EQ(Sent("QUOR_MMC2K_StartFhc_r"), 0u);
    }
}

// A main receiver that loses 14 dB more than the limits allow: the sweep measures it and the
// Rx item's check fails the run.
TEST_F(MmC2kFhc, AWeakReceiverFailsTheCheck) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx.at({quorsim::SimRat::kC2k, 1, 0}).lossDb = 14.0;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(RunFhc(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4000u);
}

// A PA that gives out 2 dB below the top level (22 dBm): no landing power is judged, so the
// run passes; each band class's top level is corrected by the 2 dB and more it lacked, the
// sub-band evaluation follows, and the phone gets the evaluated gains.
TEST_F(MmC2kFhc, APaThatGivesOutBelowTheTopLevelKeepsTheEvaluatedGain) {
    constexpr double kTopDbm = 22.0;  // the top level's PRF, no wanted offset
    constexpr double kTopIniGainDb = 21.0;
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.paSaturationDbm = kTopDbm - 2.0;
    quorsim::truth::Set(Id(), truth);
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    EXPECT_EQ(RunFhc(), 0u) << (driver_testing::g_statuses.empty()
                                    ? std::string()
                                    : driver_testing::g_statuses.back().detail);
    handle_->RegisterReportCallback(nullptr, nullptr);
    EXPECT_TRUE(driver_testing::FailedRows("Tx-PA").empty());
    EXPECT_TRUE(driver_testing::LinesWith("Tx levels failed").empty());
    EXPECT_GE(
        driver_testing::LinesWith("CMMC2kApcClass::EvaluateTxSubbandCalibrationResult()").size(),
        2u);
    // The bench's output never passes 20 dBm: the top level's gain drops by at least 2 dB.
    const Records after = PhoneRecords();
    for (int band = 0; band < 2; ++band) {
        EXPECT_LE(after.tx[band][0].level[7].paGainDb, kTopIniGainDb - 2.0 + 1.0 / 32)
            << "band class " << band;
    }
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
}

// Absurd values on the bench, where the sweep's confirm carries them: on the detector's coupler
// every step's report is the output plus that loss, and on the main Rx link a loss that is no
// number leaves the phone a level that is none. Each is the phone's failure, 4001 naming the
// sweep's command and the reading, before any evaluation turns it into a loss; a finite loss
// beyond any receiver only drives the phone to its floor or ceiling, a path loss the Rx check
// refuses (4000). Either way the phone keeps the INI's values and the transmitter is off.
TEST_F(MmC2kFhc, AbsurdReportsInTheSweepFailTheRunAndThePhoneKeepsTheIni) {
    using c2k_absurd_testing::Place;
    const quorsim::PhoneTruth original = quorsim::truth::Of(Id());
    const double iniGains[8] = {3, 3, 11, 11, 11, 21, 21, 21};
    for (const Place place : {Place::kCoupler, Place::kMainRxLink}) {
        for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
            SCOPED_TRACE(testing::Message() << NameOf(place) << " " << absurd.value);
            quorsim::truth::Set(Id(), WithAbsurdValue(original, place, absurd.value));
            driver_testing::g_statuses.clear();
            EXPECT_EQ(RunFhc(), 1u);
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            // This detector reports the output plus the coupler's loss.
            c2k_absurd_testing::ExpectFailure(
                place, absurd.value, driver_testing::g_statuses.back().code,
                driver_testing::g_statuses.back().detail, "QUOR_MMC2K_StartFhc_r", absurd.asGain);
            const Records after = PhoneRecords();
            for (int level = 0; level < 8; ++level) {
                EXPECT_EQ(after.tx[0][0].level[level].paGainDb, iniGains[level]) << level;
            }
            for (const double loss : after.tx[0][0].couplerLossDb) {
                EXPECT_EQ(loss, 2.5);
            }
            for (const auto& mode : after.rx[0][0].loss) {
                for (const auto& lna : mode) {
                    for (const auto& temperature : lna) {
                        for (const double loss : temperature) {
                            ASSERT_EQ(loss, 0.25);
                        }
                    }
                }
            }
            EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        }
    }
}

// A Tx link whose loss makes every power of the sweep absurd (no number, infinite, beyond any
// transmitter): the fetch's readings fail the run with 5011 naming the call, before a PA gain
// or coupler loss is computed from them; the phone keeps the INI's Tx values.
TEST_F(MmC2kFhc, AbsurdTxPowersFailTheRunNamingTheFetch) {
    const double iniGains[8] = {3, 3, 11, 11, 11, 21, 21, 21};
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), mmc2k_testing::kTxPort, RF_PORT_TYPE_TX,
                                 {{8000, absurd.value}});
        driver_testing::g_statuses.clear();
        EXPECT_EQ(RunFhc(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 5011u);
        const std::string reading =
            reading_testing::LossReadingStart("VANTIX_C2K_FHC_FetchResult_r", absurd);
        const std::string& detail = driver_testing::g_statuses.back().detail;
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        const Records after = PhoneRecords();
        for (int level = 0; level < 8; ++level) {
            EXPECT_EQ(after.tx[0][0].level[level].paGainDb, iniGains[level]) << level;
        }
        for (const double loss : after.tx[0][0].couplerLossDb) {
            EXPECT_EQ(loss, 2.5);
        }
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

// Power noise at a quarter of the CFG's 0.05 dB delta: every sweep of the sound phone passes
// its value check.
TEST_F(MmC2kFhc, PowerNoiseAtAQuarterOfTheDeltaPasses) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05 / 4;
    quorsim::rf::SetNoise(sigma);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunFhc(), 0u) << (driver_testing::g_statuses.empty()
                                        ? std::string()
                                        : driver_testing::g_statuses.back().detail);
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

TEST_F(MmC2kFhc, EveryFailingCallEndsTheRunAsAFailure) {
    for (const char* function :
         {"VANTIX_C2K_GET_SpecificSettings_r", "VANTIX_C2K_FHC_PreSetting_r",
          "VANTIX_C2K_FHC_StartIteration_r", "QUOR_MMC2K_StartFhc_r",
          "VANTIX_C2K_FHC_FetchResult_r", "QUOR_MMC2K_SetRxData_r", "QUOR_MMC2K_SetTxData_r"}) {
        SCOPED_TRACE(function);
        driver_testing::g_statuses.clear();
        Fail(function);
        EXPECT_EQ(RunFhc(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_NE(driver_testing::g_statuses.back().code, 0u);
        quorsim::failures::Clear();
    }
    driver_testing::g_statuses.clear();
    Fail("QUOR_MMC2K_StartFhc_r");
    EXPECT_EQ(RunFhc(), 1u);
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4001u);
    EXPECT_NE(driver_testing::g_statuses.back().detail.find("Command:QUOR_MMC2K_StartFhc_r"),
              std::string::npos);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
