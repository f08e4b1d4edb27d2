#pragma once
// What a round's translation writes to the log for the engineer: every instrument step of the
// step form with the arrangement step it belongs to and the total Tx, Rx and switch time, and
// the round's list-mode summary (the bands with their calibration indexes, carkits, powers
// and frequencies of its Tx and Rx units, and its step counts). The printer re-checks the
// instruction and fails an inconsistent one with 3000.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/step_form_composer.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/quor_status.h"
#include "platform/instrument_fhc_records.h"
#include "platform/instrument_fhc_v7_records.h"

namespace QUORCalibrationLibrary {

struct FhcStepDurations {
    uint32_t txMs = 0;
    uint32_t rxMs = 0;
    uint32_t switchMs = 0;
};

// Logs the step form and its totals in seconds; the totals in milliseconds.
FhcStepDurations PrintInstFhcCmd(uint32_t logHandle, const FhcInstruction& instruction,
                                 const std::vector<FhcStepMapEntry>& map, CQuorErrorStatus* status);

// Logs the band form band by band (Tx, Rx SC and Rx GBG parts of every frequency step) and
// its totals; the totals in milliseconds. Counts beyond the form's room fail with 3000.
FhcStepDurations PrintInstFhcCmd(uint32_t logHandle, const FhcBandFormInstruction& instruction,
                                 CQuorErrorStatus* status);

// What a round's units of one direction cover; ordered, each value once.
struct FhcSummarySets {
    std::map<uint32_t, std::set<uint32_t>> bandCalIndexes;
    std::set<uint8_t> carkits;
    std::set<uint32_t> frequencies;  // the units' own lists, kHz
    std::set<int16_t> powers;        // Tx PRF, Rx cell powers of both power modes; 1/32 dBm
};

// Adds the Tx and TAS Tx units of the round to `tx` and its Rx type-1, LMHB, CB and TAS Rx
// units to `rx`; other units add nothing.
void CollectLogSummary(uint32_t logHandle, const ArrangementRound& round, IFhcStepSources& sources,
                       FhcSummarySets* tx, FhcSummarySets* rx, CQuorErrorStatus* status);

// The keys in order, each once, as decimals with `separator` between them, indented by
// `indentLevel` levels.
template <typename Keys>
std::string JoinUniqueToString(const Keys& keys, uint32_t indentLevel,
                               const std::string& separator) {
    return JoinDistinctValues(keys, static_cast<int>(indentLevel), separator);
}

// The summary field's title, ": " and the keys joined with ", ", indented by `indentLevel`.
template <typename Keys>
std::string& FormatSetSummaryLine(std::string& out, uint32_t fieldId, const Keys& keys,
                                  int indentLevel) {
    return FormatSummaryLine(out, fieldId, JoinUniqueToString(keys, 0, ", "), indentLevel, ": ");
}

// The 13 information lines of a round's list-mode summary (round counted from 1).
void PrintListModeSummary(uint32_t logHandle, uint32_t ratIndex, const ArrangementRound& round,
                          const FhcInstruction& instruction, uint32_t roundNumber,
                          uint32_t roundCount, IFhcStepSources& sources, CQuorErrorStatus* status);

}  // namespace QUORCalibrationLibrary
