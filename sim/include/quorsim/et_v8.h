#pragma once
// The eighth-generation ET calibration of a simulated phone (the ET/DPD phone of
// quorsim/etdpd.h, one per handle). The phone calibrates with its own feedback receiver: no
// instrument and no cable take part.
//
// What it tells: the ET route records (dynamic query 21) in the truth's order, each with up to
// five bandwidth segments (block count, boundary, switched on), and the cal-data info records
// (query 22): type 0 with the kinds it takes before the calibration, type 1 with those it
// answers after it, each with an info byte. UseEtV8Phone writes both into the handle's dynamic
// profile, sets the LTE ET log word (byte 316: log when bits 0 and 3 are set, bit 5 asks for
// the pattern) and the route word (byte 260) of the capability profile, and makes the phone
// expect its V8 LTE calibration waveform when it asks for one.
//
// SetEt: the header's num_of_bw bandwidth infos of kind 0, then one element per block of every
// other kind of the header's bitmap, inside the data area; each bandwidth a switched-on segment
// of a route with the truth's block count, the info byte the type-0 one. The phone then holds
// the elements of each bandwidth (holding again drops its results) and answers "OK"; else
// "BW_MISSING", "KIND_COUNT_ERROR" or "INFO_ERROR" and holds nothing.
//
// Start: every entry must name a held bandwidth, else status 0 "BW_NOT_SET" with one error
// entry naming it; when the phone asks for the pattern it must hold the waveform, else status
// 0 "PATTERN_MISSING". Results of a calibrated bandwidth per block b:
//   fac-cal info, ETM/VPA configuration = held
//   control                = held, EtCalDoneFlag 1
//   TPC PA gain of point n = held + round(32 (g(b) + noise))           (1/32 dB)
//   TPC Tx compensation    = held + round(32 g(b))
//   calibration data       = held, the DPD LUT word i = EtV8Hash(band, route, boundary, b, i)
//   g(b)                   = gainDb[b] of the route's truth, the last one for blocks beyond it
// The log of an entry (a block): three records at target power 20 + r dBm, PA gain point 0 at
// 1,950,000 kHz with the block's calibrated gain of point r, the others unused.
//
// GetEt: the listed bandwidths' results, kinds 1 to 5 of the bitmap, each kind's elements of
// all bandwidths in turn; num_of_bw the list's count. "NOT_CALIBRATED" (nothing answered) when
// a bandwidth has no results.
//
// Knobs: each command's status text (start: status byte 0 with its text and err_num), the
// GetEt num_of_bw off by a number, the log status, noise on the PA gains. A refused or failing
// call leaves its confirm zeroed.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "quorsim/dpd_v8.h"
#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

struct EtV8Knobs {
    std::string setStatus = "OK";
    std::string startStatus;  // empty: status 1; else status 0 with this text
    std::uint8_t startErrNum = 0;
    std::string logStatus = "SUCCESS";
    std::string getStatus = "OK";
    int getCountOffset = 0;  // added to the GetEt confirm's num_of_bw
    double gainNoiseDb = 0.0;
};

struct EtV8Truth {
    std::vector<DpdV8Route> routes;  // the bandwidths' valid flag is the ET switch
    std::uint32_t setBitmap = 0x3F;
    std::uint32_t getBitmap = 0x3E;
    std::uint8_t setInfo = 0x31;
    std::uint8_t getInfo = 0x52;
    bool wantsPattern = true;
    bool logSupported = true;
    EtV8Knobs knobs;
};

// LTE band 1 route 3 (20 MHz of two blocks, 60 MHz switched off, 100 MHz of two blocks) and
// band 3 route 2 (20 MHz of one block, 40 MHz of two), gains drawn from the seed.
EtV8Truth DrawEtV8Truth(std::uint64_t seed);
void UseEtV8Phone(int handle, const EtV8Truth& truth);
EtV8Truth EtV8TruthOf(int handle);
void SetEtV8Knobs(int handle, const EtV8Knobs& knobs);

// One command the phone took: 'S' SetEt, 'C' start, 'L' log, 'G' GetEt; its bandwidths (log:
// entries), last flag and data bytes.
struct EtV8Exchange {
    char kind = 0;
    unsigned count = 0;
    unsigned last = 0;
    std::uint32_t bytes = 0;
    std::uint32_t timeoutMs = 0;
};
std::vector<EtV8Exchange> EtV8Exchanges(int handle);

// What the phone holds of a bandwidth, element bytes per kind (kind 0 its info).
struct EtV8Elements {
    std::vector<std::vector<std::uint8_t>> kinds[6];
};
std::optional<EtV8Elements> HeldEtV8(int handle, std::uint16_t band, std::uint16_t compRoute,
                                     std::uint32_t boundaryKhz);
std::optional<EtV8Elements> EtV8Results(int handle, std::uint16_t band, std::uint16_t compRoute,
                                        std::uint32_t boundaryKhz);

std::uint32_t EtV8Hash(std::initializer_list<std::uint32_t> words);

}  // namespace etdpd
}  // namespace quorsim
