#pragma once
// The WCDMA DPD factory calibration of a simulated phone (all three command generations).
// The set-partial command makes the phone hold each PA control table by its band number
// (band 0 or a WCDMA band the phone lacks: status 0); the start command calibrates the
// listed bands (a band without a held table, or a TPC UARFCN outside its uplink: status 3,
// with the band in the confirm's position); the get-all command answers the listed bands in
// request order (one not calibrated: status 0). A confirm's band count is the request's.
//
// The phone's PA compresses as its WCDMA Tx chain of the band says: at a drive of x dBm,
//   C(x) = kneeDb * log10(1 + 10^((x - saturationDbm) / kneeDb))            dB
// and turns its phase by amPmDegPerDb (the band's WcdmaBandTruth) degrees per dB of C. A
// calibrated band answers
// - its held table with Cal done 1 and each PMU level's PA gain less round(32 * C(prf)), the
//   level's Prf taken as its drive;
// - Tx path compensation i (256 values in V2, 240 in V3/V5): round(32 * C(sat - 16 + i / 16));
// - for sub-band s, gain number g and point k, with x = sat - 12 + k + 0.5 g + 0.1 s:
//   V2: AM round(1024 * 10^(-C(x) / 20)), PM round(16 * amPmDegPerDb * C(x));
//   V3/V5: AM round(128 * 10^(-C(x) / 20)), PM round(amPmDegPerDb * C(x)) within -128..127.
// Faults a test gives a handle make the confirms answer other statuses or counts.

#include <cstdint>
#include <optional>

#include "platform/quor_core_wcdma_dpd_records.h"

namespace quorsim {
namespace wcdma_dpd {

struct Faults {
    int setPartialStatus = -1;  // -1: the phone's own answer
    int startStatus = -1;
    int getAllStatus = -1;
    int countOffset = 0;  // added to every confirm's band count
    bool swapFirstTwoResults = false;
};
void SetFaults(int handle, const Faults& faults);

// The PA control table the phone holds for a band number, as the set-partial command gave it.
std::optional<QUORCalibrationLibrary::WcdmaDpdPaControlTable> HeldTable(int handle, int band);
// C(x) of the band's PA, dB.
double CompressionDb(int handle, int band, double driveDbm);

}  // namespace wcdma_dpd
}  // namespace quorsim
