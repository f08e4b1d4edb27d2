// CGsmTXIQClass: the measuring and estimating operations. The image power is a parabola in
// the trim difference and the phase, the leakage power a paraboloid in the two DC offsets;
// four trial settings give the vertices. A fit whose parabola has no minimum (a flat or
// downward curve, a value that is not finite) is a failed estimate, never a setting.

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/gsm_txiq_class.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kBandSelectTimeoutMs = 1000;
constexpr unsigned int kTxTimeoutMs = 5000;
constexpr int32_t kContinuousFrames = -99;
constexpr uint32_t kEpskCodingScheme = 11;
constexpr uint32_t kMultiSlotPattern = 4;
constexpr double kTwoPi = 6.28;
constexpr double kPhaseStepRad = 3.0 * kTwoPi / 360.0;  // sample 3's phase select of 3
constexpr const char kIqOffsetFailure[] = "I/Q offset";

// The four trial settings: trim differences 0, 14, -14 and 0, offsets around the origin, and
// a phase step on the last.
constexpr CGsmTXIQClass::TestPoint kSamples[4] = {
    {0, 0, 0, 0, 0}, {0, 30, 7, -7, 0}, {30, -30, -7, 7, 0}, {-30, -30, 0, 0, 3}};

const char* BandText(bool lowBand) {
    return lowBand ? "Low band" : "High band";
}

double LinearPower(double db) {
    return std::pow(10.0, db / 10.0);
}

// Half away from zero.
double RoundHalfAway(double value) {
    return value < 0.0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}

// Rounded and clamped while still a double, so that no value out of range is narrowed.
int32_t RoundInto(double value, int32_t low, int32_t high) {
    return static_cast<int32_t>(
        std::clamp(RoundHalfAway(value), static_cast<double>(low), static_cast<double>(high)));
}

int8_t ToInt8(int32_t value) {
    return static_cast<int8_t>(std::clamp(value, -128, 127));
}

}  // namespace

int32_t CGsmTXIQClass::OffsetLimit(bool upper) const {
    if (m_configVersion == 5) {
        return upper ? 60 : -60;
    }
    if (m_configVersion >= 3) {
        return upper ? 63 : -64;
    }
    return upper ? 31 : -32;
}

void CGsmTXIQClass::TrimsFromVertex(double xt, int32_t* trimI, int32_t* trimQ) {
    *trimI = RoundInto(xt / 2.0, -8, 7);
    *trimQ = RoundInto(RoundHalfAway(xt / 2.0) - xt, -8, 7);
}

bool CGsmTXIQClass::TXIqSample(bool lowBand, bool phaseFlag, TestPoint point, double* sbs,
                               double* oos) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CGsmTXIQClass::TXIqSample()");
    const BandSetting& band = Band(lowBand);
    m_config.trimI = ToInt8(point.trimI);
    m_config.trimQ = ToInt8(point.trimQ);
    m_config.offsetI = ToInt8(point.offsetI);
    m_config.offsetQ = ToInt8(point.offsetQ);
    if (UsesPhaseSelect(phaseFlag)) {
        m_config.phaseSelect = static_cast<int8_t>(point.phaseSelect);
    }
    // A sample measured on settings the phone refused would be a wrong estimate.
    SetBBTxCfg();
    const bool pcs = ConvertGsmBandNameToEnum(band.name.c_str()) == kGsmBandPcs1900;
    Calls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(handle, kBandSelectTimeoutMs, pcs ? 1 : 0);
    CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    if (phaseFlag) {
        Log(id, "Starting to send EPSK Signal");
        RfMultiSlotTxExReq request{};
        request.arfcn = band.arfcn;
        request.tsc = GetTrainingSequence();
        request.slotSelection = 1;
        for (int slot = 0; slot < 4; ++slot) {
            request.powerLevel[slot] = band.pcl;
            request.codingScheme[slot] = kEpskCodingScheme;
        }
        request.frames = kContinuousFrames;
        request.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
        request.pattern = kMultiSlotPattern;
        // Handed back: a refused burst is logged as the Tx step's own failure after the command's.
        const QUOR_RESULT result =
            ReturnedCalls().QUOR_Rf_MultiSlot_TX_Ex_r(handle, kTxTimeoutMs, &request);
        if (result != 0) {
            RecordCommandFailure("QUOR_Rf_MultiSlot_TX_Ex_r", result);
            LogError(id, " FAIL: Target < multislot TX fail.");
            return false;
        }
    } else {
        Log(id, "Starting to send GMSK Signal");
        S_GGE_SPECIFIC_SETTINGS settings{};
        // Without the tester's settings the sample fails with 5009 and its own text.
        if (!AnsweredCalls().VANTIX_GGE_GET_SpecificSettings_r(handle, &settings)) {
            RecordFailure(5009, "VANTIX_GGE_GET_SpecificSettings_r Fail");
            Log(id, "%s() %s", "QUORCalibrationLibrary::CGsmTXIQClass::TXIqSample",
                m_errorStatus.GetStatusText());
            LogError(id, "Not yet implemented");
            return false;
        }
        RfNbTxExReq request{};
        request.arfcn = band.arfcn;
        request.tsc = GetTrainingSequence();
        request.pcl = static_cast<int16_t>(band.pcl);
        request.frames = kContinuousFrames;
        request.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
        request.burst = static_cast<uint32_t>(settings.reserved[0]) |
                        static_cast<uint32_t>(settings.reserved[1]) << 8 |
                        static_cast<uint32_t>(settings.reserved[2]) << 16 |
                        static_cast<uint32_t>(settings.reserved[3]) << 24;
        Calls().QUOR_Rf_NB_TX_Ex_r(handle, kTxTimeoutMs, &request);
    }
    S_GGE_TXIQ_RESULT measured{};
    Calls().VANTIX_GGE_TXIQ_FetchResult_r(handle, &m_instrumentSetting, &measured);
    // The instrument's "no result" is an answer the sample's caller judges; any other figure
    // that is no number or beyond any suppression never reaches the estimates' casts.
    const bool noResult = measured.sbsDb == kGgeTxIqNoResult && measured.oosDb == kGgeTxIqNoResult;
    for (const double figure : {measured.sbsDb, measured.oosDb}) {
        if (!noResult && !ReadingWithin(figure, kIqSuppressionReadingDb)) {
            const std::string detail = ReadingOutOfRangeDetail("VANTIX_GGE_TXIQ_FetchResult_r",
                                                               figure, kIqSuppressionReadingDb);
            LogError(id, "%s", detail.c_str());
            return RecordFailure(5011, detail.c_str());
        }
    }
    *sbs = measured.sbsDb;
    *oos = measured.oosDb;
    return true;
}

bool CGsmTXIQClass::TXIqCal(bool lowBand, bool phaseFlag, int32_t offsets[2], int32_t reference[2],
                            OffsetHistory* history, BBTXParameters* working, CheckRecord* check) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::TXIqCal()");
    reference[0] = kTxIqReferenceNotSet;
    reference[1] = kTxIqReferenceNotSet;
    const BandSetting& band = Band(lowBand);
    m_instrumentSetting.band = static_cast<int32_t>(ConvertGsmBandNameToEnum(band.name.c_str()));
    m_instrumentSetting.arfcn = band.arfcn;
    m_instrumentSetting.pcl = band.pcl;
    Calls().VANTIX_GGE_TXIQ_Iteration_r(static_cast<int>(id), &m_instrumentSetting);

    double p[4] = {};
    double q[4] = {};
    double oosDb[4] = {};
    for (int k = 0; k < 4; ++k) {
        const TestPoint& point = kSamples[k];
        double sbs = 0.0;
        if (!TXIqSample(lowBand, phaseFlag, point, &sbs, &oosDb[k])) {
            return false;
        }
        p[k] = LinearPower(sbs);
        Log(id, " TrimI = %d, TrimQ = %d, SBS = %f, PSBS = %f", point.trimI, point.trimQ, sbs,
            p[k]);
        if (oosDb[k] == kGgeTxIqNoResult) {
            Log(id, " FAIL :  Get TX original offset fail.");
            return RecordFailure(4000, kIqOffsetFailure);
        }
        q[k] = LinearPower(oosDb[k]);
        Log(id, " OffsetI = %d, OffsetQ = %d, OOS = %f, POOS = %f", point.offsetI, point.offsetQ,
            oosDb[k], q[k]);
    }

    const double trimCurvature = 2.0 * (p[1] + p[2] - 2.0 * p[0]);
    const double xt = 14.0 * (p[2] - p[1]) / trimCurvature;
    const double leakageCurvature = 2.0 * (2.0 * q[1] + q[2] + q[3] - 4.0 * q[0]);
    if (!(trimCurvature > 0.0) || !std::isfinite(xt) || !(leakageCurvature > 0.0)) {
        LogError(id, " FAIL: TX IQ parabola has no minimum (image %f, leakage %f)", trimCurvature,
                 leakageCurvature);
        return RecordFailure(4000, kIqOffsetFailure);
    }
    int32_t trimI = 0;
    int32_t trimQ = 0;
    TrimsFromVertex(xt, &trimI, &trimQ);
    Log(id, " Evaluate Xt = %f, TrimI = %d, TrimQ = %d", xt, trimI, trimQ);

    const int32_t low = OffsetLimit(false);
    const int32_t high = OffsetLimit(true);
    const double fittedI = 90.0 * (q[3] - q[2]) / leakageCurvature;
    const double fittedQ = 30.0 * (2.0 * q[0] + q[2] + q[3] - 4.0 * q[1]) / leakageCurvature;
    if (!std::isfinite(fittedI) || !std::isfinite(fittedQ)) {
        return RecordFailure(4000, kIqOffsetFailure);
    }
    const int32_t offsetI = RoundInto(fittedI, low, high);
    const int32_t offsetQ = RoundInto(fittedQ, low, high);
    Log(id, "Evaluate OffsetI = %d, OffsetQ = %d", offsetI, offsetQ);

    int32_t phase = 0;
    const bool phaseComputed = UsesPhaseSelect(phaseFlag);
    if (phaseComputed) {
        const double radians =
            (kPhaseStepRad * kPhaseStepRad + 4.0 * p[0] - 4.0 * p[3]) / (2.0 * kPhaseStepRad);
        const double degrees = radians / kTwoPi * 360.0;
        if (!std::isfinite(degrees)) {
            return RecordFailure(4000, kIqOffsetFailure);
        }
        const int32_t limit = m_configVersion <= 3 ? 3 : 5;
        phase = RoundInto(degrees, -limit, limit);
        Log(id, " Evaluate Phasesel = %d", phase);
    }

    if (lowBand) {
        working->bbtx_trimI = ToInt8(trimI);
        working->bbtx_trimQ = ToInt8(trimQ);
        working->bbtx_offsetI = ToInt8(offsetI);
        working->bbtx_offsetQ = ToInt8(offsetQ);
        if (phaseComputed) {
            working->bbtx_phsel = ToInt8(phase);
        }
    } else {
        working->bbtx_trimI_h = ToInt8(trimI);
        working->bbtx_trimQ_h = ToInt8(trimQ);
        working->bbtx_offsetI_h = ToInt8(offsetI);
        working->bbtx_offsetQ_h = ToInt8(offsetQ);
        if (phaseComputed) {
            working->bbtx_phsel_h = ToInt8(phase);
        }
    }
    offsets[0] = offsetI;
    offsets[1] = offsetQ;

    TestPoint calibrated{offsetI, offsetQ, trimI, trimQ, static_cast<uint8_t>(phase & 0xFF)};
    if (!TXIqCheck(lowBand, phaseFlag, calibrated, check)) {
        return false;
    }
    if (check->dcOffsetFailure != 0) {
        // The reference lies on the line through the origin and the calibrated point, beyond
        // it when the origin leaked more, on the other side otherwise.
        if (offsetI == 0 && offsetQ == 0) {
            reference[0] = 0;
            reference[1] = 15;
        } else if (oosDb[0] >= check->oos) {
            reference[0] = 2 * offsetI;
            reference[1] = 2 * offsetQ;
        } else {
            reference[0] = -offsetI;
            reference[1] = -offsetQ;
        }
        Log(id, " Second shot reference point I: %d, Q: %d", reference[0], reference[1]);
        history->oos[0] = oosDb[1];
        history->oos[1] = oosDb[0];
        history->oos[2] = check->oos;
    }
    Log(id, " ==== TX IQ calibration end (%s) ==== ", BandText(lowBand));
    return true;
}

bool CGsmTXIQClass::TXIqCheck(bool lowBand, bool phaseFlag, TestPoint point, CheckRecord* check) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const BandSetting& band = Band(lowBand);
    check->dcOffsetFailure = 0;
    check->gainImbalanceFailure = 0;
    Log(id, " ==== TX IQ check begin (%s)==== ", BandText(lowBand));
    double sbs = 0.0;
    double oos = 0.0;
    if (!TXIqSample(lowBand, phaseFlag, point, &sbs, &oos)) {
        return false;
    }
    check->oos = oos;
    check->sbs = sbs;
    if (oos > band.maxDcOffset) {
        check->dcOffsetFailure = 1;
        Log(id, " FAIL: TX IQ calibration. , Check TX DC offset = %f, Max TX DC offset = %f", oos,
            band.maxDcOffset);
    } else {
        Log(id, " PASS: TX IQ calibration. , Check TX DC offset = %f, Max TX DC offset = %f", oos,
            band.maxDcOffset);
    }
    if (sbs > band.maxGainImbalance) {
        check->gainImbalanceFailure = 1;
        Log(id,
            " FAIL: TX IQ calibration. , Check TX IQ gain imbalance = %f, Max TX IQ gain "
            "imbalance = %f",
            sbs, band.maxGainImbalance);
    } else {
        Log(id,
            " PASS: TX IQ calibration. , Check TX IQ gain imbalance = %f, Max TX IQ gain "
            "imbalance = %f",
            sbs, band.maxGainImbalance);
    }
    Log(id, " ==== TX IQ check end (%s)==== ", BandText(lowBand));
    return true;
}

bool CGsmTXIQClass::TXIqSecondShot(bool lowBand, bool phaseFlag, int32_t offsetI, int32_t offsetQ,
                                   int32_t referenceI, int32_t referenceQ, OffsetHistory* history,
                                   BBTXParameters* working, CheckRecord* check) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, " ==== TX IQ Second shot begin (%s)==== ", BandText(lowBand));
    TestPoint point;
    point.trimI = lowBand ? working->bbtx_trimI : working->bbtx_trimI_h;
    point.trimQ = lowBand ? working->bbtx_trimQ : working->bbtx_trimQ_h;
    if (phaseFlag) {
        point.phaseSelect =
            static_cast<uint8_t>(lowBand ? working->bbtx_phsel : working->bbtx_phsel_h);
    }
    point.offsetI = referenceI;
    point.offsetQ = referenceQ;
    double sbs = 0.0;
    if (!TXIqSample(lowBand, phaseFlag, point, &sbs, &history->oos[3])) {
        return false;
    }
    int32_t candidates[4] = {};
    if (!TXIqAssessment(offsetI, offsetQ, referenceI, referenceQ, candidates, *history)) {
        return RecordFailure(4000, kIqOffsetFailure);
    }
    // A candidate beyond what the phone can store is tried, and kept, at the range's edge.
    for (int32_t& coordinate : candidates) {
        coordinate = std::clamp(coordinate, OffsetLimit(false), OffsetLimit(true));
    }
    CheckRecord first;
    CheckRecord second;
    TestPoint candidate = point;
    candidate.offsetI = candidates[0];
    candidate.offsetQ = candidates[1];
    if (!TXIqCheck(lowBand, phaseFlag, candidate, &first)) {
        return false;
    }
    candidate.offsetI = candidates[2];
    candidate.offsetQ = candidates[3];
    if (!TXIqCheck(lowBand, phaseFlag, candidate, &second)) {
        return false;
    }
    const bool keepSecond = second.oos < first.oos;
    *check = keepSecond ? second : first;
    const int8_t keptI = ToInt8(keepSecond ? candidates[2] : candidates[0]);
    const int8_t keptQ = ToInt8(keepSecond ? candidates[3] : candidates[1]);
    if (lowBand) {
        working->bbtx_offsetI = keptI;
        working->bbtx_offsetQ = keptQ;
    } else {
        working->bbtx_offsetI_h = keptI;
        working->bbtx_offsetQ_h = keptQ;
    }
    Log(id, " ==== TX IQ Second shot end (%s)==== ", BandText(lowBand));
    return true;
}

bool CGsmTXIQClass::TXIqAssessment(int32_t offsetI, int32_t offsetQ, int32_t referenceI,
                                   int32_t referenceQ, int32_t candidates[4],
                                   const OffsetHistory& history) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmTXIQClass::TXIqAssessment()");
    std::fill(candidates, candidates + 4, 0);
    struct Point {
        int32_t i;
        int32_t q;
        double oosDb;
    };
    // With the reference on the Q axis the line is that axis, and its sample at (0, 30) serves
    // as B. A reference on the I axis keeps the calibrated point: (0, 30) lies off that line.
    Point b{offsetI, offsetQ, history.oos[2]};
    const bool onQAxis = referenceI == 0;
    if (onQAxis) {
        b = Point{0, 30, history.oos[0]};
    }
    const Point c{referenceI, referenceQ, history.oos[3]};
    const Point a{0, 0, history.oos[1]};

    const double theta = offsetI == 0 || onQAxis
                             ? std::acos(0.0)
                             : std::atan(static_cast<double>(offsetQ) / offsetI);
    const double ux = std::cos(theta);
    const double uy = std::sin(theta);
    const Point points[3] = {b, c, a};
    const double x[3] = {(b.i - c.i) * ux + (b.q - c.q) * uy, 0.0, -(c.i * ux + c.q * uy)};
    double y[3] = {};
    for (int k = 0; k < 3; ++k) {
        y[k] = LinearPower(points[k].oosDb);
        Log(id, "I[%d]: %d, Q[%d]: %d, OOS[%d]: %.4f", k, points[k].i, k, points[k].q, k,
            points[k].oosDb);
        Log(id, "x[%d]: %.4f, y[%d]: %.4f", k, x[k], k, y[k]);
    }
    Log(id, "theta: %.4f", theta);

    // y = a x^2 + b x + c through the three points, by Cramer's rule.
    auto det3 = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double rows[3][3];
    for (int k = 0; k < 3; ++k) {
        rows[k][0] = x[k] * x[k];
        rows[k][1] = x[k];
        rows[k][2] = 1.0;
    }
    const double d = det3(rows);
    double coefficients[3] = {};
    for (int column = 0; column < 3; ++column) {
        double replaced[3][3];
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 3; ++j) {
                replaced[k][j] = j == column ? y[k] : rows[k][j];
            }
        }
        coefficients[column] = det3(replaced) / d;
    }
    const double pa = coefficients[0];
    const double pb = coefficients[1];
    const double pc = coefficients[2];
    Log(id, "D: %.4f, a: %.4f, b: %.4f, c: %.4f", d, pa, pb, pc);
    if (!(pa > 0.0) || !std::isfinite(pb) || !std::isfinite(pc)) {
        LogError(id, "TXIqAssessment: the leakage along the line has no minimum");
        return false;
    }
    const double iMin = -pb / (2.0 * pa);
    const double oosMin = pa * iMin * iMin + pb * iMin + pc;
    const double radicand = pb * pb - 4.0 * pa * (pc - 2.0 * oosMin);
    if (!(radicand >= 0.0)) {
        LogError(id, "TXIqAssessment: the leakage along the line has no minimum");
        return false;
    }
    const double dis = std::sqrt(radicand) / (2.0 * pa);
    Log(id, "I_min: %.4f, OOS_min: %.4f, dis: %.4f", iMin, oosMin, dis);

    const double px = c.i + iMin * ux;
    const double py = c.q + iMin * uy;
    const double wx = -uy;
    const double wy = ux;
    const double cut[4] = {px + dis * wx, py + dis * wy, px - dis * wx, py - dis * wy};
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(cut[k])) {
            return false;
        }
        candidates[k] = static_cast<int32_t>(std::clamp(std::trunc(cut[k]), -128.0, 127.0));
    }
    Log(id, "IQt_2a.I: %d, IQt_2a.Q: %d, IQt_2b.I: %d, IQt_2b.Q: %d", candidates[0], candidates[1],
        candidates[2], candidates[3]);
    return true;
}

}  // namespace QUORCalibrationLibrary
