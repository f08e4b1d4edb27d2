// Floating values into integers: the ends of each type, values just past them, and the values
// a reading or a setting can be that no integer is (NaN, the infinities, 1e300).

#include "foundation/common/checked_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace QUORCalibrationLibrary {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CheckedConversionTest, NoNumberAndNumbersBeyondEveryIntegerGiveNothing) {
    for (const double value : {kNan, -kNan, kInf, -kInf, 1e300, -1e300}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(TruncatesInto<int64_t>(value));
        EXPECT_EQ(TruncatedInto<int64_t>(value), std::nullopt);
        EXPECT_EQ(RoundedInto<int64_t>(value), std::nullopt);
        EXPECT_EQ(TruncatedInto<uint64_t>(value), std::nullopt);
        EXPECT_EQ(TruncatedInto<int8_t>(value), std::nullopt);
    }
    // Past the widest signed integer, either way; the unsigned one holds the positive side.
    EXPECT_EQ(TruncatedInto<int64_t>(9.3e18), std::nullopt);
    EXPECT_EQ(TruncatedInto<int64_t>(-9.3e18), std::nullopt);
    EXPECT_EQ(TruncatedInto<uint64_t>(9.3e18), 9300000000000000000ULL);
    EXPECT_EQ(TruncatedInto<uint64_t>(-9.3e18), std::nullopt);
}

TEST(CheckedConversionTest, EachTypeTakesItsOwnEndsAndNothingPastThem) {
    // Truncation goes toward zero: a fraction past an end still lands on it.
    EXPECT_EQ(TruncatedInto<int16_t>(32767.9), 32767);
    EXPECT_EQ(TruncatedInto<int16_t>(32768.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<int16_t>(-32768.9), -32768);
    EXPECT_EQ(TruncatedInto<int16_t>(-32769.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<uint16_t>(65535.5), 65535);
    EXPECT_EQ(TruncatedInto<uint16_t>(65536.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<uint16_t>(-0.9), 0) << "a fraction below zero truncates to 0";
    EXPECT_EQ(TruncatedInto<uint16_t>(-1.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<uint8_t>(255.0), 255);
    EXPECT_EQ(TruncatedInto<uint8_t>(256.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<int32_t>(2147483647.5), 2147483647);
    EXPECT_EQ(TruncatedInto<int32_t>(2147483648.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<int32_t>(-2147483648.7), -2147483647 - 1);
    EXPECT_EQ(TruncatedInto<int32_t>(-2147483649.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<uint32_t>(4294967295.0), 4294967295u);
    EXPECT_EQ(TruncatedInto<uint32_t>(4294967296.0), std::nullopt);
    // 2^63 is a double; 2^63 - 1 is not: the largest double below 2^63 is the last that fits.
    EXPECT_EQ(TruncatedInto<int64_t>(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TruncatedInto<int64_t>(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(TruncatedInto<int64_t>(9223372036854774784.0), 9223372036854774784LL);
    EXPECT_EQ(TruncatedInto<uint64_t>(18446744073709551616.0), std::nullopt);
}

TEST(CheckedConversionTest, RoundingTakesHalvesAwayFromZeroBeforeTheEndsAreTested) {
    EXPECT_EQ(RoundedInto<int32_t>(2.5), 3);
    EXPECT_EQ(RoundedInto<int32_t>(-2.5), -3);
    EXPECT_EQ(RoundedInto<int32_t>(-2.4), -2);
    EXPECT_EQ(RoundedInto<int16_t>(32767.4), 32767);
    EXPECT_EQ(RoundedInto<int16_t>(32767.5), std::nullopt) << "rounds to 32768";
    EXPECT_EQ(RoundedInto<uint8_t>(-0.4), 0);
    EXPECT_EQ(RoundedInto<uint8_t>(-0.5), std::nullopt) << "rounds to -1";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
