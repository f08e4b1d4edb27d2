#pragma once
// The LTE envelope-tracking (ET) calibrations of a simulated phone, on the PA of the route's
// LTE Tx truth (quorsim/lte_dpd.h: saturation S and compression C(x) of the route, by its band
// when the route has no truth of its own).
//
// ET mode (ETM): the phone keeps the start request it is given; its path-delay check lists
// the bands the test gives it (request 16; another request: invalid argument). A band's
// setting of path p answers, for sub-band s and point k:
//   VinVpaLut round(32 k + 16 C(S - 16 + k / 2 + 0.1 s)), VinPmLut -round(4 C(...)),
//   VinAmLut round(1024 10^(-C(...) / 20)); Pout max round(32 (S - 0.1 s)) + 32 p;
//   Gain comp dB the request's gain compensation 0 of the band's index; PaGainAdjustStep1 the
//   request's PA gain adjustment of the band's index; EtCalDoneFlag 1 once started.
//
// PA gain adjustment (V2 base): the phone answers the ET route table the test gives it. A V2
// single tone transmits as the LTE Tx power item's single tone of PA mode 0 at the tone's
// band and frequency, so its detector reading is lte_tx::DetectorReport.
//
// ET path-delay search: the phone holds one ET route table of 522 positions; the plain route
// query answers its first 301, the extended query all of it (SetEtRouteTable sets the first
// 301 and clears the rest). A programmed path delay is kept per (band, route, path), the last
// one winning; a (route, path) that no position of the table lists is refused (invalid
// argument).
//
// Lab route test information (request 0x30; another: invalid argument), from the V5 ET RF
// capability: the band list is the bands of the ET groups, then those only in CCA groups, in
// order of first appearance, at most 25. Band position b answers, for entry j = 0 to 2,
//   RB configuration kind 0 (ET) kRouteTestRbConfig[0][j] and test power 23 - j dBm; kind 1
//   (CCA) kRouteTestRbConfig[1][j] and 20 - j dBm when the band has a CCA group, else 0;
//   frequency [s][w], sub-band s, total-bandwidth index w: (low + e s + e / 2) / 100 with
//   e = (high - low) / 8 in whole kHz (integer division) over the range of the band's first
//   LTE Tx route truth, for w < 6, and for w >= 6 when the band has a CCA group; 0 otherwise
//   and for a band without a Tx route truth.
//
// V2, V3, V5: the phone keeps every route entry of every start request, by (route, path), the
// last one winning. V2 and V3 results answer each requested (route, path) in request order:
// its band, route and path, EtCalDoneFlag 1 and, per sub-band s, Pout max
// round(32 (S - 0.1 s)) and (V2: PA Gain Adjustment, V3: Tx_gain_idx) the entry's value. A V3
// result also carries the phone's own ET tables of sub-band s and point k = 0 to 15, with
// c = C(S - 6 + k / 2 + 0.1 s): VinVpaLut round(64 k + 16 c), VinPmLut -round(4 c), VinAmLut
// round(255 10^(-c / 20)); GainComp dB round(32 C(S - 1 + 0.1 s)) + the entry's gain
// compensation 0 of s; and the entry's gain compensation 0, group delay offsets, CCA Pout
// gains, ETK algorithm, durations, iteration count and step-2 delays and bandwidths as given.
// V3 and V5 start confirms answer status 3; V5 results also carry Subband%d_Pout_max[l]
// round(32 (S - 0.5 l - 0.1 s)) and Subband%d_PaGainFineTune[l] round(32 C(S - 3 + l + 0.1 s))
// + the entry's gain compensation [s][l]. A (route, path) never started answers a zero entry.
// The V5 calibration log gives every route two levels of VPA rows at sub-bands 0 and 1.
// Faults a test gives a handle make the confirms answer other statuses or counts.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/quor_core_lte_et_records.h"

namespace quorsim {
namespace lte_et {

struct Faults {
    int startStatusAt = -1;  // the start request with this index (0-based) answers startStatus
    int startStatus = 0;
    int getStatus = -1;      // -1: the phone's own answer
    int logStatus = -1;      // V5 calibration log
    int countOffset = 0;     // added to every result confirm's count
    int routeOffset = 0;     // added to the route of every extended V5 result entry
    int rbConfigIndex = -1;  // not -1: every RB configuration index of the route test information
};
void SetFaults(int handle, const Faults& faults);

// ---- ET mode ----
void SetPathDelayBands(int handle, const std::vector<std::uint16_t>& bands);
std::optional<QUORCalibrationLibrary::LteEtmStartRequest> HeldEtmRequest(int handle);
QUORCalibrationLibrary::LteEtmCalSettingConfirm EtmSetting(int handle, int band, int path);

// ---- PA gain adjustment, the path-delay search and the route generations ----
void SetEtRouteTable(int handle, const QUORCalibrationLibrary::MmrfEtPathDelayCheckResultV2& t);
void SetEtRouteTableEx(int handle,
                       const QUORCalibrationLibrary::MmrfEtPathDelayCheckResultExV2& table);
QUORCalibrationLibrary::MmrfEtPathDelayCheckResultExV2 EtRouteTable(int handle);
std::optional<QUORCalibrationLibrary::MmrfEtPathDelaySearchRequestV2> HeldPathDelay(int handle,
                                                                                    int band,
                                                                                    int route,
                                                                                    int path);
inline constexpr std::uint16_t kRouteTestRbConfig[2][3] = {{3, 6, 15}, {21, 28, 43}};
QUORCalibrationLibrary::LteEtV5RouteTestInfo RouteTestInfo(int handle);
// The PA gain adjustment's on word of every start and stop, in order.
std::vector<std::uint32_t> PaGainAdjustments(int handle);
void SetV5Capability(int handle, const QUORCalibrationLibrary::LteEtV5RfCapability& capability);

std::optional<QUORCalibrationLibrary::LteEtV2RouteEntry> HeldV2Entry(int handle, int route,
                                                                     int path);
std::optional<QUORCalibrationLibrary::LteEtV3RouteEntry> HeldV3Entry(int handle, int route,
                                                                     int path);
std::optional<QUORCalibrationLibrary::LteEtV5RouteParameters> HeldV5Entry(int handle, int route,
                                                                          int path);
QUORCalibrationLibrary::LteEtV2Result V2Answer(int handle,
                                               const QUORCalibrationLibrary::LteEtV2RouteEntry& e);
QUORCalibrationLibrary::LteEtV3Result V3Answer(int handle,
                                               const QUORCalibrationLibrary::LteEtV3RouteEntry& e);
QUORCalibrationLibrary::LteEtV5Result V5Answer(
    int handle, const QUORCalibrationLibrary::LteEtV5RouteParameters& e);

}  // namespace lte_et
}  // namespace quorsim
