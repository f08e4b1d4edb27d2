#pragma once
// The CAP ID search of the WCDMA DCXO item, apart from the phone commands. A pre-search steps
// outward from the start CAP ID, up then down, until two neighbouring points of one direction
// both measured (the step halves when the range is used up); a bisection between that point
// and the end toward which the error shrinks keeps the CAP ID of the smallest error measured.
// A point the phone could not measure never becomes the best one, and a range end the
// bisection closes in on is measured before it is passed over. Signs are compared and
// magnitudes taken in 64 bits, so errors of any size keep their sign; CAP ID 0 is a result
// like any other. The measurement (the CAP ID set, the phone's own downlink error) and the
// user stop come in through IWcdmaCapIdMeasurement.

#include <cstdint>
#include <optional>

namespace QUORCalibrationLibrary {

struct WcdmaCapIdPoint {
    bool ok = false;
    int32_t frequencyError = 0;  // Hz
};

class IWcdmaCapIdMeasurement {
  public:
    // Checks the user stop, puts the CAP ID in force and measures there.
    virtual WcdmaCapIdPoint MeasureAt(uint32_t capId) = 0;

  protected:
    ~IWcdmaCapIdMeasurement() = default;
};

// The best CAP ID of 0 to `maxCapId` from `start` with the first step `step` (at least 1);
// no value when the pre-search used up the range with step 1 without two measured
// neighbours.
std::optional<uint32_t> SearchWcdmaCapId(uint32_t handleId, uint32_t maxCapId, uint32_t start,
                                         int32_t step, IWcdmaCapIdMeasurement& measurement);

}  // namespace QUORCalibrationLibrary
