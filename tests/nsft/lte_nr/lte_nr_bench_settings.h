#pragma once
// The framework settings of an LTE/NR FR1 stage over a bench phone: the route agent, the
// car-kit mapping and the feature manager of the handle, as the framework builds them.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "quorsim/capability_records.h"
#include "quorsim/dynamic.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace lte_nr_testing {

// The agents as the framework builds them; false when the features cannot be loaded.
inline bool MakeBenchAgents(IItemHandle& handle, int32_t rat, TestFrameworkLogger& logger,
                            TestSettings& settings) {
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    settings.routeAgent = std::make_unique<CMmrfNsftRouteAgent>(&handle, rat);
    settings.carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(&handle, rat);
    settings.carkitMappingAgent->SetNsftRouteAgent(settings.routeAgent.get());
    settings.featureManager = std::make_unique<NsftFeatureManager>(
        &handle, settings.nsftErrorStatus.get(), &logger, static_cast<uint32_t>(rat), nullptr);
    return settings.featureManager->CreateFeatures() && settings.featureManager->LoadFeatures();
}

inline void BuildBenchSettings(IItemHandle& handle, int32_t rat, TestFrameworkLogger& logger,
                               TestSettings& settings) {
    ASSERT_TRUE(MakeBenchAgents(handle, rat, logger, settings));
}

// The V8-interface LTE bench phone with its car kits: Tx FE 2 of band 1 on car kit 4, of band
// 3 on 5; Rx FE 3 of band 1 on 6 (main) and 7 (diversity).
inline void UseDornCarkitPhone(int id) {
    quorsim::dynamic::UseDornPhone(id);
    quorsim::capability::CarkitPhone carkits;
    carkits.routes[0] = {{2, 1, 4, 0}, {2, 3, 5, 0}};
    carkits.routes[1] = {{3, 1, 6, 7}};
    quorsim::capability::Describe(id, carkits);
}

}  // namespace lte_nr_testing
}  // namespace QUORCalibrationLibrary
