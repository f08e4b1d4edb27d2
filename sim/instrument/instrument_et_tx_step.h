#pragma once
// The instrument's reading of the phone's PUSCH for the ET measurements (instrument_etdpd.cc):
// shared by every ET measurement stand-in, so that all of them read the same PA model with the
// same noise and link.

#include <cstdint>
#include <optional>

#include "platform/instrument_et_tuning_records.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

inline constexpr int kEtSemSegments = 8;

// One Tx step as the instrument sees it: the phone's PUSCH of that RAT on that band.
struct TxStep {
    double powerDbm = 0.0;
    double aclrDbc[kEtTuningAclrValues] = {};
    double evmPct = 0.0;
    double semLevelDbm[kEtSemSegments] = {};
    double semMarginDb[kEtSemSegments] = {};
};

// `carriers` is how many carriers the measurement takes as the signal: one that finds fewer on
// air finds no signal (nullopt, as a broken fetch); one that takes one of two sees the other in
// the adjacent channel on its side. `averageCount` readings narrow the noise.
std::optional<TxStep> MeasureTxStep(int handle, quorsim::etdpd::EtRat rat, std::uint16_t band,
                                    std::uint32_t averageCount, std::uint8_t carriers = 1);
// Sets the handle's last instrument error (5011) to `message`; answers -1.
int EtMeasurementFailed(int handle, const char* message);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
