// QuorCore stand-in: the C2K list mode of both command sets (quorsim/c2k_list.h). The phone
// runs its whole plan when it is started, step by step on the step test's model, against what
// the instrument's armed plan sends; the legacy set hands out the frame counts and the RSSI
// afterwards, the multi-mode one in its report.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/c2k_list_model.h"
#include "bench/nsft/c2k_mm_nsft_model.h"
#include "bench/nsft/c2k_nsft_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kListPhoneStep;
using quorsim::C2kListRadio;
using quorsim::C2kNsftPhone;

namespace {

constexpr unsigned int kRxDiversityCommand = 1405;
constexpr unsigned char kCountOnDiversity = 2;
constexpr unsigned char kCountOnMain = 0;
constexpr unsigned int kLegacySegmentFrames = 2;
constexpr unsigned int kMultiModeSegmentFrames = 5;
constexpr std::size_t kMmListSupportWord = 6;
constexpr unsigned int kMmMaxReportedFrames = 0xFF;

bool PlanTimesOut(unsigned int timeoutMs, double durationMs) {
    return timeoutMs < durationMs;
}

// What both command sets' plans name of a step.
template <typename Plan>
C2kListPhoneStep StepOf(const Plan& plan, std::size_t k) {
    C2kListPhoneStep step;
    step.bandClass = plan.bandClass[k];
    step.channel = plan.channel[k];
    step.stepFrames = plan.stepFrames[k];
    step.ferFrames = plan.ferFrames[k];
    step.rssiLevels = plan.rssiLevelCount[k];
    return step;
}

// The legacy phone: its step power-up, traffic channel and RSSI report.
C2kListRadio LegacyRadio(Bench& bench, int handle) {
    C2kListRadio radio;
    radio.count = [&bench, handle](unsigned int bandClass, unsigned int channel,
                                   unsigned int frames) {
        C2kListRadio::Frames counted;
        counted.status = quorsim::PowerUpC2kNsft(bench, handle, bandClass, channel, frames);
        const C2kNsftPhone held = quorsim::C2kNsftPhones().Get(handle);
        counted.bad = held.badFrames;
        counted.total = held.totalFrames;
        return counted;
    };
    radio.transmit = [&bench, handle](unsigned int, unsigned int, double targetDbm) {
        return quorsim::TransmitC2kNsft(bench, handle, targetDbm);
    };
    radio.rssi = [&bench, handle](unsigned int bandClass, unsigned int channel, double* mainDbm,
                                  double* diversityDbm) {
        const C2kNsftRssiReport report = quorsim::C2kNsftRssi(bench, handle, bandClass, channel);
        *mainDbm = report.mainDbm;
        *diversityDbm = report.diversityDbm;
        return 0;
    };
    return radio;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_C2K_NsftListModeSetPower_r(int handleId, unsigned int timeoutMs,
                                            const C2kListTxLevelRequest* request) {
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u levels=%u", timeoutMs,
                            request != nullptr ? request->levelCount : 0u))) {
        return *early;
    }
    if (request == nullptr || request->levelCount > kC2kListMaxLevels ||
        !quorsim::AllFinite(quorsim::CopyDoubles(&request->levelDbm, request->levelCount)) ||
        !quorsim::C2kNsftPhones().Get(handleId).testMode) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::C2kNsftPhones().Update(handleId,
                                    [&](C2kNsftPhone& phone) { phone.list.txLevels = *request; });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_SendCommand_r(int handleId, unsigned int commandId, const unsigned char* data,
                                   unsigned int length) {
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("command=%u length=%u value=%u", commandId, length,
                            data != nullptr && length > 0 ? data[0] : 0u))) {
        return *early;
    }
    // The one command the bench's phone knows: the receiver its frames are counted on.
    if (commandId != kRxDiversityCommand || data == nullptr || length != 1 ||
        (data[0] != kCountOnDiversity && data[0] != kCountOnMain)) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::C2kNsftPhones().Update(handleId, [&](C2kNsftPhone& phone) {
        phone.list.listeningPath = data[0] == kCountOnDiversity ? 1 : 0;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_NsftListModeStart_r(int handleId, unsigned int timeoutMs,
                                         const C2kListDutPlan* plan) {
    if (auto early =
            quorsim::BeginReadyCommand(__func__, handleId,
                                       quorsim::Format("timeout=%u steps=%u", timeoutMs,
                                                       plan != nullptr ? plan->stepCount : 0u))) {
        return *early;
    }
    quorsim::C2kNsftPhones().Update(handleId,
                                    [](C2kNsftPhone& phone) { phone.list.report.reset(); });
    const C2kNsftPhone held = quorsim::C2kNsftPhones().Get(handleId);
    if (plan == nullptr || !held.testMode || plan->stepCount == 0 ||
        plan->stepCount > kC2kListMaxSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    std::vector<C2kListPhoneStep> steps;
    for (std::size_t k = 0; k < plan->stepCount; ++k) {
        if (plan->rssiLevelCount[k] > kC2kListMaxLevels || plan->stepFrames[k] == 0 ||
            !std::isfinite(plan->maxTargetDbm[k])) {
            return quorsim::kQuorInvalidArgument;
        }
        C2kListPhoneStep step = StepOf(*plan, k);
        step.maxTargetDbm = plan->maxTargetDbm[k];
        step.txLevelsDbm =
            quorsim::CopyDoubles(&held.list.txLevels.levelDbm, held.list.txLevels.levelCount);
        steps.push_back(step);
    }
    Bench& bench = Bench::Instance();
    quorsim::C2kListPhoneReport report =
        quorsim::RunC2kList(bench, handleId, steps, kLegacySegmentFrames,
                            LegacyRadio(bench, handleId))
            .report;
    // What the phone holds back of what it ran.
    report.stepCount -= std::min(report.stepCount, held.faults.listStepsShort);
    if (held.faults.rssiInvalid) {
        report.rssiLevels.fill(0);
    }
    quorsim::C2kNsftPhones().Update(handleId,
                                    [&](C2kNsftPhone& phone) { phone.list.report = report; });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_NsftListModeGetFer_r(int handleId, unsigned int timeoutMs,
                                          unsigned int* stepCount, unsigned int* badFrames,
                                          unsigned int* totalFrames) {
    quorsim::ClearOutputs(stepCount);
    for (unsigned int* counts : {badFrames, totalFrames}) {
        if (counts != nullptr) {
            std::fill(counts, counts + kC2kListMaxSteps, 0u);
        }
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    const auto report = quorsim::C2kNsftPhones().Get(handleId).list.report;
    if (stepCount == nullptr || badFrames == nullptr || totalFrames == nullptr || !report) {
        return quorsim::kQuorInvalidArgument;
    }
    // A wait shorter than the plan ends before the phone has counted.
    if (PlanTimesOut(timeoutMs, report->durationMs)) {
        return quorsim::kQuorBusy;
    }
    *stepCount = report->stepCount;
    std::copy(report->badFrames.begin(), report->badFrames.begin() + report->stepCount, badFrames);
    std::copy(report->totalFrames.begin(), report->totalFrames.begin() + report->stepCount,
              totalFrames);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_NsftListModeRssi_r(int handleId, unsigned int timeoutMs,
                                        C2kListRssiReport* report) {
    quorsim::ClearOutputs(report);
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    const auto held = quorsim::C2kNsftPhones().Get(handleId).list.report;
    if (report == nullptr || !held) {
        return quorsim::kQuorInvalidArgument;
    }
    // One level count for every step: the plan's steps all measure as many.
    std::uint32_t levels = 0;
    for (std::size_t k = 0; k < held->stepCount; ++k) {
        levels = std::max(levels, held->rssiLevels[k]);
        for (std::size_t j = 0; j < held->rssiLevels[k]; ++j) {
            report->mainDbm[k][j] = held->mainDbm[k][j];
            report->diversityDbm[k][j] = held->diversityDbm[k][j];
        }
    }
    report->levelCount = static_cast<std::uint16_t>(levels);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMC2K_NsftListMode_r(int handleId, unsigned int timeoutMs,
                                      const MmC2kListPlan* plan, MmC2kListReport* report) {
    quorsim::ClearOutputs(report);
    if (report != nullptr) {
        report->status = quorsim::kMmC2kCommonFail;
    }
    if (auto early =
            quorsim::BeginReadyCommand(__func__, handleId,
                                       quorsim::Format("timeout=%u steps=%u", timeoutMs,
                                                       plan != nullptr ? plan->stepCount : 0u))) {
        return *early;
    }
    if (quorsim::capability::Profile(handleId).mmc2k[kMmListSupportWord] != 1) {
        return quorsim::kQuorFunctionNotSupported;
    }
    if (plan == nullptr || report == nullptr || plan->stepCount == 0 ||
        plan->stepCount > kC2kListMaxSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    std::vector<C2kListPhoneStep> steps;
    for (std::size_t k = 0; k < plan->stepCount; ++k) {
        if (plan->stepFrames[k] == 0 || plan->ferFrames[k] > kMmMaxReportedFrames ||
            plan->txLevelCount[k] > kC2kListMaxLevels ||
            plan->rssiLevelCount[k] > kC2kListMaxLevels ||
            !quorsim::AllFinite(
                quorsim::CopyDoubles(&plan->txLevelDbm[k], plan->txLevelCount[k]))) {
            return quorsim::kQuorInvalidArgument;
        }
        C2kListPhoneStep step = StepOf(*plan, k);
        step.txLevelsDbm = quorsim::CopyDoubles(&plan->txLevelDbm[k], plan->txLevelCount[k]);
        steps.push_back(step);
    }
    // The command waits for the plan: a time-out shorter than it ends with nothing reported.
    if (PlanTimesOut(timeoutMs, quorsim::C2kListDurationMs(steps))) {
        return quorsim::kQuorBusy;
    }
    Bench& bench = Bench::Instance();
    C2kListRadio radio;
    radio.count = [&bench, handleId](unsigned int bandClass, unsigned int channel,
                                     unsigned int frames) {
        C2kListRadio::Frames counted;
        counted.status = quorsim::PowerUpMmC2kNsft(bench, handleId, bandClass, channel);
        if (counted.status == quorsim::kMmC2kSuccess) {
            const MmC2kNsftFerConfirm fer =
                quorsim::CountMmC2kNsftFrames(bench, handleId, bandClass, channel, frames);
            counted.status = fer.status;
            counted.bad = fer.badFrames;
            counted.total = fer.totalFrames;
        }
        return counted;
    };
    radio.transmit = [&bench, handleId](unsigned int bandClass, unsigned int channel,
                                        double targetDbm) {
        return quorsim::TransmitMmC2kNsft(bench, handleId, bandClass, channel, targetDbm) ==
               quorsim::kMmC2kSuccess;
    };
    radio.rssi = [&bench, handleId](unsigned int bandClass, unsigned int channel, double* mainDbm,
                                    double* diversityDbm) {
        const MmC2kNsftRssiConfirm rssi =
            quorsim::MmC2kNsftRssi(bench, handleId, bandClass, channel);
        *mainDbm = rssi.mainDbm;
        *diversityDbm = rssi.diversityDbm;
        return static_cast<int>(rssi.status);
    };
    const quorsim::C2kListRun run =
        quorsim::RunC2kList(bench, handleId, steps, kMultiModeSegmentFrames, radio);
    report->status = run.status;
    report->stepCount = static_cast<std::uint8_t>(run.report.stepCount);
    for (std::size_t k = 0; k < run.report.stepCount; ++k) {
        report->badFrames[k] = static_cast<std::uint8_t>(run.report.badFrames[k]);
        report->totalFrames[k] = static_cast<std::uint8_t>(run.report.totalFrames[k]);
        for (std::size_t j = 0; j < run.report.rssiLevels[k]; ++j) {
            report->mainDbm[k][j] = run.report.mainDbm[k][j];
            report->diversityDbm[k][j] = run.report.diversityDbm[k][j];
        }
    }
    return run.status == quorsim::kMmC2kSuccess ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
