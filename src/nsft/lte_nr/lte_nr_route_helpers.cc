/*
 * Looks up what is known about a route (its car kits, band, frequency range, maximum power and
 * path name) and turns it into decisions, log text and report columns. Path data is asked through
 * AskTestPath with a map from attribute to output, and car kits come from the mapping agent in the
 * settings. Failures show up in different ways: some functions return a flag or an empty text,
 * some also write the shared nsftErrorStatus, and an invalid direction given to GetTestPathText
 * throws. Callers therefore need a valid nsftErrorStatus before they use the functions that write
 * it.
 */
#include "nsft/lte_nr/lte_nr_route_helpers.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <type_traits>

#include "foundation/report/report_manager.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_route_rules.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"

namespace QUORCalibrationLibrary {
namespace lte_nr {
namespace {

// Keys of the AskTestPath requests. SetReportTestPathProperties also uses them as bit positions in
// testPathAttributeSupport, where attribute 6 is the bit 0x40.
constexpr int32_t kAttributeBand = 0;
constexpr int32_t kAttributeFe = 2;
constexpr int32_t kAttributeSx = 3;
constexpr int32_t kAttributeRfRoute = 4;
constexpr int32_t kAttributeLayoutGroup = 5;
constexpr int32_t kAttributeIdKind = 6;
constexpr int32_t kAttributeId = 7;
constexpr int32_t kAttributeLowerKhz = 8;
constexpr int32_t kAttributeUpperKhz = 9;
constexpr int32_t kAttributeMaxPowers = 14;
constexpr int32_t kAttributeSegmentCount = 15;
constexpr int32_t kAttributeSegmentBounds = 16;
constexpr int32_t kFailLevel = 5;

// Bounded the way the fixed detail buffers of the status are.
template <size_t N, class... Args>
std::string Bounded(const char* format, Args... args) {
    // The extra byte holds the terminating null, so up to N characters are kept and the rest is
    // cut. The arguments pass through varargs, so text must come as a C string and not as
    // std::string.
    char text[N + 1] = {};
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

uint8_t CarkitOn(TestSettings& settings, uint16_t route, uint32_t port) {
    // Without a mapping agent the answer is kCarkitNotFound, the same value callers have to expect
    // for an unmapped route.
    return settings.carkitMappingAgent != nullptr
               ? settings.carkitMappingAgent->GetCarkit(route, port)
               : kCarkitNotFound;
}

}  // namespace

uint8_t GetRouteCarkit(TestFrameworkLogger& /*logger*/, TestSettings& settings, uint8_t isTx,
                       uint8_t isRxm, uint16_t route, uint8_t* carkit) {
    // `isTx` wins over `isRxm`: (1, 1) asks the Tx port, (0, 1) the Rxm port and (0, 0) the Rxd
    // port.
    const uint32_t port = isTx != 0 ? kPortTx : (isRxm != 0 ? kPortRxm : kPortRxd);
    const uint8_t found = CarkitOn(settings, route, port);
    if (carkit != nullptr) {
        *carkit = found;
    }
    return found;
}

// An empty list bypasses nothing. A route whose car kit is not found counts as bypassed only if
// the list itself contains kCarkitNotFound.
bool IsRouteCarkitBypassed(TestFrameworkLogger& logger, TestSettings& settings,
                           std::vector<uint8_t> carkits, uint8_t isTx, uint8_t isRxm,
                           uint16_t route) {
    const uint8_t carkit = GetRouteCarkit(logger, settings, isTx, isRxm, route, nullptr);
    return std::find(carkits.begin(), carkits.end(), carkit) != carkits.end();
}

// When no sync route is found the outputs keep their old values, so read them only after true.
// `syncRoute` must not be null, while either car kit pointer may be. A car kit that is not found
// does not make the call fail.
bool GetRxSyncRouteCarkit(TestFrameworkLogger& logger, TestSettings& settings, uint16_t txRoute,
                          uint16_t* syncRoute, uint8_t* rxmCarkit, uint8_t* rxdCarkit) {
    uint16_t rx = 0;
    if (settings.routeAgent == nullptr || !settings.routeAgent->GetTxToRxSyncRoute(txRoute, &rx)) {
        logger.Log(kFailLevel,
                   "[GetRxSyncRouteCarkit] Get Tx to Rx sync route failed - TxRoute:(%u)",
                   static_cast<unsigned>(txRoute));
        return false;
    }
    *syncRoute = rx;
    GetRouteCarkit(logger, settings, 0, 1, rx, rxmCarkit);
    GetRouteCarkit(logger, settings, 0, 0, rx, rxdCarkit);
    return true;
}

// Returns 0 with both outputs set, or 1 with the outputs untouched and code 4005 in the status.
// Both output pointers must be valid.
int GetTxTriggerRouteCarkit(TestFrameworkLogger& logger, TestSettings& settings,
                            std::vector<uint8_t> bypassed, uint16_t band, uint16_t rxRoute,
                            uint16_t* txRoute, uint8_t* txCarkit) {
    // The choice is made by ChooseTxTriggerRoute over the two route tables; the lambda lets it ask
    // for Tx car kits without knowing the settings.
    const std::optional<TxTriggerChoice> choice = ChooseTxTriggerRoute(
        settings.pseudoTRxRoutes, settings.txRouteTable, bypassed, band, rxRoute,
        [&](uint16_t route) { return CarkitOn(settings, route, kPortTx); });
    if (choice) {
        *txRoute = choice->txRoute;
        *txCarkit = choice->txCarkit;
        return 0;
    }
    std::string rxText;
    GetRxRouteCarkitText(logger, settings, rxRoute, &rxText);
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    status.SetError(4005, Bounded<200>("Tx trigger path not found, %s", rxText.c_str()).c_str());
    logger.Log(kFailLevel, "[GetTxTriggerRouteCarkit] %s", status.GetStatusText());
    return 1;
}

// A failed lookup gives 0, so callers must not take 0 for a band that was found. Any nonzero
// direction asks the Rx path.
uint16_t GetTestPathBand(TestSettings& settings, uint16_t route, uint32_t direction) {
    uint16_t band = 0;
    if (!AskTestPath(settings, route, direction != 0,
                     std::map<int32_t, uint16_t*>{{kAttributeBand, &band}})) {
        return 0;
    }
    return band;
}

bool IsRouteBypassedByPartialFrequency(TestSettings& settings, uint8_t isTx, uint32_t inKhz,
                                       uint32_t frequency, uint16_t route) {
    CQuorErrorStatus& status = *settings.nsftErrorStatus;
    // Replaces whatever the status held, so an earlier error must be read before this call. A true
    // result has two causes, and the 4005 set below marks the path that was not found, as opposed
    // to a frequency out of range.
    status.SetError(999, "");
    uint32_t lower = 0;
    uint32_t upper = 0;
    const std::map<int32_t, uint32_t*> request{{kAttributeLowerKhz, &lower},
                                               {kAttributeUpperKhz, &upper}};
    if (!AskTestPath(settings, route, isTx == 0, request)) {
        status.SetError(4005, Bounded<50>("%s test path not found(%u)", isTx != 0 ? "Tx" : "Rx",
                                          static_cast<unsigned>(route))
                                  .c_str());
        return true;
    }
    // `frequency` is passed on in the caller's unit, with `inKhz` telling which one it is; the
    // bounds were asked for in kHz.
    return IsOutsidePathRange(inKhz != 0, frequency, lower, upper);
}

// Leaves `maxPower` unchanged when a lookup fails or no segment gives a power, so the caller has
// to preset it.
void GetTxRouteMaxPower(TestFrameworkLogger& logger, TestSettings& settings, uint32_t bandwidth,
                        uint16_t route, float* maxPower) {
    uint16_t count = 0;
    std::vector<uint32_t> bounds;
    std::vector<uint16_t> powers;
    // Three requests are needed because the outputs of one map share a type, and here they are a
    // 16-bit count, 32-bit bounds and 16-bit powers. The first failure skips the rest.
    if (!AskTestPath(settings, route, false,
                     std::map<int32_t, uint16_t*>{{kAttributeSegmentCount, &count}}) ||
        !AskTestPath(
            settings, route, false,
            std::map<int32_t, std::vector<uint32_t>*>{{kAttributeSegmentBounds, &bounds}}) ||
        !AskTestPath(settings, route, false,
                     std::map<int32_t, std::vector<uint16_t>*>{{kAttributeMaxPowers, &powers}})) {
        logger.Log(kFailLevel,
                   "[GetTxRouteMaxPower] Get Tx verify index attribute failed - Route:(%u)",
                   static_cast<unsigned>(route));
        return;
    }
    const std::optional<float> power = SegmentMaxPower(bandwidth, count, bounds, powers);
    if (power && maxPower != nullptr) {
        *maxPower = *power;
    }
}

std::string GetTestPathText(TestSettings& settings, uint16_t route, uint32_t direction) {
    // Checked before the lookup, which would take any nonzero direction for Rx. The throw hands
    // the caller a copy, and the shared status keeps the same error.
    if (direction > kStepDirectionRx) {
        CQuorErrorStatus& status = *settings.nsftErrorStatus;
        status.SetError(3000, ErrorDetailInvalidEnum("E_SIGNAL_DIRECTION").c_str());
        throw status;
    }
    uint16_t band = 0;
    if (!AskTestPath(settings, route, direction != 0,
                     std::map<int32_t, uint16_t*>{{kAttributeBand, &band}})) {
        return "";
    }
    std::string path;
    // Without a feature manager or its path feature the name stays empty and the band is still
    // given, as in "Band: 3,  TestPath: ".
    if (settings.featureManager != nullptr &&
        settings.featureManager->TestPathString() != nullptr) {
        settings.featureManager->TestPathString()->GetPathString(path, direction, route, true);
    }
    return "Band: " + std::to_string(band) + ",  TestPath: " + path;
}

void GetTxRouteCarkitText(TestFrameworkLogger& logger, TestSettings& settings, uint16_t route,
                          std::string* out) {
    // An unknown path does not stop the text: its part is empty and the car kit is still printed.
    // The same holds for the Rx version below.
    const uint8_t carkit = GetRouteCarkit(logger, settings, 1, 0, route, nullptr);
    *out = "Tx " + GetTestPathText(settings, route, kStepDirectionTx) + ", Carkit:(" +
           std::to_string(carkit) + ")";
}

void GetRxRouteCarkitText(TestFrameworkLogger& logger, TestSettings& settings, uint16_t route,
                          std::string* out) {
    const uint8_t rxm = GetRouteCarkit(logger, settings, 0, 1, route, nullptr);
    const uint8_t rxd = GetRouteCarkit(logger, settings, 0, 0, route, nullptr);
    *out = "Rx " + GetTestPathText(settings, route, kStepDirectionRx) + ", Rxm Carkit:(" +
           std::to_string(rxm) + "), Rxd Carkit:(" + std::to_string(rxd) + ")";
}

// Writes the attributes marked in the support mask and leaves out the others. A failed lookup in
// the identifier or word part ends the function, so properties set before it stay and later ones
// are not touched.
void SetReportTestPathProperties(ReportManager& reports, TestSettings& settings, uint16_t route,
                                 uint32_t direction) {
    if (direction > kStepDirectionRx) {
        return;
    }
    const bool isRx = direction == kStepDirectionRx;
    const uint32_t support = settings.testPathAttributeSupport;
    auto has = [support](int32_t attribute) { return (support & (1u << attribute)) != 0; };
    // Both bits are needed, since the identifier has no column until its kind is known.
    if (has(kAttributeIdKind) && has(kAttributeId)) {
        uint16_t kind = 0, id = 0;
        if (!AskTestPath(
                settings, route, isRx,
                std::map<int32_t, uint16_t*>{{kAttributeIdKind, &kind}, {kAttributeId, &id}})) {
            return;
        }
        // One identifier column per kind: calibration CID, RSE CID, golden GID.
        static constexpr int kIdProperties[] = {REPORT_PROPERTY_CAL_CID, REPORT_PROPERTY_RSE_CID,
                                                REPORT_PROPERTY_GDN_GID};
        // Kinds 0 to 2 have a column. A kind of 3 or more ends the function here, before the front
        // end, layout group and RF route are written.
        if (kind >= std::size(kIdProperties)) {
            return;
        }
        // The two other columns are removed so that an identifier of another kind from a previous
        // route does not stay in the report.
        for (size_t k = 0; k < std::size(kIdProperties); ++k) {
            if (k == kind) {
                reports.SetProperty(kIdProperties[k], static_cast<unsigned short>(id));
            } else {
                reports.RemoveProperty(kIdProperties[k]);
            }
        }
    }
    // The attributes with 16-bit values share one loop; the RF route follows on its own because it
    // is read as 32 bits.
    const struct {
        int32_t attribute;
        int property;
    } words[] = {{kAttributeFe, REPORT_PROPERTY_FRONT_END},
                 {kAttributeSx, REPORT_PROPERTY_SX},
                 {kAttributeLayoutGroup, REPORT_PROPERTY_FELG}};
    for (const auto& word : words) {
        if (!has(word.attribute)) {
            continue;
        }
        uint16_t value = 0;
        if (!AskTestPath(settings, route, isRx,
                         std::map<int32_t, uint16_t*>{{word.attribute, &value}})) {
            return;
        }
        reports.SetProperty(word.property, static_cast<unsigned short>(value));
    }
    uint32_t rfRoute = 0;
    if (has(kAttributeRfRoute) &&
        AskTestPath(settings, route, isRx,
                    std::map<int32_t, uint32_t*>{{kAttributeRfRoute, &rfRoute}})) {
        reports.SetProperty(REPORT_PROPERTY_RF_ROUTE, static_cast<unsigned int>(rfRoute));
    }
}

std::string GetStepInfoText(TestSettings& settings, const ListModeStepInfo& step) {
    // The direction comes from the step's action type, and one beyond kStepDirectionRx would make
    // GetTestPathText throw.
    const std::string path = GetTestPathText(settings, static_cast<uint16_t>(step.fr1Param.route),
                                             StepDirectionOf(step.actionType));
    // A step without a test case is printed with frequency 0. The car kits at the end read
    // Tx/Rxm/Rxd, so (1/2/3) means Tx on 1, Rxm on 2 and Rxd on 3.
    const uint32_t frequency = step.testcase != nullptr ? step.testcase->frequency : 0;
    return "TestCase:" + std::to_string(step.testCaseNo) +
           ", StepIndex:" + std::to_string(step.powerStepIndex) + ", " + path +
           ", Freq:" + std::to_string(frequency) + ", Carkit:(" +
           std::to_string(step.fr1Param.txCarkit) + "/" + std::to_string(step.fr1Param.rxmCarkit) +
           "/" + std::to_string(step.fr1Param.rxdCarkit) + ")";
}

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
