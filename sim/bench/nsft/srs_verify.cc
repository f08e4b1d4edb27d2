/*
 * Answers two NR queries from what the bench knows of a phone: the list of Tx routes to verify and
 * the downlink frequency for each uplink band. Both start from the phone's multi-mode Tx routes,
 * filtered to NR. A verify list set by a test replaces the derived one, and a fault can falsify
 * the count told. These overrides are kept per handle in one store, which the srs functions write
 * and the answers read.
 */
#include "bench/nsft/srs_verify.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/nsft/nr_nsft_model.h"
#include "quorsim/nsft_srs.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

constexpr int kNrRat = 1;

// An unset list means the one derived from the phone's routes; a set but empty list is an override
// too and answers zero entries.
struct SrsPhone {
    std::optional<std::vector<Q::NrTasVerifyEntry>> list;
    SrsFaults faults;
};

PerHandleStore<SrsPhone>& Phones() {
    static PerHandleStore<SrsPhone> phones;
    return phones;
}

// A negative car-kit number, meaning none, becomes 0xFF in the record's byte.
std::uint8_t CarkitByte(Bench& bench, int band, int portType) {
    const int carkit = bench.RfPorts().BandCarkit(SimRat::kNr, band, portType);
    return static_cast<std::uint8_t>(carkit < 0 ? 0xFF : carkit);
}

// Makes one entry per NR Tx route, so a band with two routes appears twice, and stops adding once
// the confirm's capacity is reached.
std::vector<Q::NrTasVerifyEntry> DefaultList(Bench& bench, int handle) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    std::vector<Q::NrTasVerifyEntry> list;
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first != kNrRat || list.size() == Q::kNrTasVerifyEntries) {
            continue;
        }
        Q::NrTasVerifyEntry entry{};
        entry.band = static_cast<std::uint16_t>(route.band);
        entry.txRoute = static_cast<std::uint16_t>(key.second);
        for (const auto& [rxKey, rx] : truth.mmrf.rx) {
            // The band's first NR Rx route is the sync route; a band without one keeps 0 from the
            // cleared entry.
            if (rxKey.first == kNrRat && rx.band == route.band) {
                entry.rxSyncRoute = static_cast<std::uint16_t>(rxKey.second);
                break;
            }
        }
        entry.txCarkit = CarkitByte(bench, route.band, 0);
        entry.rxmCarkit = CarkitByte(bench, route.band, 1);
        entry.rxdCarkit = CarkitByte(bench, route.band, 2);
        list.push_back(entry);
    }
    return list;
}

}  // namespace

void FillTasVerifyList(Bench& bench, int handle, Q::NrTasVerifyListConfirm* confirm) {
    const SrsPhone phone = Phones().Get(handle);
    const std::vector<Q::NrTasVerifyEntry> list =
        phone.list ? *phone.list : DefaultList(bench, handle);
    const std::size_t held = std::min(list.size(), Q::kNrTasVerifyEntries);
    std::copy(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(held), confirm->entries);
    // A fault changes only the count, not the entries, so the two may then disagree. Entries past
    // those held are left as the caller passed them.
    confirm->count = phone.faults.verifyCount.value_or(static_cast<std::uint16_t>(held));
}

bool FillSfftSyncList(Bench& bench, int handle, std::uint32_t count,
                      const std::uint32_t* excludedBands, Q::NrSfftSyncConfirm* confirm) {
    // The list is read only up to its mark, and a mark must close it.
    if (excludedBands == nullptr || count > Q::kNrSfftSyncEntries ||
        excludedBands[count] != Q::kNrSfftSyncListEnd) {
        return false;
    }
    const std::vector<std::uint32_t> excluded(excludedBands, excludedBands + count);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    std::vector<int> bands;
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first != kNrRat || std::count(bands.begin(), bands.end(), route.band) != 0 ||
            std::count(excluded.begin(), excluded.end(), static_cast<std::uint32_t>(route.band)) !=
                0) {
            continue;
        }
        // The middle of the route's uplink range is mapped: 1920000 to 1980000 kHz asks for the
        // downlink of 1950000. A band is noted only after this succeeds, so a later route of the
        // same band gets another try.
        const auto dl = NrDownlinkKhz(route.band, (route.lowKhz + route.highKhz) / 2);
        if (!dl || bands.size() == Q::kNrSfftSyncEntries) {
            continue;
        }
        Q::NrSfftSyncEntry& entry = confirm->entries[bands.size()];
        entry.ulBand = entry.dlBand = static_cast<std::uint16_t>(route.band);
        entry.dlFrequencyKhz = *dl;
        bands.push_back(route.band);
    }
    confirm->count = static_cast<std::uint8_t>(bands.size());
    return true;
}

void ResetSrs() {
    Phones().Reset();
}

namespace srs {

void SetVerifyList(int handle, const std::vector<Q::NrTasVerifyEntry>& list) {
    Phones().Update(handle, [&](SrsPhone& phone) { phone.list = list; });
}

// Chooses as FillTasVerifyList does, but gives a set list uncut and takes no account of the count
// fault.
std::vector<Q::NrTasVerifyEntry> VerifyList(int handle) {
    const SrsPhone phone = Phones().Get(handle);
    return phone.list ? *phone.list : DefaultList(Bench::Instance(), handle);
}

void SetFaults(int handle, const SrsFaults& faults) {
    Phones().Update(handle, [&](SrsPhone& phone) { phone.faults = faults; });
}

SrsFaults Faults(int handle) {
    return Phones().Get(handle).faults;
}

}  // namespace srs
}  // namespace quorsim
