#include "items/gsm/gge_fhc_dts_class.h"

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_set_point.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/gge_temperature_log.h"
#include "items/gsm/gsm_agc_class.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kBandNames[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};
constexpr const char kDisplayName[] = "[GSM FHC]";
constexpr const char kSkipEmpty[] = " Empty arragements skip this run..";
constexpr const char kArrangeBand[] = "Arrange Band: %s";
constexpr unsigned int kStartTimeoutMs = 10000;
constexpr unsigned int kQueryTimeoutMs = 1000;
constexpr unsigned int kRfStopTimeoutMs = 1000;
constexpr int kDefaultSetPoint = -35;
constexpr uint16_t kRoughSyncFrames = 10;
constexpr uint32_t kDefaultFineSyncFrames = 5;
constexpr uint16_t kRoughSyncAfcCount = 20;

// Capability words (calibration items) and bits the synchronisation steps read.
constexpr uint32_t kCapability33StepAfc = 1u << 6;

// The bands of the two rounds of the 50-point sweep.
constexpr uint32_t kRoundBands[2][2] = {{kGsmBand850, kGsmBand900},
                                        {kGsmBandDcs1800, kGsmBandPcs1900}};
constexpr const char* kEvaluateStart[2] = {
    "Start Evaluate GSM850/900 band Calibration Result",
    "Start Evaluate DCS1800/PCS1900 band Calibration Result"};
constexpr const char* kEvaluateEnd[2] = {"End Evaluate GSM850/900 band Calibration Result",
                                         "End Evaluate DCS1800/PCS1900 band Calibration Result"};

}  // namespace

CGgeFhcDtsClass::IterationStopScope::~IterationStopScope() {
    if (m_armed) {
        // A stop on the way out only logs; the failure that ends the sequence passes on.
        const uint32_t id = m_handleId;
        AnsweredCalls([id](int32_t result) {
            LogError(id, "VANTIX_GGE_FHC_DTS_StopIteration_r() failed! %d", result);
        }).VANTIX_GGE_FHC_DTS_StopIteration_r(static_cast<int>(id));
    }
}

void CGgeFhcDtsClass::IterationStopScope::Stop(const CheckedCalls& calls) {
    m_armed = false;
    calls.VANTIX_GGE_FHC_DTS_StopIteration_r(static_cast<int>(m_handleId));
}

// What one attempt of a sequence brought: the start's result, the last query's result and
// whether the phone reported the sequence complete before the poll limit.
struct CGgeFhcDtsClass::Attempt {
    QUOR_RESULT startResult = 0;
    QUOR_RESULT queryResult = 0;
    bool complete = false;
    RF_DTS_CNF plainConfirm{};
};

CGgeFhcDtsClass::CGgeFhcDtsClass(IItemHandle* owner, uint32_t handleId, CGsmCapIdClass* capIdItem,
                                 CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem,
                                 CGsmAgcClass* agcItem, CGsmAgcWCoefClass* wCoefItem,
                                 bool mostDerived)
    : IGgeFhcInterface(owner, handleId, mostDerived),
      m_capIdItem(capIdItem),
      m_remove32kItem(remove32kItem),
      m_afcItem(afcItem),
      m_agcItem(agcItem),
      m_wCoefItem(wCoefItem) {
    m_startBanner = "-------------- GSM & EDGE DTS FHC start --------------";
    m_endBanner = "--------------- GSM & EDGE DTS FHC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1664);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1668);
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kDisplayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
}

CGgeFhcDtsClass::~CGgeFhcDtsClass() = default;

const char* CGgeFhcDtsClass::BandName(uint32_t band) {
    return band < 5 ? kBandNames[band] : "";
}

bool CGgeFhcDtsClass::IsBankEnabled(uint32_t band) const {
    return IsBandEnabledInHexMask(m_bankMaskText, band);
}

uint32_t CGgeFhcDtsClass::FirstEnabledBand() const {
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (IsBankEnabled(band)) {
            return band;
        }
    }
    return 0;
}

void CGgeFhcDtsClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(Id(), "%s", m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CGgeFhcDtsClass::FailCommand(const char* command, QUOR_RESULT result) {
    Fail(4001, ErrorDetailCommandErrorString(command, result, TargetErrorText(result)));
}

// Configuration, initial values, check and write.

void CGgeFhcDtsClass::ParseCalibrationConfig() {
    Log(Id(), "CGgeFhcDtsClass::ParseCalibrationConfig ()");
    TIniFile* cfg = Owner().GetCfg();
    m_bankMaskText = ReadGsmBandMaskText(cfg, m_errorStatus);
    Log(Id(), "Frequency Bank = %s", m_bankMaskText.c_str());
    ConfigReader reader(cfg, m_errorStatus);
    m_retry = reader.Integer(gsm_rows::kCommandRetry);
    m_dac1 = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcDac1));
    m_dac2 = static_cast<uint16_t>(reader.Integer(gsm_rows::kAfcDac2));
    m_extraFbCount = static_cast<uint8_t>(reader.Integer(gsm_rows::kDtsExtraFb));
    ParseCompanions();
}

void CGgeFhcDtsClass::PopulateInitialValues() {
    ConfigReader reader(Owner().GetIni(), m_errorStatus);
    for (uint32_t i = 0; i < kDtsAfcDacListSize; ++i) {
        // -1, no step, is kept as the 16-bit field's 0xFFFF.
        const int32_t value =
            reader.Integer(gsm_rows::kCrystalAfcStepDac, std::to_string(i).c_str());
        m_afcDacTable[i] = static_cast<uint16_t>(value);
    }
    PopulateCompanions();
}

void CGgeFhcDtsClass::WriteCalibrationData() {
    Log(Id(), "CGgeFhcDtsClass::WriteCalibrationData()");
    WriteCompanions();
}

void CGgeFhcDtsClass::StartCheck() {
    Log(Id(), "Start Check DTS Calibration Result");
    CheckCompanions();
    Log(Id(), "End Check DTS Calibration Result");
}

// The sweep.

void CGgeFhcDtsClass::CheckIfUserTerminate() {
    Owner().CheckIfUserTerminate();
}

void CGgeFhcDtsClass::TesterPreSetting() {
    Calls().VANTIX_GGE_FHC_DTS_PreSettings_r(static_cast<int>(Id()));
}

void CGgeFhcDtsClass::SwitchPortsForFirstBand() {
    const uint32_t band = FirstEnabledBand();
    if (band == 0) {
        return;  // nothing is arranged: every round is skipped as empty
    }
    SwitchAndConfigTxPort(band);
    SwitchAndConfigRxPort(kGsmPathRx, band);
}

void CGgeFhcDtsClass::ClearRound(size_t requestBytes, size_t confirmBytes) {
    m_syncFlag = 0;
    std::memset(&m_list, 0, sizeof m_list);
    std::memset(&m_request, 0, requestBytes);
    std::memset(&m_confirm, 0, confirmBytes);
}

void CGgeFhcDtsClass::StartCalibration() {
    Log(Id(), " ====================== FDT DTS calibration begin =====================");
    TesterPreSetting();
    SwitchPortsForFirstBand();
    if (m_remove32kItem != nullptr) {
        RunAfcPhase();
    }
    RunMainPhase();
    if (m_agcItem != nullptr) {
        RunLnaPhase();
    }
    Log(Id(), " ====================== FDT DTS calibration end =====================");
}

void CGgeFhcDtsClass::RunAfcPhase() {
    for (const auto& round : kRoundBands) {
        ClearRound(sizeof(RF_DTS_REQ_EX), sizeof(RF_DTS_CNF_EX));
        uint32_t eqCount = 0;
        uint32_t phoneCount = 0;
        for (const uint32_t band : round) {
            if (!IsBankEnabled(band)) {
                continue;
            }
            Log(Id(), kArrangeBand, BandName(band));
            if (m_syncFlag == 0) {
                ArrangeRoughSync(band, GetC0(band), &eqCount);
                m_syncFlag = 1;
            }
            ArrangeAfcCompanions(band, &eqCount, &phoneCount, true);
        }
        if (eqCount > 2) {
            ExecuteCalibrationPlan(eqCount, static_cast<int8_t>(phoneCount));
            EvaluateCalibrationResult();
        } else {
            Log(Id(), kSkipEmpty);
        }
    }
}

uint32_t CGgeFhcDtsClass::BandsPerRoundOfCode(int64_t code) {
    switch (code) {
        case 0:
            return 1;
        case 2:
            return 4;
        default:
            return 2;
    }
}

void CGgeFhcDtsClass::RunAfcRounds(uint32_t bandsPerRound, const char* skipText) {
    constexpr uint32_t kEndBand = kGsmBandPcs1900 + 1;
    for (uint32_t first = kGsmBand850; first < kEndBand; first += bandsPerRound) {
        CheckIfUserTerminate();
        ClearRound(sizeof(RF_DTS_REQ_EX), sizeof(RF_DTS_CNF_EX));
        uint32_t eqCount = 0;
        uint32_t phoneCount = 0;
        for (uint32_t band = first; band < first + bandsPerRound && band < kEndBand; ++band) {
            CheckIfUserTerminate();
            if (!IsBankEnabled(band)) {
                continue;
            }
            Log(Id(), kArrangeBand, BandName(band));
            if (m_syncFlag == 0) {
                CGgeFhcDtsClass::ArrangeRoughSync(band, GetC0(band), &eqCount);
                m_syncFlag = 1;
            }
            ArrangeAfcCompanions(band, &eqCount, &phoneCount, true);
        }
        if (eqCount > 1) {
            CGgeFhcDtsClass::ExecuteCalibrationPlan(eqCount, static_cast<int8_t>(phoneCount));
            EvaluateCalibrationResult();
        } else {
            Log(Id(), "%s", skipText);
        }
    }
}

void CGgeFhcDtsClass::RunMainPhase() {
    for (size_t r = 0; r < 2; ++r) {
        ClearRound(sizeof(RF_DTS_REQ_EX), sizeof(RF_DTS_CNF_EX));
        uint32_t eqCount = 0;
        uint32_t phoneCount = 0;
        for (const uint32_t band : kRoundBands[r]) {
            if (!IsBankEnabled(band)) {
                continue;
            }
            Log(Id(), kArrangeBand, BandName(band));
            if (m_syncFlag == 0) {
                ArrangeRoughSync(band, GetC0(band), &eqCount);  // the fine step sets the flag
            }
            ArrangeCalibrationPlan(band, &eqCount, &phoneCount);
        }
        if (eqCount > 2) {
            ExecuteCalibrationPlan(eqCount, static_cast<int8_t>(phoneCount));
            Log(Id(), "%s", kEvaluateStart[r]);
            EvaluateCalibrationResult();
            Log(Id(), "%s", kEvaluateEnd[r]);
        } else {
            Log(Id(), kSkipEmpty);
        }
    }
}

void CGgeFhcDtsClass::RunLnaPhase() {
    Log(Id(), " ********************* FDT DTS LNA Low/Middle mode start *********************");
    for (const auto& round : kRoundBands) {
        ClearRound(sizeof(RF_DTS_REQ), sizeof(RF_DTS_CNF));
        uint32_t eqCount = 0;
        uint32_t phoneCount = 0;
        bool synchronised = false;
        for (const uint32_t band : round) {
            if (!IsBankEnabled(band)) {
                continue;
            }
            Log(Id(), kArrangeBand, BandName(band));
            if (!synchronised) {
                ArrangeRoughSync(band, GetC0(band), &eqCount);
                ArrangeFineSync(band, GetC0(band), &eqCount);
                synchronised = true;
            }
            ArrangeLnaCompanion(band, &eqCount, &phoneCount);
        }
        if (eqCount > 2) {
            ExecuteCalibrationPlan(eqCount, static_cast<int8_t>(phoneCount));
            EvaluateLnaCompanion(&m_request.req, &m_confirm.cnf);
        }
    }
    Log(Id(), " ********************* FDT DTS LNA Low/Middle mode end *********************");
}

void CGgeFhcDtsClass::ArrangeCalibrationPlan(uint32_t band, uint32_t* eqCount,
                                             uint32_t* phoneCount) {
    Log(Id(), "CGgeFhcDtsClass::ArrangeCalibrationPlan()");
    if (m_remove32kItem == nullptr) {
        ArrangeAfcCompanions(band, eqCount, phoneCount, false);
    }
    if (m_syncFlag == 0) {
        if (m_request.req.afc_cal != 0) {
            ArrangeFineSync(m_request.req.AfcDSS.band, m_request.req.AfcDSS.arfcn, eqCount);
        } else {
            ArrangeFineSync(band, GetC0(band), eqCount);
        }
        m_syncFlag = 1;
    }
    ArrangeRxCompanions(band, eqCount, phoneCount);
}

void CGgeFhcDtsClass::EvaluateCalibrationResult() {
    Log(Id(), "CGgeFhcDtsClass::EvaluateCalibrationResult()");
    EvaluateCompanions();
}

// Synchronisation steps.

bool CGgeFhcDtsClass::ReadInstrumentSettings(S_GGE_SPECIFIC_SETTINGS* settings) {
    std::memset(settings, 0, sizeof *settings);
    // Without the tester's settings the sequence runs on zeros; the caller decides.
    const uint32_t id = Id();
    if (!AnsweredCalls([id](int32_t result) {
             Log(id, "VANTIX_GGE_GET_SpecificSettings_r() failed! %d", result);
         }).VANTIX_GGE_GET_SpecificSettings_r(static_cast<int>(id), settings)) {
        std::memset(settings, 0, sizeof *settings);
        return false;
    }
    return true;
}

template <typename List>
void CGgeFhcDtsClass::WriteRoughSync(List& list, DtsAfcDss& header, uint32_t band, uint32_t arfcn,
                                     uint32_t* eqCount, bool setPointGain) {
    const uint32_t k = *eqCount;
    if (k >= sizeof list.type / sizeof list.type[0]) {
        Fail(3000, ErrorDetailIndexOutOfRange("DtsEqList"));
    }
    double frequency = 0.0;
    if (GetGsmCarrierFrequency(band, arfcn, true, &frequency, Id()) != 0) {
        Fail(3000, "IGsmInterface::getCenterFreq");
    }
    const double power = GetDownlinkPower();
    list.type[k] = kDtsStepRoughSync;
    list.frame_cnt[k] =
        IsGgeItemBitSet(kGgeItemFhcDtsExtraFbEnable, 0) ? m_extraFbCount : kRoughSyncFrames;
    list.freq_mhz[k] = frequency;
    list.power_dbm[k] = power;
    list.band[k] = static_cast<uint8_t>(band);

    header.dl_power = static_cast<int16_t>(power * 8.0);
    header.band = band;
    header.arfcn = static_cast<uint16_t>(arfcn);
    if (setPointGain) {
        int setPoint = kDefaultSetPoint;
        const uint16_t word = GgeItem(kGgeItemHighLnaSp);
        if ((word & 0x3u) == 0x3u) {
            setPoint = GsmSetPointOfWord(Id(), m_errorStatus, kGgeItemsQuery, word);
        }
        Log(Id(), " High MODE Set points: %d", setPoint);
        header.gain = static_cast<int16_t>((setPoint - power) * 8.0);
    }
    header.afc_count = kRoughSyncAfcCount;
    if (!HasCapabilityBits(kCapability33StepAfc)) {
        header.afc_dac[0] = m_dac1;
        header.afc_dac[1] = m_dac2;
        for (size_t i = 2; i < kDtsAfcDacListSize; ++i) {
            header.afc_dac[i] = kDtsUnusedAfcDac;
        }
        header.two_dac_list = 1;
    } else {
        std::memcpy(header.afc_dac, m_afcDacTable, sizeof header.afc_dac);
        header.two_dac_list = 0;
    }
    header.capid_min = 0;
    header.capid_max = 255;
    ++*eqCount;
}

template <typename List>
void CGgeFhcDtsClass::WriteFineSync(List& list, uint8_t& headerFrames, uint32_t* eqCount) {
    const uint32_t k = *eqCount;
    if (k >= sizeof list.type / sizeof list.type[0]) {
        Fail(3000, ErrorDetailIndexOutOfRange("DtsEqList"));
    }
    S_GGE_SPECIFIC_SETTINGS settings{};
    const uint32_t frames =
        ReadInstrumentSettings(&settings) ? settings.fineSyncFrames : kDefaultFineSyncFrames;
    list.type[k] = kDtsStepFineSync;
    list.frame_cnt[k] = frames;
    list.freq_mhz[k] = list.freq_mhz[0];
    list.band[k] = list.band[0];
    list.power_dbm[k] = GetDownlinkPower();
    headerFrames = static_cast<uint8_t>(frames);
    ++*eqCount;
}

template void CGgeFhcDtsClass::WriteRoughSync(DtsEqList&, DtsAfcDss&, uint32_t, uint32_t, uint32_t*,
                                              bool);
template void CGgeFhcDtsClass::WriteRoughSync(DtsEqList512&, DtsAfcDss&, uint32_t, uint32_t,
                                              uint32_t*, bool);
template void CGgeFhcDtsClass::WriteFineSync(DtsEqList&, uint8_t&, uint32_t*);
template void CGgeFhcDtsClass::WriteFineSync(DtsEqList512&, uint8_t&, uint32_t*);

void CGgeFhcDtsClass::ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) {
    WriteRoughSync(m_list, m_request.req.AfcDSS, band, arfcn, eqCount);
}

void CGgeFhcDtsClass::ArrangeFineSync(uint32_t, uint32_t, uint32_t* eqCount) {
    WriteFineSync(m_list, m_request.req.fine_sync_frames, eqCount);
}

// The sequence.

void CGgeFhcDtsClass::SampleTemperature() {
    LogGgeTemperature(Owner(), Id());
}

bool CGgeFhcDtsClass::RoundVerdict(const RF_DTS_CNF& confirm) const {
    if (m_request.req.afc_cal != 0) {
        return confirm.AfcResult.ok == 1;
    }
    if (m_request.req.pl_cal != 0) {
        return confirm.PLResult.ok == 1;
    }
    return true;
}

void CGgeFhcDtsClass::RunAttempt(Attempt& attempt, int32_t number, IterationStopScope& iteration) {
    const bool judgeInside = number == 0;
    const int id = static_cast<int>(Id());
    const bool ex = UsesExCommands();
    const char* startName =
        ex ? "QUOR_Rf_StartFdtDLNotWaitResult_Ex_r" : "QUOR_Rf_StartFdtDLNotWaitResult_r";
    // Only the first attempt fails on a refused start; a retry logs it and tries again.
    const ReturnedCalls start([&](int32_t answer) {
        if (judgeInside) {
            FailCommand(startName, answer);
        }
        LogError(Id(), "QUOR_Rf_StartFdtDLNotWaitResult_r() failed! %d", number);
    });
    if (ex) {
        attempt.startResult =
            start.QUOR_Rf_StartFdtDLNotWaitResult_Ex_r(id, kStartTimeoutMs, &m_request);
    } else {
        const RF_DTS_REQ plain = m_request.req;
        attempt.startResult = start.QUOR_Rf_StartFdtDLNotWaitResult_r(id, kStartTimeoutMs, &plain);
    }
    if (attempt.startResult != 0) {
        return;  // nothing to wait for: the phone has no sequence
    }
    Log(Id(), " Setting MS FHC iterations.... (end)");
    if (judgeInside) {
        Log(Id(), " ****** Start DTS ******");
    } else {
        Log(Id(), " ****** Start DTS %d******", number);
    }
    Calls().VANTIX_GGE_FHC_DTS_StartIteration_r(id);
    iteration.Arm();
    // The status is set anew for every attempt, so that an earlier attempt's answer never
    // passes for this one's.
    m_confirm.cnf.status = kDtsStatusRunning;
    attempt.plainConfirm = RF_DTS_CNF{};
    attempt.plainConfirm.status = kDtsStatusRunning;
    // The attempt is judged as a whole after the polls (completion, then answers). The plain
    // query's status and verdicts are carried into the wide confirm after every answer.
    const auto pause = [] { PauseMilliseconds(kGgeFhcPollIntervalMs); };
    PollOutcome<QUOR_RESULT> polled;
    if (ex) {
        polled = PolledCalls(kGgeFhcPollLimit, pause, [this] {
                     return m_confirm.cnf.status == kDtsStatusComplete;
                 }).QUOR_Rf_GetFdtDL_Ex_r(id, kQueryTimeoutMs, &m_confirm);
    } else {
        polled = PolledCalls(kGgeFhcPollLimit, pause, [this, &attempt] {
                     m_confirm.cnf.status = attempt.plainConfirm.status;
                     m_confirm.cnf.AfcResult.ok = attempt.plainConfirm.AfcResult.ok;
                     m_confirm.cnf.PLResult.ok = attempt.plainConfirm.PLResult.ok;
                     return m_confirm.cnf.status == kDtsStatusComplete;
                 }).QUOR_Rf_GetFdtDL_r(id, kQueryTimeoutMs, &attempt.plainConfirm);
    }
    attempt.complete = polled.done;
    attempt.queryResult = polled.answer;
}

void CGgeFhcDtsClass::RunSingleAttempt() {
    const uint32_t id = Id();
    const bool ex = UsesExCommands();
    SampleTemperature();
    Attempt attempt;
    {
        CQUORCalLibTargetGsmRfStopHelper rfStop(id);
        IterationStopScope iteration(id);
        Log(id, " Setting MS FHC iterations.... (start)");
        RunAttempt(attempt, 0, iteration);
        if (!attempt.complete) {
            Fail(4001, ex ? "QUOR_Rf_GetFdtDL_Ex_r() time out!" : "QUOR_Rf_GetFdtDL_r() time out!");
        }
        if (attempt.queryResult != 0) {
            FailCommand(ex ? "QUOR_Rf_GetFdtDL_Ex_r" : "QUOR_Rf_GetFdtDL_r", attempt.queryResult);
        }
        iteration.Stop(Calls());
        if (!ex) {
            std::memset(&m_confirm, 0, sizeof m_confirm);
            m_confirm.cnf = attempt.plainConfirm;
        }
        Log(id, " ****** Start END ******");
    }
    SampleTemperature();
}

void CGgeFhcDtsClass::RunRetriedAttempts() {
    const uint32_t id = Id();
    const bool ex = UsesExCommands();
    SampleTemperature();
    IterationStopScope iteration(id);
    Attempt attempt;
    for (int32_t number = 1; number <= m_retry; ++number) {
        bool passed = false;
        {
            CQUORCalLibTargetGsmRfStopHelper rfStop(id);
            Log(id, " Setting MS FHC iterations.... (start)");
            attempt = Attempt{};
            RunAttempt(attempt, number, iteration);
            passed = attempt.startResult == 0 && attempt.complete && attempt.queryResult == 0 &&
                     RoundVerdict(ex ? m_confirm.cnf : attempt.plainConfirm);
            if (!passed) {
                Log(id, "Re-Try for QUOR_Rf_GetFdtDL_Ex_r()! %d", number);
                // A stop between attempts only logs; the next attempt starts anyway.
                AnsweredCalls([id](int32_t stop) {
                    LogError(id, "QUOR_Rf_Stop_Ex_r() failed! %d", stop);
                }).QUOR_Rf_Stop_Ex_r(static_cast<int>(id), kRfStopTimeoutMs);
            }
        }
        // The phone's test mode has stopped; then the tester's iteration.
        if (passed) {
            iteration.Stop(Calls());
            if (!ex) {
                std::memset(&m_confirm, 0, sizeof m_confirm);
                m_confirm.cnf = attempt.plainConfirm;
            }
            Log(id, " ****** Start END %d******", number);
            break;
        }
        if (number == m_retry) {
            const char* get = ex ? "QUOR_Rf_GetFdtDL_Ex_r" : "QUOR_Rf_GetFdtDL_r";
            if (attempt.startResult != 0) {
                FailCommand(ex ? "QUOR_Rf_StartFdtDLNotWaitResult_Ex_r"
                               : "QUOR_Rf_StartFdtDLNotWaitResult_r",
                            attempt.startResult);
            }
            if (!attempt.complete) {
                Fail(4001, std::string(get) + "() time out!");
            }
            if (attempt.queryResult != 0) {
                FailCommand(get, attempt.queryResult);
            }
            const bool afcVerdict = m_request.req.afc_cal != 0 || m_request.req.pl_cal == 0;
            if (afcVerdict) {
                Fail(4001, ex ? "QUOR_Rf_GetFdtDL_Ex_r() m_target_dts_50p_cnf.AfcResult.ok != 1!"
                              : "QUOR_Rf_GetFdtDL_r() m_target_dts_50p_cnf.AfcResult.ok != 1!");
            }
            Fail(4001, ex ? "QUOR_Rf_GetFdtDL_Ex_r() m_target_dts_50p_cnf.PLResult.ok != 1!"
                          : "QUOR_Rf_GetFdtDL_r() m_target_dts_50p_cnf.PLResult.ok != 1!");
        }
    }
    SampleTemperature();
}

void CGgeFhcDtsClass::ExecuteCalibrationPlan(uint32_t eqCount, int8_t phoneCount) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcDtsClass::ExecuteCalibrationPlan()");
    Log(id, " Setting instrument FHC iterations.... (start)");
    m_list.total_steps = static_cast<uint32_t>(phoneCount);
    Calls().VANTIX_GGE_FHC_DTS_SetIteration_r(static_cast<int>(id), &m_list, eqCount);
    Log(id, " Setting instrument FHC iterations.... (end)");
    m_request.req.step_cnt = static_cast<uint8_t>(phoneCount);
    Log(id, " Target FHC DTS Settings: Steps(%d)", phoneCount);
    Log(id, "GSM Retry_Count = %d", m_retry);
    if (m_retry < 1) {
        Fail(3000, "GSM Retry_Count for QUOR_Rf_GetFdtDL_Ex_r() <1");
    }
    if (m_retry == 1) {
        RunSingleAttempt();
    } else {
        RunRetriedAttempts();
    }
}

}  // namespace QUORCalibrationLibrary
