#pragma once
// The phone's full GC optimum (GetEtFullGcOptResult; quorsim/etdpd.h has the rule): the GC and
// de-trough codes chosen per group of a sub-group, spread over the blocks and sub-bands of the
// bandwidth entry its last GC tuning start took, and held by that entry's route.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

struct TuningStart;

// The bandwidth entries of a GC tuning start the phone took, which the full GC answer names.
void NoteGcStart(int handle, const TuningStart& start);

// Forgets every phone's last GC tuning start.
void ResetFullGc();

// Fills the confirm (zeroed by the caller) and the result table per update entry.
void AnswerFullGc(int handle, const QUORCalibrationLibrary::EtGcFullOptReq& request,
                  const QUORCalibrationLibrary::EtGcUpdateEntry* updates,
                  QUORCalibrationLibrary::EtGcFullOptCnf* confirm,
                  QUORCalibrationLibrary::EtGcUpdateResult* results);

}  // namespace etdpd
}  // namespace quorsim
