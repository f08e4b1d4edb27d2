#pragma once
// The route and test-path questions the LTE/NR FR1 step, action and report stages share,
// answered through the framework's route agent, car-kit mapping agent and feature manager.
// None throws on a failed route query: the sync route is logged, a path not found is a bypass
// with 4005 and a trigger route not found returns 1 with 4005. Only a step that is neither Tx
// nor Rx makes the test-path text throw 3000.

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "nsft/framework/framework_records.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

class ReportManager;

namespace lte_nr {

// A test path's attributes in one direction; a key the path's unit lacks (a Tx path without a
// maximum-power table) is a failed query like any other, never an exception out of a helper.
template <class T>
bool AskTestPath(TestSettings& settings, uint16_t route, bool isRx,
                 const std::map<int32_t, T*>& request) {
    if (settings.routeAgent == nullptr) {
        return false;
    }
    try {
        if constexpr (std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>) {
            return settings.routeAgent->GetTestPathAttribute(route, request, isRx);
        } else {
            return !isRx && settings.routeAgent->GetTxTestPathAttribute(route, request);
        }
    } catch (int) {
        return false;
    }
}

// Car-kit port kinds.
enum CarkitPort : uint32_t { kPortTx = 0, kPortRxm = 1, kPortRxd = 2 };

uint8_t GetRouteCarkit(TestFrameworkLogger& logger, TestSettings& settings, uint8_t isTx,
                       uint8_t isRxm, uint16_t route, uint8_t* carkit);
bool IsRouteCarkitBypassed(TestFrameworkLogger& logger, TestSettings& settings,
                           std::vector<uint8_t> carkits, uint8_t isTx, uint8_t isRxm,
                           uint16_t route);
// On a failed sync query the outputs keep what they held and the answer is false.
bool GetRxSyncRouteCarkit(TestFrameworkLogger& logger, TestSettings& settings, uint16_t txRoute,
                          uint16_t* syncRoute, uint8_t* rxmCarkit, uint8_t* rxdCarkit);
// 0 found, 1 not found (4005 "Tx trigger path not found, <the Rx route's text>").
int GetTxTriggerRouteCarkit(TestFrameworkLogger& logger, TestSettings& settings,
                            std::vector<uint8_t> bypassed, uint16_t band, uint16_t rxRoute,
                            uint16_t* txRoute, uint8_t* txCarkit);
// 0 when the path's band cannot be read.
uint16_t GetTestPathBand(TestSettings& settings, uint16_t route, uint32_t direction);
// True when the frequency lies outside the path's range, or when the path is not found
// (4005 "<Tx|Rx> test path not found(<route>)"); 999 with an empty detail otherwise.
bool IsRouteBypassedByPartialFrequency(TestSettings& settings, uint8_t isTx, uint32_t inKhz,
                                       uint32_t frequency, uint16_t route);
// The route's maximum Tx power (dBm) for a channel bandwidth in whole MHz, from its Tx
// verify-index table; `maxPower` keeps what the caller preset when the table cannot be read
// (logged) or no segment reaches the bandwidth.
void GetTxRouteMaxPower(TestFrameworkLogger& logger, TestSettings& settings, uint32_t bandwidth,
                        uint16_t route, float* maxPower);
// "Band: <band>,  TestPath: <path text>", empty when the band cannot be read; a direction
// other than Tx (0) and Rx (1) throws 3000 "Invalid ENUM:E_SIGNAL_DIRECTION".
std::string GetTestPathText(TestSettings& settings, uint16_t route, uint32_t direction);
void GetTxRouteCarkitText(TestFrameworkLogger& logger, TestSettings& settings, uint16_t route,
                          std::string* out);
void GetRxRouteCarkitText(TestFrameworkLogger& logger, TestSettings& settings, uint16_t route,
                          std::string* out);
// The test path's report properties the target's attribute support allows, in this order:
// its identifier by kind (CAL_CID, RSE_CID or GDN_GID, the other two removed), FE, SX, FE
// layout group and RF route. A failed query, an unknown identifier kind or a direction other
// than Tx (0) and Rx (1) stops there; what was set stays.
void SetReportTestPathProperties(ReportManager& reports, TestSettings& settings, uint16_t route,
                                 uint32_t direction);
// "TestCase:<n>, StepIndex:<k>, <test-path text>, Freq:<case frequency>, Carkit:(<tx>/<rxm>/
// <rxd>)" for error details; an entry that is neither Tx nor Rx throws as the path text does.
std::string GetStepInfoText(TestSettings& settings, const ListModeStepInfo& step);

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
