/*
 * Adds to the one-port V2 test what generation 3 needs in configuration and in the grouping of Rx
 * routes. Parsing reads the route tables into shared members first, and ArrangeExtraTestcase later
 * takes its route counts from them. The route group it writes into each test case is what
 * IsPlanClosedAfterTestCase uses to close a band slot.
 */
#include "nsft/lte/lte_nsft_v3_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_v3_rules.h"

namespace QUORCalibrationLibrary {

CLteNsftV3Class::CLteNsftV3Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                 bool constructVirtualBases)
    : LteNsftV3Generation<CLteNsftV2Class>(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE NSFT V3 start --------------";
    m_endBanner = "--------------- LTE NSFT V3 end ---------------";
}

void CLteNsftV3Class::ParseNsftConfig() {
    Log(m_handleId, "CLteNsftV3Class::ParseNsftConfig()");
    const std::string qualified = "QUORCalibrationLibrary::CLteNsftV3Class::ParseNsftConfig";
    try {
        ParseTrxCaInfo();
    } catch (const CQuorErrorStatus&) {
        // A status that already carries its own code passes unchanged, such as 4005 for a failed
        // Tx route table; other exceptions become 3000.
        throw;
    } catch (...) {
        LogError(m_handleId, "Get LTE NSFT TX/RX Ca Information failed");
        FailV3(3000, qualified.c_str(), "ParseNsftConfig");
    }
    try {
        // The qualified call runs that class's version without virtual dispatch, so the list keys
        // are read by a separate call after it.
        CLteNsftClass::ParseNsftConfig();
        ReadListKeys();
    } catch (...) {
        LogError(m_handleId, "Parse LTE NSFT config failed, please check the config file");
        FailV3(3000, qualified.c_str(), "ParseNsftConfig");
    }
}

void CLteNsftV3Class::ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) {
    // at() throws for a band index outside the table instead of reading beyond it.
    const size_t routes = m_rxRoutes.at(testCase.bandIndex).routeCount;
    const uint8_t extra = LteNsftV3ExtraTestCases(testCase.downlinkFrequency, routes);
    for (uint8_t i = 0; i < extra; ++i) {
        Log(m_handleId, "CLteNsftV3Class::ArrangeExtraTestcase() Band %d", testCase.bandNumber);
        // The case is the caller's own object, so it leaves with the last group's number. Starting
        // from group 0, 17 routes append copies with groups 1 and 2.
        ++testCase.rxRouteGroup;
        m_testCases.push_back(testCase);
    }
}

bool CLteNsftV3Class::IsPlanClosedAfterTestCase(uint8_t routeGroup, uint8_t& bandSlot,
                                                uint8_t& frequencyCount) {
    return LteNsftV3PlanClosedAfter(routeGroup, bandSlot, frequencyCount);
}

void CLteNsftV3Class::FillV3CmdReservedParam(LteNsftPlanDutRequestV3& /*request*/) {
    Log(m_handleId, "%s() do nothing",
        "QUORCalibrationLibrary::CLteNsftV3Class::FillV3CmdReservedParam");
}

}  // namespace QUORCalibrationLibrary
