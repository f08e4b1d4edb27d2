// CLteApcClass: the fast-hopping hooks. The item fills the Tx part of a band's plan (the
// phone's points and the instrument's expected powers) and, after the sweep, turns the
// detector reports and measured powers of the points into the record's figures, with the same
// limits as the traditional sweep.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/reading_judgement.h"
#include "items/lte/lte_apc_class.h"
#include "items/lte/lte_apc_fhc_rules.h"
#include "items/lte/quor_cal_lte_fhc_tx_rpt_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteApcClass::";
// A band without uplink transmits this dummy point at the first Tx band's centre.
constexpr int16_t kRxOnlyPowerQ8 = 18 * 256;
constexpr uint16_t kRxOnlyPaGain = 982;
constexpr uint8_t kRxOnlyLevel = 5;
constexpr uint8_t kToneKind = 2;

std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

using Row = CQUORCalLteFhcTxRptHelper::Row;

}  // namespace

int CLteApcClass::MidChannelPointsPerLevel() const {
    return m_midChannelCalMode == 1 ? 2 : m_midChannelCalMode == 2 ? 3 : 1;
}

void CLteApcClass::PreArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteApcClass::PreArrangeCalibrationPlan()");
}

void CLteApcClass::PreEvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteApcClass::PreEvaluateCalibrationResult()");
    RetrieveTempIdx();
}

// ---- the plan ----

void CLteApcClass::ArrangeCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteApcClass::ArrangeCalibrationPlan()");
    if (IsRxOnlyBand(plan.bandIndex)) {
        ArrangeRxOnlyBandCalibrationPlan(plan);
        return;
    }
    ArrangeDutCalibrationPlan(plan);
    ArrangeInstCalibrationPlan(plan);
}

void CLteApcClass::AddFhcPoint(LteFhcTxRequestEntry& step, int powerQ8, int64_t paGain, int level,
                               uint8_t paMode) {
    if (step.pointCount >= kLteFhcStepsPerEntry) {
        LogError(ItemHandleId(), "CLteApcClass::ArrangeDutCalibrationPlan() more than %d points",
                 static_cast<int>(kLteFhcStepsPerEntry));
        Fail(3000, ErrorDetailIndexOutOfRange("point"));
    }
    if (paGain < 0 || paGain > 65535) {
        LogError(ItemHandleId(),
                 "CLteApcClass::ArrangeDutCalibrationPlan() PA gain %lld of level %d",
                 static_cast<long long>(paGain), level);
        Fail(3000, ErrorDetailIndexOutOfRange("pa_gain"));
    }
    const size_t p = step.pointCount;
    step.requestedPower[p] = static_cast<int16_t>(powerQ8);
    step.paGain[p] = static_cast<uint16_t>(paGain);
    step.paLevel[p] = static_cast<uint8_t>(level);
    step.paMode[p] = paMode;
    ++step.pointCount;
}

void CLteApcClass::ArrangeDutModePoints(LteFhcTxRequestEntry& step, uint8_t bandIndex,
                                        uint8_t paMode, int perLevel) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const size_t count = TpcLevelCount(record);
    // The coupler-loss point: the middle power of the mode, on the first level that reaches it.
    const int middle = MiddleTpcPrf(record, paMode);
    int couplerLevel = FirstTpcLevelOfMode(record, paMode);
    for (size_t level = 0; level < count; ++level) {
        if (GetPrfByPaOctLevelControlIndex(bandIndex, static_cast<uint8_t>(level)) >= middle) {
            couplerLevel = static_cast<int>(level);
            break;
        }
    }
    AddFhcPoint(step, middle * 256, record.paGain[couplerLevel], couplerLevel, paMode);
    const double offset = 32.0 * m_fhcPaGainOffset;
    // Only the mode's own levels: levels of another mode between them are not this mode's.
    for (size_t level = 0; level < count; ++level) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (record.paMode[level] != paMode) {
            continue;
        }
        const int power =
            GetPrfByPaOctLevelControlIndex(bandIndex, static_cast<uint8_t>(level)) * 256;
        const double gain = record.paGain[level];
        const int l = static_cast<int>(level);
        if (perLevel == 1) {
            AddFhcPoint(step, power, record.paGain[level], l, paMode);
        } else if (perLevel == 2) {
            AddFhcPoint(step, power, static_cast<int64_t>(std::trunc(gain - offset)), l, paMode);
            AddFhcPoint(step, power, static_cast<int64_t>(std::trunc(gain + offset)), l, paMode);
        } else {
            AddFhcPoint(step, power, static_cast<int64_t>(std::trunc(gain - offset)), l, paMode);
            AddFhcPoint(step, power, record.paGain[level], l, paMode);
            AddFhcPoint(step, power, static_cast<int64_t>(std::trunc(gain + offset)), l, paMode);
        }
    }
}

void CLteApcClass::ArrangeDutMidChannelCalibrationPlan(LteFhcTxRequestEntry& step,
                                                       uint8_t bandIndex) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
        if (IsTpcModeUsed(record, m)) {
            ArrangeDutModePoints(step, bandIndex, m, MidChannelPointsPerLevel());
        }
    }
}

void CLteApcClass::ArrangeDutSubChannelCalibrationPlan(LteFhcTxRequestEntry& step,
                                                       uint8_t bandIndex) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
        if (IsTpcModeUsed(record, m)) {
            ArrangeDutModePoints(step, bandIndex, m, 1);
        }
    }
}

void CLteApcClass::ArrangeDutCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteApcClass::ArrangeDutCalibrationPlan()");
    const uint8_t band = plan.bandIndex;
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, band);
    const int middle = MiddleTpcSubband(record, UpLinkCentralFrequency(band));
    plan.txBand = static_cast<uint8_t>(BandNumber(band));
    plan.txCount = 0;
    for (size_t k = 0; k < kLteTpcSubbands && record.subbandFrequency[k] != 0; ++k) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        LteFhcTxRequestEntry& step = plan.tx[plan.txCount];
        step = LteFhcTxRequestEntry{};
        step.ulFrequency = record.subbandFrequency[k];
        step.kind = kToneKind;
        if (static_cast<int>(k) == middle) {
            ArrangeDutMidChannelCalibrationPlan(step, band);
        } else {
            ArrangeDutSubChannelCalibrationPlan(step, band);
        }
        ++plan.txCount;
    }
    // The round's other bands may need more slots: repeat the last step.
    while (plan.txCount < plan.stepCount && plan.txCount < kLteFhcFrequencyEntries) {
        if (plan.txCount == 0) {
            LogFatal(ItemHandleId(), "%s: freq_idx-1 is out of range(u%%)",
                     Qualified("ArrangeDutCalibrationPlan").c_str());
            Fail(3000, ErrorDetailIndexOutOfRange("freq_idx"));
        }
        plan.tx[plan.txCount] = plan.tx[plan.txCount - 1];
        ++plan.txCount;
    }
}

void CLteApcClass::ArrangeInstCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteApcClass::ArrangeInstCalibrationPlan()");
    plan.instrumentBandIndex = plan.bandIndex;
    plan.instrumentDuplexMode = plan.duplexMode;
    plan.instrumentTxCount = plan.txCount;
    for (uint32_t i = 0; i < plan.txCount; ++i) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        const LteFhcTxRequestEntry& step = plan.tx[i];
        LteFhcInstrumentTxEntry& entry = plan.instrumentTx[i];
        entry = LteFhcInstrumentTxEntry{};
        entry.ulFrequency = step.ulFrequency;
        entry.toneOffset = m_singleToneOffset;
        entry.pointCount = step.pointCount;
        for (size_t p = 0; p < step.pointCount; ++p) {
            entry.expectedPowerDbm[p] = step.requestedPower[p] / 256.0;
        }
    }
}

void CLteApcClass::ArrangeRxOnlyBandCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteApcClass::ArrangeRxOnlyBandCalibrationPlan()");
    const int32_t first = GetFirstTxBandIndex();
    if (first < 0) {
        LogError(ItemHandleId(),
                 "CLteApcClass::ArrangeRxOnlyBandCalibrationPlan() GetFirstSupportedBand error!");
        Fail(3000, Qualified("ArrangeRxOnlyBandCalibrationPlan"));
    }
    const auto txBand = static_cast<uint8_t>(first);
    plan.txBand = static_cast<uint8_t>(BandNumber(txBand));
    plan.txCount = 0;
    LteFhcTxRequestEntry step{};
    step.ulFrequency = static_cast<uint16_t>(GetBandCenterFrequency(txBand, false));
    step.kind = kToneKind;
    AddFhcPoint(step, kRxOnlyPowerQ8, kRxOnlyPaGain, kRxOnlyLevel, 0);
    do {
        plan.tx[plan.txCount++] = step;
    } while (plan.txCount < plan.stepCount && plan.txCount < kLteFhcFrequencyEntries);
    // The instrument measures the partner band's tone.
    ArrangeInstCalibrationPlan(plan);
    plan.instrumentBandIndex = txBand;
}

// ---- the evaluation ----

void CLteApcClass::EvaluateCalibrationResult(const LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteApcClass::EvaluateCalibrationResult()");
    const uint8_t band = plan.bandIndex;
    if (IsRxOnlyBand(band)) {
        return;
    }
    const int number = BandNumber(band);
    if (plan.confirmBand != number) {
        LogError(ItemHandleId(),
                 "CLteApcClass::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
                 plan.confirmBand, number);
        Fail(3000, Qualified("EvaluateCalibrationResult"));
    }
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, band);
    const int middle = MiddleTpcSubband(record, UpLinkCentralFrequency(band));
    if (middle < 0 || static_cast<uint32_t>(middle) >= plan.txCount) {
        LogError(ItemHandleId(), "CLteApcClass::EvaluateCalibrationResult() no middle channel");
        Fail(3000, ErrorDetailIndexOutOfRange("freq_idx"));
    }
    EvaluateDutMidChannelCalibrationPlan(plan, band, middle);
    if (!SubbandCalibrationOn()) {
        return;
    }
    CQUORCalLteFhcTxRptHelper table(ICommonInterface::Owner(), ItemHandleId(), m_reportTitle,
                                    static_cast<uint32_t>(number), "[APC Subband Calibration]");
    const uint32_t steps = GetFrequencyStep(band);
    for (uint32_t k = 0; k < steps && k < plan.txCount; ++k) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (record.subbandFrequency[k] == 0) {
            break;
        }
        if (static_cast<int>(k) != middle) {
            m_pointIndex = 0;
            EvaluateDutSubChannelCalibrationPlan(plan, band, static_cast<int>(k), table);
        }
    }
}

void CLteApcClass::EvaluateDutMidChannelCalibrationPlan(const LteFhcBandPlan& plan,
                                                        uint8_t bandIndex, int middle) {
    Log(ItemHandleId(), "CLteApcClass::EvaluateDutMidChannelCalibrationPlan()");
    m_pointIndex = 0;
    CQUORCalLteFhcTxRptHelper table(ICommonInterface::Owner(), ItemHandleId(), m_reportTitle,
                                    BandNumber(bandIndex), "[APC Mid Channel Calibration]");
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
        if (IsTpcModeUsed(record, m)) {
            EvaluateDutCouplerLossCalibrationPlan(plan, bandIndex, middle, m, true, table);
            EvaluateDutPointsOfMode(plan, bandIndex, middle, m, MidChannelPointsPerLevel(), table);
        }
    }
}

void CLteApcClass::EvaluateDutSubChannelCalibrationPlan(const LteFhcBandPlan& plan,
                                                        uint8_t bandIndex, int subband,
                                                        CQUORCalLteFhcTxRptHelper& table) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
        if (IsTpcModeUsed(record, m)) {
            EvaluateSubbandCalibrationPlan(plan, bandIndex, subband, m, table);
        }
    }
}

void CLteApcClass::EvaluateDutCouplerLossCalibrationPlan(const LteFhcBandPlan& plan,
                                                         uint8_t bandIndex, int entry,
                                                         uint8_t paMode, bool middle,
                                                         CQUORCalLteFhcTxRptHelper& table) {
    LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const size_t p = m_pointIndex++;
    if (p >= m_measuredPoints) {
        return;
    }
    const int16_t report = plan.txDetector[entry].report[p];
    const double measured = FhcMeasuredPower(plan, entry, p);
    const double offset = m_wantedPowerOffset[bandIndex];
    const int prf = MiddleTpcPrf(record, paMode);
    Row row;
    row.powerStep = static_cast<int>(p);
    row.frequency = plan.txDetector[entry].ulFrequency;
    row.targetPower = prf;
    row.paMode = paMode;
    row.paGain = plan.tx[entry].paGain[p];
    row.pdReport = report;
    row.txPower = measured;
    row.difference = measured - report / 32.0;
    row.backOff = offset;
    const double detectorOffset = report / 32.0 - (measured - offset);
    if (middle) {
        const int16_t current = record.couplerLoss[paMode];
        const int16_t loss =
            CouplerLossEvaluation(bandIndex, prf, offset, measured, report, current);
        m_midDetectorOffset[bandIndex][paMode] = detectorOffset;
        row.pdGain = current;
        row.result = loss;
        table.Add(row);
        record.couplerLoss[paMode] = loss;
        return;
    }
    const double compensation = detectorOffset - m_midDetectorOffset[bandIndex][paMode];
    row.pdOffset = m_midDetectorOffset[bandIndex][paMode];
    row.result = static_cast<int>(std::trunc(compensation));
    table.Add(row);
    if (compensation < m_subbandPdCompMin[bandIndex] ||
        compensation > m_subbandPdCompMax[bandIndex]) {
        LogError(ItemHandleId(),
                 "Power detector offset DB compensation(%.2f) from (%d, %.2f) is invalid[%.2f, "
                 "%.2f] in UL:%5d",
                 compensation, report, report / 32.0, m_subbandPdCompMin[bandIndex],
                 m_subbandPdCompMax[bandIndex], plan.txDetector[entry].ulFrequency);
        Fail(4000, "PD offset");
    }
    record.detectorCompensation[paMode][m_calTemperatureIndex][entry] =
        static_cast<int16_t>(std::trunc(32.0 * compensation));
}

double CLteApcClass::FhcMeasuredPower(const LteFhcBandPlan& plan, int entry, size_t point) {
    // Entries and points past the record are no measurement; their reading is judged as NaN.
    const bool held = entry >= 0 && static_cast<size_t>(entry) < kLteFhcFrequencyEntries &&
                      point < sizeof plan.measuredTxPowerDbm[0] / sizeof(double);
    const double measured =
        held ? plan.measuredTxPowerDbm[entry][point] : std::numeric_limits<double>::quiet_NaN();
    return JudgeInstrumentReading(ItemHandleId(), ItemStatus(), m_fhcFetchCall, measured,
                                  kTxPowerReadingDbm);
}

void CLteApcClass::StoreFhcPaGain(uint8_t bandIndex, uint8_t paMode, int level, int64_t gain,
                                  int middle) {
    const int16_t compensation = GetTpcTableReferenceByTableIndex(1, bandIndex)
                                     .paCompensation[paMode][m_calTemperatureIndex][middle];
    const uint16_t clamped = ClampPaGain(bandIndex, paMode, gain);
    GetTpcTableReferenceByTableIndex(0, bandIndex).paGain[level] =
        ClampPaGain(bandIndex, paMode, OffsetPaGainCompensation(clamped, compensation));
}

void CLteApcClass::EvaluateDutPointsOfMode(const LteFhcBandPlan& plan, uint8_t bandIndex, int entry,
                                           uint8_t paMode, int perLevel,
                                           CQUORCalLteFhcTxRptHelper& table) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const LteFhcTxRequestEntry& step = plan.tx[entry];
    const LteFhcTxDetectorRow& detector = plan.txDetector[entry];
    const double offset = m_wantedPowerOffset[bandIndex];
    for (size_t level = 0; level < TpcLevelCount(record); ++level) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (record.paMode[level] != paMode) {
            continue;
        }
        const int prf = GetPrfByPaOctLevelControlIndex(bandIndex, static_cast<uint8_t>(level));
        const double target = prf + offset;
        const int l = static_cast<int>(level);
        Row row;
        row.frequency = detector.ulFrequency;
        row.targetPower = target;
        row.paMode = paMode;
        row.paLevel = l;
        row.backOff = offset;
        const auto point = [&](size_t p) {
            return LteFhcGainPoint{static_cast<double>(step.paGain[p]),
                                   FhcMeasuredPower(plan, entry, p)};
        };
        const size_t p = m_pointIndex;
        m_pointIndex += static_cast<size_t>(perLevel);
        if (m_pointIndex > m_measuredPoints) {
            continue;
        }
        int64_t gain = 0;
        if (perLevel == 1) {
            const LteFhcGainPoint only = point(p);
            m_levelMeasuredPower[bandIndex][level] = only.measured;
            gain = LteFhcOnePointGain(only, target);
            row.powerStep = static_cast<int>(p);
            row.paGain = step.paGain[p];
            row.pdReport = detector.report[p];
            row.txPower = only.measured;
            row.difference = target - only.measured;
            row.result = static_cast<int>(gain);
            table.Add(row);
        } else if (perLevel == 2) {
            const LteFhcGainPoint first = point(p);
            const LteFhcGainPoint second = point(p + 1);
            m_levelMeasuredPower[bandIndex][level] = (first.measured + second.measured) / 2.0;
            const std::optional<int64_t> line = LteFhcTwoPointGain(first, second, target);
            row.paGain = record.paGain[level];
            for (size_t i = 0; i < 2; ++i) {
                row.powerStep = static_cast<int>(p + i);
                row.pdReport = detector.report[p + i];
                row.txPower = i == 0 ? first.measured : second.measured;
                row.result = i == 0 || !line ? CQUORCalLteFhcTxRptHelper::kNoResult
                                             : static_cast<int>(*line);
                table.Add(row);
            }
            if (!line) {
                LogError(ItemHandleId(),
                         "CLteApcClass::EvaluateDut2PointCalibrationPlan() equal Tx power %.2f "
                         "of both points",
                         first.measured);
                Fail(3000, Qualified("EvaluateDut2PointCalibrationPlan"));
            }
            gain = *line;
        } else {
            const LteFhcGainPoint points[3] = {point(p), point(p + 1), point(p + 2)};
            m_levelMeasuredPower[bandIndex][level] = points[1].measured;
            Log(ItemHandleId(), "Tx Power = (%.2f, %.2f, %.2f)", points[0].measured,
                points[1].measured, points[2].measured);
            Log(ItemHandleId(), "Pa Gain = (%.2f, %.2f, %.2f)", points[0].gain / 32.0,
                points[1].gain / 32.0, points[2].gain / 32.0);
            const LteFhcSplineGain spline = LteFhcThreePointGain(points, target);
            for (size_t i = 0; i < 3; ++i) {
                row.powerStep = static_cast<int>(p + i);
                row.paGain = step.paGain[p + i];
                row.pdReport = detector.report[p + i];
                row.txPower = points[i].measured;
                row.difference = target - points[i].measured;
                row.result = i == 1 && spline.status == LteFhcSplineGain::Status::kOk
                                 ? static_cast<int>(spline.gain)
                                 : CQUORCalLteFhcTxRptHelper::kNoResult;
                table.Add(row);
            }
            if (spline.status == LteFhcSplineGain::Status::kSecondDerivativesFailed) {
                LogError(ItemHandleId(),
                         "CLteApcClass::EvaluateDut3PointCalibrationPlan() CS_ypp failed");
                Fail(3000, Qualified("EvaluateDut3PointCalibrationPlan"));
            }
            Log(ItemHandleId(), "YPP = (%.2f, %.2f, %.2f)", spline.secondDerivative[0],
                spline.secondDerivative[1], spline.secondDerivative[2]);
            if (spline.status == LteFhcSplineGain::Status::kEvaluationFailed) {
                LogError(ItemHandleId(),
                         "CLteApcClass::EvaluateDut3PointCalibrationPlan() CS_int failed");
                Fail(3000, Qualified("EvaluateDut3PointCalibrationPlan"));
            }
            Log(ItemHandleId(), "Result = %.2f", spline.value / 32.0);
            gain = spline.gain;
        }
        StoreFhcPaGain(bandIndex, paMode, l, gain, entry);
    }
}

void CLteApcClass::EvaluateSubbandCalibrationPlan(const LteFhcBandPlan& plan, uint8_t bandIndex,
                                                  int entry, uint8_t paMode,
                                                  CQUORCalLteFhcTxRptHelper& table) {
    EvaluateDutCouplerLossCalibrationPlan(plan, bandIndex, entry, paMode, false, table);
    LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const LteFhcTxDetectorRow& detector = plan.txDetector[entry];
    for (size_t level = 0; level < TpcLevelCount(record); ++level) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (record.paMode[level] != paMode) {
            continue;
        }
        const size_t p = m_pointIndex++;
        if (p >= m_measuredPoints) {
            continue;
        }
        const double measured = FhcMeasuredPower(plan, entry, p);
        const double reference = m_levelMeasuredPower[bandIndex][level];
        const double compensation = measured - reference;
        Row row;
        row.powerStep = static_cast<int>(p);
        row.frequency = detector.ulFrequency;
        row.targetPower = reference;
        row.paMode = paMode;
        row.paLevel = static_cast<int>(level);
        row.paGain = -1;
        row.pdReport = detector.report[p];
        row.txPower = measured;
        row.difference = compensation;
        row.backOff = m_wantedPowerOffset[bandIndex];
        row.result = static_cast<int>(std::trunc(32.0 * compensation));
        table.Add(row);
        if (compensation < m_subbandPaCompMin[bandIndex] ||
            compensation > m_subbandPaCompMax[bandIndex]) {
            LogError(ItemHandleId(),
                     "Power offset DB compensation(%.2f) is invalid[%.2f, %.2f] in UL:%5d",
                     compensation, m_subbandPaCompMin[bandIndex], m_subbandPaCompMax[bandIndex],
                     detector.ulFrequency);
            Fail(4000, "PA Compensation");
        }
        record.paCompensation[paMode][m_calTemperatureIndex][entry] =
            static_cast<int16_t>(std::trunc(32.0 * compensation));
    }
}

}  // namespace QUORCalibrationLibrary
