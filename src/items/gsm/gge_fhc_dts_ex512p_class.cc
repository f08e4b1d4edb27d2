#include "items/gsm/gge_fhc_dts_ex512p_class.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "platform/sibling_calls.h"
#include "portable/debug_output.h"
#include "target/capability_tests.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kAfcSection[] = "[GSM FHC DTS ( AFC )]";
constexpr const char kAgcSection[] = "[GSM FHC DTS ( AGC )]";
constexpr const char kSkipEmpty[] = " Empty arragements skip this run..";
constexpr unsigned int kStartTimeoutMs = 10000;
constexpr unsigned int kQueryTimeoutMs = 1000;
constexpr unsigned int kAacTimeoutMs = 10000;
constexpr uint32_t kDefaultMaxSteps = 48;
constexpr uint32_t kDefaultBandsCode = 1;
constexpr uint32_t kEndBand = kGsmBandPcs1900 + 1;
constexpr uint32_t kMmrfAfcVersionWithAac = 3;
// Bytes of a request header that the all-bands request hands to each round: the band, the
// ARFCN and the rest of the AFC settings (bytes 2 to 7 keep the synchronisation values).
constexpr size_t kHeaderCopyStart = 8;
constexpr size_t kHeaderCopyEnd = 96;

}  // namespace

CGgeFhcDtsEx512PClass::CGgeFhcDtsEx512PClass(IItemHandle* owner, uint32_t handleId,
                                             CGsmCapIdClass* capIdItem,
                                             CGsmAfcRemove32kClass* remove32kItem,
                                             CGsmAfcClass* afcItem, CGsmAgcClass* agcItem,
                                             CGsmAgcWCoefClass* wCoefItem, bool mostDerived)
    : CGgeFhcDtsClass(owner, handleId, capIdItem, remove32kItem, afcItem, agcItem, wCoefItem,
                      mostDerived) {
    DebugOutput(
        "XXXXX------------------CGgeFhcDtsEx512PClass:CGgeFhcDtsEx512PClass------------------------"
        " ");
    m_startBanner = "-------------- GSM & EDGE DTS FHC Enhancement start --------------";
    m_endBanner = "--------------- GSM & EDGE DTS FHC Enhancement end ---------------";
    const bool afcOnly = agcItem == nullptr;
    m_displayName = afcOnly ? kAfcSection : kAgcSection;
    m_reportManager.SetReportSection(m_displayName);
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(afcOnly ? 1152 : 1687);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(afcOnly ? 1156 : 1688);
}

CGgeFhcDtsEx512PClass::~CGgeFhcDtsEx512PClass() = default;

void CGgeFhcDtsEx512PClass::ReadStepLimit() {
    m_maxSteps = kDefaultMaxSteps;
    m_bandsPerRoundCode = kDefaultBandsCode;
    S_GGE_SPECIFIC_SETTINGS settings{};
    if (ReadInstrumentSettings(&settings)) {
        m_maxSteps = settings.maxDtsSteps;
        m_bandsPerRoundCode = settings.bandsPerRound;
    }
    const uint32_t level = GgeItem(kGgeItemDtsGainCmb) >> 2;
    const uint32_t limit = level == 1 ? 100 : level == 2 ? 512 : 50;
    const uint32_t maximum = std::min(m_maxSteps, limit);
    // Two steps of every round are the synchronisation steps.
    m_maxSteps = maximum > 2 ? maximum - 2 : 0;
    Log(Id(), "CGgeFhcDtsEx512PClass::ParseCalibrationConfig() max DTS steps = %d",
        static_cast<int>(m_maxSteps));
}

void CGgeFhcDtsEx512PClass::ParseCalibrationConfig() {
    Log(Id(), "CGgeFhcDtsEx512PClass::ParseCalibrationConfig()");
    CGgeFhcDtsClass::ParseCalibrationConfig();
    ReadStepLimit();
}

bool CGgeFhcDtsEx512PClass::UsesMmrfAfcSetting() {
    return m_afcItem != nullptr && m_capIdItem != nullptr &&
           Owner().GetStartConfig().Flag(START_FLAG_GGE_CAP_ID) &&
           IsMmrfAfcSetGetSupported(Owner()) &&
           GetMmrfAfcVersion(Owner()) == kMmrfAfcVersionWithAac;
}

void CGgeFhcDtsEx512PClass::StartCalibration() {
    Log(Id(), " ======================FHC DTS calibration begin =====================");
    if (UsesMmrfAfcSetting()) {
        for (int pass = 0; pass < 2; ++pass) {
            StartAacCalibration();
            StartAfcCalibration();
            SetAfcSettingToTarget();
        }
    } else {
        StartAfcCalibration();
    }
    if (m_agcItem != nullptr || m_wCoefItem != nullptr) {
        StartAgcCalibration();
    }
    Log(Id(), " ====================== FHC DTS calibration END =====================");
}

void CGgeFhcDtsEx512PClass::StartAacCalibration() {
    unsigned char aac = 0;
    const QUOR_RESULT result =
        QuorApi().QUOR_MMRf_AfcAacCal_r(static_cast<int>(Id()), kAacTimeoutMs, &aac);
    if (result != 0) {
        FailCommand("QUOR_MMRf_AfcAacCal_r", result);
    }
    m_aacValue = aac;
}

void CGgeFhcDtsEx512PClass::StartAfcCalibration() {
    TesterPreSetting();
    CheckIfUserTerminate();
    if (m_afcItem == nullptr) {
        LogWarning(Id(), "There no afc instance, bypass capid/afc/lpm calibration.");
        return;
    }
    const uint32_t afcBand = ConvertGsmBandNameToEnum(m_afcItem->GetAfcBand().c_str());
    SwitchAndConfigTxPort(afcBand);
    SwitchAndConfigRxPort(kGsmPathRx, afcBand);
    Log(Id(), "Start AFC calibration flow");
    RunAfcRounds(BandsPerRoundOfCode(m_bandsPerRoundCode), " Empty arragements skip this round..");
    Log(Id(), "Start AFC calibration flow done");
}

uint32_t CGgeFhcDtsEx512PClass::GetTargetCload() {
    uint16_t dac = 0;
    uint32_t slopeInv = 0;
    uint32_t capId = 0;
    uint32_t cload = 0;
    uint16_t aac = 0;
    Owner().GetMmrfAfcSetting(&dac, &slopeInv, &capId, &cload, &aac);
    return cload;
}

void CGgeFhcDtsEx512PClass::SetAfcSettingToTarget() {
    const uint16_t dac = m_afcItem != nullptr ? m_afcItem->GetInitDac() : 0;
    const auto slopeInv =
        static_cast<uint32_t>(m_afcItem != nullptr ? m_afcItem->GetSlopeInv() : 0);
    const auto capId = static_cast<uint32_t>(
        m_afcItem != nullptr && m_capIdItem != nullptr ? m_capIdItem->Get_CapId() : 0);
    const uint32_t cload = m_remove32kItem != nullptr
                               ? static_cast<uint32_t>(m_remove32kItem->GetCloadFreqOffset())
                               : GetTargetCload();
    const uint16_t aac = m_aacValue;
    Owner().SetMmrfAfcSetting(&dac, &slopeInv, &capId, &cload, &aac);
}

void CGgeFhcDtsEx512PClass::ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) {
    Log(Id(), "CGgeFhcDtsEx512PClass::ArrangeRoughSync");
    WriteRoughSync(m_roundList, m_roundRequest.AfcDSS, band, arfcn, eqCount);
}

void CGgeFhcDtsEx512PClass::ArrangeFineSync(uint32_t, uint32_t, uint32_t* eqCount) {
    Log(Id(), "CGgeFhcDtsEx512PClass::ArrangeFineSync");
    WriteFineSync(m_roundList, m_roundRequest.fine_sync_frames, eqCount);
}

void CGgeFhcDtsEx512PClass::ArrangeRxAllBandsWithoutAfc() {
    Log(Id(), "CGgeFhcDtsEx512PClass::ArrangeRxAllBandsWithoutAfc()");
    std::memset(m_eachLNAStepsByBand, 0, sizeof m_eachLNAStepsByBand);
    if (m_agcItem != nullptr) {
        m_agcItem->ResetPlanStepsEx();
    }
    uint32_t eqCount = 0;
    uint32_t phoneCount = 0;
    for (uint32_t band = kGsmBand850; band < kEndBand; ++band) {
        CheckIfUserTerminate();
        if (!IsBankEnabled(band)) {
            continue;
        }
        if (m_agcItem != nullptr) {
            m_agcItem->ArrangeCalibrationPlanEx(static_cast<int32_t>(band), &m_allBandsList,
                                                &m_allBandsRequest, m_eachLNAStepsByBand, &eqCount,
                                                &phoneCount);
        }
        if (m_wCoefItem != nullptr) {
            auto eq = static_cast<int32_t>(eqCount);
            auto phone = static_cast<int32_t>(phoneCount);
            m_wCoefItem->ArrangeCalibrationPlanEx(static_cast<int32_t>(band), &m_allBandsList,
                                                  &m_allBandsRequest, m_eachLNAStepsByBand, &eq,
                                                  &phone);
            eqCount = static_cast<uint32_t>(eq);
            phoneCount = static_cast<uint32_t>(phone);
        }
    }
}

uint32_t CGgeFhcDtsEx512PClass::CutRound(uint32_t* band, uint32_t groupEnd, uint32_t* column,
                                         const RoundWalk& walk, uint32_t* firstBand) {
    uint32_t total = 0;
    uint32_t count = 0;
    uint8_t roundPort = 0;
    *firstBand = 0;
    m_roundFirstBand = 0;
    while (*band < groupEnd && *band < kEndBand) {
        CheckIfUserTerminate();
        uint32_t bandSteps = 0;
        for (uint32_t c = *column; c <= walk.lastColumn; ++c) {
            bandSteps += walk.steps(*band, c);
        }
        // A band without steps adds nothing: neither its carrier nor its port may shape the
        // round.
        if (bandSteps > 0 && walk.takesPart(*band)) {
            if (*firstBand == 0) {
                *firstBand = *band;
                m_roundFirstBand = *band;
                roundPort = walk.port ? walk.port(*band) : 0;
            } else if (walk.port && walk.port(*band) != roundPort) {
                // Bands behind another main Rx port need the tester switched: a round of their
                // own.
                return count;
            }
            for (; *column <= walk.lastColumn; ++*column) {
                const uint32_t steps = walk.steps(*band, *column);
                Log(Id(), walk.stepsLog, static_cast<int>(steps), static_cast<int>(m_maxSteps));
                total += steps;
                if (total >= m_maxSteps) {
                    Log(Id(), "[Break this round] tempSteps(%d) >= m_uiFHC_DTS_MAX_STEP(%d) ",
                        static_cast<int>(total), static_cast<int>(m_maxSteps));
                    if (count == 0) {
                        // The group alone fills a round: no round can ever take it, and the
                        // sweep would stand still.
                        const std::string detail =
                            std::string("DTS steps of ") + BandName(*band) + " LNA mode " +
                            std::to_string(*column) + " (" + std::to_string(steps) +
                            ") reach the round maximum " + std::to_string(m_maxSteps);
                        LogError(Id(), "%s", detail.c_str());
                        Fail(1002, detail);
                    }
                    return count;
                }
                Log(Id(), walk.addLog, static_cast<int>(total), BandName(*band),
                    static_cast<int>(*column));
                count = total;
            }
        }
        *column = walk.firstColumn;
        ++*band;
    }
    return count;
}

void CGgeFhcDtsEx512PClass::ReArrangeCalibrationPlan(uint32_t* band, uint32_t groupEnd,
                                                     uint32_t* mode, uint32_t* listIndex,
                                                     uint32_t* requestIndex) {
    Log(Id(),
        "CGgeFhcDtsEx512PClass::ReArrangeCalibrationPlan(), band(%d), upperBoundforThisRound(%d)",
        static_cast<int>(*band), static_cast<int>(groupEnd));
    const RoundWalk walk{
        kGsmLnaHigh,
        kGgeFhc512LnaColumns - 1,
        [this](uint32_t b, uint32_t m) { return m_eachLNAStepsByBand[b][m]; },
        [this](uint32_t b) { return IsBankEnabled(b); },
        [this](uint32_t b) { return GetRfPort(Id(), static_cast<uint8_t>(b - 1), kGsmPathRx); },
        "CGgeFhcDtsEx512PClass::m_eachLNAStepsByBand(%d), maxSteps[%d]",
        "ReArrangeCalibrationPlan: Current total steps[%d]----->After Add Band[%s] LnaMode[%d] to "
        "be execute...."};
    uint32_t firstBand = 0;
    const uint32_t count = CutRound(band, groupEnd, mode, walk, &firstBand);
    uint32_t eqCount = 0;
    if (count > 0) {
        ArrangeRoundSyncFrom(m_allBandsRequest, firstBand, *requestIndex, &eqCount);
    }
    CopyCalibrationPlanForExecution(eqCount, 0, count, listIndex, requestIndex);
}

template <typename Record>
void CGgeFhcDtsEx512PClass::CopyRound(const Record& all, Record& round, uint32_t eqStart,
                                      uint32_t phoneStart, uint32_t count, uint32_t* listIndex,
                                      uint32_t* requestIndex,
                                      const std::function<void(uint32_t*, uint32_t*)>& skip) {
    constexpr size_t kPhoneSteps = sizeof all.PathLossDSS / sizeof all.PathLossDSS[0];
    for (uint32_t i = 0; i < count; ++i) {
        CheckIfUserTerminate();
        if (skip) {
            skip(listIndex, requestIndex);
        }
        const uint32_t e = eqStart + i;
        const uint32_t t = phoneStart + i;
        if (e >= kDtsEqSteps512 || *listIndex >= kDtsEqSteps512 || t >= kPhoneSteps ||
            *requestIndex >= kPhoneSteps) {
            Fail(3000, ErrorDetailIndexOutOfRange("PathLossDSS"));
        }
        m_roundList.frame_cnt[e] = m_allBandsList.frame_cnt[*listIndex];
        m_roundList.freq_mhz[e] = m_allBandsList.freq_mhz[*listIndex];
        m_roundList.type[e] = m_allBandsList.type[*listIndex];
        m_roundList.power_dbm[e] = m_allBandsList.power_dbm[*listIndex];
        m_roundList.band[e] = m_allBandsList.band[*listIndex];
        round.PathLossDSS[t] = all.PathLossDSS[*requestIndex];
        ++*listIndex;
        ++*requestIndex;
    }
    round.pl_cal = all.pl_cal;
    round.step_cnt = static_cast<uint16_t>(phoneStart + count);
    // Mends a header naming the first round's carrier: the phone seeks the sync bursts there.
    const uint32_t syncBand = round.AfcDSS.band;
    const uint16_t syncArfcn = round.AfcDSS.arfcn;
    std::memcpy(reinterpret_cast<uint8_t*>(&round) + kHeaderCopyStart,
                reinterpret_cast<const uint8_t*>(&all) + kHeaderCopyStart,
                kHeaderCopyEnd - kHeaderCopyStart);
    if (m_syncFlag != 0) {
        round.AfcDSS.band = syncBand;
        round.AfcDSS.arfcn = syncArfcn;
    }
    round.afc_cal = 0;
    m_roundList.total_steps = eqStart + count;
}

template void CGgeFhcDtsEx512PClass::CopyRound(const RF_DTS_512P_REQ&, RF_DTS_512P_REQ&, uint32_t,
                                               uint32_t, uint32_t, uint32_t*, uint32_t*,
                                               const std::function<void(uint32_t*, uint32_t*)>&);
template void CGgeFhcDtsEx512PClass::CopyRound(const RF_DTS_512P_V5_REQ&, RF_DTS_512P_V5_REQ&,
                                               uint32_t, uint32_t, uint32_t, uint32_t*, uint32_t*,
                                               const std::function<void(uint32_t*, uint32_t*)>&);

void CGgeFhcDtsEx512PClass::CopyCalibrationPlanForExecution(uint32_t eqStart, uint32_t phoneStart,
                                                            uint32_t count, uint32_t* listIndex,
                                                            uint32_t* requestIndex) {
    Log(Id(),
        "CGgeFhcDtsEx512PClass::CopyCalibrationPlanForExecution()--->ThisRoudEqStartIdx(%u), "
        "ThisRoudTargetStartIdx(%u), maxSupprtStepsForThisRound(%d), currEqArrangedListIdx(%u), "
        "currMSArrangedListIdx(%u)",
        eqStart, phoneStart, static_cast<int>(count), *listIndex, *requestIndex);
    CopyRound(m_allBandsRequest, m_roundRequest, eqStart, phoneStart, count, listIndex,
              requestIndex, nullptr);
}

void CGgeFhcDtsEx512PClass::RunRxGroups(
    uint32_t bandsPerRound, const std::function<bool(uint32_t band)>& startsRound,
    const std::function<void(uint32_t* band, uint32_t groupEnd)>& round) {
    uint32_t band = kGsmBand850;
    while (band < kEndBand) {
        CheckIfUserTerminate();
        const uint32_t groupEnd = std::min(band + bandsPerRound, kEndBand);
        while (band < groupEnd) {
            CheckIfUserTerminate();
            if (!startsRound(band)) {
                ++band;
                continue;
            }
            round(&band, groupEnd);
            Log(Id(),
                " ======================currFreqBand[%d] "
                "upperBoundforThisRound[%d]=====================",
                static_cast<int>(band), static_cast<int>(groupEnd));
        }
    }
}

void CGgeFhcDtsEx512PClass::StartAgcCalibration() {
    Log(Id(), "CGgeFhcDtsEx512PClass::StartAgcCalibration()");
    uint32_t mode = kGsmLnaHigh;
    uint32_t listIndex = 0;
    uint32_t requestIndex = 0;
    uint32_t resultIndex = 0;
    ArrangeRxAllBandsWithoutAfc();
    RunRxGroups(
        BandsPerRoundOfCode(m_bandsPerRoundCode), [this](uint32_t b) { return IsBankEnabled(b); },
        [&](uint32_t* band, uint32_t groupEnd) {
            std::memset(&m_roundList, 0, sizeof m_roundList);
            std::memset(&m_roundRequest, 0, sizeof m_roundRequest);
            std::memset(&m_roundConfirm, 0, sizeof m_roundConfirm);
            m_syncFlag = 0;
            ReArrangeCalibrationPlan(band, groupEnd, &mode, &listIndex, &requestIndex);
            // Every round whose steps were copied runs, so that the all-bands confirm keeps
            // the order of the all-bands request.
            if (m_roundRequest.step_cnt > 0) {
                SwitchAndConfigRxPort(kGsmPathRx, m_roundFirstBand);
                ExecuteCalibrationPlan();
                CollectEvaluateCalibrationResult(&resultIndex);
            } else {
                Log(Id(), kSkipEmpty);
            }
        });
    EvaluateReusltsWithoutAfc(resultIndex);
}

bool CGgeFhcDtsEx512PClass::UsesV3Commands() const {
    const uint16_t word = GgeItem(kGgeItemRxPathloss);
    return (word & 0x3u) == 0x3u && (word & (1u << 7 | 1u << 8)) != 0;
}

void CGgeFhcDtsEx512PClass::FailTimeOut(const char* command, const char* text,
                                        QUOR_RESULT lastResult, bool withDetail) {
    LogError(Id(), "%s", text);
    if (withDetail) {
        FailCommand(command, lastResult);
    }
    Fail(4001, text);
}

void CGgeFhcDtsEx512PClass::FailRoundVerdict(const char* detail) {
    LogError(Id(),
             " FAIL: RX Path Loss Calibration failed (PLResult.ok = false). Stop all the "
             "calibration flow ");
    Fail(4001, detail);
}

void CGgeFhcDtsEx512PClass::SetRoundIteration() {
    Log(Id(), " Setting instrument FHC iterations.... (start), steps(%d)",
        static_cast<int>(m_roundList.total_steps));
    Calls().VANTIX_GGE_FHC_DTS_512P_SetIteration_r(static_cast<int>(Id()), &m_roundList,
                                                   m_roundList.total_steps);
    Log(Id(), " Setting instrument FHC iterations.... (end)");
}

void CGgeFhcDtsEx512PClass::ExecuteCalibrationPlan() {
    const uint32_t id = Id();
    const int handle = static_cast<int>(id);
    Log(id, "CGgeFhcDtsEx512PClass::ExecuteCalibrationPlan()");
    SetRoundIteration();

    CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    IterationStopScope iteration(id);
    Log(id, " Setting MS FHC iterations.... (start), steps(%d)",
        static_cast<int>(m_roundRequest.step_cnt));
    CheckIfUserTerminate();
    const bool v3 = UsesV3Commands();
    const char* getName = v3 ? "QUOR_Rf_GetFdtDL_Lpm_512p_V3_r" : "QUOR_Rf_GetFdtDL_Lpm_512p_r";
    Log(id, v3 ? "QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V3_r()"
               : "QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_r()");
    if (v3) {
        Calls().QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V3_r(handle, kStartTimeoutMs,
                                                              &m_roundRequest);
    } else {
        Calls().QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_r(handle, kStartTimeoutMs,
                                                           &m_roundRequest);
    }
    Log(id, " Setting MS FHC iterations.... (end)");
    Log(id, " ********* Start DTS *********");
    Calls().VANTIX_GGE_FHC_DTS_StartIteration_r(handle);
    iteration.Arm();
    m_roundConfirm.status = kDtsStatusRunning;
    Log(id, " Get FHC DTS result");
    // A sequence that never completes is reported before the last query's own failure.
    const PolledCalls poll =
        SequencePoll([this] { return m_roundConfirm.status == kDtsStatusComplete; });
    const PollOutcome<QUOR_RESULT> polled =
        v3 ? poll.QUOR_Rf_GetFdtDL_Lpm_512p_V3_r(handle, kQueryTimeoutMs, &m_roundConfirm)
           : poll.QUOR_Rf_GetFdtDL_Lpm_512p_r(handle, kQueryTimeoutMs, &m_roundConfirm);
    const bool complete = polled.done;
    const QUOR_RESULT result = polled.answer;
    if (!complete) {
        FailTimeOut(getName,
                    v3 ? "QUOR_Rf_GetFdtDL_Lpm_512p_V3_r: loop over 100 times"
                       : "QUOR_Rf_GetFdtDL_Lpm_512p_r: loop over 100 times",
                    result, false);
    }
    if (result != 0) {
        FailCommand(getName, result);
    }
    iteration.Stop(Calls());
    Log(id, " ********* Start END *********");
}

void CGgeFhcDtsEx512PClass::CollectEvaluateCalibrationResult(uint32_t* resultIndex) {
    Log(Id(),
        "CGgeFhcDtsEx512PClass::CollectEvaluateCalibrationResult(), currentTargetResultListIdx "
        "=[%d]",
        static_cast<int>(*resultIndex));
    Log(Id(), "CGgeFhcDtsEx512PClass::CollectEvaluateCalibrationResult(), step_cnt =[%d]",
        static_cast<int>(m_roundRequest.step_cnt));
    m_allBandsConfirm.status = m_roundConfirm.status;
    m_allBandsConfirm.AfcResult = m_roundConfirm.AfcResult;
    m_allBandsConfirm.DTSMInfo = m_roundConfirm.DTSMInfo;
    std::memcpy(m_allBandsConfirm.trailer, m_roundConfirm.trailer,
                sizeof m_allBandsConfirm.trailer);
    m_allBandsConfirm.PLResult.ok = m_roundConfirm.PLResult.ok;
    for (uint32_t i = 0; i < m_roundRequest.step_cnt; ++i) {
        CheckIfUserTerminate();
        if (i >= kDts512ReqSteps || *resultIndex >= kDts512ReqSteps) {
            Fail(3000, ErrorDetailIndexOutOfRange("RF_DTS_512P_CNF"));
        }
        m_allBandsConfirm.PLResult.power[*resultIndex] = m_roundConfirm.PLResult.power[i];
        m_allBandsConfirm.PLResult.value[*resultIndex] = m_roundConfirm.PLResult.value[i];
        ++*resultIndex;
    }
    if (m_roundConfirm.PLResult.ok == 0) {
        FailRoundVerdict(UsesV3Commands()
                             ? "QUOR_Rf_GetFdtDL_Lpm_512p_V3_r() failed, PLResult.ok == false"
                             : "QUOR_Rf_GetFdtDL_Lpm_512p_r() failed, PLResult.ok == false");
    }
}

void CGgeFhcDtsEx512PClass::EvaluateReusltsWithoutAfc(uint32_t resultCount) {
    Log(Id(), "CGgeFhcDtsEx512PClass::EvaluateReusltsWithoutAfc() ");
    if (m_agcItem != nullptr) {
        m_agcItem->EvaluateCalibrationResultEx(&m_allBandsConfirm, resultCount);
    }
    if (m_wCoefItem != nullptr) {
        m_wCoefItem->EvaluateCalibrationResultEx(&m_allBandsConfirm,
                                                 static_cast<int32_t>(resultCount));
    }
}

}  // namespace QUORCalibrationLibrary
