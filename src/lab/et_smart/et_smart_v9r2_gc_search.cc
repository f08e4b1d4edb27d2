/*
 * Searches a GC value for each cell of sub-band and LUT, round by round. ResetGcSearch loads the
 * stored values and InitGcSearch adds limits, step and candidates. A round is then StartGcRound,
 * the measurement, whose verdicts have to be put into the candidates, and UpdateGcSearch, which
 * says whether the search is over; all state between the calls is in the table. The sweep climbs
 * from its start to its upper limit and keeps the last value that passed. The factory search
 * begins near the device's own value, climbs after a pass and steps down after a failure.
 */
#include "lab/et_smart/et_smart_v9r2_gc_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

// The byte is read as signed before scaling: 0xF0 is -16 and gives -1.0 dB, not 15.0. A record too
// short for the cell gives 0.0, the same as a stored code 0.
double StoredGcDb(const std::vector<uint8_t>& record, size_t subBand, size_t lut) {
    const size_t at = kGcTableOffset + kGcLuts * subBand + lut;
    return at < record.size() ? static_cast<int8_t>(record[at]) * 0.0625 : 0.0;
}

// The clamp comes before the cast, because converting a double outside the target's range is
// undefined. 9.0 dB makes 144, which becomes 127 or 7.9375 dB; -0.28125 dB makes -4.5 and rounds
// to -5.
int8_t GcCodeOf(double gcDb) {
    const double code = std::round(gcDb * 16.0);  // halves away from zero
    return static_cast<int8_t>(std::clamp(code, -128.0, 127.0));
}

// Replaces whole cells, so candidates and results of an earlier search go too. It has to run
// before InitGcSearch, which appends candidates without clearing the list and takes the factory
// start from gcInit.
void ResetGcSearch(const std::array<std::array<double, kGcLuts>, kGcSubBands>& stored,
                   GcSearchTable* table) {
    for (size_t s = 0; s < kGcSubBands; ++s) {
        for (size_t l = 0; l < kGcLuts; ++l) {
            GcSearchInfo cell;
            cell.gcInit = stored[s][l];
            cell.gcNow = cell.gcInit;
            cell.gcNext = cell.gcInit;
            (*table)[s][l] = cell;
        }
    }
}

namespace {

// The format must take two ints and two doubles in this order; it arrives at run time, so the
// compiler cannot check it. Longer texts are cut at 255 characters.
std::string Line(const char* format, int s, int l, double value, double limit) {
    char text[256];
    std::snprintf(text, sizeof text, format, s, l, value, limit);
    return text;
}

}  // namespace

// Returns an empty text on success. On the first value outside the factory limits it returns the
// reason at once, with this cell and earlier ones already set to searching, so the table must not
// be searched then. A cell named by several places gets one candidate for each.
std::string InitGcSearch(const std::vector<GcCandidatePlace>& places, bool factory,
                         const FactoryTuningCfg& cfg, const GcSweepSettings& sweep,
                         GcSearchTable* table) {
    for (const GcCandidatePlace& place : places) {
        if (place.subBand >= kGcSubBands || place.lut >= kGcLuts) {
            continue;
        }
        GcSearchInfo& cell = (*table)[place.subBand][place.lut];
        cell.result = kGcUntested;
        cell.state = 1;
        cell.gcBest = 0.0;
        cell.bestFound = false;
        if (factory) {
            cell.gcDelta = cfg.gcStepSpec;
            cell.gcMin = cfg.gcMinSpec;
            cell.gcMax = cfg.gcMaxSpec;
            cell.gcNow = cell.gcInit;
            // With a stored -1.0 dB, a step of 0.25 and a default offset of 2, the first round
            // measures -0.5 dB. A value equal to a limit is accepted by the checks below.
            cell.gcNext = cfg.gcDefaultOffsetSpec * cell.gcDelta + cell.gcInit;
            cell.gcOptimalOffset = cfg.gcOptimalOffsetSpec;
            const int s = place.subBand;
            const int l = place.lut;
            if (cell.gcNow < cell.gcMin) {
                return Line(
                    "[subband_idx = %d, lut_idx = %d] The device GC value(%f) is not "
                    "greater than GC lower limit(%f)",
                    s, l, cell.gcNow, cell.gcMin);
            }
            if (cell.gcNext < cell.gcMin) {
                return Line(
                    "[subband_idx = %d, lut_idx = %d] First round GC value(%f) is not "
                    "greater than GC lower limit(%f)",
                    s, l, cell.gcNext, cell.gcMin);
            }
            if (cell.gcNow > cell.gcMax) {
                return Line(
                    "[subband_idx = %d, lut_idx = %d] The device GC value(%f) is not "
                    "lower than GC upper limit(%f)",
                    s, l, cell.gcNow, cell.gcMax);
            }
            if (cell.gcNext > cell.gcMax) {
                return Line(
                    "[subband_idx = %d, lut_idx = %d] First round GC value(%f) is not "
                    "lower than GC upper limit(%f)",
                    s, l, cell.gcNext, cell.gcMax);
            }
        } else {
            // Start and step belong to the LUT, so all sub-bands of a LUT sweep the same values.
            cell.gcDelta = sweep.delta[place.lut];
            cell.gcMin = sweep.initial[place.lut];
            cell.gcMax = sweep.trialNumber * cell.gcDelta + cell.gcMin;
            cell.gcNow = cell.gcMin;
            cell.gcNext = cell.gcMin;
            cell.gcOptimalOffset = 0;
        }
        cell.candidates.push_back({place.caseIdx, place.subCaseIdx, kGcUntested});
    }
    return std::string();
}

// Has to run before each round's measurement: the value to try is left in gcNext, while the update
// judges gcNow. Ended cells are moved as well, so the value found is to be read from gcBest and
// not from gcNow.
void StartGcRound(GcSearchTable* table) {
    for (auto& row : *table) {
        for (GcSearchInfo& cell : row) {
            cell.gcNow = cell.gcNext;
        }
    }
}

namespace {

// Only an outright failure of a candidate fails the round; a marginal pass counts as a pass. If
// -1.0 and -0.5 dB pass and 0.0 fails, gcBest stays at -0.5.
void UpdateSweep(GcSearchInfo& cell) {
    size_t fails = 0;
    for (GcSearchCandidate& candidate : cell.candidates) {
        fails += candidate.result == kGcFail ? 1 : 0;
        candidate.result = kGcUntested;
    }
    if (fails == 0) {
        cell.result = kGcPass;
        cell.gcBest = cell.gcNow;
        cell.bestFound = true;
    } else {
        cell.result = kGcFail;
    }
    cell.gcNext = cell.gcNow + cell.gcDelta;
    if (cell.gcNext > cell.gcMax) {
        cell.state = 0;
        // The last round may have failed after an earlier one passed, and the final result speaks
        // for the whole sweep.
        if (cell.bestFound) {
            cell.result = kGcPass;
        }
    }
}

void UpdateFactory(GcSearchInfo& cell) {
    size_t fails = 0;
    size_t marginals = 0;
    for (const GcSearchCandidate& candidate : cell.candidates) {
        fails += candidate.result == kGcFail ? 1 : 0;
        marginals += candidate.result == kGcMarginalPass ? 1 : 0;
    }
    // With a best of 0.5, a step of 0.25 and a failure at 0.75, the next value would be 0.5 again,
    // so the cell ends there as passed. After a longer leap to 1.25 the next value is 1.0, still
    // above the best, and the descent goes on.
    if (fails > 0) {
        cell.gcNext = cell.gcNow - cell.gcDelta;
        // Only a value that passed ends a downward step: a cell that never passed has none.
        if (cell.bestFound && cell.gcNext <= cell.gcBest) {
            cell.state = 0;
            cell.result = kGcPass;
            // The cell falls back to gcBest, where no candidate failed, so the failures of this
            // round are replaced.
            for (GcSearchCandidate& candidate : cell.candidates) {
                candidate.result = kGcPass;
            }
            return;
        }
        cell.result = kGcFail;
        // A step below the lower limit ends the cell as failed, and gcNext is held at the limit so
        // that the next round start cannot carry it lower.
        if (cell.gcNext < cell.gcMin) {
            cell.gcNext = cell.gcMin;
            cell.state = 0;
        }
        return;
    }
    // Has to be read before cell.result is overwritten: the previous round's failure is the only
    // sign that this pass ends a descent.
    const bool steppingDown = cell.result == kGcFail;
    cell.gcBest = cell.gcNow;
    cell.bestFound = true;
    // A marginal pass ends the climb at this value, without trying a higher one.
    if (marginals > 0) {
        cell.result = kGcMarginalPass;
        cell.gcNext = cell.gcNow;
        cell.state = 0;
        return;
    }
    cell.result = kGcPass;
    if (steppingDown) {
        cell.state = 0;
        return;
    }
    double step = cell.gcDelta;
    // The optimal offset is used for one leap after the first clear pass and then cleared. With an
    // offset of 3 and a step of 0.25 the cell rises by 0.75 once, and by 0.25 after that.
    if (cell.gcOptimalOffset > 0) {
        step = cell.gcOptimalOffset * cell.gcDelta;
        cell.gcOptimalOffset = 0;
    }
    cell.gcNext = cell.gcNow + step;
    if (cell.gcNext > cell.gcMax) {
        cell.gcNext = cell.gcBest;
        cell.state = 0;
        return;
    }
    // Reached only when the cell goes on; a cell that ended keeps its candidates' verdicts.
    for (GcSearchCandidate& candidate : cell.candidates) {
        candidate.result = kGcUntested;
    }
}

}  // namespace

// Returns true when no cell is searching any more. Call it only once the candidates of the
// searching cells have their verdicts, as an untested one does not count as a failure.
bool UpdateGcSearch(bool factory, GcSearchTable* table) {
    bool searching = false;
    for (auto& row : *table) {
        for (GcSearchInfo& cell : row) {
            if (cell.state != 1) {
                continue;
            }
            if (factory) {
                UpdateFactory(cell);
            } else {
                UpdateSweep(cell);
            }
            searching = searching || cell.state == 1;
        }
    }
    return !searching;
}

std::vector<std::string> GcSearchTableLines(const GcSearchTable& table, const char* method,
                                            int32_t round) {
    std::vector<std::string> lines;
    char text[512];
    std::snprintf(text, sizeof text, "%s(), round = %d", method, round);
    lines.push_back(text);
    const std::string rule(95, '=');
    lines.push_back(rule);
    // Each getter returns a double so that one table serves all fields; real selects the print
    // format.
    struct Row {
        const char* label;
        bool real;
        double (*value)(const GcSearchInfo&);
    };
    static const Row kRows[] = {
        {"[result] (1 = Fail, 2 = Pass, 3 = Marginal pass)", false,
         [](const GcSearchInfo& c) { return static_cast<double>(c.result); }},
        {"[state] (0 = End, 1 = Test)", false,
         [](const GcSearchInfo& c) { return static_cast<double>(c.state); }},
        {"[gcInit]", true, [](const GcSearchInfo& c) { return c.gcInit; }},
        {"[gcDelta]", true, [](const GcSearchInfo& c) { return c.gcDelta; }},
        {"[gcMin]", true, [](const GcSearchInfo& c) { return c.gcMin; }},
        {"[gcMax]", true, [](const GcSearchInfo& c) { return c.gcMax; }},
        {"[gcNow]", true, [](const GcSearchInfo& c) { return c.gcNow; }},
        {"[gcNext]", true, [](const GcSearchInfo& c) { return c.gcNext; }},
        {"[gcBest]", true, [](const GcSearchInfo& c) { return c.gcBest; }},
        {"[gcOptimalOffset]", false,
         [](const GcSearchInfo& c) { return static_cast<double>(c.gcOptimalOffset); }},
        {"[testcaseNum]", false,
         [](const GcSearchInfo& c) { return static_cast<double>(c.candidates.size()); }},
    };
    for (size_t l = 0; l < kGcLuts; ++l) {
        // Each sub-band title is 11 characters wide, like the cells printed beneath it.
        lines.push_back(
            "-------sub0-------sub1-------sub2-------sub3-------sub4-------sub5-------sub6"
            "-------sub7-----");
        lines.push_back("lut" + std::to_string(l));
        for (const Row& row : kRows) {
            std::string values;
            for (size_t s = 0; s < kGcSubBands; ++s) {
                const double v = row.value(table[s][l]);
                if (row.real) {
                    std::snprintf(text, sizeof text, "%11.3f", v);
                } else {
                    std::snprintf(text, sizeof text, "%11d", static_cast<int>(v));
                }
                values += text;
            }
            lines.push_back(values + "      " + row.label);
        }
    }
    lines.push_back(rule);
    return lines;
}

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
