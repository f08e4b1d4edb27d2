#pragma once
// The phone's own DPD path-delay search (the TR values of its DPD paths). Each phone holds a
// true TR per (RAT word, band or band class, route, path, sub-band, value k): LTE (48) and
// WCDMA (8) inside 0..79, C2K (4) inside 0..127; WCDMA uses route 0, path 0 and k 0, C2K the
// mode (0 1xRTT, 1 EVDO) as the path and k 0. The truth is drawn from the handle number, below
// the window's edge (0..78, C2K 0..126), until a test sets a value.
//
// The settings commands make the phone hold the listed elements (a settings command after a
// start begins a new search of that RAT and mode); a start searches the held elements (LTE:
// all; WCDMA and C2K: those of the bands it lists) and the phone then knows their true TRs,
// whatever TR values the settings carried. The result commands answer the requested elements
// in request order: a searched element with its true TRs, any other as a zero record. The
// result command's V3 head carries the count of records answered. The fifth-generation LTE
// search takes its routes from the DPD RF capability of quorsim/lte_dpd.h (SetV5Capability).

#include <cstdint>
#include <vector>

#include "platform/quor_core_mmrf_dpd_delay_records.h"

namespace quorsim {
namespace dpd_delay {

int TrueTr(int handle, std::uint16_t rat, std::uint16_t band, std::uint16_t route,
           std::uint16_t path, int subBand, int k);
void SetTrueTr(int handle, std::uint16_t rat, std::uint16_t band, std::uint16_t route,
               std::uint16_t path, int subBand, int k, int value);

// Faults of the result confirms.
enum class ResultFault {
    kNone,
    kMissingRecords,  // every record answered zero
    kWrongRoute,      // the first record names a route one above the requested
};
void SetResultFault(int handle, ResultFault fault);

// The setting records the phone holds for the RAT (and C2K mode), as sent (216, 62 or 66
// bytes each), in the order taken.
std::vector<std::vector<std::uint8_t>> HeldSettings(int handle, std::uint16_t rat, int mode = 0);

}  // namespace dpd_delay
}  // namespace quorsim
