#include "nsft/tas/tas_list_results.h"

#include <cstring>

#include "nsft/framework/action_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kFetchError = 5004;
constexpr size_t kLteEntryBytes = 288;
constexpr size_t kNrEntryBytes = 296;

double Real(const uint8_t* entry, size_t offset) {
    double value;
    std::memcpy(&value, entry + offset, sizeof value);
    return value;
}

bool OwesEntry(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
           action == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

TasTxQuality QualityOf(const TasListRatRow& rat, const uint8_t* e) {
    TasTxQuality q;
    q.evm = Real(e, 8);
    q.frequencyError = Real(e, 16);
    q.magnitudeError = Real(e, 24);
    q.phaseError = Real(e, 32);
    q.iqOffset = Real(e, 40);
    for (size_t k = 0; k < 4; ++k) {
        q.ripple[k] = static_cast<int8_t>(e[48 + k]);
        q.flatness[k] = Real(e, 56 + 8 * k);
    }
    q.afterFlatness = Real(e, 88);
    for (size_t k = 0; k < 6; ++k) {
        q.aclr[k] = Real(e, 96 + 8 * k);
    }
    q.afterAclr = e[144];
    for (size_t k = 0; k < 4; ++k) {
        q.semPeak[k] = Real(e, 152 + 8 * k);
        q.semPeak[4 + k] = Real(e, 184 + 8 * k);
        q.semDelta[k] = Real(e, 216 + 8 * k);
        q.semDelta[4 + k] = Real(e, 248 + 8 * k);
    }
    q.obwMhz = Real(e, rat.lte ? 280 : 288);
    q.carrierLeakageDb = rat.lte ? 0 : Real(e, 280);
    return q;
}

}  // namespace

size_t TasListResultEntryBytes(const TasListRatRow& rat) {
    return rat.lte ? kLteEntryBytes : kNrEntryBytes;
}

uint32_t TasListResultCount(const ListModeCommand& command) {
    uint32_t count = 0;
    for (const ListModeStepInfo& step : command.listModeStepInfoVec) {
        count += OwesEntry(step.actionType) ? 1 : 0;
    }
    return count;
}

TasListTxResults ReadTasListTxResults(const TasListRatRow& rat, const ListModeCommand& command,
                                      const uint8_t* entries, uint32_t stepCount) {
    TasListTxResults out;
    // An entry short or over means the list and the phone fell out of step: no entry can be
    // given to a step with certainty, and a step left without one would vanish from the run.
    if (entries == nullptr || stepCount != TasListResultCount(command)) {
        out.error = kFetchError;
        return out;
    }
    const size_t width = TasListResultEntryBytes(rat);
    size_t next = 0;
    const auto& steps = command.listModeStepInfoVec;
    for (size_t i = 0; i < steps.size(); ++i) {
        const ListModeStepInfo& step = steps[i];
        if (!OwesEntry(step.actionType)) {
            continue;
        }
        const uint8_t* entry = entries + width * next++;
        if (step.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY) {
            continue;
        }
        TasListTxResult r;
        r.entryIndex = i;
        TasTxStepReport& report = r.report;
        report.bandwidth = step.bandwidth;
        report.route = static_cast<uint16_t>(step.fr1Param.route);
        report.powerStepIndex = step.powerStepIndex;
        report.txCarkit = step.fr1Param.txCarkit;
        report.rxmCarkit = step.fr1Param.rxmCarkit;
        report.rxdCarkit = step.fr1Param.rxdCarkit;
        report.txState = step.txState;
        report.rxState = step.rxState;
        report.txPowerDbm = Real(entry, 0);
        report.quality = QualityOf(rat, entry);
        out.results.push_back(r);
    }
    return out;
}

}  // namespace QUORCalibrationLibrary
