/*
 * Feeds hand-built confirm buffers to CheckNrFr1Confirm and checks the code, failing step,
 * readings and print lines it answers. TriggeredRun and TxRun each hold a five-step command with
 * the records of a good run, and Build packs these through Confirm: one 8-byte unit per step, then
 * the records. A test changes a run before Build, because the records are copied there, or changes
 * the finished bytes through Build's callback. Unit i answers step i, so a test that adds a step
 * has to add a unit as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nsft/nr_fr1/nr_fr1_confirm_check.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"

namespace QUORCalibrationLibrary {
namespace {

// A confirm as the phone writes it: one unit per sub-action, then the records.
class Confirm {
  public:
    // The room for the units is fixed here, so the records start right behind them: at byte 40 for
    // five units. Set must stay below this count, as it does not grow the unit area.
    explicit Confirm(size_t units) : m_buffer(units * 8, 0) {}
    // Appends the record at the end of the buffer and points unit i at it, so the order of the
    // calls is the order of the records. A second call for the same unit adds a new record and
    // moves the unit to it; the old bytes stay in the buffer but nothing points at them.
    template <class Record>
    void Set(size_t i, uint16_t result, const Record* record) {
        SfftListUnit unit{};
        unit.type = static_cast<uint16_t>(i);
        unit.value = result;
        unit.paramOffset = static_cast<uint16_t>(m_buffer.size());
        if (record != nullptr) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(record);
            m_buffer.insert(m_buffer.end(), bytes, bytes + sizeof(Record));
        }
        // Taken after the insert, so it marks the end of this unit's record: 40 and 52 for a
        // 12-byte record at the start. Without a record both offsets are equal.
        unit.pduOffset = static_cast<uint16_t>(m_buffer.size());
        // The unit is written last because the insert may move the buffer; a pointer into it taken
        // earlier could be stale.
        std::memcpy(m_buffer.data() + 8 * i, &unit, sizeof unit);
    }
    // Overwrites only paramOffset, which lies behind the two 16-bit fields type and value, at byte
    // 4 of the unit. The record itself and pduOffset stay as Set left them.
    void SetOffset(size_t i, uint16_t offset) {
        std::memcpy(m_buffer.data() + 8 * i + 4, &offset, sizeof offset);
    }
    const std::vector<uint8_t>& Bytes() const { return m_buffer; }

  private:
    std::vector<uint8_t> m_buffer;
};

// A typed null pointer, because Set cannot deduce its Record from a bare nullptr.
constexpr uint8_t* kNone = nullptr;

// A good run started by the received signal. Its steps hold the address of its own n41, so a copy
// of the struct would still point into the first one; each test therefore builds its run in place.
struct TriggeredRun {
    RxTestcase n41, n3;
    ListModeCommand command;
    SfftRxTriggerConfirm trigger{};
    NrSfftRxRssiReport rssi{};
    NrSfftRxSensitivityConfirm sens{};
    TriggeredRun() {
        n41.bandNo = 41;
        n3.bandNo = 3;
        // The tests and Build name the steps by position: 0 trigger, 1 window dummy, 2 RSSI, 3
        // sensitivity, 4 stop.
        for (uint32_t action :
             {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX,
              DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
              DUT_LIST_MODE_ACTION_TYPE_SEN_RX, DUT_LIST_MODE_ACTION_TYPE_TEST_STOP}) {
            ListModeStepInfo step;
            step.actionType = action;
            step.testcase = &n41;
            command.listModeStepInfoVec.push_back(step);
        }
        trigger.stage = 1;
        trigger.result = 3;
        // Result 3 is the value that passes; the cases below show 2 being refused. The fetch and
        // stop times add up to 20 + 10 = 30 ms, exactly the window, so one more millisecond fails.
        trigger.fetchTimeMs = 20;
        trigger.stopTimeMs = 10;
        rssi.count = 3;
        // RSSI is stored in steps of 1/128 dB, so -60 becomes -7680. The three samples differ on
        // purpose: their mean is -60, while taking the last one alone would give -59.
        const int16_t main[] = {-60 * 128, -61 * 128, -59 * 128};
        for (size_t k = 0; k < 3; ++k) {
            rssi.rssi[0][k] = main[k];
            rssi.rssi[1][k] = static_cast<int16_t>(-62.5 * 128);
        }
        rssi.rssi[0][3] = 0;  // past the count: never read
        // Sensitivity and SNR use steps of 1/32 dB instead: -95 is stored as -3040 and 10 as 320.
        // All values here are exact multiples, so the tests can compare without a tolerance.
        sens.sensitivity[0] = static_cast<int16_t>(-95 * 32);
        sens.sensitivity[1] = static_cast<int16_t>(-94.5 * 32);
        sens.snr[0] = 10 * 32;
        sens.snr[1] = 9 * 32;
    }
    // Packs the run as it stands now; later changes to the run do not reach the returned buffer.
    // The callback runs after all five units are written, so it can replace a result or offset
    // that this method sets itself.
    Confirm Build(const std::function<void(Confirm&)>& change = nullptr) const {
        Confirm c(5);
        c.Set(0, kSfftListResultMeasured, &trigger);
        c.Set(1, kSfftListResultControl, kNone);
        c.Set(2, kSfftListResultMeasured, &rssi);
        c.Set(3, kSfftListResultMeasured, &sens);
        c.Set(4, kSfftListResultControl, kNone);
        if (change) {
            change(c);
        }
        return c;
    }
};

// The limit for the sum of fetchTimeMs and stopTimeMs. The Tx tests pass it too, though their
// commands have no trigger step to hold against it.
constexpr float kWindowMs = 30.0f;

TEST(NrFr1RxTriggerConfirm, AGoodRunGivesThePhonesReadings) {
    TriggeredRun run;
    const Confirm confirm = run.Build();
    const NrFr1ConfirmResult result =
        CheckNrFr1Confirm(run.command, confirm.Bytes().data(), confirm.Bytes().size(), kWindowMs);
    ASSERT_EQ(result.code, 0) << result.detail;
    // Five steps give two readings, as the trigger, the window dummy and the stop measure no
    // level. stepIndex is therefore the position in the command, not in this list.
    ASSERT_EQ(result.readings.size(), 2u);
    EXPECT_EQ(result.readings[0].stepIndex, 2u);
    EXPECT_FALSE(result.readings[0].sensitivity);
    EXPECT_DOUBLE_EQ(result.readings[0].rssiDb[0], -60.0);  // the mean of its three samples
    EXPECT_DOUBLE_EQ(result.readings[0].rssiDb[1], -62.5);
    EXPECT_EQ(result.readings[1].stepIndex, 3u);
    EXPECT_TRUE(result.readings[1].sensitivity);
    EXPECT_DOUBLE_EQ(result.readings[1].sensitivityDbm[0], -95.0);
    EXPECT_DOUBLE_EQ(result.readings[1].sensitivityDbm[1], -94.5);
    EXPECT_DOUBLE_EQ(result.readings[1].snrDb[1], 9.0);
}

// The detail print: each unit, then the trigger record's four lines and the sensitivity record
// with the NR status word, as the phone wrote them.
TEST(NrFr1RxTriggerConfirm, ThePrintGivesEachUnitAndRecordRead) {
    TriggeredRun run;
    // A value other than zero, so that the printed AntMask can be told from an empty field.
    run.sens.antMask = 3;
    const Confirm confirm = run.Build();
    const NrFr1ConfirmResult result =
        CheckNrFr1Confirm(run.command, confirm.Bytes().data(), confirm.Bytes().size(), kWindowMs);
    ASSERT_EQ(result.code, 0) << result.detail;
    // Units of 8 bytes: the trigger's 12-byte record from 40, the RSSI's 176 from 52, the
    // sensitivity's 20 from 228.
    const std::vector<std::string> expected = {
        "     [Cnf PDU Unit] Index: 0,  Result: 1,  ParamMemOffset: 40,  PduMemOffset: 52",
        "          [Trigger By Rx] stage: 1 ",
        "          [Trigger By Rx] result: 3 ",
        "          [Trigger By Rx] rssi_report_num: 20 ",
        "          [Trigger By Rx] stop_cnf_time: 10 ",
        "     [Cnf PDU Unit] Index: 1,  Result: 0,  ParamMemOffset: 52,  PduMemOffset: 52",
        "     [Cnf PDU Unit] Index: 2,  Result: 1,  ParamMemOffset: 52,  PduMemOffset: 228",
        "     [Cnf PDU Unit] Index: 3,  Result: 1,  ParamMemOffset: 228,  PduMemOffset: 248",
        "          [RX Sens] Status: 0,  AntMask: 3,  Snr:( 320, 288),  Sen:( -3040, -3024)",
        "     [Cnf PDU Unit] Index: 4,  Result: 0,  ParamMemOffset: 248,  PduMemOffset: 248",
    };
    // The whole list is compared, which also fixes the order and rules out extra lines; the RSSI
    // unit, for one, prints no record line. The record values are raw: 320 is an SNR of 10, and
    // the trigger's 20 and 10 are fetchTimeMs and stopTimeMs.
    EXPECT_EQ(result.lines, expected);
}

// Each case starts from the good run and names the step that has to fail.
TEST(NrFr1RxTriggerConfirm, EachRuleFailsItsStep) {
    const struct {
        const char* name;
        std::function<void(TriggeredRun&)> runChange;
        // Works on the packed bytes, for faults a record cannot express. The good buffer is 248
        // bytes long, so offset 0xFFF0 (65520) lies behind its end, while offset 8 falls inside
        // the 40 bytes of units.
        std::function<void(Confirm&)> confirmChange;
        int32_t code;
        size_t index;
        const char* detail;  // empty: the step's description
    } cases[] = {
        {"trigger within the window exactly", [](TriggeredRun& r) { r.trigger.stopTimeMs = 10; },
         nullptr, 0, 0, ""},
        {"trigger past the window", [](TriggeredRun& r) { r.trigger.stopTimeMs = 11; }, nullptr,
         4006, 0, "fetch and stop time is longer than expected"},
        {"trigger never heard", [](TriggeredRun& r) { r.trigger.result = 2; }, nullptr, 4006, 0,
         ""},
        {"trigger unit not measured", nullptr,
         [](Confirm& c) {
             // The new record is appended and unit 0 moved to it, so the unit still has a full
             // record behind it, now with the control result.
             SfftRxTriggerConfirm t{};
             c.Set(0, kSfftListResultControl, &t);
         },
         4006, 0, ""},
        {"window dummy answered as a measurement", nullptr,
         [](Confirm& c) { c.Set(1, kSfftListResultMeasured, kNone); }, 4006, 1, ""},
        {"RSSI report with an L1 error", [](TriggeredRun& r) { r.rssi.l1Status = 1; }, nullptr,
         4006, 2, ""},
        {"RSSI report without samples", [](TriggeredRun& r) { r.rssi.count = 0; }, nullptr, 4006, 2,
         ""},
        {"sensitivity not heard", [](TriggeredRun& r) { r.sens.status = 1; }, nullptr, 4006, 3, ""},
        {"sensitivity with another status", [](TriggeredRun& r) { r.sens.status = 2; }, nullptr,
         4006, 3, ""},
        {"record past the buffer", nullptr, [](Confirm& c) { c.SetOffset(3, 0xFFF0); }, 4006, 3,
         ""},
        {"record inside the units", nullptr, [](Confirm& c) { c.SetOffset(2, 8); }, 4006, 2, ""},
        {"stop answered as a measurement", nullptr,
         [](Confirm& c) { c.Set(4, kSfftListResultMeasured, kNone); }, 4006, 4, ""},
    };
    for (const auto& c : cases) {
        TriggeredRun run;
        if (c.runChange) {
            c.runChange(run);
        }
        const Confirm confirm = run.Build(c.confirmChange);
        const NrFr1ConfirmResult result = CheckNrFr1Confirm(run.command, confirm.Bytes().data(),
                                                            confirm.Bytes().size(), kWindowMs);
        EXPECT_EQ(result.code, c.code) << c.name;
        // The case that sits exactly on the window passes, so it has no failed step or detail to
        // compare.
        if (c.code == 0) {
            continue;
        }
        EXPECT_EQ(result.failedIndex, c.index) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        EXPECT_EQ(result.detailIsStep, std::string(c.detail).empty()) << c.name;
        // A failure also drops what was read before it: when the sensitivity at step 3 fails, the
        // good RSSI of step 2 is not handed out either.
        EXPECT_TRUE(result.readings.empty()) << c.name;
    }
}

// No confirm, or one too short to hold even the first unit, fails the list at its first step
// and reads nothing.
TEST(NrFr1RxTriggerConfirm, AMissingOrTruncatedConfirmFailsAtTheFirstStep) {
    TriggeredRun run;
    const Confirm confirm = run.Build();
    // A unit takes 8 bytes, so 7 is the longest size that still holds none. The last two cases
    // pass a valid pointer, so the size alone has to stop the reading.
    const struct {
        const char* name;
        const uint8_t* data;
        size_t size;
    } cases[] = {{"no confirm", nullptr, 0},
                 {"empty", confirm.Bytes().data(), 0},
                 {"seven bytes", confirm.Bytes().data(), 7}};
    for (const auto& c : cases) {
        const NrFr1ConfirmResult result = CheckNrFr1Confirm(run.command, c.data, c.size, kWindowMs);
        EXPECT_EQ(result.code, 4006) << c.name;
        EXPECT_EQ(result.failedIndex, 0u) << c.name;
        EXPECT_TRUE(result.detailIsStep) << c.name;
        EXPECT_TRUE(result.readings.empty()) << c.name;
        EXPECT_TRUE(result.lines.empty()) << c.name;
    }
}

TEST(NrFr1RxTriggerConfirm, UncalibratedBandsAnswerFirstEachOnceInOrder) {
    TriggeredRun run;
    run.command.listModeStepInfoVec[2].testcase = &run.n3;
    run.command.listModeStepInfoVec[3].testcase = &run.n41;
    // The copy goes in behind its original, giving n3, n3, n41 between the window dummy and the
    // stop, so that one band repeats.
    ListModeStepInfo third = run.command.listModeStepInfoVec[2];
    run.command.listModeStepInfoVec.insert(run.command.listModeStepInfoVec.begin() + 3, third);
    // The inserted step makes the command six long, so Build with its five units cannot be used
    // here.
    Confirm c(6);
    SfftRxTriggerConfirm timedOut{};  // would fail its own rule
    c.Set(0, kSfftListResultMeasured, &timedOut);
    c.Set(1, kSfftListResultControl, kNone);
    c.Set(2, kSfftListResultNotCalibrated, &run.rssi);
    c.Set(3, kSfftListResultNotCalibrated, &run.rssi);
    c.Set(4, kSfftListResultNotCalibrated, &run.sens);
    c.Set(5, kSfftListResultNotCalibrated, kNone);  // the stop measures nothing
    const NrFr1ConfirmResult result =
        CheckNrFr1Confirm(run.command, c.Bytes().data(), c.Bytes().size(), kWindowMs);
    EXPECT_EQ(result.code, 4006);
    // Steps 2 and 3 give band 3 once and step 4 adds 41. The trigger record would have failed at
    // step 0, so this text shows that calibration is judged for the whole list before any step's
    // own rule.
    EXPECT_EQ(result.detail, "Band 3,41 is not calibrated before testing");
}

TEST(NrFr1RxTriggerConfirm, ASubActionThePhoneDoesNotRunHereIsRefused) {
    TriggeredRun run;
    // Only the command changes and the confirm stays good, so the refusal comes from the action
    // type. It has its own code, 3000, where a bad answer of the phone gives 4006.
    run.command.listModeStepInfoVec[4].actionType = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE;
    const Confirm confirm = run.Build();
    const NrFr1ConfirmResult result =
        CheckNrFr1Confirm(run.command, confirm.Bytes().data(), confirm.Bytes().size(), kWindowMs);
    EXPECT_EQ(result.code, 3000);
    EXPECT_EQ(result.detail, "Invalid ENUM:E_DUT_LIST_MODE_ACTION");
    EXPECT_EQ(result.failedIndex, 4u);
}

// A Tx-triggered BIFT command: a synchronised start, an update and a fetch of each, then the
// stop. The phone answers each start with its L1 status, each fetch with what it measured of
// itself against the checks its power step asked.
struct TxRun {
    TxTestcase n1;
    ListModeCommand command;
    NrSfftGeneralResult start{};
    SfftTxFetchConfirm fetch[2]{};
    TxRun() {
        n1.bandNo = 1;
        TxTestStepCfg power;
        power.txPowerCheck = true;
        power.aclrCheck = true;
        TxTestStepCfg evmOnly;
        evmOnly.evmCheck = true;
        // A step's powerStepIndex selects from this list: 0 asks for power and ACLR, 1 for EVM
        // alone. The fetch records below have to answer the same checks.
        n1.txTestStepCfg = {power, evmOnly};
        const struct {
            uint32_t action;
            uint16_t powerStep;
        } steps[] = {{DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, 0},
                     {DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, 0},
                     {DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, 1},
                     {DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, 1},
                     {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, 0}};
        for (const auto& s : steps) {
            ListModeStepInfo step;
            step.actionType = s.action;
            step.testcase = &n1;
            step.powerStepIndex = s.powerStep;
            command.listModeStepInfoVec.push_back(step);
        }
        // Bit value 1 stands for power, 2 for EVM and 8 for ACLR, so 9 matches what power step 0
        // asked.
        fetch[0].validBitmap = 1 + 8;  // power and ACLR
        // Power and ACLR are stored in steps of 1/32 dB, so 20.5 becomes 656 and -38.25 becomes
        // -1224. EVM further down is in hundredths of a percent: 275 reads as 2.75.
        fetch[0].txPower = static_cast<int16_t>(20.5 * 32);
        fetch[0].aclrLowerEutra = static_cast<int16_t>(-38.25 * 32);
        fetch[0].aclrUpperEutra = static_cast<int16_t>(-39 * 32);
        fetch[1].validBitmap = 2;  // EVM only
        fetch[1].evm = 275;
    }
    // Here the start and both fetches are measured units with a record, while the update and the
    // stop are control units without one. The callback works as in TriggeredRun.
    Confirm Build(const std::function<void(Confirm&)>& change = nullptr) const {
        Confirm c(5);
        c.Set(0, kSfftListResultMeasured, &start);
        c.Set(1, kSfftListResultMeasured, &fetch[0]);
        c.Set(2, kSfftListResultControl, kNone);
        c.Set(3, kSfftListResultMeasured, &fetch[1]);
        c.Set(4, kSfftListResultControl, kNone);
        if (change) {
            change(c);
        }
        return c;
    }
};

// The detail print of the start's general result and of each fetch, fields in record order;
// the print stops at the unit that fails.
TEST(NrFr1TxConfirm, ThePrintGivesTheGeneralResultAndEachFetch) {
    TxRun run;
    // The first and third words are set and the second stays 0, so a print that mixed up their
    // order would show.
    run.start.debug[0] = 7;
    run.start.debug[2] = 9;
    const Confirm confirm = run.Build();
    const NrFr1ConfirmResult result =
        CheckNrFr1Confirm(run.command, confirm.Bytes().data(), confirm.Bytes().size(), kWindowMs);
    ASSERT_EQ(result.code, 0) << result.detail;
    // Counts exact matches, so the checks for 1 below also fail on a line printed twice.
    const auto has = [&result](const std::string& line) {
        return std::count(result.lines.begin(), result.lines.end(), line);
    };
    EXPECT_EQ(has("          [General Result] L1Status: 0,  Debug1: 7,  Debug2: 0,  Debug3: 9"), 1);
    EXPECT_EQ(has("          [Tx Ftch] BiftCnfValidBitmap: 9,  TxPower(0): 656,  Evm(1): 0,  "
                  "AclrLowerEutra(8): -1224,  AclrUpperEutra(8): -1248"),
              1);
    EXPECT_EQ(has("          [Tx Ftch] BiftCnfValidBitmap: 2,  TxPower(0): 0,  Evm(1): 275,  "
                  "AclrLowerEutra(8): 0,  AclrUpperEutra(8): 0"),
              1);

    TxRun failing;
    failing.start.l1Status = 4;
    const Confirm refused = failing.Build();
    const NrFr1ConfirmResult stopped = CheckNrFr1Confirm(failing.command, refused.Bytes().data(),
                                                         refused.Bytes().size(), kWindowMs);
    EXPECT_NE(stopped.code, 0);
    // The two lines are unit 0 and its general result. The record is thus printed before its
    // status is judged, which keeps the refused status visible, and no later unit follows.
    ASSERT_EQ(stopped.lines.size(), 2u);
    EXPECT_EQ(stopped.lines[1],
              "          [General Result] L1Status: 4,  Debug1: 0,  Debug2: 0,  Debug3: 0");
}

TEST(NrFr1TxConfirm, FetchesGiveThePhonesOwnReadingsAndEachRuleFailsItsStep) {
    {
        TxRun run;
        const Confirm c = run.Build();
        const NrFr1ConfirmResult result =
            CheckNrFr1Confirm(run.command, c.Bytes().data(), c.Bytes().size(), kWindowMs);
        ASSERT_EQ(result.code, 0) << result.detail;
        // Only the fetches give entries, at steps 1 and 3 of the command.
        ASSERT_EQ(result.bift.size(), 2u);
        EXPECT_EQ(result.bift[0].stepIndex, 1u);
        EXPECT_DOUBLE_EQ(result.bift[0].powerDbm, 20.5);
        EXPECT_DOUBLE_EQ(result.bift[0].aclrLowerDb, -38.25);
        EXPECT_DOUBLE_EQ(result.bift[0].aclrUpperDb, -39.0);
        EXPECT_EQ(result.bift[1].stepIndex, 3u);
        EXPECT_DOUBLE_EQ(result.bift[1].evmPct, 2.75);
    }
    // The bitmap has to equal the checks asked, not merely contain them: 3 is power plus EVM where
    // power step 1 asked for EVM alone. Power step 2 does not exist, since the case holds two, and
    // that is refused with 3000 instead of 4006.
    const struct {
        const char* name;
        std::function<void(TxRun&)> runChange;
        int32_t code;
        size_t index;
        bool detailIsStep;
        const char* detail;
    } cases[] = {
        {"start never synchronised", [](TxRun& r) { r.start.l1Status = 3; }, 4006, 0, true, ""},
        {"EVM-only step answered power and EVM", [](TxRun& r) { r.fetch[1].validBitmap = 3; }, 4006,
         3, false, ""},
        {"fetch without its power step",
         [](TxRun& r) { r.command.listModeStepInfoVec[1].powerStepIndex = 2; }, 3000, 1, false,
         "NULL pointer:stepReport"},
    };
    for (const auto& c : cases) {
        TxRun run;
        c.runChange(run);
        const Confirm confirm = run.Build();
        const NrFr1ConfirmResult result = CheckNrFr1Confirm(run.command, confirm.Bytes().data(),
                                                            confirm.Bytes().size(), kWindowMs);
        EXPECT_EQ(result.code, c.code) << c.name;
        EXPECT_EQ(result.failedIndex, c.index) << c.name;
        EXPECT_EQ(result.detailIsStep, c.detailIsStep) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        // The wrong bitmap is found at step 3, after a good fetch at step 1, and even that earlier
        // reading is withheld.
        EXPECT_TRUE(result.bift.empty()) << c.name;
    }
    TxRun run;
    // Unit 1 gets a zeroed fetch record with the control result, so a record is present and the
    // result is what a measured step may not answer.
    const Confirm unmeasured = run.Build([](Confirm& c) {
        SfftTxFetchConfirm f{};
        c.Set(1, kSfftListResultControl, &f);
    });
    EXPECT_EQ(CheckNrFr1Confirm(run.command, unmeasured.Bytes().data(), unmeasured.Bytes().size(),
                                kWindowMs)
                  .code,
              4006)
        << "a fetch answered as a control sub-action";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
