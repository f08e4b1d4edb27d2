#pragma once
// The register columns of an RF KPI report line: the five register addresses and the five
// code words of a candidate, looked up in the phone's answer to the candidate-result query by
// the group index of the candidate's blank.

#include <cstdint>
#include <string>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

// The ten columns for no candidate data.
inline constexpr const char kNoCandidateRegisters[] = "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,";

// ETM: the first of `count` headers whose block and gear are the group's (block in the top
// byte, gear in the low byte); its addresses and its code-word row `candidate` from its start.
// A row past the header's end or the table gives the NA columns, as does no header.
std::string EtmCandidateRegisters(const CandidateResultCnfBody& results, uint16_t count,
                                  uint32_t groupIdx, uint32_t candidate);
// PA: the same with block (top byte), data index (bits 16 to 23) and LUT (bits 8 to 15, 0
// to 2).
std::string PaCandidateRegisters(const CandidateResultCnfBody& results, uint16_t count,
                                 uint32_t groupIdx, uint32_t candidate);

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
