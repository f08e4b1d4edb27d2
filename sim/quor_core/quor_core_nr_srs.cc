// QuorCore stand-in: the NR phone's sounding (SRS) test answers (quorsim/nsft_srs.h): its TAS
// verify list and its sync-free downlink per uplink band.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/srs_verify.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

// The confirm is zeroed before the bench sees the command, so an early answer or a refusal leaves
// zeros and not the caller's old bytes. The null check comes after BeginTargetCommand, so a null
// call is still put to the bench, and the bench's early answer wins over the invalid-argument one.
QUOR_RESULT QUOR_MMRf_QueryTasVerifyList_V7_r(int handleId, unsigned int timeoutMs,
                                              NrTasVerifyListConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::FillTasVerifyList(bench, handleId, confirm);
    return quorsim::kQuorOk;
}

// The list itself comes from FillSfftSyncList, which judges `count` and `excludedBands` and
// refuses through its bool. Here only the confirm and `one` are checked, and `one` must be exactly
// 1: 0 or 2 is an invalid argument.
QUOR_RESULT QUOR_MMRf_GetSfftSyncDlFreq_r(int handleId, unsigned int timeoutMs, unsigned int one,
                                          unsigned int count, const unsigned int* excludedBands,
                                          NrSfftSyncConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u one=%u count=%u", timeoutMs, one, count),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr || one != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    if (!quorsim::FillSfftSyncList(bench, handleId, count, excludedBands, confirm)) {
        // Whatever the fill wrote before it refused is wiped, so an error goes out with a zeroed
        // confirm, not part of a list.
        std::memset(confirm, 0, sizeof *confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
