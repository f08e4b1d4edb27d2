#pragma once
// The C2K DPD factory calibration of a simulated multi-mode C2K phone, through the C2K forms of
// the third-generation multi-mode RF DPD commands. The set-partial command makes the phone
// hold each listed band class's PA control block for the request's air interface (mode 0
// 1xRTT, 1 EVDO); a band class without a C2K Tx chain is refused (status 0). The start command
// calibrates the listed band classes of its mode: a band class without a held block, or a
// reference channel outside it, stops it (status 2, with that band class and channel in the
// confirm). The get-all command answers the listed band classes in request order (one not
// calibrated: status 0). A confirm's band count is the request's.
//
// The PA compresses as the band class's C2K Tx chain (truth.tx[{kC2k, band class}]) says: at a
// drive of x dBm,
//   C(x) = kneeDb * log10(1 + 10^((x - saturationDbm) / kneeDb))            dB
// and turns its phase by c2kTx.amPmDegPerDb[band class] degrees per dB of C. A calibrated band
// class answers
// - its held block with each PA section's PA gain less round(32 * C(Prf / 32)), all else kept;
// - for sub-band s, gain number n and point i, with x = saturation - 12 + i + 0.5 n + 0.1 s:
//   AM round(128 * 10^(-C(x) / 20)), PM round(amPmDegPerDb * C(x)) within -128..127.
// Faults a test gives a handle make the confirms answer other statuses or counts. The DPD
// calibration flag follows the flag request's value word.

#include <optional>

#include "platform/quor_core_c2k_dpd_records.h"

namespace quorsim {
namespace c2k_dpd {

struct Faults {
    int setPartialStatus = -1;  // -1: the phone's own answer
    int startStatus = -1;
    int getAllStatus = -1;
    int countOffset = 0;  // added to every confirm's band count
};
void SetFaults(int handle, const Faults& faults);

// The block the phone holds for a band class and mode, as the set-partial command gave it.
std::optional<QUORCalibrationLibrary::C2kDpdPaControlBlock> HeldBlock(int handle, int bandClass,
                                                                      int mode);
// C(x) of the band class's PA, dB.
double CompressionDb(int handle, int bandClass, double driveDbm);
// The phone's DPD calibration flag.
bool CalibrationFlag(int handle);

}  // namespace c2k_dpd
}  // namespace quorsim
