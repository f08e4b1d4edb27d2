#pragma once
// The C2K AFC measurement of both command sets, apart from the phone commands: the frequency
// error at two AFC DACs gives the slope (Hz per DAC step at 900 MHz) and the DAC of zero
// error, optionally refined in at most five passes, and the result is checked against its
// limits. The phone and the instrument come in through IC2kAfcMeasurement.
//
// Everything is computed wide before it is stored: a slope whose inverse does not fit the
// records' signed 16 bits, or a DAC outside 0 to 65535, fails as out of range instead of
// passing as a wrapped value.

#include <cstdint>
#include <functional>
#include <utility>

#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "items/c2k/c2k_afc_settings.h"

namespace QUORCalibrationLibrary {

class IC2kAfcMeasurement {
  public:
    virtual void SetAfcDac(uint16_t dac) = 0;
    // The carrier's frequency error in Hz at the DAC set last.
    virtual double FrequencyErrorHz() = 0;

  protected:
    ~IC2kAfcMeasurement() = default;
};

// The measurement of an item's own commands.
class C2kAfcMeasurementCalls final : public IC2kAfcMeasurement {
  public:
    C2kAfcMeasurementCalls(std::function<void(uint16_t)> setDac, std::function<double()> fetch)
        : m_setDac(std::move(setDac)), m_fetch(std::move(fetch)) {}
    void SetAfcDac(uint16_t dac) override { m_setDac(dac); }
    double FrequencyErrorHz() override { return m_fetch(); }

  private:
    std::function<void(uint16_t)> m_setDac;
    std::function<double()> m_fetch;
};

// The texts in which the two command sets' items differ.
struct C2kAfcFailureTexts {
    const char* errorsTooNear;  // the log line of two errors within the least difference
    const char* slopeDetail;    // the detail of a slope out of range
};

struct C2kAfcResult {
    uint16_t calibratedDac = 0;
    int16_t slopeInverse = 0;
    double slope = 0.0;
};

// Measures at DAC1 and DAC2 (and refines for a calibration type other than 0) on a carrier of
// `uplinkMHz`, leaving the phone at the calibrated DAC. A result out of its limits fills
// `status` with 4000 and the limit's own detail, logs the reason and throws it.
C2kAfcResult CalibrateC2kAfc(uint32_t handleId, const C2kAfcSettings& settings, double uplinkMHz,
                             const C2kAfcFailureTexts& texts, IC2kAfcMeasurement& measurement,
                             CQuorErrorStatus& status);

// The slope and initial DAC of a record against the limits, reported as "C2K-AFC-Slop" and
// "C2K-AFC-InitDAC"; a failure fills `status` with 4000 ("AFC slope", "AFC initial DAC") and
// throws it. A slope inverse of 0 or below is no slope and fails.
void CheckC2kAfcRecord(uint32_t handleId, int16_t slopeInverse, uint16_t initDac,
                       const C2kAfcSettings& settings, ReportManager& reports,
                       CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
