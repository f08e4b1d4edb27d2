#pragma once
// The phone's seventh-generation ET calibration, on the ET/DPD model of the phone.
//
// Capability: the phone's ET routes of each RAT, each with up to four bandwidths (block count,
// boundary, calibrated or not); the V7 record holds 100 routes, the V7_2 record 557, and the
// V7_2 form is asked by RAT index (0 LTE, 1 NR) instead of the RAT field (16, 32).
//
// Start: one request pair per command. Every bandwidth block of the local part names a
// bandwidth of the capability and the data entries it takes of the peer part (in the block
// order, blk_num entries each). The phone keeps the blocks and entries per (RAT field, band,
// route, boundary), as sent, and the first entry drives the route's ET supply in the PA
// model: VPA of LUT u = vpaMax[u] / 10 V. The calibration passes (is_et_cal_pass 1,
// status "SUCCESS") when every block names a calibrated bandwidth of the capability with its
// block count and, on a route the PA model has, the headroom margin M of LUT 0 at 20 dBm is
// not negative with the supply sent (the PA would clip below it); otherwise is_et_cal_pass is 0,
// status "FAIL", and one error entry per failing block (subband 0, its block index, band, route,
// aggregate boundary; parameter0 = the margin in tenths of a dB, 0 for a bandwidth the phone does
// not have). A block count above 44 in one request, or more entries than the peer part holds, is
// refused as an argument error.
//
// Knobs: a forced is_et_cal_pass 0, an err_num reported over the entries written (the confirm
// has room for 60), and the status text of a failing start.
//
// Results: a result fetch names bandwidths by (band, route, boundary); for each the phone
// answers the block it holds with EtCalDoneFlag 1, and per data block b (k the value index, L
// the LUT, VPA_L = vpaMax[L] / 10 V of the block as sent):
//   PA gain        = the sent pa gain + 32 paGainDb[b] (+ noise), prf as sent
//   Tx compensation = the sent values + 32 paGainDb[b]; temperature compensation as sent
//   Pout max [k][L] = 32 P_L (+ 32 noise), P_L the output at which the route's headroom margin
//                    is 0: 20 + (VPA_L + m0 / alpha - vreqBase - vreqPerLut L + relief) / vreqPerDb
//   VinVpa LUT [k][L][e] = vpaMax[L] (e + 1) / 16 (tenths of a volt, cut)
//   path delay [k][L][cbw] = d*(b, L, min(cbw, 2)) of the route's truth
//   Tx RF gain index [k][L] = EtV7GainIndex(...) (the V7_2 and V7_3 forms carry it)
//   DPD LUT values = EtV7Hash(...); TR values and edges as sent
// (Pout max and path delay 0 on a route the PA model does not have). A bandwidth the phone
// holds no start of answers get_status 0 "NOT_CALIBRATED". The all-data form (is_get_all 1,
// 22 blocks at most) answers per block the gain-compensation pairs [k][L] the phone runs:
// GC*(b, L) of the route's truth, or the sent pairs on a route the PA model does not have.
// The log of a bandwidth (up to 4 blocks) answers per block two PA entries at 20 and 10 dBm
// (one VPA item, the VinVpa LUT of LUT 0; one PA gain item, the PA gain result of LUT 0 at
// 25 degrees), one delay entry (one group of the bandwidth, one row of the path delays of
// LUT 0) and one DPD LUT entry (one item of hashed AM/PM); "NOT_CALIBRATED" for a block it
// holds no start of.
// Knobs: the gain noise (dB), a result's get_status 0 ("FAIL"), a log status "FAIL".

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

struct EtV7Bandwidth {
    std::uint16_t blkNum = 1;
    std::uint32_t boundaryKhz = 20000;
    bool calibrate = true;
};

struct EtV7Route {
    EtRat rat = EtRat::kLte;
    std::uint16_t band = 0;
    std::uint16_t compRoute = 0;
    std::vector<EtV7Bandwidth> bandwidths;  // at most four are announced
};

struct EtV7Knobs {
    bool forceFail = false;             // is_et_cal_pass 0 whatever the data
    std::optional<int> reportedErrNum;  // err_num as reported (entries written: min(it, 60))
    std::string failStatus = "FAIL";
    double gainNoiseDb = 0.0;       // on the PA gains and Pout max of the results
    bool resultStatusZero = false;  // a result fetch answers get_status 0 "FAIL"
    bool logFails = false;          // the log answers status "FAIL"
};

struct EtV7Truth {
    std::vector<EtV7Route> routes;
    // What the calibration finds of each block's PA gain against the sent one, by block index
    // (the last repeated); empty: 0.
    std::vector<double> paGainDb;
    EtV7Knobs knobs;
};

void SetEtV7Truth(int handle, const EtV7Truth& truth);
EtV7Truth EtV7TruthOf(int handle);
void SetEtV7Knobs(int handle, const EtV7Knobs& knobs);

// What the phone holds of a started bandwidth: its block and its data entries as sent.
struct EtV7Held {
    std::vector<std::uint8_t> block;                 // 36 bytes
    std::vector<std::vector<std::uint8_t>> entries;  // one per data block
    std::string command;                             // the start form that sent it
    // The phone calibrated it: its bandwidth and route are the phone's, the PA keeps its
    // headroom on the supply sent, and the start was not refused. Only such a bandwidth
    // reads as done.
    bool calibrated = false;
};
std::optional<EtV7Held> HeldEtV7(int handle, EtRat rat, std::uint16_t band, std::uint16_t compRoute,
                                 std::uint32_t boundaryKhz);

// The start commands taken, in order: each one's block count and last-request flag.
struct EtV7StartSeen {
    std::uint16_t blockCount;
    std::uint16_t last;
};
std::vector<EtV7StartSeen> EtV7StartsSeen(int handle);

// The hash of the DPD LUT values ({band, route, boundary, block, k, L, depth, n} and the edge
// forms {..., 100 + edge group, edge, L, depth, n}) and the Tx RF gain index (0 to 31).
std::uint32_t EtV7Hash(std::initializer_list<std::uint32_t> words);
std::uint8_t EtV7GainIndex(std::uint16_t band, std::uint16_t compRoute, std::uint32_t boundaryKhz,
                           unsigned block, unsigned k, unsigned lut);

}  // namespace etdpd
}  // namespace quorsim
