/*
 * Decides a GC search from its RF KPI records, builds the write-back request, stores the phone's
 * answer in the segment's records and words the report rows. DecideGc has to come first: the
 * request and the report rows both rest on its rows and optima, and the optima refer to the rows
 * by position. StoreGcAnswer works on an answer entry alone and finishes its checks before it
 * writes the first byte. GcResultRows brings the decision and the answer together, taking the
 * verdict from the one and the code from the other. GC codes are sixteenths of a dB throughout.
 */
#include "lab/et_smart/et_smart_v9r2_gc_result.h"

#include <algorithm>

#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/et_smart_v8_band_table.h"
#include "lab/et_smart/et_smart_v8_decision.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

// Converts the records to the staged tuning's type, because DetermineResult works on that type,
// and keeps the converted list in the returned decision. Empty input gives a decision without
// rows.
GcDecision DecideGc(uint8_t rule, const std::vector<KpiResult>& results,
                    const std::vector<EtTestCase>& cases) {
    GcDecision decision;
    decision.rows.reserve(results.size());
    for (const KpiResult& r : results) {
        et_tuning::EtLabKpiResult row;
        row.index = static_cast<uint32_t>(r.index);
        row.caseIdx = r.caseIdx;
        row.subCaseIdx = r.subCaseIdx;
        row.blankIdx = r.blankIdx;
        row.candidateIdx = r.candidateIdx;
        // The group and sub-group bitmaps serve as plain keys here: records with equal values in
        // both compete for one optimum.
        row.groupIdx = r.groupBitmap;
        row.subGroupIdx = r.subGroupBitmap;
        row.compRoute = r.cid;
        row.gcCode = r.gcCode;
        row.mpr = r.mpr;
        row.txPower = r.txPower;
        row.current = r.current;
        row.pass = r.pass;
        decision.rows.push_back(row);
    }
    // The decision reads only the power steps' switches of a test case.
    std::vector<et_smart_v8::EtTestCase> steps(cases.size());
    // steps keeps the order and length of cases, since a record's caseIdx is a position in this
    // list.
    for (size_t i = 0; i < cases.size(); ++i) {
        steps[i].base = cases[i].record;
        steps[i].feBw = cases[i].feBw;
    }
    // This call sorts decision.rows in place, and the indexes in opt refer to the sorted order.
    // Sorting, inserting or removing rows afterwards would make the request and the report read
    // other records.
    decision.opt = et_smart_v8::DetermineResult(et_smart_v8::kStageGc, rule, decision.rows, steps,
                                                decision.lines, true);
    return decision;
}

et_tuning::EtLabGcUpdateOf<EtV8GcUpdateEntry> BuildGcRequest(const GcDecision& decision) {
    return et_smart_v8::BuildGcUpdate(decision.opt, decision.rows);
}

// Checks go on after the first mismatch, so one call logs the reasons for band, LUT and segment
// together. Nothing is written until all have passed, so a rejected entry leaves the records as
// they were. The band pointer is used without a null test, and so is lines as soon as there is a
// reason to log.
bool StoreGcAnswer(const EtV8GcUpdateResult& answer, uint32_t getBitmap, EtTestBand* band,
                   std::vector<std::string>* lines) {
    bool valid = true;
    if (answer.band != band->band) {
        lines->push_back(EtText("band(%d) is invalid", answer.band));
        valid = false;
    }
    if (answer.lutIdx >= kGcLuts) {
        lines->push_back(EtText("lut_idx(%d) is invalid", answer.lutIdx));
        valid = false;
    }
    // Stays null until a route and one of its bandwidths both match. A matching route without the
    // bandwidth does not end the search, as a later entry may have the same route number.
    EtTestBw* segment = nullptr;
    for (EtTestRoute& route : band->routes) {
        if (route.route != answer.compRoute) {
            continue;
        }
        for (EtTestBw& bw : route.bandwidths) {
            if (bw.bwBoundaryKhz == answer.aggBwKhz) {
                segment = &bw;
                break;
            }
        }
        if (segment != nullptr) {
            break;
        }
    }
    if (segment == nullptr) {
        lines->push_back(
            EtText("CID(%d) or agg_bw_khz(%u) is invalid", answer.compRoute, answer.aggBwKhz));
        valid = false;
    } else if (segment->blkNum != answer.blkNum) {
        lines->push_back(EtText("blk_num(%d) is invalid", answer.blkNum));
        valid = false;
    }
    // An entry has room for kEtV8GcBlocks blocks only. A segment with more blocks still passes the
    // count check above, and the records of its further blocks keep their old codes.
    const size_t blocks = std::min<size_t>(answer.blkNum, kEtV8GcBlocks);
    // The segment pointer may be null when valid is false, so this test has to stay in front of
    // its use.
    if (valid) {
        for (const unsigned type : {11u, 14u}) {
            const bool wanted = (getBitmap & (1u << type)) != 0;
            const auto& records = segment->etData[type];
            // The count is compared first, so that begin() + blocks cannot run past the end. Each
            // record must then reach the end of the table: 1,000 + 8 x 6 = 1,048 bytes.
            if (wanted && (records.size() < blocks ||
                           std::any_of(records.begin(), records.begin() + blocks,
                                       [](const std::vector<uint8_t>& r) {
                                           return r.size() < kGcTableOffset + kGcSubBands * kGcLuts;
                                       }))) {
                // Storing part of the blocks would leave a table the phone never answered.
                lines->push_back(EtText("blk_num(%d) is invalid", answer.blkNum));
                valid = false;
            }
        }
    }
    if (!valid) {
        lines->push_back("this result is invalid");
        return false;
    }
    for (const unsigned type : {11u, 14u}) {
        if ((getBitmap & (1u << type)) == 0) {
            continue;
        }
        for (size_t b = 0; b < blocks; ++b) {
            std::vector<uint8_t>& record = segment->etData[type][b];
            for (size_t k = 0; k < kGcSubBands; ++k) {
                // The codes of one LUT lie kGcLuts bytes apart: LUT 2, sub-band 3 goes to 1,000 +
                // 2 + 6 x 3 = 1,020. The cast keeps the bit pattern of a negative code, which
                // StoredGcDb reads back as signed.
                record[kGcTableOffset + answer.lutIdx + kGcLuts * k] =
                    static_cast<uint8_t>(answer.gcByBlock[b][k]);
            }
        }
    }
    return true;
}

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

namespace {

// The database's group record of the blank a decision's record was measured on; null when
// the record or its blank is unknown.
const SmartCharDbV9Group* BlankGroupOf(uint32_t rowIdx,
                                       const std::vector<et_tuning::EtLabKpiResult>& rows,
                                       const std::vector<SmartCharDbV9Group>& blankGroups) {
    // The order of the two tests matters, as the second one reads rows[rowIdx].
    if (rowIdx >= rows.size() || rows[rowIdx].blankIdx >= blankGroups.size()) {
        return nullptr;
    }
    return &blankGroups[rows[rowIdx].blankIdx];
}

}  // namespace

std::vector<std::string> GcResultRows(uint32_t subGroup,
                                      const std::vector<et_tuning::EtLabOptResult>& groups,
                                      const std::vector<et_tuning::EtLabKpiResult>& rows,
                                      const std::vector<SmartCharDbV9Group>& blankGroups,
                                      const EtV8GcUpdateResult* answer, bool sent) {
    std::vector<std::string> lines;
    // The first match wins when several groups lie on one cell. A group returned here has a record
    // index within rows and a known blank, which is why the code below reads its row and its
    // blank's group without testing again.
    const auto groupAt = [&](size_t block, size_t subBand) -> const et_tuning::EtLabOptResult* {
        for (const et_tuning::EtLabOptResult& g : groups) {
            const SmartCharDbV9Group* at = BlankGroupOf(g.optResultIdxLast, rows, blankGroups);
            if (at != nullptr && at->gcBlkIdx == block && at->gcSubbandIdx == subBand) {
                return &g;
            }
        }
        return nullptr;
    };
    // What the sub-group's first group says of its candidates when a cell has no group.
    const SmartCharDbV9Group* first =
        groups.empty() ? nullptr : BlankGroupOf(groups[0].optResultIdxLast, rows, blankGroups);
    const et_tuning::EtLabKpiResult* firstRow =
        !groups.empty() && groups[0].optResultIdxLast < rows.size()
            ? &rows[groups[0].optResultIdxLast]
            : nullptr;
    // Zeros fill in for what is unknown. A first record whose blank is unknown still gives its
    // route, but 0 for bandwidth and LUT.
    const int firstFeBw = first != nullptr ? first->gcBwIdx : 0;
    const int firstLut = first != nullptr ? first->gcLutIdx : 0;
    const int firstRoute = firstRow != nullptr ? firstRow->compRoute : 0;

    if (answer != nullptr) {
        // The phone answers for three blocks; a fourth has no codes to report.
        const size_t blocks = std::min<size_t>(answer->blkNum, kEtV8GcBlocks);
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t k = 0; k < kGcSubBands; ++k) {
                // Code -20, for example, is reported as -1.25 dB.
                const double gc = answer->gcByBlock[b][k] * 0.0625;
                const et_tuning::EtLabOptResult* g = groupAt(b, k);
                if (g == nullptr) {
                    lines.push_back(EtText("NO TEST, , , %d, %d, %d, %d, %d, %f", answer->compRoute,
                                           firstFeBw, answer->lutIdx, static_cast<int>(b),
                                           static_cast<int>(k), gc));
                    continue;
                }
                const SmartCharDbV9Group* at = BlankGroupOf(g->optResultIdxLast, rows, blankGroups);
                // The verdict is the search's, the code the phone's: a FAIL row still shows the
                // code the phone answered.
                lines.push_back(EtText("%s, 0x%X, 0x%X, %d, %d, %d, %d, %d, %f",
                                       g->optCandidate == et_tuning::kNoCandidate ? "FAIL" : "PASS",
                                       subGroup, g->groupIdx, answer->compRoute, at->gcBwIdx,
                                       answer->lutIdx, static_cast<int>(b), static_cast<int>(k),
                                       gc));
            }
        }
        return lines;
    }
    // A group measured on a blank of block 1 or above gets no row in this form.
    for (size_t k = 0; k < kGcSubBands; ++k) {
        const et_tuning::EtLabOptResult* g = groupAt(0, k);
        if (g == nullptr) {
            lines.push_back(EtText("NO TEST, , , %d, %d, %d, %d, %d, NA, ", firstRoute, firstFeBw,
                                   firstLut, -99, static_cast<int>(k)));
            continue;
        }
        const et_tuning::EtLabKpiResult& row = rows[g->optResultIdxLast];
        const SmartCharDbV9Group* at = BlankGroupOf(g->optResultIdxLast, rows, blankGroups);
        if (g->optCandidate == et_tuning::kNoCandidate) {
            lines.push_back(EtText("FAIL, 0x%X, 0x%X, %d, %d, %d, %d, %d, NA, ", subGroup,
                                   g->groupIdx, row.compRoute, at->gcBwIdx, at->gcLutIdx, 0,
                                   static_cast<int>(k)));
            continue;
        }
        // The two formats differ only in the closing comma, which is left out when a request was
        // sent.
        lines.push_back(EtText(sent ? "PASS, 0x%X, 0x%X, %d, %d, %d, %d, %d, %f"
                                    : "PASS, 0x%X, 0x%X, %d, %d, %d, %d, %d, %f, ",
                               subGroup, g->groupIdx, row.compRoute, at->gcBwIdx, at->gcLutIdx, 0,
                               static_cast<int>(k), row.gcCode * 0.0625));
    }
    return lines;
}

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
