#include "nsft/legacy/gsm/gge_list_plan.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

constexpr int64_t kCaseBaseMs = 10000;
constexpr int64_t kBurstMs = 20;

uint8_t ByteCount(int64_t count) {
    return static_cast<uint8_t>(std::clamp<int64_t>(count, 0, 255));
}

}  // namespace

std::optional<uint8_t> GgeListBandOfText(const char* text) {
    static const char* const kNames[] = {"GSM850", "GSM", "DCS", "PCS"};
    for (uint8_t band = 1; band <= 4; ++band) {
        if (std::strcmp(text, kNames[band - 1]) == 0) {
            return band;
        }
    }
    return std::nullopt;
}

std::vector<uint8_t> GgeListDefaultRepeats(size_t pclCount, bool ber, int32_t defaultCount) {
    std::vector<uint8_t> counts(pclCount, ByteCount(defaultCount));
    if (!ber || pclCount == 0) {
        return counts;
    }
    const uint32_t each = kGgeListBerBursts / static_cast<uint32_t>(pclCount);
    std::fill(counts.begin(), counts.end(), ByteCount(each));
    counts.back() = ByteCount(each + kGgeListBerBursts % pclCount);
    return counts;
}

int64_t GgeListCaseDurationMs(const GgeListCase& c) {
    int64_t ms = kCaseBaseMs;
    for (size_t k = 0; k < kGsmListMaxPcls; ++k) {
        ms += kBurstMs * c.repeatCount[k];
    }
    return ms;
}

size_t GgeListCasesPerPlan(bool rxLevelEntries) {
    const size_t room = kGsmListMaxEntries - kGgeListFirstCaseEntry;
    return rxLevelEntries ? room / 2 : room;
}

std::vector<std::vector<uint32_t>> GgeListPlanCases(const GgeListPortGroups& groups,
                                                    const GgeListCase* cases, bool rxLevelEntries) {
    const size_t capacity = GgeListCasesPerPlan(rxLevelEntries);
    std::vector<std::vector<uint32_t>> plans;
    for (const auto& [ports, members] : groups) {
        std::vector<uint32_t> plan;
        for (uint32_t index : members) {
            if (!plan.empty() &&
                (cases[plan.front()].band != cases[index].band || plan.size() >= capacity)) {
                plans.push_back(std::move(plan));
                plan.clear();
            }
            plan.push_back(index);
        }
        if (!plan.empty()) {
            plans.push_back(std::move(plan));
        }
    }
    return plans;
}

GsmListDutPlan BuildGgeListDutPlan(const GgeListPlanShape& shape, const GgeListCase* cases,
                                   const GgeListCommon& common, int32_t defaultRepeat) {
    GsmListDutPlan plan;
    std::memset(&plan, 0, sizeof plan);
    const GgeListCase& first = cases[shape.cases.front()];
    GsmListEntry& sync = plan.entry[0];
    sync.type = kGsmListSyncEntry;
    sync.band = first.band;
    sync.arfcn = first.arfcn;
    std::memcpy(&sync.tsc, &common.syncDbm, sizeof common.syncDbm);
    sync.pcl[0] = common.syncSlotOffset;
    GsmListEntry& trigger = plan.entry[1];
    trigger.type = kGsmListTriggerEntry;
    trigger.band = first.band;
    trigger.arfcn = first.arfcn;
    trigger.tsc = common.triggerTsc;
    trigger.modulation = shape.modulation;
    std::memcpy(&trigger.pcl[0], &common.triggerPcl, sizeof common.triggerPcl);
    const size_t count = shape.EntryCount();
    for (size_t e = kGgeListFirstCaseEntry; e < count; ++e) {
        const GgeListCase& c = cases[shape.CaseOfEntry(e)];
        const bool levelEntry = e >= kGgeListFirstCaseEntry + shape.cases.size();
        GsmListEntry& entry = plan.entry[e];
        entry.type = kGsmListTestCaseEntry;
        entry.band = c.band;
        entry.arfcn = c.arfcn;
        entry.tsc = c.tsc;
        entry.modulation = shape.modulation;
        std::memcpy(entry.pcl, c.pcl, sizeof entry.pcl);
        entry.downlinkDbm = levelEntry ? common.rxLevelDbm : c.downlinkDbm;
        for (size_t k = 0; k < kGsmListMaxPcls; ++k) {
            const bool byDefault =
                shape.modulation == kGgeListEpsk && !c.repeatGiven && c.repeatCount[k] != 0;
            entry.repeatCount[k] = byDefault ? ByteCount(defaultRepeat) : c.repeatCount[k];
        }
    }
    plan.entryCount = static_cast<uint8_t>(count);
    return plan;
}

GsmListDutPlan GgeListV5Request(const GsmListDutPlan& plan, uint8_t rxPath) {
    GsmListDutPlan request = plan;
    request.rxPath = rxPath;
    request.entry[0].pcl[1] = plan.entry[1].modulation;
    return request;
}

void BuildGgeListTesterPlan(const GsmListDutPlan& dut, const GgeListPlanShape& shape,
                            const GgeListCase* cases, GgeListTesterPlan* tester) {
    std::memset(tester, 0, sizeof *tester);
    tester->entryCount = dut.entryCount;
    for (size_t e = 0; e < dut.entryCount; ++e) {
        const GsmListEntry& from = dut.entry[e];
        GgeListTesterEntry& to = tester->entry[e];
        to.type = from.type;
        to.band = from.band;
        to.arfcn = from.arfcn;
        if (from.type == kGsmListSyncEntry) {
            int16_t power = 0;
            std::memcpy(&power, &from.tsc, sizeof power);
            to.tscOrSyncPower = power;
            to.modulationOrSlotOffset = from.pcl[0];
            continue;
        }
        to.tscOrSyncPower = from.tsc;
        to.modulationOrSlotOffset = from.modulation;
        if (from.type == kGsmListTriggerEntry) {
            uint16_t pcl = 0;
            std::memcpy(&pcl, &from.pcl[0], sizeof pcl);
            to.pclOrDownlinkDbm = pcl;
            continue;
        }
        to.pclOrDownlinkDbm = from.downlinkDbm;
        for (size_t k = 0; k < kGsmListMaxPcls; ++k) {
            const bool present = from.pcl[k] != kGsmListNoPcl;
            to.pcl[k] = present ? from.pcl[k] : -1;
            to.repeatCount[k] = from.repeatCount[k];
            to.pclCount += present ? 1 : 0;
        }
        to.slotOffset = cases[shape.CaseOfEntry(e)].slotOffset;
    }
}

void TranslateGgeListConfirm(const GgeListPlanShape& shape, const GsmListConfirm& confirm, bool v5,
                             GgeListCaseResult* results) {
    for (size_t c = 0; c < shape.cases.size(); ++c) {
        GgeListCaseResult& result = results[shape.cases[c]];
        const GsmListConfirmEntry& own = confirm.entry[kGgeListFirstCaseEntry + c];
        const GsmListConfirmEntry& level = confirm.entry[shape.LevelEntry(c)];
        result.translated = true;
        result.modulation = shape.modulation;
        result.mainRxLevel = level.mainRxLevel;
        if (v5) {
            result.diversityRxLevel = level.diversityRxLevel;
        }
        result.berErrors = own.berErrors;
        result.berCount = own.berCount;
    }
}

void TranslateGgeListTesterResult(const GgeListPlanShape& shape, const GgeListCase* cases,
                                  const GgeListTesterResult& result, GgeListCaseResult* results) {
    for (size_t c = 0; c < shape.cases.size(); ++c) {
        const GgeListCase& config = cases[shape.cases[c]];
        GgeListCaseResult& to = results[shape.cases[c]];
        for (size_t k = 0; k < config.pclCount && k < kGsmListMaxPcls; ++k) {
            std::memcpy(to.step[k], result.step[c * kGsmListMaxPcls + k], kGgeListStepBytes);
        }
    }
}

double GgeListBerPct(uint32_t errors, uint16_t count) {
    if (count == 0) {
        return 100.0;
    }
    return static_cast<double>(errors) / static_cast<double>(count) / 1000.0;
}

}  // namespace QUORCalibrationLibrary
