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

// Enter and exit: the request is a word of 0.
template <typename Run>
QUOR_RESULT ControlCommand(const char* command, int handleId, unsigned int timeoutMs,
                           const MmC2kNsftControlRequest* request, MmC2kNsftStatusConfirm* confirm,
                           Run run) {
    Unanswered(confirm);
    if (auto early = quorsim::BeginReadyCommand(command, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->zero != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    run(Bench::Instance());
    confirm->status = quorsim::kMmC2kSuccess;
    return quorsim::kQuorOk;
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
    Unanswered(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u channel=%u", request->bandClass, request->channel);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->status = quorsim::PowerUpMmC2kNsft(Bench::Instance(), handleId, request->bandClass,
                                                request->channel);
    return ResultOf(confirm->status);
}

QUOR_RESULT QUOR_MMC2K_NsftSetTxPower_r(int handleId, unsigned int timeoutMs,
                                        const MmC2kNsftTxPowerRequest* request,
                                        MmC2kNsftStatusConfirm* confirm) {
    Unanswered(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u channel=%u power=%.2f", request->bandClass,
                                  request->channel, request->powerDbm);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->status = quorsim::TransmitMmC2kNsft(Bench::Instance(), handleId, request->bandClass,
                                                 request->channel, request->powerDbm);
    return ResultOf(confirm->status);
}

QUOR_RESULT QUOR_MMC2K_NsftGetFer_r(int handleId, unsigned int timeoutMs,
                                    const MmC2kNsftFerRequest* request,
                                    MmC2kNsftFerConfirm* confirm) {
    Unanswered(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u channel=%u frames=%u", request->bandClass,
                                  request->channel, request->frames);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = quorsim::CountMmC2kNsftFrames(Bench::Instance(), handleId, request->bandClass,
                                             request->channel, request->frames);
    return ResultOf(confirm->status);
}

QUOR_RESULT QUOR_MMC2K_NsftGetRssi_r(int handleId, unsigned int timeoutMs,
                                     const MmC2kNsftRssiRequest* request,
                                     MmC2kNsftRssiConfirm* confirm) {
    Unanswered(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u channel=%u", request->bandClass, request->channel);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm =
        quorsim::MmC2kNsftRssi(Bench::Instance(), handleId, request->bandClass, request->channel);
    return ResultOf(confirm->status);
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
