#pragma once
// The GC decision of the V9r2 ET smart characterisation and the storing of the phone's full GC
// answer, apart from the phone. The decision is the eighth-generation GC stage's (lowest average
// current per group, or the last passing candidate with a non-zero decision rule), fed with
// this item's RF KPI records; the request is that stage's update table. An answer's codes go
// into the GC table of the segment's type 11 or type 14 records.

#include <cstdint>
#include <string>
#include <vector>

#include "lab/et_lab/mmrf_et_lab_tuning_v7_decision.h"
#include "lab/et_smart/et_smart_v9r2_kpi.h"
#include "lab/et_smart/et_smart_v9r2_rules.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_et_smart_v8_results_records.h"
#include "platform/quor_core_mmrf_et_v8_smart_tuning_records.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

// The decision of one CID set: its records in the decision's order (an optimum's result
// indexes refer to them), the optimum per sub-group and group, and the log lines.
struct GcDecision {
    std::vector<et_tuning::EtLabKpiResult> rows;
    et_tuning::EtLabOptResults opt;
    std::vector<std::string> lines;
};

// Decides the GC search of a CID set from its RF KPI records; a record's caseIdx and
// subCaseIdx name the power step of `cases` whose current switch says whether its current
// counts. `rule` is the set's "gc_decision_rule_parameter".
GcDecision DecideGc(uint8_t rule, const std::vector<KpiResult>& results,
                    const std::vector<EtTestCase>& cases);

// The request of the full GC answer.
et_tuning::EtLabGcUpdateOf<EtV8GcUpdateEntry> BuildGcRequest(const GcDecision& decision);

// Stores one answer entry into the segment of `band` whose route is its comp_route and whose
// upper aggregated bandwidth is its agg_bw_khz: the 8 sub-band codes of each block below
// blk_num (at most the entry's 3) at 1,000 + LUT + 6 x sub-band of the block's type 11 record
// (`getBitmap` bit 0x800) and type 14 record (bit 0x4000). An entry for another band, a LUT
// above 5, an unknown route or bandwidth, a block count other than the segment's, or a segment
// holding fewer records than blocks is stored nowhere; its reasons and "this result is invalid"
// go to `lines`. Returns whether the entry was valid.
bool StoreGcAnswer(const EtV8GcUpdateResult& answer, uint32_t getBitmap, EtTestBand* band,
                   std::vector<std::string>* lines);

// The "[<RAT> GC Parameter]" rows of one sub-group, per block and sub-band: the first group
// of `groups` whose optimum's record (or, without optimum, its first record) lies on a blank of
// that block and sub-band in `blankGroups` (the database's group record per blank) names the
// row, with its P/F, sub-group and group; no such group gives a "NO TEST" row.
// With `answer` (the phone's entry for the sub-group): one row per block of the entry and
// sub-band, the route and LUT the phone names and its code. Without (the sub-group sent no
// complete request, or nothing was sent at all: `sent` false): block 0 only, the record's
// route, LUT and code, "NA" for a group without optimum; a "NO TEST" row has block -99.
std::vector<std::string> GcResultRows(uint32_t subGroup,
                                      const std::vector<et_tuning::EtLabOptResult>& groups,
                                      const std::vector<et_tuning::EtLabKpiResult>& rows,
                                      const std::vector<SmartCharDbV9Group>& blankGroups,
                                      const EtV8GcUpdateResult* answer, bool sent);

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
