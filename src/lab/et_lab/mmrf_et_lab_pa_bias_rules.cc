/*
 * Turns initial value, step and count into supply voltage grids, gives the voltages of one index
 * combination, and keeps the best case offered for a code word. BuildVoltageGrids comes first; the
 * loop counts, LutSearched and VoltageSetAt then all work on its result. BestPaBiasCase stands
 * apart and depends only on the order of the offers.
 */
#include "lab/et_lab/mmrf_et_lab_pa_bias_rules.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {
namespace et_lab_pa_bias {

std::vector<double> VoltageGrid(double initial, double step, uint32_t count) {
    std::vector<double> grid;
    grid.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Each value is computed from its index, not from the previous value, so rounding errors
        // do not add up along the grid.
        grid.push_back(std::round((initial + static_cast<double>(i) * step) * 10.0) / 10.0);
    }
    return grid;
}

uint32_t EtVoltageGrids::VpaMaxLoopCount() const {
    return static_cast<uint32_t>(std::max(vpaMax[0].size(), vpaMax[1].size()));
}

uint32_t EtVoltageGrids::VpaMinLoopCount() const {
    return static_cast<uint32_t>(std::max(vpaMin[0].size(), vpaMin[1].size()));
}

bool EtVoltageGrids::LutSearched(uint32_t lut, uint32_t vpaMaxIdx, uint32_t vpaMinIdx) const {
    return lut < kLuts && vpaMaxIdx < vpaMax[lut].size() && vpaMinIdx < vpaMin[lut].size();
}

EtVoltageGrids BuildVoltageGrids(const EtVoltageSetting& s) {
    EtVoltageGrids grids;
    for (int l = 0; l < kLuts; ++l) {
        grids.vpaMax[l] = VoltageGrid(s.vpaMaxInitial[l], s.vpaMaxStep[l], s.vpaMaxCount[l]);
        grids.vpaMin[l] = VoltageGrid(s.vpaMinInitial[l], s.vpaMinStep[l], s.vpaMinCount[l]);
    }
    grids.vabMin = VoltageGrid(s.vabMinInitial, s.vabMinStep, s.vabMinCount);
    return grids;
}

namespace {

std::optional<double> AtOrLast(const std::vector<double>& grid, uint32_t idx) {
    if (grid.empty()) {
        return std::nullopt;
    }
    return idx < grid.size() ? grid[idx] : grid.back();
}

}  // namespace

// With three VPA maximum values for LUT 0 and two for LUT 1, index 2 gives LUT 1 its second value
// again, while LutSearched is false for it.
std::optional<EtVoltageSet> VoltageSetAt(const EtVoltageGrids& grids, uint32_t vpaMaxIdx,
                                         uint32_t vpaMinIdx, uint32_t vabMinIdx) {
    if (vabMinIdx >= grids.vabMin.size()) {
        return std::nullopt;
    }
    EtVoltageSet set;
    for (int l = 0; l < kLuts; ++l) {
        set.vpaMax[l] = AtOrLast(grids.vpaMax[l], vpaMaxIdx);
        set.vpaMin[l] = AtOrLast(grids.vpaMin[l], vpaMinIdx);
    }
    set.vabMin = grids.vabMin[vabMinIdx];
    return set;
}

// A case with an optimum replaces one without whatever its ACLR number, because the stored ACLR
// then means nothing.
void BestPaBiasCase::Offer(const PaBiasCase& candidate, double chosenAclrWorst) {
    bool take = false;
    if (!m_has) {
        take = true;
    } else if (candidate.found) {
        // A NaN ACLR compares false and never becomes best.
        take = !m_best.found ? !std::isnan(chosenAclrWorst) : chosenAclrWorst < m_aclr;
    }
    if (take) {
        m_has = true;
        m_best = candidate;
        m_aclr = chosenAclrWorst;
    }
}

}  // namespace et_lab_pa_bias
}  // namespace QUORCalibrationLibrary
