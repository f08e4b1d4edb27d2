#pragma once
// The phone's candidate register as the eighth-generation smart characterisations read it: the
// candidate sets the phone keeps for the routes of a band, and the registers and code words of
// its ETM and PA candidate sets. The requests and the code-word text are value rules; the two
// queries go through the caller's checked calls, so their failures are the caller's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/checked_calls.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {
namespace smart_char {

inline constexpr unsigned kCandidateQueryTimeoutMs = 10000;

// The set request for the CIDs of one RAT (0 LTE, 1 NR), in list order, the other RAT's part
// zero; nullopt for more CIDs than the request holds.
std::optional<DpdEtCandidateSetReq> CandidateSetRequest(uint8_t ratSel,
                                                        const std::vector<uint16_t>& cids);

// What the set query answered, with the counts bounded by the answer's tables.
struct CandidateSets {
    DpdEtCandidateSetCnf counts{};
    std::unique_ptr<DpdEtCandidateSetBody> body;
    size_t EtmCount() const;
    size_t PaCount() const;
};

// The result request of the first `count` PA sets (at most the request's ranges) under `type`
// (the DPD form of six LUTs, or kCandidateResultEtPaType for the ET form of three), or of the
// first ETM sets: each range the set's block and data index (ETM: gear) from candidate 0 to its
// count - 1, the other type's ranges zero. A set counting no candidate asks for candidate 0
// alone: its count - 1 would ask for 65,535 in the 16-bit field.
void CandidateRanges(const DpdPaCandidateSet* sets, size_t count, DpdCandidateResultHeader* header,
                     DpdCandidateResultReqBody* body, uint32_t type = kCandidateResultPaType);
void CandidateRanges(const DpdEtmCandidateSet* sets, size_t count, DpdCandidateResultHeader* header,
                     DpdCandidateResultReqBody* body);

// The PA registers and code words of a group's candidate on one LUT as the KPI lines show
// them: the first of the `setNum` sets whose block index is the group index's top byte and
// whose data index the byte below it gives its five addresses and the candidate's five words,
// "0x%X," each; "NA," ten times when there is no such set, the LUT is not one of the table's
// or the candidate lies outside the set's records.
std::string CandidateCodeWordText(const DpdCandidateResultCnfBody& result, size_t setNum,
                                  uint32_t groupIdx, uint32_t candidate, uint8_t lutIdx);

// The queries: the sets of the request, and the results of the first `count` PA sets in the
// six-LUT form (the number of ranges asked for is returned). The body is the caller's, zeroed
// here.
CandidateSets QueryCandidateSets(const CheckedCalls& calls, uint32_t handleId,
                                 const DpdEtCandidateSetReq& request);
uint16_t QueryPaCandidateResults(const CheckedCalls& calls, uint32_t handleId,
                                 const DpdPaCandidateSet* sets, size_t count,
                                 DpdCandidateResultCnfBody* result);

}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
