#pragma once
// The rules of the LTE NSFT V5 list-mode test as values: which routes of a band's V5 route
// tables a test case takes (the partial band each route covers decides), the extra test cases
// a band with many Rx routes needs, the check every test case's frequencies pass before any
// plan is made, the power a Tx route is judged against (a route without high-power support is
// held to 23 dBm) and the car-kit cable-loss correction of the Rx readings. Nothing here
// touches the phone or the instrument: what a route covers is asked of the caller.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "items/base/lte/lte_interface.h"
#include "nsft/lte/lte_nsft_v2_check.h"
#include "nsft/lte/lte_nsft_v2_plan.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {

// Of a band's route table only the first 20 routes are visited: by the plan, by the route
// segments and by the frequency check alike.
inline constexpr size_t kLteNsftV5VisitedRoutes = 20;
// What a route without high-power support can send.
inline constexpr double kLteNsftV5NonHpueMaxDbm = 23.0;

// Whether the route leaves the test case's frequency out: its downlink for an Rx route (`rx`),
// its uplink for a Tx route.
using LteNsftV5Excludes = std::function<bool(uint16_t route, bool rx)>;

// One extra test case per further block of eight Rx routes among the visited ones (9-16 routes
// give one, 17 and more two); none for a case without a downlink.
uint8_t LteNsftV5ExtraTestCases(uint16_t dlFrequency, size_t rxRouteCount);

// The frequency check of one test case. A failure is 4005 with its detail; the routes left out
// are named either way, in table order.
struct LteNsftV5RouteCheck {
    std::vector<uint16_t> rxBypassed;
    std::vector<uint16_t> txBypassed;
    int32_t code = 0;  // 0 passes
    const char* detail = nullptr;
    bool rxFailed = false;  // the Rx routes failed (else the Tx routes, when code is set)
};
// Some visited Rx route must cover the downlink; then, unless the band only receives, some
// visited Tx route must cover the uplink, and no more than the eight a plan entry holds may.
LteNsftV5RouteCheck LteNsftV5CheckRoutes(const S_LTE_COMPENSATION_ROUTE_ENTRY_T& tx,
                                         const S_LTE_COMPENSATION_ROUTE_ENTRY_T& rx, bool rxOnly,
                                         const LteNsftV5Excludes& excludes);

// The routes one test case takes into its plan entry: every visited Tx route that covers the
// uplink (at most eight, on path 0), and of Rx segment `segment` (the visited routes 8k to
// 8k + 7) those that cover the downlink. The band info carries the segment's routes alone.
struct LteNsftV5Routes {
    LteNsftV2BandInfo band;
    std::vector<uint16_t> txBypassed;
    std::vector<uint16_t> rxBypassed;
};
LteNsftV5Routes LteNsftV5SelectRoutes(const S_LTE_COMPENSATION_ROUTE_ENTRY_T& tx,
                                      const S_LTE_COMPENSATION_ROUTE_ENTRY_T& rx, uint8_t segment,
                                      const LteNsftV5Excludes& excludes);

// The power a Tx route is judged against: the translated step power, held to 23 dBm on a route
// without high-power support.
double LteNsftV5ExpectedTxPowerDbm(double translatedDbm, bool hpueRoute);
// The "TxPower" rows of a step judged around `expectedDbm` instead of the step's `targetDbm`:
// both limits move by the difference, the tolerances stay.
void LteNsftV5JudgeTxPowerAround(std::vector<lte_nsft_v2::CheckEntry>& rows, double targetDbm,
                                 double expectedDbm);

// The Rx car kits' cable-loss offsets (dB) added to both RSRP and RSSI of their path, in
// 1/128 dB, rounded and held to the field.
void LteNsftV5AddRxCableLoss(LteNsftRxStepResult& step, double mainDb, double diversityDb);

}  // namespace QUORCalibrationLibrary
