/*
 * Calibrates the Rx part of the enabled GSM bands with the V5 form of the 512-point sequence.
 * StartAgcCalibration lets the companions arrange one list over the bands; each round then clears
 * its records, cuts and copies the next steps, runs them and appends the results to the all-bands
 * confirm, which is evaluated at the end. Indexes kept across the rounds tie the results to the
 * arranged steps, so that order must hold. ExecuteCalibrationPlan repeats a failing round up to
 * m_retry times. Initial values and results reach the phone separately, in one joint Rx data
 * record whose form a capability bit selects.
 */
#include "items/gsm/gge_fhc_dts_ex512p_v5_class.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/paired_item.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_agc_v5_class.h"
#include "items/gsm/gsm_agc_w_coef_v5_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "platform/sibling_calls.h"
#include "portable/debug_output.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSkipEmpty[] = " Empty arragements skip this run..";
constexpr const char kStartName[] = "QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r";
constexpr const char kGetName[] = "QUOR_Rf_GetFdtDL_Lpm_512p_V5_r";
constexpr unsigned int kStartTimeoutMs = 10000;
// Limits one query, not the whole sequence: the poll in RunV5Attempt passes it again with each
// repeated query.
constexpr unsigned int kQueryTimeoutMs = 5000;
constexpr unsigned int kRfStopTimeoutMs = 1000;
constexpr unsigned int kSetRxDataTimeoutMs = 30000;
// One past the last band, so that a loop with band < kEndBand still takes in PCS1900.
constexpr uint32_t kEndBand = kGsmBandPcs1900 + 1;
// The capability word that follows the named items: bit 0, 16-bit Rx data (the V9 record).
constexpr size_t kSixteenBitWordOffset = 136;
constexpr uint32_t kMmrfAfcVersionWithAac = 3;

// The joint Rx data record in the form of Request: the path-loss blocks of the Rx item and
// the W blocks of the W-coefficient item, each attached one writing its results first when
// asked.
template <typename Request, typename Body>
std::unique_ptr<Request> ComposeRxData(CGsmAgcV5Class* agc, CGsmAgcWCoefV5Class* wCoef,
                                       uint16_t flag, bool withResults) {
    // make_unique value-initialises the record, so the mask and the blocks of a companion that is
    // not attached keep their initial values.
    auto request = std::make_unique<Request>();
    if (agc != nullptr) {
        if (withResults) {
            agc->WriteCalibrationData();
        }
        auto body = std::make_unique<Body>();
        agc->ComposeRxData(body.get(), &request->pathLossMask);
        // Replaces the whole of request->body, so it has to come before the W blocks: those are
        // composed straight into the same body and would be lost if this copy ran after them. Body
        // must be at least as large as request->body.
        std::memcpy(request->body, body.get(), sizeof request->body);
    }
    if (wCoef != nullptr) {
        if (withResults) {
            wCoef->WriteCalibrationData();
        }
        // The two record forms have different bodies, so the branch is chosen at compile time; the
        // call for the other form would not have to fit this Request.
        if constexpr (std::is_same_v<Request, RfSetRxDataV9Req>) {
            wCoef->ComposeRxDataV9(request->body, &request->wMask);
        } else {
            wCoef->ComposeRxDataV5(request->body, &request->wMask);
        }
    }
    // 0 when the initial values are sent, 1 when WriteCalibrationData sends the results.
    request->flag = flag;
    return request;
}

}  // namespace

// What one attempt brought: whether the phone took the request, the last query's result and
// whether the sequence completed within the poll limit.
struct CGgeFhcDtsEx512PV5Class::V5Attempt {
    // The defaults describe an attempt that has not passed: both results read 0, but complete is
    // false, and a pass needs it to be true.
    QUOR_RESULT startResult = 0;
    QUOR_RESULT queryResult = 0;
    bool complete = false;
};

// The casts give null both for an item that is absent and for one of an older type. Nothing is
// refused here; ParseCalibrationConfig tells the two cases apart by looking at the base pointers
// as well.
CGgeFhcDtsEx512PV5Class::CGgeFhcDtsEx512PV5Class(IItemHandle* owner, uint32_t handleId,
                                                 CGsmCapIdClass* capIdItem,
                                                 CGsmAfcRemove32kClass* remove32kItem,
                                                 CGsmAfcClass* afcItem, CGsmAgcClass* agcItem,
                                                 CGsmAgcWCoefClass* wCoefItem, bool mostDerived)
    : CGgeFhcDtsEx512PClass(owner, handleId, capIdItem, remove32kItem, afcItem, agcItem, wCoefItem,
                            mostDerived),
      m_agcV5(dynamic_cast<CGsmAgcV5Class*>(agcItem)),
      m_wCoefV5(dynamic_cast<CGsmAgcWCoefV5Class*>(wCoefItem)),
      m_roundRequestV5(std::make_unique<RF_DTS_512P_V5_REQ>()),
      m_roundConfirmV5(std::make_unique<RF_DTS_512P_V5_CNF>()),
      m_allBandsRequestV5(std::make_unique<RF_DTS_512P_V5_REQ>()),
      m_allBandsConfirmV5(std::make_unique<RF_DTS_512P_V5_CNF>()) {
    DebugOutput(
        "XXXXX------------------CGgeFhcDtsEx512PV5Class:CGgeFhcDtsEx512PClass--------------------"
        "---- ");
}

CGgeFhcDtsEx512PV5Class::~CGgeFhcDtsEx512PV5Class() = default;

void CGgeFhcDtsEx512PV5Class::ParseCalibrationConfig() {
    CGgeFhcDtsEx512PClass::ParseCalibrationConfig();
    // The sequence and the Rx data record have the V5 layout: an older companion would read
    // and write past its own records.
    // A run without a companion has none to refuse.
    if (m_agcItem != nullptr) {
        // m_agcItem is known to be set here, so a null m_agcV5 can only mean that the item has
        // another type.
        RequirePairedItem(m_agcV5, m_agcItem, "CGgeFhcDtsEx512PV5Class", "CGsmAgcV5Class", Id(),
                          m_errorStatus);
    }
    if (m_wCoefItem != nullptr) {
        RequirePairedItem(m_wCoefV5, m_wCoefItem, "CGgeFhcDtsEx512PV5Class", "CGsmAgcWCoefV5Class",
                          Id(), m_errorStatus);
    }
}

// Initial values, results and the joint Rx data record.

void CGgeFhcDtsEx512PV5Class::SetRxDataByL1Interface(RfSetRxDataV9Req* request) {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::SetRxDataByL1Interface() V9");
    Calls().QUOR_Rf_SetRxDataV9_r(static_cast<int>(Id()), kSetRxDataTimeoutMs, request);
}

void CGgeFhcDtsEx512PV5Class::SetRxDataByL1Interface(RfSetRxDataV5Req* request) {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::SetRxDataByL1Interface() V5");
    Calls().QUOR_Rf_SetRxData_V5_r(static_cast<int>(Id()), kSetRxDataTimeoutMs, request);
}

// Builds one record for both companions and sends it in the form the phone takes. Bit 0 of the
// capability word alone decides: a word of 3 selects V9, a word of 2 selects V5. With neither
// companion attached nothing is sent.
void CGgeFhcDtsEx512PV5Class::SendRxData(uint16_t flag, bool withResults) {
    if (m_agcV5 == nullptr && m_wCoefV5 == nullptr) {
        return;
    }
    uint16_t word = 0;
    // Copied bytewise because the word is addressed by its offset in the capability record; this
    // needs neither a named member nor a suitably aligned uint16_t there.
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&m_ggeCapability) + kSixteenBitWordOffset,
                sizeof word);
    if ((word & 1u) != 0) {
        auto request = ComposeRxData<RfSetRxDataV9Req, RfTestCmdSetRxDataReqPeerV9>(
            m_agcV5, m_wCoefV5, flag, withResults);
        // The type of the record picks the overload, and with it the phone command, so the form
        // composed and the command sent cannot drift apart.
        SetRxDataByL1Interface(request.get());
    } else {
        auto request = ComposeRxData<RfSetRxDataV5Req, RfTestCmdSetRxDataReqPeerV5>(
            m_agcV5, m_wCoefV5, flag, withResults);
        SetRxDataByL1Interface(request.get());
    }
}

void CGgeFhcDtsEx512PV5Class::PopulateInitialValues() {
    CGgeFhcDtsClass::PopulateInitialValues();
    // Sent after the base item's initial values, with flag 0 and without asking the companions to
    // write results, as there are none at this point.
    SendRxData(0, false);
}

// Each attached item writes its own results; the Rx companions do so inside SendRxData, just
// before their blocks are composed, so they are not called here directly.
void CGgeFhcDtsEx512PV5Class::WriteCalibrationData() {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::WriteCalibrationData() ");
    if (m_capIdItem != nullptr) {
        m_capIdItem->WriteCalibrationData();
        // The version is asked for only once the phone is known to support the setting. The AAC
        // value is stored only for the version that carries it.
        if (Owner().GetStartConfig().Flag(START_FLAG_GGE_CAP_ID) &&
            IsMmrfAfcSetGetSupported(Owner()) &&
            GetMmrfAfcVersion(Owner()) == kMmrfAfcVersionWithAac) {
            TIniFile* result = Owner().GetCalibrationResult();
            if (result != nullptr) {
                // Written as a signed 16-bit number: 1200 stays 1200, while 40000 would be stored
                // as -25536.
                result->WriteInteger("MMRF AFC control", "aac", static_cast<int16_t>(m_aacValue));
            }
        }
    }
    if (m_remove32kItem != nullptr) {
        m_remove32kItem->WriteCalibrationData();
    }
    if (m_afcItem != nullptr) {
        m_afcItem->WriteCalibrationData();
    }
    SendRxData(1, true);
}

// The Rx rounds.

void CGgeFhcDtsEx512PV5Class::ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::ArrangeRoughSync");
    // The phone takes its gains from its own calibration sequence: the header's gain field
    // stays as the round's clearing left it.
    WriteRoughSync(m_roundList, m_roundRequestV5->AfcDSS, band, arfcn, eqCount, false);
}

// Band and ARFCN are not needed: the fine synchronisation only fills the round list and the frame
// count in the request's header.
void CGgeFhcDtsEx512PV5Class::ArrangeFineSync(uint32_t, uint32_t, uint32_t* eqCount) {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::ArrangeFineSync");
    WriteFineSync(m_roundList, m_roundRequestV5->fine_sync_frames, eqCount);
}

// Both companions append to the same list and request through the shared counters, band by band,
// and count their steps per (band, column). The rounds later walk that table in band and column
// order while copying steps strictly in sequence, so the order of appending and the counts must
// agree, or a round would run steps of another group.
void CGgeFhcDtsEx512PV5Class::ArrangeRxAllBandsWithoutAfc() {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::ArrangeRxAllBandsWithoutAfc()");
    int32_t eqCount = 0;
    int32_t phoneCount = 0;
    for (uint32_t band = kGsmBand850; band < kEndBand; ++band) {
        CheckIfUserTerminate();
        if (!IsBankEnabled(band)) {
            continue;
        }
        if (m_agcV5 != nullptr) {
            m_agcV5->ArrangeCalibrationPlan(static_cast<int32_t>(band), &m_allBandsList,
                                            m_allBandsRequestV5.get(), m_eachLNAStepsByBandV5,
                                            &eqCount, &phoneCount);
        }
        if (m_wCoefV5 != nullptr) {
            m_wCoefV5->ArrangeCalibrationPlanEx(static_cast<int32_t>(band), &m_allBandsList,
                                                m_allBandsRequestV5.get(), m_eachLNAStepsByBandV5,
                                                &eqCount, &phoneCount);
        }
    }
}

// Covers every column of the V5 step table. The null port lets bands on different Rx ports share a
// round. The step function reads the table through this, so the walk must not outlive the item,
// and it does no range check of its own.
CGgeFhcDtsEx512PClass::RoundWalk CGgeFhcDtsEx512PV5Class::V5Walk(
    const char* stepsLog, const char* addLog, std::function<bool(uint32_t band)> takesPart) const {
    return RoundWalk{0,
                     kGgeFhc512V5Columns - 1,
                     [this](uint32_t b, uint32_t c) { return m_eachLNAStepsByBandV5[b][c]; },
                     std::move(takesPart),
                     nullptr,
                     stepsLog,
                     addLog};
}

void CGgeFhcDtsEx512PV5Class::ArrangeRoundSync(uint32_t firstBand, uint32_t requestIndex,
                                               uint32_t* eqCount) {
    ArrangeRoundSyncFrom(*m_allBandsRequestV5, firstBand, requestIndex, eqCount);
}

// Cuts the next round, puts its synchronisation first and copies its steps behind it. The phone's
// steps start at 0, since synchronisation sits in the request's header; the tester's start at
// eqCount, since there it takes up entries of the list.
void CGgeFhcDtsEx512PV5Class::ReArrangeCalibrationPlan(uint32_t* band, uint32_t groupEnd,
                                                       uint32_t* column, uint32_t* listIndex,
                                                       uint32_t* requestIndex) {
    Log(Id(),
        "CGgeFhcDtsEx512PV5Class::ReArrangeCalibrationPlan(),band(%d), upperBoundforThisRound(%d)",
        static_cast<int>(*band), static_cast<int>(groupEnd));
    const RoundWalk walk = V5Walk(
        "CGgeFhcDtsEx512PV5Class::m_eachLNAStepsByBandV5(%d), maxSteps[%d]",
        "ReArrangeCalibrationPlan: Current total steps[%d]----->After Add Band[%s] Arrange LNA "
        "Mode[%u] to be execute....",
        [this](uint32_t b) { return IsBankEnabled(b); });
    uint32_t firstBand = 0;
    const uint32_t count = CutRound(band, groupEnd, column, walk, &firstBand);
    uint32_t eqCount = 0;
    // An empty round gets no synchronisation, as it has no first band and no step to take an ARFCN
    // from. *requestIndex must be read before the copy below, which moves it past the round's
    // first step.
    if (count > 0) {
        ArrangeRoundSync(firstBand, *requestIndex, &eqCount);
    }
    CopyCalibrationPlanForExecution(eqCount, 0, count, listIndex, requestIndex);
}

void CGgeFhcDtsEx512PV5Class::CopyCalibrationPlanForExecution(uint32_t eqStart, uint32_t phoneStart,
                                                              uint32_t count, uint32_t* listIndex,
                                                              uint32_t* requestIndex) {
    Log(Id(),
        "CGgeFhcDtsEx512PV5Class::CopyCalibrationPlanForExecution()--->ThisRoudEqStartIdx(%u), "
        "ThisRoudTargetStartIdx(%d), maxSupprtStepsForThisRound(%d), currEqArrangedListIdx(%u), "
        "currMSArrangedListIdx(%u)",
        eqStart, static_cast<int>(phoneStart), static_cast<int>(count), *listIndex, *requestIndex);
    CopyRoundSteps(eqStart, phoneStart, count, listIndex, requestIndex, nullptr);
}

void CGgeFhcDtsEx512PV5Class::CopyRoundSteps(
    uint32_t eqStart, uint32_t phoneStart, uint32_t count, uint32_t* listIndex,
    uint32_t* requestIndex, const std::function<void(uint32_t*, uint32_t*)>& skip) {
    CopyRound(*m_allBandsRequestV5, *m_roundRequestV5, eqStart, phoneStart, count, listIndex,
              requestIndex, skip);
    // Has to be set for each round, because ClearV5Round resets the request. Both paths are
    // needed: the collection reads a main and a diversity result for every step.
    m_roundRequestV5->rx_path = kDtsRxPathBoth;
}

void CGgeFhcDtsEx512PV5Class::ClearV5Round() {
    std::memset(&m_roundList, 0, sizeof m_roundList);
    *m_roundRequestV5 = RF_DTS_512P_V5_REQ{};
    *m_roundConfirmV5 = RF_DTS_512P_V5_CNF{};
    // Lets ArrangeRoundSyncFrom work again. With the flag left at 1, rounds after the first would
    // run without synchronisation steps.
    m_syncFlag = 0;
}

void CGgeFhcDtsEx512PV5Class::StartAgcCalibration() {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::StartAgcCalibration() ");
    const uint32_t first = FirstEnabledBand();
    // 0 stands for no enabled band, so there is no port to switch.
    if (first != 0) {
        SwitchAndConfigRxPort(kGsmPathRx, first);
    }
    // These live outside the callback because a round may end inside a band. With a limit of 200
    // steps and three groups of 80 in one band, the first round takes columns 0 and 1, 160 steps;
    // the second resumes at column 2 with requestIndex and resultIndex both at 160 and leaves them
    // at 240.
    uint32_t column = 0;
    uint32_t listIndex = 0;
    uint32_t requestIndex = 0;
    uint32_t resultIndex = 0;
    ArrangeRxAllBandsWithoutAfc();
    RunRxGroups(
        BandsPerRoundOfCode(m_bandsPerRoundCode), [this](uint32_t b) { return IsBankEnabled(b); },
        [&](uint32_t* band, uint32_t groupEnd) {
            // Must come before the rearranging: it also resets step_cnt, which decides below
            // whether the round is run.
            ClearV5Round();
            ReArrangeCalibrationPlan(band, groupEnd, &column, &listIndex, &requestIndex);
            if (m_roundRequestV5->step_cnt > 0) {
                ExecuteCalibrationPlan();
                CollectEvaluateCalibrationResult(&resultIndex);
            } else {
                Log(Id(), kSkipEmpty);
            }
        });
    // After the last round resultIndex is the number of steps collected over all rounds.
    EvaluateReusltsWithoutAfc(resultIndex);
}

// Makes one attempt and reports it through `attempt` instead of failing, except for a refused
// start of a single round. The confirm is copied only after a start the phone accepted; otherwise
// m_roundConfirmV5 keeps its earlier contents, so a caller must check startResult before relying
// on it.
void CGgeFhcDtsEx512PV5Class::RunV5Attempt(V5Attempt& attempt, bool single, int32_t number,
                                           IterationStopScope& iteration) {
    const int handle = static_cast<int>(Id());
    // The phone gets a copy: a failed attempt must not leave its edits in the round request.
    auto buffer = std::make_unique<RF_DTS_512P_V5_REQ>(*m_roundRequestV5);
    // Clears what the previous attempt left, so that an early return cannot show its completion or
    // query result.
    attempt = V5Attempt{};
    // A single round fails on a refused start; a round of several logs it and retries.
    attempt.startResult =
        ReturnedCalls([&](int32_t answer) {
            if (single) {
                FailCommand(kStartName, answer);
            }
            LogError(Id(), "QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() failed! %d", number);
        }).QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r(handle, kStartTimeoutMs, buffer.get());
    if (attempt.startResult != 0) {
        return;  // no sequence to wait for
    }
    Log(Id(), " ********* Start DTS *********");
    Calls().VANTIX_GGE_FHC_DTS_StartIteration_r(handle);
    // Armed only now that the tester's iteration has been started; from here on the scope stops it
    // however the run ends.
    iteration.Arm();
    auto wrapper = std::make_unique<RF_DTS_512P_V5_CNF_WRAPPER>();
    // A query that leaves the wrapper untouched must not look like a finished sequence, so the
    // status starts out as running.
    wrapper->status = kDtsStatusRunning;
    if (single) {
        Log(Id(), " Get FHC DTS result");
    } else {
        Log(Id(), " Get FHC DTS result %d", number);
    }
    // The attempt is judged after the polls (completion, then the last answer).
    const PollOutcome<QUOR_RESULT> polled =
        SequencePoll([&wrapper] {
            return wrapper->status == kDtsStatusComplete;
        }).QUOR_Rf_GetFdtDL_Lpm_512p_V5_r(handle, kQueryTimeoutMs, wrapper.get());
    attempt.complete = polled.done;
    attempt.queryResult = polled.answer;
    *m_roundConfirmV5 = wrapper->cnfPeer;
}

// Runs the round already prepared in m_roundList and m_roundRequestV5, leaving its answer in
// m_roundConfirmV5. Returning means a pass; a failure leaves through one of the Fail calls, so the
// caller collects results only from a completed sequence.
void CGgeFhcDtsEx512PV5Class::ExecuteCalibrationPlan() {
    const uint32_t id = Id();
    const int handle = static_cast<int>(id);
    Log(id, "CGgeFhcDtsEx512PV5Class::ExecuteCalibrationPlan()");
    // The tester needs the round's list before its iteration starts. It is handed over once and
    // serves every attempt.
    SetRoundIteration();

    // Locals are destroyed in reverse order, so the tester's iteration scope ends before rfStop
    // does.
    CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    IterationStopScope iteration(id);
    Log(id, "QUOR_Rf_StartFdtDLWaitResult_Lpm_512p_V5_r() with step (%d)",
        static_cast<int>(m_roundRequestV5->step_cnt));
    Log(id, "GSM Retry_Count = %d", m_retry);
    // Without this check the loop would not run at all, and the untouched attempt would be
    // reported below as a time-out of a sequence that was never started.
    if (m_retry < 1) {
        static constexpr char kRetry[] =
            "GSM Retry_Count for QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() <1";
        LogError(id, "%s", kRetry);
        Fail(3000, kRetry);
    }
    V5Attempt attempt;
    const bool single = m_retry == 1;
    for (int32_t number = 0; number < m_retry; ++number) {
        RunV5Attempt(attempt, single, number, iteration);
        const RF_DTS_512P_V5_CNF& peer = *m_roundConfirmV5;
        // With several attempts, a verdict other than 1 counts as a failure and leads to a retry.
        // With a single one it passes here even when ok is 0, and CollectEvaluateCalibrationResult
        // fails the round after copying its results.
        const bool passed = attempt.startResult == 0 && attempt.complete &&
                            attempt.queryResult == 0 && (single || peer.ok == 1);
        if (passed) {
            if (!single) {
                // Power values are held in eighths: a raw -480 is logged as -60.0.
                Log(id,
                    "GSM CAL Re-Try for QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() pass! "
                    "%d: cnf.cnfPeer.PLResult.ok = %d,cnf.cnfPeer.PLResult.power[1][0] = %f , "
                    "cnf.cnfPeer.PLResult.power[1][1] = %f ,cnf.cnfPeer.PLResult.power[1][2] = %f",
                    number, peer.ok, peer.power[1][0] * 0.125, peer.power[1][1] * 0.125,
                    peer.power[1][2] * 0.125);
            }
            iteration.Stop(Calls());
            Log(id, " ********* Start END *********");
            return;
        }
        // No further attempt follows, so the retry log and the stop between attempts are skipped
        // and the failure is judged below.
        if (single) {
            break;
        }
        Log(id,
            "GSM CAL Re-Try for QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() fail! %d: "
            "cnf.cnfPeer.PLResult.ok = %d,cnf.cnfPeer.PLResult.power[1][0] = %f , "
            "cnf.cnfPeer.PLResult.power[1][1] = %f ,cnf.cnfPeer.PLResult.power[1][2] = %f",
            number, peer.ok, peer.power[1][0] * 0.125, peer.power[1][1] * 0.125,
            peer.power[1][2] * 0.125);
        // A stop between attempts only logs; the next attempt starts anyway.
        AnsweredCalls([id](int32_t stop) {
            LogError(id, "QUOR_Rf_Stop_Ex_r() failed! %d", stop);
        }).QUOR_Rf_Stop_Ex_r(handle, kRfStopTimeoutMs);
    }
    // Every attempt failed: the last one's failure, in the order the sequence met it.
    if (attempt.startResult != 0) {
        FailCommand(kStartName, attempt.startResult);
    }
    if (!attempt.complete) {
        FailTimeOut(kGetName, "QUOR_Rf_GetFdtDL_Lpm_512p_V5_r: loop over 100 times",
                    attempt.queryResult, true);
    }
    if (attempt.queryResult != 0) {
        FailCommand(kGetName, attempt.queryResult);
    }
    // Reached only after several attempts, when the last one started, completed and answered its
    // query but its verdict was not 1.
    LogError(id, "GSM CAL Re-Try for QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() fail!");
    Fail(4001, "QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() fail");
}

// Each round overwrites these fields, so the all-bands confirm ends up with the header and verdict
// of the last round collected; only the power and value arrays accumulate.
void CGgeFhcDtsEx512PV5Class::CopyConfirmHeader() {
    RF_DTS_512P_V5_CNF& all = *m_allBandsConfirmV5;
    const RF_DTS_512P_V5_CNF& round = *m_roundConfirmV5;
    all.AfcResult = round.AfcResult;
    all.DTSMInfo = round.DTSMInfo;
    std::memcpy(all.trailer, round.trailer, sizeof all.trailer);
    all.ok = round.ok;
}

void CGgeFhcDtsEx512PV5Class::CopyPathResult(uint32_t path, uint32_t roundStep, uint32_t index) {
    // Covers both the round's own index and the running one. The running index can pass the end
    // even when each round is within its limit, because it adds up over the rounds. The path is
    // not checked, so callers must pass a valid one.
    if (roundStep >= kDts512ReqSteps || index >= kDts512ReqSteps) {
        Fail(3000, ErrorDetailIndexOutOfRange("RF_DTS_512P_V5_CNF"));
    }
    m_allBandsConfirmV5->power[path][index] = m_roundConfirmV5->power[path][roundStep];
    m_allBandsConfirmV5->value[path][index] = m_roundConfirmV5->value[path][roundStep];
}

// Relies on step_cnt of the round just run, so it must be called before ClearV5Round. For 80 steps
// starting at result index 160, round step 0 goes to 160 and step 79 to 239, and the index is left
// at 240 for the next round.
void CGgeFhcDtsEx512PV5Class::CollectEvaluateCalibrationResult(uint32_t* resultIndex) {
    Log(Id(),
        "CGgeFhcDtsEx512PV5Class::CollectEvaluateCalibrationResult(), currentTargetResultListIdx "
        "=[%u]",
        *resultIndex);
    Log(Id(), "CGgeFhcDtsEx512PV5Class::CollectEvaluateCalibrationResult(), step_cnt =[%d]",
        static_cast<int>(m_roundRequestV5->step_cnt));
    CopyConfirmHeader();
    for (uint32_t i = 0; i < m_roundRequestV5->step_cnt; ++i) {
        CheckIfUserTerminate();
        CopyPathResult(kGsmRxPathMain, i, *resultIndex);
        CopyPathResult(kGsmRxPathDiversity, i, *resultIndex);
        // Advances once per step, after both paths, so main and diversity results of a step share
        // one index.
        ++*resultIndex;
    }
    if (m_roundConfirmV5->ok == 0) {
        FailRoundVerdict("QUOR_Rf_GetFdtDL_Lpm_512p_V5_r() fail, PLResult.ok = false");
    }
}

void CGgeFhcDtsEx512PV5Class::EvaluateReusltsWithoutAfc(uint32_t resultCount) {
    Log(Id(), "CGgeFhcDtsEx512PV5Class::EvaluateReusltsWithoutAfc() ");
    // Evaluation goes through the path-loss companion alone; without it the collected results are
    // not evaluated here.
    if (m_agcV5 != nullptr) {
        m_agcV5->EvaluateCalibrationResultEx(m_allBandsConfirmV5.get(), resultCount);
    }
}

}  // namespace QUORCalibrationLibrary
