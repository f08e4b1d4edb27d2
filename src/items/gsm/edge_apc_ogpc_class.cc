#include "items/gsm/edge_apc_ogpc_class.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/ogpc_curve.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kOgpcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1536);
constexpr auto kOgpcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1537);
constexpr int32_t kApcDacMax = 1023;
constexpr unsigned int kRampLevelTimeoutMs = 1000;

}  // namespace

CEdgeApcOGPCClass::CEdgeApcOGPCClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CEdgeApcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- EPSK High Speed APC start --------------";
    m_endBanner = "--------------- EPSK High Speed APC end ---------------";
    m_startStatusCode = kOgpcStart;
    m_endStatusCode = kOgpcDone;
    m_displayName = "[EPSK High Speed APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
}

CEdgeApcOGPCClass::~CEdgeApcOGPCClass() = default;

void CEdgeApcOGPCClass::ParseCalibrationConfig() {
    Log(GetHandleId(), "CEdgeApcOGPCClass::ParseCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        m_mathMode[band] =
            static_cast<uint8_t>(reader.Integer(gsm_rows::kUtsEpskMathMode, kEpskBandNames[band]));
    }
    CEdgeApcClass::ParseCalibrationConfig();
    Owner().CheckIfUserTerminate();
}

void CEdgeApcOGPCClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcOGPCClass::StartCalibration()");
    Owner().ReportLine(GetDisplayName(), "[EPSK Optimized Gain Power Calibration]");
    EdgeInstrumentCalls(kPreSettingsFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(id), GetTrainingSequence());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Log(id, "[Band: (%s)]", kEpskBandNames[band]);
        const int32_t n = PclCount(band);
        double powers[kGsmLevelCount] = {};
        if (!PCLSweep(true, kContinuousFrames, band, powers)) {
            LogError(id, "PCL Sweep failed");
            throw CQuorErrorStatus(m_errorStatus);
        }
        // The sweep stores list entry k at n - 1 - k; the evaluation wants it at k.
        std::reverse(powers, powers + n);
        // A DAC past the 10-bit range is held at its end (logged there); the power check that
        // follows judges what the band delivers.
        EvaluateCalibrationOGPCResult(static_cast<int32_t>(band),
                                      static_cast<uint16_t>(GetC0(band)), powers,
                                      m_epskWantedPower[band], m_epskPowerCorrection[band]);
        // Mends a check that would measure the sweep's old DACs: the phone takes the new ones.
        LoadBandDacsIntoPhone(band);
    }
    Owner().CheckIfUserTerminate();
    RunSecondPhase();
}

bool CEdgeApcOGPCClass::EvaluateCalibrationOGPCResult(int32_t band, uint16_t arfcn,
                                                      const double* measured, const double* wanted,
                                                      const double* correction) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcOGPCClass::EvaluateCalibrationOGPCResult() Band: %d, UARFCN: %d", band, arfcn);
    if (band < 0) {
        LogError(id, "eFreqBand < 0, failed");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("eFreqBand").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (band < static_cast<int32_t>(kGsmBand850) || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        LogError(id, "eFreqBand >= FrequencyBandCount");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("eFreqBand").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto b = static_cast<uint32_t>(band);
    const int32_t n = PclCount(b);
    for (int32_t k = 0; k < n; ++k) {
        Log(id, "PCL_Index[%d] => %.3f dBm", k, measured[k]);
    }
    // The curve is the table the sweep ran with; the table is overwritten entry by entry.
    uint16_t curve[kGsmLevelCount] = {};
    double ypp[kGsmLevelCount] = {};
    uint16_t* level = m_epskRampTable[b].powerLevel;
    std::copy(level, level + n, curve);
    auto fail = [this, id](const char* text) {
        LogError(id, "%s", text);
        m_errorStatus.SetError(3000, text);
        throw CQuorErrorStatus(m_errorStatus);
    };
    if (!PrepareOgpcCurve(measured, curve, n, ypp)) {
        fail("CS_ypp failed");
    }
    bool inRange = true;
    for (int32_t k = 0; k < n; ++k) {
        double dac = 0.0;
        if (const char* failure = ReadOgpcCurve(m_mathMode[b], measured, curve, ypp, n,
                                                wanted[k] + correction[k], &dac)) {
            fail(failure);
        }
        Log(id, "WANTED_P: %.3f, correction: %.3f", wanted[k], correction[k]);
        Log(id, "PCL_dBm[%d]: %.3f", k, measured[k]);
        Log(id, "ypp[%d]: %f", k, ypp[k]);
        Log(id, "curve[%d]: (%d)", k, curve[k]);
        bool levelInRange = true;
        const uint16_t value = OgpcDacOfDrive(dac, 0, &levelInRange);
        if (!levelInRange) {
            LogError(id, "APC DAC %.3f of PCL_Index[%d] is beyond the range 0 to %d", dac, k,
                     kApcDacMax);
            inRange = false;
        }
        Log(id, "APC DAC: %d", value);
        level[k] = value;
    }
    return inRange;
}

void CEdgeApcOGPCClass::LoadBandDacsIntoPhone(uint32_t band) {
    const uint32_t id = GetHandleId();
    const int32_t n = PclCount(band);
    for (int32_t k = 0; k < n; ++k) {
        const RfEpskSetRampApcLevelReq request{band, static_cast<uint32_t>(m_epskPcl[band][k]),
                                               m_epskRampTable[band].powerLevel[k]};
        Calls().QUOR_Rf_EPSK_SetRampApcLevel_r(static_cast<int>(id), kRampLevelTimeoutMs, &request);
    }
}

}  // namespace QUORCalibrationLibrary
