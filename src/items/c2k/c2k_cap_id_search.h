#pragma once
// The CAP ID search of the C2K DCXO and CAP ID items, apart from the phone commands: a
// two-point pre-search from the start CAP ID (its step halved until the second point lies in
// range), the far end of the bisection from the two errors' signs and sizes, and a bisection
// on the sign of the error that keeps the CAP ID of the smallest error seen, which need not be
// the last point measured. Signs are compared, never multiplied, so errors of any size keep
// their sign. The measurement (the phone at a CAP ID, the instrument's error) and the user
// stop come in through IC2kCapIdMeasurement.

#include <cstdint>
#include <functional>
#include <optional>

namespace QUORCalibrationLibrary {

class IC2kCapIdMeasurement {
  public:
    // The carrier's frequency error in Hz with the crystal at the CAP ID.
    virtual double FrequencyErrorAt(int32_t capId) = 0;
    // Throws when the user stopped the run.
    virtual void CheckStop() = 0;

  protected:
    ~IC2kCapIdMeasurement() = default;
};

// The search's measurement through an item: its CAP ID and DAC command (`setCapId`), the
// instrument's error (`fetch`), logged per point with the search DAC, and the item's stop check.
class C2kCapIdMeasurementCalls final : public IC2kCapIdMeasurement {
  public:
    C2kCapIdMeasurementCalls(uint32_t handleId, uint16_t searchDac,
                             std::function<void(int32_t)> setCapId, std::function<double()> fetch,
                             std::function<void()> checkStop);
    double FrequencyErrorAt(int32_t capId) override;
    void CheckStop() override { m_checkStop(); }

  private:
    uint32_t m_handleId;
    uint16_t m_searchDac;
    std::function<void(int32_t)> m_setCapId;
    std::function<double()> m_fetch;
    std::function<void()> m_checkStop;
};

// One measured point of the pre-search; the predecessor is the point measured before it.
struct CapIdPreSearchPoint {
    bool valid = false;
    int32_t frequencyError = 0;  // Hz, truncated toward zero
    int32_t capId = 0;
    const CapIdPreSearchPoint* predecessor = nullptr;
};

// The lines a search logs, each under the item's class name: a pre-search step (maximum, start,
// index, step), a bisection step (A, its error, C, the best and its error), the end (A, then
// the best), a better point (the best and its error) and a measured point (its number, valid,
// CAP ID, error, its predecessor's number).
struct C2kCapIdSearchLines {
    const char* preSearch;
    const char* bisection;
    const char* endCapId;
    const char* endOptimal;
    const char* improved;
    const char* point;
};

// Searches CAP IDs 0 to `maximum` from `start` with the first step `step` (at least 1). No
// value when the pre-search finds no second point in range; otherwise the best CAP ID, which
// the caller refuses when it is 0.
std::optional<int32_t> SearchC2kCapId(uint32_t handleId, const C2kCapIdSearchLines& lines,
                                      int32_t maximum, int32_t start, int16_t step,
                                      IC2kCapIdMeasurement& measurement);

}  // namespace QUORCalibrationLibrary
