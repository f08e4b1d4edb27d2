#include "foundation/crystal/thermistor_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {
namespace {

TEST(ThermistorTable, EveryEntryGivesItsWholeDegree) {
    for (size_t i = 0; i < kThermistorEntryCount; ++i) {
        EXPECT_EQ(ConvertVoltageRatioToTemperature(kThermistorRatioTable[i]),
                  static_cast<float>(static_cast<int>(i) - 40))
            << "entry " << i;
    }
    EXPECT_EQ(ConvertVoltageRatioToTemperature(0.5f), 25.0f);
    EXPECT_EQ(kThermistorRatioTable[0], 0.97776353f);
    EXPECT_EQ(kThermistorRatioTable[kThermistorEntryCount - 1], 0.08147332f);
}

TEST(ThermistorTable, InterpolatesLinearlyBetweenWholeDegrees) {
    const auto at = [](int degree) { return kThermistorRatioTable[degree + 40]; };
    const struct {
        float ratio;
        float degrees;
    } cases[] = {
        {(at(0) + at(1)) / 2, 0.5f},
        {(at(-40) + at(-39)) / 2, -39.5f},
        {(at(84) + at(85)) / 2, 84.5f},
        {at(24) + (at(25) - at(24)) / 4, 24.25f},
        {at(-11) + (at(-10) - at(-11)) * 3 / 4, -10.25f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ConvertVoltageRatioToTemperature(c.ratio), c.degrees, 1e-4f) << c.ratio;
    }
}

TEST(ThermistorTable, RatiosOutsideTheTableHaveNoTemperature) {
    const float outside[] = {std::nextafter(0.97776353f, 1.0f),
                             0.99f,
                             1.0f,
                             std::nextafter(0.08147332f, 0.0f),
                             0.05f,
                             0.0f,
                             -0.5f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (const float ratio : outside) {
        EXPECT_TRUE(std::isnan(ConvertVoltageRatioToTemperature(ratio))) << ratio;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
