#pragma once
// The DPD smart characterisation of a simulated phone (the ET/DPD phone of quorsim/etdpd.h,
// one per handle).
//
// Mode (DpdSCInitDeinit): the request's RAT (0 LTE, 1 NR) goes into or out of the mode.
//
// Candidate data (SetDpdCandidate, eighth generation): the content bits (1 bandwidth entries,
// 2 candidate table, 4 VPA table) name the parts the phone takes; each part's {offset, count}
// must lie inside the data area (12, 2 and 48 bytes a record) and the bandwidth count be the
// request's, else the call fails. Each bandwidth must be one of the eighth-generation phone's,
// else "BW_MISSING". The phone keeps the parts as its candidate data and answers "OK"; with a
// candidate table, each bandwidth's PA route (the truth's route of its band and comp_route) runs
// the bias candidate of the bandwidth's first block (its code word). The VPA table does not
// reach the PA model.
//
// VPA result (GetDpdFullVpaResult): row n answers update row n with the bandwidth that holds
// the row's first group's block (group index bits 24-31; bits 16-23 the sub-band, the low byte
// the LUT) among those the phone ran last: the bandwidth entries of its last eighth-generation
// candidate data when it took any, else those of its last ninth-generation DPD start. The row
// gets that bandwidth's comp_route, boundary and block count, the LUT, and per position j
// below blocks x 8 (at most 32) the VPA the row sent for the group of block j / 8 and sub-band
// j % 8, or else the level the phone holds for sub-band j % 8 and the LUT: in the eighth
// generation the dc2dc table of the bandwidth's first control record of its DPD data, in the
// ninth its first section block (part 1, or part 5 when it holds no part 1). The first eight
// positions become the levels it holds. Knobs: the set
// status it answers (0 refuses), rows it answers fewer than sent, a comp_route other than the
// bandwidth's.
//
// PA-bias result (SetDpdPaBiasResult, eighth generation): row n answers update row n from the
// candidate register (quorsim/candidate_register.h): the PA set {block, data} of the row's
// first group (bits 24-31 and 16-23) on the last set query's routes, its addresses on all six
// LUTs, and on the LUT of each group (its low byte) the code words of that group's candidate;
// a LUT no group names answers no words. The phone keeps each chosen {data, LUT, candidate},
// and the set's route runs it: the candidate's words at sub-band `data` on an ET LUT, as a
// PA-blank write (until a candidate table sets the route's code word again).
// A row of no group, more than six, a set the register lacks or a candidate past the set
// fails the call. Knobs: the set status (0 refuses, nothing kept), rows answered fewer.

#include <cstdint>
#include <vector>

#include "platform/quor_core_mmrf_dpd_v8_records.h"
#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

struct DpdSmartKnobs {
    std::uint8_t resultSetStatus = 1;
    std::uint16_t rowsShort = 0;
    std::uint16_t routeShift = 0;
};
void SetDpdSmartKnobs(int handle, const DpdSmartKnobs& knobs);

struct DpdSmartCandidate {
    std::uint32_t content = 0;
    std::vector<QUORCalibrationLibrary::MmrfDpdV8BwInfo> bandwidths;
    std::vector<std::uint16_t> candidates;
    std::vector<std::vector<std::uint8_t>> vpas;  // 48 bytes a block: sub-band x 6 + LUT
};
DpdSmartCandidate HeldDpdCandidate(int handle);

struct DpdSmartPaChoice {
    std::uint16_t blockIdx = 0;
    std::uint16_t dataIdx = 0;
    std::uint8_t lut = 0;
    std::uint16_t candidate = 0;
};
std::vector<DpdSmartPaChoice> HeldDpdPaChoices(int handle);
// The whole request body (every entry of its table, filled or not) of the phone's last
// eighth-generation PA-bias result and VPA result commands, as bytes.
std::vector<std::uint8_t> HeardDpdPaResultBody(int handle);
std::vector<std::uint8_t> HeardDpdVpaResultBody(int handle);
bool DpdScModeOn(int handle, EtRat rat);

}  // namespace etdpd
}  // namespace quorsim
