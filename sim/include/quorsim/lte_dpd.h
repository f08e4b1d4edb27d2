#pragma once
// The LTE DPD factory calibration of a simulated phone, second and third command generations,
// per Tx route and route type or path (V2: 0 plain, 1 filter by the filter flag; V3: the path
// 0-3 at its place). The set command makes the phone hold each PA control record by its
// (route, type); a record of band 0 gets route status 0 (V3: 2, band mismatch). The start
// command calibrates the listed (route, type) pairs (one without a held record, or a frequency
// of 0: status 0). The get command answers the listed pairs in request order (one not
// calibrated: status 0). A confirm's count is the request's.
//
// The route's PA is the LTE Tx route of the phone's multi-mode truth whose verify index is the
// route id (else the record band's first LTE Tx route; else saturation 28 dBm). It compresses
//   C(x) = kKneeDb * log10(1 + 10^((x - saturationDbm) / kKneeDb))                 dB
// at a drive of x dBm and turns its phase by kAmPmDegPerDb degrees per dB of C. A calibrated
// pair answers
// - its held record with Cal done 1, the route type at the filter flag's place and each
//   level's PA gain less round(32 * C(prf / 10));
// - Tx path compensation i (256 values in V2, 240 in V3): round(32 * C(sat - 16 + i / 16));
// - for sub-band s, gain number g and point k, with x = sat - 12 + k + 0.5 g + 0.1 s:
//   V2: AM round(1024 * 10^(-C(x) / 20)), PM round(16 * kAmPmDegPerDb * C(x));
//   V3: AM round(128 * 10^(-C(x) / 20)), PM round(kAmPmDegPerDb * C(x)) within -128..127.
// The fifth generation answers its DPD RF capability as the test describes it (all zero by
// default), holds its 500-byte tables by (route, path) (and starts them through the V3 start)
// and answers a calibrated pair with its table (Cal done 1, PA gains as above), DPD norm
// (s, g) round(32 * C(x)) and LUT entry (s, g) group j {round(1024 * 10^(-C(x + j) / 20)),
// round(16 * kAmPmDegPerDb * C(x + j)), j}, with x = sat - 12 + 0.5 g + 0.1 s. Its set and
// get confirms carry no status; an uncalibrated pair's result stays zero.
// Faults a test gives a handle make the confirms answer other statuses or counts.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_dpd_records.h"

namespace quorsim {
namespace lte_dpd {

inline constexpr double kKneeDb = 1.5;
inline constexpr double kAmPmDegPerDb = 4.0;

struct Faults {
    int coarseStatus = -1;   // -1: the phone's own answer
    int routeStatusAt = -1;  // this position of every set confirm answers routeStatus
    int routeStatus = 0;
    int startStatus = -1;
    int getStatus = -1;
    int countOffset = 0;    // added to every set and get confirm's count
    int dropResultAt = -1;  // V5: this position of every get confirm stays zero
};
void SetFaults(int handle, const Faults& faults);

// The record the phone holds for a (route, type), as the set command gave it.
std::optional<QUORCalibrationLibrary::LteDpdPaControlRecordV2> HeldRecord(int handle, int route,
                                                                          int type);
double SaturationDbm(int handle, int route, int band);
void SetV5Capability(int handle, const QUORCalibrationLibrary::LteDpdV5RfCapability& capability);
std::optional<QUORCalibrationLibrary::LteDpdV5PaControlTable> HeldV5Table(int handle, int route,
                                                                          int path);
// C(x) of the route's PA, dB.
double CompressionDb(int handle, int route, int band, double driveDbm);
// C(x) of a PA of the given saturation, dB.
double CompressionAtDb(double saturationDbm, double driveDbm);

}  // namespace lte_dpd
}  // namespace quorsim
