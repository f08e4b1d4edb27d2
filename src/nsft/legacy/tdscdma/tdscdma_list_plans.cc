#include "nsft/legacy/tdscdma/tdscdma_list_plans.h"

#include <cstring>
#include <utility>

#include "nsft/legacy/tdscdma/tdscdma_nsft_rules.h"

namespace QUORCalibrationLibrary {

namespace {

template <typename T>
void Put(void* record, size_t offset, T value) {
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// The phone's fixed list-mode settings, by byte.
void PutFixedDutFields(TdscdmaListDutPlan* plan) {
    Put<uint8_t>(plan, 2, 8);
    Put<uint8_t>(plan, 3, 16);
    Put<uint32_t>(plan, 4, 1);
    Put<uint16_t>(plan, 10, 4090);
    for (size_t offset : {20u, 21u, 22u, 36u}) {
        Put<uint8_t>(plan, offset, 1);
    }
    Put<uint32_t>(plan, 24, 1);
    Put<uint32_t>(plan, 28, 20);
    Put<uint32_t>(plan, 32, 1);
    const std::pair<size_t, uint32_t> words[] = {
        {40, 8}, {44, 1}, {48, 16}, {52, 15}, {56, 2}, {60, 1}, {64, 24},  {68, 4},
        {72, 1}, {76, 1}, {80, 1},  {84, 1},  {88, 3}, {96, 1}, {104, 41}, {112, 1}};
    for (const auto& [offset, value] : words) {
        Put<uint32_t>(plan, offset, value);
    }
    Put<uint8_t>(plan, 92, 2);
    Put<int32_t>(plan, 100, -20);
    Put<uint8_t>(plan, 108, 30);
}

}  // namespace

std::vector<std::vector<uint32_t>> TdscdmaListPlanCases(const TdscdmaNsftConfig& config) {
    std::vector<std::vector<uint32_t>> plans;
    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        if (!config.caseEnabled[k]) {
            continue;
        }
        if (plans.empty() || plans.back().size() == kTdscdmaListMaxFrequencies) {
            plans.emplace_back();
        }
        plans.back().push_back(k);
    }
    return plans;
}

TdscdmaListDutPlan TdscdmaListDutRequest(const TdscdmaNsftConfig& config,
                                         const std::vector<uint32_t>& cases) {
    TdscdmaListDutPlan plan{};
    PutFixedDutFields(&plan);
    plan.frequencyCount = static_cast<uint32_t>(cases.size());
    for (size_t s = 0; s < cases.size() && s < kTdscdmaListMaxFrequencies; ++s) {
        plan.uarfcn[s] = config.channel[cases[s]];
    }
    plan.firstUarfcn = plan.uarfcn[0];
    return plan;
}

TdscdmaListTesterPlan TdscdmaListTesterInstruction(const TdscdmaNsftConfig& config,
                                                   const std::vector<uint32_t>& cases) {
    TdscdmaListTesterPlan plan{};
    plan.frequencyCount = static_cast<uint16_t>(cases.size());
    for (size_t s = 0; s < cases.size() && s < kTdscdmaListMaxFrequencies; ++s) {
        const uint32_t k = cases[s];
        plan.uarfcn[s] = config.channel[k];
        plan.cableLossDb = config.cableLoss[k];
        plan.berLevelDbm[s] = config.berLevel[k];
        plan.rscpLevelDbm[s][0] = config.rscpTest1Level[k];
        plan.rscpLevelDbm[s][1] = config.rscpTest2Level[k];
        plan.rscpLevelDbm[s][2] = config.rscpTest3Level[k];
    }
    return plan;
}

double TdscdmaListPhoneBerPct(const TdscdmaListConfirm& confirm, uint32_t s) {
    if (s >= kTdscdmaListMaxFrequencies || confirm.berTotalBits[s] == 0) {
        return kTdscdmaUnmeasuredBerPct;
    }
    return 100.0 * static_cast<double>(confirm.berErrorBits[s]) /
           static_cast<double>(confirm.berTotalBits[s]);
}

}  // namespace QUORCalibrationLibrary
