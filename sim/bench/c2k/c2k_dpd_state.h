#pragma once
// What a simulated phone holds of its C2K DPD factory calibration (quorsim/c2k_dpd.h): the PA
// control blocks by (mode, band class), those it calibrated and the faults a test gave it;
// and the three commands' answers over them.

#include <map>
#include <set>
#include <utility>

#include "bench/model/per_handle_store.h"
#include "platform/quor_core_c2k_dpd_records.h"
#include "quorsim/c2k_dpd.h"

namespace quorsim {

struct C2kDpdState {
    std::map<std::pair<int, int>, QUORCalibrationLibrary::C2kDpdPaControlBlock> held;
    std::set<std::pair<int, int>> calibrated;
    c2k_dpd::Faults faults;
};
PerHandleStore<C2kDpdState>& C2kDpdStates();

// The commands' bodies behind the journal and the failure injector; a result of QuorCore.
int C2kDpdSetPartial(int handle, const QUORCalibrationLibrary::C2kDpdSetPartialRequest& request,
                     QUORCalibrationLibrary::C2kDpdSetPartialConfirm* confirm);
int C2kDpdStart(int handle, const QUORCalibrationLibrary::C2kDpdStartRequest& request,
                QUORCalibrationLibrary::C2kDpdStartConfirm* confirm);
int C2kDpdGetAll(int handle, const QUORCalibrationLibrary::C2kDpdGetAllRequest& request,
                 QUORCalibrationLibrary::C2kDpdGetAllConfirm* confirm);

}  // namespace quorsim
