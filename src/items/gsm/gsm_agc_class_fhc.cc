// CGsmAgcClass as a companion of the downlink fast-hopping items: its path-loss steps in the
// sequence records, and the offsets from the sequence's confirm. Unlike the traditional
// procedure the offset is absolute: the whole difference between the power sent and the power
// the phone measured without an offset of its own in the sequence.

#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/gsm/gsm_agc_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kBandNames[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};

// A mode at or above kGsmLnaModeCount takes the name of entry 0, so a log line can't read past the
// end of the table.
const char* ModeName(uint32_t mode) {
    return mode < kGsmLnaModeCount ? kGsmLnaModeNames[mode] : kGsmLnaModeNames[0];
}

// The phone's code of an LNA mode: 1, 2, 3, 6 and 7 keep their numbers, 4 and 5 swap.
uint32_t MapLnaModeToTarget(uint32_t mode) {
    return ConvertGsmAgcModeIndex(static_cast<int32_t>(mode));
}

// This overload writes nothing, which lets the one AddPlanSteps body fill both kinds of request.
// For DtsPathLossDss the mode of a step is kept only in m_planSteps, and the evaluation finds it
// there.
void SetStepLnaMode(DtsPathLossDss&, uint32_t) {}
void SetStepLnaMode(DtsPathLossDss512& step, uint32_t mode) {
    step.lna_mode = MapLnaModeToTarget(mode);
}

}  // namespace

// The result indexes kBandNames and the plan tables without another check, so each arranging
// method passes its band through here first. The sign is tested before the cast, because a
// negative number would turn into a huge index.
uint32_t CGsmAgcClass::CheckPlanBand(int32_t band) {
    // Mends an overrun: a band above PCS1900 has no row in the tables (GSM450's row is there).
    if (band < 0 || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        const std::string detail = "band = " + std::to_string(band) + ", invalid";
        LogError(Id(), "%s", detail.c_str());
        m_errorStatus.SetError(3000, detail.c_str());
        throw m_errorStatus;
    }
    return static_cast<uint32_t>(band);
}

double CGsmAgcClass::DownlinkMHz(uint32_t band, uint16_t arfcn) {
    double frequency = 0.0;
    // Callers put the result straight into a list record, so a nonzero answer goes to Fail instead
    // of leaving 0.0 MHz as a carrier.
    if (GetGsmCarrierFrequency(band, arfcn, true, &frequency, Id()) != 0) {
        Fail(3000, "IGsmInterface::getCenterFreq");
    }
    return frequency;
}

// Points the AFC part of the request and the steps already in the list at the band's first
// path-loss carrier (table entry 0). The loop takes its bound from the list's own array, so the
// template fits both list types whatever n is.
template <typename List, typename Request>
void CGsmAgcClass::InitialisePlanHeader(uint32_t band, List* list, Request* request, uint32_t n) {
    // A nonzero pl_cal means that path-loss steps were already arranged. Going on would move the
    // AFC carrier to a later band, and would also overwrite the frequencies of those path-loss
    // steps, since n counts them too.
    if (request->pl_cal != 0) {
        return;
    }
    const uint16_t arfcn = GetMaxArfcn(band, 0);
    request->AfcDSS.band = band;
    request->AfcDSS.arfcn = arfcn;
    const double frequency = DownlinkMHz(band, arfcn);
    // The synchronisation steps already in the list move to the first path-loss carrier.
    for (uint32_t i = 0; i < n && i < sizeof list->type / sizeof list->type[0]; ++i) {
        list->freq_mhz[i] = frequency;
        list->band[i] = static_cast<uint8_t>(band);
    }
}

// Appends one step for each carrier of the band to both records, advancing the caller's two counts
// through the pointers. The caller gets the number of steps added from the difference in *k. The
// list and the request have separate counts because the list may hold earlier steps that the
// request lacks: with *n = 2 and *k = 0, the first carrier goes to list slot 2 and PathLossDSS[0].
template <typename List, typename Request>
void CGsmAgcClass::AddPlanSteps(uint32_t band, uint32_t mode, List* list, Request* request,
                                uint32_t* n, uint32_t* k, size_t eqCapacity, size_t phoneCapacity,
                                PlanStepLines lines) {
    const int s = GetDspSetPoint(band, mode);
    const double p = GetCellPower(band, mode);
    // The gain is in eighths of a dB, cut toward zero. A set point of -20 and a cell power of
    // -60.3 give 40.3 * 8 = 322.4, stored as 322; a difference of -10.3 gives -82.4, stored as
    // -82.
    const auto gain = static_cast<int16_t>(std::trunc((s - p) * 8.0));
    for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
        Owner().CheckIfUserTerminate();
        const uint16_t arfcn = GetMaxArfcn(band, entry);
        // The marker ends the band's carriers and no entry before it is skipped, so the nth step
        // added belongs to table entry n. The callers depend on this when they record i - first as
        // the entry.
        if (arfcn == kGsmAgcEndOfBand) {
            break;
        }
        if (*n >= eqCapacity || *k >= phoneCapacity) {
            // The FHC item sizes its rounds; a band that does not fit must not overwrite the
            // records beyond their end.
            Fail(3000, ErrorDetailIndexOutOfRange("PathLossDSS"));
        }
        const uint32_t i = *n;
        list->type[i] = kDtsStepPathLoss;
        list->freq_mhz[i] = DownlinkMHz(band, arfcn);
        list->frame_cnt[i] = 1;
        list->power_dbm[i] = p;
        list->band[i] = static_cast<uint8_t>(band);
        auto& step = request->PathLossDSS[*k];
        step.band = band;
        step.Arfcn = arfcn;
        for (int16_t& g : step.gain) {
            g = gain;
        }
        step.flag = 1;
        SetStepLnaMode(step, mode);
        if (lines == PlanStepLines::kTargetSetting) {
            Log(Id(), "targetSetting.PathLossDSS[%d].band = %s, PathLossDSS[%d].Arfcn = %d",
                static_cast<int>(*k), kBandNames[band], static_cast<int>(*k), arfcn);
            Log(Id(), "PathLossDSS[%d].gain[0~5] = %d (dspSetPoint(%d) - DLCellpower(%.1f))*8",
                static_cast<int>(*k), gain, s, p);
        } else {
            if (lines == PlanStepLines::kBandAndGain) {
                Log(Id(), "sMsSettings.PathLossDSS[%u].band  = %s", *k, kBandNames[band]);
            }
            Log(Id(), "PathLossDSS[%u].Arfcn = %d, gain[0]~gain[5] = %d ( %d - %f )", *k, arfcn,
                gain, s, p);
        }
        ++*n;
        ++*k;
    }
}

// Adds the High mode steps of one band behind whatever the records already hold. When High is not
// to be calibrated, the method returns with the records and counts untouched, though an invalid
// band has already thrown by then.
void CGsmAgcClass::ArrangeCalibrationPlan(int32_t bandNumber, DtsEqList* list, RF_DTS_REQ* request,
                                          uint32_t* eqCount, uint32_t* phoneIndex) {
    Log(Id(), "CGsmAgcClass::ArrangeCalibrationPlan()");
    const uint32_t band = CheckPlanBand(bandNumber);
    if (!GsmLnaModeCalibrationIsNeed(kGsmLnaHigh)) {
        return;
    }
    InitialisePlanHeader(band, list, request, *eqCount);
    const uint32_t first = *phoneIndex;
    // Clears the band's row from the first free slot to its end, so that steps of an earlier plan
    // can't pass for steps of this one. Slots below the first free one are kept.
    for (uint32_t i = first; i < kDtsReqSteps; ++i) {
        m_planSteps[band][i] = PlanStep{};
    }
    AddPlanSteps(band, kGsmLnaHigh, list, request, eqCount, phoneIndex, kDtsEqSteps, kDtsReqSteps,
                 PlanStepLines::kBandAndGain);
    for (uint32_t i = first; i < *phoneIndex; ++i) {
        // The entry is counted from the start of this mode's steps. With first = 3 and three
        // carriers, slots 3, 4 and 5 refer to table entries 0, 1 and 2.
        m_planSteps[band][i] = {1, kGsmLnaHigh, static_cast<uint16_t>(i - first)};
    }
    // *phoneIndex is a running count, so step_cnt also covers the steps that were in the request
    // before this call.
    request->step_cnt = static_cast<uint8_t>(*phoneIndex);
    list->total_steps = *eqCount;
    // Set only after the steps are in place, because InitialisePlanHeader takes a nonzero value as
    // a sign that the header is done. EvaluateCalibrationResult later looks for the same 1.
    request->pl_cal = 1;
}

// Adds the Middle steps and then the Low steps of one band, each only if its calibration is
// needed. Both modes share the band's row of m_planSteps with the High steps; the mode kept in
// each slot tells them apart at evaluation.
void CGsmAgcClass::ArrangeLNACalibrationPlan(int32_t bandNumber, DtsEqList* list,
                                             RF_DTS_REQ* request, uint32_t* eqCount,
                                             uint32_t* phoneIndex) {
    const bool middle = GsmLnaModeCalibrationIsNeed(kGsmLnaMiddle);
    const bool low = GsmLnaModeCalibrationIsNeed(kGsmLnaLow);
    if (!middle && !low) {
        return;
    }
    Log(Id(), "CGsmAgcClass::ArrangeLNACalibrationPlan()");
    const uint32_t band = CheckPlanBand(bandNumber);
    InitialisePlanHeader(band, list, request, *eqCount);
    // Clearing starts at the current count, so High steps that ArrangeCalibrationPlan recorded
    // below it in the same request survive.
    for (uint32_t i = *phoneIndex; i < kDtsReqSteps; ++i) {
        m_planSteps[band][i] = PlanStep{};
    }
    for (const uint32_t mode : {kGsmLnaMiddle, kGsmLnaLow}) {
        if (!(mode == kGsmLnaMiddle ? middle : low)) {
            continue;
        }
        const uint32_t first = *phoneIndex;
        AddPlanSteps(band, mode, list, request, eqCount, phoneIndex, kDtsEqSteps, kDtsReqSteps,
                     PlanStepLines::kGainOnly);
        for (uint32_t i = first; i < *phoneIndex; ++i) {
            m_planSteps[band][i] = {1, mode, static_cast<uint16_t>(i - first)};
        }
    }
    request->step_cnt = static_cast<uint8_t>(*phoneIndex);
    request->pl_cal = 1;
}

// m_planStepsEx has one slot per request step and no row per band, and ArrangeCalibrationPlanEx
// writes only the slots it fills. The reset therefore belongs before the first band of a sequence:
// between two bands it would wipe the steps of the first.
void CGsmAgcClass::ResetPlanStepsEx() {
    std::memset(m_planStepsEx, 0, sizeof m_planStepsEx);
}

// Arranges all the modes of one band in a single call. Successive bands go into the same records
// through the running counts. steps[band][mode] receives the number of steps added and is left
// alone for a mode that is bypassed.
void CGsmAgcClass::ArrangeCalibrationPlanEx(int32_t bandNumber, DtsEqList512* list,
                                            RF_DTS_512P_REQ* request, uint32_t steps[5][8],
                                            uint32_t* eqCount, uint32_t* phoneIndex) {
    Log(Id(), "CGsmAgcClass::ArrangeCalibrationPlanEx()");
    const uint32_t band = CheckPlanBand(bandNumber);
    const uint32_t maxMode = GetMaxLnaModeNum();
    for (uint32_t mode = kGsmLnaHigh; mode <= maxMode && mode < kGsmLnaModeCount; ++mode) {
        Owner().CheckIfUserTerminate();
        // HoldsLnaMode asks whether the item's path-loss table can keep the mode; in
        // GsmAgcRecordFamily the entry type of the phone's table decides. A mode without a field
        // would be measured with nowhere to store its offset.
        if (mode == kGsmLnaWCoef || !HoldsLnaMode(mode) || !GsmLnaModeCalibrationIsNeed(mode)) {
            Log(Id(), "CGsmAgcClass::ArrangeCalibrationPlanEx(): By pass %s mode", ModeName(mode));
            continue;
        }
        if (!ModeAppliesToBand(mode, band)) {
            Log(Id(), "CGsmAgcClass::ArrangeCalibrationPlanEx(): By pass %s mode [%s]",
                kBandNames[band], ModeName(mode));
            continue;
        }
        const uint32_t first = *phoneIndex;
        InitialisePlanHeader(band, list, request, *eqCount);
        AddPlanSteps(band, mode, list, request, eqCount, phoneIndex, kDtsEqSteps512,
                     kDts512ReqSteps, PlanStepLines::kTargetSetting);
        for (uint32_t i = first; i < *phoneIndex; ++i) {
            m_planStepsEx[i] = {band, mode, static_cast<uint16_t>(i - first)};
        }
        steps[band][mode] = *phoneIndex - first;
        Log(Id(),
            "CGsmAgcClass::ArrangeCalibrationPlanEx(): Band = [%s]  LNAmode = [%s]  Steps = [%d]",
            kBandNames[band], ModeName(mode), static_cast<int>(steps[band][mode]));
        Log(Id(),
            "CGsmAgcClass::ArrangeCalibrationPlanEx(): currTargetListMaxIdx = [%d]  "
            "currEqListMaxIdx = [%d] ",
            static_cast<int>(*phoneIndex), static_cast<int>(*eqCount));
        // Set inside the loop, so a call that bypasses every mode leaves pl_cal as it was. From
        // the second arranged mode on, it also makes InitialisePlanHeader return at once.
        request->pl_cal = 1;
    }
    request->step_cnt = static_cast<uint16_t>(*phoneIndex);
    list->total_steps = *eqCount;
}

// Only logs these values and judges none of them. The heading is a parameter because the LNA
// form's line starts with a blank.
void CGsmAgcClass::LogSequenceInfo(const DtsMeasurementInfo& info, const char* syncHeading) {
    const uint32_t id = Id();
    Log(id, " DTSMInfo:path_loss_cnt = %d", static_cast<int>(info.path_loss_cnt));
    Log(id, " DTSMInfo:pl_started = %d", info.pl_started);
    Log(id, "%s", syncHeading);
    Log(id, " DTSMInfo:freq_offset = %d", info.freq_offset);
    Log(id, " DTSMInfo:afc_dac = %d", info.afc_dac);
    Log(id, " DTSMInfo:arfcn = %d", info.arfcn);
    Log(id, " DTSMInfo:repeat_index = %d", info.repeat_index);
    Log(id, " DTSMInfo:state = %d", info.state);
    Log(id, " DTSMInfo:afc_dac_index = %d", info.afc_dac_index);
    Log(id, " DTSMInfo:sb_okay_cnt = %d", info.sb_okay_cnt);
    Log(id, " DTSMInfo:sb_fail_cnt = %d", info.sb_fail_cnt);
    Log(id, " DTSMInfo:fb_fail_cnt = %d", info.fb_fail_cnt);
}

// Turns the phone's reading, in eighths of a dB, into the offset and stores it cut to a whole
// number within int8_t. A cell power of -60 and a power8 of -484 (-60.5 dB) give x = 4. A power8
// of -620 gives x = 140: 127 is stored, the answer is false and x keeps 140 for the failure lines.
// Both limits are exclusive in the answer.
bool CGsmAgcClass::StoreMeasuredOffset(uint32_t band, uint32_t mode, uint32_t entry, int32_t power8,
                                       float* x) {
    // GetCellPower has to answer here what it answered when AddPlanSteps set power_dbm; any change
    // in between would end up in the offset.
    const double r = power8 / 8.0;
    *x = static_cast<float>((GetCellPower(band, mode) - r) * 8.0);
    const float limited = std::fmax(-128.0f, std::fmin(127.0f, std::trunc(*x)));
    SetPathLoss(band, mode, entry, static_cast<int8_t>(limited));
    return *x > -128.0f && *x < 127.0f;
}

// Evaluates the High steps only. The synchronisation values are logged before anything can fail,
// so they are in the log for a failed sequence too. A request without path-loss steps ends here,
// before PLResult is looked at.
void CGsmAgcClass::EvaluateCalibrationResult(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm) {
    if (!GsmLnaModeCalibrationIsNeed(kGsmLnaHigh)) {
        return;
    }
    Log(Id(), " CGsmAgcClass::EvaluateCalibrationResult()");
    LogSequenceInfo(confirm->DTSMInfo, "********* Sync. Information*********");
    if (request->pl_cal != 1) {
        return;
    }
    EvaluatePlanSteps(request, confirm, false);
}

void CGsmAgcClass::EvaluateLNACalibrationResult(const RF_DTS_REQ* request,
                                                const RF_DTS_CNF* confirm) {
    if (!GsmLnaModeCalibrationIsNeed(kGsmLnaMiddle) && !GsmLnaModeCalibrationIsNeed(kGsmLnaLow)) {
        return;
    }
    Log(Id(), " CGsmAgcClass::EvaluateLNACalibrationResult()");
    LogSequenceInfo(confirm->DTSMInfo, " ********* Sync. Information*********");
    EvaluatePlanSteps(request, confirm, true);
}

// Matches each power in the confirm with the slot of the same index in m_planSteps, which gives
// its mode and table entry. The plan must therefore still be the one this request was arranged
// with. lnaForm chooses the modes to evaluate as well as the wording of the logs and failures.
void CGsmAgcClass::EvaluatePlanSteps(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm,
                                     bool lnaForm) {
    // Tested before any power is read, so a failed sequence stores no offset. It has code 4001,
    // while an offset out of range has 4000.
    if (confirm->PLResult.ok == 0) {
        LogError(Id(), " FAIL: RX Path Loss Calibration failed");
        Fail(4001, lnaForm ? "RX Path Loss Calibration failed PLResult.ok == false"
                           : "RX Path Loss Calibration failed (PLResult.ok == false)");
    }
    Log(Id(), " sMsSettings.step_cnt = %d", request->step_cnt);
    if (request->step_cnt > 0) {
        Log(Id(), " StepIndex,      Band,     Arfcn,  LNA_Mode,  RX_Power,Gain_offset");
    }
    for (uint32_t k = 0; k < request->step_cnt && k < kDtsReqSteps; ++k) {
        const uint32_t band = request->PathLossDSS[k].band;
        // The band comes from the request and is tested first, because it is the row index of
        // m_planSteps in the second half of the condition.
        if (band >= kGsmRxPathLossBands || m_planSteps[band][k].used == 0) {
            // A step of another companion.
            if (!lnaForm) {
                Log(Id(), " skip w coef @ %s, %d",
                    band < kGsmRxPathLossBands ? kBandNames[band] : "", static_cast<int>(k));
            }
            continue;
        }
        const PlanStep& step = m_planSteps[band][k];
        const uint32_t mode = step.lnaMode;
        // High, Middle and Low steps can stand in one request, so each form passes over the
        // other's steps without a log line.
        if (lnaForm ? mode != kGsmLnaMiddle && mode != kGsmLnaLow : mode != kGsmLnaHigh) {
            continue;
        }
        float x = 0.0f;
        const bool inRange =
            StoreMeasuredOffset(band, mode, step.entry, confirm->PLResult.power[k], &x);
        const uint16_t arfcn = GetMaxArfcn(band, step.entry);
        // The last column is the stored value, already cut and limited. For a step out of range it
        // differs from the x in the failure line below.
        Log(Id(), "%10d,%10s,%10d,%10s,%10f,%10d", static_cast<int>(k), kBandNames[band], arfcn,
            ModeName(mode), confirm->PLResult.power[k] / 8.0, GetPathLoss(band, mode, step.entry));
        if (inRange) {
            continue;
        }
        if (lnaForm) {
            LogError(Id(),
                     " CGsmAgcClass::EvaluateLNACalibrationResult() gain offset over range: -128 ~ "
                     "127");
        } else {
            m_reportManager.ResetProperties();
            const std::string item = std::string(kBandNames[band]) + "-Channel" +
                                     std::to_string(arfcn) + "-LNA" + "High" + "-RxLossDAC";
            // The report gets x before limiting, so it shows how far the offset lies outside the
            // limits. Only the High form makes this entry; the LNA form just logs.
            m_reportManager.CheckAndReport(item.c_str(), "", static_cast<double>(x), 127.0, -128.0);
            LogError(
                Id(),
                " CGsmAgcClass::EvaluateCalibrationResult() gain offset over range: -128 ~ 127");
        }
        LogError(Id(), " FAIL: Arfcn = %d ,Gain_offset = %f", arfcn, static_cast<double>(x));
        Fail(4000, !lnaForm             ? "gain_offset(HIGH)"
                   : mode == kGsmLnaLow ? "gain offset(LOW)"
                                        : "gain offset(MIDDLE)");
    }
}

// Evaluates the steps of every band and mode in one pass. It takes no request: band, mode and
// entry come from m_planStepsEx alone, so totalSteps has to be the count that the arranging calls
// reached.
void CGsmAgcClass::EvaluateCalibrationResultEx(const RF_DTS_512P_CNF* confirm,
                                               uint32_t totalSteps) {
    bool anyMode = false;
    const uint32_t maxMode = GetMaxLnaModeNum();
    for (uint32_t mode = kGsmLnaHigh; mode <= maxMode && mode < kGsmLnaModeCount; ++mode) {
        anyMode = anyMode || (mode != kGsmLnaWCoef && GsmLnaModeCalibrationIsNeed(mode));
    }
    // With no path-loss mode to calibrate, the method returns before PLResult.ok is tested, and a
    // failed path-loss result then raises nothing here.
    if (!anyMode) {
        return;
    }
    Log(Id(), " CGsmAgcClass::EvaluateCalibrationResultEx() totalResultStepsIdx[%d]",
        static_cast<int>(totalSteps));
    LogSequenceInfo(confirm->DTSMInfo, "********* Sync. Information*********");
    if (confirm->PLResult.ok == 0) {
        LogError(Id(), " FAIL: RX Path Loss Calibration failed (PLResult.ok  =false) ");
        Fail(4001, "RX Path Loss Calibration failed (PLResult.ok = false)");
    }
    if (totalSteps > 0) {
        Log(Id(), " StepIndex,      Band,     Arfcn,  LNA_Mode,  RX_Power, Gain_offset");
    }
    for (uint32_t k = 0; k < totalSteps && k < kDts512ReqSteps; ++k) {
        const PlanStepEx step = m_planStepsEx[k];
        const uint32_t mode = step.lnaMode;
        // The modes are listed one by one, while ArrangeCalibrationPlanEx loops over the mode
        // numbers. A mode added to the plan must be added here as well, or its steps are measured
        // and then skipped.
        const bool pathLossMode = mode == kGsmLnaHigh || mode == kGsmLnaMiddle ||
                                  mode == kGsmLnaLow || mode == kGsmLnaMiddleSawless ||
                                  mode == kGsmLnaElnaHighSensitivity ||
                                  mode == kGsmLnaElnaBypassLowMaxpin;
        if (!pathLossMode || step.band >= kGsmRxPathLossBands) {
            Log(Id(), " SKIP W coef @ %s, %d",
                step.band < kGsmRxPathLossBands ? kBandNames[step.band] : "", static_cast<int>(k));
            continue;
        }
        float x = 0.0f;
        const bool inRange =
            StoreMeasuredOffset(step.band, mode, step.entry, confirm->PLResult.power[k], &x);
        const uint16_t arfcn = GetMaxArfcn(step.band, step.entry);
        Log(Id(), "%10d,%10s,%10d,%10s,%15f,%10d", static_cast<int>(k), kBandNames[step.band],
            arfcn, ModeName(mode), confirm->PLResult.power[k] / 8.0,
            GetPathLoss(step.band, mode, step.entry));
        if (!inRange) {
            m_reportManager.ResetProperties();
            m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "GSM");
            // The channel goes into the report as a property here, whereas EvaluatePlanSteps
            // writes it into the item name.
            m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, static_cast<int>(arfcn));
            const std::string item =
                std::string(kBandNames[step.band]) + "-LNA" + ModeName(mode) + "-RxLossDAC";
            m_reportManager.CheckAndReport(item.c_str(), "", static_cast<double>(x), 127.0, -128.0);
            LogError(Id(),
                     "CGsmAgcClass::EvaluateCalibrationResult() FAIL: Arfcn = %d ,Gain_offset = "
                     "%f,  gain offset over range: -128 ~ 127",
                     arfcn, static_cast<double>(x));
            Fail(4000, std::string("gain_offset(") + ModeName(mode) + ")");
        }
    }
}

}  // namespace QUORCalibrationLibrary
