#include "items/base/tx_level_landing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The slope beyond the strongest drive is taken against a point at least this far below it,
// where the readings' noise moves it little.
constexpr double kSlopeSpanDb = 1.0;
// A slope this steep is a PA that follows its drive; only a flatter one, measured over a span
// the noise cannot flatten that far, is a PA giving out.
constexpr double kFollowingSlope = 0.8;

// Where the stored drive lands among the points measured above the level's own, as they run.
double RiseAmongPoints(const std::vector<TxSweepPoint>& points, const TxSweepPoint& own,
                       double stored) {
    // Up to the strongest drive: between the measured points, which holds their noise to
    // theirs.
    TxSweepPoint from = own;
    for (const TxSweepPoint& p : points) {
        if (p.driveDb <= from.driveDb) {
            continue;
        }
        if (stored <= p.driveDb) {
            return from.powerDbm + (p.powerDbm - from.powerDbm) * (stored - from.driveDb) /
                                       (p.driveDb - from.driveDb);
        }
        from = p;
    }
    // Beyond it: as steeply as the strongest point rose over the span below it.
    const TxSweepPoint& top = points.back();
    const TxSweepPoint* below = nullptr;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (it->driveDb < top.driveDb) {
            below = &*it;  // the farthest so far
            if (it->driveDb <= top.driveDb - kSlopeSpanDb) {
                break;
            }
        }
    }
    double slope = 1.0;
    if (below != nullptr) {
        const double rise = (top.powerDbm - below->powerDbm) / (top.driveDb - below->driveDb);
        slope = rise >= kFollowingSlope ? 1.0 : std::clamp(rise, 0.0, 1.0);
    }
    return top.powerDbm + slope * (stored - top.driveDb);
}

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
    const double stored = level.storedDriveDb;
    if (!std::isfinite(stored)) {
        return nan;
    }
    std::sort(points.begin(), points.end(),
              [](const TxSweepPoint& a, const TxSweepPoint& b) { return a.driveDb < b.driveDb; });
    const TxSweepPoint& own = level.own;
    // A PA never rises by more than its drive: the other points may belong to gain steps of
    // their own (levels whose gains differ by a dB or two on the same PA), and a line through
    // them can be steeper than any PA.
    const double following = own.powerDbm + (stored - own.driveDb);
    if (stored <= own.driveDb) {
        return following;  // less drive: the PA follows it down
    }
    return std::min(following, RiseAmongPoints(points, own, stored));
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

void TxLevelFailedBands::Add(const std::string& band) {
    if (std::find(m_bands.begin(), m_bands.end(), band) == m_bands.end()) {
        m_bands.push_back(band);
    }
}

bool TxLevelFailedBands::Has(const std::string& band) const {
    return std::find(m_bands.begin(), m_bands.end(), band) != m_bands.end();
}

std::string TxLevelFailedBands::Line(const char* prefix) const {
    std::string line = std::string(prefix) + " Tx levels failed in ";
    for (size_t i = 0; i < m_bands.size(); ++i) {
        line += (i == 0 ? "band " : ", band ") + m_bands[i];
    }
    return line;
}

bool TxLevelFailedBands::TakeFailure(uint32_t handleId, const char* prefix) {
    if (m_bands.empty()) {
        return false;
    }
    LogError(handleId, "%s", Line(prefix).c_str());
    m_bands.clear();
    return true;
}

}  // namespace QUORCalibrationLibrary
