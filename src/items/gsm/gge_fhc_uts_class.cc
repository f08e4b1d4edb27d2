#include "items/gsm/gge_fhc_uts_class.h"

#include <cstring>
#include <functional>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/gsm_apc_class.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kUtsStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1689);
constexpr auto kUtsDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1690);
constexpr const char* kDisplayName = kGsmFhcUtsSection;
constexpr const char* kBandNames[kGsmBandCount] = {"GSM450", "GSM850", "GSM900", "DCS1800",
                                                   "PCS1900"};
constexpr const char* kModulationNames[2] = {"GMSK", "EPSK"};

// The EDGE companion is an 8-level PA item when the tx_pcl word is valid (bits 0 and 1) and
// names level 1 in bits 9 to 15.
constexpr uint16_t kTxPclValid = 0x3;

}  // namespace

CGgeFhcUtsClass::CGgeFhcUtsClass(IItemHandle* owner, uint32_t handleId, CGSMApcClass* gmskItem,
                                 CEdgeApcClass* edgeItem, bool mostDerived)
    : IGsmApcInterface(owner, handleId, mostDerived),
      m_gmskItem(gmskItem),
      m_edgeItem(edgeItem),
      m_request50(std::make_unique<GgeUtsPhoneRequest50>()),
      m_resultBuffer(std::make_unique<GgeUtsResultBuffer>()) {
    std::memset(m_request50.get(), 0, sizeof *m_request50);
    std::memset(m_resultBuffer.get(), 0, sizeof *m_resultBuffer);
    m_startBanner = "-------------- GSM & EDGE UTS FHC start --------------";
    m_endBanner = "--------------- GSM & EDGE UTS FHC end ---------------";
    m_startStatusCode = kUtsStart;
    m_endStatusCode = kUtsDone;
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kDisplayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
}

CGgeFhcUtsClass::~CGgeFhcUtsClass() = default;

const char* CGgeFhcUtsClass::BandName(int32_t band) {
    return band >= 0 && band < static_cast<int32_t>(kGsmBandCount) ? kBandNames[band] : "";
}

const char* CGgeFhcUtsClass::ModulationName(int32_t modulation) {
    return modulation == kUtsEpsk ? kModulationNames[1] : kModulationNames[0];
}

bool CGgeFhcUtsClass::IsBandEnabled(int32_t band) const {
    return band > 0 && IsBandEnabledInHexMask(m_bandMaskText, static_cast<uint32_t>(band));
}

IGsmApcInterface* CGgeFhcUtsClass::Companion(int32_t modulation) const {
    if (modulation == kUtsEpsk) {
        return m_edgeItem;
    }
    return m_gmskItem;
}

bool CGgeFhcUtsClass::IsEightLevelPaCompanion() const {
    const uint16_t txPcl = GgeItem(kGgeItemTxPcl);
    return (txPcl & kTxPclValid) == kTxPclValid && (txPcl >> 9 & 0x7F) == 1;
}

bool CGgeFhcUtsClass::TxDataCommandsSupported() const {
    return IsGgeItemBitSet(kGgeItemTxSetGetCmdSupport, 0);
}

void CGgeFhcUtsClass::CheckIfUserTerminate() {
    Owner().CheckIfUserTerminate();
}

void CGgeFhcUtsClass::SequenceFailure::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    m_item.PhoneCommandFailed(command, result);
}

void CGgeFhcUtsClass::SequenceFailure::PhoneCommandRecorded(const char* command,
                                                            QUOR_RESULT result) {
    m_item.PhoneCommandRecorded(command, result);
}

void CGgeFhcUtsClass::SequenceFailure::InstrumentCallFailed(const char* call, int32_t result) {
    LogError(m_item.Id(), "%s() failed: %d", call, result);
    m_item.CheckInstrumentResult(result, call);
}

void CGgeFhcUtsClass::SequenceFailure::InstrumentCallFailed(const char* call, int32_t result,
                                                            const InstrumentFallback& fallback) {
    LogError(m_item.Id(), "%s() failed: %d", call, result);
    m_item.InstrumentCallFailed(call, result, fallback);
}

void CGgeFhcUtsClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(Id(), "%s", detail.c_str());
    throw CQuorErrorStatus(m_errorStatus);
}

void CGgeFhcUtsClass::FailCommand(const char* command, QUOR_RESULT result) {
    ThrowPhoneCommandFailure(Id(), m_errorStatus, command, result);
}

// ---- Configuration ----

uint16_t CGgeFhcUtsClass::GetMeasureSamples(int32_t band, int32_t modulation) const {
    return m_config.measureSamples[modulation == kUtsEpsk][band];
}
uint8_t CGgeFhcUtsClass::GetMathMode(int32_t band, int32_t modulation) const {
    return m_config.mathMode[modulation == kUtsEpsk][band];
}
uint16_t CGgeFhcUtsClass::GetMaxApcDac(int32_t band, int32_t modulation) const {
    return m_config.maxApcDac[modulation == kUtsEpsk][band];
}
uint16_t CGgeFhcUtsClass::GetMinApcDac(int32_t band, int32_t modulation) const {
    return m_config.minApcDac[modulation == kUtsEpsk][band];
}
double CGgeFhcUtsClass::GetApcLogSpaceOffset(int32_t band, int32_t modulation, bool high) const {
    if (modulation != kUtsEpsk) {
        return m_config.apcLogSpaceOffset[0][band];
    }
    return high ? m_config.epskApcLogSpaceOffsetHigh[band] : m_config.apcLogSpaceOffset[1][band];
}

int32_t CGgeFhcUtsClass::SlotCount() const {
    return m_config.slotNum;
}

void CGgeFhcUtsClass::ParseCalibrationConfig() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CGgeFhcUtsClass::ParseCalibrationConfig", [this] {
        const uint32_t id = Id();
        Log(id, "CGgeFhcUtsClass::ParseCalibrationConfig ()");
        TIniFile* cfg = Owner().GetCfg();
        ConfigReader reader(cfg, m_errorStatus);
        m_stepsFhc = reader.Flag(gsm_rows::kStepsFhc);
        m_bandMaskText = ReadGsmBandMaskText(cfg, m_errorStatus);
        Log(id, "Frequency Bank = %s", m_bandMaskText.c_str());
        if (m_gmskItem != nullptr) {
            m_gmskItem->ParseCalibrationConfig();
        }
        if (m_edgeItem != nullptr) {
            m_edgeItem->ParseCalibrationConfig();
        }
        const char* table = kGsmTxPclTableSection;
        FhcUtsConfig& c = m_config;
        // Every row below lies inside the field it fills.
        auto u16 = [&reader](const ConfigRow& row, const char* band, int32_t fallback) {
            return static_cast<uint16_t>(reader.Integer(row, band, fallback));
        };
        auto u8 = [&reader](const ConfigRow& row, const char* band) {
            return static_cast<uint8_t>(reader.Integer(row, band));
        };
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const char* name = kBandNames[band];
            c.measureSamples[0][band] = u16(gsm_rows::kGmskMeasureSamples, name, 100);
            c.measureSamples[1][band] = u16(gsm_rows::kEpskMeasureSamples, name, 100);
            c.mathMode[0][band] = u8(gsm_rows::kUtsMathMode, name);
            c.mathMode[1][band] = u8(gsm_rows::kUtsEpskMathMode, name);
            c.apcLogSpaceOffset[0][band] = reader.Real(gsm_rows::kUtsLogSpaceOffset, name);
            c.apcLogSpaceOffset[1][band] = reader.Real(gsm_rows::kUtsEpskLogSpaceOffset, name);
            c.epskApcLogSpaceOffsetHigh[band] =
                reader.Real(gsm_rows::kUtsEpskLogSpaceOffsetHigh, name);
            c.minApcDac[0][band] = u16(gsm_rows::kMinGmskApcDac, name, 0);
            c.maxApcDac[0][band] = u16(gsm_rows::kMaxGmskApcDac, name, 900);
            RefuseMaximumBelowMinimum(reader, gsm_rows::kMaxGmskApcDac, name, c.maxApcDac[0][band],
                                      c.minApcDac[0][band]);
            c.minApcDac[1][band] = u16(gsm_rows::kMinEpskApcDac, name, 0);
            c.maxApcDac[1][band] = u16(gsm_rows::kMaxEpskApcDac, name, 900);
            RefuseMaximumBelowMinimum(reader, gsm_rows::kMaxEpskApcDac, name, c.maxApcDac[1][band],
                                      c.minApcDac[1][band]);
            c.epskPowerCompensate[band] = reader.Real(gsm_rows::kUtsEpskPowerCompensate, name);
            c.minGmskApcDacLimit[band] =
                static_cast<int16_t>(reader.Integer(gsm_rows::kMinGmskApcDacLimit, name));
            c.maxGmskApcDacLimit[band] =
                static_cast<int16_t>(reader.Integer(gsm_rows::kMaxGmskApcDacLimit, name));
            c.minGmskWeightingLimit[band] = reader.Real(gsm_rows::kMinGmskWeightingLimit, name);
            c.maxGmskWeightingLimit[band] = reader.Real(gsm_rows::kMaxGmskWeightingLimit, name);
        }
        c.measureCount[0] = u16(gsm_rows::kUtsGmskMeasureCount, nullptr, 1);
        c.measureCount[1] = u16(gsm_rows::kUtsEpskMeasureCount, nullptr, 3);
        c.apcDacMode[0] = u8(gsm_rows::kUtsGmskApcDacMode, nullptr);
        c.apcDacMode[1] = u8(gsm_rows::kUtsEpskApcDacMode, nullptr);
        c.prescanEnable = u8(gsm_rows::kUtsPrescan, nullptr);
        const int32_t slots = reader.Integer(gsm_rows::kUtsSlots);
        // A step has four slots and the tester returns four powers per step; no slot at all
        // leaves nothing to divide the samples by.
        if (slots < 1 || slots > static_cast<int32_t>(kUtsSlotCount)) {
            Fail(1002, ErrorDetailSectionKeywordValue(table, "FHC_UTS_SLOT_NUM", slots));
        }
        c.slotNum = static_cast<int8_t>(slots);
        c.maxPclDacDeltaSamples = reader.Integer(gsm_rows::kPclDacDeltaSamples);
        // The sub-band evaluation fits a curve through each sub-band's samples: one is no curve.
        if (c.maxPclDacDeltaSamples < 2) {
            Fail(1002, ErrorDetailSectionKeywordValue(table, "FHC_MAX_PCL_DAC_DELTA_SAMPLES",
                                                      c.maxPclDacDeltaSamples));
        }
        c.subbandCalibratedOnMaxArfcn = reader.Flag(gsm_rows::kSubbandOnMaxArfcn);
        c.subbandLowWeightingCal = reader.Flag(gsm_rows::kSubbandLowWeighting);
        m_csvLog = reader.Flag(gsm_rows::kCsvLog);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvLog);
        m_reportManager.PrintReportTypeInformation();
    });
}

// ---- Initial values and writes ----

void CGgeFhcUtsClass::ComposeAndSendTxData(uint8_t writeFlag, bool populate) {
    const bool txData = TxDataCommandsSupported();
    auto record = std::make_unique<GsmTxDataSetRequest>();
    std::memset(record.get(), 0, sizeof *record);
    if (m_gmskItem != nullptr) {
        if (populate) {
            m_gmskItem->PopulateInitialValues();
        } else {
            m_gmskItem->WriteCalibrationData();
        }
        if (txData) {
            m_gmskItem->ComposeRampDataParam(&record->data);
            m_gmskItem->FillOpenLoopTxpcTxData(&record->data);
        }
    }
    if (m_edgeItem != nullptr) {
        if (populate) {
            m_edgeItem->PopulateInitialValues();
        } else {
            m_edgeItem->WriteCalibrationData();
        }
        if (txData) {
            m_edgeItem->ComposeEpskRampDataParam(record.get());
            m_edgeItem->ComposeEpskTxpcDataParam(record.get());
            m_edgeItem->ComposeEpskInterSlotDataParam(record.get());
            // An 8-level PA companion adds its PA level table.
            auto* eightLevelPa = dynamic_cast<CEDGEApc8PaClass*>(m_edgeItem);
            if (IsEightLevelPaCompanion() && eightLevelPa != nullptr) {
                eightLevelPa->ComposeEpskPaDataParam(record.get());
            }
        }
    }
    if (m_gmskItem == nullptr && m_edgeItem == nullptr) {
        return;
    }
    if (txData) {
        record->selector = writeFlag;
        SetTxData(record.get());
    }
}

void CGgeFhcUtsClass::PopulateInitialValues() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CGgeFhcUtsClass::PopulateInitialValues", [this] {
        Log(Id(), "CGgeFhcUtsClass::PopulateInitialValues()");
        ConfigReader reader(Owner().GetIni(), m_errorStatus);
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            SetMinimumPower(band, reader.Integer(InSection(gsm_rows::kApcLowestPower,
                                                           kGsmLevelRampSection[band])));
        }
        ComposeAndSendTxData(0, true);
    });
}

void CGgeFhcUtsClass::WriteCalibrationData() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CGgeFhcUtsClass::WriteCalibrationData", [this] {
        Log(Id(), "CGgeFhcUtsClass::WriteCalibrationData()");
        ComposeAndSendTxData(1, false);
    });
}

// ---- Run order ----

void CGgeFhcUtsClass::StartCalibration() {
    const uint32_t id = Id();
    Log(id, " ====================== FDT UTS calibration begin =====================");
    m_gainRfMode = m_edgeItem != nullptr && m_edgeItem->IsGainRfCal();
    if (m_gainRfMode) {
        Log(id, " +++++++ Gain RF calibration begin ++++++");
        StartGainRfCalibration();
        Log(id, " +++++++ Gain RF calibration end ++++++");
    } else {
        Log(id, " +++++++ Middle Channel calibration begin ++++++");
        StartMiddleChannelCalibration();
        Log(id, " +++++++ Middle Channel calibration end ++++++");
        if (Owner().GetStartConfig().Flag(START_FLAG_GGE_APC_OPTION)) {
            // The sub-band sweep runs on the middle channel's new tables.
            WriteCalibrationData();
            Log(id, " +++++++ Subband Channel calibration begin ++++++");
            StartSubChannelCalibration();
            Log(id, " +++++++ Subband Channel calibration end ++++++");
        }
    }
    Log(id, " ====================== FDT UTS calibration end =====================");
}

void CGgeFhcUtsClass::SwitchInstrumentTxPort(int32_t band) {
    const uint32_t id = Id();
    const uint8_t port = GetRfPort(id, static_cast<uint8_t>(band - 1), kGsmPathTx);
    SequenceCalls().VANTIX_GGE_SwitchRfPort_r(static_cast<int>(id), 0, port);
}

void CGgeFhcUtsClass::ForEachEnabledBand(const std::function<void(int32_t band)>& body) {
    for (int32_t band = static_cast<int32_t>(kGsmBand850);
         band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
        CheckIfUserTerminate();
        if (IsBandEnabled(band)) {
            body(band);
        }
    }
}

void CGgeFhcUtsClass::SweepEnabledBands(int32_t modulation,
                                        const std::function<void(int32_t band)>& arrange) {
    const uint32_t id = Id();
    ForEachEnabledBand([&](int32_t band) {
        SwitchAndConfigTxPort(static_cast<uint32_t>(band));
        Log(id, "Arrange Band: %s Modulation: %s", BandName(band), ModulationName(modulation));
        TesterPreSetting(band, modulation, 0, m_plan);
        arrange(band);
        if (!m_plan.entries.empty()) {
            CGgeFhcUtsClass::ExecuteCalibrationPlan(band, modulation);
            EvaluateCalibrationResult(band, modulation);
        }
    });
}

void CGgeFhcUtsClass::StartMiddleChannelCalibration() {
    SequenceCalls().VANTIX_GGE_FHC_UTS_FetchResult_r(static_cast<int>(Id()));
    for (int32_t modulation : {kUtsGmsk, kUtsEpsk}) {
        CheckIfUserTerminate();
        if (Companion(modulation) == nullptr) {
            continue;
        }
        SweepEnabledBands(modulation, [this, modulation](int32_t band) {
            ArrangeCalibrationPlan(band, modulation);
        });
    }
}

void CGgeFhcUtsClass::StartGainRfCalibration() {
    SequenceCalls().VANTIX_GGE_FHC_UTS_FetchResult_r(static_cast<int>(Id()));
    if (m_edgeItem == nullptr) {
        return;
    }
    // The gain-RF companion's own plan: the item fills no DAC sweep into it.
    SweepEnabledBands(kUtsEpsk, [this](int32_t) { m_edgeItem->ArrangeCalibrationPlan(m_plan); });
}

void CGgeFhcUtsClass::EvaluateCalibrationResult(int32_t band, int32_t modulation) {
    Log(Id(), "CGgeFhcUtsClass::EvaluateCalibrationResult()");
    (void)band;
    IGsmApcInterface* companion = Companion(modulation);
    if (companion != nullptr) {
        companion->EvaluateCalibrationResult(static_cast<const GgeUtsPlan&>(m_plan));
    }
}

double CGgeFhcUtsClass::CompanionWantedPower(int32_t band, int32_t modulation,
                                             int32_t levelIndex) const {
    if (band < 0 || band >= static_cast<int32_t>(kGsmBandCount) || levelIndex < 0 ||
        levelIndex >= static_cast<int32_t>(kGsmLevelCount)) {
        return 0.0;
    }
    const auto b = static_cast<uint32_t>(band);
    const auto i = static_cast<uint32_t>(levelIndex);
    if (modulation == kUtsEpsk) {
        return m_edgeItem != nullptr ? m_edgeItem->EpskWantedPower(b, i) : 0.0;
    }
    return m_gmskItem != nullptr ? m_gmskItem->GetWantedPower(b, i) : 0.0;
}

// ---- Check ----

bool CGgeFhcUtsClass::BeginCheck() {
    const uint32_t id = Id();
    Log(id, "Check UTS Calibration result start");
    m_gainRfMode = m_edgeItem != nullptr && m_edgeItem->IsGainRfCal();
    if (m_gainRfMode) {
        m_edgeItem->StartCheck();
        Log(id, "Check UTS Calibration result end");
        return false;
    }
    if (!Owner().GetStartConfig().Flag(START_FLAG_GGE_APC_OPTION)) {
        WriteCalibrationData();
    }
    return true;
}

void CGgeFhcUtsClass::StartCheck() {
    const uint32_t id = Id();
    if (!BeginCheck()) {
        return;
    }
    const StartConfigImage& start = Owner().GetStartConfig();
    if (!start.Flag(START_FLAG_GGE_OPTION_1) && !start.Flag(START_FLAG_GGE_OPTION_2)) {
        Log(id, "Check UTS Calibration result end");
        return;
    }
    bool passed[2] = {true, true};
    double powers[kGsmLevelCount] = {};
    for (int32_t modulation : {kUtsGmsk, kUtsEpsk}) {
        if (Companion(modulation) == nullptr) {
            continue;
        }
        for (int32_t band = static_cast<int32_t>(kGsmBand850);
             band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            CheckIfUserTerminate();
            Log(id, "Start Check %s Modulation: %s", BandName(band), ModulationName(modulation));
            const int16_t levels =
                GetGsmPclLevelCount(static_cast<uint32_t>(band), modulation == kUtsEpsk);
            const double target = CompanionWantedPower(band, modulation, levels - 1);
            if (!FHC_UTS_PCLSweep(true, 0, band, modulation, target, powers)) {
                LogError(id, "FHC UTS PCL Sweep failed");
                throw CQuorErrorStatus(m_errorStatus);
            }
            if (modulation == kUtsGmsk) {
                passed[0] =
                    m_gmskItem->CheckBandPower(static_cast<uint32_t>(band), powers) && passed[0];
            } else {
                passed[1] =
                    m_edgeItem->CheckPclTxPower(static_cast<uint32_t>(band), powers) && passed[1];
            }
            Log(id, "End Check %s Modulation: %s", BandName(band), ModulationName(modulation));
        }
    }
    JudgePowerCheck(passed[0], passed[1]);
    Log(id, "Check UTS Calibration result end");
}

void CGgeFhcUtsClass::JudgePowerCheck(bool gmskPassed, bool epskPassed) {
    if (m_gmskItem != nullptr && !gmskPassed) {
        LogError(Id(), "GSM TX power check failed");
        m_errorStatus.SetError(4000, "GSM TX power");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (m_edgeItem != nullptr && !epskPassed) {
        LogError(Id(), "EPSK TX power check failed");
        m_errorStatus.SetError(4000, "EPSK TX power");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

}  // namespace QUORCalibrationLibrary
