// The NR FR2 list run's reports from hand-made confirms and fetch results: the figures are
// the samples' own, worked out here.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/nr_fr2/nr_fr2_list_reports.h"

namespace QUORCalibrationLibrary {
namespace {

// The entry keeps the case as a plain pointer, and the reports are later fetched with that same
// pointer, so the case has to outlive both. In these tests polar 0 lands in the V figures and 1 in
// the H figures.
ListModeStepInfo Entry(uint32_t type, const TestcaseHead* c, uint8_t step, int32_t polar,
                       uint8_t bandwidth = 100) {
    ListModeStepInfo e;
    e.actionType = type;
    e.testcase = c;
    e.powerStepIndex = step;
    e.fr2stepInfo.polar = polar;
    e.bandwidth = bandwidth;
    return e;
}

// Value-initialised, so a figure the test doesn't set is zero. Status 1 is the one the check
// accepts; the tests below use 0, 2 and 3 as refusals.
Fr2SfftListConfirm Confirm(uint32_t status = 1) {
    Fr2SfftListConfirm c{};
    c.status = status;
    return c;
}

TEST(NrFr2ListReports, ConfirmsGiveTheRxReportsOfTheirPolarisationAndPowerStep) {
    TestcaseHead rx;
    rx.testCaseNo = 2;
    Fr2SfftListConfirm four = Confirm();
    // RSSI samples come in 1/128 dBm and are averaged over this count: (1 + 2 - 1 + 0) / 4 = 0.5
    // dBm on V.
    four.sampleCount = 4;
    const int16_t v[4] = {128, 256, -128, 0};  // 1, 2, -1, 0 dBm
    std::copy(v, v + 4, four.rssi[0]);
    // Were this fifth value read, it would count as 250 dBm and pull the mean to 252 / 5 = 50.4.
    four.rssi[0][4] = 32000;  // past the sample count: not read
    // The two counts add up to the 100 blocks that the figures line prints as received.
    four.passedBlocks = 95;
    four.failedBlocks = 5;
    Fr2SfftListConfirm twelve = Confirm();
    // The count claims more samples than the ten filled in below. The mean must divide by ten:
    // -745 / 10 = -74.5, whereas dividing by 12 would give about -62.1. The report still keeps the
    // count of 12 as the phone sent it.
    twelve.sampleCount = 12;
    for (int k = 0; k < 10; ++k) {
        twelve.rssi[1][k] = static_cast<int16_t>(-128 * (70 + k));  // -70 .. -79 dBm
    }
    Fr2SfftListConfirm sens = Confirm();
    // Sensitivity and SNR come in 1/32 units, not the 1/128 of the RSSI samples: -3136 / 32 = -98
    // and 96 / 32 = 3. Index 0 is V and index 1 is H.
    sens.sensitivity32[0] = -3136;  // -98 dBm
    sens.snr32[1] = 96;             // 3 dB
    // Confirms are matched to these entries by position, so both lists must keep the same order
    // and length. The last entry repeats the polarisation and step of the first RSSI entry, so
    // that two confirms meet in one report.
    const std::vector<ListModeStepInfo> reporting = {
        Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &rx, 0, 0),
        Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_RX, &rx, 0, 0),
        Entry(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &rx, 1, 0),
        Entry(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &rx, 0, 1),
        Entry(DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &rx, 1, 0),
    };
    Fr2ListReports reports;
    CQuorErrorStatus status;
    std::vector<std::string> figures;
    // The text log is passed as null here and only the figures are collected; a run that succeeds
    // returns 0.
    ASSERT_EQ(CheckDutListModeStartConfirm(reporting, {Confirm(), Confirm(), four, twelve, sens},
                                           reports, status, nullptr, &figures),
              0);
    // Each RX confirm's figures, in the confirms' order; the syncs give none.
    EXPECT_EQ(figures, (std::vector<std::string>{
                           "testCaseNo(2), powerStepIndex(1)",
                           "RSRP: 0.00, 0.00 RSSI: 0.50, 0.00 BER receivd: 100",
                           "testCaseNo(2), powerStepIndex(0)",
                           "RSRP: 0.00, 0.00 RSSI: 0.00, -74.50 BER receivd:   0",
                           "testCaseNo(2), powerStepIndex(1): SEN: -98.00, 0.00 SNR: 0.00, 3.00",
                       }));
    const std::vector<Fr2RxStepReport>& filed = reports.Rx(&rx);
    // Three RX confirms give two reports because a report is identified by its polarisation and
    // power step together.
    ASSERT_EQ(filed.size(), 2u);  // the sensitivity step joins the RSSI report of V, step 1
    EXPECT_EQ(filed[0].polar, 0);
    EXPECT_EQ(filed[0].powerStepIndex, 1);
    EXPECT_DOUBLE_EQ(filed[0].rssiV, 0.5);
    EXPECT_EQ(filed[0].passedBlocksV, 95u);
    // The block counts are filed under both polarisations, even though this entry measured V
    // alone.
    EXPECT_EQ(filed[0].passedBlocksH, 95u);
    EXPECT_EQ(filed[0].failedBlocksH, 5u);
    EXPECT_DOUBLE_EQ(filed[0].sensitivityV, -98.0);
    // The entry stands on V, yet the H value of the sensitivity confirm is filed too: this step
    // fills both polarisations of the report it joins.
    EXPECT_DOUBLE_EQ(filed[0].snrH, 3.0);
    EXPECT_EQ(filed[1].sampleCount, 12);
    EXPECT_DOUBLE_EQ(filed[1].rssiH, -74.5);  // the mean of the ten samples held

    // A retry of the same step updates its report.
    Fr2SfftListConfirm again = Confirm();
    // One sample of -7680 / 128 = -60 dBm. The new mean replaces the earlier 0.5; it is not
    // averaged with it, and no third report appears.
    again.sampleCount = 1;
    again.rssi[0][0] = -128 * 60;
    ASSERT_EQ(CheckDutListModeStartConfirm({reporting[2]}, {again}, reports, status, nullptr), 0);
    ASSERT_EQ(reports.Rx(&rx).size(), 2u);
    EXPECT_DOUBLE_EQ(reports.Rx(&rx)[0].rssiV, -60.0);
}

// Each case checks a single entry against a single confirm and expects the same outcome: return
// value 1, one line in the log, the case's error code in the status, and no report filed.
TEST(NrFr2ListReports, ABadConfirmFailsTheCommand) {
    TestcaseHead rx;
    struct Case {
        const char* name;
        uint32_t type;
        Fr2SfftListConfirm confirm;
        int32_t code;
    };
    // The status is the accepted one, so what fails this confirm is its sample count of zero,
    // which leaves no mean to take.
    Fr2SfftListConfirm empty = Confirm();  // an RSSI confirm of no sample
    for (const Case& c : {
             Case{"a sync the phone missed", DUT_LIST_MODE_ACTION_TYPE_SYNC_RX, Confirm(2), 4006},
             Case{"an RSSI confirm without samples", DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, empty,
                  4006},
             Case{"an entry that reports nothing", DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ, Confirm(),
                  3000},
         }) {
        SCOPED_TRACE(c.name);
        // Reports, status and log are made anew for each case, so a code or line from the case
        // before can't satisfy the checks below.
        Fr2ListReports reports;
        CQuorErrorStatus status;
        std::vector<std::string> log;
        EXPECT_EQ(CheckDutListModeStartConfirm({Entry(c.type, &rx, 0, 0)}, {c.confirm}, reports,
                                               status, &log),
                  1);
        // The code tells the two kinds of failure apart: 4006 for what the phone answered, 3000
        // for an entry type that has no business among the reporting ones, even when its confirm
        // is good.
        EXPECT_EQ(status.GetCode(), c.code);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_TRUE(reports.Rx(&rx).empty());
    }
}

// A refused confirm names its step: the case's header record, then the power step the entry
// stands at, a TX step for a TX case and an RX step for an RX case (a sync entry carries the
// case of the step that opened its command, of either kind).
TEST(NrFr2ListReports, ARefusedConfirmNamesItsCaseHeaderAndPowerStep) {
    // The entries below point at the cases inside these vectors. Both vectors must be filled
    // before the addresses are taken, since a later push_back may move their elements and leave
    // the pointers dangling.
    Fr2ListSettings settings;
    Fr2ListTxCase tx;
    tx.rat = 2;
    tx.testCaseIndex = 1;
    tx.testCaseNo = 7;
    tx.bandNo = 257;
    tx.frequency = 28000000;
    tx.bandwidthList = {100};
    tx.scs = 120;
    // Step 0 keeps its defaults and step 1 gets the values, so the expected text can only come
    // from the step that the entry's index selects.
    tx.txTestStepCfg.resize(2);
    TxTestStepCfg& step1 = tx.txTestStepCfg[1];
    step1.txPowerCheck = step1.evmCheck = true;
    step1.rbLength = 66;
    step1.targetPower = 20.5f;
    step1.powerHighDelta = 2;
    step1.powerLowDelta = 3;
    step1.mcsMode = 2;
    step1.backoffPowerPolarV = 1.5f;
    settings.tx.push_back(tx);
    Fr2ListRxCase rx;
    rx.rat = 2;
    rx.testCaseNo = 9;
    rx.bandNo = 261;
    rx.duplexMode = 0;
    rx.frequency = 27925000;
    rx.bandwidthList = {50, 100};
    rx.scs = 120;
    RxTestStepCfg rxStep;
    rxStep.rssiCheck = true;
    rxStep.antMask = 3;
    rxStep.dlPower = -60;
    rxStep.rssiHighDelta = rxStep.rssiLowDelta = 5;
    rx.rxTestStepCfg = {rxStep};
    settings.rx.push_back(rx);

    // The header record and the step record follow each other with no separator. Flags print as 0
    // or 1, and a float with a whole value prints without decimals: 20.5 stays, 2 has no point.
    // The key spelling is part of the compared text.
    const std::string txText =
        "{\"_strcutSize\":52,\"rat\":2,\"testCaseIndex\":1,\"testCaseNo\":7,\"bandIndex\":0,"
        "\"bandNo\":257,\"duplexMode\":0,\"frequency\":28000000,\"bandwidthList\":[100],"
        "\"scs\":120}"
        "{\"_strcutSize\":56,\"txPowerCheck\":1,\"evmCheck\":1,\"aclrCheck\":0,\"semCheck\":0,"
        "\"obwCheck\":0,"
        "\"flatnessCheck\":0,\"gainErrCheck\":0,\"phaseErrCheck\":0,\"caLeakageCheck\":0,"
        "\"iqImbalanceCheck\":0,\"rbOffset\":0,\"rbLength\":66,\"targetPower\":20.5,"
        "\"powerHighDelta\":2,\"powerLowDelta\":3,\"evmUpperBound\":0,\"mcsMode\":2,"
        "\"txStartTime\":0,\"txUpdateTime\":0,\"txMeasOffset\":0,"
        "\"fr2TxTestStepCfg\":{ \"backoffPowerPolarV\":1.5,\"backoffPowerPolarH\":0}}";
    // Fields the test never set, such as bandIndex and testCaseIndex, are still printed, as 0. The
    // bandwidth list is printed whole, with a space after the comma.
    const std::string rxText =
        "{\"_strcutSize\":52,\"rat\":2,\"testCaseIndex\":0,\"testCaseNo\":9,\"bandIndex\":0,"
        "\"bandNo\":261,\"duplexMode\":0,\"frequency\":27925000,\"bandwidthList\":[50, 100],"
        "\"scs\":120}"
        "{\"_strcutSize\":24,\"rssiCheck\":1,\"blerCheck\":0,\"snrCheck\":0,\"antMask\":3,"
        "\"mcsMode\":0,"
        "\"dlPower\":-60,\"rssiHighDelta\":5,\"rssiLowDelta\":5}";
    // The middle row is a TX sync entry that points at an RX case, and it expects the RX step
    // record: the kind of case decides the record, not the action type. The action type decides
    // between the words "sync case" and "test case".
    const struct {
        ListModeStepInfo entry;
        uint32_t status;
        std::string line;
    } cases[] = {
        {Entry(DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, &settings.tx[0], 1, 0), 0,
         "Confirm Fail(0) at cnfVec[1], Fail test case: " + txText},
        {Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &settings.rx[0], 0, 0), 3,
         "Confirm Fail(3) at cnfVec[1], Fail sync case: " + rxText},
        {Entry(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX, &settings.rx[0], 0, 1), 2,
         "Confirm Fail(2) at cnfVec[1], Fail test case: " + rxText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Fr2ListReports reports;
        CQuorErrorStatus status;
        std::vector<std::string> log;
        // An accepted sync goes first, so the refused confirm sits at index 1 and the line must
        // say cnfVec[1]. It also shows that an accepted confirm adds no line to the log.
        const std::vector<ListModeStepInfo> reporting = {
            Entry(DUT_LIST_MODE_ACTION_TYPE_SYNC_RX, &settings.rx[0], 0, 0), c.entry};
        // The settings are handed over so that the check can write out the full case and step
        // records, of which the entry itself holds only a pointer and an index.
        EXPECT_EQ(CheckDutListModeStartConfirm(reporting, {Confirm(), Confirm(c.status)}, reports,
                                               status, &log, nullptr, &settings),
                  1);
        EXPECT_EQ(status.GetCode(), 4006);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.line);
    }
}

TEST(NrFr2ListReports, TheFetchGivesTheTxReportsAndTheOrderIsPolarisationFirst) {
    TestcaseHead tx;
    // Results pair with the measured entries by index; fields not set below stay zero.
    std::vector<NrFr2ListTxResult> results(3, NrFr2ListTxResult{});
    results[0].txPowerDbm = 11.6;
    // The flag turns round on filing: a measured ripple becomes 0 in rippleTested and an
    // unmeasured one becomes 255. Zero therefore means tested, not missing.
    results[0].rippleMeasured[0] = 1;  // RP1 measured, the others not
    results[0].aclrLowerDb = -40.5;
    results[0].semUpperDeltaDb[1] = -2.5;
    results[1].txPowerDbm = 3.6;
    results[2].txPowerDbm = 9.0;
    // Created in the order (H, step 0), (V, step 1), (V, step 0).
    const std::vector<ListModeStepInfo> measured = {
        Entry(DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, &tx, 0, 1),
        Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &tx, 1, 0),
        Entry(DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, &tx, 0, 0),
    };
    Fr2ListReports reports;
    CQuorErrorStatus status;
    ASSERT_EQ(FileFr2TxResults(measured, results, reports, status), 0);
    // Read before Order() runs, while index 0 is still the first result filed, H step 0. After the
    // sort the same index belongs to another step.
    const Fr2TxStepReport& first = reports.Tx(&tx)[0];
    EXPECT_DOUBLE_EQ(first.txPower, 11.6);
    EXPECT_EQ(first.rippleTested[0], 0);
    EXPECT_EQ(first.rippleTested[2], 255);
    EXPECT_DOUBLE_EQ(first.aclrLower, -40.5);
    EXPECT_DOUBLE_EQ(first.semUpperDelta[1], -2.5);
    // Sorts by polarisation, then by power step, so V comes before H whatever the order of filing.
    reports.Order();
    std::vector<std::string> order;
    for (const Fr2TxStepReport& r : reports.Tx(&tx)) {
        // The cast cuts the power to whole numbers for the comparison: 11.6 gives 11 and 3.6 gives
        // 3.
        order.push_back(std::to_string(r.polar) + "/" + std::to_string(r.powerStepIndex) + "=" +
                        std::to_string(static_cast<int>(r.txPower)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"0/0=9", "0/1=3", "1/0=11"}));

    // A fetch that returns fewer results than the list measured fails instead of filing zeros.
    results.pop_back();
    // A fresh set of reports shows that the counts are compared before anything is filed: two
    // results for three entries leave it empty.
    Fr2ListReports fresh;
    EXPECT_EQ(FileFr2TxResults(measured, results, fresh, status), 1);
    EXPECT_EQ(status.GetCode(), 5004);
    EXPECT_TRUE(fresh.Tx(&tx).empty());
}

// A measured step with no Tx test case has no report to take its result: the filing stops
// there as a tool-flow fault, and the results filed before it stay in their reports.
TEST(NrFr2ListReports, AMeasuredStepWithoutATxCaseStopsTheFilingAfterTheStepsBeforeIt) {
    TestcaseHead tx;
    std::vector<NrFr2ListTxResult> results(3, NrFr2ListTxResult{});
    results[0].txPowerDbm = 7.25;
    results[1].txPowerDbm = 8.5;
    results[2].txPowerDbm = 9.75;
    // The entry without a case sits in the middle, so one run shows both what was filed before it
    // and that the good entry after it is not reached.
    const std::vector<ListModeStepInfo> measured = {
        Entry(DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX, &tx, 0, 0),
        Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, nullptr, 1, 0),
        Entry(DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &tx, 2, 0),
    };
    Fr2ListReports reports;
    CQuorErrorStatus status;
    EXPECT_EQ(FileFr2TxResults(measured, results, reports, status), 1);
    EXPECT_EQ(status.GetCode(), 3000);
    EXPECT_STREQ(status.GetDetail(), "NULL pointer:txReport");
    ASSERT_EQ(reports.Tx(&tx).size(), 1u) << "the third step is never filed";
    EXPECT_EQ(reports.Tx(&tx)[0].powerStepIndex, 0);
    EXPECT_DOUBLE_EQ(reports.Tx(&tx)[0].txPower, 7.25);
}

// The verdict at a line's end and the item name after the prefix.
std::string Verdict(const std::string& line) {
    // With no space in the line, find_last_of returns npos, adding 1 wraps it to 0, and the whole
    // line comes back.
    return line.substr(line.find_last_of(' ') + 1);
}
std::string ItemOf(const std::string& line, const std::string& prefix) {
    // The length runs from the end of the prefix to the first space of the whole line, so the
    // prefix itself must hold no space. "P_Data_EVM " has its space at 10, and 10 - 2 leaves the
    // eight letters of Data_EVM.
    return line.substr(prefix.size(), line.find(' ') - prefix.size());
}

TEST(NrFr2ListRowChecks, TxLimitsMoveWithTheStepAndOnlyTheEnabledItemsPrint) {
    Fr2ListTxCase c;
    TxTestStepCfg s;
    s.targetPower = 23;
    s.powerHighDelta = 2;
    // The low delta carries its own sign and is added, not subtracted: the limits are 23 - 3 = 20
    // and 23 + 2 = 25.
    s.powerLowDelta = -3;
    s.txPowerCheck = true;
    // This one flag yields three lines, Data_EVM, DMRS_EVM and FrequencyError, which with the
    // power line makes the four expected below.
    s.evmCheck = true;  // without the gain and phase error checks
    s.evmUpperBound = 8;
    c.txTestStepCfg = {s};
    Fr2TxCheckCriteria criteria;
    // The report's frequency error is left at its default and has to fall within these limits, so
    // that the power alone decides the overall result.
    criteria.modulation.maxFrequencyError = 0.1;
    criteria.modulation.minFrequencyError = -0.1;
    struct Case {
        double power;
        const char* verdict;
    };
    // Two readings lie exactly on the limits and two lie 0.01 outside, which fixes both limits as
    // inclusive.
    for (const Case& k :
         {Case{25.0, "PASS"}, Case{20.0, "PASS"}, Case{25.01, "FAIL"}, Case{19.99, "FAIL"}}) {
        SCOPED_TRACE(k.power);
        Fr2TxStepReport r;
        r.txPower = k.power;
        r.dataEvm = 3;
        r.dmrsEvm = 8;  // on its limit
        std::vector<std::string> lines;
        const bool pass = CheckFr2ListTxReport("P_", c, r, criteria, lines);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(ItemOf(lines[0], "P_"), "TxPower");
        EXPECT_NE(lines[0].find("[    20.000,     25.000]dbm"), std::string::npos) << lines[0];
        EXPECT_EQ(Verdict(lines[0]), k.verdict);
        EXPECT_EQ(ItemOf(lines[1], "P_"), "Data_EVM");
        EXPECT_EQ(ItemOf(lines[2], "P_"), "DMRS_EVM");
        EXPECT_EQ(Verdict(lines[2]), "PASS");
        EXPECT_EQ(ItemOf(lines[3], "P_"), "FrequencyError");
        EXPECT_EQ(pass, std::string(k.verdict) == "PASS");
    }
}

// The power limits are the step's float target and deltas added in double precision: a
// reading on that sum passes, one just above it fails (the same sum in single precision lies
// below the reading and would fail it).
TEST(NrFr2ListRowChecks, TxPowerLimitsAreSummedInDoublePrecision) {
    Fr2ListTxCase c;
    TxTestStepCfg s;
    s.targetPower = 23.1f;
    s.powerHighDelta = 0.2f;
    s.powerLowDelta = -0.2f;
    s.txPowerCheck = true;
    c.txTestStepCfg = {s};
    // Each float is widened before the addition. 23.1f is about 23.10000038 and 0.2f about
    // 0.200000003, so the upper limit is about 23.30000038, and the plain reading of 23.3 passes
    // below it.
    const double upper = static_cast<double>(23.1f) + static_cast<double>(0.2f);
    const double lower = static_cast<double>(23.1f) + static_cast<double>(-0.2f);
    struct Case {
        double power;
        bool pass;
    };
    // The 1e-9 offsets are far finer than the spacing of floats near 23, about 0.0000019, so a
    // limit rounded to a float could not separate these readings.
    for (const Case& k : {Case{upper, true}, Case{23.3, true}, Case{upper + 1e-9, false},
                          Case{lower, true}, Case{lower - 1e-9, false}}) {
        SCOPED_TRACE(k.power);
        Fr2TxStepReport r;
        r.txPower = k.power;
        std::vector<std::string> lines;
        EXPECT_EQ(CheckFr2ListTxReport("P_", c, r, Fr2TxCheckCriteria{}, lines), k.pass);
        ASSERT_EQ(lines.size(), 1u);
    }
}

TEST(NrFr2ListRowChecks, RxItemsAreJudgedOnTheReportsPolarisation) {
    Fr2ListRxCase c;
    // The sensitivity limits belong to the case, while the RSSI limits come from the step: -80 - 5
    // = -85 up to -80 + 5 = -75. So -99 and -76 pass, and -97 and -90 fail.
    c.SenUpperBound = -98;
    c.SenLowerBound = -100;
    RxTestStepCfg s;
    s.rssiCheck = true;
    s.snrCheck = true;
    s.dlPower = -80;
    s.rssiHighDelta = 5;
    s.rssiLowDelta = -5;
    c.rxTestStepCfg = {s};
    struct Case {
        const char* name;
        int32_t polar;
        double sensitivityH, rssiH;
        std::vector<std::string> verdicts;  // V sens, H sens, V RSSI, H RSSI
        std::vector<uint32_t> failed;
    };
    // All four lines are printed in each case, but a polarisation that isn't the report's gets
    // NoCheck. With polar 2 nothing is judged, so the report passes on the same values that fail
    // on H.
    for (const Case& k : {
             Case{"H judged, passing", 1, -99, -76, {"NoCheck", "PASS", "NoCheck", "PASS"}, {}},
             Case{"H judged, failing both",
                  1,
                  -97,
                  -90,
                  {"NoCheck", "FAIL", "NoCheck", "FAIL"},
                  {TEST_TYPE_SENS_RX, TEST_TYPE_MIX_RX}},
             Case{"no polarisation", 2, -97, -90, {"NoCheck", "NoCheck", "NoCheck", "NoCheck"}, {}},
         }) {
        SCOPED_TRACE(k.name);
        Fr2RxStepReport r;
        r.polar = k.polar;
        r.sensitivityV = -50;  // V fails everything, but is not judged
        r.rssiV = 0;
        r.sensitivityH = k.sensitivityH;
        r.rssiH = k.rssiH;
        std::vector<std::string> lines;
        std::vector<uint32_t> failed;
        const bool pass = CheckFr2ListRxReport("R_", c, r, lines, &failed);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(ItemOf(lines[0], "R_"), "V-pol_Sensitivity");
        EXPECT_EQ(ItemOf(lines[3], "R_"), "H-pol_RSSI");
        std::vector<std::string> verdicts;
        for (const std::string& line : lines) {
            verdicts.push_back(Verdict(line));
        }
        EXPECT_EQ(verdicts, k.verdicts);
        // The failed types follow the order of the lines, sensitivity before RSSI, and the list
        // stays empty when the report passes.
        EXPECT_EQ(failed, k.failed);
        EXPECT_EQ(pass, k.failed.empty());
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
