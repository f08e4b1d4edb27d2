#pragma once
// The eighth generation's candidate data of a tuning round, without the phone: the band's
// bandwidth entries, the candidate of every DPD block (PA-bias stage) and the VPA of every
// block's sub-band and LUT, one after another in the payload, each part found through its
// offset and count, and the content code that says which parts the phone is to take.

#include <cstdint>
#include <optional>
#include <vector>

#include "lab/dpd_smart/dpd_smart_data_rules.h"
#include "lab/dpd_smart/dpd_vpa_result.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

inline constexpr uint32_t kCandidatePayloadBytes = 61440;

struct DpdCandidatePdu {
    struct Part {
        uint32_t offset = 0;
        uint32_t count = 0;
    };
    std::vector<uint8_t> payload;  // kCandidatePayloadBytes, zero past the parts
    Part bandwidths;
    Part candidates;
    Part vpas;
    uint32_t content = 0;  // 3 entries and candidates, 7 those and the VPAs, 5 entries and VPAs
};

// Stage 0 sends the candidate table, and the VPA table unless the joint VPA search is
// bypassed; stage 1 the VPA table alone. Parts that would not fit the payload together are
// refused (3000) before anything is laid.
std::optional<DpdRuleFailure> PackCandidatePdu(const std::vector<MmrfDpdV8BwInfo>& bandwidths,
                                               const std::vector<uint16_t>& candidates,
                                               const std::vector<DpdVpaCandidateV8>& vpas,
                                               int stage, bool bypassVpaJointSearch,
                                               DpdCandidatePdu* out);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
