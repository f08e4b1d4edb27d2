#pragma once
// The ninth-generation ET factory calibration of a simulated phone (the ET/DPD phone of
// quorsim/etdpd.h, one per handle). The phone calibrates with its own feedback receiver: no
// instrument and no cable take part. Its routes are the PA model's routes (Truth(handle)); this
// phone adds how each is cut into bandwidth segments and what its own calibration finds.
//
// What it tells: per route of `routes` the ET route record (dynamic query 12: up to five
// segments with block count, boundary and ET switch), the access table (query 14: entry i has
// the bitmap access[i] and access code 0x40 + i), the expend-log information (query 27: one
// entry with expendBitmap). UseEtV9Phone writes them into the handle's dynamic profile (the
// V9-interface phone), the ET capability item (parameter etParameter), the MMRF items of the
// V9 calibration log (calLog), the expend log (expendLog, bit 2 with dispersionParam), the
// purified tuning data (purifyTuning) and the LTE pattern word (wantsPattern).
//
// The data store (SetEt_V9, GetEt_V9) is the V9 ET store of quorsim/etdpd.h. The start
// (StartEtFacCal_V9) on a segment the store holds runs the phone's calibration; per block b of
// route r, g(b) = gainDb[b] of the route (the last one for blocks beyond), PRF p, sub-band s
// below the PA model's sub-bands, CBW c:
//   et_cal_result:  EtCalDoneFlag 1
//                   Prf p Cbw c PathDelay[s] = d*(s, p, c) of the PA model (c below its RB
//                   cases, p below its LUTs; else 0)
//                   Pa control pa gain[l] = Initial Pa control pa gain[l] (type 11 or 14, block
//                   b) + round(32 (g(b) + noise))
//                   VpaLUT l Tx compensation pa gain[f] = initial[f][l] + round(16 g(b))
//                   VinVpaLut[s][l][e] = EtV9Hash(band, cid, boundary, b, s, l, e) & 0x7F
//                   Pinmax[s][p] = -(100 + 10 p + s), Temperature PA/RFIC[s] = 25 / 30
//   et_dpd_lut_result: EtDpdLutCalDoneFlag 1; per PRF p and sub-band s Coef_I/Q/P =
//                   EtV9Hash(band, cid, boundary, b, p, s, k) (k 0, 1, 2), GainNorm = 100 + p,
//                   AmpMax = 200 + s, AmpMaxClip = 300, PgaGain = g(b) × 32 rounded, BbGain = 0
//   the expend log: one dispersion record per block, valid 1, Dispersion1[s] =
//                   round(32 (g(b) / 4 + 0.1 s)), Dispersion2[s] = round(32 (0.05 s)),
//                   Peaking[s] = round(32 (0.2 + 0.1 b))
// With et_cal_type 0 the expend log keeps no dispersion records (valid 0). The calibration
// log of an entry (a block): three records at target power 20 + r dBm, PA gain row 0 at the
// route's first sub-band with the block's calibrated gain of LUT r, VPA point 0 there.
//
// Knobs: the start's status (status 0 with the text and err_num), the GetEt num_of_bw off by
// a number, the log's and the expend log's status texts, noise on the PA gains. A failing call
// leaves its confirm zeroed.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

struct EtV9Knobs {
    std::string startStatus;  // empty: status 1 "SUCCESS"; else status 0 with this text
    std::uint8_t startErrNum = 0;
    std::string logStatus = "SUCCESS";
    std::string expendStatus = "OK";
    int getCountOffset = 0;  // added to the GetEt confirm's num_of_bw
    double gainNoiseDb = 0.0;
    std::string candidateStatus = "OK";  // the V9r2 candidate command's status text
    bool fullGcRefused = false;          // the full GC optimisation answers set_status 0, no rows
};

struct EtV9BwSegment {
    std::uint16_t blkNum = 1;
    std::uint32_t boundaryKhz = 20000;
    bool on = true;
};

struct EtV9Route {
    EtRat rat = EtRat::kLte;
    std::uint16_t band = 0;
    std::uint16_t cid = 0;  // the PA model's route number
    std::vector<EtV9BwSegment> segments;
    std::vector<double> gainDb = {0.0};
};

struct EtV9Truth {
    std::vector<EtV9Route> routes;
    std::map<std::size_t, std::uint16_t> access = {{0, 0x801},   {1, 0x3001},  {2, 0x7001},
                                                   {3, 0x7001},  {13, 0x4001}, {14, 0x4001},
                                                   {15, 0x1001}, {16, 0x1001}};
    std::uint32_t etParameter = 7;  // the ElvaR revision
    std::uint32_t expendBitmap = 3;
    bool calLog = true;
    bool expendLog = true;
    bool dispersionParam = true;
    bool purifyTuning = false;
    bool wantsPattern = true;  // the start needs the calibration waveform
    EtV9Knobs knobs;
};

// The PA model's LTE routes of the phone (band 1 route 1, band 3 route 2): band 1 in 20 MHz
// of two blocks, 60 MHz switched off and 100 MHz of two blocks, band 3 in 20 MHz of one block.
EtV9Truth DefaultEtV9Truth(int handle);
void UseEtV9Phone(int handle, const EtV9Truth& truth);
EtV9Truth EtV9TruthOf(int handle);
void SetEtV9Knobs(int handle, const EtV9Knobs& knobs);

// One command the phone took: 'S' SetEt, 'C' start, 'L' log, 'E' expend log, 'G' GetEt, 'K'
// the V9r2 candidate data, 'M' the smart-characterisation mode; its bandwidths (log: entries;
// candidate: tuning CIDs), last flag, bitmap (mode: the RAT selector) and type (start:
// et_cal_type; mode: 0 on, 1 off).
struct EtV9Exchange {
    char kind = 0;
    unsigned count = 0;
    unsigned last = 0;
    std::uint32_t bitmap = 0;
    std::uint32_t type = 0;
    std::uint32_t timeoutMs = 0;
};
std::vector<EtV9Exchange> EtV9Exchanges(int handle);

// What the V9 store holds of a segment: the records per kind, one per block.
std::optional<std::map<int, std::vector<std::vector<std::uint8_t>>>> HeldEtV9(
    int handle, std::uint16_t ratField, std::uint16_t band, std::uint16_t cid,
    std::uint32_t boundaryKhz);

// The lists of the last V9r2 candidate data the phone took, by bitmap bit, one record each
// (empty before any).
std::map<int, std::vector<std::vector<std::uint8_t>>> HeldEtV9r2Candidate(int handle);
// Whether the phone's smart-characterisation mode of a RAT (0 LTE, 1 NR) is on.
bool EtScModeOn(int handle, std::uint32_t ratSel);

std::uint32_t EtV9Hash(std::initializer_list<std::uint32_t> words);

}  // namespace etdpd
}  // namespace quorsim
