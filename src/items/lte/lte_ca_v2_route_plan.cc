#include "items/lte/lte_ca_v2_route_plan.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kType1StepsPerSubband = 9;
constexpr uint32_t kSplitType2StepsPerSubband = 54;
constexpr uint32_t kType2StepsPerSubband = 27;

}  // namespace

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

const LteRxTxBatchLimits kLteRxTxSettingBatch = {kLteRxTxType1Routes, kLteRxTxType2Routes,
                                                 kLteCaV2Type1BlockBytes, sizeof(LteCaV2RouteBlock),
                                                 52100};
const LteRxTxBatchLimits kLteRxTxSettingV3Batch = {kLteRxTxV3Type1Routes, kLteRxTxV3Type2Routes,
                                                   sizeof(LteCaV3Type1Record),
                                                   sizeof(LteCaV3Type2Record), 51200};

std::vector<LteRxTxBatch> BatchRoutesForRxTxSetting(const std::vector<uint8_t>& types,
                                                    const LteRxTxBatchLimits& limits) {
    std::vector<LteRxTxBatch> batches;
    LteRxTxBatch batch;
    size_t bytes = 0;
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == 1) {
            batch.type1.push_back(i);
            bytes += limits.type1Bytes;
        } else {
            batch.type2.push_back(i);
            bytes += limits.type2Bytes;
        }
        if (batch.type1.size() == limits.type1Routes || batch.type2.size() == limits.type2Routes ||
            bytes >= limits.closingBytes || i + 1 == types.size()) {
            batches.push_back(batch);
            batch = LteRxTxBatch{};
            bytes = 0;
        }
    }
    return batches;
}

std::vector<LteCaV2RouteGroup> GroupRouteEntriesByInstrumentLimit(
    uint16_t maxRxSteps, const std::vector<LteCaRouteEntrySteps>& entries, size_t maxType1,
    size_t maxType2) {
    std::vector<LteCaV2RouteGroup> groups;
    LteCaV2RouteGroup current;
    uint32_t total = 0;
    size_t type1 = 0;
    size_t type2 = 0;
    for (const LteCaRouteEntrySteps& item : entries) {
        total += item.steps;
        const bool full = item.entry.type == 1 ? type1 >= maxType1 : type2 >= maxType2;
        if (total > maxRxSteps || full) {
            if (!current.empty()) {
                groups.push_back(current);
            }
            current.clear();
            type1 = 0;
            type2 = 0;
            total = item.steps;
        }
        current.push_back(item.entry);
        ++(item.entry.type == 1 ? type1 : type2);
    }
    if (!current.empty()) {
        groups.push_back(current);
    }
    return groups;
}

bool GroupRouteEntriesByCarkit(uint16_t maxRxSteps,
                               const std::vector<LteCaCarkitRouteEntry>& entries, size_t maxType1,
                               size_t maxType2, LteCaCarkitGroups* groups, uint8_t* badCarkit) {
    std::array<std::vector<LteCaRouteEntrySteps>, kLteCaCarkits> byCarkit;
    for (auto& list : *groups) {
        list.clear();
    }
    for (const LteCaCarkitRouteEntry& item : entries) {
        if (item.carkit >= kLteCaCarkits) {
            *badCarkit = item.carkit;
            return false;
        }
        byCarkit[item.carkit].push_back(item.steps);
    }
    for (size_t carkit = 0; carkit < kLteCaCarkits; ++carkit) {
        (*groups)[carkit] =
            GroupRouteEntriesByInstrumentLimit(maxRxSteps, byCarkit[carkit], maxType1, maxType2);
    }
    return true;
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
