#pragma once
// The rules of the ET lab PA-bias tuning that need no phone or instrument: the grids of the ET
// supply voltages (VPA max, VPA min, VAB min) each code word is tried with, the voltages one
// grid combination sets, and the choice of a code word's best voltage case.

#include <cstdint>
#include <optional>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_lab_pa_bias {

inline constexpr int kLuts = 2;

// The grid initial + i x step for i below `count`, each value on the 0.1 V grid the phone takes
// (its set-up sends tenths of a volt truncated): 0.1 V + 3 x 0.3 V is 1.0 V, not the
// 0.9999999999999999 V that would send 0.9 V.
std::vector<double> VoltageGrid(double initial, double step, uint32_t count);

// The supply grids as the CFG gives them, volts; [LUT] for the two VPA supplies, one VAB grid
// for both LUTs.
struct EtVoltageSetting {
    double vpaMaxInitial[kLuts] = {};
    double vpaMinInitial[kLuts] = {};
    double vabMinInitial = 0.0;
    double vpaMaxStep[kLuts] = {};
    double vpaMinStep[kLuts] = {};
    double vabMinStep = 0.0;
    uint16_t vpaMaxCount[kLuts] = {};
    uint16_t vpaMinCount[kLuts] = {};
    uint16_t vabMinCount = 0;
};

struct EtVoltageGrids {
    std::vector<double> vpaMax[kLuts];
    std::vector<double> vpaMin[kLuts];
    std::vector<double> vabMin;

    // The sweep steps the larger LUT's grid; the other LUT sits out the indices beyond its own.
    uint32_t VpaMaxLoopCount() const;
    uint32_t VpaMinLoopCount() const;
    // A LUT is searched at (x, n) only inside both of its grids.
    bool LutSearched(uint32_t lut, uint32_t vpaMaxIdx, uint32_t vpaMinIdx) const;
};
EtVoltageGrids BuildVoltageGrids(const EtVoltageSetting& setting);

// What one combination sets on every route: per LUT its grid value at the index or, past the
// end of its grid, its last value. A LUT without a grid has no value: the item leaves that
// LUT's start-command voltages as they are (its search is skipped anyway).
struct EtVoltageSet {
    std::optional<double> vpaMax[kLuts];
    std::optional<double> vpaMin[kLuts];
    double vabMin = 0.0;
};
// nullopt for a VAB index outside its grid.
std::optional<EtVoltageSet> VoltageSetAt(const EtVoltageGrids& grids, uint32_t vpaMaxIdx,
                                         uint32_t vpaMinIdx, uint32_t vabMinIdx);

// A voltage case of one code word and the optimum GC of its test case.
struct PaBiasCase {
    uint16_t vpaMaxIdx = 0, vpaMinIdx = 0, vabMinIdx = 0;
    int32_t testIdx = 0;
    double optGc = 0.0;
    bool found = false;  // the test case found an optimum GC
};

// The best case of one code word over its judged test cases, offered in the search's order
// (VPA max, VPA min, VAB min, search bandwidth, pattern): the case whose chosen trial has the
// lowest worst-side ACLR, the earlier on a tie. A test case that found no optimum has no ACLR to
// compare: it is kept only while no case has found one, so it never displaces one that has.
class BestPaBiasCase {
  public:
    void Offer(const PaBiasCase& candidate, double chosenAclrWorst);
    bool Has() const { return m_has; }
    // All zero until a case was offered.
    const PaBiasCase& Best() const { return m_best; }

  private:
    bool m_has = false;
    double m_aclr = 0.0;
    PaBiasCase m_best;
};

}  // namespace et_lab_pa_bias
}  // namespace QUORCalibrationLibrary
