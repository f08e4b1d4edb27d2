// The second phase of the uplink fast-hopping item: per modulation the sub-band weightings
// from a DAC sweep over the sub-bands, the closed-loop TX power control data from a PCL and a
// channel sweep, or (EPSK on the open-loop chips) the open-loop weightings from one channel
// sweep.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/common/cubic_spline.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_txpc_pd_reset_helper.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gge_uts_subband_sweep.h"
#include "items/gsm/gsm_apc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kStartSubChannel[] =
    "QUORCalibrationLibrary::CGgeFhcUtsClass::StartSubChannelCalibration";
constexpr const char kStartTxpcSubband[] =
    "QUORCalibrationLibrary::CGgeFhcUtsClass::StartTXPCCL_Subband_Calibration";
constexpr uint32_t kOpenLoopChips[] = {0x1000000D, 0x1000000E};
// The largest weighting a signed Q14 field holds.
constexpr double kMaxQ14Weighting = 32767.0 / kGsmSubbandWeightScale;
constexpr int32_t kUndefinedError = 999;
// The band numbers of the report rows, by band 0 to 4.
constexpr int32_t kGsmBandNumber[kGsmBandCount] = {450, 850, 900, 1800, 1900};

std::string Joined(const double* values, int32_t n, bool decimals) {
    std::string text;
    char number[48];
    for (int32_t i = 0; i < n; ++i) {
        std::snprintf(number, sizeof number, decimals ? "%.5f" : "%g", values[i]);
        text += (i == 0 ? "" : ",") + std::string(number);
    }
    return text;
}

std::string Joined(const int16_t* values, int32_t n) {
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return text;
}

}  // namespace

CGgeFhcUtsClass::SubbandPath CGgeFhcUtsClass::SubbandPathOf(int32_t modulation) const {
    if (HasCapabilityBits(modulation == kUtsEpsk ? kGgeCapabilityEpskClosedLoop
                                                 : kGgeCapabilityGmskClosedLoop)) {
        return SubbandPath::kClosedLoop;
    }
    const uint32_t chip = GgeCapability().rfChipId;
    if (modulation == kUtsEpsk && (chip == kOpenLoopChips[0] || chip == kOpenLoopChips[1])) {
        return SubbandPath::kOpenLoop;
    }
    return SubbandPath::kNormal;
}

void CGgeFhcUtsClass::RunClosedLoopTxpc(int32_t modulation, const char* qualifiedName) {
    const uint32_t id = Id();
    Log(id, "======== Closed Loop TXPC calibration begin ========");
    GuardItemStep(*this, qualifiedName, [this, id, modulation] {
        // The phone's detector data are reset however the calibration ends.
        CGsmTxpcPdResetHelper reset(id, static_cast<uint32_t>(modulation));
        StartTXPCCL_Calibration(modulation);
        StartTXPCCL_Subband_Calibration(modulation);
    });
    Log(id, "======== Closed Loop TXPC calibration end ========");
}

void CGgeFhcUtsClass::StartSubChannelCalibration() {
    Log(Id(), "CGgeFhcUtsClass::StartSubChannelCalibration");
    RunSubChannelPhases(kStartSubChannel, true);
}

void CGgeFhcUtsClass::RunSubChannelPhases(const char* qualifiedName, bool switchPorts) {
    SequenceCalls().VANTIX_GGE_FHC_UTS_FetchResult_r(static_cast<int>(Id()));
    for (int32_t modulation : {kUtsGmsk, kUtsEpsk}) {
        CheckIfUserTerminate();
        if (Companion(modulation) == nullptr) {
            continue;
        }
        std::memset(m_request50.get(), 0, sizeof *m_request50);
        std::memset(m_resultBuffer.get(), 0, sizeof *m_resultBuffer);
        switch (SubbandPathOf(modulation)) {
            case SubbandPath::kClosedLoop:
                RunClosedLoopTxpc(modulation, qualifiedName);
                break;
            case SubbandPath::kOpenLoop:
                RunOpenLoopWeighting(switchPorts);
                break;
            case SubbandPath::kNormal:
                RunNormalSubbandCalibration(modulation);
                break;
        }
    }
}

void CGgeFhcUtsClass::RunNormalSubbandCalibration(int32_t modulation) {
    const uint32_t id = Id();
    Owner().ReportLine(kGsmFhcUtsSection, "[FHC TX Subband Calibration]");
    ForEachEnabledBand([&](int32_t band) {
        SwitchAndConfigTxPort(static_cast<uint32_t>(band));
        Log(id, "Subband %s Calibration start", BandName(band));
        Log(id, "Arrange Band: %s Modulation: %s", BandName(band), ModulationName(modulation));
        TesterPreSetting(band, modulation, 0, m_plan);
        ArrangeSubbandCalibrationPlan(band, modulation);
        if (!m_plan.entries.empty()) {
            CGgeFhcUtsClass::ExecuteCalibrationPlan(band, modulation);
            EvaluateSubbandCalibrationResult(band, modulation);
        }
        Log(id, "Subband %s Calibration end", BandName(band));
    });
}

void CGgeFhcUtsClass::FailMiddleChannel(const char* qualifiedName) {
    // The line says what failed; the operation's name is the detail only.
    LogError(Id(), " Getting index of middle channel failed");
    m_errorStatus.SetError(3000, qualifiedName);
    throw CQuorErrorStatus(m_errorStatus);
}

void CGgeFhcUtsClass::ChannelSweepOrThrow(int32_t band, int32_t modulation, int16_t pcl,
                                          double* powers, const char* failLine,
                                          const char* qualifiedName) {
    if (FHC_UTS_ChannelSweep(1, 1, band, modulation, pcl, powers)) {
        return;
    }
    LogError(Id(), "%s", failLine);
    if (m_errorStatus.GetCode() == kUndefinedError) {
        m_errorStatus.SetError(3000, qualifiedName);
    }
    throw CQuorErrorStatus(m_errorStatus);
}

void CGgeFhcUtsClass::RunOpenLoopWeighting(bool switchPorts) {
    const uint32_t id = Id();
    Owner().ReportLine(kGsmFhcUtsSection, "[Gemmix FHC Open-loop calibration]");
    Log(id, " ******* FHC UTS SULMEK EPSK Open loop begin *******");
    double powers[kGsmSubbandCount] = {};
    ForEachEnabledBand([&](int32_t band) {
        if (switchPorts) {
            SwitchInstrumentTxPort(band);
        }
        Log(id, "EPSK Open loop %s Calibration start", BandName(band));
        Log(id, "Arrange Band: %s Modulation: %s", BandName(band), ModulationName(kUtsEpsk));
        const auto b = static_cast<uint32_t>(band);
        const auto minPcl = static_cast<int16_t>(GetGsmMinPcl(b));
        ChannelSweepOrThrow(band, kUtsEpsk, minPcl, powers,
                            " CGgeFhcUtsClass::FHC_UTS_ChannelSweep() failed", kStartSubChannel);
        const auto c0 = static_cast<int16_t>(GetC0(b));
        const int32_t middle = m_edgeItem->FindSubband(band, c0);
        if (middle < 0) {
            FailMiddleChannel(kStartSubChannel);
        }
        Log(id, "Get mid channel power: %f", powers[middle]);
        Log(id, "Evaluate subband weighting");
        m_edgeItem->Evaluate_Sulmek_EPSKOpenLoopWeighting(b, static_cast<uint16_t>(c0),
                                                          powers[middle], powers, minPcl);
        Log(id, "EPSK Open loop %s Calibration end", BandName(band));
    });
    Log(id, " ******* FHC UTS SULMEK EPSK Open loop end *******");
}

void CGgeFhcUtsClass::StartTXPCCL_Calibration(int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsClass::StartTXPCCL_Calibration");
    ForEachEnabledBand([&](int32_t band) {
        SwitchInstrumentTxPort(band);
        const int16_t levels =
            GetGsmPclLevelCount(static_cast<uint32_t>(band), modulation == kUtsEpsk);
        const double target = CompanionWantedPower(band, modulation, levels - 1);
        if (!FHC_UTS_PCLSweep(false, 0, band, modulation, target, nullptr)) {
            LogError(id, "FHC UTS PCL Sweep failed");
            throw CQuorErrorStatus(m_errorStatus);
        }
    });
    CheckIfUserTerminate();
    // Mends a failed detector table passing: the run fails with the companion's error.
    if (modulation == kUtsGmsk && HasCapabilityBits(kGgeCapabilityGmskClosedLoop) &&
        !m_gmskItem->TXPCCL_Cal()) {
        LogError(id, "GMSK TXPCCL_Cal failed");
        throw CQuorErrorStatus(m_gmskItem->ErrorStatus());
    }
    if (modulation == kUtsEpsk && HasCapabilityBits(kGgeCapabilityEpskClosedLoop) &&
        !m_edgeItem->TXPCCL_Cal()) {
        LogError(id, "EPSK TXPCCL_Cal failed");
        throw CQuorErrorStatus(m_edgeItem->ErrorStatus());
    }
}

void CGgeFhcUtsClass::StartTXPCCL_Subband_Calibration(int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsClass::StartTXPCCL_Subband_Calibration");
    Owner().ReportLine(kGsmFhcUtsSection, "[FHC TXPCCL Subband Calibration]");
    double powers[kGsmSubbandCount] = {};
    ForEachEnabledBand([&](int32_t band) {
        SwitchInstrumentTxPort(band);
        const auto b = static_cast<uint32_t>(band);
        const auto c0 = static_cast<int16_t>(GetC0(b));
        const int32_t middle = modulation == kUtsEpsk ? m_edgeItem->FindSubband(band, c0)
                                                      : m_gmskItem->FindSubbandOfArfcn(b, c0);
        if (middle < 0) {
            FailMiddleChannel(kStartTxpcSubband);
        }
        const auto minPcl = static_cast<int16_t>(GetGsmMinPcl(b));
        ChannelSweepOrThrow(band, modulation, minPcl, powers, "FHC_UTS_ChannelSweep failed",
                            kStartTxpcSubband);
        // The companion's error is thrown: the item's own status holds no failure to report.
        if (modulation == kUtsEpsk) {
            if (!m_edgeItem->TXPCCL_InternalSubbandCal(b, middle, powers)) {
                LogError(id, "EPSK TXPCCL_InternalSubbandCal failed");
                throw CQuorErrorStatus(m_edgeItem->ErrorStatus());
            }
        } else if (!m_gmskItem->TXPCCL_CalcSubbandCompensation(b, middle, powers)) {
            LogError(id, "GMSK TXPCCL_InternalSubbandCal failed");
            throw CQuorErrorStatus(m_gmskItem->ErrorStatus());
        }
    });
}

void CGgeFhcUtsClass::EvaluateSubbandCalibrationResult(int32_t band, int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsClass::EvaluateSubbandCalibrationResult()");
    if (Companion(modulation) == nullptr) {
        return;
    }
    if (modulation == kUtsEpsk && IsEightLevelPaCompanion()) {
        m_edgeItem->EvaluateSubbandCalibrationResult(static_cast<const GgeUtsPlan&>(m_plan));
        return;
    }
    if (m_plan.entries.empty()) {
        Fail(3000, "The sub-band plan of " + std::string(BandName(band)) + " holds no entry");
    }
    const auto b = static_cast<uint32_t>(band);
    const uint8_t mathMode = GetMathMode(band, modulation);
    GsmTxBandBlock block = CompanionRampBlock(band, modulation);
    int32_t pcls[2] = {};
    int32_t pclCount = 0;
    if (modulation == kUtsGmsk) {
        m_gmskItem->GetSubbandCalibrationPcls(b, &pclCount, pcls, 0);
    } else {
        uint32_t iterations = 0;
        SubbandCalPcls edgePcls{};
        m_edgeItem->GetSubbandCalPcls(band, &iterations, &edgePcls, 0);
        pclCount = static_cast<int32_t>(iterations);
        pcls[0] = edgePcls.first;
        pcls[1] = edgePcls.second;
    }
    pclCount = std::min(pclCount, 2);
    const int32_t hiDcPcl = GetLowestPclAboveMinPower(b);
    const char* section = kGsmFhcUtsSection;
    Owner().ReportLine(section, "Band: (%s)", BandName(band));
    Owner().ReportLine(section, "Arfcn, High/Low, PCL, Original DAC, New APC DAC, Weighting");

    const GgeUtsPlanEntry& entry = m_plan.entries.front();
    const int32_t available =
        std::min<int32_t>(entry.request.stepCount * SlotCount(), kUtsEntryResults);
    const int32_t n = m_config.maxPclDacDeltaSamples;
    const int32_t c0 = static_cast<int32_t>(GetC0(b));
    const bool gmsk = modulation == kUtsGmsk;
    int32_t position = 0;
    std::vector<double> x(static_cast<size_t>(n));
    std::vector<int16_t> y(static_cast<size_t>(n));
    std::vector<double> ypp(static_cast<size_t>(n));
    for (int32_t p = 0; p < pclCount; ++p) {
        const int32_t pcl = pcls[p];
        uint16_t pclIndex = kGsmLevelCount;
        uint16_t hiDcIndex = kGsmLevelCount;
        if (ConvertGsmPclToLevelIndex(b, static_cast<uint16_t>(pcl), &pclIndex) != 0) {
            pclIndex = kGsmLevelCount;
        }
        ConvertGsmPclToLevelIndex(b, static_cast<uint16_t>(hiDcPcl), &hiDcIndex);
        Log(id, "PCL Index: %d, High DC Offset PCL Index: %d", pclIndex, hiDcIndex);
        if (pclIndex >= kGsmLevelCount) {
            Log(id, "PCL Index: %d need < 16.", pclIndex);
            continue;
        }
        const double wanted = CompanionWantedPower(band, modulation, pclIndex);
        for (uint32_t s = 0; s < kGsmSubbandCount; ++s) {
            const int32_t maxArfcn = block.subbands[s].maxArfcn;
            if (maxArfcn == kGsmSubbandUnused) {
                break;
            }
            const int32_t previousMaxArfcn = s == 0 ? 0 : block.subbands[s - 1].maxArfcn;
            if (UtsSubbandHoldsChannel(s, previousMaxArfcn, maxArfcn, c0)) {
                if (s == 0) {
                    Log(id, "Skip C0(%d)", c0);
                } else {
                    Log(id, "Skip %d ~ C0(%d) ~ %d", previousMaxArfcn, c0, maxArfcn);
                }
                continue;
            }
            const uint16_t arfcn = SubbandArfcn(band, modulation, block, s);
            // The samples of a sub-band must all have been measured.
            if (position + n > available) {
                Fail(3000, ErrorDetailIndexOutOfRange("d_all_burst_power"));
            }
            for (int32_t i = 0; i < n; ++i) {
                x[static_cast<size_t>(i)] = entry.power[position + i];
                y[static_cast<size_t>(i)] = static_cast<int16_t>(entry.dac[position + i]);
            }
            position += n;
            if (!CubicSplineSecondDerivatives(x.data(), y.data(), n, ypp.data())) {
                LogError(id, "Exception occurs: Divide by zero");
                m_errorStatus.SetError(3000, "Divide by zero");
                throw CQuorErrorStatus(m_errorStatus);
            }
            Log(id, "X: %s", Joined(x.data(), n, true).c_str());
            Log(id, "Y: %s", Joined(y.data(), n).c_str());
            Log(id, "YPP: %s", Joined(ypp.data(), n, true).c_str());
            Log(id, "d_wanted_p[%d] = %lf, m_iFHC_MAX_PCL_DAC_DELTA_SAMPLES = %d, math_mode = %d",
                pclIndex, wanted, n, mathMode);
            const double value =
                EvaluateApcDac(wanted, 0.0, 1.0, x.data(), y.data(), n, ypp.data(), mathMode, 0.0);
            // Mends a DAC rounded twice: the linear reading is rounded already, the spline's not.
            int32_t dac =
                static_cast<int32_t>(mathMode == 0 ? std::trunc(value) : std::trunc(value + 0.5));
            if (pclIndex < hiDcIndex) {
                Log(id,
                    "iOrigenaldac = NVRAM Dac (%d) - (Low DC offset - High DC Offset) (%d - %d)",
                    dac, m_lowApcDcOffset[b], m_apcDcOffset[b]);
                dac += static_cast<int32_t>(m_apcDcOffset[b]) - m_lowApcDcOffset[b];
            }
            const std::string pclText = "TxPCL" + std::to_string(pcl);
            if (gmsk) {
                m_reportManager.ResetProperties();
                m_reportManager.SetProperty(0, "GSM");
                m_reportManager.SetProperty(17, "GMSK");
                m_reportManager.SetProperty(2, kGsmBandNumber[b]);
                m_reportManager.SetProperty(3, maxArfcn);
                const int upper = m_config.maxGmskApcDacLimit[b];
                const int lower = m_config.minGmskApcDacLimit[b];
                if (!m_reportManager.CheckAndReport((pclText + "-FreqCompDAC").c_str(), "", dac,
                                                    upper, lower)) {
                    LogError(id, "[TX sub-band cal]: dac (%4d) is out of range (%d ~ %d)", dac,
                             lower, upper);
                    m_errorStatus.SetError(4000, "DAC");
                    throw CQuorErrorStatus(m_errorStatus);
                }
            }
            const uint16_t original = block.levelDac[pclIndex];
            // A middle channel that ended at DAC 0 leaves nothing to weigh the sub-band against.
            if (original == 0) {
                LogError(id, "[TX sub-band cal]: original DAC of PCL %d is 0", pcl);
                m_errorStatus.SetError(4000, "weighting");
                throw CQuorErrorStatus(m_errorStatus);
            }
            const double weighting = static_cast<double>(dac) / original;
            if (gmsk) {
                Log(id, "[TX sub-band cal]: weighting %f = %d / %d", weighting, dac, original);
                m_reportManager.ResetProperties();
                m_reportManager.SetProperty(0, "GSM");
                m_reportManager.SetProperty(17, "GMSK");
                m_reportManager.SetProperty(2, kGsmBandNumber[b]);
                m_reportManager.SetProperty(3, maxArfcn);
                const double upper = m_config.maxGmskWeightingLimit[b];
                const double lower = m_config.minGmskWeightingLimit[b];
                if (!m_reportManager.CheckAndReport((pclText + "-FreqCompWeighting").c_str(), "",
                                                    weighting, upper, lower)) {
                    LogError(id, "[TX sub-band cal]: weighting (%f) is out of range (%f ~ %f)",
                             weighting, lower, upper);
                    m_errorStatus.SetError(4000, "weighting");
                    throw CQuorErrorStatus(m_errorStatus);
                }
            }
            if (!(weighting >= 0.0 && weighting <= kMaxQ14Weighting)) {
                // The signed Q14 field wraps from 2.0 on into a negative weighting, whatever
                // limits a GMSK weighting was given.
                LogError(id, "[TX sub-band cal]: weighting (%f) is out of range (%f ~ %f)",
                         weighting, 0.0, kMaxQ14Weighting);
                m_errorStatus.SetError(4000, "weighting");
                throw CQuorErrorStatus(m_errorStatus);
            }
            const auto w = static_cast<int16_t>(std::trunc(weighting * kGsmSubbandWeightScale));
            GsmSubbandEntry& sub = block.subbands[s];
            if (pcl < static_cast<int32_t>(static_cast<int16_t>(sub.midLevel))) {
                sub.weightA = static_cast<uint16_t>(w);
            } else {
                sub.weightB = static_cast<uint16_t>(w);
            }
            if (!m_config.subbandLowWeightingCal) {
                sub.weightB = static_cast<uint16_t>(w);
            }
            Owner().ReportLine(section, "%d, %s, %d, %d, %d, %f (%6d)", arfcn,
                               p == 0 ? "High" : "Low", pcl, original, dac, weighting, w);
            Log(id,
                "[TX sub-band cal]: dac = %4d, origianl = %4d, ARFCN (%4d), weighting = %.5f "
                "(%6d)",
                dac, original, arfcn, weighting, w);
        }
    }
    SetCompanionRampBlock(band, modulation, block);
}

}  // namespace QUORCalibrationLibrary
