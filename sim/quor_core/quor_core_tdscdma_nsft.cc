// QuorCore stand-in: the TD-SCDMA non-signalling test commands (quorsim/tdscdma_nsft.h). The
// test mode starts only on a carrier the phone hears; RSCP and the bit counters come from its
// receiver, held path loss and sensitivity truth.

#include <algorithm>
#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/tdscdma_nsft_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::TdscdmaNsftPhone;

extern "C" {

// Runs the test mode as a sequence: start on a UARFCN, query RSCP and bit counts, stop. Each
// command first passes BeginReadyCommand, and an early answer from it is returned before the
// phone's test state is touched. Of the start's arguments, only the UARFCN reaches
// StartTdscdmaNsft, whose result is the answer; the other fields go only into the command's text.
// The bit totals are kept per handle in TdscdmaNsftPhones, so successive count queries build on
// one another.
QUOR_RESULT ZEB_NSFT_Start_r(int handleId, unsigned int timeoutMs, unsigned short uarfcn,
                             unsigned short field2, unsigned char field4, unsigned int field8,
                             unsigned char field12, unsigned int field16,
                             unsigned char phoneCountsBer, unsigned char field21,
                             unsigned short field22, unsigned char field24, unsigned char field25,
                             unsigned char field26, unsigned char field27) {
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u uarfcn=%u fields=%u,%u,%u,%u,%u,%u,%u,%u,"
                            "%u,%u,%u,%u",
                            timeoutMs, uarfcn, field2, field4, field8, field12, field16,
                            phoneCountsBer, field21, field22, field24, field25, field26,
                            field27))) {
        return *early;
    }
    return quorsim::StartTdscdmaNsft(Bench::Instance(), handleId, uarfcn);
}

QUOR_RESULT ZEB_NSFT_Stop_r(int handleId, unsigned int timeoutMs) {
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    quorsim::StopTdscdmaNsft(Bench::Instance(), handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_NSFT_GetRscp_r(int handleId, unsigned int timeoutMs, short* rscpQuarterDbm) {
    // Cleared before the command begins, so an early or refused answer leaves 0 rather than the
    // caller's old value.
    if (rscpQuarterDbm != nullptr) {
        *rscpQuarterDbm = 0;
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    const auto rscp = quorsim::TdscdmaNsftRscpDbm(Bench::Instance(), handleId);
    // The null check comes after the command has begun, so a call with no output pointer still
    // goes through BeginReadyCommand. An empty RSCP is refused the same way, leaving the 0 written
    // above. A level is reported in quarter dB: -85.3 dBm gives -341.2, rounded to -341, then
    // clamped to the range of short before the cast.
    if (rscpQuarterDbm == nullptr || !rscp) {
        return quorsim::kQuorInvalidArgument;
    }
    *rscpQuarterDbm = static_cast<short>(
        std::clamp(std::lround(4.0 * *rscp), static_cast<long>(std::numeric_limits<short>::min()),
                   static_cast<long>(std::numeric_limits<short>::max())));
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_NSFT_GetBitCount_r(int handleId, unsigned int timeoutMs, unsigned int* bits,
                                   unsigned int* errors) {
    for (unsigned int* count : {bits, errors}) {
        if (count != nullptr) {
            *count = 0;
        }
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const auto ber =
        quorsim::TdscdmaNsftBerPct(bench, handleId, quorsim::tdscdma_nsft::kBitsPerQuery);
    // Refused before Update, so a failed query adds nothing to the totals.
    if (bits == nullptr || errors == nullptr || !ber) {
        return quorsim::kQuorInvalidArgument;
    }
    // Each query adds one block of kBitsPerQuery bits and its share of errors, so the outputs are
    // running totals, not the counts of this query. The rate is a percentage: at 0.5 a block of
    // 10000 bits would add 50 errors.
    quorsim::TdscdmaNsftPhones().Update(handleId, [&](TdscdmaNsftPhone& phone) {
        // Stuck counters answer the old totals again. The bitCountZero fault hides only the
        // reported bits: the stored total keeps growing and the errors are still reported.
        if (!phone.faults.countersStuck) {
            phone.bits += quorsim::tdscdma_nsft::kBitsPerQuery;
            phone.errors += static_cast<std::uint32_t>(
                std::lround(quorsim::tdscdma_nsft::kBitsPerQuery * *ber / 100.0));
        }
        *bits = phone.faults.bitCountZero ? 0 : phone.bits;
        *errors = phone.errors;
    });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
