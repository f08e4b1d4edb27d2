/*
 * Reads and writes the PA code words of the phone's routes, one blank for each route and sub-band.
 * Both directions resolve the RAT, limit the blank count and check all blanks before the first
 * word is copied, so a refused request has no partial effect. Levels below kLuts use the route's
 * own register rows, and those above go through the upper-level helpers. A read refuses by its
 * return code, while a write returns it only for a bad RAT or count and puts other errors in the
 * confirm.
 */
#include "bench/etdpd/pa_cw_store.h"

#include <algorithm>
#include <vector>

#include "bench/etdpd/etdpd_state.h"
#include "bench/etdpd/pa_upper_levels.h"
#include "bench/model/result_codes.h"

namespace quorsim {
namespace etdpd {
namespace {

using QUORCalibrationLibrary::kPaCwErrorReports;
using QUORCalibrationLibrary::kPaCwGetBlanks;
using QUORCalibrationLibrary::kPaCwLevels;
using QUORCalibrationLibrary::kPaCwPairs;
using QUORCalibrationLibrary::kPaCwSetBlanks;
using QUORCalibrationLibrary::PaCwBlank;

// The loops below use the constants of both sides as bounds for the same tables, so they must
// agree.
static_assert(kPaCwPairs == static_cast<std::size_t>(kPaRegisters), "five registers a level");
static_assert(kPaCwLevels == static_cast<std::size_t>(kPaLevels), "eleven levels a blank");

// Where a blank lies on the phone: its route (index), sub-band; nullopt for a blank it lacks.
struct BlankPlace {
    std::size_t route = 0;
    int subBand = 0;
};

std::optional<BlankPlace> PlaceOf(const PhoneTruth& truth, EtRat rat, const PaCwBlank& blank) {
    const int route = RouteIndexOf(truth, rat, blank.paBiasIdx);
    // Only bandwidth index 0 exists on the simulated phone, and the sub-band must fit the held
    // arrays it later indexes.
    if (route < 0 || blank.bwIdx != 0 || blank.subBandIdx >= kSubBands) {
        return std::nullopt;
    }
    return BlankPlace{static_cast<std::size_t>(route), blank.subBandIdx};
}

// The register position of an address on a LUT of the route; -1 for none.
int RegisterOf(const RouteTruth& truth, std::size_t level, std::uint16_t address) {
    if (IsUpperLevel(level)) {
        return UpperRegisterOf(truth, level, address);
    }
    // Address 0 marks an unused position in a row, so searching for it would wrongly find the
    // first empty one.
    if (level >= static_cast<std::size_t>(kLuts) || address == 0) {
        return -1;
    }
    const auto& row = truth.paRegisterAddr[level];
    const auto* found = std::find(std::begin(row), std::end(row), address);
    // The position found is also the index into PaWords: in a row holding addresses 7, 9, 0, 0, 0,
    // address 9 gives 1, and the data goes to words[1].
    return found == std::end(row) ? -1 : static_cast<int>(found - std::begin(row));
}

// Error types reported with a blank's index; they start at 1 because a type of 0 in the confirm is
// read as no error.
constexpr std::uint32_t kUnknownBlank = 1;
constexpr std::uint32_t kUnknownRegister = 2;

}  // namespace

int ReadPaCodeWords(int handle, const QUORCalibrationLibrary::PaCwGetReq& request,
                    const PaCwBlank* blanks, QUORCalibrationLibrary::PaCwGetCnfEntry* entries) {
    const std::optional<EtRat> rat = RatOfSelect(request.rat);
    if (!rat || request.blankCount > kPaCwGetBlanks) {
        return kQuorInvalidArgument;
    }
    int result = kQuorOk;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // A separate first pass, so that a bad last blank leaves no entries filled for the ones
        // before it. It also lets the second pass dereference PlaceOf without a check.
        for (std::uint32_t i = 0; i < request.blankCount; ++i) {
            if (!PlaceOf(phone.truth, *rat, blanks[i])) {
                result = kQuorInvalidArgument;
                return;
            }
        }
        for (std::uint32_t i = 0; i < request.blankCount; ++i) {
            const BlankPlace place = *PlaceOf(phone.truth, *rat, blanks[i]);
            const RouteTruth& truth = phone.truth.routes[place.route];
            // The PA has a register row per ET LUT; the other levels hold nothing.
            for (int l = 0; l < kLuts; ++l) {
                const PaWords words = PaWordsAt(truth, phone.held[place.route], place.subBand, l);
                // A position without an address is no register: it answers (0, 0).
                for (int k = 0; k < kPaRegisters; ++k) {
                    const std::uint16_t address = truth.paRegisterAddr[l][k];
                    entries[i].pairs[l][k] = {address, address != 0 ? words[k] : std::uint16_t{0}};
                }
            }
            // The upper levels have their own addresses and words, taken from helpers that get the
            // full level number, not one counted from kLuts.
            for (std::size_t l = kLuts; l < kPaCwLevels; ++l) {
                const PaWords addresses = UpperAddresses(truth, l);
                const PaWords words =
                    UpperWordsAt(truth, phone.held[place.route], place.subBand, l);
                for (int k = 0; k < kPaRegisters; ++k) {
                    entries[i].pairs[l][k] = {addresses[k], words[k]};
                }
            }
        }
    });
    return result;
}

int WritePaCodeWords(int handle, const QUORCalibrationLibrary::PaCwSetReq& request,
                     const QUORCalibrationLibrary::PaCwInfo* table,
                     QUORCalibrationLibrary::PaCwSetCnf* confirm) {
    const std::optional<EtRat> rat = RatOfSelect(request.rat);
    if (!rat || request.blankCount > kPaCwSetBlanks) {
        return kQuorInvalidArgument;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::size_t errors = 0;
        const auto report = [&](std::uint32_t index, std::uint32_t type) {
            if (errors < kPaCwErrorReports) {
                confirm->setBias[errors] = {index, type};
            }
            // Counts past the room in setBias too; the excess reports are dropped, but the write
            // is still refused.
            ++errors;
        };
        // A nonzero knob reports against index 0 and so blocks the whole write, even when each
        // blank is valid.
        if (phone.knobs.paCwSetErrorType != 0) {
            report(0, static_cast<std::uint32_t>(phone.knobs.paCwSetErrorType));
        }
        // Every blank and every flagged slot must have its place before anything is written.
        for (std::uint32_t i = 0; i < request.blankCount; ++i) {
            const std::optional<BlankPlace> place = PlaceOf(phone.truth, *rat, table[i].blank);
            if (!place) {
                report(i, kUnknownBlank);
                continue;
            }
            const RouteTruth& truth = phone.truth.routes[place->route];
            for (std::size_t level = 0; level < kPaCwLevels; ++level) {
                for (const auto& slot : table[i].slots[level]) {
                    // Slots without the update flag are not checked, so their address may be
                    // anything. One blank can be reported several times, once for each flagged
                    // slot with an unknown register.
                    if (slot.update != 0 && RegisterOf(truth, level, slot.address) < 0) {
                        report(i, kUnknownRegister);
                    }
                }
            }
        }
        if (errors != 0) {
            return;
        }
        for (std::uint32_t i = 0; i < request.blankCount; ++i) {
            const BlankPlace place = *PlaceOf(phone.truth, *rat, table[i].blank);
            const RouteTruth& truth = phone.truth.routes[place.route];
            HeldRoute& held = phone.held[place.route];
            for (int l = 0; l < kLuts; ++l) {
                // Starts from the words in force, so registers without a flagged slot keep their
                // value. If two flagged slots name the same address, the later one wins.
                PaWords words = PaWordsAt(truth, held, place.subBand, l);
                for (const auto& slot : table[i].slots[l]) {
                    if (slot.update != 0) {
                        words[static_cast<std::size_t>(RegisterOf(truth, l, slot.address))] =
                            slot.data;
                    }
                }
                held.blankWords[place.subBand][l] = words;
                // Set for each LUT of the blank, flagged slots or not: an untouched LUT gets the
                // words in force stored as its own.
                held.blankWritten[place.subBand][l] = true;
                // The held words change in any case; the NVRAM copy is made only on request and
                // when no NVRAM error is forced.
                if (request.writeNvram == 1 && phone.knobs.paCwNvramErrorType == 0) {
                    phone.paCwNvram[{*rat, truth.compRoute, place.subBand, l}] = words;
                }
            }
            for (std::size_t l = kLuts; l < kPaCwLevels; ++l) {
                PaWords words = UpperWordsAt(truth, held, place.subBand, l);
                bool written = false;
                for (const auto& slot : table[i].slots[l]) {
                    if (slot.update != 0) {
                        words[static_cast<std::size_t>(RegisterOf(truth, l, slot.address))] =
                            slot.data;
                        written = true;
                    }
                }
                // Unlike the LUTs above, an upper level with no flagged slot is left as it was,
                // neither marked as written nor copied to NVRAM.
                if (!written) {
                    continue;
                }
                // The held arrays count upper levels from 0, so level kLuts goes to index 0, while
                // the NVRAM key keeps the full level.
                held.upperWords[place.subBand][l - kLuts] = words;
                held.upperWritten[place.subBand][l - kLuts] = true;
                if (request.writeNvram == 1 && phone.knobs.paCwNvramErrorType == 0) {
                    phone.paCwNvram[{*rat, truth.compRoute, place.subBand, static_cast<int>(l)}] =
                        words;
                }
            }
            // Only the first blank is reported: with three blanks, index 0 fills the entry and its
            // nonzero type stops the other two. This relies on the confirm being zeroed
            // beforehand.
            if (request.writeNvram == 1 && phone.knobs.paCwNvramErrorType != 0 &&
                confirm->updateNvram[0].errorType == 0) {
                confirm->updateNvram[0] = {
                    i, static_cast<std::uint32_t>(phone.knobs.paCwNvramErrorType)};
            }
        }
    });
    return kQuorOk;
}

}  // namespace etdpd
}  // namespace quorsim
