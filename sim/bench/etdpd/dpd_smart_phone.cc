// The phone's DPD smart characterisation: the mode per RAT, the eighth generation's candidate
// data and the VPA result answer onto the DPD store of the generation that ran.

#include "bench/etdpd/dpd_smart_phone.h"

#include <algorithm>
#include <cstring>

#include "bench/etdpd/candidate_register.h"
#include "bench/etdpd/dpd_v7_phone.h"
#include "bench/etdpd/dpd_v8_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "bench/etdpd/pa_supply_model.h"
#include "quorsim/dpd_v9.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;

namespace {

// The phone's section-block layouts: part 1 holds the levels of 7 LUTs per sub-band from byte
// 44, part 5 those of 6 LUTs from byte 148.
constexpr unsigned kSectionPart = 1;
constexpr unsigned kPurifyPart = 5;
constexpr std::size_t kSubBandsPerBlock = 8;

// The level the phone holds for a sub-band and LUT of a ninth-generation bandwidth, or null.
std::uint8_t* LevelOf(DpdV9Records& store, std::size_t subBand, std::size_t lut) {
    const auto section = store.find(kSectionPart);
    if (section != store.end() && !section->second.empty() && lut < 7) {
        std::vector<std::uint8_t>& record = section->second.front();
        const std::size_t at = 44 + lut + 7 * subBand;
        return at < record.size() ? &record[at] : nullptr;
    }
    const auto purify = store.find(kPurifyPart);
    if (purify != store.end() && !purify->second.empty() && lut < 6) {
        std::vector<std::uint8_t>& record = purify->second.front();
        const std::size_t at = 148 + lut + 6 * subBand;
        return at < record.size() ? &record[at] : nullptr;
    }
    return nullptr;
}

// The same of an eighth-generation bandwidth: its first control record's dc2dc table.
std::uint8_t* LevelOf(DpdV8Parts& held, std::size_t subBand, std::size_t lut) {
    if (held.control.empty() || subBand >= lib::kMmrfDpdV8Dc2dcRows ||
        lut >= lib::kMmrfDpdV8PaLevels) {
        return nullptr;
    }
    return &held.control.front().dc2dcLevel[subBand][lut];
}

// The bandwidths the phone's DPD ran last, with where it holds the levels of each: an
// eighth-generation phone's from the candidate data of its tuning round, else those of the
// last ninth-generation start.
struct StartedBandwidths {
    std::vector<lib::MmrfDpdV8BwInfo> list;
    bool v8 = false;
};

StartedBandwidths LastStarted(const EtDpdPhone& phone) {
    if (!phone.dpdSmart.candidate.bandwidths.empty()) {
        return {phone.dpdSmart.candidate.bandwidths, true};
    }
    for (auto e = phone.dpdV9Exchanges.rbegin(); e != phone.dpdV9Exchanges.rend(); ++e) {
        if (e->kind == 'C') {
            return {e->bandwidths, false};
        }
    }
    return {};
}

template <typename T>
bool PartInside(const lib::MmrfDpdV8PartPair& pair, std::size_t bytes) {
    return std::uint64_t{pair.offset} + std::uint64_t{pair.count} * sizeof(T) <= bytes;
}

// The round's candidate becomes the PA bias of each bandwidth's route: the candidate of the
// bandwidth's first block, in the order the entries number the blocks.
void RunCandidateBias(EtDpdPhone& phone, std::optional<EtRat> rat, const DpdSmartCandidate& taken) {
    std::size_t block = 0;
    for (const lib::MmrfDpdV8BwInfo& info : taken.bandwidths) {
        const int route = RouteIndexOf(phone.truth, rat, info.compRoute);
        if (block < taken.candidates.size() && route >= 0) {
            const std::uint16_t candidate = taken.candidates[block];
            const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(route)];
            if (candidate < kBiasCandidates && truth.band == info.band) {
                phone.held[static_cast<std::size_t>(route)].HoldCodeWord(
                    truth.bias[candidate].codeWord);
            }
        }
        block += info.blkNum;
    }
}

// The chosen candidates become the PA's words at their sub-band (the data index) and LUT, as a
// PA-blank write, on the register's route of the set; the levels above the ET LUTs keep theirs.
void RunChosenBias(EtDpdPhone& phone, const std::vector<DpdSmartPaChoice>& chosen) {
    for (const DpdSmartPaChoice& c : chosen) {
        const RouteTruth* route = PaSetRoute(phone, c.blockIdx, c.dataIdx);
        if (route == nullptr || c.lut >= kLuts || c.dataIdx >= kSubBands ||
            c.candidate >= kBiasCandidates) {
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(route - phone.truth.routes.data());
        const BiasCandidate& bias = route->bias[c.candidate];
        HeldRoute& held = phone.held[index];
        PaWords words{};
        words[0] = static_cast<std::uint16_t>(bias.codeWord);
        std::copy(std::begin(bias.tailWords), std::end(bias.tailWords), words.begin() + 1);
        held.blankWritten[c.dataIdx][c.lut] = true;
        held.blankWords[c.dataIdx][c.lut] = words;
    }
}

}  // namespace

bool SwitchDpdScMode(int handle, const lib::EtScInitDeinitReq& request) {
    if (request.ratSel > 1 || request.deinit > 1) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.dpdSmart.modeOn[request.ratSel] = request.deinit == 0;
    });
    return true;
}

bool TakeDpdCandidateV8(int handle, const lib::EtV9r2CandidateReq& request,
                        const lib::DpdV8CandidatePdu& pdu, lib::MmrfDpdV8SetCnf* confirm) {
    const lib::MmrfDpdV8PartPair& bws = pdu.parts[0];
    const lib::MmrfDpdV8PartPair& candidates = pdu.parts[1];
    const lib::MmrfDpdV8PartPair& vpas = pdu.parts[2];
    constexpr std::size_t kArea = sizeof pdu.data;
    if (!PartInside<lib::MmrfDpdV8BwInfo>(bws, kArea) ||
        !PartInside<std::uint16_t>(candidates, kArea) ||
        !PartInside<std::array<std::uint8_t, 48>>(vpas, kArea) ||
        bws.count != request.tuningCidNum) {
        return false;
    }
    const std::optional<EtRat> rat = RatOfField(request.rat);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        DpdSmartCandidate taken;
        taken.content = request.candidateBitmap;
        for (std::uint32_t k = 0; k < bws.count && (request.candidateBitmap & 1u) != 0; ++k) {
            lib::MmrfDpdV8BwInfo info{};
            std::memcpy(&info, pdu.data + bws.offset + k * sizeof info, sizeof info);
            if (!KnownDpdV8Bandwidth(phone.dpdV8.routes, rat, info)) {
                PutDpdStatus("BW_MISSING", confirm->statusMsg);
                return;
            }
            taken.bandwidths.push_back(info);
        }
        for (std::uint32_t k = 0; k < candidates.count && (request.candidateBitmap & 2u) != 0;
             ++k) {
            std::uint16_t candidate = 0;
            std::memcpy(&candidate, pdu.data + candidates.offset + 2 * k, 2);
            taken.candidates.push_back(candidate);
        }
        for (std::uint32_t k = 0; k < vpas.count && (request.candidateBitmap & 4u) != 0; ++k) {
            const std::uint8_t* at = pdu.data + vpas.offset + 48 * k;
            taken.vpas.emplace_back(at, at + 48);
        }
        phone.dpdSmart.candidate = taken;
        RunCandidateBias(phone, rat, taken);
        PutDpdStatus("OK", confirm->statusMsg);
    });
    return true;
}

bool AnswerDpdFullVpa(int handle, const lib::EtGcFullOptReq& request,
                      const lib::DpdV8VpaUpdateInput* updates, lib::EtGcFullOptCnf* confirm,
                      lib::DpdV8VpaUpdateOutput* results) {
    if (request.gcDataNum > lib::kDpdV8VpaUpdateEntries) {
        return false;
    }
    const std::optional<EtRat> rat = RatOfSelect(request.ratSel);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(updates);
        phone.dpdSmart.vpaRequestBody.assign(
            bytes, bytes + sizeof(lib::DpdV8VpaUpdateInput) * lib::kDpdV8VpaUpdateEntries);
        const DpdSmartKnobs& knobs = phone.dpdSmart.knobs;
        confirm->setStatus = knobs.resultSetStatus;
        if (knobs.resultSetStatus == 0 || !rat) {
            return;
        }
        const StartedBandwidths started = LastStarted(phone);
        const std::uint16_t ratField = *rat == EtRat::kLte ? 16 : 32;
        const std::uint16_t rows = static_cast<std::uint16_t>(
            request.gcDataNum - std::min(request.gcDataNum, knobs.rowsShort));
        for (std::uint16_t n = 0; n < rows; ++n) {
            const lib::DpdV8VpaUpdateInput& in = updates[n];
            if (in.validCnt == 0 || in.validCnt > lib::kDpdV8VpaUpdateGroups) {
                continue;
            }
            const std::uint32_t first = in.groupIdx[0];
            const auto bw = std::find_if(started.list.begin(), started.list.end(),
                                         [&](const auto& b) { return b.blkNum > (first >> 24); });
            if (bw == started.list.end()) {
                continue;
            }
            lib::DpdV8VpaUpdateOutput& out = results[n];
            out.compRoute = static_cast<std::uint16_t>(bw->compRoute + knobs.routeShift);
            out.aggBwKhz = bw->bwBoundaryKhz;
            out.lutIdx = static_cast<std::uint16_t>(first & 0xFF);
            out.blkNum = bw->blkNum;
            const EtV9SegmentKey key{ratField, bw->band, bw->compRoute, bw->bwBoundaryKhz};
            const auto levelOf = [&](std::size_t subBand) -> std::uint8_t* {
                if (started.v8) {
                    const auto held = phone.dpdV8Held.find(key);
                    return held == phone.dpdV8Held.end()
                               ? nullptr
                               : LevelOf(held->second, subBand, out.lutIdx);
                }
                const auto held = phone.dpdV9Store.find(key);
                return held == phone.dpdV9Store.end() ? nullptr
                                                      : LevelOf(held->second, subBand, out.lutIdx);
            };
            const std::size_t positions =
                std::min<std::size_t>(bw->blkNum * kSubBandsPerBlock, lib::kDpdV8VpaPositions);
            for (std::size_t j = 0; j < positions; ++j) {
                const std::size_t subBand = j % kSubBandsPerBlock;
                std::uint8_t level = 0;
                bool sent = false;
                for (std::uint16_t g = 0; g < in.validCnt; ++g) {
                    const std::uint32_t group = in.groupIdx[g];
                    if ((group >> 24) == j / kSubBandsPerBlock &&
                        ((group >> 16) & 0xFF) == subBand) {
                        level = in.vpa[g];
                        sent = true;
                        break;
                    }
                }
                std::uint8_t* cell = levelOf(subBand);
                if (!sent && cell != nullptr) {
                    level = *cell;
                }
                out.vpa[j] = level;
                if (j < kSubBandsPerBlock && cell != nullptr) {
                    *cell = level;
                }
            }
        }
        confirm->gcDataNum = rows;
    });
    return true;
}

bool AnswerDpdPaBiasResult(int handle, const lib::EtBiasTuningResultReq& request,
                           const lib::DpdV8PaUpdateInput* updates,
                           lib::EtBiasTuningResultCnf* confirm, lib::DpdV8PaUpdateOutput* results) {
    if (request.dataNum > lib::kDpdV8PaUpdateEntries) {
        return false;
    }
    bool ok = true;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(updates);
        phone.dpdSmart.paRequestBody.assign(
            bytes, bytes + sizeof(lib::DpdV8PaUpdateInput) * lib::kDpdV8PaUpdateEntries);
        const DpdSmartKnobs& knobs = phone.dpdSmart.knobs;
        confirm->setStatus = knobs.resultSetStatus;
        if (knobs.resultSetStatus == 0) {
            return;
        }
        std::vector<DpdSmartPaChoice> chosen;
        const std::uint16_t rows = static_cast<std::uint16_t>(
            request.dataNum - std::min(request.dataNum, knobs.rowsShort));
        for (std::uint16_t n = 0; n < request.dataNum && ok; ++n) {
            const lib::DpdV8PaUpdateInput& in = updates[n];
            if (in.validCnt == 0 || in.validCnt > lib::kDpdV8PaUpdateGroups) {
                ok = false;
                break;
            }
            const unsigned block = in.groupIdx[0] >> 24;
            const unsigned data = (in.groupIdx[0] >> 16) & 0xFF;
            const RouteTruth* route = PaSetRoute(phone, block, data);
            if (route == nullptr) {
                ok = false;
                break;
            }
            lib::DpdV8PaUpdateOutput out{};
            out.blockIdx = static_cast<std::uint16_t>(block);
            out.dataIdx = static_cast<std::uint16_t>(data);
            for (int l = 0; l < lib::kDpdV8PaLuts; ++l) {
                for (int k = 0; k < lib::kDpdV8PaRegisters; ++k) {
                    out.addr[l][k] = PaSetAddress(*route, l, k);
                }
            }
            for (std::uint16_t g = 0; g < in.validCnt; ++g) {
                const unsigned lut = in.groupIdx[g] & 0xFF;
                const std::uint16_t candidate = in.candidateIdx[g];
                if (lut >= static_cast<unsigned>(lib::kDpdV8PaLuts) ||
                    candidate >= kBiasCandidates) {
                    ok = false;
                    break;
                }
                for (int k = 0; k < lib::kDpdV8PaRegisters; ++k) {
                    out.cw[lut][k] = PaSetWord(*route, candidate, static_cast<int>(lut), k);
                }
                chosen.push_back(
                    {out.blockIdx, out.dataIdx, static_cast<std::uint8_t>(lut), candidate});
            }
            if (n < rows) {
                results[n] = out;
            }
        }
        if (!ok) {
            std::memset(results, 0, sizeof *results * lib::kDpdV8PaUpdateEntries);
            confirm->setStatus = 0;
            return;
        }
        phone.dpdSmart.paChoices = chosen;
        RunChosenBias(phone, chosen);
        confirm->dataNum = rows;
    });
    return ok;
}

std::vector<DpdSmartPaChoice> HeldDpdPaChoices(int handle) {
    std::vector<DpdSmartPaChoice> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { held = phone.dpdSmart.paChoices; });
    return held;
}

std::vector<std::uint8_t> HeardDpdPaResultBody(int handle) {
    std::vector<std::uint8_t> heard;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { heard = phone.dpdSmart.paRequestBody; });
    return heard;
}

std::vector<std::uint8_t> HeardDpdVpaResultBody(int handle) {
    std::vector<std::uint8_t> heard;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { heard = phone.dpdSmart.vpaRequestBody; });
    return heard;
}

void SetDpdSmartKnobs(int handle, const DpdSmartKnobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.dpdSmart.knobs = knobs; });
}

DpdSmartCandidate HeldDpdCandidate(int handle) {
    DpdSmartCandidate held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { held = phone.dpdSmart.candidate; });
    return held;
}

bool DpdScModeOn(int handle, EtRat rat) {
    bool on = false;
    UpdatePhone(handle,
                [&](EtDpdPhone& phone) { on = phone.dpdSmart.modeOn[rat == EtRat::kLte ? 0 : 1]; });
    return on;
}

}  // namespace etdpd
}  // namespace quorsim
