// CGsmAgcV5Class along the phone's calibration sequence: the traditional measurement of both
// paths, the steps it adds to a 512-point V5 downlink fast-hopping sequence with the path
// losses taken from that sequence's confirm, and the limit check over the result list both
// fill. The traditional correction is relative to the value the phone applied while it
// measured; the fast-hopping one is absolute, the phone measuring without its offsets.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/gsm_agc_v5_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Indexed by the band number used throughout this file. The names also become part of the report
// item names, so renaming an entry changes what the report calls its results.
constexpr const char* kBandNames[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};
constexpr unsigned int kPmTimeoutMs = 3000;
constexpr uint32_t kPmKind = 3;
constexpr uint16_t kPathLossStepMarker = 1;
// The call whose confirm holds the path-loss steps' received levels.
constexpr const char kV5ResultCall[] = "QUOR_Rf_GetFdtDL_Lpm_512p_V5_r";

// Slot 0 of the name table doubles as the answer for a mode outside 0 to 6, so a mode value taken
// from a sequence record or the result list cannot index past the table.
const char* ModeName(uint32_t mode) {
    return mode < kGsmLnaV5ModeCount ? kGsmLnaModeNamesV5[mode] : kGsmLnaModeNamesV5[0];
}

const char* BandName(uint32_t band) {
    return band < 5 ? kBandNames[band] : "";
}

// Used for the result table of the fast-hopping evaluation: a path that was not measured or is
// bypassed shows a dash, so its placeholder 0 is not read as a measured level or loss.
std::string NumberOrDash(bool valid, double value) {
    if (!valid) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

// A phone step of the V5 request: band, ARFCN, the path-loss marker, the cell power and the
// LNA mode of each path, at their byte offsets within the 20-byte entry.
void FillPhoneStep(DtsPathLossDss& step, uint32_t band, uint16_t arfcn, int16_t power8,
                   uint32_t mainMode, uint32_t divMode) {
    // The copies below do not cover bytes 10 and 11, so clearing the whole entry first keeps them
    // zero and removes whatever an earlier arrangement left there.
    step = DtsPathLossDss{};
    // The fields are placed by byte offset with memcpy, which also avoids aliasing and alignment
    // trouble. The last one, the diversity LNA mode, fills bytes 16 to 19 and so ends exactly at
    // the entry size asserted below.
    auto* bytes = reinterpret_cast<uint8_t*>(&step);
    std::memcpy(bytes + 0, &band, sizeof band);
    std::memcpy(bytes + 4, &arfcn, sizeof arfcn);
    std::memcpy(bytes + 6, &kPathLossStepMarker, sizeof kPathLossStepMarker);
    std::memcpy(bytes + 8, &power8, sizeof power8);
    std::memcpy(bytes + 12, &mainMode, sizeof mainMode);
    std::memcpy(bytes + 16, &divMode, sizeof divMode);
}
static_assert(sizeof(DtsPathLossDss) == 20, "the V5 phone step holds both LNA modes");

}  // namespace

// Declared noreturn, so it relies on Fail leaving by other means than a return. Callers use it as
// a guard and go on to index arrays with the tested value without an else branch.
void CGsmAgcV5Class::FailIndex(const char* what, const char* format, int value) {
    LogError(Id(), format, value);
    Fail(3000, ErrorDetailIndexOutOfRange(what));
}

// Writes at the index the caller chooses and leaves m_resultCount alone. The traditional procedure
// passes its running count, while the fast-hopping arrangement passes the phone step number, so
// that entry i of the list describes step i of the confirm. Index 509 is the last one accepted.
void CGsmAgcV5Class::AppendResult(const GsmAgcResultV5& result, uint32_t index) {
    if (index >= kGsmAgcResultListV5Size) {
        Fail(3000, ErrorDetailIndexOutOfRange("resultCount"));
    }
    m_resultList[index] = result;
}

// The traditional procedure.

RfPmV5Cnf CGsmAgcV5Class::MeasureStep(uint32_t band, uint16_t arfcn, const GsmCalSeqInfoV5& record,
                                      size_t step, bool changeChannel, const char* okFailure) {
    // One request measures both paths at the same ARFCN, each with its own gain and LNA mode from
    // the same column of the sequence record. The caller must pass a step within that record, as
    // it is not tested here.
    RfPmV5Req request{};
    request.band = band;
    request.arfcn = static_cast<int16_t>(arfcn);
    request.sampleCount = m_mPm;
    request.mainGain = record.mainGain[step];
    request.divGain = record.divGain[step];
    request.frameCount = static_cast<int16_t>(m_nPm);
    // {3, main LNA mode, diversity LNA mode} after the frame count.
    request.fixed[0] = kPmKind;
    request.fixed[1] = record.mainLnaMode[step];
    request.fixed[2] = record.divLnaMode[step];
    Log(Id(),
        " Target < PM : ARFCN = %d, sample per frame = %d, main gain = %d, div gain = %d, "
        "frames = %d",
        request.arfcn, request.sampleCount, request.mainGain, request.divGain, request.frameCount);
    // The instrument has to transmit on the new channel before the phone is told to measure there,
    // so this comes ahead of the measurement call.
    if (changeChannel) {
        Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeChannel_r(Id(), arfcn);
    }
    // The helper needs a name: a temporary would be destroyed at the end of this statement,
    // whereas this object lives until the method is left, and so spans the measurement and the
    // reading of its confirm.
    const CQUORCalLibTargetGsmRfStopHelper rfStop(Id());
    // Starting from a zeroed confirm means that a call which fills nothing in leaves ok at 0,
    // which the test below treats as a failure instead of taking stale levels for a measurement.
    RfPmV5Cnf confirm{};
    Calls().QUOR_Rf_Pm_V5_r(static_cast<int>(Id()), kPmTimeoutMs, &request, &confirm);
    if (confirm.ok != 1) {
        LogError(Id(), "FAIL RSSI: RfPm_Cnf_V5.ok != 1");
        Fail(4001, okFailure);
    }
    return confirm;
}

void CGsmAgcV5Class::MeasureRssiV5(int32_t band, int32_t step, int32_t entry, double rssi[2]) {
    // SequenceOf answers other bands with a zero record, which would quietly measure with zero
    // gains and modes, so the band is refused before that.
    if (band < 1 || band > static_cast<int32_t>(kGsmBandPcs1900)) {
        FailIndex("bandIdx", "bandIdx = %d, failed", band);
    }
    if (step < 0 || step >= static_cast<int32_t>(kGsmCalSeqSteps)) {
        FailIndex("seqIdx", "seqIdx = %d, failed", step);
    }
    const auto b = static_cast<uint32_t>(band);
    const auto s = static_cast<size_t>(step);
    const GsmCalSeqInfoV5 record = SequenceOf(b);
    // The main path's ARFCN is used for both paths because a single measurement covers them. The
    // end-of-band mark is not tested here; StartCalibration stops at it before calling.
    const uint16_t arfcn = GetMaxArfcnV5(b, kGsmRxPathMain, static_cast<uint32_t>(entry));
    const RfPmV5Cnf confirm =
        MeasureStep(b, arfcn, record, s, true, "QUOR_Rf_Pm_V5_r() RfPm_Cnf_V5.ok != 1");
    // The phone reports eighths of a dBm, so -500 becomes -62.5 dBm. Both values are filled in
    // whether or not the sequence step measures both paths; the caller decides from the measured
    // flags which one to use.
    rssi[0] = confirm.mainRssi / 8.0;
    rssi[1] = confirm.divRssi / 8.0;
    Log(Id(), "Main %s mode gain: %d, RSSI: %.2f", ModeName(record.mainLnaMode[s]),
        record.mainGain[s], rssi[0]);
    Log(Id(), "Div %s mode gain: %d, RSSI: %.2f", ModeName(record.divLnaMode[s]), record.divGain[s],
        rssi[1]);
}

// Walks enabled bands, then sequence steps, then ARFCN entries. Each entry is measured once for
// both paths, the table is corrected per measured path, and one result is appended for StartCheck
// to judge later.
void CGsmAgcV5Class::StartCalibration() {
    Log(Id(), "CGsmAgcV5Class::StartCalibration()");
    // A retried calibration measures again; its results replace the last attempt's.
    m_resultCount = 0;
    // The walk starts at GSM850, so the first name in the band table has no calibration here.
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        if (!IsBandEnabled(band)) {
            continue;
        }
        // The port is switched once per enabled band and before any of its levels are taken, since
        // every step of the band is measured through it.
        SwitchAndConfigRxPort(kGsmPathRx, band);
        const GsmCalSeqInfoV5 record = SequenceOf(band);
        const uint32_t steps = StepCount(record);
        for (uint32_t s = 0; s < steps; ++s) {
            Owner().CheckIfUserTerminate();
            const double p = record.cellPower[s] / 8.0;
            const uint32_t modes[2] = {record.mainLnaMode[s], record.divLnaMode[s]};
            const bool measured[2] = {record.mainMeasured[s] != 0, record.divMeasured[s] != 0};
            Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5009}).VANTIX_GGE_AGC_PreSettings_r(Id(), p);
            // The cell band needs changing only with the band's first step. Later steps of the
            // same band change the power, through the pre-settings call above, and the channel,
            // inside MeasureStep.
            if (s == 0) {
                Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011})
                    .VANTIX_GGE_AGC_ChangeCellBand_r(Id(), band);
            }
            Log(Id(), "LNA mode: (Main, Diversity) = (%s, %s)", ModeName(modes[0]),
                ModeName(modes[1]));
            Log(Id(), "Cell Power: %lf", p);
            for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
                Owner().CheckIfUserTerminate();
                const uint16_t arfcn = GetMaxArfcnV5(band, kGsmRxPathMain, entry);
                // A band may use fewer entries than the table has room for; the mark ends the
                // list, and nothing after it is measured or recorded.
                if (arfcn == kGsmAgcEndOfBand) {
                    break;
                }
                double rssi[2] = {0.0, 0.0};
                MeasureRssiV5(static_cast<int32_t>(band), static_cast<int32_t>(s),
                              static_cast<int32_t>(entry), rssi);
                for (uint32_t path = kGsmRxPathMain; path <= kGsmRxPathDiversity; ++path) {
                    if (!measured[path]) {
                        continue;
                    }
                    const char* name = path == kGsmRxPathMain ? "Main" : "Div";
                    // The loss is what was sent minus what the phone reports: -60 dBm sent and
                    // -62.5 dBm reported give 2.5 dB.
                    const double d = p - rssi[path];
                    const int old = GetPathLossV5(band, path, entry, modes[path]);
                    // The table counts in eighths of a dB and the reported level already contains
                    // the old value, so the difference is added to it. With an old value of 16 and
                    // a loss of 2.5 dB the result is 16 + 20 = 36, which is 4.5 dB.
                    const double updated = old + d * 8.0;
                    Log(Id(), "%s, Arfcn = %d, Power Diff = %f (%f - %f)", name, arfcn, d, p,
                        rssi[path]);
                    Log(Id(), "%s, Arfcn = %d, Power gain = %f (%d + %f)", name, arfcn, updated,
                        old, d * 8.0);
                    double value = 0.0;
                    // With the diversity check switched off the measured difference is discarded
                    // and 0 is stored for the diversity path, so neither the range test nor the
                    // old value matters for it.
                    if (path == kGsmRxPathDiversity && !m_rxdCheck) {
                        // The limits apply to eighths of a dB, so the accepted losses lie strictly
                        // between -16 dB and 15.875 dB. Testing for "inside" and negating it also
                        // rejects a NaN, which would pass a plain comparison against the two
                        // bounds.
                        Log(Id(), "Bypass RXD gain check. ");
                    } else if (!(updated > -128.0 && updated < 127.0)) {
                        LogError(Id(), "gain_offset overflow. It should be -128~127 ");
                        Fail(4000, "gain_offset");
                    } else {
                        value = std::trunc(updated);
                    }
                    // The value passes through int16_t so that a negative loss keeps its two's
                    // complement bit pattern in the unsigned parameter; GetPathLossV5 returns it
                    // signed again. Truncation goes toward zero, so -20.7 is stored as -20.
                    SetPathLossV5(band, path, entry, modes[path],
                                  static_cast<uint16_t>(static_cast<int16_t>(value)));
                }
                // One result covers both paths of the entry, so it is added after the path loop.
                // Its cellPower stays 0 here, because only the fast-hopping evaluation reads that
                // field.
                GsmAgcResultV5 result{};
                result.band = band;
                result.mainLnaMode = modes[0];
                result.divLnaMode = modes[1];
                result.entry = static_cast<uint16_t>(entry);
                result.mainMeasured = measured[0] ? 1 : 0;
                result.divMeasured = measured[1] ? 1 : 0;
                AppendResult(result, m_resultCount);
                ++m_resultCount;
            }
        }
    }
}

// Steps of the 512-point V5 downlink fast-hopping sequence.

void CGsmAgcV5Class::ArrangeCalibrationPlan(int32_t bandNumber, DtsEqList512* eqList,
                                            RF_DTS_512P_V5_REQ* req,
                                            uint32_t stepsBySeq[5][kGsmAgcV5StepColumns],
                                            int32_t* eqCount, int32_t* targetCount) {
    Log(Id(), " CGsmAgcV5Class::ArrangeCalibrationPlan()");
    if (bandNumber < 1 || bandNumber > static_cast<int32_t>(kGsmBandPcs1900)) {
        FailIndex("bandIdx", "bandIdx = %d, failed", bandNumber);
    }
    // Only a negative count is refused at once. A full list is not an error until an entry has to
    // be added, so a band without steps still passes with one.
    if (*eqCount < 0) {
        FailIndex("currEqListMaxIdx", "currEqListMaxIdx = %d, failed", *eqCount);
    }
    const auto band = static_cast<uint32_t>(bandNumber);
    const GsmCalSeqInfoV5 record = SequenceOf(band);
    const uint32_t steps = StepCount(record);
    // pl_cal tells whether a path-loss step has been arranged in this request yet. It is set to 1
    // after the first sequence step, so the calls for further bands append to the list instead of
    // clearing what the first band recorded.
    if (req->pl_cal == 0 && steps > 0) {
        // A new sequence: what an earlier one arranged must not be taken for the steps of the
        // other companions of this one.
        std::memset(m_resultList, 0, sizeof m_resultList);
    }
    for (uint32_t s = 0; s < steps; ++s) {
        Owner().CheckIfUserTerminate();
        const int16_t p8 = record.cellPower[s];
        const uint32_t mainMode = record.mainLnaMode[s];
        const uint32_t divMode = record.divLnaMode[s];
        if (req->pl_cal == 0) {
            // The synchronisation steps already listed move to the band's first carrier.
            const uint16_t first = GetMaxArfcnV5(band, kGsmRxPathMain, 0);
            const double f0 = DownlinkMHz(band, first);
            for (int32_t i = 0; i < *eqCount && i < static_cast<int32_t>(kDtsEqSteps512); ++i) {
                eqList->freq_mhz[i] = f0;
                eqList->band[i] = static_cast<uint8_t>(band);
            }
            // The phone's own synchronisation carrier must follow the instrument's, otherwise the
            // phone would listen on another frequency than the one the entries above now transmit.
            req->AfcDSS.band = band;
            req->AfcDSS.arfcn = first;
        }
        Log(Id(), "LNA mode: (Main, Diversity) = (%s, %s)", ModeName(mainMode), ModeName(divMode));
        // Remembering the count at the start lets the number of phone steps of this sequence step
        // be taken as a difference. A band that begins with the end-of-band mark yields 0.
        const int32_t k0 = *targetCount;
        for (uint32_t entry = 0; entry < kGsmAgcEntryCount; ++entry) {
            const uint16_t arfcn = GetMaxArfcnV5(band, kGsmRxPathMain, entry);
            if (arfcn == kGsmAgcEndOfBand) {
                break;
            }
            // The records and the result list end where they end, whatever the caller counted.
            if (*eqCount >= static_cast<int32_t>(kDtsEqSteps512)) {
                FailIndex("currEqListMaxIdx", "currEqListMaxIdx = %d, failed", *eqCount);
            }
            if (*targetCount < 0 || *targetCount >= static_cast<int32_t>(kDts512ReqSteps)) {
                FailIndex("currTargetListMaxIdx", "currTargetListMaxIdx = %d, failed",
                          *targetCount);
            }
            // The two lists have separate positions because the instrument's list also holds the
            // synchronisation steps. With 10 of those listed and no phone step yet, the first
            // carrier becomes instrument entry 10 and phone step 0; from there both advance
            // together, one instrument entry per phone step.
            const auto e = static_cast<size_t>(*eqCount);
            eqList->frame_cnt[e] = 1;
            eqList->freq_mhz[e] = DownlinkMHz(band, arfcn);
            eqList->type[e] = kDtsStepPathLoss;
            // The record keeps the power in eighths of a dBm, which the phone step takes as it is,
            // while the instrument list wants dBm: -480 becomes -60.
            eqList->power_dbm[e] = p8 / 8.0;
            eqList->band[e] = static_cast<uint8_t>(band);
            ++*eqCount;

            const auto t = static_cast<uint32_t>(*targetCount);
            FillPhoneStep(req->PathLossDSS[t], band, arfcn, p8, mainMode, divMode);
            Log(Id(), "targetSetting.PathLossDSS[%d].band = %s, PathLossDSS[%d].Arfcn = %d",
                static_cast<int>(t), BandName(band), static_cast<int>(t), arfcn);
            GsmAgcResultV5 result{};
            result.band = band;
            result.mainLnaMode = mainMode;
            result.divLnaMode = divMode;
            result.entry = static_cast<uint16_t>(entry);
            result.cellPower = p8;
            result.mainMeasured = record.mainMeasured[s] != 0 ? 1 : 0;
            result.divMeasured = record.divMeasured[s] != 0 ? 1 : 0;
            // The index is the phone step number and not a running count of this item.
            // EvaluateCalibrationResultEx reads the confirm's levels by the same number, so the
            // two must not drift apart.
            AppendResult(result, t);
            ++*targetCount;
        }
        stepsBySeq[band][s] = static_cast<uint32_t>(*targetCount - k0);
        Log(Id(),
            "CGsmAgcV5Class::ArrangeCalibrationPlan(): Band = [%s]  LNAmode = [%s, %s]  Steps = "
            "[%d]",
            BandName(band), ModeName(mainMode), ModeName(divMode),
            static_cast<int>(stepsBySeq[band][s]));
        Log(Id(),
            "CGsmAgcV5Class::ArrangeCalibrationPlan(): currTargetListMaxIdx = [%d]  "
            "currEqListMaxIdx = [%d] ",
            *targetCount, *eqCount);
        req->pl_cal = 1;
    }
    // Both totals include everything arranged so far, earlier bands too, so each call replaces
    // them with a larger or equal count. They are written only after the loop, when the counts are
    // final for this band.
    req->step_cnt = static_cast<uint16_t>(*targetCount);
    eqList->total_steps = static_cast<uint32_t>(*eqCount);
}

// Must follow the arrangement of the same sequence: the confirm carries levels only, and the band,
// modes, entry and cell power of each step come from the result list.
void CGsmAgcV5Class::EvaluateCalibrationResultEx(const RF_DTS_512P_V5_CNF* cnf, uint32_t n) {
    Log(Id(), " CGsmAgcV5Class::EvaluateCalibrationResultEx() totalResultStepsIdx[%u]", n);
    if (n > kDts512ReqSteps) {
        FailIndex("totalResultStepsIdx", "totalResultStepsIdx = %d, failed", static_cast<int>(n));
    }
    // This hands the arranged entries over to StartCheck, which looks at as many entries as this
    // count says. The arrangement itself never sets it.
    m_resultCount = n;
    LogSequenceInfo(cnf->DTSMInfo, "********* Sync. Information*********");
    if (cnf->ok == 0) {
        LogError(Id(), " FAIL: RX Path Loss Calibration failed (PLResult.ok  =false) ");
        Fail(4001, "RX Path Loss Calibration failed (PLResult.ok = false)");
    }
    if (n > 0) {
        Log(Id(),
            " StepIndex,      Band,     Arfcn,    LNA Mode(M),    LNA Mode(D), Cell Power, RX "
            "Power(M), RX Power(D), PathLoss(M), PathLoss(D)");
    }
    for (uint32_t i = 0; i < n; ++i) {
        Owner().CheckIfUserTerminate();
        const GsmAgcResultV5& r = m_resultList[i];
        const uint32_t band = r.band;
        // Both modes 0 marks a step that this item did not arrange, which holds because the list
        // is cleared when a new sequence begins. Its levels belong to another companion and must
        // not reach the table.
        if (r.mainLnaMode == 0 && r.divLnaMode == 0) {
            Log(Id(), " SKIP W coef @ %s, %d", BandName(band), static_cast<int>(i));
            continue;
        }
        // The instrument sent the cell power to the eighth of a dB; so is it compared.
        const double c = r.cellPower / 8.0;
        const bool mainValid = r.mainMeasured != 0 && !IsCarkitBypassed(band, kGsmPathRx);
        // Unlike the main path, diversity also depends on the check switch. When it is off, the
        // table keeps its former diversity value, where the traditional procedure would store 0.
        const bool divValid =
            r.divMeasured != 0 && !IsCarkitBypassed(band, kGsmPathRxDiversity) && m_rxdCheck;
        const double rxMain = cnf->power[0][i] / 8.0;
        const double rxDiv = cnf->power[1][i] / 8.0;
        // A level no receiver measures would give a loss the table's 16 bits cannot hold.
        if (mainValid) {
            JudgePhoneReading(Id(), m_errorStatus, kV5ResultCall, rxMain, kRssiReadingDbm);
        }
        if (divValid) {
            JudgePhoneReading(Id(), m_errorStatus, kV5ResultCall, rxDiv, kRssiReadingDbm);
        }
        // This is the complete loss in eighths of a dB, with no old value added: -60 dBm sent and
        // -62.5 dBm received give 20. A path that does not count gets 0, which passes the range
        // test below.
        const double lm8 = mainValid ? (c - rxMain) * 8.0 : 0.0;
        const double ld8 = divValid ? (c - rxDiv) * 8.0 : 0.0;
        if (mainValid) {
            SetPathLossV5(band, kGsmRxPathMain, r.entry, r.mainLnaMode,
                          static_cast<uint16_t>(static_cast<int16_t>(std::trunc(lm8))));
        }
        if (divValid) {
            SetPathLossV5(band, kGsmRxPathDiversity, r.entry, r.divLnaMode,
                          static_cast<uint16_t>(static_cast<int16_t>(std::trunc(ld8))));
        }
        const uint16_t mainArfcn = GetMaxArfcnV5(band, kGsmRxPathMain, r.entry);
        const uint16_t divArfcn = GetMaxArfcnV5(band, kGsmRxPathDiversity, r.entry);
        Log(Id(), "%10d,%10s,%10d,%15s,%15s,%11f,%12s,%12s,%12s,%12s", static_cast<int>(i),
            BandName(band), mainArfcn, ModeName(r.mainLnaMode), ModeName(r.divLnaMode), c,
            NumberOrDash(mainValid, rxMain).c_str(), NumberOrDash(divValid, rxDiv).c_str(),
            NumberOrDash(mainValid, lm8 / 8.0).c_str(), NumberOrDash(divValid, ld8 / 8.0).c_str());
        // The reporter keeps its properties between calls. Resetting them for each step prevents
        // the diversity channel set further down from labelling a later main-path result.
        m_reportManager.ResetProperties();
        m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "GSM");
        m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, static_cast<int>(mainArfcn));
        // The bounds themselves count as out of range, matching the traditional procedure. The
        // argument is in eighths of a dB, which is why the reports below carry no unit.
        auto outOfRange = [](double x) { return x <= -128.0 || x >= 127.0; };
        if (outOfRange(lm8)) {
            const std::string item =
                std::string(BandName(band)) + "-LNA-" + ModeName(r.mainLnaMode) + "-PRxLossDAC";
            m_reportManager.CheckAndReport(item.c_str(), "", lm8, 127.0, -128.0);
            LogError(Id(),
                     "CGsmAgcV5Class::EvaluateCalibrationResult() FAIL: Arfcn = %d , Path Loss = "
                     "%f, path loss over range: -128 ~ 127",
                     mainArfcn, lm8);
            Fail(4000, "path loss(main)");
        }
        // Reached only when the main path was in range, since Fail does not return. A step with
        // both paths out of range is therefore reported for the main path alone.
        if (outOfRange(ld8)) {
            m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, static_cast<int>(divArfcn));
            const std::string item =
                std::string(BandName(band)) + "-LNA-" + ModeName(r.divLnaMode) + "-DRxLossDAC";
            m_reportManager.CheckAndReport(item.c_str(), "", ld8, 127.0, -128.0);
            LogError(Id(),
                     "CGsmAgcV5Class::EvaluateCalibrationResult() FAIL: Arfcn = %d , Path Loss = "
                     "%f, path loss over range: -128 ~ 127",
                     divArfcn, ld8);
            Fail(4000, "path loss(div)");
        }
    }
}

// The limit check.

void CGsmAgcV5Class::StartCheck() {
    Log(Id(), "CGsmAgcV5Class::StartCheck: RSSI");
    AddReportLine("[AGC Calibration]");
    bool pass = true;
    const uint32_t count =
        m_resultCount < kGsmAgcResultListV5Size ? m_resultCount : kGsmAgcResultListV5Size;
    // The count is capped because the evaluation takes it from its caller and tests it against the
    // request's step limit, not against the size of this list.
    for (uint32_t i = 0; i < count; ++i) {
        Owner().CheckIfUserTerminate();
        const GsmAgcResultV5& r = m_resultList[i];
        const uint32_t band = r.band;
        // The band test comes before IsBandEnabled and before the band indexes the limit arrays,
        // which have five rows.
        if ((r.mainLnaMode == 0 && r.divLnaMode == 0) || band >= 5 || !IsBandEnabled(band)) {
            continue;
        }
        const bool mainValid = r.mainMeasured != 0 && !IsCarkitBypassed(band, kGsmPathRx);
        const bool divValid = r.divMeasured != 0 && !IsCarkitBypassed(band, kGsmPathRxDiversity);
        char line[200];
        // The heading is repeated whenever the band differs from the previous list entry, so it
        // relies on the entries of one band standing together, as both procedures write them.
        if (i == 0 || band != m_resultList[i - 1].band) {
            std::snprintf(line, sizeof line, "Band: (%s)", BandName(band));
            AddReportLine(line);
            AddReportLine(
                "Arfcn, PathLoss(M), PathLoss(D), MAX(M), MAX(D), MIN(M), MIN(D), Check Result");
        }
        const int gm = mainValid ? GetPathLossV5(band, kGsmRxPathMain, r.entry, r.mainLnaMode) : 0;
        const int gd =
            divValid ? GetPathLossV5(band, kGsmRxPathDiversity, r.entry, r.divLnaMode) : 0;
        // Modes and entries outside the limit arrays fall back to index 0, which keeps the reads
        // below in bounds.
        const uint32_t mm = r.mainLnaMode < kGsmLnaModeCount ? r.mainLnaMode : 0;
        const uint32_t dm = r.divLnaMode < kGsmLnaModeCount ? r.divLnaMode : 0;
        const uint32_t e = r.entry < kGsmAgcEntryCount ? r.entry : 0;
        const double maxM = m_maxLoss[band][mm][e];
        const double minM = m_minLoss[band][mm][e];
        const double maxD = m_maxLossRxd[band][dm][e];
        const double minD = m_minLossRxd[band][dm][e];
        // An unmeasured path counts as 0 against its limits.
        if (gm < minM * 8.0 || gm > maxM * 8.0 || gd < minD * 8.0 || gd > maxD * 8.0) {
            pass = false;
        }
        const char* verdict = pass ? "PASS" : "FAIL";
        const uint16_t mainArfcn = GetMaxArfcnV5(band, kGsmRxPathMain, r.entry);
        const uint16_t divArfcn = GetMaxArfcnV5(band, kGsmRxPathDiversity, r.entry);
        Log(Id(),
            "%s: BAND = %8s, LNA mode = (%15s,%15s), Arfcn = %5d, PathLoss = (%.3f, %.3f) , MAX: "
            "(%.3f, %.3f), MIN: (%.3f, %.3f)",
            verdict, BandName(band), ModeName(r.mainLnaMode), ModeName(r.divLnaMode), mainArfcn,
            gm / 8.0, gd / 8.0, maxM, maxD, minM, minD);
        // The report line shows the table's stored values even for a path that was not measured,
        // while the verdict, the log and the report items below use 0 for that path.
        std::snprintf(line, sizeof line, "%d, %.3f, %.3f, %.3f, %.3f, %.3f, %.3f, %s", mainArfcn,
                      GetPathLossV5(band, kGsmRxPathMain, r.entry, r.mainLnaMode) / 8.0,
                      GetPathLossV5(band, kGsmRxPathDiversity, r.entry, r.divLnaMode) / 8.0, maxM,
                      maxD, minM, minD, verdict);
        AddReportLine(line);
        m_reportManager.ResetProperties();
        m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "GSM");
        m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, static_cast<int>(mainArfcn));
        std::string item =
            std::string(BandName(band)) + "-LNA-" + ModeName(r.mainLnaMode) + "-PRxLoss";
        m_reportManager.CheckAndReport(item.c_str(), "dB", gm / 8.0, maxM, minM);
        // The channel property has to change before the diversity item is reported, because its
        // entry may carry another ARFCN than the main path's.
        m_reportManager.SetProperty(REPORT_PROPERTY_DL_CHANNEL, static_cast<int>(divArfcn));
        item = std::string(BandName(band)) + "-LNA-" + ModeName(r.divLnaMode) + "-DRxLoss";
        m_reportManager.CheckAndReport(item.c_str(), "dB", gd / 8.0, maxD, minD);
        // Failing comes last so that the offending entry still gets its log line, report line and
        // both report items. Entries after it are not checked, which is also why pass needs no
        // reset inside the loop.
        if (!pass) {
            Fail(4000, "path loss");
        }
    }
}

}  // namespace QUORCalibrationLibrary
