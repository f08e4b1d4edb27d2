#pragma once
// The eighth generation's PA-bias result exchange, without the phone: the chosen candidate of
// every group goes to the phone, one entry per sub-group, and the phone answers each entry
// with the PA block and data index and the addresses and code words of every LUT; the answer
// becomes the parameter section's lines.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_vpa_result.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

inline constexpr size_t kPaBiasResultEntries = 450;
inline constexpr size_t kPaBiasResultGroups = 6;
inline constexpr size_t kPaBiasResultLuts = 6;
inline constexpr size_t kPaBiasResultWords = 5;

struct DpdPaBiasRequestEntry {
    uint16_t validCnt = 0;
    uint16_t candidate[kPaBiasResultGroups] = {};
    uint32_t groupIdx[kPaBiasResultGroups] = {};
};

struct DpdPaBiasAnswerEntry {
    uint16_t paBlockIdx = 0;
    uint16_t paDataIdx = 0;
    uint16_t address[kPaBiasResultLuts][kPaBiasResultWords] = {};
    uint16_t codeWord[kPaBiasResultLuts][kPaBiasResultWords] = {};
};

struct DpdPaBiasRequest {
    std::vector<DpdPaBiasRequestEntry> entries;
    std::vector<std::string> logs;
};
// One entry per sub-group with at least one chosen candidate; more than 450 such sub-groups
// or six chosen groups in one is 3000.
std::optional<DpdRuleFailure> PlanPaBiasRequest(const DpdOptMap& opt, DpdPaBiasRequest* out);

// A supply level the result gives the group's search items (all eight sub-bands of the LUT).
struct DpdGroupVpa {
    uint32_t groupIdx = 0;
    uint8_t lut = 0;
    uint8_t vpa = 0;
};
struct DpdPaBiasOutcome {
    bool result = true;
    std::vector<std::string> lines;  // after the header
    std::vector<DpdGroupVpa> vpas;   // none when the joint VPA search is bypassed
};
inline constexpr const char* kPaBiasResultHeaderV8 =
    "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx, VPA, LUT, PA Block Idx, PA Data Idx, "
    "Addr0, Addr1, Addr2, Addr3, Addr4, CW0, CW1, CW2, CW3, CW4";
// The answer's lines, sub-group by sub-group. An answer entry is read only once the phone said
// it returned it (3000 otherwise), and a LUT past the answer's six is refused (3000).
std::optional<DpdRuleFailure> ReadPaBiasAnswer(const DpdOptMap& opt,
                                               const DpdPaBiasRequest& request,
                                               const std::vector<DpdPaBiasAnswerEntry>& answer,
                                               uint16_t answered, bool bypassVpaJointSearch,
                                               DpdPaBiasOutcome* out);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
