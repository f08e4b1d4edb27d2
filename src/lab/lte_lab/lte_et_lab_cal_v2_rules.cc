#include "lab/lte_lab/lte_et_lab_cal_v2_rules.h"

#include <cmath>

namespace QUORCalibrationLibrary {
namespace et_lab_cal_v2 {

std::vector<int> PreSearchDelays(const DelayRange& range) {
    std::vector<int> delays;
    if (range.preSearchStep <= 0) {
        return delays;
    }
    for (int d = range.start; d <= range.end; d += range.preSearchStep) {
        delays.push_back(d);
    }
    return delays;
}

std::vector<int> SweepDelays(const DelayRange& range, int best, int second) {
    std::vector<int> delays;
    if (!range.fastSearch) {
        for (int d = range.start; d <= range.end; ++d) {
            delays.push_back(d);
        }
        return delays;
    }
    const int centre = (best + second) / 2;
    for (int k = range.offsetLower; k <= range.offsetUpper; ++k) {
        delays.push_back(centre + k);
    }
    return delays;
}

DelayAclr BestOf(const std::vector<DelayAclr>& points) {
    DelayAclr best{0.0f, kNoDelay};
    for (const DelayAclr& p : points) {
        if (p.aclr < best.aclr) {
            best = p;
        }
    }
    return best;
}

int SecondBestDelay(const std::vector<DelayAclr>& points, int excluded) {
    DelayAclr second{0.0f, kNoDelay};
    for (const DelayAclr& p : points) {
        if (p.delay != excluded && p.aclr < second.aclr) {
            second = p;
        }
    }
    return second.delay;
}

GcChoice ChooseGcTrial(const std::vector<TrialRecord>& trials, int mode, float limit) {
    GcChoice choice;
    float chosenAclr = 100.0f;
    float passDistance = 100.0f;
    double smallestCurrent = 100.0;
    float failDistance = 100.0f;
    for (int g = 0; g < static_cast<int>(trials.size()); ++g) {
        const TrialRecord& t = trials[g];
        if (!t.swept || t.delay == kNoDelay) {
            continue;
        }
        const float l = t.aclr;
        if (mode == 0) {
            if (l < chosenAclr) {
                choice.chosen = g;
                chosenAclr = l;
            }
            continue;
        }
        const float distance = std::fabs(l - limit);
        if (l > limit && distance < failDistance) {
            failDistance = distance;
            choice.nearestFailing = g;
        }
        if (l < limit) {
            if (mode == 1 && distance < passDistance) {
                passDistance = distance;
                choice.chosen = g;
            } else if (mode != 1 && t.current < smallestCurrent) {
                smallestCurrent = t.current;
                choice.chosen = g;
            }
        }
    }
    return choice;
}

}  // namespace et_lab_cal_v2
}  // namespace QUORCalibrationLibrary
