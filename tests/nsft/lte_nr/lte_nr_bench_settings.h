#pragma once
// The framework settings of an LTE/NR FR1 stage over a bench phone: the route agent, the
// car-kit mapping and the feature manager of the handle, as the framework builds them.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace lte_nr_testing {

inline void BuildBenchSettings(IItemHandle& handle, int32_t rat, TestFrameworkLogger& logger,
                               TestSettings& settings) {
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    settings.routeAgent = std::make_unique<CMmrfNsftRouteAgent>(&handle, rat);
    settings.carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(&handle, rat);
    settings.carkitMappingAgent->SetNsftRouteAgent(settings.routeAgent.get());
    settings.featureManager = std::make_unique<NsftFeatureManager>(
        &handle, settings.nsftErrorStatus.get(), &logger, static_cast<uint32_t>(rat), nullptr);
    ASSERT_TRUE(settings.featureManager->CreateFeatures());
    ASSERT_TRUE(settings.featureManager->LoadFeatures());
}

}  // namespace lte_nr_testing
}  // namespace QUORCalibrationLibrary
