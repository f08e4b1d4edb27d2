#pragma once
// The rules of the staged ET lab tuning's search stages that need no phone: the judgement of
// one RF KPI row against the limit pair of its ET LUT, the choice of an optimum candidate per
// group (ETM bias by the largest worst-case margin, PA bias and GC by the lowest average
// current), the update tables that carry the chosen candidates to the phone, and the storing of
// the phone's full GC answer into the band's blocks with the INI texts it produces.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lab/et_lab/et_lab_tuning_v7_types.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace et_tuning {

inline constexpr uint32_t kNoCandidate = 0xFFFF;
inline constexpr double kNoMargin = 9999.0;

// One sub-case measured under one candidate of a stage.
struct EtLabKpiResult {
    uint32_t index = 0;
    uint16_t caseIdx = 0;
    uint16_t subCaseIdx = 0;
    uint16_t blankIdx = 0;
    uint16_t candidateIdx = 0;
    uint32_t groupIdx = 0;
    uint32_t subGroupIdx = 0;
    uint16_t compRoute = 0;
    int8_t gcCode = 0;          // 1/16 dB, GC stage only
    uint16_t detroughCode = 0;  // 1/32 dB, GC stage only
    float prf = 0.0F;           // dBm, the test's Prf
    float targetPower = 0.0F;   // dBm, what the phone is asked to send
    float expectedPower = 0.0F;
    float mpr = 0.0F;
    double txPower = 0.0;
    double aclr[6] = {};  // E-UTRA, UTRA1, UTRA2; left then right
    double eutraMargin = 0.0, utra1Margin = 0.0, utra2Margin = 0.0;
    double semLeft[4] = {};
    double semRight[4] = {};
    double semMargin = 0.0;
    double spurLeft = 0.0, spurRight = 0.0, spurMargin = 0.0;
    double evm = 0.0;
    double current = 0.0;  // mA
    double refSense[2] = {};
    double refSenseBer[2] = {};
    double desense = 0.0;
    uint8_t pass = 0;
    uint8_t powerPass = 0, aclrPass = 0, semPass = 0, spurPass = 0, evmPass = 0, currentPass = 0,
            desensePass = 0;
};

// A candidate block of a group that passed every row: ETM by its smallest margin (dB), PA bias
// and GC by the average current (mA, kNoMargin when no row measured one).
struct EtLabCandidateScore {
    uint32_t candidateIdx = 0;
    uint32_t resultIdxLast = 0;
    uint32_t resultIdxFirst = 0;
    double value = 0.0;
};

// The decision for one group of a stage.
struct EtLabOptResult {
    uint8_t desenseMark = 0;
    uint32_t optCandidate = kNoCandidate;
    uint32_t groupIdx = 0;
    uint32_t optResultIdxLast = 0;
    uint32_t optResultIdxFirst = 0;
    std::vector<EtLabCandidateScore> passedCandidates;  // best first
};

// Per sub-group, the decisions of its groups in the order they were made.
using EtLabOptResults = std::map<uint32_t, std::vector<EtLabOptResult>>;

// min(power, maxTxPower - MPR) + the band's wanted-power offset.
double ExpectedPower(double power, double maxTxPower, double mpr, double offset);

// The four SEM region limits (dBm) of a carrier-0 uplink bandwidth.
void SemLimits(bool isLte, double ulBwMhz, double limits[4]);

// Judges the Tx KPIs a sub-case selects on a row whose measurements are filled: margins, pass
// bytes and the verdict (1 when every judged KPI passed). The current is judged only with a
// power supply; UTRA2 and SEM region 4 are left out for LTE below 5 MHz (UTRA2) or any
// bandwidth below 5 MHz (region 4).
bool JudgeTxKpis(const EtLabKpiSubCase& subCase, const EtLabKpiLimits& limits, int lut, bool isLte,
                 double ulBwMhz, bool hasSupply, EtLabKpiResult& row);

// The orderings of the decision: rows by sub-group, group, candidate and position; scores by
// value, best first. Equal keys and values that are not numbers give false.
bool KpiResultBefore(const EtLabKpiResult& a, const EtLabKpiResult& b);
bool ScoreGreater(const EtLabCandidateScore& a, const EtLabCandidateScore& b);
bool ScoreLess(const EtLabCandidateScore& a, const EtLabCandidateScore& b);

// What a passing row adds to its candidate: its worst-case margin (ETM stage), whether its
// current counts (the other stages) and whether it marks the slot for a de-sense test.
struct EtLabRowTerms {
    double margin = kNoMargin;
    bool current = false;
    bool desense = false;
};

// How a search decides beyond the common rules: at the GC stage the last passing candidate of
// a group wins (ranked by its GC, highest first), and the ETM group line names the optimum's
// position as "first:last".
struct EtLabDecisionForm {
    bool lastPassingGc = false;
    bool marginPositionPair = false;
    // The GC stage's lines name each candidate's GC (and the optimum's in the group line)
    // under either rule, a candidate not taken by the lowest-current rule or failing shows the
    // average 9999.0, and the last-passing rule keeps the best average when its latest
    // optimum measured no current.
    bool gcOnEveryLine = false;
};

// Sorts the rows of a stage (stage 0 by margin, 2 by the form's GC rule, any other by the
// lowest average current) and chooses per group the optimum candidate; terms gives what each
// passing row adds; lines receive the per-candidate and per-group log lines.
EtLabOptResults DecideGroups(uint32_t stage, const EtLabDecisionForm& form,
                             std::vector<EtLabKpiResult>& rows,
                             const std::function<EtLabRowTerms(const EtLabKpiResult&)>& terms,
                             std::vector<std::string>& lines);

// Sorts the rows of a stage and chooses per group the optimum candidate. cases is the test-case
// table the rows' caseIdx refers to; lines receive the decision's log lines ("[O]"/"[X]" per
// block, "[OPT][PASS]"/"[OPT][FAIL]" per group).
EtLabOptResults DetermineResult(uint32_t stage, std::vector<EtLabKpiResult>& rows,
                                const std::vector<EtLabKpiTestCase>& cases, bool isLte,
                                std::vector<std::string>& lines);

// The update table of the ETM-bias or PA-bias write-back: one entry per sub-group with at least
// one chosen candidate, in sub-group order. error is set (and entries left partial) when the
// table or an entry would overflow.
template <typename Entry>
struct EtLabUpdateTable {
    std::vector<Entry> entries;
    std::string error;
};
// The rows of an update table: per sub-group in key order one row with its chosen
// candidates in slot order (a sub-group without any uses no row); the error names the table
// (tableFull, its line taking the table's size) or the row that would overflow.
template <typename Entry, int kEntries, int kCandidates>
EtLabUpdateTable<Entry> BuildCandidateUpdateTable(const EtLabOptResults& opt,
                                                  const char* tableFull) {
    EtLabUpdateTable<Entry> table;
    char text[96];
    for (const auto& [subGroup, records] : opt) {
        if (table.entries.size() == static_cast<size_t>(kEntries)) {
            std::snprintf(text, sizeof text, tableFull, kEntries);
            table.error = text;
            return table;
        }
        Entry entry{};
        int c = 0;
        for (const EtLabOptResult& r : records) {
            if (r.optCandidate == kNoCandidate)
                continue;
            if (c == kCandidates) {
                std::snprintf(text, sizeof text, "valid_cnt exceeds max size(%d)", kCandidates);
                table.error = text;
                return table;
            }
            entry.candidateIdx[c] = static_cast<uint16_t>(r.optCandidate);
            entry.groupIdx[c] = r.groupIdx;
            ++c;
        }
        if (c > 0) {
            entry.validCnt = static_cast<uint16_t>(c);
            table.entries.push_back(entry);
        }
    }
    return table;
}
EtLabUpdateTable<EtmUpdateEntry> BuildEtmUpdateTable(const EtLabOptResults& opt);
EtLabUpdateTable<PaUpdateEntry> BuildPaUpdateTable(const EtLabOptResults& opt);

// The GC write-back's request: one entry per complete sub-group (every group has an optimum
// whose result row exists), with the GC and de-trough codes that row applied.
template <typename Entry>
struct EtLabGcUpdateOf {
    std::vector<Entry> entries;
    std::vector<bool> complete;              // per sub-group in key order
    bool allChosen = true;                   // false when a group had no optimum or no result row
    std::vector<uint32_t> invalidResultIdx;  // result indices of optima without a result row
    std::string error;
};
using EtLabGcUpdate = EtLabGcUpdateOf<EtGcUpdateEntry>;

template <typename Entry, int kEntries, int kGroups>
EtLabGcUpdateOf<Entry> BuildGcUpdateRows(const EtLabOptResults& opt,
                                         const std::vector<EtLabKpiResult>& rows) {
    EtLabGcUpdateOf<Entry> update;
    char text[64];
    for (const auto& [subGroup, records] : opt) {
        if (update.entries.size() == static_cast<size_t>(kEntries)) {
            std::snprintf(text, sizeof text, "gc_update_tbl[] exceeds max size(%d)", kEntries);
            update.error = text;
            return update;
        }
        Entry entry{};
        int v = 0;
        bool rowsFound = true;
        for (const EtLabOptResult& r : records) {
            if (r.optCandidate == kNoCandidate) {
                update.allChosen = false;
                continue;
            }
            if (v == kGroups) {
                std::snprintf(text, sizeof text, "valid_cnt exceeds max size(%d)", kGroups);
                update.error = text;
                return update;
            }
            entry.groupIdx[v] = r.groupIdx;
            if (r.optResultIdxLast < rows.size()) {
                entry.gc[v] = rows[r.optResultIdxLast].gcCode;
                entry.detrough[v] = rows[r.optResultIdxLast].detroughCode;
            } else {
                // Without its result row the optimum's codes are unknown: sending zeros would
                // make the phone take 0 dB as the optimum, so the sub-group stays unsent.
                rowsFound = false;
                update.invalidResultIdx.push_back(r.optResultIdxLast);
            }
            ++v;
        }
        const bool complete = rowsFound && v != 0 && v == static_cast<int>(records.size());
        if (!rowsFound)
            update.allChosen = false;
        if (complete) {
            entry.gcNum = static_cast<uint16_t>(v);
            update.entries.push_back(entry);
        }
        update.complete.push_back(complete);
    }
    return update;
}

EtLabGcUpdate BuildGcUpdateTable(const EtLabOptResults& opt,
                                 const std::vector<EtLabKpiResult>& rows);

// Stores one entry of the phone's full GC answer into the first bandwidth entry of the band
// whose route and aggregated bandwidth match, for the entry's ET LUT only. An answer for
// another band, a LUT above 1, an unknown route or bandwidth or a block count unlike the
// entry's is stored nowhere; the reasons go to lines. Returns whether the answer was valid.
bool ApplyGcAnswer(EtLabBandInfo& band, const EtGcUpdateResult& answer,
                   std::vector<std::string>& lines);

// The INI text of one ET LUT of a bandwidth entry: the GC (dB) or de-trough (dB) values of its
// blocks (at most 4) and sub-bands, block after block, at 5 decimals joined by ",".
std::string GcIniValues(const EtLabBwInfo& bw, int lut, bool detrough);

// The report row of one RF KPI result: the candidate (and its GC at the GC stage), the test
// point, then per KPI the measured values or "NA" where the sub-case does not measure them
// (UTRA2 and SEM region 4 below 5 MHz), the modulation as its order, and the pass/fail columns
// ("X," failed, " ," passed). The de-sense values are shown only when the run does not optimise for
// de-sense.
std::string KpiResultRow(uint32_t stage, const EtLabKpiTestCase& testCase, uint16_t subCaseIdx,
                         const EtLabKpiResult& row, bool isLte, bool desenseOptimize);

// The two spurious-emission windows (kHz) beside the carrier-0 uplink.
struct EtLabSpurWindow {
    uint32_t flStart = 0, flStop = 0, frStart = 0, frStop = 0;
};
EtLabSpurWindow SpurWindow(const EtLabKpiTestCase& testCase, const EtLabKpiCommonSettings& s,
                           bool isLte);

// One downlink power step of the de-sense search, per pass (0: uplink 0 dBm, 1: test power).
struct EtLabDesenseStep {
    uint8_t valid[2] = {};
    double dlPower[2] = {};
    double ber[2] = {};
};
// The REF_SENSE step of a pass: the first step whose BER is at most the criterion while the
// next step's is above it; -1 when the BER never crosses it.
int RefSenseStep(const std::vector<EtLabDesenseStep>& steps, int pass, double criterion);

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary
