/*
 * Answers two candidate queries: which ETM and PA candidate sets a phone has, then the register
 * addresses and code words of chosen ranges. For a phone without ET V8 routes the set query stores
 * the routes it matched, and the six-LUT PA form finds them again through PaSetRoute, so the set
 * query must come first. The ETM and three-LUT PA forms work from the indexes in the request and
 * need no stored routes. Per-phone knobs alter what is reported, so a test can stage unusual
 * answers.
 */
#include "bench/etdpd/candidate_register.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"
#include "quorsim/et_v8_smart.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

constexpr int kEtV8Gears = 3;

// The sub-bands a route has: those with a centre frequency.
int SubBandCount(const RouteTruth& route) {
    int count = 0;
    // The bound is tested before the read, and the count stops at the first zero: frequencies
    // 1920000, 0, 1980000 count as one sub-band. Sub-bands must therefore be filled from the
    // front.
    while (count < kSubBands && route.subBandKhz[count] != 0) {
        ++count;
    }
    return count;
}

std::uint16_t WordOf(const BiasCandidate& candidate, int k) {
    // Word 0 is the low 16 bits of the candidate's code word; word k from 1 on is tail word k - 1.
    return k == 0 ? static_cast<std::uint16_t>(candidate.codeWord) : candidate.tailWords[k - 1];
}

// The comp_routes of either half of the request that the phone has ET V8 routes for, each once.
std::vector<std::uint16_t> EtV8Routes(const EtV8Truth& truth,
                                      const q::DpdEtCandidateSetReq& request) {
    std::vector<std::uint16_t> known;
    const auto take = [&](EtRat rat, std::uint16_t count, const std::uint16_t* routes) {
        // The smaller bound keeps the read inside the request's route array, whatever count it
        // names.
        for (std::size_t i = 0; i < std::min<std::size_t>(count, q::kCandidateSetCids); ++i) {
            const bool has = std::any_of(
                truth.routes.begin(), truth.routes.end(),
                [&](const DpdV8Route& r) { return r.rat == rat && r.compRoute == routes[i]; });
            // Only the number is compared, not the RAT, so a comp_route found in both halves is
            // listed once, at its LTE place.
            if (has && std::find(known.begin(), known.end(), routes[i]) == known.end()) {
                known.push_back(routes[i]);
            }
        }
    };
    take(EtRat::kLte, request.lteRouteNum, request.lteCid);
    take(EtRat::kNr, request.nrRouteNum, request.nrCid);
    return known;
}

void EtV8Sets(EtDpdPhone& phone, const q::DpdEtCandidateSetReq& request,
              q::DpdEtCandidateSetCnf* confirm, q::DpdEtCandidateSetBody* sets) {
    std::size_t etm = 0;
    std::size_t pa = 0;
    for (std::uint16_t route : EtV8Routes(phone.etV8, request)) {
        // Each route offers one ETM set per gear until the table is full; the limit can fall
        // between two gears of a route. Here the first field is the route and the second the gear,
        // while RouteSets puts 0 in the first.
        for (int gear = 0; gear < kEtV8Gears && etm < q::kEtmCandidateSets; ++gear) {
            sets->etm[etm++] = {route, static_cast<std::uint16_t>(gear),
                                static_cast<std::uint16_t>(kEtmCandidates)};
        }
        // PA sets have their own limit, one per route, so a full ETM table does not stop them.
        if (pa < q::kPaCandidateSets && !phone.candidateRegister.knobs.noPaSets) {
            sets->pa[pa++] = {route, 0, static_cast<std::uint16_t>(kBiasCandidates)};
        }
    }
    confirm->etmSetNum = static_cast<std::uint16_t>(etm);
    confirm->paSetNum = static_cast<std::uint16_t>(pa);
}

void RouteSets(EtDpdPhone& phone, const q::DpdEtCandidateSetReq& request,
               q::DpdEtCandidateSetCnf* confirm, q::DpdEtCandidateSetBody* sets) {
    // A query serves one RAT. Any LTE route in the request makes it an LTE query, and the NR list
    // is then ignored.
    const bool lte = request.lteRouteNum != 0;
    const EtRat rat = lte ? EtRat::kLte : EtRat::kNr;
    const std::uint16_t count = lte ? request.lteRouteNum : request.nrRouteNum;
    const std::uint16_t* cids = lte ? request.lteCid : request.nrCid;
    CandidateRegisterPhone& reg = phone.candidateRegister;
    // Each query replaces the list of the one before, so PaSetRoute answers for the last query
    // alone, even when that one matched no route.
    reg.queriedRoutes.clear();
    std::uint16_t etm = 0;
    std::uint16_t pa = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        for (int r = 0; r < static_cast<int>(phone.truth.routes.size()); ++r) {
            const RouteTruth& route = phone.truth.routes[r];
            if (route.rat != rat || route.compRoute != cids[i]) {
                continue;
            }
            // Stored before the limits are looked at, so a route stays known to PaSetRoute even if
            // its sets no longer fit in the answer. What is stored is an index into truth.routes,
            // so it holds only while that list keeps its order.
            reg.queriedRoutes.push_back(r);
            if (etm < q::kEtmCandidateSets) {
                sets->etm[etm++] = {0, route.compRoute, static_cast<std::uint16_t>(kEtmCandidates)};
            }
            // One PA set per sub-band, named by the sub-band's index. A route with two centre
            // frequencies gives sets 0 and 1; the noPaSets knob leaves the ETM sets in place and
            // drops these.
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
}

// The six-LUT PA form over the routes of the last set query; false for a range the phone
// lacks or more records than the answer holds.
bool PaResults(const EtDpdPhone& phone, std::uint16_t count,
               const q::DpdCandidateResultReqBody& ranges, q::DpdCandidateResultCnfBody* result) {
    int next = 0;  // the next candidate record
    for (std::uint16_t i = 0; i < count; ++i) {
        const q::DpdCandidateRange& range = ranges.pa[i];
        const RouteTruth* route = PaSetRoute(phone, range.blockIdx, range.dataIdx);
        if (route == nullptr || range.startIdx > range.endIdx) {
            return false;
        }
        // The range includes its end and is cut at the last candidate of the table. If the table
        // held 8 candidates, a range of 6 to 20 would give last = 7 and taken = 2.
        const int last = std::min<int>(range.endIdx, kBiasCandidates - 1);
        const int taken = std::max(0, last - static_cast<int>(range.startIdx) + 1);
        // The records of all ranges share one array, so the room is checked against the running
        // total before this range writes anything.
        if (next + taken > q::kPaCandidateRecords) {
            return false;
        }
        q::DpdPaCandidateSetResult& set = result->sets[i];
        set.paBlockIdx = range.blockIdx;
        set.paDataIdx = range.dataIdx;
        for (int l = 0; l < q::kPaCandidateLuts; ++l) {
            // The addresses belong to the set and are written once, while the code words below are
            // written for each candidate.
            for (int k = 0; k < q::kPaCandidateWords; ++k) {
                set.paAddr[l][k] = PaSetAddress(*route, l, k);
            }
        }
        // The knob shifts only the indexes reported in the set. The records themselves are still
        // written from next, inside the array.
        const int shift = phone.candidateRegister.knobs.indexPastTable ? q::kPaCandidateIndexes : 0;
        set.startIdx = static_cast<std::uint16_t>(next + shift);
        set.endIdx = static_cast<std::uint16_t>(next + taken - 1 + shift);
        for (int c = range.startIdx; c <= last; ++c) {
            q::DpdPaCandidateResult& record = result->candidates[next++];
            record.paCandidateIdx = static_cast<std::uint16_t>(c);
            for (int l = 0; l < q::kPaCandidateLuts; ++l) {
                for (int k = 0; k < q::kPaCandidateWords; ++k) {
                    record.paCw[l][k] = PaSetWord(*route, c, l, k);
                }
            }
        }
    }
    return true;
}

// The ETM form and the three-LUT PA form, from the registers and words of the ET V8 rule.
void EtResults(const EtDpdPhone& phone, bool etm, std::uint16_t count,
               const q::DpdCandidateResultReqBody& ranges, q::CandidateResultCnfBody* result) {
    const std::size_t records = etm ? q::kEtmCandidateRecords : q::kEtPaCandidateRecords;
    const int candidates = etm ? kEtmCandidates : kBiasCandidates;
    // As in PaResults, the shift touches only the reported start and end, not the rows written.
    const int shift = phone.candidateRegister.knobs.indexPastTable ? static_cast<int>(records) : 0;
    std::size_t row = 0;
    for (std::size_t h = 0; h < count; ++h) {
        const q::DpdCandidateRange& range = etm ? ranges.etm[h] : ranges.pa[h];
        const int last = std::min<int>(range.endIdx, candidates - 1);
        // Rows run on from one set to the next. With room to spare, ranges of 0 to 3 and 2 to 4
        // fill rows 0 to 3 and 4 to 6.
        const std::size_t first = row;
        // A full table ends the copying without an error, so later records are left out, where
        // PaResults refuses the request as a whole.
        for (int c = range.startIdx; c <= last && row < records; ++c, ++row) {
            if (etm) {
                q::EtmCandidateResult& w = result->etm.candidates[row];
                w.candidateIdx = static_cast<std::uint16_t>(c);
                for (int k = 0; k < q::kPaCandidateWords; ++k) {
                    w.cw[k] = EtV8EtmWord(range.dataIdx, c, k);
                }
            } else {
                q::EtPaCandidateResult& w = result->etPa.candidates[row];
                w.candidateIdx = static_cast<std::uint16_t>(c);
                for (int l = 0; l < q::kEtPaCandidateLuts; ++l) {
                    for (int k = 0; k < q::kPaCandidateWords; ++k) {
                        w.cw[l][k] = EtV8PaWord(range.dataIdx, c, l, k);
                    }
                }
            }
        }
        // A set without a record of its range names its first record as its last.
        const auto start = static_cast<std::uint16_t>(first + shift);
        const auto end = static_cast<std::uint16_t>((row == first ? first : row - 1) + shift);
        if (etm) {
            q::EtmCandidateSetResult& set = result->etm.sets[h];
            set.blockIdx = range.blockIdx;
            set.gearIdx = range.dataIdx;
            for (int k = 0; k < q::kPaCandidateWords; ++k) {
                set.addr[k] = EtV8EtmRegister(range.blockIdx, k);
            }
            set.startIdx = start;
            set.endIdx = end;
        } else {
            q::EtPaCandidateSetResult& set = result->etPa.sets[h];
            set.blockIdx = range.blockIdx;
            set.dataIdx = range.dataIdx;
            for (int l = 0; l < q::kEtPaCandidateLuts; ++l) {
                for (int k = 0; k < q::kPaCandidateWords; ++k) {
                    set.addr[l][k] = EtV8PaRegister(range.blockIdx, l, k);
                }
            }
            set.startIdx = start;
            set.endIdx = end;
        }
    }
}

}  // namespace

// Finds the route behind a PA set of the last set query, or null. The first queried route with
// enough sub-bands wins: if the queried routes have 1 and 3 sub-bands, index 0 gives the first and
// index 2 the second.
const RouteTruth* PaSetRoute(const EtDpdPhone& phone, unsigned blockIdx, unsigned dataIdx) {
    for (int r : phone.candidateRegister.queriedRoutes) {
        const RouteTruth& route = phone.truth.routes[r];
        if (blockIdx == 0 && static_cast<int>(dataIdx) < SubBandCount(route)) {
            return &route;
        }
    }
    return nullptr;
}

std::uint16_t PaSetAddress(const RouteTruth& route, int lut, int k) {
    // The LUT numbers run through two tables: those below kLuts index the route's PA registers,
    // and the rest start again at 0 in the upper-level table. PaSetWord splits them the same way,
    // which keeps each address with its word.
    return lut < kLuts ? route.paRegisterAddr[lut][k] : route.upperLevelAddr[lut - kLuts][k];
}

std::uint16_t PaSetWord(const RouteTruth& route, int candidate, int lut, int k) {
    // In the lower LUTs the word depends on the candidate and not on the LUT; in the upper ones it
    // depends on the LUT and not on the candidate.
    return lut < kLuts ? WordOf(route.bias[candidate], k) : route.upperLevelWords[lut - kLuts][k];
}

void SetCandidateRegisterKnobs(int handle, const CandidateRegisterKnobs& knobs) {
    // The knobs are replaced as a set, so a field the caller leaves at its default goes back to
    // that default. The queried routes are not touched.
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.candidateRegister.knobs = knobs; });
}

int AnswerCandidateSets(int handle, const q::DpdEtCandidateSetReq& request,
                        q::DpdEtCandidateSetCnf* confirm, q::DpdEtCandidateSetBody* sets) {
    // Refused before the phone is reached, so the outputs and the routes of the previous query
    // stay as they were. This also keeps the loop of RouteSets inside the request's route arrays.
    if (request.lteRouteNum > q::kCandidateSetCids || request.nrRouteNum > q::kCandidateSetCids) {
        return kQuorInvalidArgument;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // A single ET V8 route decides the form for the whole phone; its other routes are then not
        // offered, and the queried routes are not renewed.
        if (!phone.etV8.routes.empty()) {
            EtV8Sets(phone, request, confirm, sets);
        } else {
            RouteSets(phone, request, confirm, sets);
        }
    });
    return kQuorOk;
}

// The header is both input and output: it brings the type and the number of ranges, and on success
// its rangeNum is overwritten with the number answered. On a refusal it keeps what the caller
// sent.
int AnswerCandidateResults(int handle, q::DpdCandidateResultHeader* header,
                           const q::DpdCandidateResultReqBody& ranges,
                           q::CandidateResultCnfBody* result) {
    const std::uint32_t type = header->type;
    // The ETM type has its own limit and both other forms use the PA one. An unknown type also
    // gets the PA limit, but the test below refuses it by type.
    const int most =
        type == q::kCandidateResultEtmType ? q::kEtmCandidateSets : q::kPaCandidateRanges;
    if (type > q::kCandidateResultPaType || header->rangeNum > most) {
        return kQuorInvalidArgument;
    }
    // Taken before the header is rewritten, since the count of ranges is needed to fill the
    // results.
    const std::uint16_t count = header->rangeNum;
    int answer = kQuorOk;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (type == q::kCandidateResultPaType) {
            if (!PaResults(phone, count, ranges, &result->pa)) {
                // Earlier ranges may already have been written when a later one fails, so the
                // whole result is cleared and no partial answer is left beside the error.
                std::memset(result, 0, sizeof *result);
                answer = kQuorInvalidArgument;
                return;
            }
        } else {
            EtResults(phone, type == q::kCandidateResultEtmType, count, ranges, result);
        }
        // A negative knob means the real count. Zero or more replaces it in the header only: with
        // 3 ranges and the knob at 1, three sets are filled and one is reported.
        const int answered = phone.candidateRegister.knobs.resultCount;
        header->rangeNum = static_cast<std::uint16_t>(answered >= 0 ? answered : count);
    });
    return answer;
}

}  // namespace etdpd
}  // namespace quorsim
