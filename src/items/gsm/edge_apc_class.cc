#include "items/gsm/edge_apc_class.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kEdgeApcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1472);
constexpr auto kEdgeApcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1474);

// Per band 0 to 4; band 0 has no key.
constexpr const char* kCorrectionKeys[kGsmBandCount] = {"", "GSM850_EPSK_C", "GSM900_EPSK_C",
                                                        "DCS1800_EPSK_C", "PCS1900_EPSK_C"};
constexpr const char* kPclKeys[kGsmBandCount] = {"", "GSM850_EPSK_PCL", "GSM900_EPSK_PCL",
                                                 "DCS1800_EPSK_PCL", "PCS1900_EPSK_PCL"};
constexpr const char* kWantedPowerKeys[kGsmBandCount] = {
    "", "GSM850_EPSK_WANTED_P", "GSM900_EPSK_WANTED_P", "DCS1800_EPSK_WANTED_P",
    "PCS1900_EPSK_WANTED_P"};
constexpr const char* kMaxPowerKeys[kGsmBandCount] = {"", "GSM850_EPSK_MAX_P", "GSM900_EPSK_MAX_P",
                                                      "DCS1800_EPSK_MAX_P", "PCS1900_EPSK_MAX_P"};
constexpr const char* kMinPowerKeys[kGsmBandCount] = {"", "GSM850_EPSK_MIN_P", "GSM900_EPSK_MIN_P",
                                                      "DCS1800_EPSK_MIN_P", "PCS1900_EPSK_MIN_P"};

constexpr const char kDefaultCorrection[] = "32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,";
constexpr const char kDefaultLowBandPcls[] = "19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,";
constexpr const char kDefaultHighBandPcls[] = "15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0,";
constexpr const char kDefaultLowBandWanted[] = "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5,";
constexpr const char kDefaultHighBandWanted[] = "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5,";
constexpr const char kDefaultLowBandMax[] =
    "6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,27.5,27.5,27.5,27.5,";
constexpr const char kDefaultHighBandMax[] =
    "1.0, 3.0, 5.0, 7.0, 9.0,11.0,13.5,15.0,17.0,19.0,21.0,23.0,25.0,27.0,27.0,27.0,";
constexpr const char kDefaultLowBandMin[] =
    "4.0, 6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,25.5,25.5,25.5,25.5,";
constexpr const char kDefaultHighBandMin[] =
    "-1.0, 1.0, 3.0, 5.0, 7.0, 9.0,11.5,13.0,15.0,17.0,19.0,21.0,23.0,25.0,25.0,25.0,";

const char* PerBand(const char* const (&table)[kGsmBandCount], uint32_t band) {
    return band < kGsmBandCount ? table[band] : "";
}

const char* LowOrHigh(uint32_t band, const char* low, const char* high) {
    if (!IsGsmBand(band)) {
        return "";
    }
    return band <= kGsmBand900 ? low : high;
}

}  // namespace

CEdgeApcClass::CEdgeApcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IEDGEApcInterface(owner, handleId, mostDerived) {
    m_startBanner = "-------------- EDGE APC start --------------";
    m_endBanner = "--------------- EDGE APC end ---------------";
    m_startStatusCode = kEdgeApcStart;
    m_endStatusCode = kEdgeApcDone;
    m_displayName = "[EDGE APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    m_ini = Owner().GetIni();
    GetCapabilityBits(m_capabilityBits);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
}

CEdgeApcClass::~CEdgeApcClass() = default;

int32_t CEdgeApcClass::PclCount(uint32_t band) {
    return band <= kGsmBand900 ? 15 : 16;
}

bool CEdgeApcClass::IsBandEnabled(uint32_t band) const {
    return IsBandEnabledInHexMask(m_bandMaskText, band);
}

// The second phase shares the GSM sub-band/TXPC switch of the start record; the EPSK power
// check has its own switch beside the GSM one.
bool CEdgeApcClass::SecondPhaseEnabled() const {
    return Owner().GetStartConfig().Flag(START_FLAG_GGE_APC_OPTION);
}

bool CEdgeApcClass::EpskPowerCheckEnabled() const {
    return Owner().GetStartConfig().Flag(START_FLAG_GGE_OPTION_2);
}

const char* CEdgeApcClass::GetCorrectionKeyName(uint32_t band) {
    return PerBand(kCorrectionKeys, band);
}
const char* CEdgeApcClass::GetPclKeyName(uint32_t band) {
    return PerBand(kPclKeys, band);
}
const char* CEdgeApcClass::GetWantedPowerKeyName(uint32_t band) {
    return PerBand(kWantedPowerKeys, band);
}
const char* CEdgeApcClass::GetMaxPowerKeyName(uint32_t band) {
    return PerBand(kMaxPowerKeys, band);
}
const char* CEdgeApcClass::GetMinPowerKeyName(uint32_t band) {
    return PerBand(kMinPowerKeys, band);
}
const char* CEdgeApcClass::GetExtraKeyName(uint32_t) {
    return nullptr;
}
const char* CEdgeApcClass::GetDefaultValueList(uint32_t band) {
    return LowOrHigh(band, kDefaultCorrection, kDefaultCorrection);
}
const char* CEdgeApcClass::GetDefaultPclList(uint32_t band) {
    return LowOrHigh(band, kDefaultLowBandPcls, kDefaultHighBandPcls);
}
const char* CEdgeApcClass::GetDefaultWantedPowerList(uint32_t band) {
    return LowOrHigh(band, kDefaultLowBandWanted, kDefaultHighBandWanted);
}
const char* CEdgeApcClass::GetDefaultMaxPowerList(uint32_t band) {
    return LowOrHigh(band, kDefaultLowBandMax, kDefaultHighBandMax);
}
const char* CEdgeApcClass::GetDefaultMinPowerList(uint32_t band) {
    return LowOrHigh(band, kDefaultLowBandMin, kDefaultHighBandMin);
}

bool CEdgeApcClass::IsGainRfCal() {
    Log(GetHandleId(), "CEdgeApcClass::IsGainRfCal()");
    return false;
}

void CEdgeApcClass::ParseCalibrationConfig() {
    GuardItemStep(*this, "CEdgeApcClass::ParseCalibrationConfig", [this] {
        const uint32_t id = GetHandleId();
        Log(id, "CEdgeApcClass::ParseCalibrationConfig ()");
        Log(id, "EDGE ParseCalibrationConfig Start");
        IGsmApcInterface::ParseCalibrationConfig();
        GetAfcDac(id);
        TIniFile* cfg = Owner().GetCfg();
        m_bandMaskText = ReadGsmBandMaskText(cfg, m_errorStatus);
        ConfigReader reader(cfg, m_errorStatus);
        // A list shorter than its count keeps the default's values in the entries it omits.
        auto integers = [&reader](const ConfigRow& row, const char* key, const char* fallback,
                                  int32_t* out, int n) {
            const std::vector<int32_t> values =
                reader.IntegerListOver(WithKey(row, key), nullptr, static_cast<size_t>(n),
                                       fallback != nullptr ? fallback : "");
            std::copy(values.begin(), values.end(), out);
        };
        auto doubles = [&reader](const ConfigRow& row, const char* bandName, const char* fallback,
                                 double* out, int n) {
            const std::vector<double> values = reader.RealListOver(
                row, bandName, static_cast<size_t>(n), fallback != nullptr ? fallback : "");
            std::copy(values.begin(), values.end(), out);
        };
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const int32_t n = PclCount(band);
            const char* name = kEpskBandNames[band];
            integers(gsm_rows::kCorrectionList, GetCorrectionKeyName(band),
                     GetDefaultValueList(band), m_epskCorrection[band], n);
            integers(gsm_rows::kPclList, GetPclKeyName(band), GetDefaultPclList(band),
                     m_epskPcl[band], n);
            doubles(WithKey(gsm_rows::kWantedPowerList, GetWantedPowerKeyName(band)), nullptr,
                    GetDefaultWantedPowerList(band), m_epskWantedPower[band], n);
            m_fhcMeasureSamples[band] = reader.Integer(gsm_rows::kEpskMeasureSamples, name);
            m_minEpskApcDac[band] = reader.Integer(gsm_rows::kMinEpskApcDac, name);
            m_maxEpskApcDac[band] = reader.Integer(gsm_rows::kMaxEpskApcDac, name);
            RefuseMaximumBelowMinimum(reader, gsm_rows::kMaxEpskApcDac, name, m_maxEpskApcDac[band],
                                      m_minEpskApcDac[band]);
            // -1, no check, is kept as the 16-bit field's 0xFFFF.
            m_epskFlatnessCheckPcl[band] =
                static_cast<uint16_t>(reader.Integer(gsm_rows::kFlatnessCheckPcl, name));
            doubles(gsm_rows::kEpskPowerCorrection, name,
                    gsm_rows::kEpskPowerCorrection.defaultText, m_epskPowerCorrection[band],
                    static_cast<int>(kGsmLevelCount));
            const ConfigRow maxRow = WithKey(gsm_rows::kMaxPowerList, GetMaxPowerKeyName(band));
            doubles(maxRow, nullptr, GetDefaultMaxPowerList(band), m_epskMaxPower[band], n);
            doubles(WithKey(gsm_rows::kMinPowerList, GetMinPowerKeyName(band)), nullptr,
                    GetDefaultMinPowerList(band), m_epskMinPower[band], n);
            RefuseCrossedPowerLimits(reader, maxRow, nullptr, m_epskMaxPower[band],
                                     m_epskMinPower[band], static_cast<size_t>(n));
        }
        m_txSubbandCalibratedOnMaxArfcn = reader.Flag(gsm_rows::kSubbandOnMaxArfcn) ? 1 : 0;
        m_configurationParsed = 1;
    });
}

void CEdgeApcClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::StartCalibration()");
    EDGEFULLCalibration();
    RunSecondPhase();
}

void CEdgeApcClass::RunSecondPhase() {
    if (!SecondPhaseEnabled()) {
        return;
    }
    // The sub-band and closed-loop steps measure with the new DACs in the phone.
    SendTxData();
    if (!HasCapabilityBits(kGgeCapabilityEpskClosedLoop)) {
        SubBandCalibration();
        return;
    }
    RunClosedLoopTxpcPhase();
}

void CEdgeApcClass::RunClosedLoopTxpcPhase() {
    const uint32_t id = GetHandleId();
    Log(id, "======== Closed Loop TXPC calibration begin ========");
    if (!Internal_TXPCCL_Cal()) {
        LogError(id, "Internal_TXPCCL_Cal failed");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (!TXPCCL_Cal()) {
        LogError(id, "Closed-loop TX PC calibration failed");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (!TXPCCL_SubbandCal()) {
        LogError(id, "Closed-loop TX PC subband compensation calibration failed");
        throw CQuorErrorStatus(m_errorStatus);
    }
    Log(id, "======== Closed Loop TXPC calibration end ========");
}

void CEdgeApcClass::StartCheck() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::StartCheck");
    if (!EpskPowerCheckEnabled()) {
        return;
    }
    Owner().ReportLine(GetDisplayName(), "[PCL Check]");
    Log(id, "*********** EDGE Power Check (Start) ***********");
    double powers[kGsmLevelCount] = {};
    bool overall = true;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        Log(id, "Check Band = %s", kEpskBandNames[band]);
        if (!PCLSweep(true, -99, band, powers)) {
            LogError(id, "PCL Sweep failed");
            throw CQuorErrorStatus(m_errorStatus);
        }
        Owner().CheckIfUserTerminate();
        overall = CheckPclTxPower(band, powers) && overall;
    }
    Log(id, "*********** EDGE Power Check (END) ************");
    if (!overall) {
        m_errorStatus.SetError(4000, "Edge Power");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CEdgeApcClass::WriteCalibrationData() {
    GuardItemStep(*this, "CEdgeApcClass::WriteCalibrationData", [this] {
        Log(GetHandleId(), "CEdgeApcClass::WriteCalibrationData()");
        if (m_calDataMode) {
            if (m_calDataIni == nullptr) {
                throw std::runtime_error("no calibration-data file");
            }
            // Every band the phone supports, whatever the band mask.
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                if (m_capabilityBits[band] != 0) {
                    WriteBandResults(m_calDataIni, band);
                }
            }
            return;
        }
        TIniFile* result = Owner().GetCalibrationResult();
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (result != nullptr && IsBandEnabled(band)) {
                WriteBandResults(result, band);
            }
        }
        // The inter-slot ramps go back into the file they are loaded from.
        ExportInterSlotRamp(m_ini);
        if (SecondPhaseEnabled()) {
            WriteClosedLoopTxpcSections();
        }
        StoreTxData();
    });
}

}  // namespace QUORCalibrationLibrary
