#pragma once
// The rules of the older LTE ET lab calibration, apart from its sequence: which delays a sweep
// measures (the full range, or a coarse pre-search and a fine search around its two best
// delays), which delay a sweep keeps, and which GC trial a route and sub-band is given.

#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_lab_cal_v2 {

inline constexpr int kNoDelay = -1000;  // a sweep that kept no delay
inline constexpr int kNoPreSearch = -999;

struct DelayRange {
    bool fastSearch = false;
    int start = -5;
    int end = 5;
    int preSearchStep = 1;  // fast search only
    int offsetLower = -3;
    int offsetUpper = 3;
};

// The delays of the coarse pre-search: start, start + step, ... up to the end.
std::vector<int> PreSearchDelays(const DelayRange& range);
// The delays of one sweep: the full range, or with fast search the fine offsets around the
// midpoint of the pre-search's best and second-best delays (the midpoint truncated toward 0).
std::vector<int> SweepDelays(const DelayRange& range, int best, int second);

struct DelayAclr {
    float aclr;
    int delay;
};
// The delay of the smallest ACLR (only negative ones count; the earlier one on a tie), or
// kNoDelay.
DelayAclr BestOf(const std::vector<DelayAclr>& points);
// The delay of the smallest negative ACLR among the points not at `excluded`, or kNoDelay.
int SecondBestDelay(const std::vector<DelayAclr>& points, int excluded);

// What a sweep of one GC trial kept for a route, sub-band and RB case.
struct TrialRecord {
    float aclr = 0.0f;
    int delay = 0;
    double voltage = 0.0;
    double current = 0.0;
    bool swept = false;
};

// The trial a route and sub-band is given. Mode 0: the lowest ACLR. Mode 1: the passing trial
// (ACLR strictly below the limit) nearest the limit. Other modes: the passing trial with the
// lowest current. Without a chosen trial, `nearestFailing` is the failing trial (ACLR strictly
// above the limit) nearest the limit, -1 for none. A trial that kept no delay, or was never
// swept, is no candidate.
struct GcChoice {
    int chosen = -1;
    int nearestFailing = -1;
};
GcChoice ChooseGcTrial(const std::vector<TrialRecord>& trials, int mode, float limit);

}  // namespace et_lab_cal_v2
}  // namespace QUORCalibrationLibrary
