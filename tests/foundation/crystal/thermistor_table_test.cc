/*
 * Checks the conversion of a thermistor's voltage ratio to degrees Celsius: exact at the 126 whole
 * degrees from -40 to 85, linear between them, and NaN outside. Some tests take their inputs from
 * kThermistorRatioTable itself, while one carries its own list of ratios, so a changed table entry
 * cannot move input and expectation together.
 */
#include "foundation/crystal/thermistor_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {
namespace {

TEST(ThermistorTable, EveryEntryGivesItsWholeDegree) {
    for (size_t i = 0; i < kThermistorEntryCount; ++i) {
        // The index becomes an int before 40 is taken off; in size_t, entry 0 would wrap to a huge
        // number instead of giving -40.
        EXPECT_EQ(ConvertVoltageRatioToTemperature(kThermistorRatioTable[i]),
                  static_cast<float>(static_cast<int>(i) - 40))
            << "entry " << i;
    }
    // A ratio of one half is entry 65, hence 65 - 40 = 25 degrees. The two checks below pin the
    // ends of the table, which are also the limits of the accepted range.
    EXPECT_EQ(ConvertVoltageRatioToTemperature(0.5f), 25.0f);
    EXPECT_EQ(kThermistorRatioTable[0], 0.97776353f);
    EXPECT_EQ(kThermistorRatioTable[kThermistorEntryCount - 1], 0.08147332f);
}

// The divider ratios of the thermistor at each whole degree, -40 to +85 degrees Celsius:
// each one reads as its degree.
TEST(ThermistorTable, TheDividerRatioOfEachWholeDegreeGivesThatDegree) {
    const float ratios[] = {
        0.97776353f,  0.97615f,    0.9744358f,  0.9726159f,  0.9706851f,  0.9686383f,  0.96646994f,
        0.9641745f,   0.9617465f,  0.95918f,    0.9564693f,  0.95360833f, 0.9505912f,  0.9474119f,
        0.9440644f,   0.9405427f,  0.9368328f,  0.9329359f,  0.92884636f, 0.92455846f, 0.9200665f,
        0.9153647f,   0.91044724f, 0.9053102f,  0.899948f,   0.89435655f, 0.88853097f, 0.8824677f,
        0.8761641f,   0.8696168f,  0.8628239f,  0.85577065f, 0.8484688f,  0.84091634f, 0.8331136f,
        0.8250617f,   0.81677264f, 0.8082381f,  0.79945856f, 0.79043984f, 0.7811864f,  0.7716947f,
        0.7619728f,   0.7520395f,  0.7418889f,  0.7315436f,  0.7210055f,  0.7102793f,  0.69938374f,
        0.6883279f,   0.6771173f,  0.6657754f,  0.6543022f,  0.64271677f, 0.6310372f,  0.6192652f,
        0.6074275f,   0.59551835f, 0.58357626f, 0.57160604f, 0.5596266f,  0.54765457f, 0.5356828f,
        0.5237415f,   0.51183796f, 0.5f,        0.48822927f, 0.476522f,   0.4649259f,  0.45343244f,
        0.44202656f,  0.43078324f, 0.41965064f, 0.40863395f, 0.39780802f, 0.38714224f, 0.37663633f,
        0.36628643f,  0.35612646f, 0.34610605f, 0.33634192f, 0.32673535f, 0.31731296f, 0.30810213f,
        0.2990818f,   0.2902768f,  0.2816608f,  0.27325583f, 0.26503015f, 0.25705793f, 0.24919288f,
        0.2416199f,   0.23418593f, 0.22702327f, 0.2199688f,  0.21315603f, 0.20653813f, 0.20006399f,
        0.19380845f,  0.1877183f,  0.1818033f,  0.17607316f, 0.17053749f, 0.16513608f, 0.15994623f,
        0.15483434f,  0.149949f,   0.14522609f, 0.14059815f, 0.13614374f, 0.13179371f, 0.12762803f,
        0.123575814f, 0.11964081f, 0.1158267f,  0.11221591f, 0.10865496f, 0.10522548f, 0.10185019f,
        0.0986931f,   0.09559555f, 0.09255899f, 0.08966773f, 0.08684138f, 0.08408134f, 0.08147332f,
    };
    static_assert(sizeof ratios / sizeof ratios[0] == 126, "one ratio per degree");
    for (int i = 0; i < 126; ++i) {
        // Compared without tolerance: a ratio equal to an entry must give the whole degree itself,
        // with no interpolation error.
        EXPECT_EQ(ConvertVoltageRatioToTemperature(ratios[i]), static_cast<float>(i - 40))
            << ratios[i];
    }
}

TEST(ThermistorTable, InterpolatesLinearlyBetweenWholeDegrees) {
    // Takes a degree from -40 to 85, not an index.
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
    // Ratios fall with temperature, so the steps between neighbours are negative. A quarter of the
    // way from 0.51183796 (24 degrees) to 0.5 (25 degrees) is about 0.5088785 and must read as
    // 24.25.
    for (const auto& c : cases) {
        EXPECT_NEAR(ConvertVoltageRatioToTemperature(c.ratio), c.degrees, 1e-4f) << c.ratio;
    }
}

TEST(ThermistorTable, RatiosOutsideTheTableHaveNoTemperature) {
    // The nextafter values are the closest floats beyond each end, so a limit that is off by the
    // smallest step is caught. NaN needs its own case because its ordered comparisons are false: a
    // check that only asks whether a ratio is too high or too low lets it through.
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
        // NaN is unequal even to itself, so the result is tested with isnan rather than by
        // comparison.
        EXPECT_TRUE(std::isnan(ConvertVoltageRatioToTemperature(ratio))) << ratio;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
