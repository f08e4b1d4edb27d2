#pragma once
// The eighth-generation ET smart characterisation's candidate on the ET/DPD phone of
// quorsim/etdpd.h (its ET routes are those of quorsim/et_v8.h).
//
// SetEtCandidate: the request's bitmap names the lists of the block it sends (0 bandwidth
// entries, 1 PA candidates, 2 ETM candidates, 3 GC codes, 4 initial-delay settings, 5 stage RB
// settings); each list lies inside the data area in its element size (12, 2, 2, 24, 36 and 20
// bytes). Every bandwidth entry names a switched-on segment of a route with the truth's block
// count; the candidate lists of the ETM, PA-bias and GC stages hold one element per entry, and
// the request's BW count is 0 or the entry count. The phone then holds the candidate (the one
// before is dropped) and answers "OK"; else "LIST_ERROR" or "BW_MISSING" and keeps the one it
// held.
//
// Knobs: the status text it answers for a candidate it would take (the candidate is not held
// then).
//
// The database (EnQueryEtSmartCharDb_V8 with 28-byte blanks, _V8_2 with 36-byte blanks): a
// blank is carried when the phone has an ET route of the request's RAT with its band and
// comp_route whose switched-on segment holds its bandwidth (lower boundary exclusive, upper
// inclusive). Its group: kEtmCandidates ETM and kBiasCandidates PA candidates, LUT 0/1/2 for
// a Prf below 10, up to 20 and above 20 dBm, sub-band blank mod 8, block 0, ETM gear = LUT,
// check power = Prf (second form), ETM and GC groups EtV8Group(comp_route, LUT), PA group
// EtV8Group(comp_route, 0), sub-groups the LUT; each valid flag 1 when the blank is carried
// and its query flag is set. The database knobs of quorsim/etdpd.h apply: the error counts,
// the invalid blank (every valid flag 0), the APT blank (check power 0) and the bad index
// (1 LUT 3, 2 sub-band 8, 3 block 4).
//
// The candidate sets and their registers are the shared candidate register's
// (quorsim/candidate_register.h), which answers a phone with these ET routes by the register
// and code-word rule below.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_et_smart_v8_results_records.h"
#include "platform/quor_core_mmrf_et_v8_smart_records.h"

namespace quorsim {
namespace etdpd {

struct EtV8SmartKnobs {
    std::string candidateStatus = "OK";
};

// The registers and code words of the phone's candidates. ETM register k (0 to 4) of a
// block; its word k for candidate c of gear g. PA register k of LUT l; its word k of LUT l for
// candidate c of data index d.
inline std::uint32_t EtV8Group(std::uint16_t block, std::uint32_t index) {
    return (static_cast<std::uint32_t>(block) << 24) | index;
}
inline std::uint16_t EtV8EtmRegister(std::uint16_t block, int k) {
    return static_cast<std::uint16_t>(0x400 + 0x20 * block + k);
}
inline std::uint16_t EtV8EtmWord(std::uint16_t gear, int c, int k) {
    return static_cast<std::uint16_t>(0x1000 + 0x100 * gear + 0x10 * c + k);
}
inline std::uint16_t EtV8PaRegister(std::uint16_t block, int l, int k) {
    return static_cast<std::uint16_t>(0x800 + 0x20 * block + 5 * l + k);
}
inline std::uint16_t EtV8PaWord(std::uint16_t data, int c, int l, int k) {
    return static_cast<std::uint16_t>(0x2000 + 0x400 * data + 0x100 * c + 0x10 * l + k);
}

struct EtV8Candidate {
    std::uint16_t rat = 0;
    std::uint32_t bitmap = 0;
    std::uint32_t bwCount = 0;  // as the request named it
    std::vector<QUORCalibrationLibrary::MmrfEtV8BwInfo> entries;
    std::vector<std::uint16_t> paCandidates;
    std::vector<std::uint16_t> etmCandidates;
    std::vector<std::array<std::int8_t, 24>> gcCodes;  // [subband][LUT], 1/16 dB
    std::vector<std::array<std::uint8_t, 36>> initialDelay;
    std::vector<std::array<std::uint8_t, 20>> rbSettings;
};

struct EtV8SmartPhone {
    EtV8SmartKnobs knobs;
    std::optional<EtV8Candidate> candidate;
    unsigned candidatesTaken = 0;
};

void SetEtV8SmartKnobs(int handle, const EtV8SmartKnobs& knobs);
// The candidate the phone holds, and how many it took.
std::optional<EtV8Candidate> HeldEtV8Candidate(int handle);
unsigned EtV8CandidatesTaken(int handle);

// What a successful ET factory calibration run (StartEtFacCal_V8) of a tuning stage does with
// the candidate the phone holds: every PA route of the phone's truth (quorsim/etdpd.h) on the
// band of one of the candidate's bandwidth entries, of the request's RAT, runs that entry's
// candidate from then on. Type 2 (ETM) holds ETM candidate etmCandidates[i]; type 3 (PA bias)
// the code word of bias candidate paCandidates[i]; type 4 (GC) the GC codes gcCodes[i] on
// sub-bands 0 to 3, the PA's LUT 0 (20 dBm and above) taking the candidate's LUT 2, its LUT 1
// the candidate's LUT 1; a GC run also names the candidate's bandwidth entries as the phone's
// last ET tuning run (the segments the full GC answer of et_full_gc_result.h reads). Another
// type, no candidate held or a candidate index past the truth's changes nothing.
void RunEtV8Candidate(int handle, std::uint32_t calibrationType);

// The end of the characterisation (EtSmartCharEnd_V8): the phone drops the candidate it held.
void EndEtV8SmartChar(int handle);

// The stores of the chosen candidates (SetEtmBiasTuningResult_V8, SetEtPaBiasTuningResult_V8),
// for the RAT of the request's select. Update row i (below the request's count) holds 1 to 16
// ETM (1 to 3 PA-bias) entries, each a candidate and the group the database gave it: ETM
// EtV8Group(comp_route, gear), PA EtV8Group(comp_route, 0). Every PA route of the phone's truth
// of that RAT whose number is the comp_route then runs the candidate: ETM candidate c (below
// kEtmCandidates), or the code word of bias candidate c (below kBiasCandidates). Row i answers
// block = comp_route, data index i and the registers: ETM addr[k] = EtV8EtmRegister(block, k),
// value[e][k] = EtV8EtmWord(gear of entry e, candidate of entry e, k); PA addr[e][k] =
// EtV8PaRegister(block, e, k), cw[e][k] = EtV8PaWord(0, candidate of entry e, e, k). The
// confirm answers set_status 1 and the count; a row the phone cannot place (a count out of
// range, a group on no ET route of the RAT, a candidate it lacks) answers set_status 0 and
// holds nothing.
bool StoreEtV8EtmResult(int handle, const QUORCalibrationLibrary::EtBiasTuningResultReq& request,
                        const QUORCalibrationLibrary::EtmUpdateEntry* updates,
                        QUORCalibrationLibrary::EtBiasTuningResultCnf* confirm,
                        QUORCalibrationLibrary::EtV8EtmUpdateResult* results);
bool StoreEtV8PaResult(int handle, const QUORCalibrationLibrary::EtBiasTuningResultReq& request,
                       const QUORCalibrationLibrary::EtV8PaUpdateEntry* updates,
                       QUORCalibrationLibrary::EtBiasTuningResultCnf* confirm,
                       QUORCalibrationLibrary::EtV8PaUpdateResult* results);

}  // namespace etdpd
}  // namespace quorsim
