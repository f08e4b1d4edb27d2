// QuorCore stand-in: the NR FR2 list mode (bench/nsft/fr2_list_mode.h). The phone runs its
// entries in step with the instrument's started list on the chamber model and answers one
// confirm per PUSCH and mixed Rx entry; the timing sets how long it holds a Tx entry and
// retunes.

#include <algorithm>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/fr2_list_mode.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

// A request holds at most this many entries, so no more confirms are ever answered.
constexpr std::uint32_t kMaxEntries = kFr2SfftMaxEntryBytes / sizeof(Fr2SfftListEntry);

}  // namespace

extern "C" {

QUOR_RESULT QUOR_NRf_FR2_SFFT_List_mode_r(int handleId, unsigned int timeoutMs,
                                          const Fr2SfftListHeader* header,
                                          const Fr2SfftListEntry* entries,
                                          unsigned int reportingCount,
                                          Fr2SfftListConfirm* confirms) {
    if (confirms != nullptr) {
        std::fill(confirms, confirms + std::min(reportingCount, kMaxEntries), Fr2SfftListConfirm{});
    }
    std::string fields = quorsim::Format("timeout=%u reporting=%u", timeoutMs, reportingCount);
    if (header != nullptr) {
        fields += quorsim::Format(" entries=%d", header->stepCount);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (header == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::RunFr2SfftList(Bench::Instance(), handleId, *header, entries, reportingCount,
                                   confirms);
}

QUOR_RESULT QUOR_NRf_FR2_SFFT_List_Mode_Set_timing_r(int handleId, unsigned int timeoutMs,
                                                     const Fr2SfftListTiming* timing) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (timing != nullptr) {
        fields +=
            quorsim::Format(" tuning=%u tx=%u", timing->freqTuningTimeMs, timing->txStepWidthMs);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (timing == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SetFr2ListTiming(handleId, *timing);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
