/*
 * Turns instrument readings into a verdict per sub-case, moves a supply search on from those
 * verdicts, and finally picks one candidate or level per group. JudgeKpi runs the checks that a
 * KpiTests from TestsOf selects and takes its SEM limits from SemAreaLimits. UpdateAfterRound
 * judges the level held in currentVpa, so VpaOfRound must have set it for the same round number
 * first. Nothing is remembered here between calls: the search lives in the caller's
 * VpaSearchGroup.
 */
#include "lab/apt_smart/apt_smart_decision.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {
namespace apt_smart {
namespace {

constexpr double kWideBwMhz = 5.0;
constexpr int kLteNarrowBandwidths = 6;
constexpr double kLteArea1[kLteNarrowBandwidths] = {-10.0, -13.0, -15.0, -18.0, -20.0, -21.0};
constexpr int kNrBandwidths = 12;
constexpr int kNrNarrowArea1 = 7;

// The higher side decides: readings of -40 and -36 count as -36.
double Worst(const double (&pair)[2]) {
    return std::max(pair[0], pair[1]);
}

// A narrow LTE transmission has no second adjacent channel and no fourth SEM area.
bool NarrowLte(const KpiShape& shape) {
    return !shape.nr && shape.ulBwMhz < kWideBwMhz;
}

}  // namespace

KpiTests TestsOf(const SmartCharSubCase& step, bool powerSupply) {
    KpiTests tests;
    tests.power = step.txPowerBitMap != 0;
    tests.aclr = step.aclrBitMap != 0;
    tests.sem = step.semBitMap != 0;
    tests.evm = step.evmBitMap != 0;
    tests.current = step.currentBitMap != 0 && powerSupply;
    tests.spur = step.spurBitMap != 0;
    return tests;
}

// An index outside its RAT's table keeps the four defaults. LTE index 1 gives -13, -10, -25, -25;
// NR index 7 gives -24, -10, -13, -25.
void SemAreaLimits(const KpiShape& shape, double (&limits)[4]) {
    limits[0] = -24.0;
    limits[1] = -10.0;
    limits[2] = -13.0;
    limits[3] = -25.0;
    if (!shape.nr && shape.bwIndex >= 0 && shape.bwIndex < kLteNarrowBandwidths) {
        limits[0] = kLteArea1[shape.bwIndex];
        limits[2] = shape.bwIndex < 2 ? -25.0 : -13.0;
    } else if (shape.nr && shape.bwIndex >= 0 && shape.bwIndex < kNrBandwidths) {
        limits[0] = shape.bwIndex < kNrNarrowArea1 ? -13.0 : -24.0;
    }
}

KpiVerdict JudgeKpi(const KpiShape& shape, const KpiTests& tests, const KpiLimits& limits,
                    const KpiReading& reading) {
    KpiVerdict v;
    // A check that was not asked for skips this, so its flag stays false without touching the
    // pass. Read a false flag together with the matching KpiTests entry.
    const auto judge = [&v](bool ok, bool* flag) {
        *flag = ok;
        v.pass = v.pass && ok;
    };
    if (tests.power) {
        judge(std::fabs(reading.power - reading.checkPower) < limits.powerTolerance, &v.power);
    }
    if (tests.aclr) {
        // Margins are room below the limit: a limit of -33 with readings of -40 and -36 leaves 3.
        // The UTRA2 margin is stored for narrow LTE too, although it does not count there.
        v.eutraMargin = limits.eutra - Worst(reading.eutra);
        v.utra1Margin = limits.utra1 - Worst(reading.utra1);
        v.utra2Margin = limits.utra2 - Worst(reading.utra2);
        const bool adjacent = v.eutraMargin > 0.0 && v.utra1Margin > 0.0;
        judge(adjacent && (NarrowLte(shape) || v.utra2Margin > 0.0), &v.aclr);
    }
    if (tests.sem) {
        double areas[4];
        SemAreaLimits(shape, areas);
        const int counted = shape.ulBwMhz >= kWideBwMhz ? 4 : 3;
        for (int k = 0; k < counted; ++k) {
            const double margin = areas[k] - Worst(reading.sem[k]) - limits.semMargin[k];
            // Area 1 seeds the minimum; starting from the default 0 would cap it there and fail
            // every reading. A limit of -13, a worst reading of -20 and a required margin of 2
            // give 5.
            v.semMargin = k == 0 ? margin : std::min(v.semMargin, margin);
        }
        judge(v.semMargin > 0.0, &v.sem);
    }
    if (tests.evm) {
        judge(reading.evm < limits.evm, &v.evm);
    }
    if (tests.current) {
        judge(reading.current < limits.current, &v.current);
    }
    if (tests.spur) {
        v.spurMargin = limits.spur - Worst(reading.spur);
        judge(v.spurMargin > 0.0, &v.spur);
    }
    return v;
}

// Example with levels 6 to 12: 6 fails in round 1, 12 passes in round 2 and sets searchHigh to 11,
// round 3 tries 9. If 9 fails, searchLow becomes 10, and a pass at 10 finishes the group there.
RoundResults UpdateAfterRound(int stage, uint32_t round, bool allPassed, VpaSearchGroup* g) {
    const uint8_t vpa = g->currentVpa;
    if (!allPassed) {
        g->lastRoundPass = 0;
        if (round == 1) {
            // A candidate is decided in one round; a supply level below the minimum is no
            // answer yet: the maximum is tried next.
            if (stage == 0) {
                g->state = kFinished;
            }
            return RoundResults::kDrop;
        }
        // Failing at the maximum in round 2 skips this branch and ends the search with nothing to
        // count, as no higher level is left.
        if (round >= 3 && g->searchLow < g->searchHigh && vpa != g->searchHigh) {
            if (vpa < g->searchHigh) {
                g->searchLow = static_cast<uint8_t>(vpa + 1);
            } else {
                g->searchHigh = static_cast<uint8_t>(vpa - 1);
            }
            return RoundResults::kDrop;
        }
        g->state = kFinished;
        return round >= 3 ? RoundResults::kPendingCounts : RoundResults::kDrop;
    }
    g->lastRoundPass = 1;
    // A pass in round 1 is already at the minimum, and a pass at searchLow has only failed levels
    // below it, so both finish the group.
    if (round >= 2 && g->searchLow < g->searchHigh && vpa != g->searchLow) {
        if (vpa > g->searchLow) {
            g->searchHigh = static_cast<uint8_t>(vpa - 1);
        } else {
            g->searchLow = static_cast<uint8_t>(vpa + 1);
        }
        return RoundResults::kToPending;
    }
    g->state = kFinished;
    return RoundResults::kToResults;
}

bool StepUpFinished(uint32_t nextRound, std::map<uint32_t, VpaSearchGroup>* groups) {
    if (nextRound <= 2) {
        return false;
    }
    bool changed = false;
    for (auto& [index, g] : *groups) {
        (void)index;
        // Each passing halving round puts searchHigh just below itself, so the level above a final
        // failure is one that passed. Setting lastRoundPass keeps a repeated call from stepping up
        // again; a failure at vpaMax has nowhere to go.
        if (g.state == kFinished && g.lastRoundPass == 0 && g.currentVpa != g.vpaMax) {
            g.lastRoundPass = 1;
            g.currentVpa = static_cast<uint8_t>(g.currentVpa + 1);
            changed = true;
        }
    }
    return changed;
}

// Only neighbouring results join: candidates 3, 3, 5, 3 give three blocks. Untested currents stay
// out of the average, so 100, untested, 110 gives 105.
std::vector<CandidateBlock> CandidateBlocks(const std::vector<CountedResult>& results) {
    std::vector<CandidateBlock> blocks;
    double sum = 0.0;
    uint32_t count = 0;
    uint32_t start = 0;
    for (uint32_t p = 0; p < results.size(); ++p) {
        const CountedResult& r = results[p];
        if (r.currentTested) {
            sum += r.currentMa;
            ++count;
        }
        if (p + 1 < results.size() && results[p + 1].candidate == r.candidate) {
            continue;
        }
        CandidateBlock block;
        block.candidate = r.candidate;
        block.first = start;
        block.last = p;
        block.measured = count > 0;
        block.averageMa = count > 0 ? sum / count : 9999.0;
        blocks.push_back(block);
        sum = 0.0;
        count = 0;
        start = p + 1;
    }
    return blocks;
}

GroupDecision DecideGroup(int stage, uint32_t rule, const std::vector<CountedResult>& results) {
    GroupDecision best;
    if (results.empty()) {
        return best;
    }
    if (stage != 0) {
        best.candidate = 0;
        best.last = static_cast<uint32_t>(results.size() - 1);
        best.vpa = results.back().vpa;
        return best;
    }
    for (const CandidateBlock& block : CandidateBlocks(results)) {
        // Under rule 0 the initial 9999 acts as a ceiling: if no measured block averages below it,
        // the candidate stays kNoCandidate. Any other rule value compares candidate indexes,
        // whether or not a current was measured.
        const bool better = rule == 0 ? block.measured && best.averageMa > block.averageMa
                                      : block.candidate < best.candidate;
        if (better) {
            best.candidate = block.candidate;
            best.first = block.first;
            best.last = block.last;
            best.averageMa = block.averageMa;
            best.vpa = results[block.first].vpa;
        }
    }
    return best;
}

}  // namespace apt_smart
}  // namespace QUORCalibrationLibrary
