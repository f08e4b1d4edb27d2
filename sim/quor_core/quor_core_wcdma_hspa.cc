// QuorCore stand-in: the WCDMA HSDPA and HSUPA starts (quorsim/wcdma_hspa.h), and the initial
// cell power of a WCDMA test mode's cell search. The phone syncs as in the R99 start and then
// sends the sub-test's gains of its request.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/hspa_nsft_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

QUOR_RESULT StartHspa(const char* command, quorsim::HspaKind kind, int handleId,
                      unsigned int timeoutMs, const WcdmaHspaStartRequest* request,
                      WcdmaNsftStartConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" dl=%d ul=%d betaC=%u betaD=%u subtest=%u",
                            request->r99.downlinkUarfcn, request->r99.uplinkUarfcn,
                            request->r99.dpcchPower, request->r99.dpdchPower, request->subTest);
    }
    if (auto early = quorsim::BeginReadyCommand(command, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const int answer =
        quorsim::StartWcdmaHspa(quorsim::Bench::Instance(), handleId, kind, *request);
    confirm->ok = answer == quorsim::kQuorOk ? 1 : 0;
    confirm->linkStatus = confirm->ok;
    return answer;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_HsdpaNsftStart_r(int handleId, unsigned int timeoutMs,
                                       const WcdmaHspaStartRequest* request,
                                       WcdmaNsftStartConfirm* confirm) {
    return StartHspa(__func__, quorsim::HspaKind::kHsdpa, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_3Grf_HsupaNsftStart_r(int handleId, unsigned int timeoutMs,
                                       const WcdmaHspaStartRequest* request,
                                       WcdmaNsftStartConfirm* confirm) {
    return StartHspa(__func__, quorsim::HspaKind::kHsupa, handleId, timeoutMs, request, confirm);
}

// A setting of the phone's cell search, which the R99 and HSPA starts follow: the phone syncs
// on what it hears whatever level it starts searching at, so only the journal keeps it.
QUOR_RESULT QUOR_3Grf_Set_Initial_Cellpower_r(int handleId, unsigned int timeoutMs,
                                              int quarterDbm) {
    return quorsim::AnswerSwitchCommand(
        __func__, handleId, quorsim::Format("timeout=%u power=%d", timeoutMs, quarterDbm));
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
