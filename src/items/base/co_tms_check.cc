#include "items/base/co_tms_check.h"

#include <cmath>
#include <cstdio>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

void CheckCoTmsResult(
    uint32_t handleId, const co_tms_rows::CoTmsSettings& settings, const CoTmsCheckResult& result,
    const std::function<void(int32_t, const std::string&, const std::string&)>& fail) {
    char line[256];
    const auto inside = [](double value, double low, double high) {
        return value >= low && value <= high;
    };
    if (!inside(result.finalC0, settings.minC0, settings.maxC0)) {
        std::snprintf(line, sizeof line, "C0: %f (Out of range, Min: %f, Max: %f)", result.finalC0,
                      settings.minC0, settings.maxC0);
        fail(4000, line, "C0");
    }
    if (!inside(result.finalC1, settings.minC1, settings.maxC1)) {
        std::snprintf(line, sizeof line, "C1: %f (Out of range, Min: %f, Max: %f)", result.finalC1,
                      settings.minC1, settings.maxC1);
        fail(4000, line, "C1");
    }
    if (settings.crystalCheck != 1) {
        return;
    }
    char detail[160];
    const double d = std::fabs(result.startTemperature - result.endTemperature);
    if (!(d <= settings.maxStartEndDifference)) {
        std::snprintf(
            line, sizeof line, "Start temperature:%f, End temperature:%f. Diff %f is out of %f",
            result.startTemperature, result.endTemperature, d, settings.maxStartEndDifference);
        std::snprintf(detail, sizeof detail, "Crystal temperature different: %f", d);
        fail(4000, line, detail);
    }
    Log(handleId, "Temperature diff %f is in range %f", d, settings.maxStartEndDifference);
    // A coefficient of the heating and of the cooling half, both inside its range: the line
    // logged (heat, cool, range) when they are, the failure and its detail when one is not.
    struct HalvesTexts {
        const char* inRange;
        const char* outOfRange;
        const char* detail;
    };
    const auto both = [&](const HalvesTexts& texts, float heat, float cool, double low,
                          double high) {
        if (inside(heat, low, high) && inside(cool, low, high)) {
            Log(handleId, texts.inRange, heat, cool, low, high);
            return;
        }
        std::snprintf(line, sizeof line, texts.outOfRange, heat, cool, low, high);
        std::snprintf(detail, sizeof detail, texts.detail, heat, cool);
        fail(4000, line, detail);
    };
    both({"C0: [heat %f, cool %f] (Are in range, Min: %f, Max: %f)",
          "One of the C0: [heat %f, cool %f] (Out of range, Min: %f, Max: %f)",
          "One of the C0: [heat %f, cool %f]"},
         result.heatC0, result.coolC0, settings.minC0, settings.maxC0);
    both({"C1: [heat %f, cool %f] (Are in range, Min: %f, Max: %f)",
          "One of the C1: [heat %f, cool %f] (Out of range, Min: %f, Max: %f)",
          "One of the C1: [heat %f, cool %f]"},
         result.heatC1, result.coolC1, settings.minC1, settings.maxC1);
    const double interpolated =
        result.endFrequency - result.finalC1 * (result.endTemperature - result.startTemperature);
    const double h = std::fabs(interpolated - result.startFrequency);
    if (!(h <= settings.maxFrequencyDifference)) {
        std::snprintf(line, sizeof line,
                      "Interp frequence:%f, first frequency:%f. Diff %f is out of %f", interpolated,
                      result.startFrequency, h, settings.maxFrequencyDifference);
        std::snprintf(detail, sizeof detail, "Frequency different: %f", h);
        fail(4000, line, detail);
    }
    Log(handleId, "Frequence diff %f is in range %f", h, settings.maxFrequencyDifference);
}

}  // namespace QUORCalibrationLibrary
