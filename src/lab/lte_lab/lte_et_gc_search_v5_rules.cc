/*
 * Works on the trials already collected for one test point and turns the verdict into text. The
 * judging sorts positions instead of the trials themselves, so a choice is an index into the
 * caller's vector, and the cells are then filled from that trial. The same margin helper serves
 * the chosen trial and the plain trial lines, which keeps their columns alike.
 */
#include "lab/lte_lab/lte_et_gc_search_v5_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace QUORCalibrationLibrary {
namespace et_gc_search_v5 {

namespace {

std::vector<size_t> SortedBy(const std::vector<Trial>& candidates, double Trial::*field) {
    std::vector<size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return candidates[a].*field < candidates[b].*field;
    });
    return order;
}

void PutMargins(Cells& cells, const Trial& trial, int semAreas) {
    for (int k = 0; k < semAreas && k < kSemAreas; ++k) {
        cells[kFirstMargin + 2 * k] = Number(trial.semLower[k]);
        cells[kFirstMargin + 2 * k + 1] = Number(trial.semUpper[k]);
    }
}

bool SemPasses(const Trial& trial, int semAreas, double limit) {
    for (int k = 0; k < semAreas && k < kSemAreas; ++k) {
        // The negated comparisons make a NaN margin fail, where a plain "greater than" test would
        // let it through.
        if (!(trial.semLower[k] <= limit) || !(trial.semUpper[k] <= limit)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int8_t> GcSixteenths(double gcDb) {
    // Written as a negated range check so that NaN gives nullopt too. The bounds are -128 / 16 and
    // 127 / 16; 1.99 dB gives 31.84 and is stored as 31.
    if (!(gcDb >= -8.0 && gcDb <= 7.9375)) {
        return std::nullopt;
    }
    return static_cast<int8_t>(std::trunc(gcDb * 16.0));
}

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

Cells TrialCells(const Trial& trial, int semAreas) {
    Cells cells;
    cells.fill("-");
    PutMargins(cells, trial, semAreas);
    cells[kRms] = Number(trial.evmRms);
    return cells;
}

Determination Determine(int mode, const std::vector<Trial>& candidates, const Limits& limits,
                        int semAreas) {
    Determination d;
    d.cells.fill("-");
    Cells& c = d.cells;
    if (mode == 0 || mode == 1) {
        const std::vector<size_t> order = SortedBy(candidates, &Trial::aclr);
        if (mode == 0) {
            // Without a trial there is no lowest ACLR: the point reads "-".
            if (!order.empty()) {
                d.chosen = order.front();
            }
        } else {
            // Walking from the highest ACLR down, the first one under the limit is the nearest.
            // With a limit of -38 and ACLRs of -45, -39 and -36, the walk skips -36 and takes -39.
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                if (candidates[*it].aclr < limits.aclr) {
                    d.chosen = *it;
                    break;
                }
            }
            c[kPassAclr] = d.chosen ? "Y" : "NA";
        }
        if (d.chosen) {
            c[kAclr] = Number(candidates[*d.chosen].aclr);
            c[kBestGc] = Number(candidates[*d.chosen].gcDb);
        }
        return d;
    }
    const std::vector<size_t> order = SortedBy(candidates, &Trial::current);
    for (const size_t k : order) {
        const Trial& t = candidates[k];
        const bool passes =
            t.aclr < limits.aclr &&
            (mode == 2 || (SemPasses(t, semAreas, limits.sem) && t.evmRms < limits.evm));
        if (passes) {
            d.chosen = k;
            break;
        }
    }
    c[kPassAclr] = d.chosen ? "Y" : "NA";
    if (mode == 3) {
        // The three verdicts share one value because a trial is chosen only when all its checks
        // pass together.
        c[kPassSem] = c[kPassAclr];
        c[kPassEvm] = c[kPassAclr];
    }
    if (d.chosen) {
        const Trial& t = candidates[*d.chosen];
        c[kBestGc] = Number(t.gcDb);
        c[kAclr] = Number(t.aclr);
        c[kCurrent] = Number(t.current);
        if (mode == 3) {
            c[kRms] = Number(t.evmRms);
            PutMargins(c, t, semAreas);
        }
    }
    return d;
}

}  // namespace et_gc_search_v5
}  // namespace QUORCalibrationLibrary
