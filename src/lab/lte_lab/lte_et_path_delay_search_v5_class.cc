#include "lab/lte_lab/lte_et_path_delay_search_v5_class.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/lte_lab/lte_et_v5_lab_config_rows.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"
#include "platform/checked_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_lab_cal_v2_rows;
namespace v5rows = et_v5_lab_rows;
using et_path_delay_v5::Candidate;
using et_path_delay_v5::DelayRange;
using et_path_delay_v5::Pick;

constexpr unsigned int kDelayTimeoutMs = 5000;
constexpr uint16_t kDelayRequestRat = 48;
constexpr uint16_t kPathCca = 2;
constexpr const char* kReportSection = "[LTE ET Path Delay Search]";

}  // namespace

CLteEtPathDelaySearchV5Class::CLteEtPathDelaySearchV5Class(IItemHandle* owner, uint32_t handleId)
    : CLteEtV5LabItem(owner, handleId) {}

CLteEtPathDelaySearchV5Class::~CLteEtPathDelaySearchV5Class() = default;

void CLteEtPathDelaySearchV5Class::StartCheck() {
    Log(ItemHandleId(), "CLteEtPathDelaySearchV5Class::StartCheck()");
}

void CLteEtPathDelaySearchV5Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteEtPathDelaySearchV5Class::PopulateInitialValues()");
}

uint32_t CLteEtPathDelaySearchV5Class::GetEtCalType() {
    Log(ItemHandleId(), "CLteEtPathDelaySearchV5Class::GetEtCalType()");
    return 4;
}

void CLteEtPathDelaySearchV5Class::ParseCalibrationConfig() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtPathDelaySearchV5Class::ParseCalibrationConfig()");
    CLteEtV5Class::ParseCalibrationConfig();
    ReadSettings();
    // Every try starts from empty results.
    Log(id, "CLteEtPathDelaySearchV5Class::InitialResultsStorage()");
    m_preSearch.clear();
    m_results.clear();
}

void CLteEtPathDelaySearchV5Class::ReadSettings() {
    ConfigReader reader(Cfg(), ItemStatus(), 1002);
    Settings s;
    s.manual = ReadManualSelection(reader);
    for (const int32_t r :
         reader.IntegerList(v5rows::kManualRbConfig, nullptr, lte_et_v5::kRbConfigs)) {
        if (r >= 0) {
            s.rbConfigEnabled[static_cast<size_t>(r)] = true;
        }
    }
    s.fastSearch = reader.Flag(rows::kFastSearch);
    s.range.start = reader.Integer(rows::kRangeStart);
    s.range.end = reader.Integer(rows::kRangeEnd);
    s.range.step = reader.Integer(rows::kPreSearchStep);
    if (!s.fastSearch) {
        s.range.step = 1;
    }
    s.fineLower = reader.Integer(rows::kOffsetLower);
    s.fineUpper = reader.Integer(rows::kOffsetUpper);
    // Every stage is walked to its end over offsets a 16-bit word carries.
    if (s.range.step < 1) {
        reader.Refuse(rows::kPreSearchStep, nullptr, std::to_string(s.range.step),
                      "a pre-search step must be 1 or more");
    }
    if ((static_cast<int64_t>(s.range.end) - s.range.start) / s.range.step + 1 >
        v5rows::kMaxOffsets) {
        reader.Refuse(rows::kRangeEnd, nullptr, std::to_string(s.range.end),
                      "a search stage measures at most 255 offsets");
    }
    if (s.fastSearch) {
        if (static_cast<int64_t>(s.fineUpper) - s.fineLower + 1 > v5rows::kMaxOffsets) {
            reader.Refuse(rows::kOffsetUpper, nullptr, std::to_string(s.fineUpper),
                          "a fine search measures at most 255 offsets");
        }
        if (static_cast<int64_t>(std::min(s.range.start, s.range.end)) + s.fineLower <
                std::numeric_limits<int16_t>::min() ||
            static_cast<int64_t>(std::max(s.range.start, s.range.end)) + s.fineUpper >
                std::numeric_limits<int16_t>::max()) {
            reader.Refuse(rows::kOffsetUpper, nullptr, std::to_string(s.fineUpper),
                          "a fine offset must fit a 16-bit delay");
        }
    }
    s.ccaEnabled = reader.Text(rows::kEnableTestCca) == "Y";
    s.rbEdgeIsLeft = reader.Flag(rows::kRbEdgeIsLeft);
    m_settings = s;
}

bool CLteEtPathDelaySearchV5Class::IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path) {
    return IsManualRoute(m_settings.manual, band, route, path);
}

void CLteEtPathDelaySearchV5Class::StartCalibration() {
    Log(ItemHandleId(), "CLteEtPathDelaySearchV5Class::StartCalibration()");
    Owner().CheckIfUserTerminate();
    FetchRouteTestInfo();
    CLteEtV5Class::StartCalibration();
    CheckEtStarted();
    if (m_settings.fastSearch) {
        SearchStage(true);
    }
    SearchStage(false);
}

std::vector<std::pair<int, int>> CLteEtPathDelaySearchV5Class::PointsOf(bool cca) const {
    std::vector<std::pair<int, int>> points;
    const int first = cca ? lte_et_v5::kFirstCcaRbConfig : 0;
    const int last = cca ? lte_et_v5::kRbConfigs : lte_et_v5::kFirstCcaRbConfig;
    for (int r = first; r < last; ++r) {
        if (m_settings.manual.on && !m_settings.rbConfigEnabled[static_cast<size_t>(r)]) {
            continue;
        }
        for (int s = 0; s < kLteEtSubbands; ++s) {
            if (m_settings.manual.Subband(s)) {
                points.emplace_back(r, s);
            }
        }
    }
    return points;
}

void CLteEtPathDelaySearchV5Class::SearchStage(bool preSearch) {
    const uint32_t id = ItemHandleId();
    const char* label = preSearch ? "Pre-Search" : "Fine-Search";
    Log(id, "---- %s Start ----", label);
    Owner().CheckIfUserTerminate();
    for (size_t i = 0; i < m_routeParameters.size(); ++i) {
        Owner().CheckIfUserTerminate();
        const LteEtV5RouteParameters record = m_routeParameters[i];
        const bool cca = record.path == kPathCca;
        if (cca && !m_settings.ccaEnabled) {
            Log(id, "Bypass the route (%d) path (%d) because disable test CCA case in CFG.",
                record.route, kPathCca);
            continue;
        }
        PresettingInstrument(record.band);
        const int position = BandPositionOf(record.band);
        if (position < 0) {
            LogError(id, "Band position of frequency table is not found.");
            Throw(3000);
        }
        for (const auto& [r, s] : PointsOf(cca)) {
            const int bw = lte_et_v5::TotalBandwidthIndex(r);
            if (bw < 0) {
                throw -1;
            }
            const uint16_t frequency = m_routeTestInfo.frequency[position][s][bw];
            if (frequency == 0) {
                Log(id,
                    "Frquency is invalid. By pass this case: Band(%d) Subband Index(%d) rbIdx(%d) "
                    "with \"SubbandFreq[%d][%d][%d]=0\"",
                    record.band, s, r, position, s, bw);
                continue;
            }
            const PointKey key{i, s, r};
            DelayRange range = m_settings.range;
            if (!preSearch && m_settings.fastSearch) {
                const auto found = m_preSearch.find(key);
                if (found == m_preSearch.end()) {
                    continue;
                }
                range = et_path_delay_v5::FineRange(found->second, m_settings.fineLower,
                                                    m_settings.fineUpper);
            }
            std::vector<Candidate> candidates;
            for (const int d : et_path_delay_v5::Offsets(range)) {
                candidates.push_back({MeasureOffset(record, position, r, s, frequency, d), d});
            }
            if (preSearch && candidates.size() < 2) {
                LogError(id,
                         "Number of delay candidates is less than 2. It can not find the search "
                         "range.");
                throw -1;
            }
            const std::vector<Candidate> sorted = et_path_delay_v5::Sorted(candidates);
            const Pick pick = et_path_delay_v5::PickOf(sorted);
            (preSearch ? m_preSearch : m_results)[key] = pick;
            if (!pick.measured) {
                continue;
            }
            Log(id, "   *** Summary Start ***   ");
            Log(id, "Sorted delay by ACLR: ");
            for (const Candidate& c : sorted) {
                Log(id, "(ACLR: %lf, Delay: %d), ", static_cast<double>(c.aclr), c.offset);
            }
            Log(id, "(Optimal delay: %d, ACLR: %lf)", sorted[0].offset,
                static_cast<double>(sorted[0].aclr));
            if (preSearch) {
                Log(id, "(Suboptimal delay: %d, ACLR: %lf)", sorted[1].offset,
                    static_cast<double>(sorted[1].aclr));
            }
            Log(id, "   *** Summary End ***   ");
        }
    }
    Log(id, "---- %s End ----", label);
}

void CLteEtPathDelaySearchV5Class::PresettingInstrument(uint16_t band) {
    Log(ItemHandleId(), "CLteEtPathDelaySearchV5Class::PresettingInstrument() Band: %d", band);
    S_LTE_ET_LAB_PRESETTING setting{};
    setting.band = band;
    setting.cca = m_settings.ccaEnabled ? 1 : 0;
    Calls().VANTIX_LTE_ET_PreSetting_r(static_cast<int>(ItemHandleId()), &setting);
    SwitchPorts(band);
}

void CLteEtPathDelaySearchV5Class::SetEtPathDelay(const LteEtV5RouteParameters& record,
                                                  uint16_t frequency, int rbConfig, int offset) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtPathDelaySearchV5Class::SetEtPathDelay()");
    MmrfEtPathDelaySearchRequestV3 request{};
    request.rat = kDelayRequestRat;
    request.band = record.band;
    request.route = record.route;
    request.path = record.path;
    request.frequency = frequency;
    request.rbConfig = static_cast<uint16_t>(rbConfig);
    request.delayOffset = static_cast<int16_t>(offset);
    // Handed back: the failure logs the command's own line before the item's status.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_StartEtPathDelaySearch_V3_r(
        static_cast<int>(id), kDelayTimeoutMs, &request);
    if (result != 0) {
        LogError(id, "QUOR_MMRf_StartEtPathDelaySearch_V3_r (%d) %s", static_cast<int>(result),
                 TargetErrorText(result));
        Throw(4001);
    }
}

float CLteEtPathDelaySearchV5Class::MeasureOffset(const LteEtV5RouteParameters& record,
                                                  int position, int rbConfig, int subband,
                                                  uint16_t centre, int offset) {
    const uint32_t id = ItemHandleId();
    SetEtPathDelay(record, centre, rbConfig, offset);

    const lte_et_v5::RbConfig row = *lte_et_v5::RbConfigOf(rbConfig);
    const int carriers = lte_et_v5::CarrierCount(rbConfig);
    const int kind = record.path == kPathCca ? 1 : 0;
    lte_et_v5::PuschPoint point;
    point.band = record.band;
    point.route = record.route;
    point.rbConfig = rbConfig;
    point.centre = centre;
    point.power = lte_et_v5::SplitPower(
        rbConfig, m_routeTestInfo.testPowerDbm[position][kind][row.powerEntry]);
    point.rbEdgeIsLeft = m_settings.rbEdgeIsLeft;
    const lte_et_v5::CarrierFrequencies frequencies =
        lte_et_v5::CarrierFrequenciesOf(rbConfig, centre);

    Log(id, "CLteEtPathDelaySearchV5Class::SetupInsCmd()");
    S_LTE_ET_LAB_MEASURE setup{};
    setup.carriers = static_cast<uint8_t>(carriers);
    setup.band = record.band;
    setup.ulFrequency100Khz[0] = frequencies.pcc;
    setup.bandwidthIndex[0] = lte_lab_v2::BandwidthIndex(row.pccRbs);
    setup.rbs[0] = row.pccAllocated;
    if (carriers == 2) {
        setup.ulFrequency100Khz[1] = frequencies.scc;
        setup.bandwidthIndex[1] = lte_lab_v2::BandwidthIndex(row.sccRbs);
        setup.rbs[1] = row.sccAllocated;
    } else {
        setup.rbEdgeIsLeft = m_settings.rbEdgeIsLeft ? 1 : 0;
    }
    setup.expectedPowerDbm = static_cast<float>(point.power.pcc / 256);
    setup.cca = m_settings.ccaEnabled ? 1 : 0;
    Calls().VANTIX_LTE_ET_Initiate_r(static_cast<int>(id), &setup);

    Log(id, "CLteEtPathDelaySearchV5Class::SetupPuschTxCmd()");
    const EtLabLtePuschReq request = lte_et_v5::PuschRequest(point);
    TestModeGuard onAir(*this);
    ExecutePuschTxCmd(request);
    Log(id,
        "*** Band: %d, Route: %d, Path: %d, RB Index: %d, Subband Index: %d, Frequency: (PCC, "
        "SCC) = (%d, %d), Delay: %d, Power: (PCC, SCC) = (%f, %f) ***",
        record.band, record.route, record.path, rbConfig, subband,
        request.carriers[0].ulFrequency100Khz, request.carriers[1].ulFrequency100Khz, offset,
        request.carriers[0].powerX256 / 256.0, request.carriers[1].powerX256 / 256.0);
    S_LTE_ET_LAB_RESULT result{};
    result.carriers = static_cast<uint8_t>(carriers);
    Calls().VANTIX_LTE_ET_FetchResult_r(static_cast<int>(id), &result);
    onAir.Stopped();
    StopTestMode();
    return static_cast<float>(std::max(result.aclrDbc[0], result.aclrDbc[1]));
}

void CLteEtPathDelaySearchV5Class::WriteCalibrationData() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtPathDelaySearchV5Class::WriteCalibrationData()");
    Owner().AddReportLine(kReportSection,
                          ", Ini Delay, Measured Delay, Final Best Delay, ACLR value");
    for (size_t i = 0; i < m_routeParameters.size(); ++i) {
        const LteEtV5RouteParameters& record = m_routeParameters[i];
        const bool cca = record.path == kPathCca;
        if (cca && !m_settings.ccaEnabled) {
            continue;
        }
        const int position = BandPositionOf(record.band);
        if (position < 0) {
            LogError(id, "Unexpected Error: index exceed the range of array...");
            Throw(3000);
        }
        const std::vector<std::pair<int, int>> points = PointsOf(cca);
        for (int s = 0; s < kLteEtSubbands; ++s) {
            for (const auto& [r, sb] : points) {
                if (sb != s) {
                    continue;
                }
                const int bw = lte_et_v5::TotalBandwidthIndex(r);
                const uint16_t frequency = m_routeTestInfo.frequency[position][s][bw];
                if (frequency == 0) {
                    continue;
                }
                const int initial = record.groupDelay[s][r];
                const auto found = m_results.find(PointKey{i, s, r});
                const std::string head =
                    "[Band" + std::to_string(record.band) + " Route" +
                    std::to_string(record.route) + " Path" + std::to_string(record.path) +
                    " Subband" + std::to_string(s) + "_" + std::to_string(frequency) + " GC0_" +
                    std::to_string(record.gainCompDb[s][0]) + " GC1_" +
                    std::to_string(record.gainCompDb[s][1]) + " GC2_" +
                    std::to_string(record.gainCompDb[s][2]) + " RB" + std::to_string(r) + "]";
                if (found == m_results.end() || !found->second.measured) {
                    // A point no offset was measured at has no result.
                    AddReportLine(kReportSection, "%s, %d, -, -, -", head.c_str(), initial);
                    continue;
                }
                const Pick& pick = found->second;
                AddReportLine(kReportSection, "%s, %d, %d, %d, %f", head.c_str(), initial,
                              pick.best, initial + pick.best, static_cast<double>(pick.aclr));
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
