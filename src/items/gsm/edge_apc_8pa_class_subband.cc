// CEDGEApc8PaClass: the second phase after the PA gains. Phones with closed-loop TXPC get the
// base item's closed-loop calibration, with a settling sweep of the power detector first;
// the others get the open-loop sub-band weighting: each sub-band's weight (4096 + 8 per dB)
// moves by the difference between its power and the power of the sub-band holding C0.

#include <cmath>
#include <optional>

#include "foundation/common/checked_conversion.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_txpc_pd_reset_helper.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSupportTimeoutMs = 1000;
constexpr unsigned int kPdResetTimeoutMs = 2000;
constexpr uint32_t kEpskModulation = 1;
constexpr uint8_t kTxAdcStatePcl = 1;
constexpr uint8_t kTxAdcStateChannel = 2;
constexpr const char* kC0Keys[kGsmBandCount] = {"", "arfcn_C0_GSM850", "arfcn_C0_GSM",
                                                "arfcn_C0_DCS", "arfcn_C0_PCS"};

// A weight moved by the power difference, 8 steps per dB, truncated into the 16-bit field;
// nothing when the moved weight is no number or lies past the field.
std::optional<int16_t> MovedWeight(int16_t weight, double referenceDbm, double measuredDbm) {
    return TruncatedInto<int16_t>(weight + 8.0 * (referenceDbm - measuredDbm) + 0.5);
}

}  // namespace

int16_t CEDGEApc8PaClass::CheckedMovedWeight(int16_t weight, double referenceDbm,
                                             double measuredDbm) {
    const std::optional<int16_t> moved = MovedWeight(weight, referenceDbm, measuredDbm);
    if (!moved) {
        // A wrapped field would weigh the sub-band by an arbitrary power.
        LogError(GetHandleId(), "Weighting %d moved by %.3f dB lies past its 16-bit field", weight,
                 referenceDbm - measuredDbm);
        m_errorStatus.SetError(4000, "Weighting");
        throw CQuorErrorStatus(m_errorStatus);
    }
    return *moved;
}

void CEDGEApc8PaClass::SubbandCalibration() {
    const uint32_t id = GetHandleId();
    const char* section = GetDisplayName();
    Log(id, "CEDGEApc8PaClass::SubbandCalibration()");
    if (!SecondPhaseEnabled()) {
        return;
    }
    Owner().ReportLine(section, "[16-Level PA Gain Subbband Calibration]");
    UpdatePaDataToTarget(0);
    if (HasEpskClosedLoopTxpc(m_ggeCapability)) {
        // The phone's closed-loop detector data is cleared when the phase ends, however.
        CGsmTxpcPdResetHelper reset(id, kEpskModulation);
        RunClosedLoopTxpcPhase();
        return;
    }
    Log(id, "======== Subband calibration begin ========");
    Owner().ReportLine(section, "%10s, %10s, %10s, %10s, %12s, %10s", "Band", "ARFCN", "PCL",
                       "TX Power", "Target Power", "Weighting");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        // The port with the band's cable loss: a port switch alone measures with another band's.
        SwitchAndConfigTxPort(band);
        if (!SelectBand1900(band)) {
            throw CQuorErrorStatus(m_errorStatus);
        }
        SubbandCalibrationByBand(static_cast<int32_t>(band));
    }
}

void CEDGEApc8PaClass::GetSubbandCalPcls(int32_t band, uint32_t* iterations, SubbandCalPcls* pcls,
                                         int32_t) {
    const uint32_t id = GetHandleId();
    if (band < static_cast<int32_t>(kGsmBand850) || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        ThrowUndefinedBand();
    }
    const auto b = static_cast<uint32_t>(band);
    auto first = static_cast<int16_t>(m_epskFlatnessCheckPcl[b]);
    if (m_epskFlatnessCheckPcl[b] == 0xFFFF) {
        first = static_cast<int16_t>(GetGsmMinPcl(b));
    }
    if (HasTwoPclSubband()) {
        const uint16_t word = GgeItem(kGgeItemLowPclSubbandCal);
        const auto second =
            static_cast<int16_t>(b <= kGsmBand900 ? (word >> 2) & 0x7F : (word >> 9) & 0x7F);
        *iterations = 2;
        *pcls = {first, second};
    } else {
        *iterations = 1;
        *pcls = {first, first};
    }
    Log(id, "Iteration: %d; Cal PCL: %d, %d", *iterations, pcls->first, pcls->second);
}

void CEDGEApc8PaClass::SubbandCalibrationByBand(int32_t band) {
    const uint32_t id = GetHandleId();
    if (band < 0) {
        ThrowUndefinedBand();
    }
    const auto b = static_cast<uint32_t>(band);
    EdgeInstrumentCalls(kChangeCellBandFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), b);
    const auto c0 = static_cast<int16_t>(GetC0(b));
    const int32_t reference = FindSubband(band, c0);
    if (reference < 0 || b >= kGsmBandCount) {
        m_errorStatus.SetError(
            1002,
            ErrorDetailSectionKeyword(kGsmC0Section, b < kGsmBandCount ? kC0Keys[b] : "").c_str());
        LogError(id, "%s", m_errorStatus.GetStatusText());
        throw CQuorErrorStatus(m_errorStatus);
    }
    uint32_t iterations = 1;
    SubbandCalPcls pcls{};
    GetSubbandCalPcls(band, &iterations, &pcls, reference);
    const bool twoPcl = HasTwoPclSubband();
    EpskSubband* sub = m_epskRampTable[b].subband;
    double referencePower[2] = {};
    for (uint32_t it = 0; it < iterations; ++it) {
        Owner().CheckIfUserTerminate();
        referencePower[it] = SampleTxPower(b, static_cast<uint16_t>(sub[reference].maxArfcn),
                                           it == 0 ? pcls.first : pcls.second, 0);
    }
    for (uint32_t s = 0; s < m_subbandCount[b] && s < kEpskSubbandEntries; ++s) {
        for (uint32_t it = 0; it < iterations; ++it) {
            Owner().CheckIfUserTerminate();
            if (sub[s].maxArfcn == kEpskSubbandUnused) {
                break;
            }
            const int16_t pcl = it == 0 ? pcls.first : pcls.second;
            uint16_t arfcn = static_cast<uint16_t>(sub[s].maxArfcn);
            if (m_txSubbandCalibratedOnMaxArfcn == 0 && !GetSubbandCenterArfcn(b, s, &arfcn)) {
                m_errorStatus.SetError(
                    1002, ErrorDetailSectionKeyword(kEpskLevelRampSections[b], "Subband max arfcn")
                              .c_str());
                LogError(id, "%s", m_errorStatus.GetStatusText());
                throw CQuorErrorStatus(m_errorStatus);
            }
            if (IsArfcnInSubband(band, static_cast<int32_t>(s), c0)) {
                if (twoPcl && it == 1) {
                    sub[s].midLevel = pcls.second;
                }
                continue;
            }
            const double power = SampleTxPower(b, arfcn, pcl, 0);
            int16_t weight = 0;
            if (twoPcl) {
                if (it == 0) {
                    sub[s].highWeight =
                        CheckedMovedWeight(sub[s].highWeight, referencePower[0], power);
                    weight = sub[s].highWeight;
                } else {
                    sub[s].midLevel = pcls.second;
                    sub[s].lowWeight =
                        CheckedMovedWeight(sub[s].lowWeight, referencePower[1], power);
                    weight = sub[s].lowWeight;
                }
            } else {
                weight = CheckedMovedWeight(sub[s].highWeight, referencePower[it], power);
                sub[s].highWeight = weight;
                sub[s].lowWeight = weight;
                Log(id,
                    "PCL[%d], Arfcn[%d], Target Power = %.3f, Measured Power = %.3f, Weighting = "
                    "%d",
                    pcl, arfcn, referencePower[it], power, weight);
            }
            Owner().ReportLine(GetDisplayName(), "%10s, %10d, %10d, %10f, %10f, %10f",
                               kEpskBandNames[b], arfcn, pcl, power, referencePower[it],
                               weight / 4096.0);
        }
    }
}

bool CEDGEApc8PaClass::Internal_TXPCCL_Cal() {
    const uint32_t id = GetHandleId();
    double unused[kGsmLevelCount] = {};
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Owner().CheckIfUserTerminate();
        Log(id, "Band = %s", kEpskBandNames[band]);
        if (!PCLSweep(false, kContinuousFrames, band, unused)) {
            LogError(id, "PCL Sweep failed");
            return false;
        }
        if (m_txPdFrames > 1 && PdResetSupported()) {
            Log(id, "Reset PD value with TX ADC STATE: %d", kTxAdcStatePcl);
            if (!ResetPd(band, kTxAdcStatePcl)) {
                return false;
            }
            Log(id, "Start FHC sweeping for acquire stable PD value: FRAMES[%d]", m_txPdFrames);
            Owner().CheckIfUserTerminate();
            if (!TXPCL_FastPCLSweep(band, static_cast<uint32_t>(m_txPdFrames), true)) {
                LogError(id, "TXPCL_FastPCLSweep failed");
                return false;
            }
        }
    }
    return true;
}

bool CEDGEApc8PaClass::TXPCCL_InternalSubbandCal(uint32_t band, int32_t subbandOfC0,
                                                 const double* powers) {
    const uint32_t id = GetHandleId();
    if (m_txPdFrames >= 2 && PdResetSupported()) {
        Log(id, "Reset PD value with TX ADC STATE: %d", kTxAdcStateChannel);
        if (!ResetPd(band, kTxAdcStateChannel)) {
            return false;
        }
        Log(id, "Start FHC sweeping for acquire stable PD value: FRAMES[%d]", m_txPdFrames);
        if (!TXPCL_FastChannelSweep(band, static_cast<uint32_t>(m_txPdFrames), true,
                                    static_cast<int16_t>(GetGsmMinPcl(band)))) {
            LogError(id, "TXPCL_FastChannelSweep failed");
            return false;
        }
    }
    if (!CEdgeApcClass::TXPCCL_InternalSubbandCal(band, subbandOfC0, powers)) {
        LogError(id, "CEdgeApcClass::TXPCCL_InternalSubbandCal failed");
        return false;
    }
    return true;
}

bool CEDGEApc8PaClass::PdResetSupported() {
    return QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(static_cast<int>(GetHandleId()),
                                                             kSupportTimeoutMs,
                                                             "QUOR_Rf_TXPC_CL_ResetPdData_r") == 0;
}

bool CEDGEApc8PaClass::ResetPd(uint32_t band, uint8_t txAdcState) {
    // The request's fields in the order the phone takes them: band, TX ADC state, 1.
    RfTxpcClResetPdDataReq request{};
    request.one = band;
    request.zero = txAdcState;
    request.modulation = 1;
    const QUOR_RESULT result = RecordingCalls().QUOR_Rf_TXPC_CL_ResetPdData_r(
        static_cast<int>(GetHandleId()), kPdResetTimeoutMs, &request);
    if (result != 0) {
        return false;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
