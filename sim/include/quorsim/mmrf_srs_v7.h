#pragma once
// The SRS (sounding reference signal) Tx compensation exchange of the V7 LTE and NR phones.
// The phone lists, per RAT, its SRS compensation routes: every Tx truth route of the RAT with
// SRS carkits (quorsim/mmrf_truth.h), in route order, with its band, its route index and its
// carkits with their parameters. A round is the instrument's SRS plan (started first) and the
// phone's SRS request: for each request entry, each frequency row and each carkit column the
// phone transmits the SRS at the entry's Prf through that carkit by the truth's law (without
// any held compensation); the instrument's value of (band block i, row s, column c) is that
// power through the DUT's Tx link with the power noise. A round whose band blocks do not meet
// the request's entries (band, frequencies, carkits, in order) fails the fetch with the reason.
//
// The NVRAM write stores each record under (RAT, route), replacing what the phone held; the
// phone then transmits the SRS of carkit k on a frequency of the record raised by the held
// compensation of k at that frequency.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorsim {
namespace mmrf_srs_v7 {

// A round the phone ran, as it saw it.
struct RoundRecord {
    std::uint32_t rat = 0;
    std::uint16_t entries = 0;
    std::uint8_t switchTime = 0;
    std::uint8_t instrumentBands = 0;  // of the plan started before it
    bool bandCombine = false;
    std::int32_t carkit = -1;                // the plan's carkit word
    std::vector<std::uint16_t> routes;       // of the request's entries, in order
    std::vector<std::uint8_t> carkitCounts;  // of the request's entries
    bool aligned = false;
    std::string reason;
};
std::vector<RoundRecord> Rounds(int handle);

// A compensation record the phone holds.
struct HeldRecord {
    std::uint16_t band = 0;
    std::uint16_t maxPower = 0;  // 1/32 dBm
    std::array<std::uint32_t, 3> frequencyKhz{};
    std::array<std::array<std::int16_t, 4>, 12> compensation{};  // [carkit][channel], 1/32 dB
};
std::optional<HeldRecord> Held(int handle, int rat, std::uint16_t route);
// The record counts of the NVRAM writes, in order.
std::vector<std::uint16_t> NvramWrites(int handle);
// What the phone transmits (dBm) for an SRS asked for at `prfDbm` through a carkit at a
// frequency of the route's held record; none when nothing is held for the route, the record
// does not list the frequency or the truth lacks the route.
std::optional<double> HeldSrsOutputDbm(int handle, int rat, std::uint16_t route,
                                       std::uint8_t carkit, std::uint32_t frequencyKhz,
                                       double prfDbm);

}  // namespace mmrf_srs_v7
}  // namespace quorsim
