#include "lab/lte_lab/lte_et_lab_cal_v2_class.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "foundation/common/checked_conversion.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/lte_lab/lte_et_lab_cal_v2_config_rows.h"
#include "lab/lte_lab/lte_lab_v2_phone_steps.h"
#include "platform/quor_core_lte_2ulcca_records.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_lab_cal_v2_rows;
using et_lab_cal_v2::kNoDelay;
using et_lab_cal_v2::kNoPreSearch;
using et_lab_cal_v2::TrialRecord;

constexpr int kMaxPreSearchPoints = 64;
constexpr int kMaxSweepPoints = 255;
constexpr uint8_t kNoBandIndex = 255;
constexpr const char* kReportSection = "[ET Lab Calibration]";

std::string Zeros(size_t count, const char* value) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::string(value);
    }
    return text;
}

}  // namespace

CLteEtLabCalV2Class::CLteEtLabCalV2Class(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex,
                                         bool extendedRoutes)
    : LteEtLabV2Item(owner, handleId, ratIndex, extendedRoutes) {
    ErrorStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
}

CLteEtLabCalV2Class::~CLteEtLabCalV2Class() = default;

void CLteEtLabCalV2Class::Throw(int32_t code, const std::string& detail) {
    Fail(code, detail);
}

void CLteEtLabCalV2Class::AddLine(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Owner().AddReportLine(kReportSection, line);
}

void CLteEtLabCalV2Class::StartCheck() {
    Log(EtHandleId(), "CLteEtLabCalV2Class::StartCheck()");
}

void CLteEtLabCalV2Class::PopulateInitialValues() {
    Log(EtHandleId(), "CLteEtLabCalV2Class::PopulateInitialValues()");
    CLteEtV2Class::PopulateInitialValues();
}

void CLteEtLabCalV2Class::WriteCalibrationData() {
    Log(EtHandleId(), "CLteEtLabCalV2Class::WriteCalibrationData()");
}

uint32_t CLteEtLabCalV2Class::GetCalMode() {
    Log(EtHandleId(), "CLteEtLabCalV2Class::GetCalMode() %d", 3);
    return 3;
}

uint64_t CLteEtLabCalV2Class::Key(size_t entry, int subband, int trial, int rbCase) {
    return ((static_cast<uint64_t>(entry) * kSubBands + static_cast<uint64_t>(subband)) * 256u +
            static_cast<uint64_t>(trial)) *
               lte_lab_v2::kRbCases +
           static_cast<uint64_t>(rbCase);
}

TrialRecord CLteEtLabCalV2Class::Record(size_t entry, int subband, int trial, int rbCase) const {
    const auto found = m_results.find(Key(entry, subband, trial, rbCase));
    return found != m_results.end() ? found->second : TrialRecord{};
}

double CLteEtLabCalV2Class::GcValue(uint8_t bandIndex, int subband, int trial) const {
    const auto found = m_gcValues.find(bandIndex);
    if (found == m_gcValues.end() || trial >= m_settings.gcTrials) {
        return 0.0;
    }
    return found->second[static_cast<size_t>(subband * m_settings.gcTrials + trial)];
}

uint16_t CLteEtLabCalV2Class::Centre(uint8_t bandIndex, int rbCase, int subband) const {
    const auto found = m_centres.find(bandIndex);
    if (found == m_centres.end()) {
        return 0;
    }
    return found->second[lte_lab_v2::AggregatedBandwidthIndex(rbCase)][subband];
}

// ---- configuration ----

void CLteEtLabCalV2Class::ParseCalibrationConfig() {
    m_gcValues.clear();
    m_centres.clear();
    m_results.clear();
    m_preSearch.clear();
    m_settings = Settings{};
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabCalV2Class::ParseCalibrationConfig()");
    CLteEtV2Class::ParseCalibrationConfig();

    ConfigReader reader(Owner().GetCfg(), EtStatus());
    m_settings.gcTrials = reader.Integer(rows::kGcTrialNumber);
    const std::string zeros8 = Zeros(8, "0");
    for (int index = 0; index < kBandIndexes; ++index) {
        const uint16_t band = GetBandNumberByIndex(static_cast<uint8_t>(index));
        if (band == 0 || band == 0xFFFF) {
            continue;
        }
        const std::string name = std::to_string(band);
        const std::vector<double> initial =
            reader.RealListOver(rows::kGcInitial, name.c_str(), kSubBands, zeros8.c_str());
        const std::vector<double> delta =
            reader.RealListOver(rows::kGcDelta, name.c_str(), kSubBands, zeros8.c_str());
        std::vector<double> values(static_cast<size_t>(kSubBands * m_settings.gcTrials), 0.0);
        for (int sb = 0; sb < kSubBands; ++sb) {
            // The file's values are single-precision settings, widened for the trial series.
            const double first = static_cast<float>(initial[static_cast<size_t>(sb)]);
            const double step = static_cast<float>(delta[static_cast<size_t>(sb)]);
            for (int t = 0; t < m_settings.gcTrials; ++t) {
                const double value = t * step + first;
                // Each trial reaches the phone's ET record as a signed 16-bit word of 1/16 dB:
                // one it cannot hold is refused rather than wrapped (trial 0 is the first
                // value's, every later one the step's).
                if (!TruncatesInto<int16_t>(value * 16.0)) {
                    const ConfigRow& named = t == 0 ? rows::kGcInitial : rows::kGcDelta;
                    reader.Refuse(named, name.c_str(), reader.Raw(named, name.c_str()),
                                  "GC trial " + std::to_string(t) + " of sub-band " +
                                      std::to_string(sb) + " is " + ConfigNumberText(value) +
                                      " dB, beyond what 16 bits of 1/16 dB hold");
                }
                values[static_cast<size_t>(sb * m_settings.gcTrials + t)] = value;
            }
        }
        m_gcValues[static_cast<uint8_t>(index)] = std::move(values);
    }
    ReadSweepSettings();
}

void CLteEtLabCalV2Class::ReadSweepSettings() {
    const uint32_t id = EtHandleId();
    ConfigReader reader(Owner().GetCfg(), EtStatus());
    Settings& s = m_settings;
    s.manualMode = reader.Flag(rows::kManualMode);
    const std::string zeros = Zeros(kManualRoutes, "0");
    const std::vector<int32_t> routes =
        reader.IntegerList(rows::kManualRoute, nullptr, kManualRoutes, zeros.c_str());
    const std::vector<int32_t> paths =
        reader.IntegerList(rows::kManualPath, nullptr, kManualRoutes, zeros.c_str());
    if (s.manualMode) {
        if (routes.size() != paths.size()) {
            Log(id, "Count of Route, Band, Path are inconsistent!");
            Throw(1002, "Count of Route, Band, Path are inconsistent!");
        }
        for (size_t i = 0; i < routes.size(); ++i) {
            s.manualRoutes.emplace_back(static_cast<uint16_t>(routes[i]),
                                        static_cast<uint16_t>(paths[i]));
        }
    }
    const std::vector<int32_t> subbands = reader.IntegerList(rows::kManualSubband, nullptr, 8);
    for (size_t i = 0; i < subbands.size() && i < kSubBands; ++i) {
        s.subbandEnabled[i] = subbands[i] != 0;
    }
    const std::string none = Zeros(lte_lab_v2::kRbCases, "-1");
    for (const int32_t c :
         reader.IntegerList(rows::kManualRbCase, nullptr, lte_lab_v2::kRbCases, none.c_str())) {
        if (c >= 0) {
            s.rbCaseEnabled[static_cast<size_t>(c)] = true;
        }
    }
    et_lab_cal_v2::DelayRange& r = s.range;
    r.fastSearch = reader.Flag(rows::kFastSearch);
    r.start = reader.Integer(rows::kRangeStart);
    r.end = reader.Integer(rows::kRangeEnd);
    r.preSearchStep = reader.Integer(rows::kPreSearchStep);
    if (!r.fastSearch) {
        r.preSearchStep = 1;
    }
    r.offsetLower = reader.Integer(rows::kOffsetLower);
    r.offsetUpper = reader.Integer(rows::kOffsetUpper);
    // A sweep is walked to its end: a step that never reaches it, or more points than the
    // item keeps, is refused before anything is measured.
    if (r.end < r.start) {
        reader.Refuse(rows::kRangeEnd, nullptr, std::to_string(r.end),
                      "the delay range ends below its start");
    }
    if (r.fastSearch) {
        if (r.preSearchStep <= 0) {
            reader.Refuse(rows::kPreSearchStep, nullptr, std::to_string(r.preSearchStep),
                          "a pre-search step must be 1 or more");
        }
        if ((static_cast<int64_t>(r.end) - r.start) / r.preSearchStep + 1 > kMaxPreSearchPoints) {
            reader.Refuse(rows::kPreSearchStep, nullptr, std::to_string(r.preSearchStep),
                          "a pre-search keeps at most 64 delays");
        }
        if (r.offsetUpper < r.offsetLower || r.offsetUpper - r.offsetLower + 1 > kMaxSweepPoints) {
            reader.Refuse(rows::kOffsetUpper, nullptr, std::to_string(r.offsetUpper),
                          "the fine offsets must run upward over at most 255 delays");
        }
    } else if (static_cast<int64_t>(r.end) - r.start + 1 > kMaxSweepPoints) {
        reader.Refuse(rows::kRangeEnd, nullptr, std::to_string(r.end),
                      "a sweep measures at most 255 delays");
    }
    s.txPower.fullRb = reader.Integer(rows::kTxPowerFullRb);
    s.txPower.partialRb = reader.Integer(rows::kTxPowerPartialRb);
    s.txPower.ccaFullRb = reader.Integer(rows::kTxPowerCcaFullRb);
    s.txPower.ccaPartialRb = reader.Integer(rows::kTxPowerCcaPartialRb);
    s.ccaEnabled = reader.Text(rows::kEnableTestCca) == "Y";

    for (int index = 0; index < kBandIndexes; ++index) {
        const uint16_t band = GetBandNumberByIndex(static_cast<uint8_t>(index));
        const std::string name = std::to_string(band);
        s.rbCaseChosen[index] = reader.Integer(rows::kRbCaseChosen, name.c_str());
        s.ccaRbCaseChosen[index] = reader.Integer(rows::kCcaRbCaseChosen, name.c_str());
    }
    s.determineMode = reader.Integer(rows::kDetermineMode);
    if (s.determineMode == 2 && m_psuType == 0) {
        LogError(id, "There is not any power supply for measuring current");
        Throw(1002, "There is not any power supply for measuring current");
    }
    s.justPassSpec = static_cast<float>(reader.Real(rows::kJustPassSpec));
    s.rbEdgeIsLeft = reader.Flag(rows::kRbEdgeIsLeft);
    for (int index = 0; index < kBandIndexes; ++index) {
        const uint16_t band = GetBandNumberByIndex(static_cast<uint8_t>(index));
        if (band == 0 || band == 0xFFFF) {
            continue;
        }
        Centres centres{};
        bool any = false;
        for (int a = 0; a < lte_lab_v2::kAggregatedBandwidths; ++a) {
            const std::string name =
                std::to_string(band) + "_" + lte_lab_v2::AggregatedBandwidthText(a) + "M";
            const std::vector<int32_t> list =
                reader.IntegerList(rows::kCentreFrequencies, name.c_str(), kSubBands);
            for (size_t sb = 0; sb < list.size() && sb < kSubBands; ++sb) {
                centres[static_cast<size_t>(a)][sb] = static_cast<uint16_t>(list[sb]);
                any = any || list[sb] != 0;
            }
        }
        if (any) {
            m_centres[static_cast<uint8_t>(index)] = centres;
        }
    }
}

void CLteEtLabCalV2Class::ReadGainCompDbFromConfig(int trial) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabV2Class::ReadGainCompDbFromConfig");
    for (LteEtV2RouteEntry& entry : m_etRouteTable) {
        const uint8_t index = GetBandIndexByNumber(entry.band);
        if (index == kNoBandIndex) {
            Log(id, "Band%u of route %u has no band index: its GC values are kept", entry.band,
                entry.route);
            continue;
        }
        for (int sb = 0; sb < kSubBands; ++sb) {
            const int16_t gc = static_cast<int16_t>(std::trunc(GcValue(index, sb, trial) * 16.0));
            entry.gainComp0[sb] = static_cast<uint16_t>(gc);
        }
    }
}

// ---- the run ----

void CLteEtLabCalV2Class::CheckManualRoutes() {
    for (const auto& [route, path] : m_settings.manualRoutes) {
        const bool found =
            std::any_of(m_targetRoutes.begin(), m_targetRoutes.end(),
                        [&](const RouteEntry& e) { return e.route == route && e.path == path; });
        if (!found) {
            LogError(EtHandleId(), "Can not find Route %d Path %d from target", route, path);
            Throw(3000, "Can not find Route " + std::to_string(route) + " Path " +
                            std::to_string(path) + " from target");
        }
    }
}

bool CLteEtLabCalV2Class::Tuned(const RouteEntry& entry) {
    if (m_settings.manualMode &&
        std::none_of(m_settings.manualRoutes.begin(), m_settings.manualRoutes.end(),
                     [&](const std::pair<uint16_t, uint16_t>& m) {
                         return m.first == entry.route && m.second == entry.path;
                     })) {
        return false;
    }
    if (entry.state != 1) {
        return false;
    }
    if (entry.path >= 2 && !m_settings.ccaEnabled) {
        Log(EtHandleId(), "Bypass the route (%d) path (%d) because disable test CCA case.",
            entry.route, entry.path);
        return false;
    }
    if (GetBandIndexByNumber(entry.band) == kNoBandIndex) {
        Log(EtHandleId(), "Band%u of route %u path %u has no band index: not tuned", entry.band,
            entry.route, entry.path);
        return false;
    }
    return true;
}

std::vector<std::pair<int, int>> CLteEtLabCalV2Class::SweptPoints(const RouteEntry& entry,
                                                                  uint8_t bandIndex) {
    std::vector<std::pair<int, int>> points;
    for (int s = lte_lab_v2::FirstRbCaseOfPath(entry.path);
         s < lte_lab_v2::EndRbCaseOfPath(entry.path); ++s) {
        if (m_settings.manualMode && !m_settings.rbCaseEnabled[static_cast<size_t>(s)]) {
            continue;
        }
        for (int sb = 0; sb < kSubBands; ++sb) {
            if (Centre(bandIndex, s, sb) == 0 ||
                (m_settings.manualMode && !m_settings.subbandEnabled[static_cast<size_t>(sb)])) {
                continue;
            }
            points.emplace_back(s, sb);
        }
    }
    return points;
}

lte_lab_v2::TestPoint CLteEtLabCalV2Class::PointOf(const RouteEntry& entry, uint8_t bandIndex,
                                                   int rbCase, int subband) const {
    return PointAt(entry, bandIndex, rbCase, Centre(bandIndex, rbCase, subband), m_settings.txPower,
                   m_settings.rbEdgeIsLeft);
}

float CLteEtLabCalV2Class::MeasurePoint(const RouteEntry& entry, uint8_t bandIndex, int rbCase,
                                        int subband, int delay) {
    const uint32_t id = EtHandleId();
    const lte_lab_v2::TestPoint point = PointOf(entry, bandIndex, rbCase, subband);
    ProgramDelay(point, delay);
    S_LTE_ET_LAB_MEASURE setup = lte_lab_v2::MeasureSetup(point, PointDownlink(point, bandIndex));
    setup.cca = m_settings.ccaEnabled ? 1 : 0;
    Calls().VANTIX_LTE_ET_Initiate_r(static_cast<int>(id), &setup);
    Log(id, "CLteEtLabCalV2Class::SetupPuschTxCmd()");
    ExecutePuschTxCmd(lte_lab_v2::PuschRequest(point));
    S_LTE_ET_LAB_RESULT result{};
    try {
        result.carriers = static_cast<uint8_t>(lte_lab_v2::CarrierCount(rbCase));
        Calls().VANTIX_LTE_ET_FetchResult_r(static_cast<int>(id), &result);
    } catch (...) {
        StopAfterFailure();
        throw;
    }
    StopTestMode();
    return static_cast<float>(std::max(result.aclrDbc[0], result.aclrDbc[1]));
}

void CLteEtLabCalV2Class::StopAfterFailure() {
    lte_lab_v2::StopAfterFailure(EtHandleId());
}

void CLteEtLabCalV2Class::MeasureCurrent(int trial, size_t entry, int rbCase, int subband) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabCalV2Class::MeasureCurrent()");
    TrialRecord& record = m_results[Key(entry, subband, trial, rbCase)];
    Log(id, "Best Delay: %d", record.delay);
    const RouteEntry& route = m_targetRoutes[entry];
    const uint8_t index = GetBandIndexByNumber(route.band);
    const lte_lab_v2::TestPoint point = PointOf(route, index, rbCase, subband);
    ProgramDelay(point, record.delay);
    ExecutePuschTxCmd(lte_lab_v2::PuschRequest(point));
    S_PSU_CURRENT_RECORD current{};
    try {
        Calls().VANTIX_PSU_MeasureCurrent_r(static_cast<int>(id), &current);
    } catch (...) {
        StopAfterFailure();
        throw;
    }
    record.voltage = current.voltage;
    record.current = current.currentA;
    StopTestMode();
}

void CLteEtLabCalV2Class::PreSearch() {
    const uint32_t id = EtHandleId();
    Log(id, "---- PreSearch Start ----");
    Log(id, "CLteEtLabCalV2Class::PreSearch()");
    Owner().CheckIfUserTerminate();
    ReadGainCompDbFromConfig(0);
    CLteEtV2Class::StartCalibration();
    const std::vector<int> delays = et_lab_cal_v2::PreSearchDelays(m_settings.range);
    for (size_t e = 0; e < m_targetRoutes.size(); ++e) {
        const RouteEntry entry = m_targetRoutes[e];
        if (!Tuned(entry)) {
            continue;
        }
        Owner().CheckIfUserTerminate();
        const uint8_t index = GetBandIndexByNumber(entry.band);
        PresetInstrument(entry.band, m_settings.ccaEnabled);
        for (const auto& [s, sb] : SweptPoints(entry, index)) {
            std::vector<et_lab_cal_v2::DelayAclr> points;
            for (const int d : delays) {
                Log(id, "GC Index: %d, Route: %d, RB Index: %d, Subband Index: %d, Delay: %d", 0,
                    entry.route, s, sb, d);
                points.push_back({MeasurePoint(entry, index, s, sb, d), d});
            }
            const et_lab_cal_v2::DelayAclr best = et_lab_cal_v2::BestOf(points);
            const int second = et_lab_cal_v2::SecondBestDelay(points, best.delay);
            if (best.delay == kNoDelay || second == kNoDelay) {
                Throw(3000, "the pre-search of route " + std::to_string(entry.route) + " path " +
                                std::to_string(entry.path) + " RB case " + std::to_string(s) +
                                " sub-band " + std::to_string(sb) +
                                " found no best and second-best delay");
            }
            m_preSearch[Key(e, sb, 0, s)] = {best.delay, second};
        }
    }
    Log(id, "---- PreSearch End ----");
}

void CLteEtLabCalV2Class::StartCalibration() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtLabCalV2Class::StartCalibration()");
    Owner().CheckIfUserTerminate();
    QueryEtRoutes();
    if (m_settings.manualMode) {
        CheckManualRoutes();
    }
    if (m_settings.range.fastSearch) {
        PreSearch();
    }
    for (int g = 0; g < m_settings.gcTrials; ++g) {
        ReadGainCompDbFromConfig(g);
        CLteEtV2Class::StartCalibration();
        for (size_t e = 0; e < m_targetRoutes.size(); ++e) {
            Owner().CheckIfUserTerminate();
            const RouteEntry entry = m_targetRoutes[e];
            if (!Tuned(entry)) {
                continue;
            }
            const uint8_t index = GetBandIndexByNumber(entry.band);
            PresetInstrument(entry.band, m_settings.ccaEnabled);
            for (const auto& [s, sb] : SweptPoints(entry, index)) {
                std::pair<int, int> pre{kNoPreSearch, kNoPreSearch};
                const auto found = m_preSearch.find(Key(e, sb, 0, s));
                if (found != m_preSearch.end()) {
                    pre = found->second;
                }
                if (m_settings.range.fastSearch && pre.first == kNoPreSearch &&
                    pre.second == kNoPreSearch) {
                    Throw(3000, "no pre-search delays for route " + std::to_string(entry.route));
                }
                et_lab_cal_v2::DelayAclr best{0.0f, kNoDelay};
                for (const int d :
                     et_lab_cal_v2::SweepDelays(m_settings.range, pre.first, pre.second)) {
                    Log(id, "GC Index: %d, Route: %d, RB Index: %d, Subband Index: %d, Delay: %d",
                        g, entry.route, s, sb, d);
                    const float aclr = MeasurePoint(entry, index, s, sb, d);
                    if (aclr < best.aclr) {
                        best = {aclr, d};
                    }
                }
                TrialRecord& record = m_results[Key(e, sb, g, s)];
                record.aclr = best.aclr;
                record.delay = best.delay;
                record.swept = true;
                if (m_settings.determineMode == 2 && best.delay != kNoDelay) {
                    MeasureCurrent(g, e, s, sb);
                }
            }
        }
    }
    DetermineGcResults();
}

// ---- the report ----

void CLteEtLabCalV2Class::WritePointResults(const RouteEntry& entry, size_t entryIndex,
                                            uint8_t bandIndex, int subband) {
    for (int s = lte_lab_v2::FirstRbCaseOfPath(entry.path);
         s < lte_lab_v2::EndRbCaseOfPath(entry.path); ++s) {
        const uint16_t centre = Centre(bandIndex, s, subband);
        if (centre == 0 ||
            (m_settings.manualMode && !m_settings.rbCaseEnabled[static_cast<size_t>(s)])) {
            continue;
        }
        for (int g = 0; g < m_settings.gcTrials; ++g) {
            const TrialRecord r = Record(entryIndex, subband, g, s);
            AddLine("[Band%d Route%d Path%d Subband%d_%d RB%d GC_%lf], %d, %lf, %lf, %lf",
                    entry.band, entry.route, entry.path, subband, centre, s,
                    GcValue(bandIndex, subband, g), r.delay, static_cast<double>(r.aclr), r.voltage,
                    r.current);
        }
    }
}

void CLteEtLabCalV2Class::DetermineGcResults() {
    AddLine(", Best Delay, ACLR value, Voltage, Current, Best GC, Pass Spec");
    for (size_t e = 0; e < m_targetRoutes.size(); ++e) {
        const RouteEntry entry = m_targetRoutes[e];
        if (!Tuned(entry)) {
            continue;
        }
        const uint8_t index = GetBandIndexByNumber(entry.band);
        const int rb =
            entry.path < 2 ? m_settings.rbCaseChosen[index] : m_settings.ccaRbCaseChosen[index];
        for (int sb = 0; sb < kSubBands; ++sb) {
            if (m_settings.manualMode && !m_settings.subbandEnabled[static_cast<size_t>(sb)]) {
                continue;
            }
            std::vector<TrialRecord> trials;
            for (int g = 0; g < m_settings.gcTrials; ++g) {
                trials.push_back(Record(e, sb, g, rb));
            }
            const et_lab_cal_v2::GcChoice choice = et_lab_cal_v2::ChooseGcTrial(
                trials, m_settings.determineMode, m_settings.justPassSpec);
            WritePointResults(entry, e, index, sb);
            const uint16_t centre = Centre(index, rb, sb);
            // Without a chosen trial the line names the nearest failing one; with none failing
            // either (every trial at the limit, unmeasured or no trial at all) that is trial 0
            // with the ACLR of no trial, 0.
            const bool named = choice.chosen >= 0 || choice.nearestFailing >= 0;
            const int shown =
                choice.chosen >= 0 ? choice.chosen : std::max(choice.nearestFailing, 0);
            const TrialRecord r = static_cast<size_t>(shown) < trials.size()
                                      ? trials[static_cast<size_t>(shown)]
                                      : TrialRecord{};
            AddLine("[Band%d Route%d Path%d Subband%d_%d], %d, %f, %lf, %lf, %lf, %s", entry.band,
                    entry.route, entry.path, sb, centre, r.delay,
                    named ? static_cast<double>(r.aclr) : 0.0, r.voltage, r.current,
                    GcValue(index, sb, shown), choice.chosen >= 0 ? "Y" : "N");
        }
    }
}

}  // namespace QUORCalibrationLibrary
