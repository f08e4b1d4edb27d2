// QuorCore stand-in: the multi-mode C2K non-signalling test commands (quorsim/c2k_mm_nsft.h).
// Every confirm reads status 1 (common fail) until the command has run; a status other than
// success fails the command too: no downlink to sync to for a cell search or synchronise
// failure, a refused request otherwise.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/c2k_mm_nsft_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

template <typename Confirm>
void Unanswered(Confirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
        confirm->status = quorsim::kMmC2kCommonFail;
    }
}

QUOR_RESULT ResultOf(std::int32_t status) {
    switch (status) {
        case quorsim::kMmC2kSuccess:
            return quorsim::kQuorOk;
        case quorsim::kMmC2kCellSearchFail:
        case quorsim::kMmC2kSyncFail:
            return quorsim::kQuorNoDownlink;
        default:
            return quorsim::kQuorInvalidArgument;
    }
}

// One command: its confirm reads "common fail" until it ran; a refused request fails it
// without running; `run` fills the confirm, whose status makes the result.
template <typename Request, typename Confirm, typename Run>
QUOR_RESULT Command(const char* command, int handleId, unsigned int timeoutMs,
                    const Request* request, Confirm* confirm, std::string requestFields, Run run) {
    Unanswered(confirm);
    if (auto early = quorsim::BeginReadyCommand(
            command, handleId,
            quorsim::Format("timeout=%u", timeoutMs) + (request ? requestFields : ""))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    run(Bench::Instance(), *request, confirm);
    return ResultOf(confirm->status);
}

// Enter and exit: the request is a word of 0.
template <typename Run>
QUOR_RESULT ControlCommand(const char* command, int handleId, unsigned int timeoutMs,
                           const MmC2kNsftControlRequest* request, MmC2kNsftStatusConfirm* confirm,
                           Run run) {
    return Command(
        command, handleId, timeoutMs, request, confirm, "",
        [&](Bench& bench, const MmC2kNsftControlRequest& word, MmC2kNsftStatusConfirm* answer) {
            if (word.zero != 0) {
                return;
            }
            run(bench);
            answer->status = quorsim::kMmC2kSuccess;
        });
}

// The band class and channel a request names, for the journal.
template <typename Request>
std::string ChannelFields(const Request* request) {
    return request ? quorsim::Format(" band=%u channel=%u", request->bandClass, request->channel)
                   : std::string();
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMC2K_NsftEnterTestMode_r(int handleId, unsigned int timeoutMs,
                                           const MmC2kNsftControlRequest* request,
                                           MmC2kNsftStatusConfirm* confirm) {
    return ControlCommand(__func__, handleId, timeoutMs, request, confirm,
                          [&](Bench& bench) { quorsim::EnterMmC2kNsft(bench, handleId); });
}

QUOR_RESULT QUOR_MMC2K_NsftExitTestMode_r(int handleId, unsigned int timeoutMs,
                                          const MmC2kNsftControlRequest* request,
                                          MmC2kNsftStatusConfirm* confirm) {
    return ControlCommand(__func__, handleId, timeoutMs, request, confirm,
                          [&](Bench& bench) { quorsim::ExitMmC2kNsft(bench, handleId); });
}

QUOR_RESULT QUOR_MMC2K_NsftPowerUp_r(int handleId, unsigned int timeoutMs,
                                     const MmC2kNsftPowerUpRequest* request,
                                     MmC2kNsftStatusConfirm* confirm) {
    return Command(
        __func__, handleId, timeoutMs, request, confirm, ChannelFields(request),
        [&](Bench& bench, const MmC2kNsftPowerUpRequest& r, MmC2kNsftStatusConfirm* answer) {
            answer->status = quorsim::PowerUpMmC2kNsft(bench, handleId, r.bandClass, r.channel);
        });
}

QUOR_RESULT QUOR_MMC2K_NsftSetTxPower_r(int handleId, unsigned int timeoutMs,
                                        const MmC2kNsftTxPowerRequest* request,
                                        MmC2kNsftStatusConfirm* confirm) {
    const std::string fields =
        request ? ChannelFields(request) + quorsim::Format(" power=%.2f", request->powerDbm) : "";
    return Command(
        __func__, handleId, timeoutMs, request, confirm, fields,
        [&](Bench& bench, const MmC2kNsftTxPowerRequest& r, MmC2kNsftStatusConfirm* answer) {
            answer->status =
                quorsim::TransmitMmC2kNsft(bench, handleId, r.bandClass, r.channel, r.powerDbm);
        });
}

QUOR_RESULT QUOR_MMC2K_NsftGetFer_r(int handleId, unsigned int timeoutMs,
                                    const MmC2kNsftFerRequest* request,
                                    MmC2kNsftFerConfirm* confirm) {
    const std::string fields =
        request ? ChannelFields(request) + quorsim::Format(" frames=%u", request->frames) : "";
    return Command(__func__, handleId, timeoutMs, request, confirm, fields,
                   [&](Bench& bench, const MmC2kNsftFerRequest& r, MmC2kNsftFerConfirm* answer) {
                       *answer = quorsim::CountMmC2kNsftFrames(bench, handleId, r.bandClass,
                                                               r.channel, r.frames);
                   });
}

QUOR_RESULT QUOR_MMC2K_NsftGetRssi_r(int handleId, unsigned int timeoutMs,
                                     const MmC2kNsftRssiRequest* request,
                                     MmC2kNsftRssiConfirm* confirm) {
    return Command(__func__, handleId, timeoutMs, request, confirm, ChannelFields(request),
                   [&](Bench& bench, const MmC2kNsftRssiRequest& r, MmC2kNsftRssiConfirm* answer) {
                       *answer = quorsim::MmC2kNsftRssi(bench, handleId, r.bandClass, r.channel);
                   });
}

QUOR_RESULT QUOR_MMC2K_SetRxAntennaMode_r(int handleId, unsigned int timeoutMs, unsigned int mode) {
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId, quorsim::Format("timeout=%u mode=%u", timeoutMs, mode))) {
        return *early;
    }
    return quorsim::SetMmC2kAntennaMode(handleId, mode) ? quorsim::kQuorOk
                                                        : quorsim::kQuorInvalidArgument;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
