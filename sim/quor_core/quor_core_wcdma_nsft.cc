// QuorCore stand-in: the WCDMA non-signalling test commands (quorsim/wcdma_nsft.h). The test
// mode starts only on a downlink the phone hears; the single-ended BER counters come from its
// receiver and sensitivity truth.

#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/hspa_nsft_model.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::WcdmaNsftPhone;

extern "C" {

QUOR_RESULT QUOR_3Grf_NSFT_StartEx_r(int handleId, unsigned int timeoutMs,
                                     const WcdmaNsftStartRequest* request,
                                     WcdmaNsftStartConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" dl=%d ul=%d psc=%d ovsf=%d sc=%u loopback=%u",
                                  request->downlinkUarfcn, request->uplinkUarfcn,
                                  request->downlinkPsc, request->downlinkOvsf,
                                  request->uplinkScramblingCode, request->loopbackType);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->downlinkUarfcn < 0 ||
        request->uplinkUarfcn < 0) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::StopWcdmaHspa(handleId);
    const int answer = quorsim::StartWcdmaNsft(Bench::Instance(), handleId,
                                               static_cast<std::uint16_t>(request->downlinkUarfcn),
                                               static_cast<std::uint16_t>(request->uplinkUarfcn));
    confirm->ok = answer == quorsim::kQuorOk ? 1 : 0;
    confirm->linkStatus = answer == quorsim::kQuorOk ? 1 : 0;
    return answer;
}

QUOR_RESULT QUOR_3Grf_NSFT_SetILPCStep_r(int handleId, unsigned int timeoutMs,
                                         unsigned char stepCode) {
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId, quorsim::Format("timeout=%u step=%u", timeoutMs, stepCode))) {
        return *early;
    }
    if (stepCode > 2) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::WcdmaNsftPhones().Update(
        handleId, [&](WcdmaNsftPhone& phone) { phone.ilpcStepCode = stepCode; });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r(int handleId, unsigned int timeoutMs,
                                                          WcdmaNsftBerCount* count) {
    if (count != nullptr) {
        std::memset(count, 0, sizeof *count);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    const auto ber =
        quorsim::WcdmaNsftBerPct(Bench::Instance(), handleId, quorsim::wcdma_nsft::kBitsPerQuery);
    if (count == nullptr || !ber) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::WcdmaNsftPhones().Update(handleId, [&](WcdmaNsftPhone& phone) {
        if (!phone.faults.countersStuck) {
            phone.bits += quorsim::wcdma_nsft::kBitsPerQuery;
            phone.errors += static_cast<std::uint32_t>(
                std::lround(quorsim::wcdma_nsft::kBitsPerQuery * *ber / 100.0));
        }
        count->valid = phone.faults.berCountInvalid ? 0 : 1;
        count->bits = phone.bits;
        count->errorBits = phone.errors;
    });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
