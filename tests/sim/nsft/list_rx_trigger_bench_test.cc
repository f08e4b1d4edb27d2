// The LTE list-mode sequencer started by the downlink: armed by its start, the phone runs its
// request when the instrument's list goes on air, each sub-action hearing the instrument's step
// in force at its time; the report query hands back the run. A phone that cannot hear its
// trigger (another band or frequency, too weak, an unwired port) reports the trigger timed out
// and runs nothing; one slow out of its trigger stage reports the time and measures late.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "quorsim/nsft_list.h"
#include "sim/nsft/list_rx_trigger_support.h"
#include "sim/nsft/nsft_file_support.h"

namespace quorsim_test {
namespace {

using Q::SfftRxResultConfirm;
using Q::SfftRxRssiConfirm;
using Q::SfftRxRssiParam;
using Q::SfftRxSensitivityConfirm;
using Q::SfftRxSensitivityParam;
using Q::SfftRxTriggerConfirm;
using Q::SfftRxTriggerHeader;
using Q::SfftRxTriggerParam;
using Q::SfftRxTriggerStartConfirm;

// The LTE bench with a phone armed to wait for the instrument's downlink. A test stores the Rx
// loss, arms the phone, starts the instrument's list and then queries, and the order matters:
// arming is refused while the band has no stored loss, and a query made before the instrument
// starts reports a timed-out trigger. The two confirms below carry each call's answer to the
// checks.
class LteRxTriggerListTest : public LteNsftBenchTest, protected RxTriggerPlans {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        // The two paths differ by 1 dB, so a figure taken from the wrong path shows. Tests that
        // work at the limit send -97 dBm, the main path's value here.
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 1, -96.0);
    }
    // What an Rx calibration that measured the truth at both test frequencies stores.
    void CalibrateRx(double shiftDb = 0.0) {
        // The shift goes into the stored loss and not into the truth, so the phone misreads its
        // level by that much: a shift of 2 dB makes a -70 dBm cell read -68 dBm.
        LtePathLossBlock block = CalibratedPathLoss(shiftDb);
        // Slot 1 holds the second step's downlink, for both paths.
        block.mainFrequency[1] = block.diversityFrequency[1] = kSecondDl;
        for (int mode = 0; mode < 6; ++mode) {
            for (int path = 0; path < 2; ++path) {
                // The channel counts in 100 kHz, and the truth is asked in kHz, hence the factor
                // of 100.
                const double loss =
                    quorsim::mmrf_truth::RxLossDb(rx_, path, 0, mode, kSecondDl * 100u) + shiftDb;
                auto& table = path == 0 ? block.mainLoss : block.diversityLoss;
                // Losses are stored in 1/32 dB, so a 2 dB shift adds 64. Rounding to the nearest
                // step keeps the error within 1/64 dB, inside the 1/32 dB the level checks allow.
                table[kTemperatureIndex][1][mode] =
                    static_cast<std::int16_t>(std::lround(32 * loss));
            }
        }
        ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &block, 5000), 0);
    }

    // The trigger travels twice, as the list's first record and in the start's header, so a test
    // that puts another trigger in its list passes the same one here.
    int Arm(const ListRequest& list, const SfftRxTriggerParam& trigger = Trigger()) {
        return ArmOn(0, list, trigger, &startConfirm_);
    }
    // The types asked for are derived from the request and are not a plain copy of it: a stop, for
    // one, comes back as a dummy.
    int Query(const ListRequest& list, std::size_t confirmSize = Q::kSfftListBufferBytes) {
        return Query(ConfirmTypes(list), confirmSize);
    }
    // Takes the types as given, so a test can ask for a list that does not match the armed run.
    int Query(const std::vector<std::uint16_t>& types,
              std::size_t confirmSize = Q::kSfftListBufferBytes) {
        return QueryOn(0, types, &confirm_, confirmSize);
    }
    // Reads the value field of the first `count` units. Call it after a query has filled the
    // confirm, with no more units than the run has, since the units are copied straight from the
    // buffer.
    std::vector<std::uint16_t> Results(std::size_t count) const {
        std::vector<std::uint16_t> results;
        for (std::size_t i = 0; i < count; ++i) {
            results.push_back(confirm_.Unit(i).value);
        }
        return results;
    }

    // Arming fills this one and querying fills the other; a later call of the same kind reuses it,
    // so take out what is needed before the next.
    SfftRxTriggerStartConfirm startConfirm_{};
    ListConfirm confirm_;
};

TEST_F(LteRxTriggerListTest, ThePhoneRunsEachStepAgainstTheInstrumentStepInForce) {
    CalibrateRx();
    const ListRequest list = TwoRssiSteps();
    ASSERT_EQ(Arm(list), 0);
    EXPECT_EQ(startConfirm_.status, 0u);
    EXPECT_EQ(startConfirm_.returnCode, 0u);
    TwoRssiInstrumentSteps(-70.0, -85.0).Start();
    ASSERT_EQ(Query(list), 0);

    // The units with a result are the trigger (0), the two RSSI starts (2 and 7) and the two
    // reports (4 and 9). The dummies, counter resets and the stop between them stay 0.
    EXPECT_EQ(Results(10), (std::vector<std::uint16_t>{1, 0, 1, 0, 1, 0, 0, 1, 0, 1}));
    const auto trigger = confirm_.RecordOf<SfftRxTriggerConfirm>(0);
    EXPECT_EQ(trigger.stage, 1u);
    EXPECT_EQ(trigger.result, 3u);
    const quorsim::NsftRxTriggerTiming timing = quorsim::nsft::RxTriggerTiming(0);
    EXPECT_EQ(trigger.fetchTimeMs, timing.fetchMs);
    EXPECT_EQ(trigger.stopTimeMs, timing.stopMs);
    // The phone must be out of its trigger stage before the instrument leaves the window, or its
    // later sub-actions slip against the instrument's steps.
    EXPECT_LE(trigger.fetchTimeMs + trigger.stopTimeMs, kWindowMs);
    EXPECT_EQ(confirm_.RecordOf<SfftRxRssiConfirm>(2).parameterResult, 1u) << "synced";
    EXPECT_EQ(confirm_.RecordOf<SfftRxRssiConfirm>(7).parameterResult, 1u);

    // Each report holds its own step's cell: main through a compensated cable, diversity 1.5 dB
    // below it through the cable nobody compensates.
    const double cells[] = {-70.0, -85.0};
    // The report units, one for each cell above.
    const std::size_t reports[] = {4, 9};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(cells[k]);
        const auto report = confirm_.RecordOf<SfftRxResultConfirm>(reports[k]);
        EXPECT_EQ(report.count, 10);
        EXPECT_NEAR(Mean(report.rssi[0], 10), cells[k], 1.0 / 32);
        EXPECT_NEAR(Mean(report.rssi[1], 10), cells[k] - kDiversityCableDb, 1.0 / 32);
        // RSRP is the power of one subcarrier, in 1/128 dB. The cell spreads its power over 50
        // resource blocks of 12 subcarriers, 600 in all or 27.8 dB, so -70 dBm gives about -97.8
        // dBm.
        EXPECT_NEAR(report.rsrp[0][0] / 128.0, cells[k] - 10.0 * std::log10(12.0 * 50), 1.0 / 16);
        EXPECT_EQ(report.crcNg, 0u) << "far above sensitivity";
        EXPECT_EQ(report.crcOk, 50u);
    }
    // A second query reads the same run.
    const std::vector<std::uint8_t> first = confirm_.Bytes();
    ASSERT_EQ(Query(list), 0);
    EXPECT_EQ(confirm_.Bytes(), first);
}

TEST_F(LteRxTriggerListTest, StepModeAndTheTriggeredListGiveTheSameFigures) {
    // The noise makes this a comparison of two independent measurements and not of one computed
    // figure with itself.
    quorsim::rf::SetNoise({0.0, 0.0, 0.3, 0.0});
    CalibrateRx();
    // A lossy cable on the main path, compensated by as much.
    quorsim::rf::SetTrueLoss(0, 2, 1, {{18000, 6.0}});
    // Matches the 6 dB put into the cable above. With the bench's usual 2.5 dB of compensation the
    // main path would read 3.5 dB low.
    quorsim::ports::SetBandLoss(SimRat::kLte, kBandIndex, 1, quorsim::ports::kEveryCarkit,
                                {{18000, 6.0}});
    ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(0, kBandIndex, 1, 0, 1), 0);
    const ListRequest list = TwoRssiSteps();
    ASSERT_EQ(Arm(list), 0);
    // The first step sits exactly at the main path's sensitivity, where blocks are partly lost and
    // the error count says something; the second step is not looked at here.
    TwoRssiInstrumentSteps(-97.0, -75.0).Start();
    ASSERT_EQ(Query(list), 0);
    const auto listed = confirm_.RecordOf<SfftRxResultConfirm>(4);

    // The same level again, now measured by the phone's direct Rx start without a list.
    Downlink(-97.0);
    ASSERT_EQ(StartRx(true, true), 0);
    const LteMixRxReport step = Report();
    // The same cell at the sensitivity: levels and error counts agree within the noise
    // averaged over ten samples, and both sit on the truth.
    const double tolerance = 4.0 * 0.3 / std::sqrt(10.0) * std::sqrt(2.0);
    // Four standard deviations of the difference of two ten-sample means: 0.3 / sqrt(10) is 0.095
    // dB, times sqrt(2) because both means scatter, times 4 gives 0.54 dB.
    EXPECT_NEAR(Mean(listed.rssi[0], 10), Mean(step.rssi[0], 10), tolerance);
    EXPECT_NEAR(Mean(listed.rssi[0], 10), -97.0, tolerance);
    EXPECT_NEAR(Mean(listed.rssi[1], 10), -97.0 - kDiversityCableDb, tolerance);
    // Both ways count the same number of blocks, which makes the error counts below comparable.
    EXPECT_EQ(listed.crcOk + listed.crcNg, step.goodCount + step.errorCount);
    EXPECT_NEAR(static_cast<double>(listed.crcNg), static_cast<double>(step.errorCount), 10.0);
    EXPECT_GT(listed.crcNg, 0u) << "at its sensitivity the main path loses blocks";
    // The noise is there: the ten samples of one report are not all alike.
    bool spread = false;
    // Comparing with the first sample is enough: if none differs from it, they are all alike.
    for (int v = 1; v < 10; ++v) {
        spread = spread || listed.rssi[0][v] != listed.rssi[0][0];
    }
    EXPECT_TRUE(spread);
}

TEST_F(LteRxTriggerListTest, AShiftedStoredLossShiftsTheReportAndSensitivityFollowsTheTruth) {
    // Two separate changes: the stored loss is 2 dB off and the true sensitivity is 3 dB worse.
    // The level report must show the first alone, the sensitivity report the second alone.
    CalibrateRx(2.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -94.0);
    ListRequest list;
    // Unit positions matter to the checks below: the level report is unit 4 and the sensitivity
    // record unit 7. The stop and the dummy between them give the phone time to change over.
    list.Add(Q::kSfftListTriggerByRx, Trigger(2), 9500)
        .Add(Q::kSfftListDummy, std::uint32_t{256}, kWindowMs)
        .Add(Q::kSfftListRxRssi, LteListRssi(), kRssiStartMs)
        .AddBare(Q::kSfftListResetCounter, kResetMs)
        .AddBare(Q::kSfftListGetRxResult, kReportMs)
        .AddBare(Q::kSfftListStop, kStopMs)
        .Add(Q::kSfftListDummy, std::uint32_t{1}, kFreqSwitchMs)
        .Add(Q::kSfftListRxSensitivity, LteListSensitivity(-80.0), kSensMs);
    ASSERT_EQ(Arm(list, Trigger(2)), 0);
    RxTriggerInstrumentList instrument;
    // A tone trigger: the window's tone sits 600 kHz above the carrier, as do the SNR steps'.
    instrument.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm, kDl, kBand, true)
        .Step(Q::kInstListSfftRxRssi, kResetMs + kRssiStartMs + kReportMs, -70.0)
        .Stop()
        .Step(Q::kInstListSfftRxSens, kFreqSwitchMs, -80.0, kDl, kBand, true)
        .Step(Q::kInstListSfftRxSens, kSensMs, -80.0, kDl, kBand, true);
    instrument.Start();
    ASSERT_EQ(Query(list), 0);
    EXPECT_EQ(confirm_.RecordOf<SfftRxTriggerConfirm>(0).result, 3u);
    const auto report = confirm_.RecordOf<SfftRxResultConfirm>(4);
    EXPECT_NEAR(Mean(report.rssi[0], 10), -70.0 + 2.0, 1.0 / 32) << "the stored loss 2 dB high";
    const auto sens = confirm_.RecordOf<SfftRxSensitivityConfirm>(7);
    EXPECT_EQ(sens.status, 0);
    EXPECT_NEAR(sens.sensitivity[0] / 32.0, -94.0, 1.0 / 32) << "the truth moved 3 dB";
    // The SNR is the level sent less the sensitivity: -80 + 94 = 14 dB, reported in 1/32 dB as
    // 448.
    EXPECT_NEAR(sens.snr[0] / 32.0, -80.0 + 94.0, 1.0 / 32);
}

TEST_F(LteRxTriggerListTest, APhoneThatCannotHearItsTriggerRunsNothing) {
    CalibrateRx();
    struct Case {
        const char* what;
        std::function<void(RxTriggerInstrumentList&)> window;
        // 0 makes the phone wait for the carrier, 2 for a tone.
        std::uint32_t signalType;
        // The Rx paths that listen: 1 is the main path alone, 3 is both, and with both it is
        // enough that one hears the trigger.
        std::uint16_t mask;
        // Changes the wiring for this case, after the loop has put the usual wiring back.
        std::function<void()> bench;
        bool triggered;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"on its band and frequency",
         [](RxTriggerInstrumentList& l) { l.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm); },
         0, 3, none, true},
        {"9 dB below the sync power, within the offset",
         [](RxTriggerInstrumentList& l) { l.Step(Q::kInstListTriggerByRx, kWindowMs, -69.0); }, 0,
         3, none, true},
        {"11 dB below it",
         [](RxTriggerInstrumentList& l) { l.Step(Q::kInstListTriggerByRx, kWindowMs, -71.0); }, 0,
         3, none, false},
        {"on another band",
         [](RxTriggerInstrumentList& l) {
             l.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm, kDl, 1);
         },
         0, 3, none, false},
        {"200 kHz off",
         [](RxTriggerInstrumentList& l) {
             // Two channel steps of 100 kHz.
             l.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm, kDl + 2);
         },
         0, 3, none, false},
        {"a tone where the phone waits for the carrier",
         [](RxTriggerInstrumentList& l) {
             l.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm, kDl, kBand, true);
         },
         0, 3, none, false},
        {"the carrier where the phone waits for a tone",
         [](RxTriggerInstrumentList& l) { l.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm); },
         2, 3, none, false},
        {"the main path's port unwired, main path only",
         [](RxTriggerInstrumentList& l) { l.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm); },
         0, 1, [] { ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, 7), 0); }, false},
        {"the main port unwired, the diversity path hears it",
         [](RxTriggerInstrumentList& l) { l.Step(Q::kInstListTriggerByRx, kWindowMs, kSyncDbm); },
         0, 3, [] { ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, 7), 0); }, true},
        // 9 dB below the sync power reaches the phone 3.5 dB lower through 6 dB of cable only
        // 2.5 dB of which are compensated.
        {"an under-compensated cable",
         [](RxTriggerInstrumentList& l) { l.Step(Q::kInstListTriggerByRx, kWindowMs, -69.0); }, 0,
         1,
         [] {
             // The phone then sees -69 - 3.5 = -72.5 dBm, 12.5 dB below the sync power and outside
             // the offset that still let -69 dBm through.
             quorsim::rf::SetTrueLoss(0, 2, 1, {{18000, 6.0}});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what an earlier case did to the port and the cable. Without it the unwired port
        // would carry over into the cases that follow.
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, 2), 0);
        quorsim::rf::SetTrueLoss(0, 2, 1, {{18000, kMainCableDb}});
        c.bench();
        ListRequest list;
        list.Add(Q::kSfftListTriggerByRx, Trigger(c.signalType, c.mask), 9500)
            .Add(Q::kSfftListDummy, std::uint32_t{256}, kWindowMs)
            .Add(Q::kSfftListRxRssi, LteListRssi(), kRssiStartMs)
            .AddBare(Q::kSfftListGetRxResult, kReportMs);
        ASSERT_EQ(Arm(list, Trigger(c.signalType, c.mask)), 0);
        RxTriggerInstrumentList instrument;
        c.window(instrument);
        instrument.Step(Q::kInstListSfftRxRssi, kRssiStartMs + kReportMs, -70.0);
        instrument.Start();
        // A timed-out trigger does not fail the query; it shows in the trigger's record.
        ASSERT_EQ(Query(list), 0);
        const auto trigger = confirm_.RecordOf<SfftRxTriggerConfirm>(0);
        EXPECT_EQ(trigger.stage, 1u);
        if (c.triggered) {
            EXPECT_EQ(trigger.result, 3u);
            EXPECT_EQ(Results(4), (std::vector<std::uint16_t>{1, 0, 1, 1}));
            EXPECT_EQ(confirm_.RecordOf<SfftRxResultConfirm>(3).count, 10);
        } else {
            EXPECT_EQ(trigger.result, 2u) << "timed out";
            EXPECT_EQ(trigger.fetchTimeMs, 3000u) << "the phone waited its whole time-out";
            // The trigger's own unit still says 1, so look at the record's result to tell a run
            // from a time-out.
            EXPECT_EQ(Results(4), (std::vector<std::uint16_t>{1, 0, 0, 0}));
            EXPECT_EQ(confirm_.RecordOf<SfftRxResultConfirm>(3).count, 0) << "nothing measured";
        }
    }
}

TEST_F(LteRxTriggerListTest, APhoneOutOfItsTriggerStageAfterTheWindowMeasuresLate) {
    CalibrateRx();
    // In time: the report holds the step's cell.
    const ListRequest list = TwoRssiSteps();
    // 40 + 10 ms fills the 50 ms window exactly, the latest the phone can be and still meet the
    // first step.
    quorsim::nsft::SetRxTriggerTiming(0, {40, 10});
    ASSERT_EQ(Arm(list), 0);
    TwoRssiInstrumentSteps(-70.0, -85.0).Start();
    ASSERT_EQ(Query(list), 0);
    auto trigger = confirm_.RecordOf<SfftRxTriggerConfirm>(0);
    EXPECT_EQ(trigger.fetchTimeMs + trigger.stopTimeMs, kWindowMs) << "just within the window";
    EXPECT_NEAR(Mean(confirm_.RecordOf<SfftRxResultConfirm>(4).rssi[0], 10), -70.0, 1.0 / 32);

    // 26 ms late: the first RSSI step runs while the instrument already sends the second
    // frequency, so the phone neither syncs nor hears its cell.
    quorsim::nsft::SetRxTriggerTiming(0, {66, 10});
    // A new run needs a new start, as a repeated query would hand back the earlier one.
    ASSERT_EQ(Arm(list), 0);
    TwoRssiInstrumentSteps(-70.0, -85.0).Start();
    ASSERT_EQ(Query(list), 0);
    trigger = confirm_.RecordOf<SfftRxTriggerConfirm>(0);
    // The trigger itself was heard, so its result is still 3. The lateness shows in the two times
    // and in what was measured.
    EXPECT_EQ(trigger.result, 3u);
    EXPECT_EQ(trigger.fetchTimeMs, 66u);
    EXPECT_EQ(trigger.stopTimeMs, 10u);
    EXPECT_GT(trigger.fetchTimeMs + trigger.stopTimeMs, kWindowMs);
    EXPECT_EQ(confirm_.RecordOf<SfftRxRssiConfirm>(2).parameterResult, 0u);
    const auto late = confirm_.RecordOf<SfftRxResultConfirm>(4);
    // The limit is -90 dBm, far below the -70 dBm cell, so a small level error could not pass for
    // a missing cell.
    EXPECT_LT(Mean(late.rssi[0], 10), -70.0 - 20.0) << "the phone heard no cell";
    EXPECT_EQ(late.crcNg, 50u) << "and lost every block";
}

TEST_F(LteRxTriggerListTest, StartsAndQueriesOutsideTheirRulesAreRefused) {
    const ListRequest list = TwoRssiSteps();
    // Without a path loss for the trigger's band the phone cannot arm: return code 10.
    EXPECT_NE(Arm(list), 0);
    EXPECT_EQ(startConfirm_.returnCode, Q::kSfftRxTriggerBandNotCalibrated);
    EXPECT_NE(Query(list), 0) << "nothing armed";
    CalibrateRx();

    const SfftRxTriggerHeader good = Header(list, Trigger());
    const std::vector<std::uint8_t> request = list.Bytes();
    // Goes past the helper so that a test can send a header and bytes that disagree. Both come in
    // by value, and each case spoils its own copies.
    const auto start = [&](SfftRxTriggerHeader header, std::vector<std::uint8_t> bytes) {
        SfftRxTriggerStartConfirm confirm{};
        return platform::QUOR_ERf_RxTriggerSfftListModeStart_r(
            0, 3000, &header, bytes.data(), static_cast<unsigned>(bytes.size()), &confirm);
    };
    struct Case {
        const char* what;
        std::function<void(SfftRxTriggerHeader&, std::vector<std::uint8_t>&)> spoil;
    };
    const Case refused[] = {
        {"the op mode of a run started by Tx",
         [](SfftRxTriggerHeader& h, std::vector<std::uint8_t>&) { h.opMode = 0; }},
        {"an NR trigger",
         [](SfftRxTriggerHeader& h, std::vector<std::uint8_t>&) { h.trigger.rat = 1; }},
        {"more units than the request holds",
         [](SfftRxTriggerHeader& h, std::vector<std::uint8_t>&) { h.count = 11; }},
        {"the trigger record a byte short",
         [](SfftRxTriggerHeader&, std::vector<std::uint8_t>& b) {
             // A unit is four 16-bit fields, and byte 6 is the low byte of the first unit's last
             // field, the offset where the trigger's record ends. One less shortens the record
             // while the other units stay in place.
             b[6] = static_cast<std::uint8_t>(b[6] - 1);
         }},
        {"61,441 bytes",
         [](SfftRxTriggerHeader&, std::vector<std::uint8_t>& b) {
             b.resize(Q::kSfftListBufferBytes + 1);
         }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        SfftRxTriggerHeader header = good;
        std::vector<std::uint8_t> bytes = request;
        c.spoil(header, bytes);
        EXPECT_NE(start(header, bytes), 0);
    }
    std::vector<std::uint8_t> full = request;
    // The added bytes are zeros behind the last record, so length is the one thing that differs
    // from the good request.
    full.resize(Q::kSfftListBufferBytes);
    EXPECT_EQ(start(good, full), 0) << "61,440 bytes are allowed";

    ASSERT_EQ(Arm(list), 0);
    // Before the instrument starts, the query finds the trigger timed out.
    ASSERT_EQ(Query(list), 0);
    EXPECT_EQ(confirm_.RecordOf<SfftRxTriggerConfirm>(0).result, 2u);

    // Armed afresh, so the refusals below come from what is asked and not from a missing run.
    ASSERT_EQ(Arm(list), 0);
    std::vector<std::uint16_t> types = ConfirmTypes(list);
    std::vector<std::uint16_t> shortList(types.begin(), types.end() - 1);
    EXPECT_NE(Query(shortList), 0) << "a count other than the armed run's";
    std::vector<std::uint16_t> stopAsItself = types;
    // Unit 5 is the stop that ends the first RSSI step.
    stopAsItself[5] = Q::kSfftListStop;
    EXPECT_NE(Query(stopAsItself), 0) << "a stop is confirmed as a dummy";
    // The confirm needs ten units of 8 bytes, the trigger's 12, and an RSSI record of 8 and a
    // report of 252 for each of the two steps: 612 bytes. This asks with 611.
    EXPECT_NE(Query(list, 10 * 8 + 12 + 8 + 252 + 8 + 251), 0) << "a confirm a byte short";
    // The exact size is accepted, which also shows that the refused queries left the run in place.
    EXPECT_EQ(Query(list, 10 * 8 + 12 + 8 + 252 + 8 + 252), 0);
}

TEST_F(LteRxTriggerListTest, InjectedFailuresFailTheirCallsAndLeaveNothing) {
    CalibrateRx();
    const ListRequest list = TwoRssiSteps();
    // Affects the next call of that name alone, so the second start below goes through.
    FailNextCall("QUOR_ERf_RxTriggerSfftListModeStart_r", 5);
    EXPECT_EQ(Arm(list), 5);
    EXPECT_NE(Query(list), 0) << "the failed start armed nothing";
    ASSERT_EQ(Arm(list), 0);
    TwoRssiInstrumentSteps(-70.0, -85.0).Start();
    FailNextCall("QUOR_ERf_SfftListModeReportQuery_V9_r", 5);
    EXPECT_EQ(Query(list), 5);
    EXPECT_TRUE(std::all_of(confirm_.Bytes().begin(), confirm_.Bytes().end(), [](std::uint8_t b) {
        return b == 0;
    })) << "the confirm answers nothing";
    // The failed query did not use up the run, so asking again needs no new start.
    ASSERT_EQ(Query(list), 0) << "the run is still there to report";
    EXPECT_EQ(confirm_.RecordOf<SfftRxTriggerConfirm>(0).result, 3u);
}

class RxTriggerBenchFileTest : public NsftFileTest {};

// The keys belong to the phone of their section: phone 1 changes and phone 0 keeps the defaults.
TEST_F(RxTriggerBenchFileTest, TheTriggerTimingKeysSetThePhonesTimingWithinTheirRange) {
    std::string error;
    ASSERT_TRUE(Load("[Phone 1]\nNsftRxTriggerFetchMs = 45\nNsftRxTriggerStopMs = 7\n", &error))
        << error;
    EXPECT_EQ(quorsim::nsft::RxTriggerTiming(1).fetchMs, 45);
    EXPECT_EQ(quorsim::nsft::RxTriggerTiming(1).stopMs, 7);
    EXPECT_EQ(quorsim::nsft::RxTriggerTiming(0).fetchMs, quorsim::NsftRxTriggerTiming{}.fetchMs);
    // One past the largest 16-bit value, a negative time and a fraction of a millisecond.
    ExpectRefused(
        {"NsftRxTriggerFetchMs = 65536", "NsftRxTriggerStopMs = -1", "NsftRxTriggerFetchMs = 2.5"});
}

}  // namespace
}  // namespace quorsim_test
