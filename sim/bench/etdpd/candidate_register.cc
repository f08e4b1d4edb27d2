#include "bench/etdpd/candidate_register.h"

#include <algorithm>
#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

// The sub-bands a route has: those with a centre frequency.
int SubBandCount(const RouteTruth& route) {
    int count = 0;
    while (count < kSubBands && route.subBandKhz[count] != 0) {
        ++count;
    }
    return count;
}

std::uint16_t WordOf(const BiasCandidate& candidate, int k) {
    return k == 0 ? static_cast<std::uint16_t>(candidate.codeWord) : candidate.tailWords[k - 1];
}

}  // namespace

void SetCandidateRegisterKnobs(int handle, const CandidateRegisterKnobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.candidateRegister.knobs = knobs; });
}

int AnswerCandidateSets(int handle, const q::DpdEtCandidateSetReq& request,
                        q::DpdEtCandidateSetCnf* confirm, q::DpdEtCandidateSetBody* sets) {
    if (request.lteRouteNum > q::kCandidateSetCids || request.nrRouteNum > q::kCandidateSetCids) {
        return kQuorInvalidArgument;
    }
    const bool lte = request.lteRouteNum != 0;
    const EtRat rat = lte ? EtRat::kLte : EtRat::kNr;
    const std::uint16_t count = lte ? request.lteRouteNum : request.nrRouteNum;
    const std::uint16_t* cids = lte ? request.lteCid : request.nrCid;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        CandidateRegisterPhone& reg = phone.candidateRegister;
        reg.queriedRoutes.clear();
        std::uint16_t etm = 0;
        std::uint16_t pa = 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            for (int r = 0; r < static_cast<int>(phone.truth.routes.size()); ++r) {
                const RouteTruth& route = phone.truth.routes[r];
                if (route.rat != rat || route.compRoute != cids[i]) {
                    continue;
                }
                reg.queriedRoutes.push_back(r);
                if (etm < q::kEtmCandidateSets) {
                    sets->etm[etm++] = {0, route.compRoute,
                                        static_cast<std::uint16_t>(kEtmCandidates)};
                }
                for (int s = 0; s < SubBandCount(route) && !reg.knobs.noPaSets; ++s) {
                    if (pa < q::kPaCandidateSets) {
                        sets->pa[pa++] = {0, static_cast<std::uint16_t>(s),
                                          static_cast<std::uint16_t>(kBiasCandidates)};
                    }
                }
            }
        }
        confirm->etmSetNum = etm;
        confirm->paSetNum = pa;
    });
    return kQuorOk;
}

int AnswerCandidateResults(int handle, const q::DpdCandidateResultHeader& header,
                           const q::DpdCandidateResultReqBody& ranges,
                           q::DpdCandidateResultCnfBody* result) {
    if (header.type != q::kCandidateResultPaType || header.paRangeNum > q::kPaCandidateRanges) {
        return kQuorInvalidArgument;
    }
    int answer = kQuorOk;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const CandidateRegisterPhone& reg = phone.candidateRegister;
        int next = 0;  // the next candidate record
        for (std::uint16_t i = 0; i < header.paRangeNum; ++i) {
            const q::DpdCandidateRange& range = ranges.pa[i];
            const RouteTruth* route = nullptr;
            for (int r : reg.queriedRoutes) {
                const RouteTruth& candidate = phone.truth.routes[r];
                if (range.blockIdx == 0 && range.dataIdx < SubBandCount(candidate)) {
                    route = &candidate;
                    break;
                }
            }
            if (route == nullptr || range.startIdx > range.endIdx) {
                answer = kQuorInvalidArgument;
                return;
            }
            const int last = std::min<int>(range.endIdx, kBiasCandidates - 1);
            const int taken = std::max(0, last - static_cast<int>(range.startIdx) + 1);
            if (next + taken > q::kPaCandidateRecords) {
                answer = kQuorInvalidArgument;
                return;
            }
            q::DpdPaCandidateSetResult& set = result->sets[i];
            set.paBlockIdx = range.blockIdx;
            set.paDataIdx = range.dataIdx;
            for (int l = 0; l < q::kPaCandidateLuts; ++l) {
                for (int k = 0; k < q::kPaCandidateWords; ++k) {
                    set.paAddr[l][k] = l < kLuts ? route->paRegisterAddr[l][k]
                                                 : route->upperLevelAddr[l - kLuts][k];
                }
            }
            const int shift = reg.knobs.indexPastTable ? q::kPaCandidateIndexes : 0;
            set.startIdx = static_cast<std::uint16_t>(next + shift);
            set.endIdx = static_cast<std::uint16_t>(next + taken - 1 + shift);
            for (int c = range.startIdx; c <= last; ++c) {
                q::DpdPaCandidateResult& record = result->candidates[next++];
                record.paCandidateIdx = static_cast<std::uint16_t>(c);
                for (int l = 0; l < q::kPaCandidateLuts; ++l) {
                    for (int k = 0; k < q::kPaCandidateWords; ++k) {
                        record.paCw[l][k] = l < kLuts ? WordOf(route->bias[c], k)
                                                      : route->upperLevelWords[l - kLuts][k];
                    }
                }
            }
        }
    });
    return answer;
}

}  // namespace etdpd
}  // namespace quorsim
