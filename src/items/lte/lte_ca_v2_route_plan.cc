#include "items/lte/lte_ca_v2_route_plan.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kType1StepsPerSubband = 9;
constexpr uint32_t kSplitType2StepsPerSubband = 54;
constexpr uint32_t kType2StepsPerSubband = 27;
constexpr size_t kBatchBytes = 52100;

}  // namespace

const LteCaV2ModePair kLteCaV2GainByGainPairs[36] = {
    {0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {3, 0}, {3, 1}, {3, 2},
    {3, 3}, {2, 3}, {1, 3}, {0, 3}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {1, 4},
    {0, 4}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 5}, {3, 5}, {2, 5}, {1, 5}, {0, 5},
};

std::vector<LteCaV2RouteGroup> GroupRoutesByInstrumentLimit(
    uint16_t maxRxSteps, const std::vector<LteCaV2GroupInput>& type1,
    const std::vector<LteCaV2GroupInput>& type2) {
    std::vector<LteCaV2RouteGroup> groups;
    LteCaV2RouteGroup current;
    uint32_t total = 0;
    for (const LteCaV2GroupInput& route : type1) {
        total += kType1StepsPerSubband * route.subbands;
        current.push_back({route.route, 1, 0});
    }
    for (const LteCaV2GroupInput& route : type2) {
        const bool split = route.elnaType == 1 || route.elnaType == 2;
        const uint32_t steps =
            (split ? kSplitType2StepsPerSubband : kType2StepsPerSubband) * route.subbands;
        total += steps;
        if (total > maxRxSteps) {
            if (!current.empty()) {
                groups.push_back(current);
            }
            current.clear();
            total = steps;
        }
        if (split) {
            current.push_back({route.route, 2, 0});
            current.push_back({route.route, 2, 1});
        } else {
            current.push_back({route.route, 2, 2});
        }
    }
    if (!current.empty()) {
        groups.push_back(current);
    }
    return groups;
}

std::vector<LteRxTxBatch> BatchRoutesForRxTxSetting(const std::vector<uint8_t>& types) {
    std::vector<LteRxTxBatch> batches;
    LteRxTxBatch batch;
    size_t bytes = 0;
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == 1) {
            batch.type1.push_back(i);
            bytes += kLteCaV2Type1BlockBytes;
        } else {
            batch.type2.push_back(i);
            bytes += sizeof(LteCaV2RouteBlock);
        }
        if (batch.type1.size() == kLteRxTxType1Routes ||
            batch.type2.size() == kLteRxTxType2Routes || bytes >= kBatchBytes ||
            i + 1 == types.size()) {
            batches.push_back(batch);
            batch = LteRxTxBatch{};
            bytes = 0;
        }
    }
    return batches;
}

bool IsD55ModePair(uint8_t carrier, uint8_t pccMode, uint8_t sccMode) {
    static constexpr uint8_t kPairs[2][4][2] = {{{4, 0}, {4, 2}, {5, 1}, {5, 3}},
                                                {{0, 4}, {1, 5}, {2, 4}, {3, 5}}};
    if (carrier > 1) {
        return false;
    }
    for (const auto& pair : kPairs[carrier]) {
        if (pair[0] == pccMode && pair[1] == sccMode) {
            return true;
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
