#pragma once
// The rules of the multi-port V7 list-mode LTE test that need neither phone nor instrument: the
// bandwidth test that decides whether Rx may ride on the Tx plans (port broadcast), the
// correction of the phone's list-mode Rx levels by the car kit's cable loss and the bandwidth,
// the walk that takes a test case's routes into steps of eight, the route maps by car kit and
// the partial-frequency skip of a broadcast step.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nsft/lte/lte_nsft_delegator_v5_records.h"
#include "nsft/lte/lte_nsft_route_reports.h"
#include "platform/instrument_lte_nsft_list_plan_records.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {

// The phases of the test: Tx (with Rx when broadcasting), Rx main path, Rx diversity path.
inline constexpr uint32_t kLteNsftMpV7StateTx = 0;
inline constexpr uint32_t kLteNsftMpV7StateRxm = 1;
inline constexpr uint32_t kLteNsftMpV7StateRxd = 2;
// The plans name a test case in one byte.
inline constexpr uint16_t kLteNsftMpV7MaxCaseNumber = 255;
// A step takes at most eight routes per side.
inline constexpr size_t kLteNsftMpV7StepRoutes = 8;
// The sync-route lookups take band indexes below 64.
inline constexpr uint8_t kLteNsftMpV7BandIndexLimit = 64;
// The bandwidth lists compare at most six codes.
inline constexpr size_t kLteNsftMpV7Bandwidths = 6;

// The band-slot word of a plan: the centre of the band's uplink range in 100 kHz, its fraction
// cut off (2489.25 MHz is 24892).
uint16_t LteNsftMpV7SlotCentre(double centre100Khz);

// True when each of the first six codes of `inner` is among the first six of `outer`.
bool LteNsftMpV7BandwidthsContained(const std::vector<uint8_t>& outer,
                                    const std::vector<uint8_t>& inner);

// What turns an RSSI per resource block into the whole bandwidth's, in dB, by bandwidth code
// (10 log10 of the code's resource blocks; an unknown code counts 25).
double LteNsftMpV7BandwidthTermDb(uint8_t code);

// One path's levels in 1/128 dB.
struct LteNsftMpV7Levels {
    int32_t rssi = 0;
    int32_t rsrp = 0;
};
// A loss in dB as the phone's level unit (1/128 dB), cut toward zero.
int32_t LteNsftMpV7LossQ7(double lossDb);
// The phone's RSSI per resource block and RSRP raised by the cable loss of the path's car kit
// (cut to 1/128 dB), the RSSI then by the bandwidth term (cut again).
LteNsftMpV7Levels LteNsftMpV7CorrectLevels(int16_t rssi, int16_t rsrp, double lossDb,
                                           uint8_t bandwidthCode);

// The next step's routes of a list walked from `next`: each route `usable` accepts takes a
// place until eight are placed, each route it refuses is consumed without one; `next` ends past
// every route consumed.
std::vector<uint16_t> LteNsftMpV7NextStepRoutes(const std::vector<uint16_t>& routes, size_t& next,
                                                const std::function<bool(uint16_t)>& usable);

// What the phone and the instrument are told each Tx step of a list step sends: the largest
// power the step's Tx routes (the first eight) make of the case's configured power of that step
// (`translate`: a route's own maximum for the "max" marker, else the power unchanged); a step
// past the configured ones counts 0 dBm; a step without a Tx route expects -100 dBm. `steps`
// Tx steps, at most eight.
inline constexpr float kLteNsftMpV7NoTxRouteDbm = -100.0f;
std::vector<float> LteNsftMpV7ExpectedTxPowers(
    const std::vector<uint16_t>& routes, size_t steps, const std::vector<float>& configured,
    const std::function<float(uint16_t, float)>& translate);

// The route a placeholder Rx keeps the cell heard on: for a case without Rx power steps the first
// of the Rx routes its phase lists for the band on the car kit. None leaves it to the band's Rx
// sync route: for a case whose Rx routes ran out, for an empty list, and always with broadcast,
// where the first mixed route may be one whose main path has no port (it is mixed for its
// diversity path), and the phone would not synchronise on it.
std::optional<uint16_t> LteNsftMpV7PlaceholderRxRoute(bool broadcast, bool rxPowerSteps,
                                                      const std::vector<uint16_t>& listed);

// Car kits 0 to 13 name a port; 14 and above (255: none) name none.
inline constexpr uint8_t kLteNsftMpV7Carkits = 14;
// A band's Rx route table holds 40 routes, its Tx table is visited to 20.
inline constexpr size_t kLteNsftMpV7TxTableRoutes = 20;
inline constexpr size_t kLteNsftMpV7RxTableRoutes = 40;

// Below 14 and not bypassed.
bool LteNsftMpV7CarkitUsable(uint8_t carkit, const std::set<uint16_t>& bypassed);

// The routes of one band that the car-kit maps file, in table order.
struct LteNsftMpV7BandRoutes {
    uint16_t band = 0;
    std::vector<uint16_t> tx, rx;
};
using LteNsftMpV7RouteMap = std::map<std::pair<uint8_t, uint16_t>, std::vector<uint16_t>>;
// Every route filed under {car kit of the path, band}, without repeats; an Rx route already
// filed for its main path is not looked at again. With broadcast, the mixed list of a band
// holds the Rx routes whose main car kit is usable, or else whose diversity car kit is.
struct LteNsftMpV7RouteMaps {
    LteNsftMpV7RouteMap tx, rxm, rxd;
    std::map<uint16_t, std::vector<uint16_t>> mixed;
};
// `carkitOf`(route, path: 0 Tx, 1 Rx main, 2 Rx diversity).
LteNsftMpV7RouteMaps LteNsftMpV7RemapRoutes(
    const std::vector<LteNsftMpV7BandRoutes>& bands,
    const std::function<uint8_t(uint16_t, uint8_t)>& carkitOf, const std::set<uint16_t>& bypassed,
    bool broadcast);
// "B<band>(" then "<route>," per route then ") " for each entry of the car kit, in map order.
std::string LteNsftMpV7FormatCarkitRoutes(const LteNsftMpV7RouteMap& map, uint8_t carkit);
// The car kits below 14 and not bypassed that hold an entry of the map, ascending.
std::vector<uint8_t> LteNsftMpV7CarkitsOf(const LteNsftMpV7RouteMap& map,
                                          const std::set<uint16_t>& bypassed);
// The routes of {car kit, band}; none when absent.
std::vector<uint16_t> LteNsftMpV7RoutesOf(const LteNsftMpV7RouteMap& map, uint8_t carkit,
                                          uint16_t band);

// Whether a broadcast step of a test case is skipped because none of its remaining routes
// covers its frequency. `tx`: the remaining Tx routes of the case's {car kit, band} entry
// (none when there is no entry); `rx`: its remaining mixed Rx routes (none when no Rx route
// remains or the band has no mixed list). The step runs when either side has a covering
// route. Without broadcast never.
bool LteNsftMpV7SkipByPartialFrequency(bool broadcast,
                                       const std::optional<std::vector<uint16_t>>& tx,
                                       const std::optional<std::vector<uint16_t>>& rx,
                                       const std::function<bool(uint16_t)>& txCovers,
                                       const std::function<bool(uint16_t)>& rxCovers);

}  // namespace QUORCalibrationLibrary
