// The judgement of a co-TMS result without the bench: each value on its limit passes, a step
// past it fails with 4000, its own line and detail, in the order the checks are made; the
// crystal check's values are judged only when it is on.

#include "items/base/co_tms_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

// Carries the three arguments of the failure callback out of the check as an exception. It derives
// from nothing, so the handler below catches this type alone and any other exception still fails
// the test.
struct Failure {
    int32_t code;
    std::string line;
    std::string detail;
};

// The fractional limits are sums of powers of two, so float and double hold them exactly and a
// value can sit precisely on its limit. A limit of 0.3 would not do: 0.3f widened to double is
// slightly above 0.3.
co_tms_rows::CoTmsSettings Limits() {
    co_tms_rows::CoTmsSettings settings;
    settings.minC0 = -5.0;
    settings.maxC0 = 5.0;
    settings.minC1 = -0.375;
    settings.maxC1 = -0.125;
    settings.crystalCheck = 1;
    settings.maxStartEndDifference = 0.5;
    settings.maxFrequencyDifference = 0.25;
    return settings;
}

// Every value on a limit: C0 and C1 at their ends, a start/end temperature difference of 0.5
// and an interpolated start frequency 0.1875 + 0.125 x 0.5 = 0.25 ppm from the first one.
CoTmsCheckResult OnTheLimits() {
    CoTmsCheckResult result;
    result.finalC0 = 5.0f;
    result.finalC1 = -0.125f;
    // Heating sits on the minimums and cooling on the maximums, so the unchanged result covers
    // both ends of the C0 and C1 ranges.
    result.heatC0 = -5.0f;
    result.coolC0 = 5.0f;
    result.heatC1 = -0.375f;
    result.coolC1 = -0.125f;
    result.startTemperature = 30.0;
    result.endTemperature = 30.5;
    result.startFrequency = 0.0;
    result.endFrequency = 0.1875;
    return result;
}

TEST(CoTmsCheck, EachValuePastItsLimitFailsWithItsOwnDetail) {
    // The expected texts show six decimals, which hides the float rounding: 5.0001f is really
    // about 5.00010014 and still prints as 5.000100.
    const struct {
        const char* name;
        std::function<void(co_tms_rows::CoTmsSettings&, CoTmsCheckResult&)> change;
        const char* detail;  // null: the result passes
        const char* line;    // the failure's line, when the case pins it
    } cases[] = {
        {"every value on its limit", [](auto&, auto&) {}, nullptr, nullptr},
        {"C0 above its maximum", [](auto&, auto& r) { r.finalC0 = 5.0001f; }, "C0",
         "C0: 5.000100 (Out of range, Min: -5.000000, Max: 5.000000)"},
        {"C0 below its minimum", [](auto&, auto& r) { r.finalC0 = -5.0001f; }, "C0", nullptr},
        {"C1 above its maximum", [](auto&, auto& r) { r.finalC1 = -0.1249f; }, "C1",
         "C1: -0.124900 (Out of range, Min: -0.375000, Max: -0.125000)"},
        {"C1 below its minimum", [](auto&, auto& r) { r.finalC1 = -0.3751f; }, "C1", nullptr},
        {"C0 is judged before C1 and the crystal check",
         [](auto&, auto& r) {
             // Three values are out at once: 6 against a maximum of 5, 0 against -0.125, and a
             // temperature difference of 10 against 0.5. The detail tells which was judged first.
             r.finalC0 = 6.0f;
             r.finalC1 = 0.0f;
             r.endTemperature = 40.0;
         },
         "C0", nullptr},
        {"crystal check off: only C0 and C1 judged",
         [](auto& s, auto& r) {
             // The four values set below would each be refused with the check on, so a pass shows
             // that none of them was judged.
             s.crystalCheck = 0;
             r.endTemperature = 40.0;
             r.heatC0 = 9.0f;
             r.coolC1 = 1.0f;
             r.endFrequency = 3.0;
         },
         nullptr, nullptr},
        {"temperature difference past its limit",
         [](auto&, auto& r) { r.endTemperature = 30.5625; },
         "Crystal temperature different: 0.562500",
         "Start temperature:30.000000, End temperature:30.562500. Diff 0.562500 is out of "
         "0.500000"},
        {"temperature falling by more than the limit",
         [](auto&, auto& r) {
             // End minus start is -0.5625, yet the expected detail carries 0.562500: the size of
             // the difference is judged, not its sign.
             r.startTemperature = 30.5625;
             r.endTemperature = 30.0;
         },
         "Crystal temperature different: 0.562500", nullptr},
        {"heating C0 above the maximum", [](auto&, auto& r) { r.heatC0 = 5.0001f; },
         "One of the C0: [heat 5.000100, cool 5.000000]",
         "One of the C0: [heat 5.000100, cool 5.000000] (Out of range, Min: -5.000000, Max: "
         "5.000000)"},
        {"cooling C0 below the minimum", [](auto&, auto& r) { r.coolC0 = -5.0001f; },
         "One of the C0: [heat -5.000000, cool -5.000100]", nullptr},
        {"heating C1 below the minimum", [](auto&, auto& r) { r.heatC1 = -0.3751f; },
         "One of the C1: [heat -0.375100, cool -0.125000]", nullptr},
        {"cooling C1 above the maximum", [](auto&, auto& r) { r.coolC1 = -0.1249f; },
         "One of the C1: [heat -0.375000, cool -0.124900]",
         "One of the C1: [heat -0.375000, cool -0.124900] (Out of range, Min: -0.375000, Max: "
         "-0.125000)"},
        {"the temperature difference is judged before the coefficients",
         [](auto&, auto& r) {
             r.endTemperature = 31.0;
             r.heatC0 = 9.0f;
         },
         "Crystal temperature different: 1.000000", nullptr},
        {"the coefficients are judged before the hysteresis",
         [](auto&, auto& r) {
             // The end frequency of 3.0 would also break the hysteresis limit, so the C1 detail
             // proves the order.
             r.coolC1 = 1.0f;
             r.endFrequency = 3.0;
         },
         "One of the C1: [heat -0.375000, cool 1.000000]", nullptr},
        // 0.25 ppm + 1/16: interpolated 0.3125 from a first frequency of 0.
        {"hysteresis past its limit", [](auto&, auto& r) { r.endFrequency = 0.25; },
         "Frequency different: 0.312500",
         "Interp frequence:0.312500, first frequency:0.000000. Diff 0.312500 is out of 0.250000"},
        // -0.375 + 0.125 x 0.5 = -0.3125: the difference counts whatever its sign.
        {"hysteresis past its limit below the first frequency",
         [](auto&, auto& r) { r.endFrequency = -0.375; }, "Frequency different: 0.312500", nullptr},
        {"hysteresis measured from the first frequency",
         [](auto&, auto& r) {
             // 1.1875 + 0.125 x 0.5 = 1.25, which is 0.25 from the first frequency and so on the
             // limit. Measured from zero it would be 1.25 and fail.
             r.startFrequency = 1.0;
             r.endFrequency = 1.1875;
         },
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so a change made by one case cannot reach the next.
        co_tms_rows::CoTmsSettings settings = Limits();
        CoTmsCheckResult result = OnTheLimits();
        c.change(settings, result);
        bool failed = false;
        try {
            CheckCoTmsResult(1, settings, result,
                             [](int32_t code, const std::string& line, const std::string& detail) {
                                 // Throwing leaves the check at its first failure, so what is
                                 // caught is the earliest one in the judging order.
                                 throw Failure{code, line, detail};
                             });
        } catch (const Failure& failure) {
            failed = true;
            // Must come before the detail comparison, since comparing a std::string with a null
            // pointer is undefined. As an ASSERT it also ends the whole test, skipping the
            // remaining cases.
            ASSERT_NE(c.detail, nullptr) << failure.detail;
            EXPECT_EQ(failure.code, 4000);
            EXPECT_EQ(failure.detail, c.detail);
            if (c.line != nullptr) {
                EXPECT_EQ(failure.line, c.line);
            }
        }
        // Catches the silent direction: when a failure is expected but the callback never runs,
        // none of the checks in the handler execute.
        EXPECT_EQ(failed, c.detail != nullptr);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
