// The traditional LTE TAS test's rules: which states a case walks for each TAS generation of
// the target, the car-kit queries of a UTAS target, the bytes the phone is sent, and when a
// mixed Rx report counts. The expected states and bytes are written out from the target
// records and the case's CFG values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "nsft/tas/lte_tas_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_tas {
namespace {

// Band numbers 1..64 at index number - 1; band 77 unknown to the phone.
uint8_t IndexOf(uint16_t band) {
    return band >= 1 && band <= 64 ? static_cast<uint8_t>(band - 1) : kUnsupportedBand;
}

LteTasTestCase Band3Case() {
    LteTasTestCase c;
    c.caseNumber = 1;
    c.bandNumber = 3;
    c.bandIndex = 2;
    c.uplinkFrequency = 17475;
    c.downlinkFrequency = 18425;
    return c;
}

TasTargetStates Tas20(uint16_t band, uint16_t stateCount, uint16_t mask) {
    MMRfTasStateCfg cfg{};
    cfg.tasVersion = 2;
    cfg.count = 2;
    cfg.entries[0] = {band, stateCount, mask};
    cfg.entries[1] = {77, 4, 0xF};  // a band the phone cannot test is dropped
    TasTargetStates t;
    StoreTasStateCfg(cfg, IndexOf, t);
    return t;
}

MMRfUtasStateCfg Utas() {
    MMRfUtasStateCfg cfg{};
    cfg.count = 3;
    cfg.entries[0].band = 3;  // listB wins when it holds states
    cfg.entries[0].countA = 2;
    cfg.entries[0].listA[0] = 5;
    cfg.entries[0].listA[1] = 1;
    cfg.entries[0].countB = 3;
    cfg.entries[0].listB[0] = 7;
    cfg.entries[0].listB[1] = 2;
    cfg.entries[0].listB[2] = 9;
    cfg.entries[1].band = 1;  // listA alone
    cfg.entries[1].countA = 2;
    cfg.entries[1].listA[0] = 1;
    cfg.entries[1].listA[1] = 3;
    cfg.entries[2].band = 7;  // the last entry: its listA is not queried
    cfg.entries[2].countA = 1;
    cfg.entries[2].listA[0] = 11;
    return cfg;
}

TEST(LteTasStateList, WalksTheStatesOfEachTargetGeneration) {
    TasTargetStates utas;
    StoreUtasStateCfg(Utas(), IndexOf, utas);
    TasTargetStates tas10;
    tas10.version = 1;
    LteTasTestCase band1 = Band3Case();
    band1.bandNumber = 1;
    band1.bandIndex = 0;
    LteTasTestCase band7 = Band3Case();
    band7.bandNumber = 7;
    band7.bandIndex = 6;
    LteTasTestCase noInfo = Band3Case();
    noInfo.bandNumber = 5;
    noInfo.bandIndex = 4;

    struct Row {
        const char* what;
        TasTargetStates target;
        LteTasTestCase testCase;
        std::vector<uint32_t> values;  // state + 1
        std::optional<uint16_t> mask;
    };
    const Row rows[] = {
        {"TAS 2.0 mask 0b101 of 3 states", Tas20(3, 3, 0b101), Band3Case(), {1, 3}, 0b101},
        {"mask bits beyond the state count", Tas20(3, 2, 0b1111), Band3Case(), {1, 2}, 0b1111},
        {"TAS 2.0 band without information", Tas20(3, 3, 0b101), noInfo, {1, 2, 3, 4}, 15},
        {"TAS 1.0 default", tas10, Band3Case(), {1, 2}, std::nullopt},
        {"UTAS listB", utas, Band3Case(), {8, 3, 10}, std::nullopt},
        {"UTAS listA when listB is empty", utas, band1, {2, 4}, std::nullopt},
        {"UTAS band with no entry", utas, noInfo, {}, std::nullopt},
        {"UTAS last entry still walked", utas, band7, {12}, std::nullopt},
    };
    for (const Row& r : rows) {
        const ArrangedStates got = ArrangeTasStateList(r.target, r.testCase);
        EXPECT_EQ(got.values, r.values) << r.what;
        EXPECT_EQ(got.ver2Mask, r.mask) << r.what;
    }
}

TEST(LteTasStateList, CustomStatesAreCutAtTheGenerationsLimit) {
    LteTasTestCase c = Band3Case();
    c.useCustomTasConfig = true;
    c.customStates = {2, 0, 1, 3, 4};
    TasTargetStates target;
    struct Row {
        uint8_t version;
        std::vector<uint32_t> values;
    };
    const Row rows[] = {{0, {3, 1}}, {2, {3, 1, 2, 4}}, {3, {3, 1, 2, 4, 5}}};
    for (const Row& r : rows) {
        target.version = r.version;
        EXPECT_EQ(ArrangeTasStateList(target, c).values, r.values) << int{r.version};
    }
}

TEST(LteTasStateList, UtasCarKitQueriesSkipTheLastEntry) {
    // listA of entries 0 and 1: {5, 1} and {1, 3}; entry 2's 11 is left out.
    EXPECT_EQ(UtasCarKitQueryStates(Utas()), (std::vector<uint16_t>{1, 3, 5}));
    MMRfUtasStateCfg huge = Utas();
    huge.count = 0xFFFF;  // a count beyond the record reads only the 32 entries it holds
    huge.entries[31].countA = 1;
    huge.entries[31].listA[0] = 40;
    EXPECT_EQ(UtasCarKitQueryStates(huge), (std::vector<uint16_t>{1, 3, 5, 11}));
}

template <class Record>
std::vector<uint8_t> Bytes(const Record& r) {
    std::vector<uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

TEST(LteTasRequests, PhoneTxCommandBytes) {
    LteTasTestCase c = Band3Case();
    c.uplinkPower = 21.5f;
    const uint16_t dl = TxDownlink100Khz(c);
    ASSERT_EQ(dl, 18425);  // 1747.5 MHz + 95 MHz
    LteTasTestCase unlisted = c;
    unlisted.bandNumber = 250;
    unlisted.downlinkFrequency = 12345;
    EXPECT_EQ(TxDownlink100Khz(unlisted), 12345);
    const auto cmd = DutTxCommand(c, dl, -300, 3);
    ASSERT_TRUE(cmd.has_value());
    // band 3, FDD, TDD 0/0, UL 17475, cell 0, AFC -300, bandwidth 3, RB 0/25, MCS 0,
    // 21.5 dBm = 5504/256, power mode 0, CSR 0, DL 18425.
    std::vector<uint8_t> want(30, 0);
    want[0] = 3;
    want[1] = 1;
    want[4] = 17475 & 0xFF;
    want[5] = 17475 >> 8;
    want[8] = static_cast<uint8_t>(-300 & 0xFF);
    want[9] = static_cast<uint8_t>((-300 >> 8) & 0xFF);
    want[10] = 3;
    want[12] = 25;
    want[14] = 5504 & 0xFF;
    want[15] = 5504 >> 8;
    want[28] = 18425 & 0xFF;
    want[29] = 18425 >> 8;
    EXPECT_EQ(Bytes(*cmd), want);

    LteTasTestCase tdd = c;
    tdd.fdd = false;
    tdd.bandNumber = 40;
    ASSERT_EQ(TxDownlink100Khz(tdd), 0);
    const auto tddCmd = DutTxCommand(tdd, 0, 0, 3);
    ASSERT_TRUE(tddCmd.has_value());
    EXPECT_EQ(Bytes(*tddCmd)[1], 0);
    EXPECT_EQ(Bytes(*tddCmd)[2], 2);
    EXPECT_EQ(Bytes(*tddCmd)[3], 7);

    LteTasTestCase loud = c;
    loud.uplinkPower = 999.0f;  // 1/256 dB of 999 dBm does not fit 16 bits
    EXPECT_FALSE(DutTxCommand(loud, dl, 0, 3).has_value());
}

// What the target reports past its records' room is not read: a UTAS list counts at most its
// 64 states, a band index past the 64 bands is dropped, and the phone's band byte holds 255.
TEST(LteTasRecords, CountsPastTheRecordsRoomAreNotRead) {
    MMRfUtasStateCfg utas{};
    utas.count = 2;
    utas.entries[0].band = 3;
    utas.entries[0].countA = 200;
    for (uint16_t i = 0; i < 64; ++i) {
        utas.entries[0].listA[i] = i;
    }
    utas.entries[0].listB[0] = 500;  // the word after the 64th state
    utas.entries[1].band = 1;
    std::vector<uint16_t> want(64);
    for (uint16_t i = 0; i < 64; ++i) {
        want[i] = i;
    }
    EXPECT_EQ(UtasCarKitQueryStates(utas), want);

    MMRfTasStateCfg cfg{};
    cfg.tasVersion = 2;
    cfg.count = 1;
    cfg.entries[0] = {9, 4, 0xF};
    TasTargetStates t;
    StoreTasStateCfg(
        cfg, [](uint16_t) { return static_cast<uint8_t>(kBandIndexes); }, t);
    for (const TasBandStates& band : t.tas) {
        EXPECT_FALSE(band.valid);
    }
    EXPECT_EQ(t.utas[0].band, 0);
    EXPECT_EQ(t.utas[0].countA, 0);

    LteTasTestCase c = Band3Case();
    c.bandNumber = 255;
    const auto top = DutTxCommand(c, 18425, 0, 3);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(Bytes(*top)[0], 255);
    c.bandNumber = 256;
    EXPECT_FALSE(DutTxCommand(c, 18425, 0, 3).has_value());
}

TEST(LteTasRequests, MixedRxRequestEnablesBothPaths) {
    LteTasTestCase c = Band3Case();
    const LteMixRxRequest r = MixRxRequest(c, 10, 3, 12);
    std::vector<uint8_t> want(24, 0);
    want[1] = 10;  // measCnt
    want[2] = 3;   // measBandwidth
    want[4] = 12;  // afcdac
    want[6] = 18425 & 0xFF;
    want[7] = 18425 >> 8;
    want[8] = 3;   // band
    want[9] = 1;   // FDD
    want[12] = 3;  // bandwidth
    want[13] = 1;
    want[14] = 1;
    EXPECT_EQ(Bytes(r), want);
}

TEST(LteTasMixRx, AveragesHeldSamplesAndNeedsMoreThan250Bits) {
    LteMixRxReport report{};
    report.count = 12;  // more than the ten the report holds
    for (int i = 0; i < 10; ++i) {
        report.rssi[0][i] = static_cast<int16_t>(-70 * 128 + (i % 2 == 0 ? 64 : -64));
        report.rssi[1][i] = static_cast<int16_t>(-72 * 128);
    }
    struct Row {
        uint32_t good, errors;
        bool enough;
    };
    const Row rows[] = {
        {250, 0, false}, {200, 51, true}, {0, 0, false}, {0xFFFFFFFFu, 0xFFFFFFFFu, true}};
    for (const Row& r : rows) {
        report.goodCount = r.good;
        report.errorCount = r.errors;
        const MixRxEvaluation e = EvaluateMixRxReport(report);
        EXPECT_EQ(e.enough, r.enough) << r.good << "+" << r.errors;
        ASSERT_TRUE(e.main && e.diversity);
        EXPECT_DOUBLE_EQ(*e.main, -70.0);
        EXPECT_DOUBLE_EQ(*e.diversity, -72.0);
    }
    report.count = 0;
    const MixRxEvaluation empty = EvaluateMixRxReport(report);
    EXPECT_FALSE(empty.main.has_value());
    EXPECT_FALSE(empty.diversity.has_value());
}

TEST(LteTasGeneration, ChoosesTheClassFromTheCapabilityRecord) {
    struct Row {
        uint32_t word0x74, word0x90, word0x9c;
        const char* cls;
    };
    const Row rows[] = {
        {0, 0, 0, "CLteTasClass"},
        {1, 0, 5u << 2, "CLteTasClass"},  // without the flag the word at 0x9c is not read
        {0, 0x10, 0, "CLteTasClass"},
        {0, 0x10, 3u << 2, "CLteTasV3Class"},
        {0, 0x10, 4u << 2, "CLteTasV5Class"},
        {0, 0x10, 5u << 2, "CLteTasV7Class"},
        {0, 0x10, (0x100u | 4u) << 2, "CLteTasV5Class"},  // only the low byte counts
    };
    for (const Row& r : rows) {
        S_LTE_UE_CAPABILITY capability{};
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&capability);
        std::memcpy(bytes + 0x74, &r.word0x74, 4);
        std::memcpy(bytes + 0x90, &r.word0x90, 4);
        std::memcpy(bytes + 0x9c, &r.word0x9c, 4);
        EXPECT_STREQ(TasClassOfGeneration(TasCapabilityGeneration(capability)), r.cls)
            << r.word0x74 << "/" << r.word0x90 << "/" << r.word0x9c;
    }
}

TEST(LteTasChecks, RangeRowsIncludeTheirEdges) {
    EXPECT_FALSE(CheckInRange("TX Power", 18.0, 28, 18).failed);
    EXPECT_FALSE(CheckInRange("TX Power", 28.0, 28, 18).failed);
    EXPECT_TRUE(CheckInRange("TX Power", 17.999, 28, 18).failed);
    EXPECT_TRUE(CheckInRange("PRxRSSI", std::nan(""), -50, -60).failed);
    EXPECT_EQ(CheckInRange("TX Power", 20.25, 28, 18).line,
              "TX Power, 20.250, MAX, 28.000000, MIN, 18.000000, PASS");
    EXPECT_EQ(CheckInRange("DRxRSSI", 0.0, -50, -60).line,
              "DRxRSSI, 0.000, MAX, -50.000000, MIN, -60.000000, FAIL");
}

}  // namespace
}  // namespace lte_tas
}  // namespace QUORCalibrationLibrary
