// The rules of the WCDMA step and HSPA tests, without the bench: TPC step codes and the
// letters measured, the positions a long segment string keeps, the PRACH preamble's open-loop
// power and its byte range, the phone's BER from its counters, the BER row's name, the readable
// powers of a segment, and the HSPA gain table.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"
#include "platform/quor_core_wcdma_rx_records.h"
#include "platform/quor_core_wcdma_rx_v3_records.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(WcdmaNsftRules, LettersGiveTheirStepCodeAndOnlyAToHWithoutDAreMeasured) {
    struct Case {
        char letter;
        uint8_t code;
        bool measured;
    };
    for (const Case& c :
         {Case{'A', 0, true}, Case{'B', 0, true}, Case{'C', 0, true}, Case{'D', 1, false},
          Case{'E', 1, true}, Case{'F', 1, true}, Case{'G', 2, true}, Case{'H', 2, true},
          Case{'I', 0, false}, Case{'e', 0, false}, Case{'@', 0, false}}) {
        EXPECT_EQ(WcdmaIlpcStepCode(c.letter), c.code) << c.letter;
        EXPECT_EQ(IsMeasuredIlpcLetter(c.letter), c.measured) << c.letter;
    }
    // Positions past the record's eight segment results are not used.
    EXPECT_EQ(IlpcPositions("DEF"), 3u);
    EXPECT_EQ(IlpcPositions("ABCEFGHABC"), 8u);
    EXPECT_EQ(IlpcPositions(""), 0u);
}

TEST(WcdmaNsftRules, ThePreambleTakesTheOpenLoopPowerTruncatedAndRefusesWhatAByteCannotHold) {
    WcdmaNsftLimits limits;
    limits.prachCellDbm = -70.0;
    limits.prachCpichOffsetDb = -3.3;
    limits.prachCpichDbm = 30.0;
    limits.prachInterferenceDbm = -70.0;
    limits.prachConstantDb = -10.0;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(23)) << "int(-50 + 73.3)";
    limits.prachCellDbm = -50.0;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(3)) << "3.3 toward zero";
    limits.prachCellDbm = 0.0;
    limits.prachConstantDb = -60.0;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(-96)) << "-96.7 toward zero";
    limits.prachCpichDbm = 300.0;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "173.3 dBm";
    limits.prachCpichDbm = -100.0;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "-226.7 dBm";
    // The byte's own ends are kept; one step beyond either is refused.
    limits.prachCpichDbm = 254.5;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(127)) << "127.8 dBm";
    limits.prachCpichDbm = 255.5;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "128.8 dBm";
    limits.prachCpichDbm = -1.5;
    EXPECT_EQ(PrachPreambleInitialDbm(limits), std::optional<int8_t>(-128)) << "-128.2 dBm";
    limits.prachCpichDbm = -2.5;
    EXPECT_FALSE(PrachPreambleInitialDbm(limits)) << "-129.2 dBm";
}

TEST(WcdmaNsftRules, ThePhoneBerNeedsAValidCountOfTenThousandBits) {
    EXPECT_FALSE(PhoneBerPct({1, {}, 9999, 0}));
    EXPECT_FALSE(PhoneBerPct({0, {}, 12000, 6}));
    EXPECT_DOUBLE_EQ(*PhoneBerPct({1, {}, 12000, 6}), 0.05);
    EXPECT_DOUBLE_EQ(*PhoneBerPct({1, {}, 10000, 19}), 0.19);
    // Counts above 2^31 stay unsigned.
    EXPECT_DOUBLE_EQ(*PhoneBerPct({1, {}, 4000000000u, 40000000u}), 1.0);
}

TEST(WcdmaNsftRules, TheBerRowNamesTheLevelInTheStreamsDefaultForm) {
    EXPECT_EQ(WcdmaBerItemName(-70.0), "BER[-70]");
    EXPECT_EQ(WcdmaBerItemName(-105.5), "BER[-105.5]");
    EXPECT_EQ(WcdmaBerItemName(-106.123456), "BER[-106.123]");
}

TEST(WcdmaNsftRules, ASegmentsPowersAreReadOnlyWithinIt) {
    WcdmaNsftIlpcSegment segment{};
    segment.powerCount = 10;
    EXPECT_EQ(IlpcReadablePowers(segment), 10u);
    segment.powerCount = 381;
    EXPECT_EQ(IlpcReadablePowers(segment), 381u);
    segment.powerCount = 382;
    EXPECT_EQ(IlpcReadablePowers(segment), 381u);
    segment.powerCount = 0xFFFFFFFFu;
    EXPECT_EQ(IlpcReadablePowers(segment), 381u);
}

TEST(WcdmaNsftRules, HspaSubTestsGiveTheirGainsAndTesterCodes) {
    struct Case {
        bool hsupa;
        uint32_t subTest;
        bool allowed;
        uint8_t betaC, betaD;
        uint32_t code;
    };
    const Case cases[] = {
        {false, 1, true, 2, 15, 5}, {false, 2, true, 12, 15, 5}, {false, 3, true, 15, 8, 5},
        {false, 4, true, 15, 4, 5}, {false, 5, false, 8, 15, 0}, {false, 0, true, 8, 15, 0},
        {false, 6, true, 8, 15, 0}, {true, 1, true, 11, 15, 7},  {true, 2, true, 6, 15, 15},
        {true, 3, true, 15, 9, 8},  {true, 4, true, 2, 15, 19},  {true, 5, true, 15, 15, 13},
        {true, 0, true, 8, 15, 0},  {true, 6, true, 8, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hsupa ? "HSUPA " : "HSDPA ") + std::to_string(c.subTest));
        const HspaSubTestGains gains = HspaGainsOf(c.hsupa, c.subTest);
        EXPECT_EQ(gains.allowed, c.allowed);
        EXPECT_EQ(gains.betaC, c.betaC);
        EXPECT_EQ(gains.betaD, c.betaD);
        EXPECT_EQ(gains.testerCode, c.code);
    }
}

TEST(WcdmaNsftRules, TextFlagsSelectWhenTheyHoldAY) {
    EXPECT_TRUE(WcdmaNsftTextFlag("Y"));
    EXPECT_TRUE(WcdmaNsftTextFlag("YES"));
    EXPECT_TRUE(WcdmaNsftTextFlag("NY"));
    EXPECT_FALSE(WcdmaNsftTextFlag("N"));
    EXPECT_FALSE(WcdmaNsftTextFlag("y"));
    EXPECT_FALSE(WcdmaNsftTextFlag(""));
}

// The RSSI requests and confirms the test exchanges with the phone, byte by byte: V3 and V5
// (HW AGC 0, bypasses 1-2, E-LNA modes 4-5, 0xFF at 6, 3 at 7, UARFCN 10, gains 12 to 19, the
// V5 gain tables 20-21), V7 (HW AGC 0, 0xFF at 2, antenna 3, UARFCN 6, gains 8 to 15); the
// readings at 8 and 10 (V7 6 and 8).
// The external-LNA RSSI request (92 bytes): 1 at 0, the UARFCN at 2, 0xFF at 74, the port form
// at 75, 76-77 zero, the main gain (quarter dB) at 78 and its LNA mode at 80, 82-83 zero, the
// diversity gain at 84 and its mode at 86, 88-89 zero, 3 at 90, 0 at 91; the confirm (436
// bytes): the main RSSI (i32, quarter dBm) at 76, the two-port diversity RSSI at 220.
TEST(WcdmaNsftRecords, TheElnaRssiRequestAndConfirmLieAtTheirOffsets) {
    WcdmaElnaRssiRequest r{};
    ASSERT_EQ(sizeof r, 92u);
    r.valid = 1;
    r.uarfcn = 0x2A3B;
    r.temperatureIndex = 0xFF;
    r.gainFromCellPower = 1;
    r.mainGainQuarterDb = -85;  // 0xFFAB
    r.mainLnaMode = 2;
    r.diversityGainQuarterDb = 0x0132;
    r.diversityLnaMode = 2;
    r.three = 3;
    r.one = 0;
    unsigned char bytes[92];
    std::memcpy(bytes, &r, sizeof bytes);
    unsigned char want[92] = {};
    want[0] = 1;
    want[2] = 0x3B;
    want[3] = 0x2A;
    want[74] = 0xFF;
    want[75] = 1;
    want[78] = 0xAB;
    want[79] = 0xFF;
    want[80] = 2;
    want[84] = 0x32;
    want[85] = 0x01;
    want[86] = 2;
    want[90] = 3;
    for (size_t i = 0; i < sizeof want; ++i) {
        EXPECT_EQ(bytes[i], want[i]) << "byte " << i;
    }

    unsigned char confirm[436] = {};
    confirm[0] = 1;
    const int32_t main = -280;       // -70 dBm
    const int32_t diversity = -300;  // -75 dBm
    std::memcpy(confirm + 76, &main, sizeof main);
    std::memcpy(confirm + 220, &diversity, sizeof diversity);
    WcdmaElnaRssiConfirm c{};
    ASSERT_EQ(sizeof c, sizeof confirm);
    std::memcpy(&c, confirm, sizeof c);
    EXPECT_EQ(c.ok, 1);
    EXPECT_EQ(c.mainRssi, -280);
    EXPECT_EQ(c.diversityRssi, -300);
}

TEST(WcdmaNsftRecords, TheRssiRequestsAndConfirmsLieAtTheirOffsets) {
    WcdmaRssiRequestV5 v5{};
    WcdmaRssiRequestV3& r = v5.v3;
    r.reserved0 = 1;
    r.rxmElnaBypass = 2;
    r.rxdElnaBypass = 3;
    r.rxmElnaMode = 4;
    r.rxdElnaMode = 5;
    r.marker = 0xFF;
    r.antenna = 3;
    r.uarfcn = 0x2A3B;
    r.rxmRfGain = 0x0102;
    r.rxdRfGain = 0x0304;
    r.rxmDigitalGain = 0x0506;
    r.rxdDigitalGain = 0x0708;
    v5.reserved[0] = 9;
    v5.reserved[1] = 10;
    unsigned char bytes[22];
    ASSERT_EQ(sizeof v5, sizeof bytes);
    std::memcpy(bytes, &v5, sizeof bytes);
    const unsigned char want[22] = {1,    2,    3,    0, 4,    5,    0xFF, 3,    0, 0, 0x3B,
                                    0x2A, 0x02, 0x01, 4, 0x03, 0x06, 0x05, 0x08, 7, 9, 10};
    for (size_t i = 0; i < sizeof want; ++i) {
        EXPECT_EQ(bytes[i], want[i]) << "V5 byte " << i;
    }

    WcdmaRssiRequestV7 v7{};
    v7.hwAgc = 1;
    v7.marker = 0xFF;
    v7.antenna = 2;
    v7.uarfcn = 0x2A3B;
    v7.rxmRfGain = 0x0102;
    v7.rxdRfGain = 0x0304;
    v7.rxmDigitalGain = 0x0506;
    v7.rxdDigitalGain = 0x0708;
    unsigned char bytes7[16];
    ASSERT_EQ(sizeof v7, sizeof bytes7);
    std::memcpy(bytes7, &v7, sizeof bytes7);
    const unsigned char want7[16] = {1, 0, 0xFF, 2, 0, 0, 0x3B, 0x2A, 2, 1, 4, 3, 6, 5, 8, 7};
    for (size_t i = 0; i < sizeof want7; ++i) {
        EXPECT_EQ(bytes7[i], want7[i]) << "V7 byte " << i;
    }

    unsigned char confirm[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0x20, 0xF0, 0x40, 0x00};
    WcdmaRssiConfirmV3 c3{};
    ASSERT_EQ(sizeof c3, sizeof confirm);
    std::memcpy(&c3, confirm, sizeof c3);
    EXPECT_EQ(c3.rxmRssi, -4064);  // 0xF020
    EXPECT_EQ(c3.rxdRssi, 64);
    unsigned char confirm7[14] = {1, 0, 0, 0, 0, 0, 0x20, 0xF0, 0x40, 0x00};
    WcdmaRssiConfirmV7 c7{};
    ASSERT_EQ(sizeof c7, sizeof confirm7);
    std::memcpy(&c7, confirm7, sizeof c7);
    EXPECT_EQ(c7.rxmRssi, -4064);
    EXPECT_EQ(c7.rxdRssi, 64);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
