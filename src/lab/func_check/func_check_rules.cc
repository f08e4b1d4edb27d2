#include "lab/func_check/func_check_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <cstdarg>

namespace QUORCalibrationLibrary {
namespace func_check {

namespace {

constexpr double kCbwTable[2][3][kCbwColumns] = {
    {{1.4, 3, 5, 10, 15, 20}, {25, 30, 35, 40, 50, 60}, {80, 90, 100, 0, 0, 0}},
    {{1.4, 3, 5, 10, 15, 20}, {25, 30, 35, 40, 50, 60}, {65, 70, 75, 80, 90, 100}}};

constexpr uint16_t kNrMaxRb[3][kNrBandwidths] = {
    {25, 52, 79, 106, 133, 160, 216, 270, 0, 0, 0, 0, 0},
    {11, 24, 38, 51, 65, 78, 106, 133, 162, 189, 217, 245, 273},
    {0, 11, 18, 24, 31, 38, 51, 65, 79, 93, 107, 121, 135}};
constexpr uint16_t kNrSmoothRb[3][kNrBandwidths] = {
    {25, 50, 75, 100, 128, 160, 216, 270, 0, 0, 0, 0, 0},
    {10, 24, 36, 50, 64, 75, 100, 128, 162, 180, 216, 243, 270},
    {0, 10, 18, 24, 30, 36, 50, 64, 75, 90, 100, 120, 135}};
// Pattern 5's inner allocation: offset and length, for an odd and an even MCS mode.
constexpr uint16_t kInnerOffsetOdd[3][kNrBandwidths] = {
    {6, 13, 19, 26, 33, 40, 54, 67, 0, 0, 0, 0, 0},
    {2, 6, 9, 12, 16, 19, 26, 33, 40, 47, 54, 61, 68},
    {0, 2, 4, 6, 7, 9, 12, 16, 19, 23, 26, 30, 33}};
constexpr uint16_t kInnerLengthOdd[3][kNrBandwidths] = {
    {13, 26, 39, 53, 67, 80, 108, 135, 0, 0, 0, 0, 0},
    {5, 12, 19, 25, 33, 39, 53, 67, 81, 95, 109, 123, 137},
    {0, 5, 9, 12, 15, 19, 25, 33, 39, 47, 53, 61, 67}};
constexpr uint16_t kInnerOffsetEven[3][kNrBandwidths] = {
    {6, 12, 18, 25, 32, 40, 54, 67, 0, 0, 0, 0, 0},
    {2, 6, 9, 12, 16, 18, 25, 32, 40, 45, 54, 60, 67},
    {0, 2, 4, 6, 7, 9, 12, 16, 18, 22, 25, 30, 32}};
constexpr uint16_t kInnerLengthEven[3][kNrBandwidths] = {
    {12, 25, 36, 50, 64, 80, 108, 135, 0, 0, 0, 0, 0},
    {5, 12, 18, 25, 32, 36, 50, 64, 81, 90, 108, 120, 135},
    {0, 5, 9, 12, 15, 18, 25, 32, 36, 45, 50, 60, 64}};

constexpr uint16_t kLteMaxRb[6] = {6, 15, 25, 50, 75, 100};
constexpr uint16_t kLtePartialRb[6] = {5, 4, 8, 12, 16, 18};

struct Span {
    double sum = 0.0;
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();
    void Add(double v) {
        sum += v;
        max = std::max(max, v);
        min = std::min(min, v);
    }
};

std::string Mark(bool pass) {
    return pass ? " ," : "X,";
}

}  // namespace

double CbwTableMhz(uint8_t generation, int row, int column) {
    if (row < 0 || row > 2 || column < 0 || column >= kCbwColumns) {
        return 0.0;
    }
    return kCbwTable[generation == 5 ? 0 : 1][row][column];
}

std::optional<FebwOfBoundary> FebwOf(uint16_t band, uint32_t bwBoundaryKhz) {
    const uint16_t lower = band == 79 ? 1 : 0;
    switch (bwBoundaryKhz) {
        case 20000:
            return FebwOfBoundary{0, 0};
        case 60000:
            return FebwOfBoundary{1, static_cast<uint16_t>(1 - lower)};
        case 100000:
            return FebwOfBoundary{2, static_cast<uint16_t>(2 - lower)};
        default:
            return std::nullopt;
    }
}

uint8_t NrBandwidthToIndex(double mhz) {
    static constexpr int kMhz[kNrBandwidths] = {5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100};
    if (!(std::fabs(mhz) < 1e6)) {
        return kInvalidNrBandwidth;
    }
    const int whole = static_cast<int>(mhz);
    for (int i = 0; i < kNrBandwidths; ++i) {
        if (kMhz[i] == whole) {
            return static_cast<uint8_t>(i);
        }
    }
    return kInvalidNrBandwidth;
}

std::optional<uint8_t> ScsToIndex(uint16_t khz) {
    switch (khz) {
        case 15:
            return 0;
        case 30:
            return 1;
        case 60:
            return 2;
        case 120:
            return 3;
        case 240:
            return 4;
        default:
            return std::nullopt;
    }
}

uint16_t NrMaxRb13(uint8_t scsIdx, uint8_t bwIdx) {
    return scsIdx < 3 && bwIdx < kNrBandwidths ? kNrMaxRb[scsIdx][bwIdx] : 0;
}

std::optional<RbAllocation> LteRbPattern(uint8_t bwIdx, uint8_t pattern) {
    if (bwIdx >= 6) {
        return std::nullopt;
    }
    const uint16_t n = kLteMaxRb[bwIdx];
    const uint16_t m = kLtePartialRb[bwIdx];
    switch (pattern) {
        case 0:
            return RbAllocation{0, n};
        case 1:
            return RbAllocation{0, m};
        case 2:
            return RbAllocation{static_cast<uint16_t>(n - m), m};
        case 3:
            return RbAllocation{0, 1};
        case 4:
            return RbAllocation{static_cast<uint16_t>(n - 1), 1};
        default:
            return RbAllocation{};
    }
}

// A pair without an RB count would give offsets below zero and lengths beyond the channel.
std::optional<RbAllocation> NrRbPattern(uint8_t scsIdx, uint8_t bwIdx, uint8_t mcsMode,
                                        uint8_t pattern) {
    if (scsIdx >= 3 || bwIdx >= kNrBandwidths || kNrMaxRb[scsIdx][bwIdx] == 0) {
        return std::nullopt;
    }
    const uint16_t n = kNrMaxRb[scsIdx][bwIdx];
    const bool odd = (mcsMode & 1u) != 0;
    switch (pattern) {
        case 0:
            return RbAllocation{0, 2};
        case 1:
            return RbAllocation{static_cast<uint16_t>(n - 2), 2};
        case 2:
            return RbAllocation{0, 1};
        case 3:
            return RbAllocation{static_cast<uint16_t>(n - 1), 1};
        case 4:
            return RbAllocation{0, odd ? n : kNrSmoothRb[scsIdx][bwIdx]};
        case 5:
            return odd ? RbAllocation{kInnerOffsetOdd[scsIdx][bwIdx],
                                      kInnerLengthOdd[scsIdx][bwIdx]}
                       : RbAllocation{kInnerOffsetEven[scsIdx][bwIdx],
                                      kInnerLengthEven[scsIdx][bwIdx]};
        case 6:
            return RbAllocation{1, 1};
        case 7:
            return RbAllocation{static_cast<uint16_t>(n - 2), 1};
        default:
            return RbAllocation{};
    }
}

void SemLimits(bool lte, uint8_t bwIdx, double limits[4]) {
    if (lte) {
        static constexpr double kSegment1[6] = {-10, -13, -15, -18, -20, -21};
        if (bwIdx < 6) {
            limits[0] = kSegment1[bwIdx];
            limits[2] = bwIdx < 2 ? -25.0 : -13.0;
        }
        return;
    }
    if (bwIdx <= 6) {
        limits[0] = -13.0;
    } else if (bwIdx <= 12) {
        limits[0] = -24.0;
    }
    limits[2] = -13.0;
}

void JudgeVariation(const FuncCheckTestCase& tc, bool lte, double cbwMhz, const Limits& limits,
                    const double semLimit[4], const std::vector<Measurement>& measurements,
                    KpiResult* r) {
    const size_t n = measurements.size();
    if (n == 0) {
        return;
    }
    const bool narrow = lte && cbwMhz < 5.0;
    const int segments = narrow ? 3 : 4;
    Span power, evm, worst;
    double aclrSum[6] = {};
    double semL[4] = {}, semR[4] = {};
    std::vector<double> evms, worsts;
    for (const Measurement& m : measurements) {
        if (tc.txPowerBitMap) {
            power.Add(m.powerDbm);
        }
        if (tc.evmBitMap) {
            evm.Add(m.evmPct);
            evms.push_back(m.evmPct);
        }
        double aclrWorst = std::numeric_limits<double>::infinity();
        if (tc.aclrBitMap) {
            for (int k = 0; k < 6; ++k) {
                aclrSum[k] += m.aclr[k];
            }
            const double e = limits.eutra - std::max(m.aclr[0], m.aclr[1]);
            const double u1 = limits.utra1 - std::max(m.aclr[2], m.aclr[3]);
            const double u2 = limits.utra2 - std::max(m.aclr[4], m.aclr[5]);
            aclrWorst = narrow ? std::min(e, u1) : std::min({e, u1, u2});
        }
        double semWorst = std::numeric_limits<double>::infinity();
        if (tc.semBitMap) {
            for (int k = 0; k < segments; ++k) {
                semL[k] += m.semLeft[k];
                semR[k] += m.semRight[k];
                semWorst = std::min(semWorst, semLimit[k] - std::max(m.semLeft[k], m.semRight[k]) -
                                                  limits.semMargin[k]);
            }
        }
        if (tc.aclrBitMap || tc.semBitMap) {
            const double w = std::min(aclrWorst, semWorst);
            worst.Add(w);
            worsts.push_back(w);
        }
    }
    const double count = static_cast<double>(n);
    if (tc.txPowerBitMap) {
        r->measuredPower = power.sum / count;
        r->powerVariation = power.max - power.min;
    }
    if (tc.evmBitMap) {
        r->evm = evm.sum / count;
        r->evmVariation = evm.max - evm.min;
        r->evmFails = static_cast<uint8_t>(std::min<size_t>(
            255, std::count_if(evms.begin(), evms.end(),
                               [&](double e) { return e - evm.min > limits.evmVariation; })));
    }
    if (tc.aclrBitMap) {
        for (int k = 0; k < 6; ++k) {
            r->aclr[k] = aclrSum[k] / count;
        }
    }
    if (tc.semBitMap) {
        for (int k = 0; k < segments; ++k) {
            r->semLeft[k] = semL[k] / count;
            r->semRight[k] = semR[k] / count;
        }
    }
    if (tc.aclrBitMap || tc.semBitMap) {
        r->meanWorstNoiseMargin = worst.sum / count;
        r->worstMarginVariation = worst.max - worst.min;
        r->worstMarginFails = static_cast<uint8_t>(
            std::min<size_t>(255, std::count_if(worsts.begin(), worsts.end(), [&](double w) {
                                 return worst.max - w > limits.worstNoiseMarginVariation;
                             })));
    }
}

bool JudgeChecks(const FuncCheckTestCase& tc, double cbwMhz, const Limits& limits,
                 const double semLimit[4], KpiResult* r) {
    bool pass = true;
    if (tc.txPowerBitMap) {
        r->powerPass = std::fabs(r->measuredPower - r->expectedPower) < limits.powerTolerance;
        pass = pass && r->powerPass;
    }
    if (tc.aclrBitMap) {
        r->eutraMargin = limits.eutra - std::max(r->aclr[0], r->aclr[1]);
        r->utra1Margin = limits.utra1 - std::max(r->aclr[2], r->aclr[3]);
        r->utra2Margin = limits.utra2 - std::max(r->aclr[4], r->aclr[5]);
        r->aclrPass = r->eutraMargin > 0 && r->utra1Margin > 0 && r->utra2Margin > 0;
        pass = pass && r->aclrPass;
    }
    if (tc.semBitMap) {
        const int segments = cbwMhz >= 5.0 ? 4 : 3;
        double worst = std::numeric_limits<double>::infinity();
        for (int k = 0; k < segments; ++k) {
            worst = std::min(
                worst, semLimit[k] - std::max(r->semLeft[k], r->semRight[k]) - limits.semMargin[k]);
        }
        r->semMargin = worst;
        r->semPass = worst > 0;
        pass = pass && r->semPass;
    }
    if (tc.evmBitMap) {
        r->evmPass = limits.extremeEvm < r->evm && r->evm < limits.evmSpec;
        pass = pass && r->evmPass;
    }
    r->meanMarginPass = limits.worstNoiseMargin < r->meanWorstNoiseMargin &&
                        r->meanWorstNoiseMargin < limits.extremeWorstNoiseMargin;
    return pass && r->meanMarginPass;
}

std::optional<Decision> Decide(const std::vector<FuncCheckTestCase>& testCases,
                               std::vector<KpiResult>* results, size_t otfcCount,
                               const Limits& limits) {
    if (otfcCount * 2 > results->size() && otfcCount > 0) {
        return std::nullopt;
    }
    bool allPass = true;
    bool otfcAcceptable = true;
    for (size_t u = 0; u < results->size(); ++u) {
        KpiResult& r = (*results)[u];
        const FuncCheckTestCase& tc = testCases.at(r.testCaseIdx);
        if (allPass) {
            allPass = r.powerPass && r.meanMarginPass && (!tc.evmBitMap || r.evmPass);
        }
        if (u < otfcCount) {
            const KpiResult& d = (*results)[otfcCount + u];
            r.marginGain = r.meanWorstNoiseMargin - d.meanWorstNoiseMargin;
            r.evmGain = d.evm - r.evm;
            if (otfcAcceptable) {
                otfcAcceptable = (r.meanWorstNoiseMargin >= limits.bypassMeanWorstNoiseMargin ||
                                  r.marginGain >= limits.meanWorstNoiseMargin) &&
                                 r.worstMarginFails <= limits.variationFailNum &&
                                 (!tc.evmBitMap || (r.evmGain >= limits.meanEvm &&
                                                    r.evmFails <= limits.variationFailNum));
            }
        }
    }
    if (!allPass) {
        return Decision::kError;
    }
    return otfcAcceptable ? Decision::kOtfc : Decision::kDefault;
}

std::string FormatLine(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

const char* DecisionText(Decision decision) {
    switch (decision) {
        case Decision::kOtfc:
            return "OTFC";
        case Decision::kDefault:
            return "Default";
        default:
            return "Error";
    }
}

std::string RfKpiHeader(const Limits& l) {
    return FormatLine(
        "Band, Comp Route, FEBW, UL_BW(MHz), UL_Freq(1KHz), LUT, Test Case, UL_SCS(KHz), "
        "UL_Power(dBm), MPR, RB_Pattern, RB_Offset, RB_Length, MCS_Mode, Pwr(dBm), EUTRA_L(dBc), "
        "EUTRA_R(dBc), UTRA1_L(dBc), UTRA1_R(dBc), UTRA2_L(dBc), UTRA2_R(dBc), "
        "EUTRA_WC_Margin(dBc), UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), SEM1_L(dBm), "
        "SEM1_R(dBm), SEM2_L(dBm), SEM2_R(dBm), SEM3_L(dBm), SEM3_R(dBm), SEM4_L(dBm), "
        "SEM4_R(dBm), SEM_WC_Margin(dB), Spur_L(dBm), Spur_R(dBm), Spur_WC_Margin(dB), "
        "EVM_rms(%%), Current(mA), Power P/F, ACLR P/F, SEM P/F, SPUR P/F, EVM "
        "P/F(%.1f/%.1f), Current P/F, Mean Worst Margin, P/F Spec(%.1f/%.1f), Power Var, Worst "
        "Margin Var, P/F Spec(<%.1f), EVM Var, P/F Spec(<%.1f), Mean Worst Margin THR, P/F "
        "Spec(>%.1f), Mean EVM THR, P/F Spec(>%.1f)",
        l.extremeEvm, l.evmSpec, l.worstNoiseMargin, l.extremeWorstNoiseMargin,
        l.worstNoiseMarginVariation, l.evmVariation, l.meanWorstNoiseMargin, l.meanEvm);
}

std::string RfKpiRow(const RowPlace& p, const FuncCheckTestCase& tc, uint32_t modulationOrder,
                     const KpiResult& r, const Limits& l) {
    std::string row =
        FormatLine("%d,%d,%d,%.1f,%d,%s,%d,%d,%f,%f(%.1f),%d,%d,%d,%d, ", p.band, p.compRoute,
                   p.febw, p.cbwMhz, static_cast<int>(p.freqKhz), r.lut == 0 ? "OTFC" : "Default",
                   tc.testCaseNo, tc.ulScsKhz, r.power, r.expectedPower, r.mpr, r.rbPattern,
                   r.rbOffset, r.rbLength, static_cast<int>(modulationOrder));
    row += tc.txPowerBitMap ? FormatLine("%f,", r.measuredPower) : "NA,";
    row += tc.aclrBitMap ? FormatLine("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.aclr[0], r.aclr[1],
                                      r.aclr[2], r.aclr[3], r.aclr[4], r.aclr[5], r.eutraMargin,
                                      r.utra1Margin, r.utra2Margin)
                         : "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    if (tc.semBitMap && p.cbwMhz >= 5.0) {
        row += FormatLine("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
                          r.semRight[1], r.semLeft[2], r.semRight[2], r.semLeft[3], r.semRight[3],
                          r.semMargin);
    } else if (tc.semBitMap) {
        row += FormatLine("%f,%f,%f,%f,%f,%f,NA,NA,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
                          r.semRight[1], r.semLeft[2], r.semRight[2], r.semMargin);
    } else {
        row += "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    }
    row += tc.spurBitMap ? FormatLine("%f,%f,%f, ", r.spurLeft, r.spurRight, r.spurMargin)
                         : "NA,NA,NA, ";
    row += tc.evmBitMap ? FormatLine("%f,", r.evm) : "NA,";
    row += tc.currentBitMap ? FormatLine("%f,", r.current) : "NA,";
    const auto mark = [](uint8_t tested, bool pass) { return tested ? Mark(pass) : "NA,"; };
    row += mark(tc.txPowerBitMap, r.powerPass) + mark(tc.aclrBitMap, r.aclrPass) +
           mark(tc.semBitMap, r.semPass) + mark(tc.spurBitMap, r.spurPass) +
           mark(tc.evmBitMap, r.evmPass) + mark(tc.currentBitMap, r.currentPass);
    row += FormatLine("%f,", r.meanWorstNoiseMargin) + Mark(r.meanMarginPass);
    row += tc.txPowerBitMap ? FormatLine("%f,", r.powerVariation) : "NA,";
    row += tc.aclrBitMap || tc.semBitMap
               ? FormatLine("%f,%s,", r.worstMarginVariation,
                            r.worstMarginFails > l.variationFailNum ? "X" : "")
               : "NA,,";
    row += tc.evmBitMap
               ? FormatLine("%f,%s,", r.evmVariation, r.evmFails > l.variationFailNum ? "X" : "")
               : "NA,,";
    if (r.lut == 0) {
        const char* marginMark = r.meanWorstNoiseMargin >= l.bypassMeanWorstNoiseMargin ||
                                         r.marginGain >= l.meanWorstNoiseMargin
                                     ? ""
                                     : "X";
        row += tc.evmBitMap ? FormatLine("%f,%s,%f,%s", r.marginGain, marginMark, r.evmGain,
                                         r.evmGain >= l.meanEvm ? "" : "X")
                            : FormatLine("%f,%s,NA,", r.marginGain, marginMark);
    } else {
        row += ",,,";
    }
    return row;
}

std::string DecisionRow(const RowPlace& p, Decision decision) {
    return FormatLine("%d,%d,%d,%.1f,%d,%s", p.band, p.compRoute, p.febw, p.cbwMhz,
                      static_cast<int>(p.freqKhz), DecisionText(decision));
}

std::string DefaultRow(const RowPlace& p, const std::vector<uint32_t>& freqs, bool error, int start,
                       int stop) {
    if (error) {
        return FormatLine("%d,%d,%d,%.1f,Error,NA,NA", p.band, p.compRoute, p.febw, p.cbwMhz);
    }
    if ((start != -1 || stop != -1) && !freqs.empty()) {
        const int last = static_cast<int>(freqs.size()) - 1;
        start = std::clamp(start > 0 ? start - 1 : start, 0, last);
        stop = std::clamp(stop < last ? stop + 1 : stop, 0, last);
        return FormatLine("%d,%d,%d,%.1f,%s,%d,%d", p.band, p.compRoute, p.febw, p.cbwMhz,
                          "Default", static_cast<int>(freqs[static_cast<size_t>(start)]),
                          static_cast<int>(freqs[static_cast<size_t>(stop)]));
    }
    return FormatLine("%d,%d,%d,%.1f,OTFC,NA,NA", p.band, p.compRoute, p.febw, p.cbwMhz);
}

std::vector<float> SweepPowers(float start, float stop, float step) {
    std::vector<float> powers;
    // Mends a sweep that never ends: a step that is not positive gives no powers.
    if (!(step > 0.0f)) {
        return powers;
    }
    for (float power = start; power <= stop; power += step) {
        powers.push_back(power);
        // Mends a sweep that never ends: a step too small to move the power stops it.
        if (power + step == power) {
            break;
        }
    }
    return powers;
}

std::optional<std::vector<double>> ParseLimitList(const std::string& text, size_t count) {
    std::vector<double> values;
    size_t pos = 0;
    while (pos <= text.size() && values.size() < count) {
        const size_t comma = text.find(',', pos);
        const std::string item =
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        char* end = nullptr;
        const double v = std::strtod(item.c_str(), &end);
        if (end == item.c_str() || !std::isfinite(v)) {
            return std::nullopt;
        }
        while (*end == ' ' || *end == '\t') {
            ++end;
        }
        if (*end != '\0') {
            return std::nullopt;
        }
        values.push_back(v);
        if (comma == std::string::npos) {
            break;
        }
        pos = comma + 1;
    }
    if (values.size() < count) {
        return std::nullopt;
    }
    return values;
}

}  // namespace func_check
}  // namespace QUORCalibrationLibrary
