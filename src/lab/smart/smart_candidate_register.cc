#include "lab/smart/smart_candidate_register.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace smart_char {
namespace {

struct SetKey {
    uint16_t block;
    uint16_t index;
    uint16_t candidates;
};

SetKey KeyOf(const DpdPaCandidateSet& set) {
    return {set.paBlockIdx, set.paDataIdx, set.paCandidateNum};
}

SetKey KeyOf(const DpdEtmCandidateSet& set) {
    return {set.etmBlockIdx, set.etmGearIdx, set.etmCandidateNum};
}

// The ranges of the first sets (at most the part holds) into the header and the part of the
// zeroed body: block, index, candidate 0 to the set's count - 1, or candidate 0 alone for a set
// counting none.
template <size_t N, typename Set>
void FillRanges(const Set* sets, size_t count, uint32_t type, DpdCandidateResultHeader* header,
                DpdCandidateResultReqBody* body,
                DpdCandidateRange (DpdCandidateResultReqBody::*part)[N]) {
    std::memset(header, 0, sizeof *header);
    std::memset(body, 0, sizeof *body);
    const size_t ranges = std::min(count, N);
    for (size_t i = 0; i < ranges; ++i) {
        const SetKey key = KeyOf(sets[i]);
        (body->*part)[i] = {key.block, key.index, 0,
                            static_cast<uint16_t>(std::max<uint16_t>(key.candidates, 1) - 1)};
    }
    header->rangeNum = static_cast<uint16_t>(ranges);
    header->type = type;
}

}  // namespace

std::optional<DpdEtCandidateSetReq> CandidateSetRequest(uint8_t ratSel,
                                                        const std::vector<uint16_t>& cids) {
    if (cids.size() > static_cast<size_t>(kCandidateSetCids)) {
        return std::nullopt;
    }
    DpdEtCandidateSetReq request{};
    uint16_t* list = ratSel == 0 ? request.lteCid : request.nrCid;
    (ratSel == 0 ? request.lteRouteNum : request.nrRouteNum) = static_cast<uint16_t>(cids.size());
    std::copy(cids.begin(), cids.end(), list);
    return request;
}

size_t CandidateSets::EtmCount() const {
    return std::min<size_t>(counts.etmSetNum, kEtmCandidateSets);
}

size_t CandidateSets::PaCount() const {
    return std::min<size_t>(counts.paSetNum, kPaCandidateSets);
}

void CandidateRanges(const DpdPaCandidateSet* sets, size_t count, DpdCandidateResultHeader* header,
                     DpdCandidateResultReqBody* body, uint32_t type) {
    FillRanges(sets, count, type, header, body, &DpdCandidateResultReqBody::pa);
}

void CandidateRanges(const DpdEtmCandidateSet* sets, size_t count, DpdCandidateResultHeader* header,
                     DpdCandidateResultReqBody* body) {
    FillRanges(sets, count, kCandidateResultEtmType, header, body, &DpdCandidateResultReqBody::etm);
}

std::string CandidateCodeWordText(const DpdCandidateResultCnfBody& result, size_t setNum,
                                  uint32_t groupIdx, uint32_t candidate, uint8_t lutIdx) {
    const std::string none = "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,";
    const uint16_t block = static_cast<uint16_t>((groupIdx >> 24) & 0xFF);
    const uint16_t data = static_cast<uint16_t>((groupIdx >> 16) & 0xFF);
    const size_t sets = std::min<size_t>(setNum, kPaCandidateRanges);
    for (size_t i = 0; i < sets; ++i) {
        const DpdPaCandidateSetResult& set = result.sets[i];
        if (set.paBlockIdx != block || set.paDataIdx != data) {
            continue;
        }
        const uint64_t record = static_cast<uint64_t>(set.startIdx) + candidate;
        if (lutIdx >= kPaCandidateLuts || record > set.endIdx || record >= kPaCandidateIndexes) {
            return none;
        }
        const uint16_t* a = set.paAddr[lutIdx];
        const uint16_t* w = result.candidates[record].paCw[lutIdx];
        char text[128];
        const int n =
            std::snprintf(text, sizeof text, "0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,",
                          a[0], a[1], a[2], a[3], a[4], w[0], w[1], w[2], w[3], w[4]);
        return n > 0 && static_cast<size_t>(n) < sizeof text ? std::string(text) : std::string();
    }
    return none;
}

CandidateSets QueryCandidateSets(const CheckedCalls& calls, uint32_t handleId,
                                 const DpdEtCandidateSetReq& request) {
    CandidateSets answer;
    answer.body = std::make_unique<DpdEtCandidateSetBody>();
    std::memset(answer.body.get(), 0, sizeof *answer.body);
    calls.QUOR_MMRf_QueryEtCandidateSet_V8_r(static_cast<int>(handleId), kCandidateQueryTimeoutMs,
                                             &request, &answer.counts, answer.body.get());
    return answer;
}

uint16_t QueryPaCandidateResults(const CheckedCalls& calls, uint32_t handleId,
                                 const DpdPaCandidateSet* sets, size_t count,
                                 DpdCandidateResultCnfBody* result) {
    DpdCandidateResultHeader header{};
    auto ranges = std::make_unique<DpdCandidateResultReqBody>();
    CandidateRanges(sets, count, &header, ranges.get());
    const uint16_t asked = header.rangeNum;
    DpdCandidateResultCnfHeader confirm{};
    auto answer = std::make_unique<CandidateResultCnfBody>();
    std::memset(answer.get(), 0, sizeof *answer);
    std::memset(result, 0, sizeof *result);
    calls.QUOR_MMRf_QueryEtCandidateResult_V8_r(static_cast<int>(handleId),
                                                kCandidateQueryTimeoutMs, &header, ranges.get(),
                                                &confirm, answer.get());
    *result = answer->pa;
    return asked;
}

}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
