#include "items/gsm/gge_uts_plan_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kDacRangeTop = 1023.0;

// The line of a level the sweep cannot serve, whatever the length of its numbers.
std::string UnreachableLevelLine(uint32_t band, const UtsLevelVerdict& v,
                                 const UtsReachablePower& reach) {
    const auto format = [&](char* out, size_t size) {
        return std::snprintf(out, size,
                             "Band %u level %d: aiming at %.3f dBm the phone lands at %.3f dBm "
                             "(the sweep reached %.3f to %.3f dBm), outside the limits %.3f to "
                             "%.3f dBm",
                             band, v.level, v.target, v.landing, reach.lowest, reach.highest,
                             v.lower, v.upper);
    };
    std::string line(static_cast<size_t>(std::max(format(nullptr, 0), 0)), '\0');
    format(line.data(), line.size() + 1);
    return line;
}

// Logs and reports every level the sweep cannot serve. True when there is none.
bool JudgeLevels(IUtsEntryDacs& dacs, uint32_t band, const UtsReachablePower& reach,
                 const UtsLevelRange& levels) {
    const std::vector<UtsLevelVerdict> failed = UnreachableUtsLevels(reach, levels);
    for (const UtsLevelVerdict& v : failed) {
        dacs.LogErrorLine(UnreachableLevelLine(band, v, reach));
        if (levels.reportUnreachable) {
            levels.reportUnreachable(v.level, v.landing, v.lower, v.upper);
        }
    }
    return failed.empty();
}

}  // namespace

std::vector<UtsLevelVerdict> UnreachableUtsLevels(const UtsReachablePower& reach,
                                                  const UtsLevelRange& levels) {
    std::vector<UtsLevelVerdict> failed;
    if (levels.lowerLimit == nullptr || levels.upperLimit == nullptr) {
        return failed;
    }
    for (int32_t i = levels.top; i >= levels.bottom; --i) {
        if (i < 0 || i > 15 || i >= levels.judgedLevels) {
            continue;
        }
        UtsLevelVerdict v;
        v.level = static_cast<int16_t>(i);
        v.lower = levels.lowerLimit[i];
        v.upper = levels.upperLimit[i];
        v.target = levels.wantedPower[i] + levels.correction[i];
        v.landing = reach.finite && std::isfinite(v.target)
                        ? std::clamp(v.target, reach.lowest, reach.highest)
                        : std::nan("");
        // Comparisons with a power that is not a number fail.
        if (!(v.lower <= v.landing && v.landing <= v.upper)) {
            failed.push_back(v);
        }
    }
    return failed;
}

UtsReachablePower ReachablePowerOf(const double* powers, const uint16_t* dacs, int32_t count) {
    UtsReachablePower reach;
    // Bursts at one DAC (the later slots repeat the lowest) count as their mean.
    std::map<uint16_t, std::pair<double, int32_t>> byDac;
    for (int32_t k = 0; k < count; ++k) {
        if (!std::isfinite(powers[k])) {
            reach.finite = false;
        }
        auto& sum = byDac[dacs[k]];
        sum.first += powers[k];
        ++sum.second;
    }
    if (byDac.empty() || !reach.finite) {
        reach.finite = false;
        return reach;
    }
    std::vector<std::pair<double, double>> curve;  // (DAC, power), rising DAC
    for (const auto& [dac, sum] : byDac) {
        curve.emplace_back(dac, sum.first / sum.second);
    }
    reach.lowest = curve.front().second;
    reach.highest = curve.front().second;
    for (const auto& point : curve) {
        reach.lowest = std::min(reach.lowest, point.second);
        reach.highest = std::max(reach.highest, point.second);
    }
    if (curve.size() >= 2) {
        const auto& [d0, p0] = curve[0];
        const auto& [d1, p1] = curve[1];
        const double bottomSlope = (p1 - p0) / (d1 - d0);
        if (bottomSlope > 0.0) {
            reach.lowest = std::min(reach.lowest, p0 - bottomSlope * d0);
        }
        const auto& [dn, pn] = curve[curve.size() - 1];
        const auto& [dm, pm] = curve[curve.size() - 2];
        const double topSlope = (pn - pm) / (dn - dm);
        if (topSlope > 0.0) {
            reach.highest = std::max(reach.highest, pn + topSlope * (kDacRangeTop - dn));
        }
    }
    return reach;
}

UtsUnreachableLevel UnreachableLevelRows(ReportManager& reports, const char* rat,
                                         const char* modulation, uint32_t c0, const char* bandName,
                                         const int32_t* pcls) {
    return [&reports, rat, modulation, c0, bandName, pcls](int16_t level, double landing,
                                                           double lower, double upper) {
        reports.ResetProperties();
        reports.SetProperty(0, rat);
        reports.SetProperty(17, modulation);
        reports.SetProperty(3, c0);
        const std::string item =
            std::string(bandName) + "-Tx-FHC-PCL" + std::to_string(pcls[level]);
        reports.CheckAndReport(item.c_str(), "dBm", landing, upper, lower);
    };
}

UtsEntryLevels UtsEntryLevelsOf(int16_t levelTop, int16_t split, size_t entry, size_t entries) {
    if (entries == 1) {
        return {levelTop, 0};
    }
    if (entry == 0) {
        return {levelTop, split};
    }
    return {static_cast<int16_t>(split - 1), 0};
}

int16_t UtsLevelOfPcl(uint32_t band, int32_t pcl) {
    uint16_t index = 0;
    if (pcl < 0 || ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(pcl), &index) != 0) {
        return 0;
    }
    return static_cast<int16_t>(index);
}

bool EvaluateUtsEntry(IUtsEntryDacs& dacs, uint32_t band, GsmTxBandBlock* block,
                      const UtsEntrySamples& samples, const UtsLevelRange& levels) {
    const GgeUtsPlanEntry& entry = *samples.entry;
    if (samples.count < 2 || samples.count > static_cast<int32_t>(kUtsEntryResults)) {
        // No curve passes through fewer than two samples.
        dacs.Status().SetError(3000, ErrorDetailIndexOutOfRange("step count").c_str());
        return false;
    }
    const double* powers = entry.power;
    const uint16_t* points = entry.dac;
    int32_t m = samples.count;
    double* secondDerivatives = nullptr;
    double* fittedPowers = nullptr;
    uint16_t* fittedDacs = nullptr;
    if (samples.mathMode == 1) {
        const bool fitted = dacs.FitDacCurve(
            entry.power, entry.dac, static_cast<int16_t>(samples.count), samples.fitUpperPower,
            samples.fitLowerPower, &secondDerivatives, &fittedPowers, &fittedDacs, &m);
        if (!fitted) {
            return false;
        }
        powers = fittedPowers;
        points = fittedDacs;
    }
    const std::unique_ptr<double[]> ownSecond(secondDerivatives);
    const std::unique_ptr<double[]> ownPowers(fittedPowers);
    const std::unique_ptr<uint16_t[]> ownDacs(fittedDacs);
    const std::vector<int16_t> signedDacs(points, points + m);
    // The DACs go into a copy: a sweep that fails its judgement leaves the table as it was.
    GsmTxBandBlock work = *block;
    dacs.CalculateLevelDacs(band, &work, powers, signedDacs.data(), static_cast<int16_t>(m), levels,
                            secondDerivatives, samples.mathMode);
    // The measured bursts themselves, not the fit, tell what the phone can reach.
    if (!JudgeLevels(dacs, band, ReachablePowerOf(entry.power, entry.dac, samples.count), levels)) {
        dacs.Status().SetError(4000, "measure power");
        throw dacs.Status();
    }
    *block = work;
    return true;
}

}  // namespace QUORCalibrationLibrary
