// The GPS co-clock arithmetic: the capability's co-TMS words, the co-TMS fixed point and the
// modem connection request.

#include "items/gsm/gps_co_clock_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace QUORCalibrationLibrary {
namespace {

// A word counts as present only when its bit 0 is set, and the test moves single bits to show
// which of them each output depends on.
TEST(GpsCoClockValues, CapabilityWordsGiveFlagVersionT0AndDegreeMode) {
    S_MMRF_UE_CAPABILITY capability{};
    capability.items[24] = 1;
    // The version starts at bit 2 and T0 at bit 10 in steps of 1/1024 degree, so 31232 / 1024
    // gives 30.5.
    capability.items[25] = 4u << 2 | 31232u << 10;  // version 4, T0 30.5
    capability.items[58] = 3;
    GpsCoClockCapability out = GpsCoClockCapabilityOf(capability);
    EXPECT_TRUE(out.coTmsData);
    EXPECT_EQ(out.coTmsVersion, 4u);
    EXPECT_FLOAT_EQ(out.t0, 30.5f);
    EXPECT_TRUE(out.degreeMode);
    capability.items[58] = 1;  // valid, but degrees not readable
    // Bit 1 alone is not enough for the co-TMS flag: with bit 0 clear the flag is off, whatever
    // the other word still holds.
    capability.items[24] = 2;
    out = GpsCoClockCapabilityOf(capability);
    EXPECT_FALSE(out.degreeMode);
    EXPECT_FALSE(out.coTmsData);
}

TEST(GpsCoClockValues, FixedPointTruncatesTheFloatValueAndRefusesOverflow) {
    struct Case {
        float value;
        int shift;
        std::optional<int32_t> expected;
    };
    // With 28 fraction bits an int32_t reaches just below 8: 7.9 fits, while 8.0 x 2^28 is 2^31,
    // one past the largest value. NaN has no integer value and must come back empty too, because
    // converting it would be undefined.
    const Case cases[] = {
        {0.5f, 28, 134217728},
        // -0.2 is held as the float -0.200000003; its product truncated toward zero.
        {-0.2f, 30, static_cast<int32_t>(static_cast<double>(-0.2f) * 1073741824.0)},
        {7.9f, 28, static_cast<int32_t>(static_cast<double>(7.9f) * 268435456.0)},
        {8.0f, 28, std::nullopt},
        {-8.5f, 28, std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), 28, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CoTmsFixed(c.value, c.shift), c.expected);
    }
    // The float nearest -0.2 is -13421773 / 2^26, so times 2^30 it is exactly -214748368; the
    // decimal -0.2 would have given -214748364.
    EXPECT_EQ(*CoTmsFixed(-0.2f, 30), -214748368);
    EXPECT_FALSE(CoTmsDataV3Request(9.0f, -0.2f, 0.0f, 0.0f));
    // The refusal names the first coefficient that does not fit.
    EXPECT_EQ(CoTmsUnfitCoefficient(0.5f, -0.2f, 0.0f, 0.0000985f), nullptr);
    // Both C0 and C1 are out of range here, so the answer also proves the order in which they are
    // tested.
    EXPECT_STREQ(CoTmsUnfitCoefficient(9.0f, 2.5f, 0.0f, 0.0f), "C0");
    EXPECT_STREQ(CoTmsUnfitCoefficient(0.5f, -2.5f, 0.0f, 0.0f), "C1");
    EXPECT_STREQ(CoTmsUnfitCoefficient(0.5f, -0.2f, 1.0f, 0.0f), "C2");
    EXPECT_STREQ(CoTmsUnfitCoefficient(0.5f, -0.2f, 0.0f, -1.5f), "C3");
    const auto request = CoTmsDataV3Request(0.5f, -0.2f, 0.0f, 0.0000985f);
    ASSERT_TRUE(request);
    float back[4];
    // The way back must undo each coefficient's own shift. Neighbouring floats near 0.2 lie about
    // 1.5e-8 apart, so the 1e-8 allowed for C1 admits only the very same float.
    CoTmsCoefficientsOf({request->c0Fixed, request->c1Fixed, request->c2Fixed, request->c3Fixed},
                        back);
    EXPECT_FLOAT_EQ(back[0], 0.5f);
    EXPECT_NEAR(back[1], -0.2f, 1e-8);
    EXPECT_NEAR(back[3], 0.0000985f, 1e-9);
}

TEST(GpsCoClockValues, ModemConnectRequestByMedia) {
    const ModemConnectReq usb = ModemConnectRequest(1, 7, 0x12, 0x34);
    EXPECT_EQ(usb.port, 7u);
    EXPECT_EQ(usb.words[0], 6u);
    EXPECT_EQ(usb.words[3], 255u);
    EXPECT_EQ(usb.timeoutMs, 10000u);
    EXPECT_EQ(usb.flags, 0x1u | 0x2u | 0x8u);
    // Only the low four bits of each number are kept, the second above the first: 0x12 gives 2 and
    // 0x34 gives 4, packed as 0x42.
    EXPECT_EQ(usb.connectionInfo, 0x42);
    EXPECT_EQ(ModemConnectRequest(0, 7, 0, 0).flags, 0x2u | 0x4u | 0x8u);
}

// The request's 180 bytes as the record lays them out: every byte not named is 0.
TEST(GpsCoClockValues, ModemConnectRequestBytes) {
    ASSERT_EQ(sizeof(ModemConnectReq), 180u);
    const auto put32 = [](uint8_t* bytes, size_t at, uint32_t value) {
        for (size_t k = 0; k < 4; ++k) {
            bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
        }
    };
    for (const uint32_t media : {0u, 1u}) {
        SCOPED_TRACE(media);
        // Four different bytes in the port make a swapped byte order visible, which a small port
        // such as 7 would show less plainly.
        const ModemConnectReq request = ModemConnectRequest(media, 0x01020304, 0x1A, 0x2B);
        uint8_t actual[180];
        std::memcpy(actual, &request, sizeof actual);
        uint8_t expected[180] = {};
        put32(expected, 0, 0x01020304);
        put32(expected, 4, 6);
        put32(expected, 8, 9);
        put32(expected, 12, 10);
        put32(expected, 16, 255);
        put32(expected, 148, 10000);
        put32(expected, 152, media != 0 ? 0x1u | 0x2u | 0x8u : 0x2u | 0x4u | 0x8u);
        expected[168] = 0xBA;  // (second & 15) x 16 + (first & 15)
        // Comparing the raw bytes also covers padding and unused fields, which a comparison field
        // by field would pass over.
        for (size_t k = 0; k < sizeof expected; ++k) {
            EXPECT_EQ(actual[k], expected[k]) << "byte " << k;
        }
    }
}

TEST(GpsCoClockValues, UnitConversions) {
    // The full scale is 65536, not 65535: 32768 / 65536 is exactly one half.
    EXPECT_FLOAT_EQ(ConvertAuxAdcToRatio(32768), 0.5f);
    EXPECT_FLOAT_EQ(*ConvertHzToPpm(-900.0, 900.0), -1.0f);
    // A carrier of 0 MHz would divide by zero, so the result is empty instead of an infinite ppm
    // value.
    EXPECT_FALSE(ConvertHzToPpm(10.0, 0.0));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
