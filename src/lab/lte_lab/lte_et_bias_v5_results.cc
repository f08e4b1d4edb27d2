/*
 * Turns measured sub-band records into a choice of best PA-bias settings and into text lines for a
 * report. Determine reduces each setting to its worst record, races settings within a comp route
 * and then races the comp routes of a key. ReportLines walks the same result store again and uses
 * the chosen positions to mark which lines also go to the summary. Those positions are plain
 * indices, so the store must not be reordered between the two calls. Results, limits and mode come
 * in as arguments, and nothing is kept between calls.
 */
#include "lab/lte_lab/lte_et_bias_v5_results.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace QUORCalibrationLibrary {
namespace et_bias_v5 {

namespace {

constexpr uint32_t kToolFlow = 3000;
// Longest text Line can build, less one character for the terminator; vsnprintf cuts off anything
// beyond it rather than overrunning the stack buffer.
constexpr size_t kLineChars = 8192;

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
    char text[kLineChars];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

const char* Pass(bool pass) {
    return pass ? "Y" : "N";
}

// CCA results are judged on four SEM areas and others on three, so for a normal key the fourth
// margin pair is neither tested nor printed as a number.
int SemAreasOf(const BiasResultKey& key) {
    return key.cca != 0 ? 4 : 3;
}

// A margin exactly on the limit still passes here, unlike the ACLR, EVM and current tests, which
// need a value strictly below theirs. With limit 0, margins of -0.2 and 0 pass and 0.1 fails.
bool SemPasses(const BiasTestRecord& r, int areas, double limit) {
    for (int i = 0; i < areas; ++i) {
        if (r.semLower[static_cast<size_t>(i)] > limit ||
            r.semUpper[static_cast<size_t>(i)] > limit) {
            return false;
        }
    }
    return true;
}

// Whether a record keeps its setting in the race under the mode.
bool Qualifies(const BiasTestRecord& r, int mode, const Limits& limits, int semAreas) {
    // Each higher mode adds conditions: 1 tests ACLR, 2 adds current, and the default branch adds
    // EVM and SEM. Determine turns away modes outside 0 to 3 before calling this, so default
    // stands for mode 3 alone.
    switch (mode) {
        case 0:
            return true;
        case 1:
            return r.aclr < limits.aclr;
        case 2:
            return r.aclr < limits.aclr && r.current < limits.current;
        default:
            return r.aclr < limits.aclr && r.evm < limits.evm &&
                   SemPasses(r, semAreas, limits.sem) && r.current < limits.current;
    }
}

// Must name the same field that Determine fills for the mode; the other one stays at 0, and
// comparing it would make every candidate look tied.
double MetricOf(const BiasBestItem& item, int mode) {
    return mode <= 1 ? item.aclrMetric : item.currentMetric;
}

// The first item of `items` by metric and every one whose metric equals it.
std::vector<BiasBestItem> Ties(std::vector<BiasBestItem> items, int mode) {
    // The items are taken by value so the sort leaves the caller's list alone. A stable sort keeps
    // tied items in setting and comp route order. Metrics 2.0, 1.5, 1.5 give back both 1.5 items
    // in their first order, and an empty list gives an empty result. Equality is exact, with no
    // tolerance.
    std::stable_sort(items.begin(), items.end(), [mode](const auto& a, const auto& b) {
        return MetricOf(a, mode) < MetricOf(b, mode);
    });
    std::vector<BiasBestItem> best;
    for (const BiasBestItem& item : items) {
        if (!best.empty() && MetricOf(item, mode) != MetricOf(best.front(), mode)) {
            break;
        }
        best.push_back(item);
    }
    return best;
}

bool IsBest(const std::vector<BiasBestItem>* best, size_t setting, size_t compRoute) {
    return best != nullptr &&
           std::any_of(best->begin(), best->end(), [&](const BiasBestItem& item) {
               return item.settingIndex == setting && item.compRouteIndex == compRoute;
           });
}

// Builds one row whose columns must stay in step with ReportHeader. It indexes the register table
// by setting and the vabMin and gc arrays by sub-band without checks, so ReportLines has to verify
// both beforehand. The one-based setting name appears only on the setting's first record; later
// records show a dash.
std::string RecordLine(const BiasResultKey& key, const CompRouteResult& route, size_t setting,
                       size_t recordIndex, const BiasTestRecord& r, const PaBiasSettingTable& table,
                       int mode, const Limits& limits) {
    const bool cca = key.cca != 0;
    const int path = cca ? kCcaPath : kNormalPath;
    const ModeValues& modeValues = cca ? table.cca : table.normal;
    const LutValues& lut = key.lut == 2 ? modeValues.lut2 : modeValues.lut0;
    const RegisterSetting& regs = (cca ? table.ccaSettings : table.normalSettings)[setting];
    const std::string settingText =
        recordIndex == 0 ? "Setting" + std::to_string(setting + 1) : std::string("-");
    const std::string head = Line(
        ",%d, LUT%d, Path%d, %d, %d, %s, %d, (%d %d), (%lf %lf), (%f %f), 0x%X, 0x%X, 0x%X, "
        "0x%X, 0x%X, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %s",
        key.feRoute, key.lut, path, route.band, route.compRoute, settingText.c_str(),
        static_cast<int>(r.subband), r.frequency[0], r.frequency[1],
        static_cast<double>(r.powerDbm[0]), static_cast<double>(r.powerDbm[1]),
        static_cast<double>(r.bandwidthMhz[0]), static_cast<double>(r.bandwidthMhz[1]), regs[0],
        regs[1], regs[2], regs[3], regs[4], static_cast<double>(lut.vpaMax),
        static_cast<double>(lut.vpaMin), static_cast<double>(lut.vabMin[r.subband]),
        static_cast<double>(lut.gc[r.subband]), r.aclrSet[0], r.aclrSet[1], r.aclrSet[2],
        r.aclrSet[3], r.aclrSet[4], r.aclrSet[5], r.aclrSet[6], r.aclr,
        mode == 0 ? "-" : Pass(r.aclr < limits.aclr));
    // Thirteen dashes stand in for the eight margins, SEM verdict, EVM and its verdict, and
    // current and its verdict, so rows have equal width in every mode. Mode 2 fills just the last
    // two of them.
    if (mode <= 1) {
        return head + ",-, -, -, -, -, -, -, -,-, -, -,-, -";
    }
    const char* current = Pass(r.current < limits.current);
    if (mode == 2) {
        return head + Line(",-, -, -, -, -, -, -, -,-, -, -,%f, %s", r.current, current);
    }
    const std::string area3Lower = cca ? Line("%f", r.semLower[3]) : std::string("-");
    const std::string area3Upper = cca ? Line("%f", r.semUpper[3]) : std::string("-");
    return head + Line(", %f, %f, %f, %f, %f, %f, %s, %s, %s, %f, %s, %f, %s", r.semLower[0],
                       r.semUpper[0], r.semLower[1], r.semUpper[1], r.semLower[2], r.semUpper[2],
                       area3Lower.c_str(), area3Upper.c_str(),
                       Pass(SemPasses(r, SemAreasOf(key), limits.sem)), r.evm,
                       Pass(r.evm < limits.evm), r.current, current);
}

}  // namespace

// At most one of the two flags is set, which ReportLines relies on when it refuses a key holding
// both. A mode that is neither path leaves both at 0, and such a key is then handled as normal.
BiasResultKey KeyOf(uint16_t feRoute, uint8_t mode, uint8_t lut) {
    BiasResultKey key;
    key.feRoute = feRoute;
    key.normal = mode == kNormalPath ? 1 : 0;
    key.cca = mode == kCcaPath ? 1 : 0;
    key.lut = lut;
    return key;
}

// A new element starts with band 0 and no settings. The returned reference points into the vector,
// so it is no longer valid once a later call appends and the storage moves.
CompRouteResult& CompRouteOf(std::vector<CompRouteResult>& list, uint16_t compRoute) {
    for (CompRouteResult& result : list) {
        if (result.compRoute == compRoute) {
            return result;
        }
    }
    list.emplace_back();
    list.back().compRoute = compRoute;
    return list.back();
}

BestStore Determine(const ResultStore& results, int mode, const Limits& limits) {
    BestStore best;
    if (mode < 0 || mode > 3) {
        return best;
    }
    for (const auto& [key, routes] : results) {
        std::vector<BiasBestItem> gathered;
        for (size_t c = 0; c < routes.size(); ++c) {
            std::vector<BiasBestItem> candidates;
            const std::vector<SettingResult>& settings = routes[c].settings;
            for (size_t i = 0; i < settings.size(); ++i) {
                // Holds the largest value over the setting's records, so one bad sub-band decides.
                // In mode 0, ACLR records of -40 and -35 give -35, which loses to a setting with
                // -38 and -37, whose worst is -37. It stays empty for a setting without records,
                // which is then passed over instead of winning with a metric of 0.
                std::optional<double> worst;
                bool qualifies = true;
                for (const BiasTestRecord& r : settings[i].records) {
                    if (!Qualifies(r, mode, limits, SemAreasOf(key))) {
                        qualifies = false;
                        break;
                    }
                    const double value = mode <= 1 ? r.aclr : r.current;
                    worst = worst ? std::max(*worst, value) : value;
                }
                if (!qualifies || !worst) {
                    continue;
                }
                BiasBestItem item;
                item.settingIndex = static_cast<uint32_t>(i);
                item.compRouteIndex = static_cast<uint32_t>(c);
                if (mode == 0) {
                    item.aclrMetric = *worst;
                } else if (mode == 1) {
                    // Mode 1 prefers the qualifying setting nearest to the limit, not the lowest
                    // ACLR. With a limit of -36, worst values of -40 and -37 give metrics 4 and 1,
                    // so the -37 setting wins.
                    item.aclrMetric = std::fabs(*worst - limits.aclr);
                } else {
                    item.currentMetric = *worst;
                }
                candidates.push_back(item);
            }
            // A comp route without a qualifying setting leaves the others' choices alone.
            const std::vector<BiasBestItem> ties = Ties(candidates, mode);
            gathered.insert(gathered.end(), ties.begin(), ties.end());
        }
        // The second race compares the winners of the comp routes, so a key may keep pairs from
        // several routes if their metrics are equal. The entry is stored even when nothing
        // qualified, so an empty list is a normal outcome that ReportLines must handle.
        best[key] = Ties(gathered, mode);
    }
    return best;
}

std::string ReportHeader(const Limits& limits) {
    return Line(
        ", FE Route, LUT, Path, Band, Comp Route, Setting, SubbandIdx, Subband Frequency, Power "
        "Level, BW, Reg1, Reg2, Reg3, Reg4, Reg5, VPA Max, VPA Min, Vab Min, GC, TX power, "
        "EUTRA_L, EUTRA_H, UTRA1_L, UTRA1_H, UTRA2_L, UTRA2_H, ACLR,  Pass ACLR( < %lf), Lower "
        "Margin 0, Upper Margin 0, Lower Margin 1, Upper Margin 1, Lower Margin 2, Upper Margin "
        "2, Lower Margin 3, Upper Margin 3, Pass SEM( < %lf), RMS, Pass EVM( < %lf), Current, "
        "Pass Current( < %lf)",
        limits.aclr, limits.sem, limits.evm, limits.current);
}

std::optional<Refusal> ReportLines(const ResultStore& results, const BestStore& best,
                                   const SettingTables& tables, int mode, const Limits& limits,
                                   std::vector<ReportLine>* lines) {
    // Lines are appended as the walk goes on, so those added before a refusal remain in the
    // caller's list.
    for (const auto& [key, routes] : results) {
        if (key.normal != 0 && key.cca != 0) {
            return Refusal{kToolFlow,
                           "Unexpected problem: Both support CA and Normal in the same feRoute "
                           "result node(Result node should be by different mode/path )."};
        }
        const auto table = tables.find(key.feRoute);
        if (table == tables.end()) {
            return Refusal{kToolFlow,
                           Line("FE route(%d) cannot find the PA bias setting table", key.feRoute)};
        }
        const int path = key.cca != 0 ? kCcaPath : kNormalPath;
        const auto found = best.find(key);
        const std::vector<BiasBestItem>* chosen =
            found != best.end() && !found->second.empty() ? &found->second : nullptr;
        // A key missing from the store and a key with an empty list are treated alike: one summary
        // line says there is no result, while its records are still listed in the detail section.
        if (chosen == nullptr) {
            lines->push_back(
                {true, Line("No Result, %d, LUT%d, Path%d", key.feRoute, key.lut, path)});
        }
        const size_t configured =
            key.cca != 0 ? table->second.ccaSettings.size() : table->second.normalSettings.size();
        for (size_t c = 0; c < routes.size(); ++c) {
            const CompRouteResult& route = routes[c];
            // RecordLine uses the position of a measured setting to index the configured
            // registers, so both counts must agree before any row of this comp route is built.
            if (route.settings.size() != configured) {
                return Refusal{kToolFlow,
                               "Unexpected problem: the count of pa setting in result is not "
                               "matching that in the CFG"};
            }
            for (size_t i = 0; i < route.settings.size(); ++i) {
                const std::vector<BiasTestRecord>& records = route.settings[i].records;
                if (records.empty()) {
                    lines->push_back(
                        {false, Line(", %d, LUT%d, Path%d , %d, %d, No subband info "
                                     "support",
                                     key.feRoute, key.lut, path, route.band, route.compRoute)});
                    continue;
                }
                const bool isBest = IsBest(chosen, i, c);
                for (size_t k = 0; k < records.size(); ++k) {
                    // This check must come before RecordLine, which reads the per-sub-band voltage
                    // and gain arrays at this index.
                    if (records[k].subband >= kSubbands) {
                        return Refusal{kToolFlow,
                                       "Unexpected problem: Index will exceed the array"};
                    }
                    if (mode < 0 || mode > 3) {
                        return Refusal{kToolFlow,
                                       Line("Not support this determine mode(%d)", mode)};
                    }
                    const std::string text =
                        RecordLine(key, route, i, k, records[k], table->second, mode, limits);
                    // A winning setting has each of its records written twice, first for the
                    // summary and then for the detail section, so the detail section stays
                    // complete.
                    if (isBest) {
                        lines->push_back({true, text});
                    }
                    lines->push_back({false, text});
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace et_bias_v5
}  // namespace QUORCalibrationLibrary
