#include "items/base/tx_level_landing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace QUORCalibrationLibrary {

namespace {

// Two points closer in drive than this say nothing of the slope beside the noise.
constexpr double kLeastDriveSpanDb = 0.25;

}  // namespace

double TxLandingDbm(const std::vector<TxSweepPoint>& mode, const TxLevelToJudge& level) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<TxSweepPoint> points = mode;
    points.push_back(level.own);
    for (const TxSweepPoint& p : points) {
        if (!std::isfinite(p.driveDb) || !std::isfinite(p.powerDbm)) {
            return nan;
        }
    }
    if (!std::isfinite(level.storedDriveDb)) {
        return nan;
    }
    std::sort(points.begin(), points.end(),
              [](const TxSweepPoint& a, const TxSweepPoint& b) { return a.driveDb < b.driveDb; });
    const auto slopeOf = [](const TxSweepPoint& from, const TxSweepPoint& to) {
        return std::clamp((to.powerDbm - from.powerDbm) / (to.driveDb - from.driveDb), 0.0, 1.0);
    };
    // Beyond the strongest drive the output rises as between it and the next point down.
    const TxSweepPoint& top = points.back();
    double topSlope = 1.0;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (it->driveDb <= top.driveDb - kLeastDriveSpanDb) {
            topSlope = slopeOf(*it, top);
            break;
        }
    }
    double drive = level.own.driveDb;
    double power = level.own.powerDbm;
    if (level.storedDriveDb <= drive) {
        return power + (level.storedDriveDb - drive);  // less drive: the PA follows
    }
    // More drive: along the measured points above the level's own.
    TxSweepPoint from = level.own;
    for (const TxSweepPoint& p : points) {
        if (p.driveDb < from.driveDb + kLeastDriveSpanDb) {
            continue;
        }
        const double slope = slopeOf(from, p);
        if (level.storedDriveDb <= p.driveDb) {
            return power + slope * (level.storedDriveDb - drive);
        }
        power += slope * (p.driveDb - drive);
        drive = p.driveDb;
        from = p;
    }
    return power + topSlope * (level.storedDriveDb - drive);
}

TxLevelVerdict JudgeTxLevel(const std::vector<TxSweepPoint>& mode, const TxLevelToJudge& level) {
    TxLevelVerdict v;
    v.level = level.level;
    v.targetDbm = level.targetDbm;
    v.landingDbm = TxLandingDbm(mode, level);
    const double tolerance = std::fabs(level.toleranceDb);
    v.lowerDbm = level.targetDbm - tolerance;
    v.upperDbm = level.targetDbm + tolerance;
    // A landing that is not a number fails both comparisons.
    v.passed = v.lowerDbm <= v.landingDbm && v.landingDbm <= v.upperDbm;
    return v;
}

std::string TxLevelFailureLine(const char* prefix, const char* band, const TxLevelVerdict& v) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s band %s level %d: aiming at %.3f dBm the phone lands at %.3f dBm, outside "
                  "the limits %.3f to %.3f dBm",
                  prefix, band, v.level, v.targetDbm, v.landingDbm, v.lowerDbm, v.upperDbm);
    return line;
}

}  // namespace QUORCalibrationLibrary
