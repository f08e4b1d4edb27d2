// The Rx value rules of the LTE traditional NSFT V7 test without the bench: the mixed Rx sync
// request and its de-sense transmission, the three sensitivity requests byte by byte, the
// report's completeness, the both-path check rule and an unmeasured step.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "nsft/lte/lte_record_bytes.h"
#include "nsft/lte/lte_trad_nsft_v7_rx_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v7 {
namespace {

using lte_record_bytes::Bytes;

// Checks the rules that turn an LTE test case into Rx requests and judge what comes back, one rule
// per test and without hardware. The request tests start from Case() and override just the fields
// they examine, so no state passes from one test to another. Requests are mostly compared as raw
// bytes through Bytes(), so a moved field fails as surely as a wrong value; I16At() reads two
// bytes, low byte first, and its cast restores the sign. The remaining tests fill a report or a
// step result by hand and look at the verdict or at the fields changed in place.
int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// Duplex 1 is FDD and 0 is TDD. Several values are chosen to force a rule: 23.9 has a fraction to
// cut, and an RB length of 255 exceeds what any bandwidth used here allows, so it must come out as
// the bandwidth's own count.
LteNsftTestCase Case(uint8_t duplex = 1) {
    LteNsftTestCase c;
    c.testCaseIndex = 4;
    c.band = 1;
    c.duplexMode = duplex;
    c.rx.dlFrequency = 21400;
    c.rx.desenseRssiPower = 23.9f;
    c.rx.desenseSensitivityPower = -100.5f;
    c.rx.desenseRbOffset = 3;
    c.rx.desenseRbLength = 255;
    c.rx.desenseMcs = 2;
    // Slot 4 supplies the downlink power of the requests that carry one: -86.0 x 32 = -2752. It is
    // picked with bandwidth 5 and with bandwidth 3 alike, so bandwidth does not choose the slot.
    c.rx.sensitivity[4] = -86.0;
    return c;
}

TEST(LteTradNsftV7RxRules, TheSyncRequestNamesTheCaseAndTddOnlyOnTddCases) {
    const LteMixRxCaV5Request fdd = FillMixRxRequest(Case(1), 10, 3, 3, 20);
    const std::vector<uint8_t> b = Bytes(fdd);
    ASSERT_EQ(b.size(), 26u);
    EXPECT_EQ(b[0], 1);  // op mode
    EXPECT_EQ(b[2], 0);  // mode
    EXPECT_EQ(b[3], 10);
    EXPECT_EQ(I16At(b, 4), 21400);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[9], 0);
    EXPECT_EQ(b[10], 3);
    EXPECT_EQ(I16At(b, 12), 20);
    // A count of 300 must saturate at 255; plain narrowing to a byte would send 300 - 256 = 44.
    // The same request is a TDD one, so bytes 8 and 9, zero for FDD above, are now filled.
    const std::vector<uint8_t> t = Bytes(FillMixRxRequest(Case(0), 300, 3, 2, 21));
    EXPECT_EQ(t[3], 255);  // the count's byte holds no more
    EXPECT_EQ(t[7], 0);
    EXPECT_EQ(t[8], 3);
    EXPECT_EQ(t[9], 7);
}

TEST(LteTradNsftV7RxRules, TheDesenseTransmissionFollowsThePseudoTrxRouteAndSyncFreeMode) {
    // Maps the receive route to the route the de-sense transmission uses: 20 leads to 10. Route 21
    // is left out on purpose, for the row that expects kNoRoute.
    const std::map<uint16_t, uint16_t> routes{{20, 10}};
    struct Row {
        const char* what;
        uint8_t duplex;
        uint16_t route;
        uint8_t bandwidth;
        bool syncFree, pseudo;
        DesenseOutcome outcome;
        uint8_t mode;
        int16_t powerX256;
        uint16_t txRoute;
        uint8_t rbLength;
        float rssiPower = 0.0f;  // the case's own unless given
    };
    // The expected mode is built from two bits: 1 when the transmission is applied, 2 when
    // sync-free, so 3 for both. A refused row keeps its sync-free bit but has zero power, route
    // and RB length. Full power is 0x1700 = 23 x 256, which is also what 23.9 dBm gives once cut
    // to 23, so the sync-free rows at 127.9 and -128.9 are the ones that show the case's power is
    // really used.
    const Row rows[] = {
        {"off", 1, 20, 3, false, false, DesenseOutcome::kOff, 0, 0, 0, 0},
        {"off, sync-free", 1, 20, 3, true, false, DesenseOutcome::kOff, 2, 0, 0, 0},
        {"full power whatever the RSSI power", 1, 20, 3, false, true, DesenseOutcome::kApplied, 1,
         0x1700, 10, 50},
        {"sync-free: the RSSI power in whole dBm", 1, 20, 2, true, true, DesenseOutcome::kApplied,
         3, 23 * 256, 10, 25},
        {"a TDD case", 0, 20, 3, false, true, DesenseOutcome::kNotFdd, 0, 0, 0, 0},
        {"a TDD case, sync-free", 0, 20, 3, true, true, DesenseOutcome::kNotFdd, 2, 0, 0, 0},
        {"no entry for the route", 1, 21, 3, false, true, DesenseOutcome::kNoRoute, 0, 0, 0, 0},
        {"an unknown bandwidth takes 6 RBs", 1, 20, 9, false, true, DesenseOutcome::kApplied, 1,
         0x1700, 10, 6},
        {"3 MHz: 15 RBs", 1, 20, 1, false, true, DesenseOutcome::kApplied, 1, 0x1700, 10, 15},
        {"1.4 MHz: 6 RBs", 1, 20, 0, false, true, DesenseOutcome::kApplied, 1, 0x1700, 10, 6},
        {"20 MHz: 100 RBs", 1, 20, 5, false, true, DesenseOutcome::kApplied, 1, 0x1700, 10, 100},
        {"the value past 20 MHz: 6 RBs", 1, 20, 6, false, true, DesenseOutcome::kApplied, 1, 0x1700,
         10, 6},
        // 127 dBm is the last whole dBm the 1/256 dBm field holds, -128 the first.
        {"sync-free: 127 dBm", 1, 20, 2, true, true, DesenseOutcome::kApplied, 3, 127 * 256, 10, 25,
         127.9f},
        {"sync-free: -128 dBm", 1, 20, 2, true, true, DesenseOutcome::kApplied, 3, -128 * 256, 10,
         25, -128.9f},
        {"sync-free: 128 dBm is past the field", 1, 20, 2, true, true,
         DesenseOutcome::kPowerPastField, 2, 0, 0, 0, 128.0f},
        {"sync-free: a power past any field", 1, 20, 2, true, true, DesenseOutcome::kPowerPastField,
         2, 0, 0, 0, 1e9f},
        {"full power whatever a power past the field", 1, 20, 3, false, true,
         DesenseOutcome::kApplied, 1, 0x1700, 10, 50, 1e9f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LteNsftTestCase c = Case(row.duplex);
        // Zero stands for "not given" and leaves the case's 23.9 in place, so a row cannot ask for
        // 0 dBm itself.
        if (row.rssiPower != 0.0f) {
            c.rx.desenseRssiPower = row.rssiPower;
        }
        // ApplyDesense() edits the request in place, so each row needs a fresh one; values left by
        // an applied row would spoil the zeros a refused row expects.
        LteMixRxCaV5Request q = FillMixRxRequest(c, 10, 3, row.bandwidth, row.route);
        EXPECT_EQ(ApplyDesense(q, c, row.syncFree, row.pseudo, routes), row.outcome);
        EXPECT_EQ(q.mode, row.mode);
        EXPECT_EQ(q.ulPowerX256, row.powerX256);
        EXPECT_EQ(q.compRoute, row.txRoute);
        EXPECT_EQ(q.rbLength, row.rbLength);
        // Offset 3 and modulation 2 come straight from Case(). They are compared just for applied
        // rows; the table makes no promise about them after a refusal.
        if (row.outcome == DesenseOutcome::kApplied) {
            EXPECT_EQ(q.rbOffset, 3);
            EXPECT_EQ(q.modulation, 2);
        }
    }
}

TEST(LteTradNsftV7RxRules, TheSensitivityRequestsCarryTheCasesPowersCutTowardZero) {
    SensitivitySettings s;
    s.bandwidth = 5;
    s.route = 20;
    s.antenna = 2;
    s.sensitivityDump = true;
    s.mprMode = true;
    const LteNsftTestCase c = Case();
    const auto sens = FillSensRequest(c, s);
    // The fill functions give back a result that may be empty, so it has to be tested before it is
    // dereferenced.
    ASSERT_TRUE(sens);
    const std::vector<uint8_t> b = Bytes(*sens);
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(I16At(b, 2), 21400);
    EXPECT_EQ(I16At(b, 4), 20);
    EXPECT_EQ(b[6], 2);
    EXPECT_EQ(I16At(b, 8), -25728);  // -100.5 x 256
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[11], 5);
    EXPECT_EQ(b[12], 3);
    EXPECT_EQ(b[13], 100);  // 255 at 20 MHz
    EXPECT_EQ(b[14], 2);
    EXPECT_EQ(b[15], 0);

    const auto ex = FillSensWithDlPowerRequest(c, s);
    ASSERT_TRUE(ex);
    const std::vector<uint8_t> e = Bytes(*ex);
    ASSERT_EQ(e.size(), 20u);
    // The longer request repeats the 16 bytes of the plain sensitivity request and appends its own
    // four, so a change to the shared part must reach both.
    EXPECT_EQ(std::vector<uint8_t>(e.begin(), e.begin() + 16), b);
    EXPECT_EQ(e[16], 0);
    EXPECT_EQ(e[17], 1);
    EXPECT_EQ(I16At(e, 18), -2752);  // -86.0 x 32

    // 12 RBs at 1.4 MHz: the bandwidth's 6.
    LteNsftTestCase narrow = Case();
    narrow.rx.desenseRbLength = 12;
    s.bandwidth = 0;
    EXPECT_EQ(FillSensRequest(narrow, s)->rbLength, 6);
    // -0.99 dBm is cut toward zero, not rounded: -253.
    narrow.rx.desenseSensitivityPower = -0.99f;
    // -0.99 x 256 = -253.44; rounding down would give -254 instead.
    EXPECT_EQ(FillSensRequest(narrow, s)->desensePowerX256, -253);
    // A power past its field is never narrowed into another level; the field's own ends
    // (-128 and 32767/256 dBm) still go out.
    narrow.rx.desenseSensitivityPower = 200.0f;
    // 200 x 256 = 51200 does not fit 16 bits. Narrowed, it would become -14336, a believable -56
    // dBm, hence an empty result rather than a request.
    EXPECT_FALSE(FillSensRequest(narrow, s));
    narrow.rx.desenseSensitivityPower = -128.0f;
    EXPECT_EQ(FillSensRequest(narrow, s)->desensePowerX256, -32768);
    narrow.rx.desenseSensitivityPower = 32767.0f / 256;
    EXPECT_EQ(FillSensRequest(narrow, s)->desensePowerX256, 32767);
    // -128.01 x 256 is about -32770, just below the field's -32768. The mixed request accepts
    // -128.9 because it first cuts to whole dBm; here the fraction counts, so the two limits
    // differ.
    narrow.rx.desenseSensitivityPower = -128.01f;
    EXPECT_FALSE(FillSensRequest(narrow, s));
    LteNsftTestCase farDl = Case();
    // The downlink field has 1/32 dBm steps and so ends at -1024 dBm: -1100 x 32 = -35200 is past
    // it. The de-sense power is still valid, so the refusals below come from the downlink power
    // alone.
    farDl.rx.sensitivity[4] = -1100.0;
    EXPECT_FALSE(FillSensWithDlPowerRequest(farDl, s));
    EXPECT_FALSE(FillSens4ToneRequest(farDl, s, 1, {}));
}

TEST(LteTradNsftV7RxRules, TheFourToneRequestTakesOneToneAt600KhzOrAtMostFourOffsets) {
    SensitivitySettings s;
    s.bandwidth = 3;
    s.route = 20;
    s.antenna = 3;
    s.mprMode = true;
    const LteNsftTestCase c = Case();
    struct Row {
        const char* what;
        uint32_t count;
        std::vector<int> offsets;
        std::vector<int32_t> sent;
    };
    // A count of 1 ignores the table and sends 600. A count of 4 copies at most four offsets and
    // leaves the rest zero, so short and long rows are both accepted. Another count still yields a
    // request, with that count in byte 25 and no offsets.
    const Row rows[] = {
        {"one tone, whatever the table", 1, {100, 200, 300, 400}, {600, 0, 0, 0}},
        {"four tones", 4, {-3000, -1000, 1000, 3000}, {-3000, -1000, 1000, 3000}},
        {"a row of two offsets", 4, {-1000, 1000}, {-1000, 1000, 0, 0}},
        {"a row of six offsets", 4, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"another count", 2, {1, 2, 3, 4}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto request = FillSens4ToneRequest(c, s, row.count, row.offsets);
        ASSERT_TRUE(request);
        const std::vector<uint8_t> b = Bytes(*request);
        ASSERT_EQ(b.size(), 48u);
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(I16At(b, 2), 21400);
        EXPECT_EQ(I16At(b, 4), 20);
        EXPECT_EQ(b[6], 3);
        EXPECT_EQ(I16At(b, 8), -25728);
        EXPECT_EQ(b[10], 1);
        EXPECT_EQ(b[11], 3);
        EXPECT_EQ(b[13], 50);
        EXPECT_EQ(b[21], 1);
        EXPECT_EQ(I16At(b, 22), -2752);
        EXPECT_EQ(b[24], 1);
        EXPECT_EQ(b[25], row.count);
        for (size_t t = 0; t < 4; ++t) {
            int32_t offset = 0;
            // Offsets are 32-bit and start at byte 28, so tone 3 sits at 28 + 12 = 40 and ends
            // just before byte 44. Copying the bytes avoids reading an int32_t through a uint8_t
            // pointer.
            std::memcpy(&offset, b.data() + 28 + 4 * t, sizeof offset);
            EXPECT_EQ(offset, row.sent[t]) << "tone " << t;
        }
        EXPECT_EQ(I16At(b, 44), 1000);
        for (size_t at : {15u, 16u, 17u, 18u, 19u, 20u}) {
            EXPECT_EQ(b[at], 0) << "byte " << at;
        }
    }
}

TEST(LteTradNsftV7RxRules, AReportIsCompleteByItsSamplesAndBlocksAsTheStepTypeNeeds) {
    // The members are, in order, the sync-free flag, the samples needed and the blocks needed.
    const ReportRule rule{false, 10, 250};
    const ReportRule syncFree{true, 10, 250};
    const ReportRule one{false, 1, 250}, syncFreeOne{true, 1, 250};
    struct Row {
        const char* what;
        uint8_t count;
        uint32_t good, bad, type;
        // A reference, so the rule objects must outlive the table; they are declared ahead of it
        // for that reason.
        const ReportRule& rule;
        bool complete;
    };
    // Type 0 looks at samples, 1 at blocks, 2 at both and 3 at neither. Good and bad blocks count
    // together: 200 + 60 = 260 passes 250, while 200 + 49 falls one short. Under a sync-free rule,
    // types 1 and 2 are judged by samples alone, so 500 blocks do not make up for nine samples.
    const Row rows[] = {
        {"BLER: 200 + 60 blocks reach 250, whatever the samples", 0, 200, 60, 1, rule, true},
        {"BLER: 249 blocks", 10, 200, 49, 1, rule, false},
        {"RSSI: ten samples", 10, 0, 0, 0, rule, true},
        {"RSSI: nine samples", 9, 500, 0, 0, rule, false},
        {"RSSI: a report without a sample", 0, 500, 0, 0, rule, false},
        {"RSSI/BLER: both needed", 10, 100, 0, 2, rule, false},
        {"RSSI/BLER: both there", 10, 250, 0, 2, rule, true},
        {"SNR: complete at once", 0, 0, 0, 3, rule, true},
        {"sync-free: samples only", 10, 0, 0, 1, syncFree, true},
        {"sync-free: too few samples", 9, 500, 0, 2, syncFree, false},
        {"sync-free: one sample when one is asked", 1, 0, 0, 2, syncFreeOne, true},
        {"RSSI: one sample when one is asked", 1, 0, 0, 0, one, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LteMixRxCaV2Report report{};
        report.count = row.count;
        report.crcOk = row.good;
        report.crcNg = row.bad;
        EXPECT_EQ(IsRxReportComplete(report, row.type, row.rule), row.complete);
    }
}

TEST(LteTradNsftV7RxRules, TheMoveTakesTheMainLevelsIntoTheDiversityBlocks) {
    LteMixRxCaV2Report report{};
    report.rssi[0][0] = -100;
    // A diversity level set beforehand shows that the move overwrites it instead of adding to it
    // or keeping it.
    report.rssi[1][0] = -200;
    report.rsrp[0][3] = -300;
    report.rsrq[0][9] = -40;
    MoveMainToDiversity(report);
    EXPECT_EQ(report.rssi[1][0], -100);
    EXPECT_EQ(report.rsrp[1][3], -300);
    EXPECT_EQ(report.rsrq[1][9], -40);
    // The main side must end at zero, otherwise the same level would appear on both paths.
    EXPECT_EQ(report.rssi[0][0], 0);
    EXPECT_EQ(report.rsrp[0][3], 0);
    EXPECT_EQ(report.rsrq[0][9], 0);
}

TEST(LteTradNsftV7RxRules, ABothPathMixedStepNeedsACheckOfItsStepOrOfTheSweep) {
    LteNsftTestCase c = Case();
    c.rx.step.rssiCheck = {false, false};
    c.rx.step.rsrqCheck = {false, false};
    // The maps are indexed by step from 0, so this sets a check for step index 1 only.
    c.rx.step.rsrpCheck = {false, true};
    c.rx.step.berCheck = {false, false};
    EXPECT_TRUE(CheckRxTestNeedCheck(c, 0, 1));  // one path: always
    EXPECT_TRUE(CheckRxTestNeedCheck(c, 0, 2));
    EXPECT_FALSE(CheckRxTestNeedCheck(c, 0, 3));  // no bit of step 1
    // 255 gets the same answer as 3: without a check bit for the step, no check is needed.
    EXPECT_FALSE(CheckRxTestNeedCheck(c, 0, 255));
    EXPECT_TRUE(CheckRxTestNeedCheck(c, 1, 3));   // RSRP of step 2
    // Index 7 lies beyond the two-entry maps and must give false, not a read past their end.
    EXPECT_FALSE(CheckRxTestNeedCheck(c, 7, 3));  // past the maps
    // From here the operation is no longer the default and the step maps stop counting: step 1
    // still has its RSRP bit, yet the answer turns false until a sweep flag is set.
    c.measurementOperation = 1;
    EXPECT_FALSE(CheckRxTestNeedCheck(c, 1, 3));
    c.rx.sweep.rsrqCheck = true;
    EXPECT_TRUE(CheckRxTestNeedCheck(c, 0, 3));
    c.measurementOperation = 2;
    c.rx.sweep.rsrqCheck = false;
    // With operation 2 the answer is true although step 0 has no bit and the sweep flag was just
    // cleared, so this operation does not depend on them.
    EXPECT_TRUE(CheckRxTestNeedCheck(c, 0, 3));
}

TEST(LteTradNsftV7RxRules, AnUnmeasuredPathLosesItsFiguresAndTakesTheTextTheOtherKeepsItsOwn) {
    LteNsftRxStepReport e;
    e.rssiMain = -7680;
    e.rsrpMain = -10000;
    e.berOkMain = 250;
    e.sensitivityMain = -97;
    e.rssiDiv = -7700;
    e.berOkDiv = 250;
    // The four tones' frequency errors, main and diversity interleaved (Hz).
    e.toneFrequencyError = {11, 21, 12, 22, 13, 23, 14, 24};
    const std::string text(300, 'x');
    // Path 2 is diversity and 1 is main. Only the odd tone entries may change here, as the even
    // ones belong to the main path.
    InvalidateRxStepResult(e, text, 2);
    EXPECT_EQ(e.toneFrequencyError, (std::array<int32_t, 8>{11, 999, 12, 999, 13, 999, 14, 999}));
    EXPECT_EQ(e.rssiMain, -7680);
    EXPECT_EQ(e.rsrpMain, -10000);
    EXPECT_EQ(e.berOkMain, 250u);
    EXPECT_EQ(e.sensitivityMain, -97);
    EXPECT_TRUE(e.errorInfoMain.empty());
    EXPECT_EQ(e.rssiDiv, 999.0);
    EXPECT_EQ(e.rsrpDiv, 999.0);
    EXPECT_EQ(e.rsrqDiv, 999.0);
    EXPECT_EQ(e.sensitivityDiv, 999.0);
    // Block counts are invalidated in opposite directions: good goes to 0 and bad to 999, so the
    // 250 good blocks cannot survive as a pass.
    EXPECT_EQ(e.berOkDiv, 0u);
    EXPECT_EQ(e.berNgDiv, 999u);
    // The 300-character text is cut to 255.
    EXPECT_EQ(e.errorInfoDiv, std::string(255, 'x'));
    // Invalidating main on the same report fills the even tone entries too; the odd ones already
    // hold 999 from the first call, which is why all eight match.
    InvalidateRxStepResult(e, "main failed", 1);
    EXPECT_EQ(e.toneFrequencyError,
              (std::array<int32_t, 8>{999, 999, 999, 999, 999, 999, 999, 999}));
    EXPECT_EQ(e.rssiMain, 999.0);
    EXPECT_EQ(e.berNgMain, 999u);
    EXPECT_EQ(e.errorInfoMain, "main failed");
}

}  // namespace
}  // namespace lte_trad_nsft_v7
}  // namespace QUORCalibrationLibrary
