#pragma once
// The eighth-generation DPD calibration of a simulated phone (the ET/DPD phone of
// quorsim/etdpd.h, one per handle). The phone calibrates with its own feedback receiver: no
// instrument and no cable take part.
//
// What it tells: the route records of each RAT (dynamic query 19) in the truth's order, each
// with up to five bandwidths (block count, boundary, valid), and the cal-data info records
// (query 20): type 0 with the parts it takes before the calibration, type 1 with those it
// answers after it, each with an info byte. UseDpdV8Phone writes both into the handle's
// dynamic profile (and announces the V8 dynamic queries), sets the LTE special functions
// (byte 264: route map when bits 0 and 2 are set) and the pattern request (byte 320 bit 4)
// of the capability profile, and makes the phone expect its V8 LTE calibration waveform
// when it asks for one.
//
// SetDpd: the header's num_of_bw bandwidths are the bandwidth-info records of part 0; each
// other part of the header's bitmap whose pair has records must hold one per block (the
// blocks of each bandwidth in turn), inside the data area. A bandwidth must be a valid one of
// a route of the RAT with the truth's block count (its reserved field 0), and the info byte the
// type-0 one or, when the phone announces it, the smart characterisation's type-4 one. The phone
// then holds the parts of each bandwidth (holding it again drops its results) and answers "OK";
// else "BW_MISSING", "PART_COUNT_ERROR" or "INFO_ERROR" and holds nothing.
//
// Start: every entry must name a held bandwidth with its block count, else "BW_NOT_SET" with
// the curr_* fields naming it; when the phone asks for the pattern it must hold the RAT's
// calibration waveform, else "PATTERN_MISSING". The phone calibrates every entry at once.
// Results of a calibrated bandwidth (band, route, boundary kHz), per block b:
//   control            = held, cal done 1
//   PA gain of level n = held + round(32 (g(b) + noise))  (1/32 dB)
//   Tx compensation    = held + round(32 g(b))
//   g(b)               = gainDb[b] of the route's truth, the last one for blocks beyond it
//   LUT gain           = DpdV8Hash(band, route, boundary, b, j, n, d, c); edge k, e: j = 100 + 10k
//   + e norm [j][n]        = (DpdV8Hash(band, route, boundary, b, j, n) & 0x3FF) - 512, edges
//   likewise CHEQ               = held, cal done 1, data0 of case c word i = DpdV8Hash(band, route,
//                        boundary, b, 200 + c, i)
//
// GetDpd: the listed bandwidths' results, the parts of the header's bitmap laid out from the
// last one (CHEQ first, the bandwidth infos last), each part's records of all bandwidths in
// turn from its pair's offset; the confirm's bitmap is the
// header's, num_of_bw the list's count. "NOT_CALIBRATED" (nothing answered) when a bandwidth
// has no results, "INFO_ERROR" for an info byte other than the type-1 one; a list whose
// records pass the data area is an invalid argument.
//
// Knobs: each command's status text (a text other than "OK" changes nothing), the GetDpd
// num_of_bw off by a number, the results in reverse order, a PA gain pair count off by a
// number, a CHEQ pair whose records reach past the area, noise on the PA gains.
// A refused or failing call leaves its confirm zeroed.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_dpd_v8_records.h"
#include "quorsim/dpd_v7.h"
#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

// A route record's bandwidths and gains are those of the seventh generation's (up to five
// bandwidths here).
using DpdV8Bandwidth = DpdV7Bandwidth;
using DpdV8Route = DpdV7Route;

struct DpdV8Knobs {
    std::string setStatus = "OK";
    std::string startStatus = "OK";
    std::string getStatus = "OK";
    int getCountOffset = 0;  // added to the GetDpd confirm's num_of_bw
    bool resultsReversed = false;
    int paGainPairCountOffset = 0;  // added to the GetDpd PA gain pair's count
    bool cheqPairBeyondArea = false;
    double gainNoiseDb = 0.0;  // Gaussian noise on each result PA gain
};

struct DpdV8Truth {
    std::vector<DpdV8Route> routes;
    std::uint32_t setBitmap = 0x17;  // control, PA gain and CHEQ with the bandwidth info
    std::uint32_t getBitmap = 0x1F;  // every part
    std::uint8_t setInfo = 0x21;
    std::uint8_t getInfo = 0x42;
    // The smart characterisation's set record (type 4); announced only when its info is not 0.
    // SetDpd takes its info byte as well.
    std::uint32_t scSetBitmap = 0x07;
    std::uint8_t scSetInfo = 0;
    bool wantsPattern = true;
    DpdV8Knobs knobs;
};

// Three route records: LTE band 1 route 3 (20 and 60 MHz of four blocks, 100 MHz not
// valid), band 1 route 5 (20 MHz of four blocks, 40 MHz of one) and band 3 route 2 (20 MHz
// of four blocks, 40 MHz of one), gains drawn from the seed.
DpdV8Truth DrawDpdV8Truth(std::uint64_t seed);
// The phone of the truth, announced as above.
void UseDpdV8Phone(int handle, const DpdV8Truth& truth);
DpdV8Truth DpdV8TruthOf(int handle);
void SetDpdV8Knobs(int handle, const DpdV8Knobs& knobs);

// What the phone holds of a bandwidth: its initial parts, then its results.
struct DpdV8Parts {
    QUORCalibrationLibrary::MmrfDpdV8BwInfo info{};
    std::vector<QUORCalibrationLibrary::MmrfDpdV8Control> control;
    std::vector<QUORCalibrationLibrary::MmrfDpdV8PaGain> paGain;
    std::vector<QUORCalibrationLibrary::MmrfDpdV8Lut> lut;
    std::vector<QUORCalibrationLibrary::MmrfDpdV8Cheq> cheq;
};
std::optional<DpdV8Parts> HeldDpdV8(int handle, EtRat rat, std::uint16_t band,
                                    std::uint16_t compRoute, std::uint32_t boundaryKhz);
std::optional<DpdV8Parts> DpdV8Results(int handle, EtRat rat, std::uint16_t band,
                                       std::uint16_t compRoute, std::uint32_t boundaryKhz);

// One command the phone took: 'S' SetDpd, 'C' start, 'G' GetDpd; its bandwidths, last flag
// and the bytes of records it found or packed in the data area.
struct DpdV8Exchange {
    char kind = 0;
    unsigned bandwidths = 0;
    unsigned last = 0;
    std::uint32_t bytes = 0;
    std::uint16_t performanceCheck = 0;
};
std::vector<DpdV8Exchange> DpdV8Exchanges(int handle);

// The 32-bit hash the phone's LUT gains, norms and CHEQ data come from.
std::uint32_t DpdV8Hash(std::initializer_list<std::uint32_t> words);

}  // namespace etdpd
}  // namespace quorsim
