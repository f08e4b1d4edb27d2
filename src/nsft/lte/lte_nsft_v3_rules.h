#pragma once
// The rules of the LTE NSFT generation 3 as values: the phone's generation-3 plan made from the
// V2 one, the extra test cases a band with more than eight Rx routes needs, the plan closing
// that keeps each route-group case alone in its band slot, the route-type flags from the
// phone's generation-3 compensation data and the instrument's list-mode presetting record.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/instrument_lte_sfft_list_records.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {

// The V2 header fields in their generation-3 places, the used band slots copied unchanged and
// everything after them zero. `reserved` is the byte later generations fill (0 here).
LteNsftPlanDutRequestV3 LteNsftV3ConvertRequest(const LteNsftPlanDutRequest& request,
                                                uint8_t reserved = 0);

// One extra test case per further block of eight Rx type-1 routes of the band (9-16 routes
// give one, 17-24 two); none for a case without a downlink.
uint8_t LteNsftV3ExtraTestCases(uint16_t dlFrequency, size_t rxRouteCount);

// After a test case of route group `routeGroup` was placed in band slot `bandSlot`: a group
// case closes its slot (the next case starts the following one). True when the plan has no
// slot left and runs now.
bool LteNsftV3PlanClosedAfter(uint8_t routeGroup, uint8_t& bandSlot, uint8_t& frequencyCount);

// Route-type flags, one byte per route id; a flag once set is never cleared.
inline constexpr uint8_t kLteNsftRouteFlagGroupB = 2;
inline constexpr uint8_t kLteNsftRouteFlagGroupA = 4;
inline constexpr uint8_t kLteNsftRouteFlagBoth = 8;
// Only the low route ids may carry the flag of a route in both groups.
inline constexpr uint16_t kLteNsftV3BothFlagRoutes = 50;

// The flags one reading of the route groups gave, ORed into `flags`: a route id from 50 on
// keeps the flags of each group but not the flag of both.
void LteNsftV3AddRouteFlags(const std::array<uint8_t, 256>& read, std::array<uint8_t, 256>& flags);

// The instrument's list-mode presetting for a measured bandwidth: whether any test case is on
// an FDD band, on a TDD band.
LteNsftListPreSetting LteNsftV3Presetting(uint8_t bandwidthCode, bool anyFdd, bool anyTdd);

}  // namespace QUORCalibrationLibrary
