#pragma once
// What the ET V5 PA-bias lab tuning measures and decides, as values: one record per tested
// sub-band of a setting, the store of every record by (LUT, FE route, mode) and comp route,
// the choice of the best settings by determination mode, and the report lines of both report
// sections. No phone, no instrument.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "lab/lte_lab/lte_et_bias_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace et_bias_v5 {

inline constexpr int kSemAreas = 4;
inline constexpr int kAclrSetValues = 7;

// One sub-band of one LUT, comp route and setting.
struct BiasTestRecord {
    uint32_t subband = 0;
    std::array<uint16_t, 2> frequency{};  // carrier 0 and 1 uplink, 100 kHz
    std::array<float, 2> bandwidthMhz{};
    std::array<float, 2> powerDbm{};
    double evm = 0.0;
    double aclr = 0.0;  // the worse of E-UTRA lower and upper
    std::array<double, kSemAreas> semLower{};
    std::array<double, kSemAreas> semUpper{};
    double current = 0.0;
    // Tx power, E-UTRA lower/upper, UTRA1 lower/upper, UTRA2 lower/upper.
    std::array<double, kAclrSetValues> aclrSet{};
};
struct SettingResult {
    uint32_t setting = 0;  // 1-based
    std::vector<BiasTestRecord> records;
};
struct CompRouteResult {
    uint16_t compRoute = 0;
    uint16_t band = 0;
    std::vector<SettingResult> settings;
};

// Ordered by LUT, then CCA, then normal, then FE route, compared as a tuple so that no two FE
// routes share a key whatever their number.
struct BiasResultKey {
    uint16_t feRoute = 0;
    uint8_t normal = 0;
    uint8_t cca = 0;
    uint8_t lut = 0;
    bool operator<(const BiasResultKey& o) const {
        return std::tie(lut, cca, normal, feRoute) < std::tie(o.lut, o.cca, o.normal, o.feRoute);
    }
};
BiasResultKey KeyOf(uint16_t feRoute, uint8_t mode, uint8_t lut);

using ResultStore = std::map<BiasResultKey, std::vector<CompRouteResult>>;
// The comp route's element of a key's list, appended when absent.
CompRouteResult& CompRouteOf(std::vector<CompRouteResult>& list, uint16_t compRoute);

struct BiasBestItem {
    uint32_t settingIndex = 0;    // position in its comp route's settings (0: setting 1)
    uint32_t compRouteIndex = 0;  // position of the comp route in its key's list
    double aclrMetric = 0.0;      // modes 0 and 1
    double currentMetric = 0.0;   // modes 2 and 3
};
using BestStore = std::map<BiasResultKey, std::vector<BiasBestItem>>;

struct Limits {
    double aclr = 0.0;
    double sem = 0.0;
    double evm = 0.0;
    double current = 0.0;
};

// The best (setting, comp route) pairs of every key under determination mode 0-3 (ties all
// kept); another mode chooses nothing. A comp route without a qualifying setting adds no pair.
BestStore Determine(const ResultStore& results, int mode, const Limits& limits);

inline constexpr const char* kReportSection = "[ET Lab Bias Tuning]";
inline constexpr const char* kSummarySection = "[ET Lab Bias Tuning Summary]";

struct ReportLine {
    bool summary = false;
    std::string text;
};
std::string ReportHeader(const Limits& limits);
// The lines of both sections after their header, in the order they are added. A fault (a key
// of both modes, a route without its table, a setting count that disagrees with the CFG, a
// sub-band index past 7, an unknown mode) stops the lines there and is answered (3000).
std::optional<Refusal> ReportLines(const ResultStore& results, const BestStore& best,
                                   const SettingTables& tables, int mode, const Limits& limits,
                                   std::vector<ReportLine>* lines);

}  // namespace et_bias_v5
}  // namespace QUORCalibrationLibrary
