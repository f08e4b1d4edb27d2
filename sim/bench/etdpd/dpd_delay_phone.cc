/*
 * Plays the phone's part in a delay search whose state is kept per handle and, within it, per RAT
 * and mode. Settings are stored with a key for each element, a start marks which of those keys are
 * searched, and a result request is answered from the marked keys alone. The order matters:
 * results asked before a start come back as empty records, and settings sent after a start begin a
 * new search. The values come from one lookup that tests can also read and override, so an answer
 * can be compared with the truth behind it.
 */
#include "bench/etdpd/dpd_delay_phone.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "quorsim/dpd_delay.h"

namespace quorsim {
namespace dpd_delay {

namespace lib = QUORCalibrationLibrary;

namespace {

using TrKey = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, int, int>;
// (RAT, band, route, path): LTE route elements, WCDMA bands (route 0, path 0), C2K band classes
// (route 0, path = mode).
using ElementKey = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t>;

// Entry i of settings and entry i of held describe the same element, so both must grow together.
// The keys in searched are copies taken from held when a search starts.
struct Search {
    std::vector<std::vector<std::uint8_t>> settings;  // as sent
    std::vector<ElementKey> held;
    std::vector<ElementKey> searched;
    bool started = false;
};

struct DelayPhone {
    std::map<TrKey, int> trueTr;                               // set by a test
    std::map<std::pair<std::uint16_t, int>, Search> searches;  // (RAT, mode)
    ResultFault fault = ResultFault::kNone;
};

PerHandleStore<DelayPhone>& Phones() {
    static PerHandleStore<DelayPhone> phones;
    return phones;
}

// Copied with memcpy because a word at an arbitrary offset of the byte buffer may be misaligned
// for a direct 16-bit load.
std::uint16_t U16(const std::uint8_t* at) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

// The drawn truth stays below the window's edge (79, C2K 127), which a test sets when it
// wants the edge.
int Range(std::uint16_t rat) {
    return rat == lib::kDpdDelayRatC2k ? 127 : 79;
}

int TrOf(const DelayPhone& phone, int handle, std::uint16_t rat, std::uint16_t band,
         std::uint16_t route, std::uint16_t path, int subBand, int k) {
    const auto found = phone.trueTr.find({rat, band, route, path, subBand, k});
    if (found != phone.trueTr.end()) {
        return found->second;
    }
    // Drawn from the handle: every element and value differ, none equals its neighbour.
    const unsigned draw = static_cast<unsigned>(handle) * 29u + band * 17u + route * 13u +
                          path * 37u + static_cast<unsigned>(subBand) * 7u +
                          static_cast<unsigned>(k) * 11u + rat;
    // The sum is unsigned, so overflow wraps and the remainder is never negative: a draw of 200
    // gives 42 for a range of 79 and 73 for 127.
    return static_cast<int>(draw % static_cast<unsigned>(Range(rat)));
}

Search& SearchFor(DelayPhone& phone, std::uint16_t rat, int mode) {
    Search& search = phone.searches[{rat, mode}];
    // Settings may come in several commands: 20 records and then 5 are held as 25. The first
    // command after a start drops the old records and keys, so the results of the earlier search
    // are gone from then on.
    if (search.started) {
        search = Search{};
    }
    return search;
}

}  // namespace

void ResetDelayPhones() {
    Phones().Reset();
}

int TrueTr(int handle, std::uint16_t rat, std::uint16_t band, std::uint16_t route,
           std::uint16_t path, int subBand, int k) {
    return Phones().Read(handle, [&](const DelayPhone& phone) {
        return TrOf(phone, handle, rat, band, route, path, subBand, k);
    });
}

// The indices must be those AnswerResults looks up: for WCDMA route, path and k are 0, and for C2K
// route and k are 0 while path carries the mode. A value stored under other indices does not show
// in the answers.
void SetTrueTr(int handle, std::uint16_t rat, std::uint16_t band, std::uint16_t route,
               std::uint16_t path, int subBand, int k, int value) {
    Phones().Update(handle, [&](DelayPhone& phone) {
        phone.trueTr[{rat, band, route, path, subBand, k}] = value;
    });
}

void SetResultFault(int handle, ResultFault fault) {
    Phones().Update(handle, [&](DelayPhone& phone) { phone.fault = fault; });
}

std::vector<std::vector<std::uint8_t>> HeldSettings(int handle, std::uint16_t rat, int mode) {
    return Phones().Read(handle, [&](const DelayPhone& phone) {
        const auto found = phone.searches.find({rat, mode});
        return found == phone.searches.end() ? std::vector<std::vector<std::uint8_t>>{}
                                             : found->second.settings;
    });
}

bool TakeSettings(int handle, const lib::DpdDelaySettingReq& request, int recordLimit) {
    const std::uint8_t* data = request.data;
    const std::uint16_t rat = U16(data);
    bool known = true;
    Phones().Update(handle, [&](DelayPhone& phone) {
        if (rat == lib::kDpdDelayRatLte || rat == lib::kDpdDelayRatWcdma) {
            const bool lte = rat == lib::kDpdDelayRatLte;
            const std::size_t size =
                lte ? sizeof(lib::LteDpdDelayRouteSetting) : sizeof(lib::WcdmaDpdDelayBandSetting);
            const int count = std::min<int>(U16(data + 2), recordLimit);
            // SearchFor runs before the loop, so even a command with a count of zero clears a
            // search that has started.
            Search& search = SearchFor(phone, rat, 0);
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* at = data + 4 + size * static_cast<std::size_t>(i);
                search.settings.emplace_back(at, at + size);
                search.held.emplace_back(rat, U16(at), lte ? U16(at + 2) : 0,
                                         lte ? U16(at + 4) : 0);
            }
        } else if (rat == lib::kDpdDelayRatC2k) {
            // After the RAT word the C2K head uses single bytes, mode at 2 and count at 3, where
            // the other RATs have a 16-bit count at 2. The mode picks the search and also fills
            // the path slot of the key.
            const int mode = data[2];
            const int count = std::min<int>(data[3], std::min(recordLimit, lib::kC2kDpdDelayBands));
            Search& search = SearchFor(phone, rat, mode);
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* at =
                    data + sizeof(lib::C2kDpdDelayRequestHead) +
                    sizeof(lib::C2kDpdDelayBandRecord) * static_cast<std::size_t>(i);
                search.settings.emplace_back(at, at + sizeof(lib::C2kDpdDelayBandRecord));
                search.held.emplace_back(rat, at[0], 0, static_cast<std::uint16_t>(mode));
            }
        } else {
            known = false;
        }
    });
    return known;
}

bool StartSearch(int handle, const lib::DpdDelayStartReq& request, int bandLimit) {
    const std::uint8_t* data = request.data;
    const std::uint16_t rat = U16(data);
    if (rat != lib::kDpdDelayRatLte && rat != lib::kDpdDelayRatWcdma &&
        rat != lib::kDpdDelayRatC2k) {
        return false;
    }
    Phones().Update(handle, [&](DelayPhone& phone) {
        const int mode = rat == lib::kDpdDelayRatC2k ? data[2] : 0;
        Search& search = phone.searches[{rat, mode}];
        std::vector<std::uint16_t> bands;
        if (rat == lib::kDpdDelayRatC2k) {
            for (int i = 0; i < std::min<int>(data[4], lib::kC2kDpdDelayBands); ++i) {
                bands.push_back(data[5 + i]);
            }
        } else {
            for (int i = 0; i < bandLimit; ++i) {
                bands.push_back(U16(data + 4 + 2 * i));
            }
        }
        for (const ElementKey& key : search.held) {
            // An LTE start searches every route given; WCDMA and C2K the bands listed.
            if (rat == lib::kDpdDelayRatLte ||
                std::find(bands.begin(), bands.end(), std::get<1>(key)) != bands.end()) {
                // Keys are appended, so a second start with other bands widens the search; a
                // repeated key changes nothing, as AnswerResults stops at the first match.
                search.searched.push_back(key);
            }
        }
        // Set even when no band matched, so the next settings replace these instead of adding to
        // them.
        search.started = true;
    });
    return true;
}

// Works in two steps: the request is turned into a list of asked keys, then each key is looked up
// among the searched ones and its record written at the slot of its place in the request. The
// return value counts the slots gone through, not the records filled.
int AnswerResults(int handle, const lib::DpdDelayResultReq& request, std::uint8_t* confirm,
                  std::size_t confirmSize, std::size_t resultAt, int recordLimit, bool* known) {
    const std::uint8_t* data = request.data;
    const std::uint16_t rat = U16(data);
    *known = true;
    return Phones().Read(handle, [&](const DelayPhone& phone) {
        std::vector<ElementKey> asked;
        std::size_t size = 0;
        if (rat == lib::kDpdDelayRatLte) {
            size = sizeof(lib::LteDpdDelayRouteResult);
            for (int i = 0; i < std::min<int>(U16(data + 2), 260); ++i) {
                // The request names route and path; the band is the held element's.
                asked.emplace_back(rat, 0, U16(data + 4 + 4 * i), U16(data + 6 + 4 * i));
            }
        } else if (rat == lib::kDpdDelayRatWcdma) {
            size = sizeof(lib::WcdmaDpdDelayBandResult);
            const auto found = phone.searches.find({rat, 0});
            const int count = U16(data + 2);
            for (int i = 0; i < std::min(count, recordLimit); ++i) {
                // Bands named by the V3 request; the V2 request names none and asks for the
                // held bands in order.
                const std::uint16_t named = U16(data + 4 + 2 * i);
                std::uint16_t band = named;
                // With 3 bands held and a V2 request for 4, slots 0 to 2 take the held bands and
                // slot 3 keeps band 0. Held bands are used even if the start did not list them;
                // their records then stay empty.
                if (named == 0 && found != phone.searches.end() &&
                    static_cast<std::size_t>(i) < found->second.held.size()) {
                    band = std::get<1>(found->second.held[static_cast<std::size_t>(i)]);
                }
                asked.emplace_back(rat, band, 0, 0);
            }
        } else if (rat == lib::kDpdDelayRatC2k) {
            size = sizeof(lib::C2kDpdDelayBandRecord);
            for (int i = 0; i < std::min<int>(data[3], lib::kC2kDpdDelayBands); ++i) {
                asked.emplace_back(rat, data[4 + i], 0, data[2]);
            }
        } else {
            *known = false;
            return 0;
        }
        const int mode = rat == lib::kDpdDelayRatC2k ? data[2] : 0;
        const auto found = phone.searches.find({rat, mode});
        int answered = 0;
        for (std::size_t i = 0; i < asked.size() && answered < recordLimit; ++i) {
            std::uint8_t* at = confirm + resultAt + size * i;
            // A record must fit whole: with resultAt 8, size 20 and a 60-byte confirm, the slots
            // end at 28, 48 and 68, so two are answered.
            if (at + size > confirm + confirmSize) {
                break;
            }
            // Counted before the lookup, so an element that was not searched still takes its slot
            // and leaves it as the caller zeroed it, keeping later records in line with the
            // request.
            ++answered;
            ElementKey key = asked[i];
            const ElementKey* searched = nullptr;
            if (found != phone.searches.end()) {
                for (const ElementKey& held : found->second.searched) {
                    // LTE keys are compared without the band, since the asked key holds 0 there;
                    // if two bands share a route and path, the one listed first in searched
                    // answers.
                    const bool same = rat == lib::kDpdDelayRatLte
                                          ? std::get<2>(held) == std::get<2>(key) &&
                                                std::get<3>(held) == std::get<3>(key)
                                          : held == key;
                    if (same) {
                        searched = &held;
                        break;
                    }
                }
            }
            if (searched == nullptr || phone.fault == ResultFault::kMissingRecords) {
                continue;
            }
            key = *searched;
            const auto [r, band, route, path] = key;
            // Only the label in slot 0 is shifted, from route 5 to 6 for example; the values below
            // are still looked up with the true route.
            const std::uint16_t answeredRoute =
                phone.fault == ResultFault::kWrongRoute && i == 0 ? route + 1 : route;
            if (rat == lib::kDpdDelayRatLte) {
                lib::LteDpdDelayRouteResult result{};
                result.band = band;
                result.route = answeredRoute;
                result.path = path;
                for (int s = 0; s < lib::kLteDpdDelaySubBands; ++s) {
                    for (int k = 0; k < lib::kLteDpdDelayTrPerSubBand; ++k) {
                        result.trValue[s][k] = static_cast<std::int16_t>(
                            TrOf(phone, handle, r, band, route, path, s, k));
                    }
                }
                std::memcpy(at, &result, sizeof result);
            } else if (rat == lib::kDpdDelayRatWcdma) {
                lib::WcdmaDpdDelayBandResult result{};
                result.band = phone.fault == ResultFault::kWrongRoute && i == 0 ? band + 1 : band;
                for (int s = 0; s < lib::kWcdmaDpdDelaySubBands; ++s) {
                    result.trValue[s] =
                        static_cast<std::int16_t>(TrOf(phone, handle, r, band, 0, 0, s, 0));
                }
                std::memcpy(at, &result, sizeof result);
            } else {
                lib::C2kDpdDelayBandRecord result{};
                result.bandClass = static_cast<std::uint8_t>(
                    phone.fault == ResultFault::kWrongRoute && i == 0 ? band + 1 : band);
                for (int s = 0; s < lib::kC2kDpdDelaySubBands; ++s) {
                    result.trValue[s] =
                        static_cast<std::int16_t>(TrOf(phone, handle, r, band, 0, path, s, 0));
                }
                std::memcpy(at, &result, sizeof result);
            }
        }
        return answered;
    });
}

}  // namespace dpd_delay
}  // namespace quorsim
