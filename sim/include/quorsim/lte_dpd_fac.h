#pragma once
// The LTE DPD and DPD PA-profile factory calibration of a simulated phone, first command
// generation, per band number and path (0 normal, 1 HRM, 2 filter).
// - The DPD parameter set (part 0) makes the phone hold the band's 15 sub-band frequencies for
//   the header's path; the PA-profile set holds the band's PA profile for its path.
// - A start calibrates the band on the phone's current path: QUOR_ERf_SetHrmFlag_r puts the
//   next start on path 1 and QUOR_ERf_SetPathFlag_r on path 2; after a start the phone is back
//   on the normal path. A start of a band with nothing held for that path, or a PA-profile
//   start at APT channel 0, answers kQuorInvalidArgument.
// - The band's PA at a frequency f (100 kHz) is the band's LTE Tx route of the multi-mode truth
//   whose range holds f (else its first; else saturation 28 dBm), compressing as
//   lte_dpd::CompressionDb describes, with its saturation sat(f).
// A calibrated DPD pair answers
// - part 0: the held sub-band frequencies;
// - parts 1 and 2, sub-band s (frequency f_s), gain number n, point k, with
//   x = sat(f_s) - 16 + k + 0.5 n: AM round(1024 * 10^(-C(x) / 20)), PM (a phase lag)
//   -round(16 * kAmPmDegPerDb * C(x));
// - part 3: Cal done 1 and Tx path compensation i = round(32 * C(sat(f_0) - 16 + i / 32)).
// A calibrated PA profile answers, with the PA at the start's APT channel a:
// - part 0: the held profile with each level's PA gain less round(32 * C(prf / 10));
// - part 1: Cal done 1 and Tx path compensation i = round(32 * C(sat(a) - 16 + i / 32)).
// An uncalibrated pair answers its held part 0 (zero when none) and zero otherwise (Cal done
// 0); a part beyond the record answers kQuorInvalidArgument.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_dpd_fac_records.h"

namespace quorsim {
namespace lte_dpd_fac {

std::optional<QUORCalibrationLibrary::LteDpdSubbandPart> HeldSubbands(int handle, int band,
                                                                      int path);
std::optional<QUORCalibrationLibrary::LteDpdPaProfileRecord> HeldPaProfile(int handle, int band,
                                                                           int path);
// sat(f) of the band's PA, dBm; f in 100 kHz.
double SaturationDbm(int handle, int band, std::uint32_t frequency100kHz);
// C(x) of the band's PA at f, dB.
double CompressionDb(int handle, int band, std::uint32_t frequency100kHz, double driveDbm);

}  // namespace lte_dpd_fac
}  // namespace quorsim
