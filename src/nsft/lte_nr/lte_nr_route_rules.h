#pragma once
// The route decisions of the LTE/NR FR1 stages that need no phone: the direction of a
// list-mode step, whether a frequency lies outside a test path's range, which segment of a
// route's maximum-power table a bandwidth falls in, and which Tx route triggers an Rx route.
// The helpers in lte_nr_route_helpers.h feed them what the route agents answer.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {

enum LteNrStepDirection : uint32_t {
    kStepDirectionTx = 0,
    kStepDirectionRx = 1,
    kStepNoDirection = 2
};

// Tx for the actions that send, Rx for those that receive, kStepNoDirection for the rest.
uint32_t StepDirectionOf(uint32_t listModeActionType);

// The frequency in kHz (`inKhz` 0: given in 100 kHz units) against the path's bounds in
// kHz; both bounds belong to the range.
bool IsOutsidePathRange(bool inKhz, uint32_t frequency, uint32_t lowerKhz, uint32_t upperKhz);

// The maximum power (dBm) of the first segment whose upper bound (kHz) is not below the
// bandwidth; none when the bandwidth lies above every bound. The segments are counted by the
// shortest of the three lists the phone gave, so a count past the lists reads nothing beyond.
std::optional<float> SegmentMaxPower(uint32_t bandwidthMhz, uint16_t segmentCount,
                                     const std::vector<uint32_t>& upperBoundsKhz,
                                     const std::vector<uint16_t>& powers32thDb);

struct TxTriggerChoice {
    uint16_t txRoute = 0;
    uint8_t txCarkit = 0;
};

// The Tx route whose signal triggers `rxRoute`: its pseudo-Tx/Rx partner when that route's car
// kit is not bypassed, else the first route of `band` in table order whose car kit is not
// bypassed, else the first such route of any other band; none when every route is bypassed.
std::optional<TxTriggerChoice> ChooseTxTriggerRoute(
    const std::map<uint16_t, uint16_t>& pseudoTRxRoutes,
    const std::vector<RouteTableEntry>& txRouteTable, const std::vector<uint8_t>& bypassed,
    uint16_t band, uint16_t rxRoute, const std::function<uint8_t(uint16_t)>& txCarkitOf);

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// The antenna masks of the Rx steps one power step yields (bit 0 main, bit 1 diversity).
// With broadcast: one step, on the path left when the other is bypassed, none when the step
// asks only for a bypassed path. Without: one single-path step per path the step asks for
// and that is not bypassed, main first.
std::vector<uint8_t> RxStepMasks(bool broadcast, bool rxmBypassed, bool rxdBypassed,
                                 int32_t antMask);

}  // namespace QUORCalibrationLibrary
