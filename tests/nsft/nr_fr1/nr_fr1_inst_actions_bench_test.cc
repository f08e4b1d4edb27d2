#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nr_fr1_bench_fixture.h"
#include "nsft/nr_fr1/nr_fr1_dut_request.h"
#include "nsft/nr_fr1/nr_fr1_inst_actions.h"
#include "platform/sibling_calls.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_list.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "support/each_call_fails.h"
#include "support/journal_fields.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

using nr_fr1_testing::NrFr1FrameworkBenchTest;
using nr_fr1_testing::RecordingFramework;

constexpr char kRxTrigger[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
    "List Mode Trigger Mode=RX\n"
    "[NR NSFT Test Case_1]\nBAND Indicator=n1\nDownlink Bandwidth(MHz)=10\n"
    "Downlink Power (dBm)=-60,-70\n";

constexpr char kTxTrigger[] =
    "[NR NSFT Common Settings]\n"
    "Enable Query Adjusted Tx Power Info From Target=0\n"
    "TX Measurement Bandwidth(MHz)=10\nRX Measurement Bandwidth(MHz)=10\n"
    "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
    "Uplink Power (dBm)=20,10\n";

class NrFr1InstActionsBenchTest : public NrFr1FrameworkBenchTest {
  protected:
    // Stages 1 to 4 on the bench; the command the instrument is then given.
    void Plan(const std::string& cfg, const NrFr1RunFlags& flags) {
        UseCfg(cfg);
        framework_ = std::make_unique<RecordingFramework>(handle_, id_, flags);
        const auto outcome = framework_->RunCaught();
        ASSERT_EQ(outcome.result, 0) << outcome.detail;
        ASSERT_EQ(framework_->commands.size(), 1u);
        inputs_ = NrFr1InstListInputsOf(id_, logger_, framework_->Info(), framework_->Settings(),
                                        framework_->GetNrTestInfo());
    }
    const ListModeCommand& Command() const { return framework_->commands[0]; }

    TestFrameworkLogger logger_{3, nullptr};
    std::unique_ptr<RecordingFramework> framework_;
    NrFr1InstListInputs inputs_;
};

TEST_F(NrFr1InstActionsBenchTest, RxTriggeredListRunsOnTheInstrumentAtTheConfiguredLevels) {
    Plan(kRxTrigger, {false, true, false, false});
    NrFr1InstActions actions(id_, &logger_);
    CQuorErrorStatus status;
    ASSERT_EQ(actions.PreSetting(true, &status), 0u) << status.GetStatusText();
    ASSERT_EQ(actions.ConfigList(inputs_, Command(), &status), 0u) << status.GetStatusText();
    ASSERT_EQ(actions.StartList(true, false, &status), 0u) << status.GetStatusText();
    EXPECT_EQ(actions.StopList(&status), 0u) << status.GetStatusText();
    for (const char* call :
         {"VANTIX_NR_NSFT_ListMode_PreSetting_r", "VANTIX_NRFR1_SFFT_List_Config_r",
          "VANTIX_NRFR1_SFFT_List_Start_r", "VANTIX_NR_NSFT_ListMode_Stop_r"}) {
        EXPECT_EQ(Sent(call), 1u) << call;
    }
    // The window opens at the downlink sync level; the two RSSI steps at the CFG's powers.
    const NrFr1InstList& list = actions.List();
    ASSERT_EQ(list.Record().stepCount, 4u);
    EXPECT_EQ(list.Record().triggerMode, 1);
    EXPECT_EQ(list.Step(0).stepType, kInstListTriggerByRx);
    const float levels[] = {-60.0f, -70.0f};
    for (size_t k = 0; k < 2; ++k) {
        const SfftListRxStepInfo* rssi = list.RxInfo(k + 1);
        ASSERT_NE(rssi, nullptr);
        EXPECT_FLOAT_EQ(rssi->rxPowerDbm, levels[k]);
        EXPECT_EQ(rssi->band, 1);
        EXPECT_EQ(rssi->bandwidth, 10);
        EXPECT_EQ(rssi->handleCount, 1u);
        EXPECT_EQ(rssi->handles[0], id_);
        EXPECT_EQ(rssi->rxmCarkit, 6);  // the bench phone's Rx route 60 on car kits 6 and 7
        EXPECT_EQ(rssi->rxdCarkit, 7);
    }
    EXPECT_EQ(list.Step(3).stepType, kInstListStop);

    NrFr1CommandCarkits carkits;
    ASSERT_TRUE(CollectNrFr1CommandCarkits(false, {}, Command(), &carkits));
    EXPECT_TRUE(carkits.tx.empty());
    EXPECT_EQ(carkits.rxList, (std::vector<uint8_t>{6, 7}));
}

TEST_F(NrFr1InstActionsBenchTest, TheInstrumentRefusesWhatItCannotRun) {
    Plan(kRxTrigger, {false, true, false, false});
    {
        // Preset for the Tx trigger, then handed a list that waits for the downlink.
        NrFr1InstActions actions(id_, &logger_);
        CQuorErrorStatus status;
        ASSERT_EQ(actions.PreSetting(false, &status), 0u);
        EXPECT_EQ(actions.ConfigList(inputs_, Command(), &status), 1u);
        // The bench's refusal gives no code of its own: the configuration's failure names it.
        EXPECT_EQ(status.GetCode(), 5014);
        EXPECT_STREQ(status.GetDetail(), "VANTIX_NRFR1_SFFT_List_Config_r");
    }
    {
        // An instrument that now holds fewer Rx steps than the list asks.
        quorsim::NsftInstrumentLimits limits = quorsim::nsft::InstrumentLimits(Id());
        limits.maxRxSteps = 1;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        NrFr1InstActions actions(id_, &logger_);
        CQuorErrorStatus status;
        ASSERT_EQ(actions.PreSetting(true, &status), 0u);
        EXPECT_EQ(actions.ConfigList(inputs_, Command(), &status), 1u);
        EXPECT_EQ(status.GetCode(), 5014);
        // Without a list the start has nothing to run.
        CQuorErrorStatus start;
        EXPECT_EQ(actions.StartList(true, false, &start), 1u);
        EXPECT_EQ(start.GetCode(), 5003);
    }
}

TEST_F(NrFr1InstActionsBenchTest, TxListFetchFindsNothingOnAirWithoutThePhonesSequencer) {
    Plan(kTxTrigger, {true, false, false, false});
    NrFr1InstActions actions(id_, &logger_);
    CQuorErrorStatus status;
    ASSERT_EQ(actions.PreSetting(false, &status), 0u);
    ASSERT_EQ(actions.ConfigList(inputs_, Command(), &status), 0u) << status.GetStatusText();
    EXPECT_EQ(actions.List().TxMeasureCount(), 1u);  // SYNC_TX, one update, the stop
    ASSERT_EQ(actions.StartList(false, false, &status), 0u);
    EXPECT_EQ(actions.FetchResults(Command(), &status), 1u);
    // The instrument told why (nothing on air, 5002): its own error stands.
    EXPECT_EQ(status.GetCode(), 5002);
    EXPECT_TRUE(actions.Saved().empty());
}

// With the instrument shared, an Rx step names every DUT the instrument lists, at most 32;
// alone, the DUT itself. The instrument keeps such a list.
TEST_F(NrFr1InstActionsBenchTest, SharedInstrumentRxStepsNameTheDutsItLists) {
    Plan(kRxTrigger, {false, true, false, false});
    const struct {
        bool shared;
        std::vector<uint32_t> sharing;
        std::vector<uint32_t> want;
    } cases[] = {
        {false, {}, {static_cast<uint32_t>(Id())}},
        {true, {static_cast<uint32_t>(Id()), 11, 12}, {static_cast<uint32_t>(Id()), 11, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shared);
        if (!c.sharing.empty()) {
            quorsim::ports::SetSharingHandles(c.sharing);
        }
        CQuorErrorStatus status;
        ASSERT_EQ(NrFr1RxHandlesOf(id_, c.shared, &inputs_.rxHandles, &status), 0u);
        EXPECT_EQ(inputs_.rxHandles, c.want);
        NrFr1InstActions actions(id_, &logger_);
        ASSERT_EQ(actions.PreSetting(true, &status), 0u);
        ASSERT_EQ(actions.ConfigList(inputs_, Command(), &status), 0u) << status.GetStatusText();
        const SfftListRxStepInfo* rssi = actions.List().RxInfo(1);
        ASSERT_NE(rssi, nullptr);
        ASSERT_EQ(rssi->handleCount, c.want.size());
        for (size_t k = 0; k < c.want.size(); ++k) {
            EXPECT_EQ(rssi->handles[k], c.want[k]);
        }
    }
    std::vector<uint32_t> many;
    for (uint32_t h = 0; h < 40; ++h) {
        many.push_back(100 + h);
    }
    quorsim::ports::SetSharingHandles(many);
    CQuorErrorStatus status;
    ASSERT_EQ(NrFr1RxHandlesOf(id_, true, &inputs_.rxHandles, &status), 0u);
    ASSERT_EQ(inputs_.rxHandles.size(), 32u);
    EXPECT_EQ(inputs_.rxHandles.back(), 131u);

    quorsim::FailureSpec spec;
    spec.function = "VANTIX_Common_GetMultiDutsContext_r";
    spec.handle = Id();
    spec.result = -1;
    spec.errorCode = 5011;
    quorsim::failures::Inject(spec);
    CQuorErrorStatus refused;
    EXPECT_EQ(NrFr1RxHandlesOf(id_, true, &inputs_.rxHandles, &refused), 1u);
    EXPECT_NE(refused.GetCode(), 0);
    quorsim::failures::Clear();
}

// Each instrument call of the run, failed on its own without the instrument telling why,
// fails its operation under the operation's own code naming the call.
TEST_F(NrFr1InstActionsBenchTest, EachInstrumentCallFailedOnItsOwnFailsItsAction) {
    Plan(kRxTrigger, {false, true, false, false});
    const std::map<std::string, int32_t> codes = {{"VANTIX_NR_NSFT_ListMode_PreSetting_r", 5009},
                                                  {"VANTIX_NRFR1_SFFT_List_Config_r", 5014},
                                                  {"VANTIX_NRFR1_SFFT_List_Start_r", 5003},
                                                  {"VANTIX_NR_NSFT_ListMode_Stop_r", 5015}};
    std::vector<std::string> functions;
    for (const auto& entry : codes) {
        functions.push_back(entry.first);
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.resultOf = [](const testing_support::JournalCall&) { return -1; };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        NrFr1InstActions actions(id_, &logger_);
        CQuorErrorStatus status;
        const bool ok = actions.PreSetting(true, &status) == 0 &&
                        actions.ConfigList(inputs_, Command(), &status) == 0 &&
                        actions.StartList(true, false, &status) == 0 &&
                        actions.StopList(&status) == 0;
        EXPECT_FALSE(ok);
        EXPECT_EQ(status.GetCode(), codes.at(call.function));
        EXPECT_STREQ(status.GetDetail(), call.function.c_str());
    };
    testing_support::ExpectEachCallFails(testing_support::FirstCalls(functions), sweep);
}

// The phone holds no NR Rx tables for n41's route: armed with a well-formed request, it says
// the band is not calibrated, and the run fails with the band named.
TEST_F(NrFr1InstActionsBenchTest, ArmingOnABandThePhoneHoldsNoRxTablesForFails4006) {
    UseListBands();
    Plan(
        "[NR NSFT Common Settings]\n"
        "Enable Query Adjusted Tx Power Info From Target=0\n"
        "RX Measurement Bandwidth(MHz)=10\nList Mode Trigger Mode=RX\n"
        "[NR NSFT Test Case_1]\nBAND Indicator=n41\nDownlink Bandwidth(MHz)=10\n"
        "Downlink Power (dBm)=-60,-70\n",
        {false, true, false, false});
    NrFr1DutRequest request;
    std::string failure;
    ASSERT_TRUE(BuildNrFr1ListRequest(inputs_, Command(), &request, &failure)) << failure;
    NrSfftRxTriggerHeader header{};
    ASSERT_TRUE(NrFr1RxTriggerHeaderOf(inputs_, Command(), &header));
    EXPECT_EQ(header.header.trigger.verifyIndex, 62);  // n41's Rx route on the bench phone
    CQuorErrorStatus status;
    EXPECT_EQ(ArmNrFr1RxTriggerList(id_, logger_, header, request, &status), 1u);
    EXPECT_EQ(status.GetCode(), 4006);
    EXPECT_STREQ(status.GetDetail(), "Band 41 is not calibrated before testing");
    EXPECT_EQ(Sent("QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r"), 1u);

    // Any other refusal fails 4006 without a band.
    quorsim::FailureSpec spec;
    spec.function = "QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    CQuorErrorStatus other;
    EXPECT_EQ(ArmNrFr1RxTriggerList(id_, logger_, header, request, &other), 1u);
    EXPECT_EQ(other.GetCode(), 4006);
    EXPECT_STREQ(other.GetDetail(), "");
    quorsim::failures::Clear();
}

// One Rx-triggered command on the bench: the instrument configured and preset for the
// downlink trigger, the phone armed with the command's request, the list started (the phone
// hears its trigger), and the phone's report. The phone calibrated before holds its n1 route's
// true losses, so its RSSI is the level at its main path: the cell power less the cable's true
// 3 dB plus the 2 dB the instrument compensates.
TEST_F(NrFr1InstActionsBenchTest, RxTriggeredCommandRunsAndThePhoneReportsTheLevelAtItsPath) {
    constexpr int kCalIndex = 7;
    constexpr int kMainPort = 5;
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const quorsim::MmrfRxRouteTruth rx = nr_fr1_testing::N1RxRouteTruth(kCalIndex);
    truth.mmrf.rx[{1, 60}] = rx;
    quorsim::truth::Set(Id(), truth);
    quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kNr, 1, 0, -95.0);
    quorsim::rf::SetTrueLoss(Id(), kMainPort, 1, {{19000, 3.0}, {22000, 3.0}});
    quorsim::ports::SetBandLoss(quorsim::SimRat::kNr, 1, 1, quorsim::ports::kEveryCarkit,
                                {{19000, 2.0}, {22000, 2.0}});
    Plan(std::string(kRxTrigger) + "SNR Test Bit Map=1\n", {false, true, false, false});
    const uint32_t dlKhz =
        static_cast<uint32_t>(Command().listModeStepInfoVec[2].fr1Param.dlFrequency);
    quorsim_test::HoldNrRxLosses(Id(), rx, 60, {2110000, dlKhz, 2170000}, 0.0, 1, kCalIndex);
    // The port and cable loss the command's instrument action would set.
    ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(Id(), 1, kMainPort), 0);
    ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(Id(), 1, 1, 0, 6), 0);

    // The whole command: 0 with the phone's report, or the run's error.
    const auto runCommand = [&](NrFr1ConfirmResult* report, CQuorErrorStatus* status) -> uint32_t {
        NrFr1DutRequest request;
        NrSfftRxTriggerHeader header{};
        std::string failure;
        if (!BuildNrFr1ListRequest(inputs_, Command(), &request, &failure) ||
            !NrFr1RxTriggerHeaderOf(inputs_, Command(), &header)) {
            ADD_FAILURE() << "no request: " << failure;
            return 1;
        }
        NrFr1InstActions instrument(id_, &logger_);
        if (instrument.PreSetting(true, status) != 0 ||
            instrument.ConfigList(inputs_, Command(), status) != 0 ||
            ArmNrFr1RxTriggerList(id_, logger_, header, request, status) != 0 ||
            instrument.StartList(true, false, status) != 0) {
            return 1;
        }
        return QueryNrFr1RxTriggerReport(id_, logger_, Command(),
                                         inputs_.timing.triggerByRxOpenRxWindowTime,
                                         NrFr1SensitivityFormOf(inputs_), report, status);
    };
    NrFr1ConfirmResult report;
    CQuorErrorStatus status;
    ASSERT_EQ(runCommand(&report, &status), 0u) << status.GetStatusText();
    ASSERT_EQ(report.readings.size(), 3u);
    const double cellDbm[] = {-60.0, -70.0};
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_FALSE(report.readings[k].sensitivity);
        EXPECT_NEAR(report.readings[k].rssiDb[0], cellDbm[k] - 3.0 + 2.0, 1.0 / 32 + 1.0 / 256)
            << k;
    }
    // The sensitivity, referred to the instrument's level: the phone's -95 dBm at its path is
    // reached with the instrument 1 dB higher (3 dB lost, 2 compensated).
    ASSERT_TRUE(report.readings[2].sensitivity);
    EXPECT_NEAR(report.readings[2].sensitivityDbm[0], -95.0 + 3.0 - 2.0, 1.0 / 32);

    // With the phone's level readings noisy (0.5 dB a sample), the mean of a report's ten
    // samples stays within 0.7 dB (more than four deviations of the mean) of the truth.
    quorsim::NoiseSigma noise;
    noise.rxLevelDb = 0.5;
    quorsim::rf::SetNoise(noise);
    NrFr1ConfirmResult noisy;
    CQuorErrorStatus noisyStatus;
    ASSERT_EQ(runCommand(&noisy, &noisyStatus), 0u) << noisyStatus.GetStatusText();
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    ASSERT_EQ(noisy.readings.size(), 3u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(noisy.readings[k].rssiDb[0], cellDbm[k] - 3.0 + 2.0, 0.7) << k;
    }

    // The phone's trigger stage (detection and stop) against the open window: ending with
    // the window passes, a millisecond past it fails the run.
    const auto window = static_cast<uint16_t>(inputs_.timing.triggerByRxOpenRxWindowTime);
    ASSERT_GT(window, 2);
    for (const uint16_t over : {0, 1}) {
        SCOPED_TRACE(over);
        quorsim::nsft::SetRxTriggerTiming(
            Id(), {static_cast<uint16_t>(window - 2), static_cast<uint16_t>(2 + over)});
        NrFr1ConfirmResult late;
        CQuorErrorStatus lateStatus;
        const uint32_t result = runCommand(&late, &lateStatus);
        EXPECT_EQ(result, over);
        if (over != 0) {
            EXPECT_EQ(lateStatus.GetCode(), 4006);
            EXPECT_STREQ(lateStatus.GetDetail(), "fetch and stop time is longer than expected");
        }
    }

    // Each phone and instrument call of the command, failed on its own, fails the run that
    // passes without it.
    quorsim::nsft::SetRxTriggerTiming(Id(), quorsim::NsftRxTriggerTiming{});
    {
        NrFr1ConfirmResult again;
        CQuorErrorStatus againStatus;
        ASSERT_EQ(runCommand(&again, &againStatus), 0u) << againStatus.GetStatusText();
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        NrFr1ConfirmResult failed;
        CQuorErrorStatus failedStatus;
        EXPECT_NE(runCommand(&failed, &failedStatus), 0u);
        EXPECT_NE(failedStatus.GetCode(), 0);
    };
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls(
            {"VANTIX_NR_NSFT_ListMode_PreSetting_r", "VANTIX_NRFR1_SFFT_List_Config_r",
             "QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r", "VANTIX_NRFR1_SFFT_List_Start_r",
             "QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r"}),
        sweep);
}

// What the list carries of the run's switches, the phone's routes and its band information,
// read at the record's offsets: the command's port-switch flags (bytes 2 to 4), and of each Tx
// step info the customisation flag (9), the power (28, f32) and the slot byte (38). The two
// n41 power steps are the route's maximum (999) and 10 dBm; the bench phone's n41 Tx route 52
// announces 23 dBm (736/32) up to 100 MHz. The Elva phone's own band information names n1.
TEST_F(NrFr1InstActionsBenchTest, TheListCarriesTheRunsSwitchesTheRoutesMaximumAndTheBandInfo) {
    UseListBands();
    const std::string common =
        "[NR NSFT Common Settings]\n"
        "Enable Query Adjusted Tx Power Info From Target=0\n"
        "TX Measurement Bandwidth(MHz)=10\n";
    const std::string n41 =
        "[NR NSFT Test Case_0]\nBAND Indicator=n41\nUplink Bandwidth(MHz)=10\n"
        "Uplink Power (dBm)=999,10\n";
    const std::string n1 =
        "[NR NSFT Test Case_0]\nBAND Indicator=n1\nUplink Bandwidth(MHz)=10\n"
        "Uplink Power (dBm)=20,10\n";
    const struct {
        const char* name;
        std::string cfg;
        bool instrumentSwitchesPorts;
        bool phoneAnnouncesBandInfo;
        uint8_t switchFlags;  // bytes 2, 3 and 4 of the command
        uint8_t customisation;
        uint8_t slot;
        float firstPower;
    } cases[] = {
        {"TDD band, defaults", common + n41, true, true, 0, 0, 1, 23.0f},
        {"TDD band in burst mode", common + "Enable Burst Mode=1\n" + n41, true, true, 0, 0, 15,
         23.0f},
        {"ports switched within the list",
         common + "NR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE=1\n" + n41, true, true, 1, 0, 1, 23.0f},
        {"port switch asked, the instrument cannot",
         common + "NR_NSFT_TEST_SWITCH_PORT_IN_A_SEQUENCE=1\n" + n41, false, true, 0, 0, 1, 23.0f},
        {"FDD band of the phone's band information, burst mode on",
         common + "Enable Burst Mode=1\n" + n1, true, true, 0, 1, 1, 20.0f},
        {"the phone announces no band information", common + n1, true, false, 0, 0, 1, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::NsftInstrumentLimits limits = quorsim::nsft::InstrumentLimits(Id());
        limits.portSwitchSupported = c.instrumentSwitchesPorts;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
        if (!c.phoneAnnouncesBandInfo) {
            quorsim::capability::SetMmrfItem(Id(), 109, quorsim::capability::Capable(0));
            handle_->ResetTargetInfo();
        }
        Plan(c.cfg, {true, false, false, false});
        NrFr1InstActions actions(id_, &logger_);
        CQuorErrorStatus status;
        ASSERT_EQ(actions.PreSetting(false, &status), 0u) << status.GetStatusText();
        ASSERT_EQ(actions.ConfigList(inputs_, Command(), &status), 0u) << status.GetStatusText();
        const NrFr1InstList& list = actions.List();
        const auto* command = reinterpret_cast<const uint8_t*>(&list.Record());
        for (int at = 2; at <= 4; ++at) {
            EXPECT_EQ(command[at], c.switchFlags) << "byte " << at;
        }
        std::vector<float> powers;
        for (size_t k = 0; k < list.Record().stepCount; ++k) {
            const auto* info = reinterpret_cast<const uint8_t*>(list.TxInfo(k));
            if (info == nullptr) {
                continue;
            }
            EXPECT_EQ(info[9], c.customisation) << k;
            EXPECT_EQ(info[38], c.slot) << k;
            float power = 0;
            std::memcpy(&power, info + 28, sizeof power);
            powers.push_back(power);
        }
        ASSERT_EQ(powers.size(), 2u);
        EXPECT_FLOAT_EQ(powers[0], c.firstPower);
        EXPECT_FLOAT_EQ(powers[1], 10.0f);
    }
}

// A command without steps, a list that cannot be made from its steps, or a fetch before any
// list was configured, is a plan error: 3000 with nothing sent to the instrument.
TEST_F(NrFr1InstActionsBenchTest, AnEmptyCommandOrAFetchWithoutAListIsAPlanError) {
    Plan(kTxTrigger, {true, false, false, false});
    quorsim::journal::Clear();
    TestFrameworkLogger lines(id_, handle_);  // its lines reach the handle's log
    const ListModeCommand empty;
    // A stop with no step before it has no instrument step to end: the list cannot be made.
    ListModeCommand stopFirst = Command();
    stopFirst.listModeStepInfoVec.front().actionType = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP;
    const struct {
        const char* name;
        std::function<uint32_t(NrFr1InstActions&, CQuorErrorStatus*)> call;
        const char* line;
    } cases[] = {
        {"configuration of an empty command",
         [&](NrFr1InstActions& a, CQuorErrorStatus* s) { return a.ConfigList(inputs_, empty, s); },
         "[ExecuteInstActionConfigListMode] "},
        {"configuration of a list that cannot be made",
         [&](NrFr1InstActions& a, CQuorErrorStatus* s) {
             return a.ConfigList(inputs_, stopFirst, s);
         },
         "Generate Inst Command Failed -- Failed"},
        {"fetch of an empty command",
         [&](NrFr1InstActions& a, CQuorErrorStatus* s) { return a.FetchResults(empty, s); },
         "[ExecuteInstActionFetchResult] "},
        {"fetch before the list is configured",
         [&](NrFr1InstActions& a, CQuorErrorStatus* s) { return a.FetchResults(Command(), s); },
         "[ExecuteInstActionFetchResult] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target_testing::g_lines.clear();
        NrFr1InstActions actions(id_, &lines);
        CQuorErrorStatus status;
        EXPECT_EQ(c.call(actions, &status), 1u);
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Plan arrangement error");
        EXPECT_EQ(target_testing::LinesWith(c.line), 1u);
        EXPECT_TRUE(actions.Saved().empty());
    }
    EXPECT_EQ(Sent("VANTIX_NRFR1_SFFT_List_Config_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_NRFR1_SFFT_List_FetchResult_r"), 0u);
}

// The start carries the trigger side and the BIFT flag as the bytes 1 or 0.
TEST_F(NrFr1InstActionsBenchTest, TheStartCarriesTheTriggerSideAndTheBiftFlag) {
    Plan(kRxTrigger, {false, true, false, false});
    const struct {
        bool triggerByRx, bift;
        const char* fields;
    } cases[] = {{true, false, "triggerByRx=1 bift=0"}, {true, true, "triggerByRx=1 bift=1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        quorsim::journal::Clear();
        NrFr1InstActions actions(id_, &logger_);
        CQuorErrorStatus status;
        ASSERT_EQ(actions.PreSetting(true, &status), 0u) << status.GetStatusText();
        ASSERT_EQ(actions.ConfigList(inputs_, Command(), &status), 0u) << status.GetStatusText();
        actions.StartList(c.triggerByRx, c.bift, &status);
        EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_NRFR1_SFFT_List_Start_r", Id()),
                  (std::vector<std::string>{c.fields}));
        EXPECT_EQ(testing_support::FieldsOfCalls("VANTIX_NR_NSFT_ListMode_PreSetting_r", Id()),
                  (std::vector<std::string>{"bandwidth=0 trigger=1"}));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
