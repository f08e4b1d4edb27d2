#include "items/gsm/gge_fhc_dts_ex_class.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kDisplayName[] = "[GSM FHC DTS]";
constexpr const char kSkipEmpty[] = " Empty arragements skip this run..";
constexpr unsigned int kStartTimeoutMs = 10000;
constexpr unsigned int kQueryTimeoutMs = 1000;
constexpr int32_t kDefaultMaxSteps = 48;
constexpr int32_t kDefaultBandsCode = 1;
constexpr uint32_t kFirstBand = kGsmBand850;
constexpr uint32_t kEndBand = kGsmBandPcs1900 + 1;
// Bytes of a request header that a band's own request hands to the round: the band, the
// ARFCN and the rest of the AFC settings (bytes 2 to 7 keep the synchronisation values).
constexpr size_t kHeaderCopyStart = 8;
constexpr size_t kHeaderCopyEnd = 96;

}  // namespace

CGgeFhcDtsExClass::CGgeFhcDtsExClass(IItemHandle* owner, uint32_t handleId,
                                     CGsmCapIdClass* capIdItem,
                                     CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem,
                                     CGsmAgcClass* agcItem, CGsmAgcWCoefClass* wCoefItem,
                                     bool mostDerived)
    : CGgeFhcDtsClass(owner, handleId, capIdItem, remove32kItem, afcItem, agcItem, wCoefItem,
                      mostDerived) {
    m_startBanner = "-------------- GSM & EDGE DTS FHC Enhancement start --------------";
    m_endBanner = "--------------- GSM & EDGE DTS FHC Enhancement end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1687);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1688);
    m_displayName = kDisplayName;
    m_reportManager.SetReportSection(kDisplayName);
}

CGgeFhcDtsExClass::~CGgeFhcDtsExClass() = default;

uint32_t CGgeFhcDtsExClass::BandsPerRound() const {
    return BandsPerRoundOfCode(m_bandsPerRoundCode);
}

void CGgeFhcDtsExClass::ParseCalibrationConfig() {
    Log(Id(), "CGgeFhcDtsExClass::ParseCalibrationConfig()");
    CGgeFhcDtsClass::ParseCalibrationConfig();
    m_maxSteps = kDefaultMaxSteps;
    m_bandsPerRoundCode = kDefaultBandsCode;
    S_GGE_SPECIFIC_SETTINGS settings{};
    if (ReadInstrumentSettings(&settings)) {
        m_maxSteps = static_cast<int32_t>(settings.maxDtsSteps);
        m_bandsPerRoundCode = static_cast<int32_t>(settings.bandsPerRound);
    }
    const int32_t limit = (GgeItem(kGgeItemDtsGainCmb) & ~0x3u) < 4 ? 50 : 100;
    m_maxSteps = std::min(m_maxSteps, limit) - 2;  // room for the two synchronisation steps
}

void CGgeFhcDtsExClass::ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) {
    WriteRoughSync(m_list, m_bigRequest.req.AfcDSS, band, arfcn, eqCount);
}

void CGgeFhcDtsExClass::ArrangeFineSync(uint32_t, uint32_t, uint32_t* eqCount) {
    WriteFineSync(m_list, m_bigRequest.req.fine_sync_frames, eqCount);
}

void CGgeFhcDtsExClass::StartCalibration() {
    Log(Id(), " ====================== FDT DTS calibration begin =====================");
    TesterPreSetting();
    SwitchPortsForFirstBand();
    CheckIfUserTerminate();
    const uint32_t perRound = BandsPerRound();

    // AFC rounds with the 50-point records. The header of the synchronisation step goes into
    // the request these rounds send.
    RunAfcRounds(perRound, kSkipEmpty);

    ArrangeAllBandsWithoutFBSB();

    uint32_t current = kFirstBand;
    while (current < kEndBand) {
        const uint32_t groupEnd = std::min(current + perRound, kEndBand);
        while (current < groupEnd) {
            CheckIfUserTerminate();
            std::memset(&m_list, 0, sizeof m_list);
            std::memset(&m_bigRequest, 0, sizeof m_bigRequest);
            std::memset(&m_bigConfirm, 0, sizeof m_bigConfirm);
            m_syncFlag = 0;
            uint32_t eqCount = 0;
            uint32_t phoneCount = 0;
            ReArrangeCalibrationPlan(&current, groupEnd, &eqCount, &phoneCount);
            if (eqCount > 2) {
                ExecuteCalibrationPlan(eqCount, static_cast<int8_t>(phoneCount));
                CollectEvaluateCalibrationResult();
            } else {
                Log(Id(), kSkipEmpty);
            }
        }
    }

    EvaluateRxAllBandsReusltsWithoutAfc();
    Log(Id(), " ====================== FDT DTS calibration end =====================");
}

void CGgeFhcDtsExClass::ArrangeAllBandsWithoutFBSB() {
    Log(Id(), "CGgeFhcDtsExClass::ArrangeAllBandsWithoutFBSB()");
    for (uint32_t band = kFirstBand; band < kEndBand; ++band) {
        CheckIfUserTerminate();
        if (!IsBankEnabled(band)) {
            continue;
        }
        BandArea& area = m_areas[band];
        std::memset(&area, 0, sizeof area);
        uint32_t eqCount = 0;
        uint32_t phoneCount = 0;
        ArrangeBandPlan(band, &area.list, &area.request, &eqCount, &phoneCount);
    }
}

void CGgeFhcDtsExClass::ReArrangeCalibrationPlan(uint32_t* currentBand, uint32_t groupEnd,
                                                 uint32_t* eqCount, uint32_t* phoneCount) {
    Log(Id(), "CGgeFhcDtsExClass::ReArrangeCalibrationPlan()");
    *eqCount = 0;
    *phoneCount = 0;
    uint32_t bound = *currentBand;
    int32_t total = 0;
    for (; bound < groupEnd && bound < kEndBand; ++bound) {
        CheckIfUserTerminate();
        if (!IsBankEnabled(bound)) {
            continue;
        }
        const int32_t steps = static_cast<int8_t>(m_areas[bound].request.req.step_cnt);
        if (total + steps > m_maxSteps) {
            break;
        }
        total += steps;
    }
    if (bound == *currentBand) {
        // The band alone is larger than a round: no round could ever take it.
        const std::string detail = std::string("DTS steps of ") + BandName(bound) + " (" +
                                   std::to_string(m_areas[bound].request.req.step_cnt) +
                                   ") exceed the round maximum " + std::to_string(m_maxSteps);
        LogError(Id(), "CGgeFhcDtsExClass::ReArrangeCalibrationPlan(): %s", detail.c_str());
        Fail(1002, detail);
    }
    for (; *currentBand < bound; ++*currentBand) {
        CheckIfUserTerminate();
        const uint32_t band = *currentBand;
        if (!IsBankEnabled(band)) {
            continue;
        }
        Log(Id(), "Re-arrange Band: %s", BandName(band));
        const RF_DTS_REQ& request = m_areas[band].request.req;
        // Mends a sync on a band without steps: its entry 0 holds no carrier (ARFCN 0).
        if (m_syncFlag == 0 && request.step_cnt > 0) {
            ArrangeRoughSync(band, request.PathLossDSS[0].Arfcn, eqCount);
            ArrangeFineSync(band, request.PathLossDSS[0].Arfcn, eqCount);
            m_syncFlag = 1;
        }
        CopyCalibrationPlanForExecution(band, eqCount, phoneCount);
    }
}

void CGgeFhcDtsExClass::CopyCalibrationPlanForExecution(uint32_t band, uint32_t* eqCount,
                                                        uint32_t* phoneCount) {
    Log(Id(), "CGgeFhcDtsExClass::CopyCalibrationPlanForExecution()");
    const BandArea& area = m_areas[band];
    const int32_t n = static_cast<int8_t>(area.request.req.step_cnt);
    for (int32_t i = 0; i < n; ++i) {
        CheckIfUserTerminate();
        if (*eqCount >= kDtsEqSteps || *phoneCount >= kDtsBigReqSteps ||
            static_cast<size_t>(i) >= kDtsReqSteps) {
            Fail(3000, ErrorDetailIndexOutOfRange("RF_DTS_BIG_REQ"));
        }
        const uint32_t e = *eqCount;
        m_list.frame_cnt[e] = area.list.frame_cnt[i];
        m_list.freq_mhz[e] = area.list.freq_mhz[i];
        m_list.type[e] = area.list.type[i];
        m_list.power_dbm[e] = area.list.power_dbm[i];
        m_list.band[e] = area.list.band[i];
        ++*eqCount;
        m_bigRequest.req.PathLossDSS[*phoneCount] = area.request.req.PathLossDSS[i];
        ++*phoneCount;
    }
    RF_DTS_BIG_REQ& big = m_bigRequest.req;
    big.step_cnt = static_cast<uint8_t>(*phoneCount);
    big.pl_cal = area.request.req.pl_cal;
    big.afc_cal = 0;
    // Mends a header naming the last band's carrier: the phone seeks the sync bursts there.
    const uint32_t syncBand = big.AfcDSS.band;
    const uint16_t syncArfcn = big.AfcDSS.arfcn;
    std::memcpy(reinterpret_cast<uint8_t*>(&big) + kHeaderCopyStart,
                reinterpret_cast<const uint8_t*>(&area.request.req) + kHeaderCopyStart,
                kHeaderCopyEnd - kHeaderCopyStart);
    if (m_syncFlag != 0) {
        big.AfcDSS.band = syncBand;
        big.AfcDSS.arfcn = syncArfcn;
    }
    m_list.total_steps = *eqCount;
}

void CGgeFhcDtsExClass::ExecuteCalibrationPlan(uint32_t eqCount, int8_t phoneCount) {
    const uint32_t id = Id();
    const int handle = static_cast<int>(id);
    const bool ex = UsesExCommands();
    Log(id, "CGgeFhcDtsExClass::ExecuteCalibrationPlan()");
    Log(id, " Setting instrument FHC iterations.... (start)");
    m_list.total_steps = static_cast<uint32_t>(phoneCount);
    Calls().VANTIX_GGE_FHC_DTS_SetIteration_r(handle, &m_list, eqCount);
    Log(id, " Setting instrument FHC iterations.... (end)");
    m_bigRequest.req.step_cnt = static_cast<uint8_t>(phoneCount);
    Log(id, " Target FHC DTS Settings: Steps(%d)", phoneCount);

    CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    IterationStopScope iteration(id);
    Log(id, " Setting MS FHC iterations.... (start)");
    CheckIfUserTerminate();
    QUOR_RESULT result = 0;
    if (ex) {
        Calls().QUOR_Rf_StartFdtDLNotWaitResult_Big_Ex_r(handle, kStartTimeoutMs, &m_bigRequest);
    } else {
        const RF_DTS_BIG_REQ plain = m_bigRequest.req;
        Calls().QUOR_Rf_StartFdtDLNotWaitResult_Big_r(handle, kStartTimeoutMs, &plain);
    }
    Log(id, " Setting MS FHC iterations.... (end)");
    Log(id, " ****** Start DTS ******");
    Calls().VANTIX_GGE_FHC_DTS_StartIteration_r(handle);
    iteration.Arm();

    RF_DTS_BIG_CNF plainConfirm{};
    plainConfirm.status = kDtsStatusRunning;
    m_bigConfirm.cnf.status = kDtsStatusRunning;
    // The sequence is judged after the polls (completion, then the last answer). The plain
    // query's status is carried into the wide confirm after every answer.
    PollOutcome<QUOR_RESULT> polled;
    if (ex) {
        polled = SequencePoll([this] {
                     return m_bigConfirm.cnf.status == kDtsStatusComplete;
                 }).QUOR_Rf_GetFdtDL_Big_Ex_r(handle, kQueryTimeoutMs, &m_bigConfirm);
    } else {
        polled = SequencePoll([this, &plainConfirm] {
                     m_bigConfirm.cnf.status = plainConfirm.status;
                     return m_bigConfirm.cnf.status == kDtsStatusComplete;
                 }).QUOR_Rf_GetFdtDL_Big_r(handle, kQueryTimeoutMs, &plainConfirm);
    }
    const bool complete = polled.done;
    result = polled.answer;
    if (!complete) {
        Fail(4001, "QUOR_Rf_GetFdtDL_Big_r time out!");
    }
    if (result != 0) {
        FailCommand("QUOR_Rf_GetFdtDL_Big_r", result);
    }
    iteration.Stop(Calls());
    if (!ex) {
        std::memset(&m_bigConfirm, 0, sizeof m_bigConfirm);
        m_bigConfirm.cnf = plainConfirm;
    }
    Log(id, " ****** Start END ******");
}

void CGgeFhcDtsExClass::CollectEvaluateCalibrationResult() {
    Log(Id(), "CGgeFhcDtsExClass::CollectEvaluateCalibrationResult()");
    const RF_DTS_BIG_CNF& big = m_bigConfirm.cnf;
    const uint32_t steps = std::min<uint32_t>(m_bigRequest.req.step_cnt, kDtsBigReqSteps);
    uint32_t previous = 0;
    uint32_t first = 0;
    for (uint32_t i = 0; i < steps; ++i) {
        CheckIfUserTerminate();
        const uint32_t band = m_bigRequest.req.PathLossDSS[i].band;
        if (band < kFirstBand || band >= kEndBand) {
            continue;  // no band of this item: nobody evaluates it
        }
        RF_DTS_CNF_EX& target = m_areas[band].confirm;
        if (i == 0 || band != previous) {
            target.cnf.status = big.status;
            target.cnf.AfcResult = big.AfcResult;
            target.cnf.DTSMInfo = big.DTSMInfo;
            static_assert(sizeof(RF_DTS_CNF_EX) - sizeof(RF_DTS_CNF) == sizeof m_bigConfirm.trailer,
                          "both trailers are two words");
            std::memcpy(reinterpret_cast<uint8_t*>(&target) + sizeof(RF_DTS_CNF),
                        m_bigConfirm.trailer, sizeof m_bigConfirm.trailer);
            target.cnf.PLResult.ok = big.PLResult.ok;
            first = i;
            previous = band;
        }
        const uint32_t entry = i - first;
        if (entry >= kDtsReqSteps) {
            Fail(3000, ErrorDetailIndexOutOfRange("RF_DTS_CNF"));
        }
        target.cnf.PLResult.power[entry] = big.PLResult.power[i];
        target.cnf.PLResult.value[entry] = big.PLResult.value[i];
    }
}

void CGgeFhcDtsExClass::EvaluateRxAllBandsReusltsWithoutAfc() {
    Log(Id(), "CGgeFhcDtsExClass::EvaluateRxAllBandsReusltsWithoutAfc()");
    for (uint32_t band = kFirstBand; band < kEndBand; ++band) {
        CheckIfUserTerminate();
        if (IsBankEnabled(band)) {
            EvaluateBandPlan(&m_areas[band].request, &m_areas[band].confirm);
        }
    }
}

}  // namespace QUORCalibrationLibrary
