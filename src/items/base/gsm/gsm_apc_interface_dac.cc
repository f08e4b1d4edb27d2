// The DAC curve of IGsmApcInterface: range selection and fit of the measured points, DAC
// evaluation by straight lines or spline, the per-level DACs of a TX block with their
// sub-band weights, and the temperature tables.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/common/cubic_spline.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/apc_dac_curve.h"
#include "items/base/gsm/gsm_apc_interface.h"

namespace QUORCalibrationLibrary {

namespace {

// The curve in the three arrays the callers own (and free with delete[]); its point count.
int32_t HandOutCurve(const ApcDacCurve& curve, double** secondDerivatives, double** powers,
                     uint16_t** dacs) {
    const int32_t m = curve.Count();
    *secondDerivatives = new double[m];
    *powers = new double[m];
    *dacs = new uint16_t[m];
    std::copy(curve.secondDerivatives.begin(), curve.secondDerivatives.end(), *secondDerivatives);
    std::copy(curve.powers.begin(), curve.powers.end(), *powers);
    std::copy(curve.dacs.begin(), curve.dacs.end(), *dacs);
    return m;
}

}  // namespace

bool IGsmApcInterface::FitApcDacCurve(const double* powers, const uint16_t* dacs, int16_t n,
                                      double upperPower, double lowerPower,
                                      double** secondDerivatives, double** fittedPowers,
                                      uint16_t** fittedDacs, int32_t* m) {
    *secondDerivatives = nullptr;
    *fittedPowers = nullptr;
    *fittedDacs = nullptr;
    *m = 0;
    if (n < 2 || n > kGsmApcFitMaxPoints || powers == nullptr || dacs == nullptr) {
        return Refuse(3000, "IGsmApcInterface::FitApcDacCurve: 2 to 1024 points");
    }
    std::unique_ptr<double[]> sortedPowers(new (std::nothrow) double[kGsmApcFitMaxPoints]);
    if (!sortedPowers) {
        return Refuse(3000, ErrorDetailNullPointer("d_all_burst_power_sort").c_str());
    }
    std::unique_ptr<uint16_t[]> sortedDacs(new (std::nothrow) uint16_t[kGsmApcFitMaxPoints]);
    if (!sortedDacs) {
        return Refuse(3000, ErrorDetailNullPointer("s_all_apc_dac_sort").c_str());
    }
    for (int i = 0; i < n; ++i) {
        sortedPowers[i] = powers[n - 1 - i];
        sortedDacs[i] = dacs[n - 1 - i];
    }
    ApcDacCurve curve =
        ApcDacCurve::RisingRange(sortedPowers.get(), sortedDacs.get(), n, upperPower, lowerPower);
    if (curve.Count() < 2) {
        return Refuse(3000, "IGsmApcInterface::FitApcDacCurve: fewer than 2 rising points");
    }
    curve.FitSpline();
    *m = HandOutCurve(curve, secondDerivatives, fittedPowers, fittedDacs);
    return true;
}

int32_t IGsmApcInterface::SelectMonotonicPowerRange(const double* p, const uint16_t* dacs,
                                                    int32_t n, double upperPower, double lowerPower,
                                                    double** secondDerivatives,
                                                    double** fittedPowers, uint16_t** fittedDacs) {
    *secondDerivatives = nullptr;
    *fittedPowers = nullptr;
    *fittedDacs = nullptr;
    if (n <= 0) {
        return 0;
    }
    return HandOutCurve(ApcDacCurve::RisingRange(p, dacs, n, upperPower, lowerPower),
                        secondDerivatives, fittedPowers, fittedDacs);
}

double IGsmApcInterface::EvaluateApcDac(double targetPower, double offset, double weight,
                                        const double* powers, const int16_t* dacs, int32_t m,
                                        const double* secondDerivatives, uint8_t mathMode,
                                        double shift) {
    if (mathMode == 0) {
        return InterpolateApcDacLinear(targetPower, offset, weight, powers, dacs, m, shift);
    }
    if (mathMode == 1) {
        return InterpolateApcDacSpline(targetPower, offset, weight, powers, dacs, m,
                                       secondDerivatives, shift);
    }
    m_errorStatus.SetError(1002, "Unsupported math mode.");
    throw m_errorStatus;
}

double IGsmApcInterface::InterpolateApcDacSpline(double targetPower, double offset, double weight,
                                                 const double* powers, const int16_t* dacs,
                                                 int32_t m, const double* secondDerivatives,
                                                 double shift) {
    double value = 0.0;
    if (!ReadApcDacSpline(targetPower, offset, weight, powers, dacs, m, secondDerivatives, shift,
                          &value)) {
        m_errorStatus.SetError(3000, "IGsmApcInterface::InterpolateApcDacSpline: no curve value");
        throw m_errorStatus;
    }
    return value;
}

double IGsmApcInterface::InterpolateApcDacLinear(double targetPower, double offset, double weight,
                                                 const double* p, const int16_t* d, int32_t m,
                                                 double shift) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const ApcDacLinearReading reading =
        ReadApcDacLinear(targetPower, offset, weight, p, d, m, shift);
    const double y = targetPower + offset;
    if (reading.limit == ApcDacLinearReading::Limit::kAboveMax) {
        Log(id,
            "  Warning: target power %6.6f Calcalated APC DAC %6.6f is bigger than max DAC 1023, "
            "so change value.",
            y, reading.unheld);
    } else if (reading.limit == ApcDacLinearReading::Limit::kBelowMin) {
        Log(id,
            "  Warning: target power %6.6f Calcalated APC DAC %6.6f is smaller than min DAC 0, so "
            "change value.",
            y, reading.unheld);
    }
    return reading.dac;
}

void IGsmApcInterface::CalculateApcDac(uint32_t band, GsmTxBandBlock* block, const double* powers,
                                       const int16_t* dacs, const double* wantedPower,
                                       const double* correction, uint32_t, int16_t m, int16_t arfcn,
                                       uint32_t modulation, int16_t startIndex, int16_t endIndex,
                                       const double* secondDerivatives, uint8_t mathMode) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    double weightA = 1.0;
    double weightB = 1.0;
    uint16_t midLevel = 0;
    const bool closedLoop = (modulation == 0 && HasCapabilityBits(kGgeCapabilityGmskClosedLoop)) ||
                            (modulation == 1 && HasCapabilityBits(kGgeCapabilityEpskClosedLoop)) ||
                            modulation > 1;
    if (!closedLoop) {
        GetSubbandWeighting(band, arfcn, &weightA, &weightB, &midLevel);
    }
    const char* section = GetDisplayName();
    Owner().ReportLine(section, "Band, Arfcn, PCL, APC DAC, Target Power, Weighting");
    for (int32_t i = startIndex; i >= endIndex; --i) {
        if (i > 15 || i < 0) {
            continue;
        }
        uint16_t pcl = 0;
        if (ConvertGsmLevelIndexToPcl(band, static_cast<uint16_t>(i), &pcl) != 0) {
            // A level the band does not have gets no DAC.
            continue;
        }
        const double weight = pcl < midLevel ? weightA : weightB;
        double v = EvaluateApcDac(wantedPower[i], correction[i], weight, powers, dacs, m,
                                  secondDerivatives, mathMode, 0.0);
        const double target = wantedPower[i] + correction[i];
        if (!std::isfinite(v)) {
            // A curve fitted through an absurd reading gives no DAC; neither clamp holds a NaN.
            LogError(id, "[%d]: for %6.6f the calculated APC DAC is %g", i, target, v);
            m_errorStatus.SetError(4000, ("Calculated APC DAC:" + std::to_string(v) +
                                          " for PCL:" + std::to_string(pcl))
                                             .c_str());
            throw m_errorStatus;
        }
        if (v > kGsmApcDacMax) {
            Log(id,
                "[%d]: for %6.6f Calcalated APC DAC %6.6f is bigger than max DAC 1023, so change "
                "value.",
                i, target, v);
            v = kGsmApcDacMax;
        } else if (v < 0.0) {
            Log(id,
                "[%d]: for %6.6f Calcalated APC DAC %6.6f is smaller than min DAC 0, so change "
                "value.",
                i, target, v);
            v = 0.0;
        }
        const uint16_t dac = static_cast<uint16_t>(v + 0.5);
        block->levelDac[i] = dac;
        Log(id, "[%2d]:PCL(%2d): Calculated DAC: %4.3f for %.3f, weight(%.3f)", i, pcl, v,
            wantedPower[i], weight);
        Owner().ReportLine(section, "%d, %d, %d, %d, %3.5f, %2.5f", static_cast<int>(band), arfcn,
                           pcl, dac, wantedPower[i], weight);
    }
}

GsmTxBandBlock* IGsmApcInterface::GetBandTxBlock(uint32_t band) {
    return band < kGsmBandCount ? &m_txBlocks[band] : nullptr;
}

void IGsmApcInterface::SetBandTxBlock(uint32_t band, const GsmTxBandBlock* block) {
    if (band < kGsmBandCount && block != nullptr) {
        std::memcpy(&m_txBlocks[band], block, sizeof(GsmTxBandBlock));
    }
}

void IGsmApcInterface::GetSubbandWeighting(uint32_t band, int16_t arfcn, double* weightA,
                                           double* weightB, uint16_t* midLevel) {
    if (band >= kGsmBandCount) {
        return;
    }
    const GsmTxBandBlock& block = m_txBlocks[band];
    size_t k = 0;
    for (size_t entry = 0; entry < kGsmSubbandCount; ++entry) {
        if (block.subbands[entry].maxArfcn >= arfcn) {
            k = entry;
            break;
        }
    }
    *weightA = block.subbands[k].weightA / kGsmSubbandWeightScale;
    *weightB = block.subbands[k].weightB / kGsmSubbandWeightScale;
    *midLevel = block.subbands[k].midLevel;
}

bool IGsmApcInterface::IsArfcnInSubband(uint32_t band, uint32_t subband, int16_t arfcn) {
    if (band >= kGsmBandCount || subband >= kGsmSubbandCount) {
        return false;
    }
    const GsmSubbandEntry* entries = m_txBlocks[band].subbands;
    if (subband == 0) {
        return arfcn <= entries[0].maxArfcn;
    }
    return entries[subband - 1].maxArfcn < arfcn && arfcn <= entries[subband].maxArfcn;
}

int32_t IGsmApcInterface::FindSubbandOfArfcn(uint32_t band, int16_t arfcn) {
    if (band >= kGsmBandCount) {
        return -1;
    }
    for (uint32_t k = 0; k < kGsmSubbandCount; ++k) {
        if (m_txBlocks[band].subbands[k].maxArfcn != kGsmSubbandUnused &&
            IsArfcnInSubband(band, k, arfcn)) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

uint32_t IGsmApcInterface::GetSubbandCenterArfcn(uint32_t band, uint32_t subband, uint16_t* arfcn) {
    if (band < kGsmBand850 || band > kGsmBandPcs1900 || subband >= kGsmSubbandCount) {
        return 0;
    }
    const GsmSubbandEntry* entries = m_txBlocks[band].subbands;
    const int32_t mk = entries[subband].maxArfcn;
    const int32_t previous = subband > 0 ? entries[subband - 1].maxArfcn : 0;
    switch (band) {
        case kGsmBand850:
            *arfcn = static_cast<uint16_t>(subband > 0 ? (previous + mk) / 2 : (mk + 128) / 2);
            break;
        case kGsmBand900:
            if (subband > 0) {
                *arfcn = static_cast<uint16_t>(mk >= 975 && previous < 125 ? (mk + 975) / 2
                                                                           : (previous + mk) / 2);
            } else if (mk >= 975) {
                *arfcn = static_cast<uint16_t>((mk + 975) / 2);
            } else if (mk >= 0 && mk <= 124) {
                *arfcn = static_cast<uint16_t>(mk / 2);
            }
            break;
        default:
            *arfcn = static_cast<uint16_t>(subband > 0 ? (previous + mk) / 2 : (mk + 512) / 2);
            break;
    }
    return 1;
}

bool IGsmApcInterface::UpdateAdaptiveC(double lastPower, int32_t lastDac, double virtualTx,
                                       int32_t dcOffset, double* c) {
    const double dp = virtualTx - lastPower;
    if (dp == 0.0) {
        return true;
    }
    if (dcOffset != lastDac) {
        *c = (dcOffset - lastDac) / dp;
        if (*c > 50.0) {
            *c = 50.0;
        }
    }
    Log(ICalibrationInterface::GetHandleId(),
        "[Adaptive C] m_iApcDcOffset: %d, m_virTX: %f, C value: %f, last_power:%f, last_dac:%d",
        dcOffset, virtualTx, *c, lastPower, lastDac);
    return true;
}

bool IGsmApcInterface::Common_Temperature_Compensation_Calculate(
    uint32_t band, int16_t temperature, int16_t measuredTadc, int16_t minimum, int16_t maximum,
    const int16_t* referenceCurve, int16_t* calibratedTable, uint8_t* target) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const char* section = GetDisplayName();
    Owner().ReportLine(section, "Band: %d", static_cast<int>(band));
    Log(id, "CEdgeApcClass::Common_Temperature_Compensation_Calculate");
    const int16_t* points =
        IsGgeItemBitSet(kGgeItemTemperatureInfo, 2) ? kGgeTadcPointsWide : kGgeTadcPoints;
    int k = 0;
    while (k < 8 && temperature > points[k]) {
        ++k;
    }
    if (k == 0 || k == 8 || band >= kGsmBandCount) {
        // Outside the points there is no segment to follow: below and above alike.
        if (k == 8) {
            Log(id, "Current temperature is above %d posibly the configuration is wrong",
                points[7]);
        } else {
            Log(id, "Current temperature is below %d posibly the configuration is wrong",
                points[0]);
        }
        m_errorStatus.SetError(1002,
                               ErrorDetailSectionKeyword("TX PCL table", "TXPC_CAL_TEMP").c_str());
        return false;
    }
    Log(id, "Current temperature is in %d ~ %d", points[k - 1], points[k]);
    const int span = points[k] - points[k - 1];
    const int16_t ref =
        static_cast<int16_t>(referenceCurve[k - 1] + (referenceCurve[k] - referenceCurve[k - 1]) *
                                                         (temperature - points[k - 1]) / span);
    Log(id, "Current temperature reference point is evaluated as %3d", ref);
    Log(id, "Calibration ref point TADC %3d = %4d", temperature, ref);
    const int delta = measuredTadc - ref;
    int16_t values[8] = {};
    for (int j = 0; j < 8; ++j) {
        Log(id, "TADC = %3d , ref_curve= %4d", points[j], referenceCurve[j]);
        values[j] = static_cast<int16_t>(referenceCurve[j] - ref + measuredTadc);
        Log(id, "Calibrated TADC %3d = %4d (%4d+%4d)", points[j], values[j], referenceCurve[j],
            delta);
    }
    std::memcpy(target + kGgeTadcTargetOffset + 16 * band, values, sizeof values);
    char upper[4][16];
    for (int j = 0; j < 4; ++j) {
        std::snprintf(upper[j], sizeof upper[j], "%dC", points[4 + j]);
    }
    Owner().ReportLine(
        section, "%10s, %10s, %10s, %10s, %10s, %10s, %10s, %10s, %10s, %10s, %10s, ", "-10C", "5C",
        "20C", "35C", upper[0], upper[1], upper[2], upper[3], "MIN", "MAX", "Check Result");
    bool result = true;
    for (int j = 0; j < 8; ++j) {
        if (values[j] < minimum || values[j] > maximum) {
            Log(id, "Temperature compensation check: %4d should be [%d, %d]", values[j], minimum,
                maximum);
            m_errorStatus.SetError(4000, "Temperature compensation");
            result = false;
        }
        calibratedTable[j] = values[j];
    }
    Owner().ReportLine(section, "%10d, %10d, %10d, %10d, %10d, %10d, %10d, %10d, %10d, %10d, %10s",
                       values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                       values[7], minimum, maximum, result ? "PASS" : "FAIL");
    return result;
}

void IGsmApcInterface::PrintClosedLoopPclResult(const int16_t* pdValues) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const char* section = GetDisplayName();
    Log(id, "Closed-loop by PCL compensation result");
    for (int band = 1; band <= 4; ++band) {
        const int16_t* v = pdValues + 1 + 16 * band;
        Log(id, "Band = %d", band);
        Owner().ReportLine(section, "Band: %d, PCL(s) PD values", band);
        Owner().ReportLine(section,
                           "%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d", v[0],
                           v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                           v[12], v[13], v[14], v[15]);
        for (int row = 0; row < 4; ++row) {
            Log(id, "%5d, %5d, %5d, %5d", v[4 * row], v[4 * row + 1], v[4 * row + 2],
                v[4 * row + 3]);
        }
    }
}

}  // namespace QUORCalibrationLibrary
