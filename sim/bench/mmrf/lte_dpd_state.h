#pragma once
// What a simulated phone holds of its LTE DPD factory calibration (quorsim/lte_dpd.h): the PA
// control records by (route, type), the pairs it calibrated, and the faults a test gave it;
// and the model its calibration answers from.

#include <map>
#include <set>
#include <utility>

#include "bench/model/per_handle_store.h"
#include "quorsim/lte_dpd.h"

namespace quorsim {

using LteDpdPair = std::pair<int, int>;  // (route, type)

struct LteDpdState {
    std::map<LteDpdPair, QUORCalibrationLibrary::LteDpdPaControlRecordV2> held;
    std::set<LteDpdPair> calibrated;
    std::map<LteDpdPair, QUORCalibrationLibrary::LteDpdV5PaControlTable> heldV5;
    QUORCalibrationLibrary::LteDpdV5RfCapability v5Capability{};
    lte_dpd::Faults faults;
};
PerHandleStore<LteDpdState>& LteDpdStates();

// A calibrated pair's answer in V2's widths; V3 narrows it (LteDpdAnswerV3Of).
QUORCalibrationLibrary::LteDpdResultRecordV2 LteDpdAnswerOf(
    int handle, const QUORCalibrationLibrary::LteDpdPaControlRecordV2& held, int type);
QUORCalibrationLibrary::LteDpdV3ResultRecord LteDpdAnswerV3Of(
    int handle, const QUORCalibrationLibrary::LteDpdPaControlRecordV2& held, int path);

QUORCalibrationLibrary::LteDpdV5ResultRecord LteDpdAnswerV5Of(
    int handle, const QUORCalibrationLibrary::LteDpdV5PaControlTable& held);

}  // namespace quorsim
