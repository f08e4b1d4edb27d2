#pragma once
// The ninth-generation DPD calibration of a simulated phone (the ET/DPD phone of
// quorsim/etdpd.h, one per handle). The phone calibrates with its own feedback receiver: no
// instrument and no cable take part.
//
// What it tells: the route records of each RAT (dynamic query 11), each with up to five
// bandwidths, and its table of ten calibration-data information records (query 13): entry i
// has type i, the part bitmap of that transfer and an info byte. UseDpdV9Phone makes the
// handle's phone the nine-interface one (dynamic::UseElvaPhone), writes both lists, announces
// the DPD generation parameter in the LTE capability (byte 124: the ElvaR revision is 7), the
// route map (byte 264), the pattern request (byte 320 bit 4) and, in the multi-mode RF
// record, the pattern version (bits 2-16 of byte 308) and the tuning-section bit (bit 0 of
// byte 408); the phone then expects that version's calibration waveform of patternRat. (The NR
// capability words are the handle's test phone's to set.)
//
// The phone keeps, per bandwidth (RAT, band, CID, boundary kHz), one record per block of
// each data part it was given or made: its store. Record sizes per part 0-13: 12, 116, 126,
// 1904, 1540, 200, 110, 4, 3844, 1156, 8, 200, 120, 1632 bytes.
//
// SetDpd: the info byte must be that of a set entry (0, 2, 4, 6 or 8; 4 is the smart
// characterisation's) and the bitmap that entry's, else "INFO_ERROR"; part 0 holds the
// num_of_bw bandwidth infos, each a valid
// bandwidth of a route of the RAT with the truth's block count, else "BW_MISSING"; every other
// part of the bitmap holds one record per block of the bandwidths in turn, and no part outside
// it has records, else "PART_COUNT_ERROR". The store then takes every sent part of each
// bandwidth (replacing those parts); a factory set (entry 0) also drops the bandwidth's
// calibration results (parts 6, 8 and 9). Nothing is kept on a refusal.
//
// Start: every entry must name a bandwidth whose store holds its initial parameters (part 5),
// else "BW_NOT_SET"; when the phone asks for the pattern it must hold it, else
// "PATTERN_MISSING". Each bandwidth is calibrated on its route's PA: g(b) is the route's gain
// error of block b (dB). A block whose |g(b)| exceeds mostCorrectableDb is beyond what the
// loop can correct: "PA_GAIN_OUT_OF_RANGE" with curr_* naming the bandwidth and block, and
// nothing calibrated. Otherwise per bandwidth:
//   part 6 (per block b): cal done 1 (byte 0); Tx compensation [f][n] (i8 at 2 + n + 6f, 1/16
//     dB) = part 5's initial one (i8 at 24 + n + 6f) + round(16 g(b)); PA gain n (u16 at
//     98 + 2n, 1/32 dB) = part 5's initial one (u16 at 120 + 2n) + round(32 (g(0) + noise)),
//     the same in every block (the bandwidth's PA gain);
//   part 8 (the same in every block): cal done 1; case c (0-29) tap i (0-30) u32 at
//     4 + 128c + 4i = DpdV9Hash(band, CID, kHz, 300 + c, i), data1 u16 at 128 + 128c =
//     DpdV9Hash(band, CID, kHz, 400 + c) & 0xFFFF, data2 i16 at 130 + 128c = that & 0x3FF - 512;
//   part 9 (per block b): element (n 0-5, row 0-7) at 192n + 24row: three u32 DpdV9Hash(band,
//     CID, kHz, b, 500 + n, row, k) for k = 0-2, five i16 (DpdV9Hash(..., 10 + k) & 0x7FF) - 1024
//     for k = 0-4; done byte 1152 = 1.
// Every other byte of these records is 0.
//
// GetDpd: the info byte must be that of a get entry (1, 3, 5, 7 or 9; 5 is the smart
// characterisation's) and the bitmap that entry's, or the info byte 0 and the (non-zero)
// bitmap of a set entry (reading back what that set sends), else "INFO_ERROR"; every listed
// bandwidth's store must hold every part of the bitmap, else "NOT_CALIBRATED" (nothing
// answered). The parts are laid out from the last one, each part's records of all bandwidths
// in turn from its pair's offset; the confirm's bitmap
// is the request's, num_of_bw the list's count; a list whose records pass the data area is an
// invalid argument.
//
// Knobs: each command's status text (a text other than "OK" changes nothing), the GetDpd
// num_of_bw off by a number, noise on the PA gains.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/quor_core_mmrf_dpd_v9_records.h"
#include "quorsim/dpd_v8.h"
#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

inline constexpr std::size_t kDpdV9Parts = 14;
inline constexpr std::size_t kDpdV9Entries = 10;

struct DpdV9Knobs {
    std::string setStatus = "OK";
    std::string startStatus = "OK";
    std::string getStatus = "OK";
    int getCountOffset = 0;    // added to the GetDpd confirm's num_of_bw
    double gainNoiseDb = 0.0;  // Gaussian noise on each result PA gain
};

struct DpdV9Truth {
    std::vector<DpdV8Route> routes;
    // The ten entries' part bitmaps and info bytes.
    std::uint32_t bitmaps[kDpdV9Entries] = {0xA1, 0x141, 0x1E1, 0x1E1, 0,
                                            0,    0xA1,  0xA1,  0x141, 0x141};
    std::uint8_t infos[kDpdV9Entries] = {0x30, 0x31, 0x32, 0x33, 0x34,
                                         0x35, 0x36, 0x37, 0x38, 0x39};
    std::uint32_t capabilityParameter = 7;  // the ElvaR revision
    std::uint32_t patternVersion = 3;
    std::uint16_t patternRat = 16;        // the RAT code of the calibration waveform it expects
    std::uint32_t patternBytes = 230496;  // version 3's LTE calibration waveform
    bool wantsPattern = true;
    bool tuningSections = false;     // byte 408 bit 0
    double mostCorrectableDb = 6.0;  // the largest gain error the DPD loop corrects
    DpdV9Knobs knobs;
};

// The eighth generation's three route records (quorsim/dpd_v8.h), gains drawn from the seed.
DpdV9Truth DrawDpdV9Truth(std::uint64_t seed);
void UseDpdV9Phone(int handle, const DpdV9Truth& truth);
DpdV9Truth DpdV9TruthOf(int handle);
void SetDpdV9Knobs(int handle, const DpdV9Knobs& knobs);

// A bandwidth's store: per part, one record per block (part 0: its one info).
using DpdV9Records = std::map<unsigned, std::vector<std::vector<std::uint8_t>>>;
std::optional<DpdV9Records> DpdV9Store(int handle, EtRat rat, std::uint16_t band,
                                       std::uint16_t compRoute, std::uint32_t boundaryKhz);
// Every bandwidth's store, keyed (RAT field, band, CID, kHz).
std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::uint32_t>, DpdV9Records>
DpdV9Stores(int handle);
// The phone forgets every store (a fresh phone of the same truth).
void ClearDpdV9Stores(int handle);

// One command the phone took: 'S' SetDpd, 'C' start, 'G' GetDpd, with its header and the
// bandwidths it named.
struct DpdV9Exchange {
    char kind = 0;
    std::uint8_t info = 0;
    std::uint32_t bitmap = 0;
    unsigned last = 0;
    std::uint16_t performanceCheck = 0;
    std::vector<QUORCalibrationLibrary::MmrfDpdV8BwInfo> bandwidths;
};
std::vector<DpdV9Exchange> DpdV9Exchanges(int handle);

std::uint32_t DpdV9Hash(std::initializer_list<std::uint32_t> words);

}  // namespace etdpd
}  // namespace quorsim
