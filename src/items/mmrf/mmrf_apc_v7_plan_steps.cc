#include "items/mmrf/mmrf_apc_v7_plan_steps.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

std::vector<MmrfFhcV7TxPlan> SplitTxPlans(const std::vector<TxPlanCandidate>& candidates,
                                          uint32_t maxTxStep) {
    std::vector<MmrfFhcV7TxPlan> plans;
    MmrfFhcV7TxPlan current;
    uint32_t steps = 0;
    size_t blocks = 0;
    for (const TxPlanCandidate& candidate : candidates) {
        if (!current.empty() && (steps + candidate.entry.stepCount > maxTxStep ||
                                 blocks + candidate.blocks > kTxPlanDutEntries)) {
            plans.push_back(std::move(current));
            current.clear();
            steps = 0;
            blocks = 0;
        }
        current.push_back(candidate.entry);
        steps += candidate.entry.stepCount;
        blocks += candidate.blocks;
    }
    if (!current.empty()) {
        plans.push_back(std::move(current));
    }
    return plans;
}

bool ArrangeTxDutEntries(calPlan& plan, const TxDutPlanSources& sources, uint16_t* missingRoute) {
    MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
    const bool single = plan.rxOnlyBand != 0 || plan.kind == FHC_V7_PLAN_DUMMY_TX;
    size_t widest = 0;
    for (MmrfFhcV7TxRouteEntry& route : plan.tx) {
        const uint8_t bandwidth = static_cast<uint8_t>(route.bandwidthIndex & 0xFFu);
        const TxTpcSetting* setting = sources.setting(route.route, bandwidth);
        if (setting == nullptr) {
            *missingRoute = route.route;
            return false;
        }
        const size_t count = std::min<size_t>(setting->ulFrequencyCount, kTxTpcFrequencies);
        const size_t entries = single ? std::min<size_t>(count, 1)
                                      : std::min((count + kFhcV7Channels - 1) / kFhcV7Channels,
                                                 kFhcV7DutEntriesPerRoute);
        const size_t sections = std::min<size_t>(setting->paSectionNumber, kTxTpcPaSteps);
        const size_t modes = std::min<size_t>(setting->paModeNumber, kTxTpcPaModes);
        for (size_t k = 0; k < entries; ++k) {
            ++route.dutEntryCount;
            MmrfFhcV7TxEntry entry;
            std::memset(&entry, 0, sizeof entry);
            entry.band = sources.bandOfRoute(route.route);
            entry.compensationRoute = route.route;
            entry.bandwidth = route.bandwidthValue;
            size_t channels = 0;
            for (size_t c = 0; c < kFhcV7Channels; ++c) {
                const size_t f = k * kFhcV7Channels + c;
                if (f >= count || setting->ulFrequencyKhz[f] == 0) {
                    break;
                }
                entry.channelKhz[c] = setting->ulFrequencyKhz[f];
                uint8_t powers = 0;
                if (f == setting->middleChannelIndex) {
                    for (size_t j = 0; j < sections; ++j) {
                        entry.power[c][j] = setting->paStep[sections - 1 - j].prf;
                    }
                    powers = static_cast<uint8_t>(sections);
                } else {
                    for (size_t u = 0; u < modes; ++u) {
                        const size_t step =
                            std::min<size_t>(setting->paMode[u].prfIndex, kTxTpcPaSteps - 1);
                        entry.power[c][u] = setting->paStep[step].prf;
                    }
                    powers = static_cast<uint8_t>(modes);
                }
                if (single) {
                    // A dummy or Rx-only plan sends one power a channel, even for a setting
                    // that lists no PA mode.
                    powers = 1;
                }
                entry.powerStepCount[c] = powers;
                dut.currentTxStep += powers;
                ++channels;
            }
            entry.channelCount = static_cast<uint16_t>(channels);
            widest = std::max(widest, channels);
            const MmrfTxTpcBlockV7 block = TxTpcBlockOf(*setting, k, true);
            std::memcpy(entry.txCalibration, &block, sizeof block);
            dut.txEntries.push_back(entry);
        }
    }
    // The Rx part plays as many frequency steps as the first entry has channels.
    const int rxSteps =
        plan.pInstArrangedPlanV7 ? plan.pInstArrangedPlanV7->iNumberOfRxFrequencySteps : 0;
    if (!dut.txEntries.empty() && rxSteps > 0 && static_cast<size_t>(rxSteps) > widest) {
        MmrfFhcV7TxEntry& entry = dut.txEntries.front();
        const size_t target = std::min<size_t>(static_cast<size_t>(rxSteps), kFhcV7Channels);
        const uint32_t frequency =
            entry.channelCount > 0 ? entry.channelKhz[entry.channelCount - 1] : entry.channelKhz[0];
        for (size_t c = entry.channelCount; c < target; ++c) {
            entry.channelKhz[c] = frequency;
            entry.powerStepCount[c] = 1;
            entry.power[c][0] = kTxRxExtensionPower;
            ++dut.currentTxStep;
        }
        entry.channelCount = static_cast<uint16_t>(target);
    }
    return true;
}

void ArrangeTxInstrumentBlocks(calPlan& plan) {
    const MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
    FhcTrxBandParam& band = *plan.pInstArrangedPlanV7;
    band.rfBand = plan.band;
    band.txFreqOffset = kTxFrequencyOffsetKhz;
    for (size_t s = 0; s < kFhcBandFormFrequencySteps; ++s) {
        FhcBandTxFrequencyStep& step = band.sTxFreqSteps[s];
        size_t blocks = 0;
        for (const MmrfFhcV7TxEntry& entry : dut.txEntries) {
            if (entry.channelCount <= s || blocks >= kFhcBandFormTxBlocks) {
                continue;
            }
            FhcBandTxBlock& block = step.txBlock[blocks++];
            block.frequency = entry.channelKhz[s];
            block.pwrStepNum = entry.powerStepCount[s];
            for (size_t k = 0; k < entry.powerStepCount[s] && k < kFhcBandFormTxPowers; ++k) {
                block.powerSteps[k] = entry.power[s][k] * 0.03125;
            }
        }
        if (blocks == 0) {
            break;
        }
        step.totalTxBlkCount = static_cast<uint8_t>(blocks);
        step.IsDummyTx = 0;
        ++band.iNumberOfTxFrequencySteps;
    }
}

}  // namespace QUORCalibrationLibrary
