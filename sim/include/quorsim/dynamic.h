#pragma once
// What a simulated phone of the two newest multi-mode RF interfaces answers to the dynamic
// queries: per RAT (0 LTE, 1 NR) the rows of each query id, the band information, the V7 TAS
// verify lists, the ATC entries per band and direction, and the antenna items of its TAS
// states. Rows are kept as the phone sends them (element sizes of the interface tables).
// Each handle has its own profile; ResetBench empties them.

#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace quorsim {
namespace dynamic {

using Rows = std::vector<std::uint8_t>;

struct DynamicProfile {
    std::map<std::uint32_t, Rows> lists[2];
    // A V9 data answer reports this many more elements for an id than the phone sends.
    std::map<std::uint32_t, std::uint32_t> v9OverCount[2];
    std::map<std::uint32_t, Rows> bandInfo[2];
    std::uint8_t tasVerifyHeader = 0;
    Rows tasVerifyLists[6];  // 18-byte entries
    // ATC entries (20 bytes each) by RAT, band and direction (0 Tx, 2 Rx).
    std::map<std::tuple<std::uint32_t, std::uint16_t, std::uint32_t>, Rows> atc;
    // Antenna items (8 bytes each) a TAS state uses, by state; a state without an entry
    // uses two items derived from its number.
    std::map<std::uint16_t, Rows> antennaItems;
    // The antenna answer claims this many more states (or items per state) than it holds.
    std::uint16_t antInfoExtraStates = 0;
    std::uint8_t antennaItemsClaimed = 0;  // 0: the real item count
    // States the phone reports under another kind than the asked direction (0 Tx, 1 Rx).
    std::map<std::uint16_t, std::uint8_t> antennaKinds;
};

template <typename Row>
void Append(Rows* rows, const Row& row) {
    const std::size_t at = rows->size();
    rows->resize(at + sizeof row);
    std::memcpy(rows->data() + at, &row, sizeof row);
}

// The calibration-data type map of a RAT (query 26) as (key, value) pairs, replacing the
// profile's: key 0 the Tx base type (0 plain, 8 WEXA1, 10 APT2), key 1 the Rx base type (2
// plain, 9 WEXA1), key 4 the TAS Tx type (1 plain, 11 APT2). The V9-interface phone lists
// the plain types.
void SetCalDataTypeMap(int handle, std::uint32_t rat,
                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs);

void SetProfile(int handle, const DynamicProfile& profile);
DynamicProfile Profile(int handle);

// The V8-interface ("Dorn") and V9-interface ("Elva") phones the tests use: the dynamic
// profile plus the capability words (LTE RF generation 6 or 7, the MMRF query bits) that
// announce it. The phone's truth record also gets its LTE and NR routes, drawn from the
// phone's seed (quorsim/mmrf_truth.h): the V9-interface phone one per verify row of its
// profile, keyed by verify index; the V8-interface phone one per Tx and Rx type-1 info row,
// keyed by calibration index. Frequencies of the rows are in kHz.
DynamicProfile DornProfile();
DynamicProfile ElvaProfile();
void UseDornPhone(int handle);
void UseElvaPhone(int handle);
// The V9-interface phone's NR routes beside its LTE ones (after UseElvaPhone): band n1 with Tx
// verify index 50 (calibration index 500, 1920 to 1980 MHz, two bandwidths from 10 MHz) paired
// with Rx verify index 60 (calibration index 600, 2110 to 2170 MHz, eLNA types 3 and 4), the
// LTE gain modes and MRX list as NR's, n1 in the NR band lists, NR capability generation 3
// (the V9 interface); the truth record gets the routes (drawn from the phone's seed, the LTE
// ones unchanged).
void UseElvaNrRoutes(int handle);
// The V8-interface phone's band 1 split (after UseDornPhone): the type-1 split-band rows
// (query 25) give calibration index 40, whose second entry is an anchor route, these
// sub-bands (kHz), and the MMRF capability announces the rows.
void UseDornSplitBands(int handle,
                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& subbands);

}  // namespace dynamic
}  // namespace quorsim
