// The result checks of the delegator: every value of a data unit against its check range,
// one report row per value, the table header before a check's first failed row, 4000 on the
// status for each failed value, and the code of the first failed value returned. Missing data
// throw 3000; the driver turns that into its own result.

#include <cmath>
#include <cstdlib>

#include "fhc/calibration_delegator.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// Passed as the first argument to the unit getters of the Tx checks, so counts, gains and losses
// are read from one and the same set. Changing it in one call but not in the others would compare
// values with counts that belong elsewhere.
constexpr uint8_t kResultSet = 1;
constexpr uint32_t kSummaryCheckResult = 24;

// By check (middle PA gain, middle coupler loss, subband PA gain, subband coupler loss) and
// RAT.
constexpr uint32_t kTxCodes[4][2] = {{2705, 7002}, {2706, 7003}, {2707, 7004}, {2708, 7005}};
// The index order differs from kTxCodes: here the RAT comes first and the path second. RAT 0 with
// path 1 gives 2710, while RAT 1 with path 0 gives 7006.
constexpr uint32_t kRxCodes[2][2] = {{2709, 2710}, {7006, 7007}};
// These values are the row numbers of kTxCodes, so a new check needs its row at the same position.
// kSubbandPaGain = 2 selects {2707, 7004}.
enum : uint32_t { kMidPaGain = 0, kMidCouplerLoss = 1, kSubbandPaGain = 2, kSubbandLoss = 3 };

// Report property keys.
enum : int {
    // The numbers are the keys given to the report manager, and the gaps between them are
    // deliberate values, not a sequence to renumber. Some keys hold for a whole unit and are set
    // by the two Set...UnitProperties methods; others change per value and are set inside the
    // check loops.
    kKeyName = 0,
    kKeyBand = 2,
    kKeyUlFreq = 5,
    kKeyDlFreq = 6,
    kKeyRoute = 10,
    kKeyFe = 13,
    kKeySx = 14,
    kKeySxText = 15,
    kKeyFeLgp = 16,
    kKeyBw = 18,
    kKeyPowStep = 23,
    kKeyCarkit = 36,
    kKeyLeading = 41,
    kKeyCalIdx = 42,
    kKeyBwIdx = 43,
    kKeyAnchor = 44,
    kKeyAnt = 45,
    kKeyT2Path = 46,
    kKeyPowMode = 47,
    kKeyRxPowerMode = 48,
    kKeyCalType = 49,
};

const char* PathName(uint32_t path) {
    return path == 0 ? "RXM" : "RXD";
}

const char* PowerModeName(uint32_t mode) {
    return mode == 0 ? "HPM" : "LPM";
}

// Index 0 is RXM and index 1 is RXD, as in PathName. {true, false} gives "FAIL (RXD)", {false,
// true} gives "FAIL (RXM)". A path whose check was bypassed keeps its initial true and so reads as
// passed.
std::string PassText(const bool passed[2]) {
    if (passed[0] && passed[1]) {
        return "PASS";
    }
    if (passed[0]) {
        return "FAIL (RXD)";
    }
    return passed[1] ? "FAIL (RXM)" : "FAIL (RXM,RXD)";
}

}  // namespace

// RAT 0 takes the first column and any other RAT the second, so RAT 0 with kMidCouplerLoss gives
// 2706 and RAT 1 gives 7003. The check number indexes the table directly and must be one of the
// four enum values.
uint32_t CCalibrationDelegator::TxCode(uint32_t check) const {
    return kTxCodes[check][m_rat == 0 ? 0 : 1];
}

// Both indexes are folded to 0 or 1, so a RAT above 1 still maps to the second row. CheckRxFamily
// therefore tests for such a RAT itself before it asks for the first failure code.
uint32_t CCalibrationDelegator::RxCode(uint32_t path) const {
    return kRxCodes[m_rat == 0 ? 0 : 1][path == 0 ? 0 : 1];
}

// The line goes to the log in full, while the raised error carries just the qualified method name.
// Callers go on to use the value they looked for without an else branch, so they depend on Raise
// leaving by an exception.
void CCalibrationDelegator::MissingData(const char* name, const std::string& line) {
    LogError(m_handleId, "%s", line.c_str());
    Raise(3000, Qualified(name));
}

// One failed value: 4000 with the check text, the header before the check's first failure.
namespace {
// Holds pointers to the status and to the caller's code variable, so it must not outlive either.
// The code doubles as the "nothing has failed yet" flag: zero means the header is still due. A
// failure code of zero would break this, since the header would then come before each row.
struct FailedValue {
    CQuorErrorStatus* status;
    uint32_t handleId;
    uint32_t* code;
    void operator()(const char* checkText, uint32_t failCode, const char* header,
                    const std::string& row) const {
        // The status gets an entry for each failed value, unlike the code, which keeps the first
        // one. Three gains out of range make three 4000 entries, one header and three rows.
        status->SetError(4000, checkText);
        if (*code == 0) {
            *code = failCode;
            Log(handleId, "%s", header);
        }
        Log(handleId, "%s", row.c_str());
    }
};

// Arguments travel through C varargs, so strings must be handed over as c_str() and not as
// std::string. Temporaries such as JoinToString(...).c_str() stay alive until the call expression
// ends, which covers the formatting.
template <typename... Args>
std::string Row(const char* format, Args... args) {
    // snprintf cuts longer text at 511 characters and still terminates it, so a unit with very
    // long index or car kit lists gets a shortened log line instead of an overrun.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}
}  // namespace

// The data unit as the kind a check reads; a null unit, or one of another kind, fails 3000.
template <typename Unit>
const Unit* CCalibrationDelegator::UnitOf(const CBaseCalibrationDataUnit* pCalData,
                                          const std::string& qualified) {
    // dynamic_cast of a null pointer yields null, so the single test below catches both a missing
    // unit and one of the wrong type. Callers dereference the result at once and depend on the
    // raise for that.
    const auto* unit = dynamic_cast<const Unit*>(pCalData);
    if (unit == nullptr) {
        LogError(m_handleId, "%s() pCalData is null, failed", qualified.c_str());
        Raise(3000, ErrorDetailNullPointer("pCalData"));
    }
    return unit;
}

void CCalibrationDelegator::SetTxUnitProperties(const CTxCalibrationDataUnit& unit, bool multiCpl) {
    ReportManager& report = *m_report;
    // Properties persist in the report manager from one value to the next, so each unit starts
    // from a reset. This also drops per-value keys that remain set when an earlier check ended in
    // an exception before its RemoveProperty calls.
    report.ResetProperties();
    report.SetProperty(kKeyName, RatWord());
    report.SetProperty(kKeyLeading, multiCpl ? "Tx_Multi_CPL_Cal" : "Tx_Cal");
    report.SetProperty(kKeyBand, static_cast<unsigned int>(unit.m_band));
    report.SetProperty(kKeyCalIdx, unit.m_calIdx);
    // A multi-coupler unit is described by its bandwidth in kHz, a plain Tx unit by front end, Sx
    // list and bandwidth index. Band, calibration index and car kits are common to both.
    if (multiCpl) {
        report.SetProperty(kKeyBw, static_cast<unsigned int>(unit.m_bwKhz));
    } else {
        report.SetProperty(kKeyFe, unit.m_feIdx);
        report.SetProperty(kKeySx, JoinToString(unit.m_sxIdxList, "&").c_str());
        report.SetProperty(kKeyBwIdx, static_cast<unsigned short>(unit.m_bwIdx));
    }
    report.SetProperty(kKeyCarkit, JoinToString(unit.m_carkitList, "&").c_str());
}

// Runs three checks in a fixed order and carries on after a failure, so the log and report cover
// them all. The first failing check decides the code, while the result line names each failing
// one. With RAT 0, a coupler loss failure (2706) followed by a subband gain failure (2707) returns
// 2706 and prints "FAIL (MidCHCouplerLoss, SubbandCompensation)".
uint32_t CCalibrationDelegator::CheckTxResult(CBaseCalibrationDataUnit* pCalData) {
    const std::string qualified = Qualified("CheckTxResult");
    const auto* unit = UnitOf<CTxCalibrationDataUnit>(pCalData, qualified);
    const std::string head = Row(
        "%s() %s Unit Idx:%d, Band: %d, Cal Idx: %d, Sx Idx: (%s), Fe Idx = %d, TX BW Index: %d, "
        "TX BW KHZ: %d, Carkit: (%s)",
        qualified.c_str(), RatWord(), unit->m_unitIdx, unit->m_band, unit->m_calIdx,
        JoinToString(unit->m_sxIdxList, ", ").c_str(), unit->m_feIdx, unit->m_bwIdx,
        static_cast<int>(unit->m_bwKhz), JoinToString(unit->m_carkitList, ", ").c_str());
    Log(m_handleId, "%s", head.c_str());
    // Leaves before the report properties are set and before a criterion is looked up, so a dummy
    // unit writes no report rows and needs no check range. The 0 makes the driver treat it as
    // passed.
    if (unit->m_isDummyTx) {
        Log(m_handleId, "%s() This is a dummy TX. Bypass its TX check.", qualified.c_str());
        return 0;
    }
    SetTxUnitProperties(*unit, false);
    uint32_t code = 0;
    std::string reasons;
    // The check has already run when this is entered, because its result is the argument. The
    // lambda just merges: zero adds nothing, and a non-zero result adds its name and becomes the
    // code if none is set yet.
    const auto run = [&](uint32_t result, const char* name) {
        if (result == 0) {
            return;
        }
        reasons += reasons.empty() ? name : std::string(", ") + name;
        code = code == 0 ? result : code;
    };
    // The order of these three calls sets the priority of the returned code. It also matters for
    // the report, since the middle channel checks leave the uplink frequency property set and the
    // subband check overwrites and finally removes it.
    run(unit->m_isApt2 ? CheckMiddleChannelPaGainApt2(*unit) : CheckMiddleChannelPaGain(*unit),
        "MidCHPaGain");
    run(CheckMiddleChannelCouplerLoss(*unit), "MidCHCouplerLoss");
    run(CheckSubbandCompensation(*unit), "SubbandCompensation");
    const std::string result = code == 0 ? "PASS" : "FAIL (" + reasons + ")";
    Log(m_handleId, "%s, Result: %s", head.c_str(), result.c_str());
    return code;
}

namespace {
// The unit's frequency at an index, or a throw of 3000 when the list does not hold it.
}  // namespace

uint32_t CCalibrationDelegator::CheckMiddleChannelPaGain(const CTxCalibrationDataUnit& unit) {
    return CheckMiddleChannelPaGainTables(unit, false);
}

uint32_t CCalibrationDelegator::CheckMiddleChannelPaGainApt2(const CTxCalibrationDataUnit& unit) {
    return CheckMiddleChannelPaGainTables(unit, true);
}

// Serves both flows. The plain flow walks table 0 with one gain per power level; the APT2 flow
// walks two tables, whose getter returns both gains at once, and each pass picks its own. The
// allowed range depends on the PA mode stored with the level, not on the level's index.
uint32_t CCalibrationDelegator::CheckMiddleChannelPaGainTables(const CTxCalibrationDataUnit& unit,
                                                               bool apt2) {
    const char* name = apt2 ? "CheckMiddleChannelPaGainApt2" : "CheckMiddleChannelPaGain";
    Log(m_handleId, "%s",
        apt2 ? "---- Check Middle Channel PA Gain (APT2.0 flow) ----"
             : "---- Check Middle Channel PA Gain ----");
    std::vector<uint16_t> min;
    std::vector<uint16_t> max;
    if (!GetPaGainCriterion(unit.m_unitIdx, &min, &max)) {
        MissingData(name, "Get PA level check criterion failed");
    }
    // One frequency holds for all rows of this check, so it is set once ahead of the loops.
    // MiddleChannelFrequency raises on a bad index before the property is touched.
    m_report->SetProperty(kKeyUlFreq, static_cast<double>(MiddleChannelFrequency(unit, name)));
    uint32_t code = 0;
    const FailedValue failed{m_pErrorStatus, m_handleId, &code};
    for (uint32_t table = 0; table < (apt2 ? 2u : 1u); ++table) {
        const char* header = !apt2        ? "Power Step, PA Gain, Fail Reason"
                             : table == 0 ? "Power Step, PA Gain, Fail Reason (table 0)"
                                          : "Power Step, PA Gain, Fail Reason (table 1)";
        // Each table has its own level count, so the two APT2 tables may differ in length. The
        // second pass reads the levels again and keeps the other gain of the pair.
        for (uint32_t i = 0; i < unit.m_paPwrLvNum[table]; ++i) {
            uint8_t paMode = 0;
            uint16_t gain = 0;
            uint16_t gains[2] = {};
            const bool found =
                apt2 ? unit.GetApt2PaPwrLvResult(kResultSet, static_cast<uint8_t>(i), &paMode,
                                                 &gains[0], &gains[1])
                     : unit.GetPaPwrLvResult(kResultSet, static_cast<uint8_t>(i), &paMode, &gain);
            // Both gains start at zero, so this copy reads a defined value even when the getter
            // reported nothing; the test that follows then rejects the level before the gain is
            // used.
            if (apt2) {
                gain = gains[table];
            }
            if (!found) {
                MissingData(name, Row("Get PA level calibration result failed Band = %d, Cal Idx "
                                      "= %d, Bw idx = %d, paPwrLvIdx = %d",
                                      unit.m_band, unit.m_calIdx, unit.m_bwIdx, i));
            }
            // The mode comes out of the stored result and not from a loop bound, so it is tested
            // against both range vectors before it indexes them. With two entries in each, modes 0
            // and 1 pass and mode 2 raises 3000.
            if (paMode >= min.size() || paMode >= max.size()) {
                LogError(m_handleId,
                         "PA mode index is overflow paModeIdx = %d, min size = %d, max size = %d",
                         paMode, static_cast<int>(min.size()), static_cast<int>(max.size()));
                Raise(3000, ErrorDetailIndexOutOfRange("paModeIdx"));
            }
            m_report->SetProperty(kKeyPowStep, static_cast<unsigned short>(i));
            // The maximum comes before the minimum in this call, the reverse of the order in the
            // log rows. The call also writes the report row, so it has to run for passing values
            // too.
            if (!m_report->CheckAndReport("MidCH-PAGain", "", gain, max[paMode], min[paMode])) {
                failed("Middle Channel PA Gain", TxCode(kMidPaGain), header,
                       Row("%10d,%8d, Middle Channel PAGain Check (min: %d, max: %d)", i, gain,
                           min[paMode], max[paMode]));
            }
        }
    }
    // The step belongs to this check alone. Left in place, it would still be set while the coupler
    // loss check that follows writes its rows.
    m_report->RemoveProperty(kKeyPowStep);
    return code;
}

uint32_t CCalibrationDelegator::MiddleChannelFrequency(const CTxCalibrationDataUnit& unit,
                                                       const char* name) {
    // The data units keep the middle channel inside the list; one outside it is missing data.
    if (unit.m_midChannelIdx >= unit.m_freqKhzList.size()) {
        MissingData(name, Row("Middle channel index %d outside the %d frequencies",
                              unit.m_midChannelIdx, static_cast<int>(unit.m_freqKhzList.size())));
    }
    return unit.m_freqKhzList[unit.m_midChannelIdx];
}

// The compensation index j is also the position in the unit's frequency list. A unit that stores
// more compensation points than it has frequencies therefore raises 3000: with three frequencies,
// j = 2 is the last one accepted.
uint32_t CCalibrationDelegator::SubbandFrequency(const CTxCalibrationDataUnit& unit, uint32_t j,
                                                 const char* name) {
    if (j >= unit.m_freqKhzList.size()) {
        MissingData(name, Row("Subband frequency index %d outside the %d frequencies", j,
                              static_cast<int>(unit.m_freqKhzList.size())));
    }
    return unit.m_freqKhzList[j];
}

// Callers unpack the word themselves: bit 0 switches the extension on, bits 2 to 9 hold the index
// count for the middle channel loss check, and bits 10 to 17 the one for the subband loss check.
// For 0xC11, bit 0 is set and the counts are 4 and 3.
uint32_t CCalibrationDelegator::PdGearExtensionWord() {
    S_MMRF_UE_CAPABILITY block;
    return m_handle.GetMmrfUeCapability(&block)->items[kMmrfItemSupportPdGearExtension];
}

// One range covers all indexes here, in contrast to the PA gain check, which has a range per PA
// mode. What varies is how many indexes are read.
uint32_t CCalibrationDelegator::CheckMiddleChannelCouplerLoss(const CTxCalibrationDataUnit& unit) {
    const char* name = "CheckMiddleChannelCouplerLoss";
    Log(m_handleId, "---- Check Middle Channel Coupler Loss ----");
    int16_t min = 0;
    int16_t max = 0;
    if (!GetMidChannelCouplerLossCriterion(unit.m_unitIdx, &min, &max)) {
        MissingData(name, "Get PA coupler loss criterion failed");
    }
    m_report->SetProperty(kKeyUlFreq, static_cast<double>(MiddleChannelFrequency(unit, name)));
    const uint32_t word = PdGearExtensionWord();
    // With bit 0 set the count comes from the word and the unit's PA mode number is ignored. The
    // word 0x11 gives (0x11 >> 2) & 0xFF = 4. The mask limits this count to 255, which fits the
    // 8-bit index of the getter.
    const uint32_t modes = (word & 1u) != 0 ? (word >> 2) & 0xFFu : unit.m_paModeNum;
    uint32_t code = 0;
    const FailedValue failed{m_pErrorStatus, m_handleId, &code};
    for (uint32_t m = 0; m < modes; ++m) {
        int16_t loss = 0;
        if (!unit.GetMidChannelCouplerLoss(kResultSet, static_cast<uint8_t>(m), &loss)) {
            MissingData(name, Row("Get mid channel coupler loss failed Band = %d, Cal Idx = %d, "
                                  "Bw idx = %d, paModeIdx = %d",
                                  unit.m_band, unit.m_calIdx, unit.m_bwIdx, m));
        }
        m_report->SetProperty(kKeyPowMode, static_cast<unsigned short>(m));
        if (!m_report->CheckAndReport("MidCH-Coupler-Loss", "", loss, max, min)) {
            failed("Middle Channel CouplerLoss", TxCode(kMidCouplerLoss),
                   "PAMode Idx, Coupler Loss, Fail Reason",
                   Row("%10d,%13d, Middle Channel CouplerLoss Check (min: %d, max: %d)", m, loss,
                       min, max));
        }
    }
    // The uplink frequency stays set on purpose of the next step: the subband check replaces it
    // for each of its values and removes it at its end.
    m_report->RemoveProperty(kKeyPowMode);
    return code;
}

// Works in two passes: the PA gain compensations by PA mode, with an optional step check between
// neighbouring frequencies, then the coupler losses by PD index through CheckCouplerLossComps.
// Counts and criteria are verified first, so missing ones raise before a value is compared.
uint32_t CCalibrationDelegator::CheckSubbandCompensation(const CTxCalibrationDataUnit& unit) {
    const char* name = "CheckSubbandCompensation";
    Log(m_handleId, "---- Check Subband Compensation ----");
    const uint32_t word = PdGearExtensionWord();
    const bool gear = (word & 1u) != 0;
    const uint32_t modes = unit.m_paModeNum;
    // With the extension, the coupler loss pass has its own number of indexes. Without it, PD
    // indexes and PA modes are the same thing, which is what the count comparison below relies on.
    const uint32_t pds = gear ? (word >> 10) & 0xFFu : modes;
    // A count that can't be read is taken as zero, so that index is passed over instead of raising
    // 3000. Two unreadable counts for the same mode therefore also compare as equal.
    const auto count = [&](bool pd, uint32_t index) {
        uint8_t n = 0;
        const bool ok =
            pd ? unit.GetSubbandCouplerLossFreqCount(kResultSet, static_cast<uint8_t>(index), &n)
               : unit.GetSubbandPaGainFreqCount(kResultSet, static_cast<uint8_t>(index), &n);
        return ok ? n : uint8_t{0};
    };
    // The comparison pairs gain mode m with loss index m, which has a meaning just when both
    // passes run over PA modes. With the extension on, the indexes are counted separately and no
    // such pairing is required.
    if (!gear) {
        for (uint32_t m = 0; m < modes; ++m) {
            if (count(false, m) != count(true, m)) {
                MissingData(name, Row("Subband frequency count mismatch between gain mode (%d) pa "
                                      "gain freq count %d and coupler loss freq count %d",
                                      m, count(false, m), count(true, m)));
            }
        }
    }
    double gainMin = 0.0;
    double gainMax = 0.0;
    double lossMin = 0.0;
    double lossMax = 0.0;
    // Both criteria are looked up before the raise, so that when both are absent the log names
    // both and not just the first.
    const bool gainKnown = GetSubbandPaGainCriterion(unit.m_unitIdx, &gainMin, &gainMax);
    if (!gainKnown) {
        LogError(m_handleId, "Get PA gain criterion failed, unit = %d", unit.m_unitIdx);
    }
    const bool lossKnown = GetPdCouplerLossCriterion(unit.m_unitIdx, &lossMin, &lossMax);
    if (!lossKnown) {
        LogError(m_handleId, "Get PD coupler loss criterion failed, unit = %d", unit.m_unitIdx);
    }
    if (!gainKnown || !lossKnown) {
        Raise(3000, Qualified(name));
    }
    const bool tas = unit.m_calDataType == CAL_DATA_TAS_TX;
    uint32_t code = 0;
    const FailedValue failed{m_pErrorStatus, m_handleId, &code};
    for (uint32_t m = 0; m < modes; ++m) {
        m_report->SetProperty(kKeyPowMode, static_cast<unsigned short>(m));
        const uint32_t n = count(false, m);
        // Starts anew for each PA mode, so a step is never measured from the last frequency of one
        // mode to the first of the next. The j > 0 test keeps this initial zero out of the
        // comparison.
        double previous = 0.0;
        for (uint32_t j = 0; j < n; ++j) {
            int16_t stored = 0;
            if (!unit.GetSubbandPaGainComp(kResultSet, static_cast<uint8_t>(j),
                                           static_cast<uint8_t>(m), &stored)) {
                MissingData(name, Row("Get subband PA gain result failed Band = %d, Cal Idx = %d, "
                                      "Bw idx = %d, freqIdx = %d, pa mode = %d",
                                      unit.m_band, unit.m_calIdx, unit.m_bwIdx, j, m));
            }
            const uint32_t frequency = SubbandFrequency(unit, j, name);
            m_report->SetProperty(kKeyUlFreq, static_cast<double>(frequency));
            const double comp = stored / unit.m_subCompScale;
            if (!m_report->CheckAndReport("Subband-PAGain", "", comp, gainMax, gainMin)) {
                failed("Subband PA Gain", TxCode(kSubbandPaGain),
                       "PAMode Idx, Frequency, Compensation, Fail Reason",
                       Row("%10d,%10d,%13.2f, PA Gain Comp Check (min: %.2f, max: %.2f)", m,
                           frequency, comp, gainMin, gainMax));
            }
            // The step check comes on top of the range check and uses the same failure code, so
            // one value can fail twice and add two entries to the status. The limit is one-sided
            // because the difference is taken as an absolute value.
            if (m_enablePaGainStepCheck && j > 0) {
                const double delta = std::fabs(comp - previous);
                // The first and the last step have a limit of their own. With a count of 5, j = 1
                // and j = 4 use the edge limit and j = 2 and j = 3 the inner one; with a count of
                // 2 the single step is an edge step.
                const bool edge = j == 1 || j + 1 == count(true, m);
                const std::string map =
                    std::string(tas ? "TAS_" : "") +
                    (edge ? "TX_GAIN_SUBBAND_EDGE_STEP" : "TX_GAIN_SUBBAND_STEP");
                // The limit is found by name and band, so the names built above must match the
                // configured ones. A TAS unit at an edge asks for "TAS_TX_GAIN_SUBBAND_EDGE_STEP".
                const double limit = StepLimit(map, unit.m_band);
                if (!m_report->CheckAndReport(
                        tas ? "Subband-PAGain-Step (Tas Tx)" : "Subband-PAGain-Step (Default Tx)",
                        "", delta, limit, 0.0)) {
                    failed(tas ? "Subband PA Gain(Tas Tx Step Check)"
                               : "Subband PA Gain(Default TX Step Check)",
                           TxCode(kSubbandPaGain),
                           "PAMode Idx, Frequency, Compensation, Fail Reason",
                           Row("%10d,%10d,%13.2f, Subband Step Check: LastGain = %.2f, delta = "
                               "%.2f (min: 0, max: %.2f)",
                               m, frequency, comp, previous, delta, limit));
                }
            }
            // Updated even when the value failed, so one outlier usually shows up as two steps.
            // Compensations of 1.00, 3.00 and 1.20 give differences of 2.00 and 1.80.
            previous = comp;
        }
    }
    // Receives the address of the same code, so a gain failure found above keeps priority. With
    // RAT 0, failures in both passes return 2707 and not 2708.
    CheckCouplerLossComps(unit, pds, unit.m_subCompScale, false, name, lossMin, lossMax, &code);
    // CheckCouplerLossComps sets these two properties but leaves them in place, so removing them
    // is the job of its callers. Doing it before that call would have no lasting effect.
    m_report->RemoveProperty(kKeyUlFreq);
    m_report->RemoveProperty(kKeyPowMode);
    return code;
}

// The subband coupler-loss compensations of `indexes` PD indexes (PA modes for a
// multi-coupler unit), stored in 1 / scale dB.
void CCalibrationDelegator::CheckCouplerLossComps(const CTxCalibrationDataUnit& unit,
                                                  uint32_t indexes, double scale, bool multiCpl,
                                                  const char* name, double min, double max,
                                                  uint32_t* code) {
    // The code belongs to the caller and may already hold an earlier failure, in which case it is
    // kept. A caller without one must pass it in as zero.
    const FailedValue failed{m_pErrorStatus, m_handleId, code};
    for (uint32_t k = 0; k < indexes; ++k) {
        m_report->SetProperty(kKeyPowMode, static_cast<unsigned short>(k));
        uint8_t n = 0;
        if (!unit.GetSubbandCouplerLossFreqCount(kResultSet, static_cast<uint8_t>(k), &n)) {
            // Clears whatever the failed getter may have left in the count, so the loop below
            // doesn't run for this index.
            n = 0;
        }
        for (uint32_t j = 0; j < n; ++j) {
            int16_t stored = 0;
            if (!unit.GetSubbandCouplerLossComp(kResultSet, static_cast<uint8_t>(j),
                                                static_cast<uint8_t>(k), &stored)) {
                // Both formats take the same five integers in the same order, so one argument list
                // serves either. A change to one of them must keep that match, as the compiler
                // can't check a format chosen at run time this way.
                MissingData(name, Row(multiCpl ? "Get subband PD Coupler Loss result failed Band = "
                                                 "%d, Cal Idx = %d, Bw idx = %d, freqIdx = %d, pa "
                                                 "mode = %d"
                                               : "Get subband PD Coupler Loss result failed Band = "
                                                 "%d, Cal Idx = %d, Bw idx = %d, freqIdx = %d, pd "
                                                 "index = %d",
                                      unit.m_band, unit.m_calIdx, unit.m_bwIdx, j, k));
            }
            const uint32_t frequency = SubbandFrequency(unit, j, name);
            m_report->SetProperty(kKeyUlFreq, static_cast<double>(frequency));
            // The scale is a double, so the fraction survives: a stored 40 at scale 32.0 gives
            // 1.25.
            const double comp = stored / scale;
            if (!m_report->CheckAndReport(
                    multiCpl ? "Subband_PD_Coupler_Loss" : "Subband-PDCouplerLoss", "", comp, max,
                    min)) {
                failed("Subband PD Coupler Loss", TxCode(kSubbandLoss),
                       multiCpl ? "PAMode Idx, Frequency, Compensation, Fail Reason"
                                : "Pd Idx, Frequency, Compensation, Fail Reason",
                       Row(multiCpl ? "%10d,%10d,%13.2f, Coupler Loss Comp Check (min: %.2f, max: "
                                      "%.2f)"
                                    : "%6d,%10d,%13.2f, Coupler Loss Comp Check (min: %.2f, max: "
                                      "%.2f)",
                           k, frequency, comp, min, max));
            }
        }
    }
}

// The counterpart of CheckTxResult for multi-coupler units. It has a single check and no dummy
// bypass, and a failure returns the subband loss code, 2708 for RAT 0 and 7005 otherwise.
uint32_t CCalibrationDelegator::CheckTxMultiCplResult(CBaseCalibrationDataUnit* pCalData) {
    const std::string qualified = Qualified("CheckTxMultiCplResult");
    const auto* unit = UnitOf<CTxCalibrationDataUnit>(pCalData, qualified);
    const std::string head =
        Row("%s() %s Unit Idx:%d, Band: %d, Cal Idx: %d, State Idx = %d, Mrx Idx = %d, TX BW "
            "KHZ: %d, Carkit: (%s)",
            qualified.c_str(), RatWord(), unit->m_unitIdx, unit->m_band, unit->m_calIdx,
            unit->m_stateIdx, unit->m_mrxIdx, static_cast<int>(unit->m_bwKhz),
            JoinToString(unit->m_carkitList, ", ").c_str());
    Log(m_handleId, "%s", head.c_str());
    SetTxUnitProperties(*unit, true);
    const uint32_t code = CheckMultiCouplerLoss(*unit);
    Log(m_handleId, "%s, Result: %s", head.c_str(),
        code == 0 ? "PASS" : "FAIL (SubbandCompensation)");
    return code;
}

// Uses the same PD coupler loss range as the subband check, but runs over the unit's PA mode
// number regardless of the gear extension.
uint32_t CCalibrationDelegator::CheckMultiCouplerLoss(const CTxCalibrationDataUnit& unit) {
    const char* name = "CheckMultiCouplerLoss";
    Log(m_handleId, "---- Check Multi Coupler Loss ----");
    double min = 0.0;
    double max = 0.0;
    if (!GetPdCouplerLossCriterion(unit.m_unitIdx, &min, &max)) {
        MissingData(name, Row("Get PD coupler loss criterion failed, unit = %d", unit.m_unitIdx));
    }
    uint32_t code = 0;
    // Always 1/32 dB, whatever the unit's compensation scale.
    CheckCouplerLossComps(unit, unit.m_paModeNum, 32.0, true, name, min, max, &code);
    m_report->RemoveProperty(kKeyUlFreq);
    m_report->RemoveProperty(kKeyPowMode);
    return code;
}

// ---- Rx checks ----

namespace {

// The texts that differ between the Rx check forms; the logic itself is shared in CheckRxFamily.
// The header columns must follow the row formats there, which are chosen by form as well.
struct RxFormText {
    const char* name;
    const char* leading;
    const char* header;
    const char* overflow;
};

// By RxCheckForm: SC of generation 6, SC of later generations, type-2 SC, type-2 GBG.
constexpr RxFormText kRxForms[4] = {
    {"CheckRxScResult", "Rx_SC_Cal",
     "Power Mode, Power Step, eLna, iLna, Frequency, Antenna, PathLoss, Fail Reason",
     "SC eLna or iLna count overflow."},
    {"CheckRxScResultV9", "Rx_SC_Cal",
     "Power Mode, Power Step, eLna, iLna, aeLna, nvIdx, Frequency, Antenna, PathLoss, Fail Reason",
     "SC eLna or iLna count overflow."},
    {"CheckRxPartialOnResult", "Rx_PartialOn_Cal",
     "Path, Power Mode, Power Step, eLna, iLna, Frequency, Antenna, PathLoss, Fail Reason",
     "SC eLna or iLna count overflow."},
    {"CheckRxGbgResult", "Rx_Gbg_Cal",
     "Path, Power Mode, Power Step, eLna, iLna0, iLna1, Frequency, Antenna, PathLoss, Fail Reason",
     "Gbg eLna or iLna count overflow."},
};

// One compared gain: its loss, its row's leading columns, whether it is the reference of the
// next GM step, and its place in the subband history.
struct RxValue {
    double loss;
    std::string columns;
    bool reference;
    // Points into the history array local to CheckRxFamily. The values are collected and compared
    // within one pass over a path, so the array outlives them.
    double* history;
};

}  // namespace

void CCalibrationDelegator::SetRxUnitProperties(const CBaseCalibrationDataUnit& unit,
                                                RxCheckForm form) {
    ReportManager& report = *m_report;
    report.ResetProperties();
    report.SetProperty(kKeyName, RatWord());
    report.SetProperty(kKeyLeading, kRxForms[form].leading);
    report.SetProperty(kKeyBand, static_cast<unsigned int>(unit.m_band));
    report.SetProperty(kKeyCalIdx, unit.m_calIdx);
    report.SetProperty(kKeyFe, unit.m_feIdx);
    report.SetProperty(kKeyCarkit, JoinToString(unit.m_carkitList, "&").c_str());
    // The later-generation form stores the Sx list under a different key and adds logical front
    // end, route and calibration type. The other forms carry the anchor flag instead, so a reader
    // of the report must look at different keys for each.
    if (form == kRxFormScV9) {
        report.SetProperty(kKeySxText, JoinToString(unit.m_sxIdxList, "&").c_str());
        report.SetProperty(kKeyFeLgp, unit.m_feLgpIdx);
        report.SetProperty(kKeyRoute, unit.m_verifyIdx);
        report.SetProperty(kKeyCalType, CalDataTypeName(unit.m_calDataType));
    } else {
        report.SetProperty(kKeyAnchor, unit.IsRxOffsetCalData() ? 1 : 0);
        report.SetProperty(kKeySx, JoinToString(unit.m_sxIdxList, "&").c_str());
    }
}

// This and the three methods after it differ just in the form they pass on. The form selects the
// texts, the unit type, the gain table and the row columns.
uint32_t CCalibrationDelegator::CheckRxScResult(CBaseCalibrationDataUnit* pCalData) {
    return CheckRxFamily(pCalData, kRxFormScV8);
}

uint32_t CCalibrationDelegator::CheckRxScResultV9(CBaseCalibrationDataUnit* pCalData) {
    return CheckRxFamily(pCalData, kRxFormScV9);
}

uint32_t CCalibrationDelegator::CheckRxPartialOnResult(CBaseCalibrationDataUnit* pCalData) {
    return CheckRxFamily(pCalData, kRxFormPartialOn);
}

uint32_t CCalibrationDelegator::CheckRxGbgResult(CBaseCalibrationDataUnit* pCalData) {
    return CheckRxFamily(pCalData, kRxFormGbg);
}

// Walks path, frequency, type-2 path and power mode, from the outside in. For each combination it
// first collects the gains that count, then compares them in that order against the range and, if
// enabled, against the previous gain and the previous frequency. Collecting first lets the four
// forms share one comparison loop.
uint32_t CCalibrationDelegator::CheckRxFamily(CBaseCalibrationDataUnit* pCalData,
                                              RxCheckForm form) {
    const RxFormText& text = kRxForms[form];
    const std::string qualified = Qualified(text.name);
    const bool v9 = form == kRxFormScV9;
    const bool type2 = form == kRxFormPartialOn || form == kRxFormGbg;
    // Exactly one of the two pointers is set, according to the form, and the later branches on
    // type2 or form decide which one is dereferenced. UnitOf has raised on null before the
    // reference below is bound.
    const auto* t1 = type2 ? nullptr : UnitOf<CRxT1CalibrationDataUnit>(pCalData, qualified);
    const auto* t2 = type2 ? UnitOf<CRxT2CalibrationDataUnit>(pCalData, qualified) : nullptr;
    const auto& unit = static_cast<const CRxCalibrationDataUnit&>(*pCalData);
    const bool offset = unit.IsRxOffsetCalData();
    const bool rxmBypass = unit.m_rxmAnchorCarkitBypass;
    const bool rxdBypass = unit.m_rxdAnchorCarkitBypass;
    const uint32_t elnaCount = form == kRxFormGbg ? t2->m_gbgElnaCount : unit.m_scElnaCount;
    const uint32_t ilnaCount = form == kRxFormGbg ? t2->m_gbgIlnaCount : unit.m_scIlnaCount;
    const std::string head =
        v9 ? Row("%s() %s Unit Idx:%d, Band: %d, Verify Idx: %d, Cal Idx: %d, RF Route Idx: (%s), "
                 "Fe Idx = %d, Fe Lgp Idx = %d, type = %s, Carkit: (%s)",
                 qualified.c_str(), RatWord(), unit.m_unitIdx, unit.m_band, unit.m_verifyIdx,
                 unit.m_calIdx, JoinToString(unit.m_sxIdxList, ", ").c_str(), unit.m_feIdx,
                 unit.m_feLgpIdx, CalDataTypeName(unit.m_calDataType),
                 JoinToString(unit.m_carkitList, ", ").c_str())
           : Row("%s() %s Unit Idx:%d, Band: %d, Cal Idx: %d, Sx Idx: (%s), Fe Idx = %d, "
                 "isAnchor = %d, Carkit: (%s)",
                 qualified.c_str(), RatWord(), unit.m_unitIdx, unit.m_band, unit.m_calIdx,
                 JoinToString(unit.m_sxIdxList, ", ").c_str(), unit.m_feIdx, offset ? 1 : 0,
                 JoinToString(unit.m_carkitList, ", ").c_str());
    Log(m_handleId, "%s", head.c_str());
    // Polled once per unit. If this raises the stop with code 6002, CheckResult passes it on
    // instead of turning it into a check failure.
    m_handle.CheckIfUserTerminate();
    SetRxUnitProperties(unit, form);
    // Falls back to index 0 when there is no calibration unit or the lookup fails. The index is
    // used just for the gain step lookup of the later-generation form.
    uint16_t attrIdx = 0;
    if (m_pCalibrationUnit == nullptr ||
        !m_pCalibrationUnit->GetAttributeIndexByCalIdx(unit.m_calIdx, &attrIdx)) {
        attrIdx = 0;
    }
    const bool tasRx = unit.m_calDataType == CAL_DATA_TAS_RX;
    // The capability word is read for the later-generation form alone, because && stops early for
    // the others. These limits also keep the gain indexes inside the history array, whose gain
    // dimensions are 9, 4 and 4; raising a limit means enlarging the array.
    const uint32_t ilnaLimit = v9 && (PdGearExtensionWord() & 1u) != 0 ? 4 : 3;
    const uint32_t elnaLimit = form == kRxFormGbg ? 8 : 9;
    uint32_t code = 0;
    // Drives the result text only; the returned code is tracked separately. Bypassed paths leave
    // the loop before this can change.
    bool passed[2] = {true, true};
    for (uint32_t p = 0; p < 2; ++p) {
        m_report->SetProperty(kKeyAnt, static_cast<unsigned short>(p));
        if (m_skipRxdPathCheck != 0 && p == 1) {
            Log(m_handleId, "!!! Bypass RXD check !!!");
            continue;
        }
        // Stays -1 except for TAS Rx units of the later-generation form, which are checked for one
        // specific car kit.
        int16_t carkit = -1;
        uint32_t powerModes = 2;
        if (v9 && tasRx) {
            powerModes = 1;
            uint8_t defaults[2] = {};
            if (m_pCalibrationUnit == nullptr ||
                !m_pCalibrationUnit->GetDefaultRxCarkits(unit.m_verifyIdx, &defaults[0],
                                                         &defaults[1])) {
                LogError(m_handleId, "%s() Failed to get default carkit, m_calIdx = %d",
                         qualified.c_str(), unit.m_calIdx);
                Raise(3000, qualified);
            }
            // The position in the car kit list is the path number, so entry 0 belongs to RXM and
            // entry 1 to RXD. A list with a single entry raises 3000 once path 1 is reached.
            if (p >= unit.m_carkitList.size()) {
                MissingData(text.name, Row("%s() TAS Rx unit without a car kit of path %d",
                                           qualified.c_str(), p));
            }
            carkit = unit.m_carkitList[p];
            // Just a car kit other than the default is checked here. With defaults 2 and 5 and the
            // list (2, 5), both paths are bypassed and the unit returns 0.
            if (carkit == defaults[p]) {
                Log(m_handleId, "!!! Bypass %s default carkit %d check !!!", PathName(p), carkit);
                continue;
            }
            if (carkit == kCarkitSpecificRouteSingleRx) {
                Log(m_handleId, "!!! Bypass %s dummy carkit %d check !!!", PathName(p), carkit);
                continue;
            }
        } else if (!v9 && offset && (p == 0 ? rxmBypass : rxdBypass)) {
            Log(m_handleId, "%s",
                p == 0 ? "!!! Anchor, Bypass RXM carkit, Bypass RXM check !!!"
                       : "!!! Anchor, Bypass RXD carkit, Bypass RXD check !!!");
            continue;
        }
        // These ranges are indexed by frequency, so all gains at one frequency share the same
        // limits. That differs from the PA gain check, where the index is the PA mode.
        std::vector<float> min;
        std::vector<float> max;
        const bool found = form == kRxFormGbg
                               ? GetGbgPathLossCriterion(unit.m_unitIdx, p, &min, &max)
                               : GetScPathLossCriterion(unit.m_unitIdx, p, &min, &max);
        if (!found) {
            MissingData(text.name,
                        form == kRxFormPartialOn
                            ? Row("%s() Get SC pathloss check criteron failed, unitIdx = %d, "
                                  "antIdx = %d",
                                  qualified.c_str(), unit.m_unitIdx, p)
                        : form == kRxFormGbg
                            ? Row("%s() Get GBG pathloss check criteron failed, unitIdx = %d, "
                                  "antIdx = %d",
                                  qualified.c_str(), unit.m_unitIdx, p)
                            : Row("%s() Get pathloss check criteron failed", qualified.c_str()));
        }
        // The getters take an 8-bit frequency index, so the count is held in 8 bits too. The loop
        // relies on a list of at most 255 frequencies.
        const auto n = static_cast<uint8_t>(unit.m_freqKhzList.size());
        // Surplus criterion entries are accepted and ignored. Too few raise 3000 here, which is
        // what allows min[f] and max[f] to be read below without another test.
        if (min.size() < n || max.size() < n) {
            MissingData(text.name, Row("%s() Pathloss criterion frequency count is less than "
                                       "calibration route %d (min %d, max %d)",
                                       qualified.c_str(), n, static_cast<int>(min.size()),
                                       static_cast<int>(max.size())));
        }
        // One table is fetched per path, ahead of the loops, and each gain is then read from that
        // copy. Just the one matching the unit type is filled.
        RxPathLossTable t1Table;
        RxT2PathLossTable t2Table;
        if (type2) {
            t2Table = form == kRxFormGbg ? t2->GetGbgPathLossTableCopy(static_cast<uint8_t>(p))
                                         : t2->GetScPathLossTableCopy(static_cast<uint8_t>(p));
        } else {
            t1Table = t1->GetPathLossTableCopy(static_cast<uint8_t>(p));
        }
        // The last compared loss of each gain, by type-2 path, power mode and gain indexes.
        double history[2][2][9][4][4] = {};
        // Fresh for each path, so the table header is printed again before the first failed row of
        // RXD even when RXM has already failed.
        uint32_t pathCode = 0;
        const FailedValue failed{m_pErrorStatus, m_handleId, &pathCode};
        for (uint32_t f = 0; f < n; ++f) {
            const auto frequency = static_cast<int>(unit.m_freqKhzList[f]);
            m_report->SetProperty(kKeyDlFreq, static_cast<double>(frequency));
            for (uint32_t t = 0; t < (type2 ? 2u : 1u); ++t) {
                if (type2) {
                    m_report->SetProperty(kKeyT2Path, static_cast<unsigned short>(t));
                }
                for (uint32_t m = 0; m < powerModes; ++m) {
                    m_report->SetProperty(kKeyRxPowerMode, PowerModeName(m));
                    // Must come before the gains are collected, since the loops below use these
                    // counts as bounds for indexes into the history array.
                    if (elnaCount > elnaLimit || ilnaCount > ilnaLimit) {
                        MissingData(text.name, text.overflow);
                    }
                    // The gains of this frequency and power mode, in the check's order.
                    std::vector<RxValue> values;
                    // Stays 0 while gains are collected, so s + values.size() is the number of the
                    // gain being added; the comparison loop then counts s up from 0. The step in
                    // the log row and the step in the report thus agree. Gains that are skipped
                    // use up no number.
                    uint32_t s = 0;
                    const auto add = [&](double loss, std::string columns, bool reference,
                                         double* slot) {
                        values.push_back({loss, std::move(columns), reference, slot});
                    };
                    const auto mode = static_cast<uint8_t>(m);
                    const auto freq = static_cast<uint8_t>(f);
                    const auto path = static_cast<uint8_t>(t);
                    if (v9) {
                        // Tries eight steps and takes those with an entry for this mode, frequency
                        // and car kit. The step k serves as the third history index, which has
                        // room for nine.
                        for (uint8_t k = 0; k < 8; ++k) {
                            const std::optional<ScPathLossEntryV9> entry =
                                t1->GetScPathLossDataPtrV9(t1Table, mode, freq, k, carkit);
                            if (!entry) {
                                continue;
                            }
                            // The table holds 1/32 units, so a raw value of 320 becomes 10.0.
                            const double loss = entry->pathLoss * 0.03125;
                            // The diversity path's table names the reference, for both paths.
                            const bool reference = m_pCalibrationUnit != nullptr &&
                                                   m_pCalibrationUnit->IsScGainStepCalibratedV9(
                                                       offset, true, m, k, attrIdx);
                            add(loss,
                                Row("%10s,%11d,%5d,%5d,%6d,%6d,%10d,%8s,%9.3f", PowerModeName(m),
                                    s + static_cast<uint32_t>(values.size()), entry->eLna,
                                    entry->iLna, entry->aeLna, entry->nvIdx, frequency, PathName(p),
                                    loss),
                                reference, &history[0][m][k][0][0]);
                        }
                    } else if (form == kRxFormGbg) {
                        for (uint8_t e = 0; e < elnaCount; ++e) {
                            for (uint8_t i0 = 0; i0 < ilnaCount; ++i0) {
                                for (uint8_t i1 = 0; i1 < ilnaCount; ++i1) {
                                    // Offset units ask for the anchor gains, others for the base
                                    // gains. Without a calibration unit no gain counts as
                                    // calibrated, so none is collected.
                                    const bool calibrated =
                                        m_pCalibrationUnit != nullptr &&
                                        (offset ? m_pCalibrationUnit->IsGbgAnchorGainCalibrated(
                                                      m, e, i0, i1, 0)
                                                : m_pCalibrationUnit->IsGbgBaseGainCalibrated(
                                                      m, e, i0, i1, 0));
                                    if (!calibrated) {
                                        continue;
                                    }
                                    const double loss =
                                        t2->GetGbgPathLoss(t2Table, mode, freq, path, e, i0, i1) *
                                        0.03125;
                                    add(loss,
                                        Row("%4d,%11s,%11d,%5d,%6d,%6d,%10d,%8s,%9.3f", t,
                                            PowerModeName(m),
                                            s + static_cast<uint32_t>(values.size()), e, i0, i1,
                                            frequency, PathName(p), loss),
                                        true, &history[t][m][e][i0][i1]);
                                }
                            }
                        }
                    } else {
                        // Shared by the type-1 and type-2 SC forms. For type 1 the path index t
                        // stays 0, and the unused last history index is 0 for both.
                        for (uint8_t e = 0; e < elnaCount; ++e) {
                            for (uint8_t i = 0; i < ilnaCount; ++i) {
                                const bool calibrated =
                                    m_pCalibrationUnit != nullptr &&
                                    (offset
                                         ? m_pCalibrationUnit->IsScAnchorGainCalibrated(m, e, i, 0)
                                         : m_pCalibrationUnit->IsScBaseGainCalibrated(m, e, i, 0));
                                if (!calibrated) {
                                    continue;
                                }
                                const double loss =
                                    (type2 ? t2->GetScPathLoss(t2Table, mode, freq, path, e, i)
                                           : t1->GetScPathLoss(t1Table, mode, freq, e, i)) *
                                    0.03125;
                                const uint32_t step = s + static_cast<uint32_t>(values.size());
                                add(loss,
                                    type2
                                        ? Row("%4d,%11s,%11d,%5d,%5d,%10d,%8s,%9.3f", t,
                                              PowerModeName(m), step, e, i, frequency, PathName(p),
                                              loss)
                                        : Row("%10s,%11d,%5d,%5d,%10d,%8s,%9.3f", PowerModeName(m),
                                              step, e, i, frequency, PathName(p), loss),
                                    true, &history[t][m][e][i][0]);
                            }
                        }
                    }
                    // Reset for each frequency, type-2 path and power mode, so a gain step is
                    // never measured across two of them.
                    bool first = true;
                    double last = 0.0;
                    for (const RxValue& value : values) {
                        m_report->SetProperty(kKeyPowStep, static_cast<unsigned short>(s));
                        const auto fail = [&](const char* checkText, const std::string& row) {
                            passed[p] = false;
                            // An unexpected RAT raises at the first failure of the unit, when a
                            // code would have to be chosen. A unit whose values pass is not
                            // affected by it.
                            if (pathCode == 0 && code == 0 && m_rat > 1) {
                                LogError(m_handleId, "%s() Invalid rat=%d.", qualified.c_str(),
                                         static_cast<int>(m_rat));
                                Raise(3000, "Unexpected generation");
                            }
                            failed(checkText, RxCode(p), text.header, row);
                        };
                        const double lower = static_cast<double>(min[f]);
                        const double upper = static_cast<double>(max[f]);
                        if (!m_report->CheckAndReport("PathLoss", "", value.loss, upper, lower)) {
                            fail("Path Loss", Row("%s, PassLoss Check (min: %.3f, max: %.3f)",
                                                  value.columns.c_str(), lower, upper));
                        }
                        if (m_enableLossStepCheck) {
                            const char* which = tasRx ? "Tas Rx" : "Default Rx";
                            const std::string tag = v9 ? std::string("(") + which + ")" : "";
                            // The report items of the two step checks, per check form.
                            static constexpr const char* kStepItems[3][2] = {
                                {"PathLoss-GM-Step", "PathLoss-Subband-Step"},
                                {"PathLoss-GM-Step (Default Rx)",
                                 "PathLoss-Subband-Step (Default Rx)"},
                                {"PathLoss-GM-Step (Tas Rx)", "PathLoss-Subband-Step (Tas Rx)"}};
                            // Row 0 is for forms other than the later-generation one, row 1 for
                            // its default units and row 2 for its TAS units. The column is 0 for
                            // the gain step and 1 for the subband step.
                            const char* const* items = kStepItems[!v9 ? 0 : tasRx ? 2 : 1];
                            const std::string stem = v9 && tasRx ? "TAS_" : "";
                            // The GBG form has no gain step check, because its gains are listed
                            // over two iLna indexes. The other forms compare with the last
                            // reference gain, which isn't always the previous row: with 10.0 as
                            // reference, 13.0 not one, and then 16.0, the last difference is 6.0.
                            if (!first && form != kRxFormGbg) {
                                const double delta = std::fabs(value.loss - last);
                                const double limit =
                                    StepLimit(stem + "RX_LOSS_GM_STEP", unit.m_band);
                                if (!m_report->CheckAndReport(items[0], "", delta, limit, 0.0)) {
                                    fail("Path Loss(Step Check)",
                                         Row("%s, GM Step Check%s: LastLoss = %.3f, delta = "
                                             "%.3f (min: 0, max: %.3f)",
                                             value.columns.c_str(), tag.c_str(), last, delta,
                                             limit));
                                }
                            }
                            // Compares with the same gain at an earlier frequency through its
                            // history slot. The f > 0 test keeps the initial zeros out of it, and
                            // offset units have no subband step check.
                            if (f > 0 && !offset) {
                                const double delta = std::fabs(value.loss - *value.history);
                                // With five frequencies, f = 1 and f = 4 use the edge limit, f = 2
                                // and f = 3 the inner one.
                                const bool edge = f == 1 || f + 1 == n;
                                const double limit =
                                    StepLimit(stem + (edge ? "RX_LOSS_SUBBAND_EDGE_STEP"
                                                           : "RX_LOSS_SUBBAND_STEP"),
                                              unit.m_band);
                                if (!m_report->CheckAndReport(items[1], "", delta, limit, 0.0)) {
                                    fail("Subband Path Loss(Step Check)",
                                         Row("%s, Subband Step Check%s: LastLoss = %.3f, delta = "
                                             "%.3f (min: 0, max: %.3f)",
                                             value.columns.c_str(), tag.c_str(), *value.history,
                                             delta, limit));
                                }
                            }
                            // Just reference gains move the comparison point. The SC forms for
                            // type 1 of generation 6 and for type 2 mark each collected gain as
                            // one, so there the previous row is the reference.
                            if (value.reference) {
                                last = value.loss;
                                first = false;
                            }
                            *value.history = value.loss;
                        }
                        ++s;
                        m_report->RemoveProperty(kKeyPowStep);
                    }
                    m_report->RemoveProperty(kKeyRxPowerMode);
                }
            }
        }
        // The first failing path decides the code. With RAT 0 and failures on both paths this
        // returns 2709, and the result text still reads "FAIL (RXM,RXD)".
        code = code == 0 ? pathCode : code;
    }
    Log(m_handleId, "%s, Result: %s", head.c_str(), PassText(passed).c_str());
    return code;
}

// ---- The driver ----

uint32_t CCalibrationDelegator::CheckResult(const std::list<CBaseCalibrationDataUnit*>& units) {
    const std::string qualified = Qualified("CheckResult");
    m_report->SetReportTypeEnable(REPORT_TYPE_REPORT, m_enableCsvLog);
    m_report->PrintReportTypeInformation();
    // Cleared per call, so the list describes this run alone. If an exception ends the loop, the
    // units recorded up to then remain in it.
    m_failedCalUnitList.clear();
    uint32_t result = 0;
    // The try encloses the whole loop, so an exception in one unit also ends the check of the
    // units after it. A failed value, by contrast, just returns a code and the loop goes on.
    try {
        for (CBaseCalibrationDataUnit* unit : units) {
            uint32_t code = 0;
            // A null unit is sent down the Tx branch, where UnitOf raises 3000. That avoids
            // reading its type here, and it means that a null unit doesn't reach the failed list
            // below.
            switch (unit != nullptr ? unit->m_calDataType : CAL_DATA_TX) {
                case CAL_DATA_TX:
                case CAL_DATA_TAS_TX:
                    code = CheckTxResult(unit);
                    break;
                case CAL_DATA_TX_MULTI_COUPLER:
                    code = CheckTxMultiCplResult(unit);
                    break;
                case CAL_DATA_RX_TYPE1:
                case CAL_DATA_RX_TYPE1_ANCHOR:
                case CAL_DATA_RX_LMHB:
                case CAL_DATA_RX_CB:
                case CAL_DATA_TAS_RX:
                    code = m_modemGeneration == 6 ? CheckRxScResult(unit) : CheckRxScResultV9(unit);
                    break;
                case CAL_DATA_RX_TYPE2:
                case CAL_DATA_RX_TYPE2_ANCHOR: {
                    const uint32_t partialOn = CheckRxPartialOnResult(unit);
                    const uint32_t gbg = CheckRxGbgResult(unit);
                    // Both type-2 checks run, and the GBG code wins although it comes second. If
                    // the partial-on check returns 2709 and the GBG check 2710, the unit's code is
                    // 2710.
                    code = gbg != 0 ? gbg : partialOn;
                    break;
                }
                // Other data kinds have no check and count as passed with code 0.
                default:
                    break;
            }
            if (code != 0) {
                // Added once per failing data unit without a search for duplicates, so data units
                // that share a calibration unit can list it more than once.
                m_failedCalUnitList.push_back(unit->m_pCalibrationUnit);
                result = result == 0 ? code : result;
            }
        }
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE& status) {
        LogError(m_handleId, "%s() failed, errorCode = %d.", qualified.c_str(),
                 static_cast<int>(status));
        // A thrown status code is returned as it is, even when an earlier unit had already failed
        // with a code of its own.
        return static_cast<uint32_t>(status);
    } catch (const CQuorErrorStatus& status) {
        // Mends a stop the caller asked for turned into a check failure (and a retry): it
        // stays a stop, and the item ends with it.
        if (status.GetCode() == 6002) {
            throw;
        }
        LogError(m_handleId, "%s() failed.", qualified.c_str());
        // An earlier check failure takes precedence over the exception: if a unit had failed with
        // 2705 before, 2705 is returned, and 8009 stands for a run that had no failure code yet.
        return result == 0 ? 8009 : result;
    } catch (...) {
        LogError(m_handleId, "%s() failed.", qualified.c_str());
        return result == 0 ? 8009 : result;
    }
    std::string line;
    // Reached just when the loop ran to its end, so a run cut short by an exception writes no
    // summary line.
    FormatSummaryLine(line, kSummaryCheckResult, result == 0 ? "PASS" : "FAIL", 0, ": ");
    LogInfo(m_handleId, "%s", line.c_str());
    return result;
}

}  // namespace QUORCalibrationLibrary
