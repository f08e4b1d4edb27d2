/*
 * Checks the straight-line fit that finds C0 and C1 of a cubic frequency error when T0, C2 and C3
 * are known, and the single-measurement update FitLinearTerms. Samples come from a Crystal through
 * Errors, and results are held against that model or against a separate calculation in double
 * precision: LeastSquaresLine for the whole fit, the Kalman formulas for one update. Outputs of
 * calls expected to fail are filled with a marker first, so a write on refusal shows up.
 */
#include "foundation/crystal/crystal_curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/crystal/thermistor_table.h"

namespace QUORCalibrationLibrary {
namespace {

// A crystal model and the frequency errors it gives at the chosen temperatures.
struct Crystal {
    // The fields run from C3 down to C0 after T0, but the fit takes its coefficients as {C2, C3}
    // and returns {C0, C1}. Mind the two orders when adding a case.
    float T0, C3, C2, C1, C0;
    float Error(float t) const {
        // Because d is a double, the polynomial is evaluated in double and rounded to float once,
        // at the end.
        const double d = t - T0;
        return static_cast<float>(C3 * d * d * d + C2 * d * d + C1 * d + C0);
    }
};

std::vector<float> Errors(const Crystal& c, const std::vector<float>& temps,
                          const std::vector<float>& noise = {}) {
    std::vector<float> y;
    // A noise list shorter than temps counts as zero for the rest, so the default empty list gives
    // exact model values.
    for (size_t i = 0; i < temps.size(); ++i) {
        y.push_back(c.Error(temps[i]) + (i < noise.size() ? noise[i] : 0.0f));
    }
    return y;
}

float RatioAt(int degree) {
    // Entry 0 belongs to -40 degrees, so 25 degrees reads entry 65. There is no range check:
    // degree must lie from -40 to 85.
    return kThermistorRatioTable[degree + 40];
}

TEST(CrystalCurveFit, RecoversTheLineOfAnExactModel) {
    const struct {
        Crystal crystal;
        std::vector<float> temps;
    } cases[] = {
        {{30.0f, 1e-4f, -2e-3f, -0.35f, 2.5f}, {-20, -10, 0, 10, 20, 25, 30, 40, 50, 60, 70, 80}},
        {{25.0f, 8e-5f, 1e-3f, 0.12f, -4.0f}, {-5, 25, 55}},
        {{20.0f, 0.0f, 0.0f, 1.0f, 0.0f}, {19, 21}},
        {{35.0f, -6e-5f, 2e-4f, -0.2f, 10.0f}, {-40, -30, 85, 70, 5, 35}},
    };
    // The cases include unsorted temperatures and the smallest set that fixes a line: with T0 =
    // 20, C1 = 1 and the rest zero, the points 19 and 21 have errors -1 and 1, giving slope 1 and
    // intercept 0.
    for (const auto& c : cases) {
        const std::vector<float> y = Errors(c.crystal, c.temps);
        const float coefficients[2] = {c.crystal.C2, c.crystal.C3};
        float out[2] = {-99, -99};
        ASSERT_TRUE(CalcC0C1FromTemperature(c.crystal.T0, coefficients, c.temps.data(), y.data(),
                                            static_cast<int>(c.temps.size()), out));
        // The tolerance has a fixed and a relative part, as float error grows with the value: C0 =
        // 10 allows 2e-4, while C0 = 0 still allows 1e-4.
        EXPECT_NEAR(out[0], c.crystal.C0, 1e-4f + 1e-5f * std::fabs(c.crystal.C0));
        EXPECT_NEAR(out[1], c.crystal.C1, 1e-5f + 1e-5f * std::fabs(c.crystal.C1));
    }
}

// Ordinary least squares of the residuals against (T - T0), in double precision.
void LeastSquaresLine(const Crystal& c, const std::vector<float>& temps,
                      const std::vector<float>& y, double* c0, double* c1) {
    // Needs at least two different temperatures; otherwise n * sxx - sx * sx is zero and the slope
    // divides by it. The slope is computed first because the intercept uses it.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(temps.size());
    for (size_t i = 0; i < temps.size(); ++i) {
        const double d = temps[i] - c.T0;
        // Taking off the known cubic and quadratic parts leaves C1 * d + C0 plus noise, which is a
        // plain line in d.
        const double r = y[i] - (c.C3 * d * d * d + c.C2 * d * d);
        sx += d;
        sy += r;
        sxx += d * d;
        sxy += d * r;
    }
    *c1 = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    *c0 = (sy - *c1 * sx) / n;
}

TEST(CrystalCurveFit, MatchesLeastSquaresOnScatteredPoints) {
    const Crystal crystal{28.0f, 9e-5f, -1.5e-3f, -0.25f, 1.75f};
    const std::vector<float> temps = {-31, -12.5, 3, 18, 26, 33.5, 47, 61, 72, 84};
    const std::vector<float> noise = {0.8f, -1.1f, 0.3f, 0.05f, -0.6f,
                                      1.4f, -0.2f, 0.9f, -1.3f, 0.4f};
    const std::vector<float> y = Errors(crystal, temps, noise);
    const float coefficients[2] = {crystal.C2, crystal.C3};
    float out[2] = {};
    ASSERT_TRUE(CalcC0C1FromTemperature(crystal.T0, coefficients, temps.data(), y.data(),
                                        static_cast<int>(temps.size()), out));
    double c0 = 0, c1 = 0;
    LeastSquaresLine(crystal, temps, y, &c0, &c1);
    EXPECT_NEAR(out[0], c0, 1e-4);
    EXPECT_NEAR(out[1], c1, 1e-5);
    // The noise moved the line: the fit follows the data, not the model.
    EXPECT_GT(std::fabs(c0 - crystal.C0), 1e-2);
}

TEST(CrystalCurveFit, VoltageRatiosFitLikeTheirTemperatures) {
    const Crystal crystal{25.0f, 1.1e-4f, -8e-4f, -0.3f, 0.6f};
    const std::vector<int> degrees = {-40, -25, -3, 12, 25, 38, 56, 71, 85};
    std::vector<float> ratios;
    std::vector<float> temps;
    for (const int d : degrees) {
        ratios.push_back(RatioAt(d));
        temps.push_back(static_cast<float>(d));
    }
    const std::vector<float> y = Errors(crystal, temps);
    const float coefficients[2] = {crystal.C2, crystal.C3};
    const int n = static_cast<int>(degrees.size());
    float fromRatio[2] = {};
    float fromTemp[2] = {};
    ASSERT_TRUE(
        CalcC0C1FromVoltageRatio(crystal.T0, coefficients, ratios.data(), y.data(), n, fromRatio));
    ASSERT_TRUE(
        CalcC0C1FromTemperature(crystal.T0, coefficients, temps.data(), y.data(), n, fromTemp));
    // Exact equality is intended: a table ratio converts to exactly its whole degree, so both
    // calls fit the same numbers.
    EXPECT_EQ(fromRatio[0], fromTemp[0]);
    EXPECT_EQ(fromRatio[1], fromTemp[1]);
    EXPECT_NEAR(fromRatio[0], crystal.C0, 1e-4f);
    EXPECT_NEAR(fromRatio[1], crystal.C1, 1e-5f);

    // Read as temperatures, the same ratios give a different line.
    float misread[2] = {};
    ASSERT_TRUE(
        CalcC0C1FromTemperature(crystal.T0, coefficients, ratios.data(), y.data(), n, misread));
    // Read as temperatures, the ratios all lie between 0.08 and 0.98, bunched about 24 to 25
    // degrees below T0, so their slope has little to do with C1. This shows that the ratio call
    // really converts.
    EXPECT_GT(std::fabs(misread[1] - crystal.C1), 1e-2f);
}

TEST(CrystalCurveFit, AtMostTwelvePoints) {
    const Crystal crystal{30.0f, 1e-4f, -1e-3f, -0.4f, 3.0f};
    std::vector<float> temps;
    for (int i = 0; i < 13; ++i) {
        // Gives -30 to 78 degrees in steps of 9. The call with 12 points uses the same arrays and
        // merely leaves out the last one.
        temps.push_back(-30.0f + 9.0f * static_cast<float>(i));
    }
    const std::vector<float> y = Errors(crystal, temps);
    const float coefficients[2] = {crystal.C2, crystal.C3};

    float out[2] = {-7.0f, -7.0f};
    EXPECT_FALSE(
        CalcC0C1FromTemperature(crystal.T0, coefficients, temps.data(), y.data(), 13, out));
    EXPECT_EQ(out[0], -7.0f);
    EXPECT_EQ(out[1], -7.0f);

    ASSERT_TRUE(CalcC0C1FromTemperature(crystal.T0, coefficients, temps.data(), y.data(), 12, out));
    EXPECT_NEAR(out[0], crystal.C0, 1e-4f);
    EXPECT_NEAR(out[1], crystal.C1, 1e-5f);

    float none[2] = {-7.0f, -7.0f};
    // No points is a success that writes zeros, unlike a refusal, which leaves the -7 markers in
    // place.
    EXPECT_TRUE(CalcC0C1FromTemperature(crystal.T0, coefficients, temps.data(), y.data(), 0, none));
    EXPECT_EQ(none[0], 0.0f);
    EXPECT_EQ(none[1], 0.0f);

    // One point without its arrays is refused, not read; with no point they are not needed.
    float refused[2] = {-7.0f, -7.0f};
    EXPECT_FALSE(CalcC0C1FromTemperature(crystal.T0, coefficients, nullptr, y.data(), 1, refused));
    EXPECT_FALSE(CalcC0C1FromTemperature(crystal.T0, nullptr, temps.data(), y.data(), 1, refused));
    EXPECT_EQ(refused[0], -7.0f);
    EXPECT_TRUE(CalcC0C1FromTemperature(crystal.T0, nullptr, nullptr, nullptr, 0, refused));
}

TEST(CrystalCurveFit, RatioOutsideTheThermistorTableIsRefused) {
    const float coefficients[2] = {-1e-3f, 1e-4f};
    const float y[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // Ratios fall as temperature rises, so the -40 entry is the upper limit and the 85 entry the
    // lower one. The nextafter cases step just one float beyond each limit.
    const float good[4] = {RatioAt(-10), RatioAt(10), RatioAt(40), RatioAt(70)};
    const struct {
        int index;
        float ratio;
    } cases[] = {
        {0, 0.99f},
        {3, 0.05f},
        {1, std::nextafter(RatioAt(-40), 1.0f)},
        {2, std::nextafter(RatioAt(85), 0.0f)},
        {2, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& c : cases) {
        float x[4];
        // Each case starts from the good set and spoils one point, so one bad ratio must refuse
        // the whole fit. The last call below shows that the unspoiled set passes.
        std::copy(good, good + 4, x);
        x[c.index] = c.ratio;
        float out[2] = {-7.0f, -7.0f};
        EXPECT_FALSE(CalcC0C1FromVoltageRatio(25.0f, coefficients, x, y, 4, out)) << c.ratio;
        EXPECT_EQ(out[0], -7.0f);
        EXPECT_EQ(out[1], -7.0f);
    }
    float out[2] = {};
    EXPECT_TRUE(CalcC0C1FromVoltageRatio(25.0f, coefficients, good, y, 4, out));
}

// Covariance U D U^T of the packed state.
void Covariance(const float s[6], double p[3]) {
    // U is unit upper triangular with U12 as its one free entry, and p holds the variance of C1,
    // the covariance and the variance of C0. For D1 = 4, U12 = 0.5, D2 = 2 that gives 4.5, 1 and
    // 2.
    p[0] = s[CURVE_FIT_D1] + double(s[CURVE_FIT_U12]) * s[CURVE_FIT_U12] * s[CURVE_FIT_D2];
    p[1] = double(s[CURVE_FIT_U12]) * s[CURVE_FIT_D2];
    p[2] = s[CURVE_FIT_D2];
}

TEST(FitLinearTerms, OneUpdateMatchesTheKalmanForm) {
    const struct {
        float state[6];
        float R;
        float row[3];
    } cases[] = {
        {{1, 0, 1, 0, 0, 0}, 1, {1, 1, 2}},
        {{4, 0.5f, 2, 1, -1, 0}, 0.5f, {2, 1, 3}},
        {{3, -0.25f, 5, 0.2f, 0.7f, 0}, 2, {-1.5f, 0.5f, -4}},
        {{2, 0.3f, 1.5f, -2, 1, 0}, 1, {0, 1, 5}},
    };
    for (const auto& c : cases) {
        double p[3];
        Covariance(c.state, p);
        const double a1 = c.row[0], a2 = c.row[1];
        // These are the products of the covariance with the row. In the second case they are 10
        // and 4, so the variance is 0.5 + 20 + 4 = 24.5, the innovation is 3 - 1 = 2, and C1 moves
        // from 1 to 1 + 10 * 2 / 24.5, about 1.816.
        const double pa1 = p[0] * a1 + p[1] * a2;
        const double pa2 = p[1] * a1 + p[2] * a2;
        const double variance = c.R + a1 * pa1 + a2 * pa2;
        const double innovation =
            c.row[2] - (a1 * c.state[CURVE_FIT_C1] + a2 * c.state[CURVE_FIT_C0]);
        const double expectedP[3] = {p[0] - pa1 * pa1 / variance, p[1] - pa1 * pa2 / variance,
                                     p[2] - pa2 * pa2 / variance};

        float state[6];
        // The update works in place, so it gets a copy; the checks below still need the old state.
        std::copy(c.state, c.state + 6, state);
        float f[3] = {}, g[3] = {};
        float alpha = 0;
        // The huge threshold keeps the edit test from rejecting any of these rows.
        FitLinearTerms(state, c.R, c.row, f, g, &alpha, 1e20f);

        double updated[3];
        Covariance(state, updated);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(updated[k], expectedP[k], 1e-5) << k;
        }
        EXPECT_NEAR(alpha, variance, 1e-5);
        EXPECT_NEAR(state[CURVE_FIT_C1], c.state[CURVE_FIT_C1] + pa1 * innovation / variance, 1e-5);
        EXPECT_NEAR(state[CURVE_FIT_C0], c.state[CURVE_FIT_C0] + pa2 * innovation / variance, 1e-5);
        EXPECT_NEAR(state[CURVE_FIT_INNOVATION], innovation, 1e-6);
        EXPECT_NEAR(f[2], innovation / variance, 1e-6);
        // A row with a zero first factor measures C0 alone. D1 is the variance C1 would keep if C0
        // were known, so it must stay exactly as it was.
        if (c.row[0] == 0) {
            EXPECT_EQ(state[CURVE_FIT_D1], c.state[CURVE_FIT_D1]);
        }
    }
}

TEST(FitLinearTerms, EditThresholdRejectsAndNegativeChiSkipsTheEstimate) {
    const float initial[6] = {4, 0.5f, 2, 1, -1, 0};
    const float row[3] = {2, 1, 30};  // innovation 29, variance 0.5 + 16 + 8

    float state[6];
    std::copy(initial, initial + 6, state);
    float f[3] = {}, g[3] = {};
    float alpha = 0;
    FitLinearTerms(state, 0.5f, row, f, g, &alpha, 1.0f);
    EXPECT_FLOAT_EQ(alpha, -24.5f);
    EXPECT_FLOAT_EQ(state[CURVE_FIT_INNOVATION], 29.0f);
    // Stops before the sixth element, the innovation, which a rejected row still stores. The
    // rejection itself shows as the negated variance in alpha.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(state[k], initial[k]) << k;
    }

    // The rejected call left 29 in the innovation slot, so the state is restored before the next
    // check compares that slot with its initial zero.
    std::copy(initial, initial + 6, state);
    FitLinearTerms(state, 0.5f, row, f, g, &alpha, -1.0f);
    EXPECT_FLOAT_EQ(alpha, 24.5f);
    EXPECT_EQ(state[CURVE_FIT_C1], initial[CURVE_FIT_C1]);
    EXPECT_EQ(state[CURVE_FIT_C0], initial[CURVE_FIT_C0]);
    EXPECT_EQ(state[CURVE_FIT_INNOVATION], initial[CURVE_FIT_INNOVATION]);
    EXPECT_NE(state[CURVE_FIT_D2], initial[CURVE_FIT_D2]);  // the factors are still updated
}

}  // namespace
}  // namespace QUORCalibrationLibrary
