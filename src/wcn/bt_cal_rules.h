#pragma once
// The rules of the Bluetooth calibrations, apart from the phone and the instrument: the power
// control level an eFEM output power selects, the analyser's level, the quarter-dB offset a
// power error asks for and the cycle's verdict, and for the crystal the trim byte of a step,
// the linear fit of two measurements and the one-step refinement.

#include <cstdint>
#include <optional>

namespace QUORCalibrationLibrary {
namespace bt {

// The power control level of an eFEM output power (16-20 dBm 9, 11-15 8, 6-10 7); any other
// power keeps the configured level.
int LevelOfEfemPower(int efemPowerDbm, int configuredLevel);

// The analyser's expected level, dBm: eFEM power + 10 on firmware that sets dBm powers, else
// by modulation (0 BR, 1 EDR) and the level the phone transmits at (0 without a row).
int CalibrationVsaLevel(bool dbmFirmware, int modulation, int finalLevel, int efemPowerDbm);

// The compensation steps (0.25 dB) a power error asks for: up when the target is above the
// measurement, down otherwise, rounded away from zero.
int PowerOffsetSteps(double deltaDb);

// The compensation after an offset, while it still fits the signed compensation byte.
std::optional<int> AddCompensation(int compensation, int offsetSteps);

enum class PowerCycleVerdict { Pass, Again, OutOfRange };
inline constexpr double kPowerDeltaRangeDb = 5.0;
// A delta within the case's limits passes; one further than 5 dB (or no number) ends the
// calibration; any other asks for another cycle.
PowerCycleVerdict JudgePowerCycle(double deltaDb, double minDb, double maxDb);

// The cycles of one channel's power calibration: each cycle transmits with the compensation
// in use, takes the measured power, and either passes (within the limits), ends (further than
// 5 dB, the cycles used up, or a compensation the byte cannot carry) or moves the
// compensation by the offset for the next cycle. At most `retry` + 2 cycles.
struct PowerCalibrationLimits {
    double targetDbm = 0.0;
    double minDb = 0.0;  // limits on target - measured
    double maxDb = 0.0;
    int retry = 0;
};
enum class PowerCalibrationEnd { Running, Passed, OutOfRange, Exhausted, Overflow };
class PowerCalibrationChannel {
  public:
    explicit PowerCalibrationChannel(const PowerCalibrationLimits& limits);
    // The compensation the current cycle transmits with.
    int InUse() const { return m_inUse; }
    // The compensation word after the last offset (it moves on a passing cycle too).
    int Accumulated() const { return m_accumulated; }
    int Cycle() const { return m_cycle; }
    PowerCalibrationEnd End() const { return m_end; }
    // Passed after a compensation changed the power: the record in use is to be stored.
    bool WriteNeeded() const { return m_end == PowerCalibrationEnd::Passed && m_cycle > 0; }
    double LastDelta() const { return m_delta; }
    int LastOffset() const { return m_offset; }
    // Takes the current cycle's measurement; nothing once the channel has ended.
    void Measured(double powerDbm);

  private:
    PowerCalibrationLimits m_limits;
    int m_inUse = 0;
    int m_accumulated = 0;
    int m_cycle = 0;
    double m_delta = 0.0;
    int m_offset = 0;
    PowerCalibrationEnd m_end = PowerCalibrationEnd::Running;
};

// ---- crystal trim ----
inline constexpr int kTrimStepLimit = 63;  // the steps whose bytes are distinct
inline constexpr double kIcftRangeKhz = 10000.0;
inline constexpr int kFitStep = 20;

// The trim byte of a step: 0x80 + s upward, 0xC0 + |s| downward.
bool TrimStepEncodable(int step);
std::uint8_t TrimByteOfStep(int step);

enum class IcftVerdict { Pass, Outside, OutOfRange };
IcftVerdict JudgeIcft(double icftKhz, double minKhz, double maxKhz);

// The line through the offsets measured at steps +20 and -20 from the origin, with the trim
// position x where it crosses zero; nothing when the slope is zero or a figure no number.
struct TrimFit {
    double a = 0.0;
    double b = 0.0;
    double x = 0.0;
};
std::optional<TrimFit> FitTrim(double icftPlusKhz, double icftMinusKhz, double origin);
// The step of the fitted position relative to the origin, rounded half away from zero.
int FittedStep(const TrimFit& fit, int origin);

// One step toward zero offset: against the offset's sign for a falling line, with it for a
// rising one (an offset of exactly 0 counts as below).
int RefinedStep(int step, double icftKhz, double slope);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
