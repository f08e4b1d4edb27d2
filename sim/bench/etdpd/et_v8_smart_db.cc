// The ET smart characterisation's database answers over the phone's ET routes
// (quorsim/et_v8_smart.h).

#include "bench/etdpd/et_v8_smart_db.h"

#include <algorithm>
#include <string>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/text_format.h"
#include "quorsim/et_v8_smart.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;

namespace {

constexpr int kGears = 3;

// The phone's route of the RAT, band and comp_route with a switched-on segment holding the
// bandwidth.
bool Carried(const EtV8Truth& truth, std::optional<EtRat> rat, std::uint16_t band,
             std::uint16_t compRoute, std::uint32_t bwKhz) {
    for (const DpdV8Route& route : truth.routes) {
        if (!rat || route.rat != *rat || route.band != band || route.compRoute != compRoute) {
            continue;
        }
        std::uint32_t lower = 0;
        for (const DpdV7Bandwidth& segment : route.bandwidths) {
            if (segment.valid && bwKhz > lower && bwKhz <= segment.boundaryKhz) {
                return true;
            }
            lower = segment.boundaryKhz;
        }
    }
    return false;
}

int LutOfV8(std::int16_t prf) {
    const double dbm = prf / 32.0;
    return dbm < 10.0 ? 0 : dbm <= 20.0 ? 1 : 2;
}

// The second-form group of blank `n`; the first form takes its fields but the check power
// and the gear.
lib::EtV8ScGroup GroupOf(const EtDpdPhone& phone, const lib::EtSmartCharQueryReq& request, int n,
                         std::uint16_t band, std::uint16_t compRoute, std::uint32_t bwKhz,
                         std::int16_t prf) {
    const Knobs& knobs = phone.knobs;
    const bool carried = Carried(phone.etV8, RatOfSelect(request.ratSel), band, compRoute, bwKhz) &&
                         n != knobs.smartCharInvalidBlank;
    const int lut = LutOfV8(prf);
    lib::EtV8ScGroup group{};
    group.etmCandidateNum = kEtmCandidates;
    group.paCandidateNum = kBiasCandidates;
    group.checkPower = n == knobs.smartCharAptBlank ? 0 : prf;
    group.etmGearIdx = static_cast<std::uint8_t>(lut);
    group.lutIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 1 ? 3 : lut);
    group.gcSubbandIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 2 ? 8 : n % 8);
    group.gcBlkIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 3 ? 4 : 0);
    group.etmValid = carried && request.etmQuery != 0 ? 1 : 0;
    group.paValid = carried && request.paQuery != 0 ? 1 : 0;
    group.gcValid = carried && request.gcQuery != 0 ? 1 : 0;
    group.etmGroupIdx = group.gcGroupIdx = EtV8Group(compRoute, static_cast<std::uint32_t>(lut));
    group.paGroupIdx = EtV8Group(compRoute, 0);
    group.etmSubGroupIdx = group.paSubGroupIdx = group.gcSubGroupIdx =
        static_cast<std::uint32_t>(lut);
    return group;
}

template <std::size_t Width>
std::uint8_t FillErrors(int count, const char* name, char (*texts)[Width]) {
    for (int k = 0; k < count && k < lib::kEtSmartCharErrorTexts; ++k) {
        CopyToField(texts[k], Width, std::string(name) + "_DB_ERROR " + std::to_string(k));
    }
    return static_cast<std::uint8_t>(count);
}

lib::EtLabGroupInfo FirstForm(const lib::EtV8ScGroup& g) {
    lib::EtLabGroupInfo first{};
    first.etmCandidateNum = g.etmCandidateNum;
    first.paCandidateNum = g.paCandidateNum;
    first.lutIdx = g.lutIdx;
    first.gcSubbandIdx = g.gcSubbandIdx;
    first.gcBlkIdx = g.gcBlkIdx;
    first.etmValid = g.etmValid;
    first.etmGroupIdx = g.etmGroupIdx;
    first.etmSubGroupIdx = g.etmSubGroupIdx;
    first.paValid = g.paValid;
    first.paGroupIdx = g.paGroupIdx;
    first.paSubGroupIdx = g.paSubGroupIdx;
    first.gcValid = g.gcValid;
    first.gcGroupIdx = g.gcGroupIdx;
    first.gcSubGroupIdx = g.gcSubGroupIdx;
    return first;
}

// The comp_routes of the request's half that the phone has ET routes for, each once.
std::vector<std::uint16_t> KnownRoutes(const EtV8Truth& truth,
                                       const lib::EtV8CandidateSetReq& request) {
    std::vector<std::uint16_t> known;
    const auto take = [&](EtRat rat, std::uint16_t count, const std::uint16_t* routes) {
        for (std::size_t i = 0; i < std::min<std::size_t>(count, lib::kEtV8CandidateRoutes); ++i) {
            const bool has = std::any_of(
                truth.routes.begin(), truth.routes.end(),
                [&](const DpdV8Route& r) { return r.rat == rat && r.compRoute == routes[i]; });
            if (has && std::find(known.begin(), known.end(), routes[i]) == known.end()) {
                known.push_back(routes[i]);
            }
        }
    };
    take(EtRat::kLte, request.lteRouteCount, request.lteCompRoute);
    take(EtRat::kNr, request.nrRouteCount, request.nrCompRoute);
    return known;
}

}  // namespace

void AnswerEtV8SmartCharDb(int handle, const lib::EtSmartCharQueryReq& request,
                           const lib::EtV8ScBlank* blanks, const lib::EtV8ScBlankV2* blanksV2,
                           lib::EtSmartCharQueryCnf* confirm, lib::EtSmartCharQueryResult* result,
                           lib::EtV8ScQueryResultV2* resultV2) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Knobs& knobs = phone.knobs;
        const bool first = blanks != nullptr;
        confirm->etmErrCnt = FillErrors(knobs.smartCharEtmErrors, "ETM",
                                        first ? result->etmErrMsg : resultV2->etmErrMsg);
        confirm->paErrCnt = FillErrors(knobs.smartCharPaErrors, "PA",
                                       first ? result->paErrMsg : resultV2->paErrMsg);
        confirm->gcErrCnt = FillErrors(knobs.smartCharGcErrors, "GC",
                                       first ? result->gcErrMsg : resultV2->gcErrMsg);
        for (int n = 0; n < request.blankQueryNum; ++n) {
            if (first) {
                const lib::EtV8ScBlank& b = blanks[n];
                result->groups[n] =
                    FirstForm(GroupOf(phone, request, n, b.band, b.compRoute, b.bwKhz, b.prf));
            } else {
                const lib::EtV8ScBlankV2& b = blanksV2[n];
                resultV2->groups[n] =
                    GroupOf(phone, request, n, b.band, b.compRoute, b.bwKhz, b.prf);
            }
        }
    });
}

void AnswerEtV8CandidateSets(int handle, const lib::EtV8CandidateSetReq& request,
                             lib::EtV8CandidateSetCnf* confirm, lib::EtV8CandidateSetData* sets) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::size_t etm = 0;
        std::size_t pa = 0;
        for (std::uint16_t route : KnownRoutes(phone.etV8, request)) {
            for (int gear = 0; gear < kGears && etm < lib::kEtV8EtmSets; ++gear) {
                sets->etm[etm++] = {route, static_cast<std::uint16_t>(gear),
                                    static_cast<std::uint16_t>(kEtmCandidates)};
            }
            if (pa < lib::kEtV8PaSets) {
                sets->pa[pa++] = {route, 0, static_cast<std::uint16_t>(kBiasCandidates)};
            }
        }
        confirm->etmSetNum = static_cast<std::uint16_t>(etm);
        confirm->paSetNum = static_cast<std::uint16_t>(pa);
    });
}

void AnswerEtV8CandidateResults(int handle, lib::EtV8CandidateResultHeader* header,
                                const lib::EtV8CandidateResultEntries& entries,
                                lib::EtV8CandidateResultBuffer* result) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const EtV8SmartKnobs& knobs = phone.etV8Smart.knobs;
        const bool etm = header->kind == lib::kEtV8ResultKindEtm;
        const std::size_t most = etm ? lib::kEtV8EtmResultHeaders : lib::kEtV8PaResultHeaders;
        const std::size_t tableRows = etm ? lib::kEtV8EtmCodeWords : lib::kEtV8PaCodeWords;
        const int candidates = etm ? kEtmCandidates : kBiasCandidates;
        const std::size_t count = std::min<std::size_t>(header->entryCount, most);
        std::size_t row = 0;
        for (std::size_t h = 0; h < count; ++h) {
            const lib::EtV8CandidateResultEntry& e = etm ? entries.etm[h] : entries.pa[h];
            const int last = std::min<int>(e.lastCandidate, candidates - 1);
            const auto start = static_cast<std::uint16_t>(row);
            for (int c = e.firstCandidate; c <= last && row < tableRows; ++c, ++row) {
                if (etm) {
                    lib::EtV8EtmCodeWord& w = result->etm.words[row];
                    w.candidateIdx = static_cast<std::uint16_t>(c);
                    for (int k = 0; k < 5; ++k) {
                        w.cw[k] = EtV8EtmWord(e.index, c, k);
                    }
                } else {
                    lib::EtV8PaCodeWord& w = result->pa.words[row];
                    w.candidateIdx = static_cast<std::uint16_t>(c);
                    for (int l = 0; l < 3; ++l) {
                        for (int k = 0; k < 5; ++k) {
                            w.cw[l][k] = EtV8PaWord(e.index, c, l, k);
                        }
                    }
                }
            }
            // The item asks from candidate 0, so every set has a row.
            auto end = static_cast<std::uint16_t>(row == start ? start : row - 1);
            if (h == 0 && knobs.wordsBeyond) {
                end = static_cast<std::uint16_t>(tableRows);
            }
            if (etm) {
                lib::EtV8EtmResult& r = result->etm.headers[h];
                r.blockIdx = e.blockIdx;
                r.gearIdx = e.index;
                for (int k = 0; k < 5; ++k) {
                    r.addr[k] = EtV8EtmRegister(e.blockIdx, k);
                }
                r.startIdx = start;
                r.endIdx = end;
            } else {
                lib::EtV8PaResult& r = result->pa.headers[h];
                r.blockIdx = e.blockIdx;
                r.dataIdx = e.index;
                for (int l = 0; l < 3; ++l) {
                    for (int k = 0; k < 5; ++k) {
                        r.addr[l][k] = EtV8PaRegister(e.blockIdx, l, k);
                    }
                }
                r.startIdx = start;
                r.endIdx = end;
            }
        }
        header->entryCount = static_cast<std::uint16_t>(
            knobs.resultCount >= 0 ? knobs.resultCount : static_cast<int>(count));
    });
}

}  // namespace etdpd
}  // namespace quorsim
