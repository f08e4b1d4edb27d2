#pragma once
// The arithmetic of the co-TMS measurement, apart from its sequence: which samples of a
// heating or cooling phase become points and where they are kept, and the thermistor's AUXADC
// reading as a temperature.

#include <array>
#include <cstdint>
#include <optional>

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kCoTmsMaxPoints = 12;

// The points of one phase: index-aligned temperatures (degrees Celsius), thermistor voltage
// ratios and frequency errors (ppm). Heating keeps its points from index 0 on, each at least
// `step` above the one before; cooling keeps them from index count - 1 down, each at least
// `step` below the one before, so that both end in rising temperature order and the first
// point measured is the first of a heating and the last of a cooling.
class CoTmsPhasePoints {
  public:
    // count at most kCoTmsMaxPoints.
    CoTmsPhasePoints(bool cooling, uint16_t count, double step);

    bool Complete() const { return m_collected >= m_count; }
    uint16_t Collected() const { return m_collected; }
    // Whether a sample of this temperature becomes the next point.
    bool Accepts(double temperature) const;
    // Keeps the next point; false (nothing kept) when the phase is complete.
    bool Keep(double temperature, float ratio, float frequencyErrorPpm);

    const std::array<float, kCoTmsMaxPoints>& Temperatures() const { return m_temperatures; }
    const std::array<float, kCoTmsMaxPoints>& Ratios() const { return m_ratios; }
    const std::array<float, kCoTmsMaxPoints>& FrequencyErrors() const { return m_errors; }
    // The first and the last point measured: heating index 0 and count - 1, cooling the
    // other way round.
    uint16_t FirstMeasuredIndex() const;
    uint16_t LastMeasuredIndex() const;

  private:
    bool m_cooling;
    uint16_t m_count;
    double m_step;
    uint16_t m_collected = 0;
    double m_previous = 0.0;
    std::array<float, kCoTmsMaxPoints> m_temperatures{};
    std::array<float, kCoTmsMaxPoints> m_ratios{};
    std::array<float, kCoTmsMaxPoints> m_errors{};
};

// The co-TMS thermistor (B = 4311 K referred to 25 degrees Celsius, in a divider): r =
// adc / 65536, T = 4311 / (ln(r / (1 - r)) + 4311 / 298.15) - 273.15. Nothing for a reading
// whose ratio is not inside (0, 1), which is no temperature (a NaN would pass every window
// and limit test).
struct CoTmsThermistorReading {
    double temperatureC;
    float ratio;
};
std::optional<CoTmsThermistorReading> ConvertAuxAdcToDegree(uint32_t auxAdc);

}  // namespace QUORCalibrationLibrary
