#pragma once
// The verdicts of the APT search that need no phone: how one RF KPI measurement is judged
// against the limits of its PA gear, how a VPA search group moves after a round (the search
// for the lowest supply level at which every sub-case of the group passes), the step up of a
// group that ended its halving search on a failing level, and which candidate or level a
// group's counted results choose.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "lab/apt_smart/apt_smart_rules.h"
#include "lab/smart/smart_char_test_case.h"

namespace QUORCalibrationLibrary {
namespace apt_smart {

// ---- one measurement ----

// The limits of one PA gear (dB, dBc, %, mA, dBm).
struct KpiLimits {
    double powerTolerance = 0.0;
    double eutra = 0.0;
    double utra1 = 0.0;
    double utra2 = 0.0;
    double semMargin[4] = {};
    double evm = 0.0;
    double current = 0.0;
    double spur = 0.0;
};

// The limits at one gear (or LUT) of a settings record that keeps each limit as an array by
// gear under these names.
template <typename Settings>
KpiLimits LimitsAt(const Settings& s, size_t at) {
    KpiLimits limits;
    limits.powerTolerance = s.powerTolerance[at];
    limits.eutra = s.eutraSpec[at];
    limits.utra1 = s.utra1Spec[at];
    limits.utra2 = s.utra2Spec[at];
    for (int a = 0; a < 4; ++a) {
        limits.semMargin[a] = s.semMarginSpec[a][at];
    }
    limits.evm = s.evmSpec[at];
    limits.current = s.currentSpec[at];
    limits.spur = s.spurSpec[at];
    return limits;
}

// Which checks a sub-case asks for.
struct KpiTests {
    bool power = false;
    bool aclr = false;
    bool sem = false;
    bool evm = false;
    bool current = false;
    bool spur = false;
};

// The checks a sub-case asks for; the current counts only with a power supply to read it.
KpiTests TestsOf(const SmartCharSubCase& step, bool powerSupply);

// What the instrument read (left, right pairs) and the power the sub-case should put out.
struct KpiReading {
    double power = 0.0;
    double checkPower = 0.0;
    double eutra[2] = {};
    double utra1[2] = {};
    double utra2[2] = {};
    double sem[4][2] = {};
    double evm = 0.0;
    double current = 0.0;
    double spur[2] = {};
};

// The transmission's shape as the checks see it: RAT, uplink bandwidth and its table index
// (the LTE index of 1.4 to 20 MHz, or the NR one).
struct KpiShape {
    bool nr = false;
    double ulBwMhz = 0.0;
    int bwIndex = 0;
};

struct KpiVerdict {
    bool pass = true;
    bool power = false;
    bool aclr = false;
    bool sem = false;
    bool spur = false;
    bool evm = false;
    bool current = false;
    double eutraMargin = 0.0;
    double utra1Margin = 0.0;
    double utra2Margin = 0.0;
    double semMargin = 0.0;
    double spurMargin = 0.0;
};

// The SEM area limits (dBm) of areas 1 to 4 for that shape.
void SemAreaLimits(const KpiShape& shape, double (&limits)[4]);

// Each asked check that fails clears the pass and its own flag; each that passes sets its
// flag. A power error equal to the tolerance, an EVM or current equal to its limit and a
// margin of exactly 0 fail. An LTE transmission below 5 MHz leaves UTRA2 and SEM area 4 out.
KpiVerdict JudgeKpi(const KpiShape& shape, const KpiTests& tests, const KpiLimits& limits,
                    const KpiReading& reading);

// One measured sub-case of the run: where it belongs, the powers it was asked for, what was
// read and the verdict.
struct KpiResult {
    uint32_t index = 0;
    uint32_t groupIdx = 0;
    uint32_t subGroupIdx = 0;
    uint16_t candidate = 0;
    uint16_t candidateGroupIdx = 0;
    uint16_t testCaseIdx = 0;
    uint8_t subCaseIdx = 0;
    uint8_t routeIdx = 0;
    uint8_t itemIdx = 0;
    uint8_t gearIdx = 0;
    uint16_t cid = 0;
    uint8_t vpa = 0;
    float prf = 0.0f;
    float puschTxPower = 0.0f;
    float checkPower = 0.0f;
    float mpr = 0.0f;
    KpiReading reading;
    KpiVerdict verdict;
};

// The results that count for a group's decision, with where the group's first entry sits.
struct TestResultGroup {
    uint32_t subGroupIdx = 0;
    uint8_t routeIdx = 0;
    uint8_t itemIdx = 0;
    uint8_t gearIdx = 0;
    uint8_t subBandIdx = 0;
    std::vector<KpiResult> results;
};

// The choice of one group.
struct OptResult {
    uint32_t candidate = kNoCandidate;
    uint32_t groupIdx = 0;
    uint32_t last = 0;
    uint32_t first = 0;
    uint8_t routeIdx = 0;
    uint8_t itemIdx = 0;
    uint8_t gearIdx = 0;
    uint8_t subBandIdx = 0;
    uint8_t vpa = 0;
};

// ---- the search of one group ----

// What the round's results do after the group was updated.
enum class RoundResults : uint8_t {
    kDrop,           // counted nowhere (a stage-0 failure, a failing round that stays)
    kToPending,      // the group stays in search: the round's results wait (pending cleared)
    kToResults,      // the group is finished on a pass: the round's results count
    kPendingCounts,  // the group is finished on a failure: its last passing round counts
};

// Moves a group after round `round` (from 1) of a stage (0 PA bias, 1 VPA), given whether
// every tested sub-case of it passed. Sets the pass flag, the search bounds and the state.
RoundResults UpdateAfterRound(int stage, uint32_t round, bool allPassed, VpaSearchGroup* group);

// After a round (the round number already advanced): a finished group that ended on a failing
// level below its maximum is reported one level up, passing (the last passing level of the
// halving). True when a group was changed.
bool StepUpFinished(uint32_t nextRound, std::map<uint32_t, VpaSearchGroup>* groups);

// ---- the decision of one group ----

// One counted result of a group, in the order the run counted them.
struct CountedResult {
    uint16_t candidate = 0;
    uint8_t vpa = 0;
    bool currentTested = false;
    double currentMa = 0.0;
};

struct GroupDecision {
    uint32_t candidate = kNoCandidate;  // kNoCandidate: none found
    uint32_t first = 0;                 // the chosen results (positions, inclusive)
    uint32_t last = 0;
    uint8_t vpa = 0;
    double averageMa = 9999.0;
};

// The average current of each block of one candidate (9999 when none was measured), in order.
struct CandidateBlock {
    uint16_t candidate = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    bool measured = false;
    double averageMa = 9999.0;
};
std::vector<CandidateBlock> CandidateBlocks(const std::vector<CountedResult>& results);

// Stage 1 takes the level the group was finished with (its last result). Stage 0 with rule 0
// picks the block of the lowest average current (the earlier on a tie; a block without a
// current reading is never chosen), with rule 1 the lowest candidate index.
GroupDecision DecideGroup(int stage, uint32_t rule, const std::vector<CountedResult>& results);

}  // namespace apt_smart
}  // namespace QUORCalibrationLibrary
