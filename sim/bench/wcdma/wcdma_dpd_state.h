#pragma once
// What a simulated phone holds of its WCDMA DPD factory calibration (quorsim/wcdma_dpd.h):
// the PA control tables by band number, the bands it calibrated, and the faults a test gave
// it; and the model its calibration answers from.

#include <map>
#include <set>

#include "bench/model/per_handle_store.h"
#include "quorsim/wcdma_dpd.h"

namespace quorsim {

struct WcdmaDpdState {
    std::map<int, QUORCalibrationLibrary::WcdmaDpdPaControlTable> held;
    std::set<int> calibrated;
    wcdma_dpd::Faults faults;
};
PerHandleStore<WcdmaDpdState>& WcdmaDpdStates();

// A calibrated band's answer in the generation's widths: `wide` for V2.
struct WcdmaDpdAnswer {
    QUORCalibrationLibrary::WcdmaDpdPaControlTable table{};
    int txPath[256] = {};
    int am[QUORCalibrationLibrary::kWcdmaDpdSubbands][QUORCalibrationLibrary::kWcdmaDpdGainNumbers]
          [QUORCalibrationLibrary::kWcdmaDpdGainPoints] = {};
    int pm[QUORCalibrationLibrary::kWcdmaDpdSubbands][QUORCalibrationLibrary::kWcdmaDpdGainNumbers]
          [QUORCalibrationLibrary::kWcdmaDpdGainPoints] = {};
};
WcdmaDpdAnswer WcdmaDpdAnswerOf(int handle,
                                const QUORCalibrationLibrary::WcdmaDpdPaControlTable& held,
                                bool wide);

}  // namespace quorsim
