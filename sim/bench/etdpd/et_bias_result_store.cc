/*
 * Places the tuning winners of an update request on the phone's routes, makes the routes hold them
 * and answers with the registers they set. Both stores work in two passes under one UpdatePhone
 * call: PlaceAll turns each slot into a route and candidate through the store's own `place` rule,
 * then Answer settles the status and runs the fill only when that status is 1. A request with one
 * bad slot therefore changes no held route and writes no result row. The ETM store finds a route
 * from each slot's group index, while the PA store puts its slots on the single route in
 * paTuningRoute.
 */
#include "bench/etdpd/et_bias_result_store.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

// One slot of an update entry, placed: the route it reaches and what it sets there.
struct Placed {
    int route = -1;
    int candidate = 0;
    int lut = 0;  // PA bias only
};

// The entries' slots placed by `place` (nullopt for a slot the phone cannot place); nothing
// when the request or any slot is not one the phone takes.
template <typename Entry, typename Place>
std::optional<std::vector<std::vector<Placed>>> PlaceAll(const q::EtBiasTuningResultReq& request,
                                                         const Entry* updates, int capacity,
                                                         int slots, Place place) {
    // A null `updates` is accepted when dataNum is 0; the result is then an empty list, which
    // still counts as placed and differs from nullopt.
    if (request.one != 1 || request.dataNum > capacity || (request.dataNum != 0 && !updates)) {
        return std::nullopt;
    }
    std::vector<std::vector<Placed>> entries;
    for (int i = 0; i < request.dataNum; ++i) {
        const Entry& entry = updates[i];
        // At least one slot per entry is required, and StoreEtmResult relies on it when it reads
        // slots[0]. The upper bound keeps the loop below inside groupIdx and candidateIdx.
        if (entry.validCnt == 0 || entry.validCnt > slots) {
            return std::nullopt;
        }
        std::vector<Placed> placed;
        for (int c = 0; c < entry.validCnt; ++c) {
            const std::optional<Placed> slot = place(entry.groupIdx[c], entry.candidateIdx[c]);
            // One refused slot drops the whole request, including entries already placed. Nothing
            // has been stored yet, so there is nothing to undo.
            if (!slot) {
                return std::nullopt;
            }
            placed.push_back(*slot);
        }
        entries.push_back(placed);
    }
    return entries;
}

// The knob's status, or 0 for a request not placed; the confirm's count when stored.
template <typename Fill>
std::uint8_t Answer(EtDpdPhone& phone, int knobStatus, bool placed, std::size_t entries,
                    q::EtBiasTuningResultCnf* confirm, Fill fill) {
    // The knob counts only for a placed request, so a knob of 1 cannot turn a refused request into
    // a stored one.
    const int status = !placed ? 0 : knobStatus;
    confirm->setStatus = static_cast<std::uint8_t>(status);
    if (status != 1) {
        return confirm->setStatus;
    }
    // The fill runs only past the status check, so with another status the routes, the result rows
    // and the confirm's dataNum stay as they were.
    fill();
    // With resultTableShort the count is one less than the rows filled: 4 entries give 4 rows and
    // a dataNum of 3. The check for 0 entries keeps the unsigned subtraction from wrapping.
    const std::size_t answered =
        phone.knobs.resultTableShort && entries > 0 ? entries - 1 : entries;
    confirm->dataNum = static_cast<std::uint16_t>(answered);
    return 1;
}

}  // namespace

// `results` needs room for request.dataNum rows, since the fill writes one row per entry at the
// entry's own index.
std::uint8_t StoreEtmResult(int handle, const q::EtBiasTuningResultReq& request,
                            const q::EtmUpdateEntry* updates, q::EtBiasTuningResultCnf* confirm,
                            q::EtmUpdateResult* results) {
    std::uint8_t status = 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const std::optional<EtRat> rat = RatOfSelect(request.ratSel);
        const auto place = [&](std::uint32_t group, std::uint16_t candidate) {
            // The group index is 32 bits wide but a route is looked up by 16. Without the range
            // check 0x10005 would be cut to 5 and land on another route.
            const int route =
                group > 0xFFFF ? -1
                               : RouteIndexOf(phone.truth, rat, static_cast<std::uint16_t>(group));
            return route >= 0 && candidate < kEtmCandidates
                       ? std::optional<Placed>(Placed{route, candidate, 0})
                       : std::nullopt;
        };
        const auto entries =
            PlaceAll(request, updates, q::kEtmUpdateEntries, q::kEtmUpdateCandidates, place);
        status =
            Answer(phone, phone.knobs.etmResultStatus, entries.has_value(),
                   entries ? entries->size() : 0, confirm, [&] {
                       for (std::size_t i = 0; i < entries->size(); ++i) {
                           q::EtmUpdateResult& result = results[i];
                           const std::vector<Placed>& slots = (*entries)[i];
                           result.dataIdx = static_cast<std::uint16_t>(i);
                           const RouteTruth& first =
                               phone.truth.routes[static_cast<std::size_t>(slots[0].route)];
                           // The row has one address list for all its slots and takes it from the
                           // first slot's route, while the values below come from each slot's own
                           // route.
                           std::copy(std::begin(first.etmRegisterAddr),
                                     std::end(first.etmRegisterAddr), result.addr);
                           for (std::size_t c = 0; c < slots.size(); ++c) {
                               const auto route = static_cast<std::size_t>(slots[c].route);
                               const auto& values =
                                   phone.truth.routes[route].etmRegisterValue[slots[c].candidate];
                               std::copy(std::begin(values), std::end(values), result.value[c]);
                               // When several slots name the same route, the last one in request
                               // order stays held, though each slot still gets its own values in
                               // the row.
                               phone.held[route].etm = slots[c].candidate;
                           }
                       }
                   });
    });
    return status;
}

std::uint8_t StorePaResult(int handle, const q::EtBiasTuningResultReq& request,
                           const q::PaUpdateEntry* updates, q::EtBiasTuningResultCnf* confirm,
                           q::PaUpdateResult* results) {
    std::uint8_t status = 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const std::optional<EtRat> rat = RatOfSelect(request.ratSel);
        const int route = phone.paTuningRoute;
        // PA slots carry no route of their own, so they are accepted only while a tuning route is
        // set and its RAT is the one the request selects. Otherwise `place` refuses every slot.
        const bool session =
            route >= 0 && rat && phone.truth.routes[static_cast<std::size_t>(route)].rat == *rat;
        const auto place = [&](std::uint32_t group, std::uint16_t candidate) {
            // The group index packs three fields: block in the top 8 bits, sub-band in the next 8
            // and LUT in the low 16. For example, 0x00030001 is block 0, sub-band 3, LUT 1.
            const std::uint32_t block = group >> 24;
            const std::uint32_t subBand = (group >> 16) & 0xFFu;
            const std::uint32_t lut = group & 0xFFFFu;
            // The sub-band is range-checked but not kept in Placed, so slots that differ only in
            // sub-band write the same row cells.
            return session && block == 0 && subBand < kSubBands && lut < kLuts &&
                           candidate < kBiasCandidates
                       ? std::optional<Placed>(Placed{route, candidate, static_cast<int>(lut)})
                       : std::nullopt;
        };
        const auto entries =
            PlaceAll(request, updates, q::kPaUpdateEntries, q::kPaUpdateCandidates, place);
        status = Answer(
            phone, phone.knobs.paResultStatus, entries.has_value(), entries ? entries->size() : 0,
            confirm, [&] {
                const RouteTruth& truth = phone.truth.routes[static_cast<std::size_t>(route)];
                for (std::size_t i = 0; i < entries->size(); ++i) {
                    q::PaUpdateResult& result = results[i];
                    result.dataIdx = static_cast<std::uint16_t>(i);
                    // Cells are indexed by LUT, not by slot position. Two slots of one entry with
                    // the same LUT write the same cells and the later one remains; LUTs that no
                    // slot names are not touched.
                    for (const Placed& slot : (*entries)[i]) {
                        const BiasCandidate& bias = truth.bias[slot.candidate];
                        std::copy(std::begin(truth.paRegisterAddr[slot.lut]),
                                  std::end(truth.paRegisterAddr[slot.lut]), result.addr[slot.lut]);
                        result.cw[slot.lut][0] = static_cast<std::uint16_t>(bias.codeWord);
                        // The tail words follow the code word, which takes index 0, hence the + 1.
                        std::copy(std::begin(bias.tailWords), std::end(bias.tailWords),
                                  result.cw[slot.lut] + 1);
                        phone.held[static_cast<std::size_t>(route)].HoldCodeWord(bias.codeWord);
                    }
                }
            });
    });
    return status;
}

}  // namespace etdpd
}  // namespace quorsim
