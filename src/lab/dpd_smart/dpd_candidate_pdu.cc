// The eighth generation's candidate data of a tuning round, laid into its payload.

#include "lab/dpd_smart/dpd_candidate_pdu.h"

#include <cstring>

#include "lab/dpd_smart/dpd_smart_settings.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

static_assert(sizeof(DpdVpaCandidateV8) == 48, "a block's VPA table is 8 sub-bands x 6 LUTs");

std::optional<DpdRuleFailure> PackCandidatePdu(const std::vector<MmrfDpdV8BwInfo>& bandwidths,
                                               const std::vector<uint16_t>& candidates,
                                               const std::vector<DpdVpaCandidateV8>& vpas,
                                               int stage, bool bypassVpaJointSearch,
                                               DpdCandidatePdu* out) {
    *out = DpdCandidatePdu{};
    out->content = stage == 1 ? 5u : (bypassVpaJointSearch ? 3u : 7u);
    const bool withCandidates = stage == 0 && !candidates.empty();
    const bool withVpas = (stage == 1 || !bypassVpaJointSearch) && !vpas.empty();
    const size_t bytes = bandwidths.size() * sizeof(MmrfDpdV8BwInfo) +
                         (withCandidates ? candidates.size() * sizeof(uint16_t) : 0) +
                         (withVpas ? vpas.size() * sizeof(DpdVpaCandidateV8) : 0);
    // The phone reads the parts out of one fixed area: more would be cut off or read past it.
    if (bytes > kCandidatePayloadBytes) {
        return DpdRuleFailure{3000,
                              Format("candidate PDU size(%d) exceeds %d", static_cast<int>(bytes),
                                     static_cast<int>(kCandidatePayloadBytes))};
    }
    out->payload.assign(kCandidatePayloadBytes, 0);
    uint32_t at = 0;
    const auto lay = [&](const void* data, size_t count, size_t size, DpdCandidatePdu::Part* part) {
        part->offset = at;
        part->count = static_cast<uint32_t>(count);
        std::memcpy(out->payload.data() + at, data, count * size);
        at += static_cast<uint32_t>(count * size);
    };
    if (!bandwidths.empty()) {
        lay(bandwidths.data(), bandwidths.size(), sizeof(MmrfDpdV8BwInfo), &out->bandwidths);
    }
    if (withCandidates) {
        lay(candidates.data(), candidates.size(), sizeof(uint16_t), &out->candidates);
    }
    if (withVpas) {
        lay(vpas.data(), vpas.size(), sizeof(DpdVpaCandidateV8), &out->vpas);
    }
    return std::nullopt;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
