// QuorCore stand-in: the EPSK tables. The whole-table command loads a band's ramp levels and
// sub-band weights into the phone's RAM; the record version query answers for the records the
// phone defines; the compose commands put the library's table at the front of the record
// image and keep the other bytes, the decompose commands take it back from there.

#include <algorithm>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

using quorsim::ComposeToFront;
using quorsim::DecomposeFromFront;

extern "C" {

QUOR_RESULT QUOR_Rf_EPSK_SetRampTable_r(int handleId, unsigned int timeoutMs, unsigned int band,
                                        const EpskRampTable* table) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u band=%u", timeoutMs, band),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (table == nullptr || band < 1 || band > 4) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::EpskSubbandTable subbands{};
    std::copy(std::begin(table->subband), std::end(table->subband), subbands.begin());
    bench.Phone(handleId)->SetEpskRampTable(static_cast<int>(band), table->powerLevel, subbands);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_GetLIDVersion_r(int handleId, const char* lid, unsigned int* version) {
    quorsim::ClearOutputs(version);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId,
                                              quorsim::Format("lid=%s", lid != nullptr ? lid : ""),
                                              PhoneNeed::kReady)) {
        return *early;
    }
    if (lid == nullptr || version == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    std::uint32_t length = 0;
    const QUOR_RESULT result = bench.Phone(handleId)->RecordLength(lid, &length);
    *version = result == quorsim::kQuorOk ? 1u : 0u;
    return result;
}

QUOR_RESULT QUOR_NVRAM_Compose_Zarvotx_PaVbias_r(int handleId, const PaVbiasTable* table,
                                                 unsigned char* buffer, unsigned int length) {
    return ComposeToFront(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_Compose_EPSK_interRampData_r(int handleId, const EpskInterSlotRamp* ramp,
                                                    unsigned char* buffer, unsigned int length) {
    return ComposeToFront(__func__, handleId, ramp, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_Decompose_EPSK_interRampData_r(int handleId, EpskInterSlotRamp* ramp,
                                                      const unsigned char* buffer,
                                                      unsigned int length) {
    return DecomposeFromFront(__func__, handleId, ramp, buffer, length);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
