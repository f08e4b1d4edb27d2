#pragma once
// The seventh-generation DPD calibration of a simulated phone (the ET/DPD phone of
// quorsim/etdpd.h, one per handle).
//
// Capability: the phone lists its DPD routes (band, component route) of each RAT in the
// truth's order, each with up to four bandwidths (block count, boundary, valid). The V7 query
// answers the first 100 routes of the RAT, the V7_2 query the first 500; a RAT code that is
// neither 16 (LTE) nor 32 (NR) is an invalid argument.
//
// Partial command: each bandwidth entry takes blk_num consecutive blocks of the block record
// (the plain form carries no TR values, which the phone then holds as 0). The phone holds an
// entry with its blocks when it names a valid bandwidth of one of its routes with the block
// count of the capability; status_msg "OK" when it held every entry, "BW_MISSING" (and
// nothing held) when an entry names no such bandwidth. Holding a bandwidth again drops its
// earlier results. Entries whose blocks pass the 40 of the record are an invalid argument.
//
// Start: every entry must name a held bandwidth with its block count and a non-zero DPD
// calibration frequency; the phone then calibrates each one,
// keeping the start entry (TPC offset and frequency), and answers "OK". The first entry that
// does not qualify stops it: "BW_NOT_SET" (not held) or "FREQ_ERROR" (frequency 0) with the
// curr_* fields naming that entry, and nothing of the round is calibrated.
//
// Results of a calibrated bandwidth, per block b (the capability's order):
//   PA gain of level n = initial PA gain + round(32 g(band, route, b)) (+ noise, 1/32 dB)
//   g(band, route, b)  = gainDb[b] of the route's truth, the last one for blocks beyond it
//   norm[j][n]         = Hash(band, route, boundary, b, j, n) & 0x3FF
//   LUT gain           = Hash(band, route, boundary, b, j, n, d, c), edges likewise
// the other fields as held; the bandwidth's entry as held with cal done 1. "OK" when every
// asked bandwidth was calibrated, else "NOT_CALIBRATED" with nothing answered; asked
// bandwidths whose blocks pass 17 are an invalid argument.
//
// A calibrated bandwidth also sets the supply of the PA model's route of its band and number
// (quorsim/etdpd.h): its first block's six PA levels become the route's APT gears, Prf / 32 dBm
// and DC-DC level / 10 V, as Tx tuning data would.
//
// Knobs: the partial status "ERR" (nothing held), the result count off by a number, the results
// in reverse order, the start status text (a text other than "OK" calibrates nothing and names
// the first entry).
// A refused or failing call leaves its confirm zeroed.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/quor_core_mmrf_dpd_v7_records.h"
#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

struct DpdV7Bandwidth {
    std::uint16_t blkNum = 1;
    std::uint32_t boundaryKhz = 0;
    bool valid = true;
};

struct DpdV7Route {
    EtRat rat = EtRat::kLte;
    std::uint16_t band = 0;
    std::uint16_t compRoute = 0;
    std::vector<DpdV7Bandwidth> bandwidths;  // at most four (five for the eighth generation)
    std::vector<double> gainDb = {0.0};      // g per block, dB
};

struct DpdV7Knobs {
    bool partialStatusErr = false;  // the partial confirm says "ERR" and holds nothing
    int resultCountOffset = 0;      // added to the result confirm's num_of_bw
    std::string startStatus = "OK";
    double gainNoiseDb = 0.0;  // Gaussian noise on each result PA gain
    // The bandwidth results, with their blocks, in the reverse of the asked order.
    bool resultsReversed = false;
};

struct DpdV7Truth {
    std::vector<DpdV7Route> routes;
    DpdV7Knobs knobs;
};

// A handle's phone starts with LTE band 1 route 7 (four bandwidths, the second not valid,
// blocks 1, 1, 2, 1), band 1 route 9 and band 3 route 2 (three blocks), and gains drawn from
// the seed.
DpdV7Truth DrawDpdV7Truth(std::uint64_t seed);
void SetDpdV7Truth(int handle, const DpdV7Truth& truth);
DpdV7Truth DpdV7TruthOf(int handle);
void SetDpdV7Knobs(int handle, const DpdV7Knobs& knobs);

// What the phone holds of a bandwidth.
struct DpdV7Held {
    QUORCalibrationLibrary::MmrfDpdV7BwEntry entry{};
    std::vector<QUORCalibrationLibrary::MmrfDpdV7Block> blocks;
    bool withTrValues = false;  // taken by the Ext form
    std::optional<QUORCalibrationLibrary::MmrfDpdV7StartEntry> started;
    std::uint16_t performanceCheck = 0;
};
std::optional<DpdV7Held> HeldDpdV7(int handle, EtRat rat, std::uint16_t band,
                                   std::uint16_t compRoute, std::uint32_t boundaryKhz);
// How many partial commands, start rounds and result reads the phone took, in order, with
// their bandwidth counts ('P', 'S', 'R').
std::vector<std::pair<char, unsigned>> DpdV7Exchanges(int handle);

// The 32-bit hash the phone's LUT gains and norms come from.
std::uint32_t DpdV7Hash(std::initializer_list<std::uint32_t> words);

}  // namespace etdpd
}  // namespace quorsim
