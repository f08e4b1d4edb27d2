// The ET smart characterisation's candidate over the phone's ET/DPD state and its ET routes
// (quorsim/et_v8_smart.h).

#include "bench/etdpd/et_v8_smart_phone.h"

#include <cstring>
#include <optional>

#include "bench/etdpd/dpd_v7_phone.h"
#include "bench/etdpd/et_v8_phone.h"
#include "bench/etdpd/etdpd_state.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;

namespace {

// Element sizes of the lists, indexed by their bit in the bitmap. ReadList checks bounds with
// these but copies sizeof(T) per element, so each must equal the size of the type read for that
// list.
constexpr std::uint32_t kListBytes[6] = {12, 2, 2, 24, 36, 20};

// The elements of list k, or false when its pair leaves the data area.
template <typename T>
bool ReadList(const lib::MmrfEtV8CandidateBlock& block, std::uint32_t bitmap, std::uint32_t k,
              std::vector<T>* out) {
    // A list whose bit is clear is left empty and counts as read; its offset and count are not
    // looked at.
    if ((bitmap & (1u << k)) == 0) {
        return true;
    }
    const lib::MmrfDpdV8PartPair& pair = block.lists[k];
    static_assert(sizeof(T) <= 36, "a list element");
    // The end is worked out in 64 bits, so a huge count cannot wrap round to a small end and pass
    // the check. Two entries of list 0 at offset 24 end at 24 + 2 * 12 = 48.
    const std::uint64_t end =
        static_cast<std::uint64_t>(pair.offset) + std::uint64_t{pair.count} * kListBytes[k];
    if (end > sizeof block.data) {
        return false;
    }
    out->resize(pair.count);
    if (pair.count != 0) {
        std::memcpy(out->data(), block.data + pair.offset, std::size_t{pair.count} * sizeof(T));
    }
    return true;
}

void SetStatus(const std::string& text, lib::MmrfEtV8CandidateCnf* confirm) {
    PutDpdStatus(text, confirm->statusMsg);
}

}  // namespace

// Decodes the lists first, then judges them in a fixed order: list shape, bandwidths, and last the
// status knob. The first failure sets the status text and leaves the candidate held before, and
// the count of those taken, as they were.
void TakeEtV8Candidate(int handle, const lib::MmrfEtV8CandidateReq& request,
                       const lib::MmrfEtV8CandidateBlock& block,
                       lib::MmrfEtV8CandidateCnf* confirm) {
    EtV8Candidate candidate;
    candidate.rat = request.rat;
    candidate.bitmap = request.candidateBitmap;
    candidate.bwCount = request.numOfBw;
    const std::uint32_t bitmap = request.candidateBitmap;
    // The reads stop at the first list that leaves the data area, so later ones may be unread;
    // `inside` being false then rejects the whole request.
    const bool inside = ReadList(block, bitmap, 0, &candidate.entries) &&
                        ReadList(block, bitmap, 1, &candidate.paCandidates) &&
                        ReadList(block, bitmap, 2, &candidate.etmCandidates) &&
                        ReadList(block, bitmap, 3, &candidate.gcCodes) &&
                        ReadList(block, bitmap, 4, &candidate.initialDelay) &&
                        ReadList(block, bitmap, 5, &candidate.rbSettings);
    const std::size_t n = candidate.entries.size();
    // The PA, ETM and GC lists are matched to the bandwidth entries by position, so when sent they
    // need one element per entry. With three entries, a PA list of two gives LIST_ERROR, while a
    // PA list that was not sent passes.
    const auto perEntry = [n](std::size_t count, std::uint32_t k, std::uint32_t bits) {
        return (bits & (1u << k)) == 0 || count == n;
    };
    // A numOfBw of 0 skips the comparison with the entry count. Bits above the six known lists
    // reject the request. The counts of lists 4 and 5 are not tied to the entries.
    const bool consistent = inside && (request.numOfBw == 0 || request.numOfBw == n) &&
                            perEntry(candidate.paCandidates.size(), 1, bitmap) &&
                            perEntry(candidate.etmCandidates.size(), 2, bitmap) &&
                            perEntry(candidate.gcCodes.size(), 3, bitmap) && (bitmap >> 6) == 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (!consistent) {
            SetStatus("LIST_ERROR", confirm);
            return;
        }
        // Each entry must name a known segment before anything is held, so one unknown bandwidth
        // refuses the whole candidate.
        for (const lib::MmrfEtV8BwInfo& entry : candidate.entries) {
            if (KnownEtV8Bandwidth(phone.etV8, entry) == nullptr) {
                SetStatus("BW_MISSING", confirm);
                return;
            }
        }
        SetStatus(phone.etV8Smart.knobs.candidateStatus, confirm);
        // Any other knob text is reported to the caller as it stands, and the candidate is
        // dropped.
        if (phone.etV8Smart.knobs.candidateStatus == "OK") {
            phone.etV8Smart.candidate = candidate;
            ++phone.etV8Smart.candidatesTaken;
        }
    });
}

// Replaces all the knobs at once. A candidate already held stays; the new status applies from the
// next one sent.
void SetEtV8SmartKnobs(int handle, const EtV8SmartKnobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.etV8Smart.knobs = knobs; });
}

std::optional<EtV8Candidate> HeldEtV8Candidate(int handle) {
    std::optional<EtV8Candidate> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { held = phone.etV8Smart.candidate; });
    return held;
}

// Ending the characterisation clears the candidate but not this count.
unsigned EtV8CandidatesTaken(int handle) {
    unsigned taken = 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { taken = phone.etV8Smart.candidatesTaken; });
    return taken;
}

// Puts the held candidate's choices for one calibration type into the routes the phone holds.
// Without a held candidate nothing changes, so it must run after TakeEtV8Candidate and before
// EndEtV8SmartChar. Other calibration types store nothing.
void RunEtV8Candidate(int handle, std::uint32_t calibrationType) {
    constexpr std::uint32_t kEtmType = 2;
    constexpr std::uint32_t kPaBiasType = 3;
    constexpr std::uint32_t kGcType = 4;
    constexpr int kCandidateLuts = 3;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (!phone.etV8Smart.candidate) {
            return;
        }
        const EtV8Candidate& c = *phone.etV8Smart.candidate;
        // The RAT value is read as a field value first and as a select value only if that fails.
        // If neither fits, the RAT stays unset and routes are matched by band alone.
        std::optional<EtRat> rat = RatOfField(c.rat);
        if (!rat) {
            rat = RatOfSelect(c.rat);
        }
        if (calibrationType == kGcType) {
            // The segments this GC run calibrated, which the full GC answer names.
            phone.etLastRun.clear();
            // An unset RAT is recorded with 16, like the RATs other than NR.
            const std::uint16_t field = rat && *rat == EtRat::kNr ? 32 : 16;
            for (const lib::MmrfEtV8BwInfo& entry : c.entries) {
                phone.etLastRun.emplace_back(field, entry.band, entry.compRoute,
                                             entry.bwBoundaryKhz);
            }
        }
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            for (std::size_t r = 0; r < phone.truth.routes.size() && r < phone.held.size(); ++r) {
                const RouteTruth& truth = phone.truth.routes[r];
                // Matching goes by band and RAT, not by comp_route, so one entry can set several
                // held routes. When two entries share a band, the later one overwrites the
                // earlier.
                if (truth.band != c.entries[i].band || (rat && truth.rat != *rat)) {
                    continue;
                }
                HeldRoute& held = phone.held[r];
                // The index checks cover lists that were not sent, which are empty. A candidate
                // number out of range is skipped, and the route keeps its earlier value.
                if (calibrationType == kEtmType && i < c.etmCandidates.size() &&
                    c.etmCandidates[i] < kEtmCandidates) {
                    held.etm = c.etmCandidates[i];
                } else if (calibrationType == kPaBiasType && i < c.paCandidates.size() &&
                           c.paCandidates[i] < kBiasCandidates) {
                    held.HoldCodeWord(truth.bias[c.paCandidates[i]].codeWord);
                } else if (calibrationType == kGcType && i < c.gcCodes.size()) {
                    for (int s = 0; s < kSubBands; ++s) {
                        for (int l = 0; l < kLuts; ++l) {
                            // The candidate stores three LUT codes per sub-band. Held LUT 0 takes
                            // candidate LUT 2 and any other takes LUT 1; candidate LUT 0 is not
                            // used. For sub-band 2, held LUT 0 reads code 2 * 3 + 2 = 8.
                            const int lut = l == 0 ? 2 : 1;
                            held.gc[s][l] = c.gcCodes[i][s * kCandidateLuts + lut];
                        }
                    }
                }
            }
        }
    });
}

// Later runs find no candidate and do nothing; the settings they already put into the held routes
// remain.
void EndEtV8SmartChar(int handle) {
    UpdatePhone(handle, [](EtDpdPhone& phone) { phone.etV8Smart.candidate.reset(); });
}

namespace {

constexpr std::uint16_t kMostEtmEntries = 16;
constexpr std::uint16_t kMostPaEntries = 3;

// Whether the phone has an eighth-generation ET route of the RAT with that comp_route.
bool HasEtV8Route(const EtDpdPhone& phone, EtRat rat, std::uint16_t compRoute) {
    for (const DpdV8Route& route : phone.etV8.routes) {
        if (route.rat == rat && route.compRoute == compRoute) {
            return true;
        }
    }
    return false;
}

// Each chosen (group, candidate) of the rows, or false when one cannot be placed.
template <typename Entry>
bool PlaceRows(const EtDpdPhone& phone, EtRat rat, const Entry* updates, std::uint16_t rows,
               std::uint16_t most, int candidates) {
    // Only checks and changes nothing, so callers can refuse all the rows before the first is
    // stored. Zero rows pass.
    for (std::uint16_t i = 0; i < rows; ++i) {
        const Entry& row = updates[i];
        const std::uint16_t count = row.validCnt;
        // This comes before any element is read: it keeps the loop inside the row's arrays and
        // ensures that the element at index 0, which the answers use, is filled.
        if (count == 0 || count > most) {
            return false;
        }
        for (std::uint16_t e = 0; e < count; ++e) {
            // The top byte of a group index is the comp_route and, for ETM, the low byte is the
            // gear: 0x05000002 means comp_route 5, gear 2.
            const auto compRoute = static_cast<std::uint16_t>(row.groupIdx[e] >> 24);
            if (!HasEtV8Route(phone, rat, compRoute) || row.candidateIdx[e] >= candidates) {
                return false;
            }
        }
    }
    return true;
}

// Expects rows that PlaceRows has passed, as it checks no counts or candidates itself. `hold` is
// called for each held route with the RAT and comp_route, whatever its band; if several elements
// name the same route, the last one stays.
template <typename Entry, typename Hold>
void HoldRows(EtDpdPhone& phone, EtRat rat, const Entry* updates, std::uint16_t rows,
              const Hold& hold) {
    for (std::uint16_t i = 0; i < rows; ++i) {
        for (std::uint16_t e = 0; e < updates[i].validCnt; ++e) {
            const auto compRoute = static_cast<std::uint16_t>(updates[i].groupIdx[e] >> 24);
            for (std::size_t r = 0; r < phone.truth.routes.size() && r < phone.held.size(); ++r) {
                if (phone.truth.routes[r].rat == rat &&
                    phone.truth.routes[r].compRoute == compRoute) {
                    hold(phone.truth.routes[r], phone.held[r], updates[i].candidateIdx[e]);
                }
            }
        }
    }
}

}  // namespace

// Returns false, with nothing touched, for an unknown RAT select or too many rows. Rows that
// cannot be placed still return true, but the confirm and results are left as the caller set them,
// so setStatus tells the two outcomes apart.
bool StoreEtV8EtmResult(int handle, const lib::EtBiasTuningResultReq& request,
                        const lib::EtmUpdateEntry* updates, lib::EtBiasTuningResultCnf* confirm,
                        lib::EtV8EtmUpdateResult* results) {
    const std::optional<EtRat> rat = RatOfSelect(request.ratSel);
    if (!rat || request.dataNum > lib::kEtmUpdateEntries) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (!PlaceRows(phone, *rat, updates, request.dataNum, kMostEtmEntries, kEtmCandidates)) {
            return;
        }
        HoldRows(phone, *rat, updates, request.dataNum,
                 [](const RouteTruth&, HeldRoute& held, std::uint16_t c) { held.etm = c; });
        for (std::uint16_t i = 0; i < request.dataNum; ++i) {
            const lib::EtmUpdateEntry& row = updates[i];
            lib::EtV8EtmUpdateResult& out = results[i];
            // A row's answer carries one block, taken from its first group, and the register
            // addresses follow from it.
            const auto block = static_cast<std::uint16_t>(row.groupIdx[0] >> 24);
            out.blockIdx = block;
            out.dataIdx = i;
            for (int k = 0; k < lib::kEtV8EtmRegisters; ++k) {
                out.addr[k] = EtV8EtmRegister(block, k);
                // One address serves all elements of the row, whose words differ by gear and
                // candidate.
                for (std::uint16_t e = 0; e < row.validCnt; ++e) {
                    const auto gear = static_cast<std::uint16_t>(row.groupIdx[e] & 0xFFu);
                    out.value[e][k] = EtV8EtmWord(gear, row.candidateIdx[e], k);
                }
            }
        }
        confirm->setStatus = 1;
        confirm->dataNum = request.dataNum;
    });
    return true;
}

// Follows the same steps and return rule as the ETM store, with its own row and element limits.
bool StoreEtV8PaResult(int handle, const lib::EtBiasTuningResultReq& request,
                       const lib::EtV8PaUpdateEntry* updates, lib::EtBiasTuningResultCnf* confirm,
                       lib::EtV8PaUpdateResult* results) {
    const std::optional<EtRat> rat = RatOfSelect(request.ratSel);
    if (!rat || request.dataNum > lib::kEtV8PaUpdateEntries) {
        return false;
    }
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (!PlaceRows(phone, *rat, updates, request.dataNum, kMostPaEntries, kBiasCandidates)) {
            return;
        }
        HoldRows(phone, *rat, updates, request.dataNum,
                 [](const RouteTruth& truth, HeldRoute& held, std::uint16_t c) {
                     // PlaceRows has limited c to below kBiasCandidates, which keeps this lookup
                     // within the bias candidates.
                     held.HoldCodeWord(truth.bias[c].codeWord);
                 });
        for (std::uint16_t i = 0; i < request.dataNum; ++i) {
            const lib::EtV8PaUpdateEntry& row = updates[i];
            lib::EtV8PaUpdateResult& out = results[i];
            const auto block = static_cast<std::uint16_t>(row.groupIdx[0] >> 24);
            out.blockIdx = block;
            out.dataIdx = i;
            for (std::uint16_t e = 0; e < row.validCnt; ++e) {
                // Unlike the ETM answer, the address depends on the element's position too, so
                // each element has its own set of registers.
                for (int k = 0; k < lib::kPaRegisters; ++k) {
                    out.addr[e][k] = EtV8PaRegister(block, e, k);
                    out.cw[e][k] = EtV8PaWord(0, row.candidateIdx[e], e, k);
                }
            }
        }
        confirm->setStatus = 1;
        confirm->dataNum = request.dataNum;
    });
    return true;
}

}  // namespace etdpd
}  // namespace quorsim
