#pragma once
// The phone's full GC optimisation answer of the ET smart characterisations (V8 and V9r2),
// for the bandwidth segment of its last ET tuning start (the first segment that start
// calibrated). Each update row is one sub-group: up to eight GC groups (its valid count), each
// with the GC code chosen for it (1/16 dB); the database numbers a group
// (block << 24) | (sub-band << 16) | LUT, as the ET lab's full GC answer reads it. The phone
// answers one result row per update row: the segment's route, band, upper aggregated
// bandwidth and block count, the LUT of the row's first group, and per block (the first
// three) and sub-band the code sent for that group, elsewhere the GC the route's PA holds.
// The PA then holds the codes sent (its sub-bands and LUTs that the PA model has).
//
// Refused (set_status 0, no rows) for a row count above the table, a valid count above eight,
// a RAT other than 0 (LTE) or 1 (NR), when no ET tuning start of that RAT calibrated a
// segment, or with the V9 knob `fullGcRefused`.

#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_et_smart_v8_results_records.h"
#include "platform/quor_core_mmrf_et_v8_smart_tuning_records.h"

namespace quorsim {
namespace etdpd {

// The caller has checked the pointers and zeroed the answers.
void AnswerEtFullGcOpt(int handle, const QUORCalibrationLibrary::EtGcFullOptReq& request,
                       const QUORCalibrationLibrary::EtV8GcUpdateEntry* updates,
                       QUORCalibrationLibrary::EtGcFullOptCnf* confirm,
                       QUORCalibrationLibrary::EtV8GcUpdateResult* results);

}  // namespace etdpd
}  // namespace quorsim
