#pragma once
// The RF KPI rules of the V9r2 ET smart characterisation that need no phone: a CID set's
// measurement settings and KPI limits (one value per VPA LUT), the record one RF KPI test
// leaves, its judgement (the smart characterisations' shared KPI checks, plus the marginal
// margins the factory tuning's tolerances give), the GC search record line and the order the
// result decision sorts the records in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/apt_smart/apt_smart_decision.h"
#include "lab/et_smart/et_smart_v9r2_rules.h"
#include "lab/smart/smart_char_test_case.h"
#include "lab/smart/smart_kpi_steps.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

// What the RF KPI test reads of a blank of the candidate database query.
struct KpiBlank {
    uint8_t subbandIdx = 0;
    uint8_t lutIdx = 0;
    uint32_t groupBitmap = 0;
    uint32_t subGroupBitmap = 0;
};

// The record of one RF KPI test (one power step of one candidate).
struct KpiResult {
    int32_t index = 0;
    uint16_t caseIdx = 0;
    uint16_t subCaseIdx = 0;
    uint16_t blankIdx = 0;
    uint16_t candidateIdx = 0;
    uint32_t groupBitmap = 0;
    uint32_t subGroupBitmap = 0;
    uint16_t cid = 0;
    int8_t gcCode = 0;  // 1/16 dB
    float prf = 0.0f;
    float puschTxPower = 0.0f;
    float checkPower = 0.0f;
    float mpr = 0.0f;
    double txPower = 0.0;
    double aclr[6] = {};  // E-UTRA, UTRA1, UTRA2; left then right
    double eutraMargin = 0.0, eutraMarginalMargin = 0.0;
    double utra1Margin = 0.0, utra1MarginalMargin = 0.0;
    double utra2Margin = 0.0, utra2MarginalMargin = 0.0;
    double semL[4] = {};
    double semR[4] = {};
    double semMargin = 0.0, semMarginalMargin = 0.0;
    double spur[2] = {};
    double spurMargin = 0.0, spurMarginalMargin = 0.0;
    double evm = 0.0;
    double current = 0.0;  // mA
    double refSense[2] = {};
    double refSenseBer[2] = {};
    double txd = 0.0;
    uint8_t pass = 0;
    uint8_t marginal = 0;
    uint8_t powerPass = 0, aclrPass = 0, semPass = 0, spurPass = 0, evmPass = 0, currentPass = 0,
            txdPass = 0;
};

using apt_smart::TestsOf;

// Judges the measured values of `r` at LUT `lut` (below kLuts): margins and pass bytes, and
// with `factory` (the factory tuning's tolerances; null when it is off) the marginal margins,
// each against its limit narrowed by its tolerance. Returns whether every judged KPI passed;
// `marginal` is set when it passed and a judged marginal margin is 0 or below.
bool JudgeTx(const apt_smart::KpiShape& shape, const apt_smart::KpiTests& tests,
             const KpiSettings& settings, size_t lut, const FactoryTuningCfg* factory,
             double checkPower, KpiResult* r, bool* marginal);

// What the record line needs beside the record: the set value, the blank's LUT and sub-band
// and the modulation order of the power step's MCS mode.
struct RecordLineContext {
    uint32_t setting = 0;
    uint32_t lutIdx = 0;
    uint32_t subbandIdx = 0;
    uint16_t feBw = 0;
    uint32_t modulationOrder = 0;
};

// The header of the GC search record lines (record and extreme-case files, RF KPI sections).
inline constexpr const char kGcSearchRecordHeader[] =
    "CID, Band, Setting, CandidateIdx, GC, LutIdx, SubbandIdx, GroupIdx, SubGroupIdx, FEBW, Num "
    "CC, Result, Power P/F, ACLR P/F, SEM P/F, SPUR P/F, EVM P/F, Current P/F, TxD P/F, Test "
    "Case, EUTRA_WC_Margin(dBc), UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), Worst SEM, "
    "SEM_WC_Margin(dB), Spur_WC_Margin(dB), UL_BW_CC0(MHz), UL_BW_CC1(MHz), UL_CC0_SCS(KHz), "
    "UL_CC1_SCS(KHz), UL_Freq_CC0(1KHz), UL_Freq_CC1(1KHz), Prf_CC0(dBm), Prf_CC1(dBm), TxPower, "
    "CheckPower, MPR, UL_CC0_RB_Offset, UL_CC0_RB_Length, UL_CC1_RB_Offset, UL_CC1_RB_Length, "
    "UL_MCS_Mode, Pwr(dBm), EUTRA_L(dBc), EUTRA_R(dBc), UTRA1_L(dBc), UTRA1_R(dBc), "
    "UTRA2_L(dBc), UTRA2_R(dBc), SEM1_L(dBm), SEM1_R(dBm), SEM2_L(dBm), SEM2_R(dBm), "
    "SEM3_L(dBm), SEM3_R(dBm), SEM4_L(dBm), SEM4_R(dBm), Spur_L(dBm), Spur_R(dBm),EVM_rms(%), "
    "Current(mA), DL_Freq_CC0(1KHz), 0dBm SensLvl, 0dBm BER(%), Pmax SensLvl, Pmax BER(%), "
    "De-sense(dB),";
// The header of the de-sense search rows.
inline constexpr const char kGcDesenseHeader[] =
    "Setting, Candidate, Test Case, Band, CID, FEBW, UL_MCS_Mode, DL_Freq_CC0(KHz), 0dBm "
    "DL_Lvl(dBm), 0dBm BER(%), 0dBm REFSENS, Pmax DL_Lvl(dBm), Pmax BER(%), Pmax REFSENS, TxD(dB)";

// The GC search record line of `r` for power step `step` of `t`.
std::string FormatGcSearchRecordLine(const SmartCharTestCase& t, size_t step,
                                     const RecordLineContext& context, const KpiResult& r);

// The result decision's order: sub-group bitmap, group bitmap, candidate, then record index.
bool CompareKpiResult(const KpiResult& a, const KpiResult& b);

// ---- the de-sense search ----

// The two passes of a de-sense search (0: uplink at 0 dBm, 1: at the candidate's power) and
// what its report rows name.
struct DesenseRecord {
    uint32_t setting = 0;
    uint16_t candidate = 0;
    uint16_t testCase = 0;
    uint16_t band = 0;
    uint16_t cid = 0;
    uint16_t feBw = 0;
    uint32_t modulationOrder = 0;
    uint32_t dlFrequency = 0;
    double desenseSpec = 0.0;
    std::vector<SmartDesenseRow> passes[2];
    int sense[2] = {-1, -1};  // the REF_SENSE row of each pass, -1 for none
    double txd = 0.0;
};

// The REF_SENSE row: the first valid row that meets the criterion while the next row misses
// it; -1 when none does.
int RefSenseRow(const std::vector<SmartDesenseRow>& rows, double berCriterion);

// The report rows of the search, one per step, then an empty line.
std::vector<std::string> DesenseLines(const DesenseRecord& search);

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
