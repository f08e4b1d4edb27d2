#include "lab/lte_lab/lte_et_gc_search_v5_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/mmrf_tool_usage_restore.h"
#include "lab/lte_lab/lte_et_v5_lab_config_rows.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_lab_cal_v2_rows;
namespace v5rows = et_v5_lab_rows;
namespace gc = et_gc_search_v5;

constexpr uint32_t kGcSearchCalType = 3;
constexpr uint16_t kPathCca = 2;
constexpr int kMeasuredLuts[] = {0, 2};
constexpr const char* kGcSection = "[LTE ET GC Search]";
constexpr const char* kGainIndexSection = "[LTE ET RF Gain Index Search]";
constexpr const char* kZeros = "0,0,0,0,0,0,0,0";

}  // namespace

CLteEtGcSearchV5Class::CLteEtGcSearchV5Class(IItemHandle* owner, uint32_t handleId)
    : CLteEtV5LabItem(owner, handleId) {}

CLteEtGcSearchV5Class::~CLteEtGcSearchV5Class() = default;

void CLteEtGcSearchV5Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::PopulateInitialValues()");
}

uint32_t CLteEtGcSearchV5Class::GetEtCalType() {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::GetEtCalType()");
    return kGcSearchCalType;
}

bool CLteEtGcSearchV5Class::IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path) {
    return IsManualRoute(m_settings.manual, band, route, path);
}

void CLteEtGcSearchV5Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::ParseCalibrationConfig()");
    CLteEtV5Class::ParseCalibrationConfig();
    ReadSettings();
    InitialResultsStorage();
}

void CLteEtGcSearchV5Class::ReadSettings() {
    const uint32_t id = ItemHandleId();
    ConfigReader reader(Cfg(), ItemStatus(), 1002);
    m_settings = Settings{};
    Settings& s = m_settings;
    s.manual = ReadManualSelection(reader);
    s.trials = reader.Integer(v5rows::kGcTrialNumber);
    ReadGcSettings(reader, false);
    ReadGcSettings(reader, true);
    s.mode = reader.Integer(v5rows::kDetermineGcMode);
    Log(id, "Determine GC mode: %d", s.mode);
    if (s.mode >= 2 && m_psuType == 0) {
        LogError(id, "There is no any power supply for measuring current.");
        Throw(1002);
    }
    s.limits.aclr = reader.Real(rows::kJustPassSpec);
    s.limits.sem = reader.Real(v5rows::kJustPassSem);
    s.limits.evm = reader.Real(v5rows::kJustPassEvm);
    s.rbEdgeIsLeft = reader.Flag(rows::kRbEdgeIsLeft);
    s.ccaEnabled = reader.Text(rows::kEnableTestCca) == "Y";
}

void CLteEtGcSearchV5Class::ReadGcSettings(ConfigReader& reader, bool cca) {
    std::vector<GcSetting>& list = cca ? m_settings.ccaGc : m_settings.normalGc;
    list.assign(kGcBands, GcSetting{});
    const uint16_t count = cca ? m_capability.ccaBandCount : m_capability.etBandCount;
    const ConfigRow& initialRow = cca ? v5rows::kCcaGcInitial : rows::kGcInitial;
    const ConfigRow& deltaRow = cca ? v5rows::kCcaGcDelta : rows::kGcDelta;
    // The base has bounded the capability's band counts by its 25 entries.
    for (size_t i = 0; i < count && i < kGcBands; ++i) {
        GcSetting& entry = list[i];
        entry.band = (cca ? m_capability.ccaBands : m_capability.etBands)[i].band;
        const std::string name = std::to_string(entry.band);
        const std::vector<double> initial =
            reader.RealListOver(initialRow, name.c_str(), kLteEtSubbands, kZeros);
        const std::vector<double> delta =
            reader.RealListOver(deltaRow, name.c_str(), kLteEtSubbands, kZeros);
        for (size_t k = 0; k < kLteEtSubbands; ++k) {
            // Single-precision settings, widened for the trial series.
            entry.initialDb[k] = static_cast<float>(initial[k]);
            entry.stepDb[k] = static_cast<float>(delta[k]);
            // Every trial's GC must fit the record's signed byte of 1/16 dB.
            for (int t = 0; t < m_settings.trials; ++t) {
                const double value = gc::TrialGcDb(t, entry.initialDb[k], entry.stepDb[k]);
                if (!gc::GcSixteenths(value)) {
                    reader.Refuse(initialRow, name.c_str(), std::to_string(value),
                                  "trial " + std::to_string(t) + " of sub-band " +
                                      std::to_string(k) + " leaves the GC range -8..7.9375 dB");
                }
            }
        }
    }
}

void CLteEtGcSearchV5Class::InitialResultsStorage() {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::InitialResultsStorage()");
    // Sized once the route records are known; every try starts from zero records.
    m_results.clear();
}

gc::Trial& CLteEtGcSearchV5Class::TrialAt(size_t record, int subband, int trial, int lut) {
    const size_t trials = static_cast<size_t>(m_settings.trials);
    return m_results[((record * kLteEtSubbands + static_cast<size_t>(subband)) * trials +
                      static_cast<size_t>(trial)) *
                         kLuts +
                     static_cast<size_t>(lut)];
}

void CLteEtGcSearchV5Class::StartCalibration() {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::StartCalibration()");
    Owner().CheckIfUserTerminate();
    FetchRouteTestInfo();
    ParseStartCmdParam();
    m_results.assign(
        m_routeParameters.size() * kLteEtSubbands * static_cast<size_t>(m_settings.trials) * kLuts,
        gc::Trial{});
    for (int t = 0; t < m_settings.trials; ++t) {
        StartGcEtK(t);
        SearchGC(t);
    }
}

void CLteEtGcSearchV5Class::StartGcEtK(int trial) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtGcSearchV5Class::StartGcEtK()");
    Log(id, "=============== GC index: %d ===============", trial);
    ReadGainComp(trial);
    SetMmrfLteToolUsage(2);
    MmrfToolUsageRestore restore(id, [this] { SetMmrfLteToolUsage(0); });
    StartEtCalibrationOfRoutes();
    // The trial's measurements would be of a calibration the phone refused.
    CheckEtStarted();
    GetEtCalRes(trial);
    restore.Restore();
}

void CLteEtGcSearchV5Class::ReadGainComp(int trial) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtGcSearchV5Class::ReadGainComp()");
    for (size_t i = 0; i < m_routeParameters.size(); ++i) {
        LteEtV5RouteParameters& record = m_routeParameters[i];
        const std::vector<GcSetting>& list =
            record.path == kPathCca ? m_settings.ccaGc : m_settings.normalGc;
        const auto found = std::find_if(list.begin(), list.end(), [&](const GcSetting& entry) {
            return entry.band == record.band;
        });
        if (found != list.end()) {
            for (int s = 0; s < kLteEtSubbands; ++s) {
                const double value = gc::TrialGcDb(trial, found->initialDb[static_cast<size_t>(s)],
                                                   found->stepDb[static_cast<size_t>(s)]);
                // The parse refused every trial GC the byte cannot hold.
                const int8_t code = gc::GcSixteenths(value).value_or(0);
                for (int l = 0; l < kLuts; ++l) {
                    record.gainCompDb[s][l] = code;
                    TrialAt(i, s, trial, l).gcDb = value;
                }
            }
        }
        const auto& g = record.gainCompDb;
        Log(id, "Comp route: %d, path: %d, GC: %d %d %d %d %d %d %d %d", record.route, record.path,
            g[0][0], g[1][0], g[2][0], g[3][0], g[4][0], g[5][0], g[6][0], g[7][0]);
    }
}

void CLteEtGcSearchV5Class::GetEtCalRes(int trial) {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::GetEtCalRes()");
    auto confirm = std::make_unique<LteEtV5ExtendedResultConfirm>();
    for (size_t first = 0; first < m_routeParameters.size(); first += kLteEtV5ResultPairs) {
        const LteEtV5ResultRequest request = ResultRequestFrom(first, kLteEtV5ResultKindExtended);
        GetEtCalibrationResults(request, confirm.get());
        WriteRfGainIndexToFile(*confirm, trial);
    }
}

void CLteEtGcSearchV5Class::WriteRfGainIndexToFile(const LteEtV5ExtendedResultConfirm& confirm,
                                                   int trial) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtGcSearchV5Class::WriteRfGainIndexToFile()");
    // The base has checked the count against the pairs asked, so it stays within the entries.
    for (uint16_t k = 0; k < confirm.resultCount && k < kLteEtV5ResultPairs; ++k) {
        const LteEtV5ExtendedResult& entry = confirm.results[k];
        const LteEtV5Result& plain = entry.plain;
        const auto found = std::find_if(
            m_routeParameters.begin(), m_routeParameters.end(), [&](const auto& record) {
                return record.band == plain.band && record.route == plain.route &&
                       record.path == plain.pathSelect;
            });
        if (found == m_routeParameters.end()) {
            continue;
        }
        const size_t record = static_cast<size_t>(found - m_routeParameters.begin());
        for (int s = 0; s < kLteEtSubbands; ++s) {
            for (int l = 0; l < kLuts; ++l) {
                TrialAt(record, s, trial, l).rfGainIndex = entry.txrfGainIdx[s][l];
            }
            Log(id, "Band %d, Route %d, Path %d, Subband %d: (LUT0, LUT1, LUT2) = ( %d, %d, %d)",
                plain.band, plain.route, plain.pathSelect, s, entry.txrfGainIdx[s][0],
                entry.txrfGainIdx[s][1], entry.txrfGainIdx[s][2]);
        }
    }
}

CLteEtGcSearchV5Class::Point CLteEtGcSearchV5Class::PointOf(const LteEtV5RouteParameters& record,
                                                            int position, int subband, int lut) {
    Point point;
    point.position = position;
    const int kind = record.path == kPathCca ? 1 : 0;
    point.rbConfig = m_routeTestInfo.rbConfig[position][kind][lut];
    // The phone's proposal indexes the 44-row table only when it is one of its rows.
    if (!lte_et_v5::RbConfigOf(point.rbConfig)) {
        LogError(ItemHandleId(), "RB configuration index %d of band %d is outside the table",
                 point.rbConfig, record.band);
        Throw(4005,
              "RB configuration index " + std::to_string(point.rbConfig) + " beyond the 44 rows");
    }
    point.bandwidthIndex = lte_et_v5::TotalBandwidthIndex(point.rbConfig);
    if (point.bandwidthIndex < 0) {
        // A row whose two carriers add up to no total bandwidth of the frequency table.
        LogError(ItemHandleId(), "RB configuration index %d of band %d has no total bandwidth",
                 point.rbConfig, record.band);
        Throw(3000, "RB configuration index " + std::to_string(point.rbConfig) +
                        " has no total bandwidth");
    }
    point.frequency = m_routeTestInfo.frequency[position][subband][point.bandwidthIndex];
    return point;
}

void CLteEtGcSearchV5Class::SearchGC(int trial) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtGcSearchV5Class::SearchGC()");
    for (size_t i = 0; i < m_routeParameters.size(); ++i) {
        Owner().CheckIfUserTerminate();
        const LteEtV5RouteParameters record = m_routeParameters[i];
        if (record.path == kPathCca && !m_settings.ccaEnabled) {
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
        for (int s = 0; s < kLteEtSubbands; ++s) {
            if (!m_settings.manual.Subband(s)) {
                continue;
            }
            for (const int j : kMeasuredLuts) {
                const Point point = PointOf(record, position, s, j);
                if (point.frequency == 0) {
                    Log(id,
                        "Frquency is invalid. By pass this case: Band(%d) Subband Index(%d) "
                        "rbIdx(%d) with \"SubbandFreq[%d][%d][%d]=0\"",
                        record.band, s, point.rbConfig, position, s, point.bandwidthIndex);
                    continue;
                }
                MeasurePoint(i, s, j, trial, point);
            }
        }
    }
}

void CLteEtGcSearchV5Class::PresettingInstrument(uint16_t band) {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::PresettingInstrument() Band: %d", band);
    S_LTE_ET_GC_PRESETTING setting{};
    setting.band = band;
    setting.cca = m_settings.ccaEnabled ? 1 : 0;
    setting.semAndEvm = m_settings.mode == 3 ? 1 : 0;
    Calls().VANTIX_LTE_ET_GC_PreSetting_r(static_cast<int>(ItemHandleId()), &setting);
    SwitchPorts(band);
}

S_LTE_ET_LAB_TUNING_SETUP CLteEtGcSearchV5Class::SetupInsCmd(const LteEtV5RouteParameters& record,
                                                             const Point& point, int step,
                                                             int16_t pccPower) {
    Log(ItemHandleId(), "CLteEtGcSearchV5Class::SetupInsCmd()");
    const S_LTE_ET_LAB_TUNING_SETUP setup =
        SetupPoint(record.band, point.rbConfig, point.frequency, step, pccPower,
                   m_settings.rbEdgeIsLeft ? 1 : 0, m_settings.ccaEnabled);
    Calls().VANTIX_LTE_ET_GC_Initiate_r(static_cast<int>(ItemHandleId()), &setup);
    return setup;
}

void CLteEtGcSearchV5Class::MeasurePoint(size_t record, int subband, int lut, int trial,
                                         const Point& point) {
    const uint32_t id = ItemHandleId();
    const LteEtV5RouteParameters& r = m_routeParameters[record];
    const int kind = r.path == kPathCca ? 1 : 0;
    lte_et_v5::PuschPoint pusch;
    pusch.band = r.band;
    pusch.route = r.route;
    pusch.rbConfig = point.rbConfig;
    pusch.centre = point.frequency;
    pusch.power = lte_et_v5::SplitPower(point.rbConfig,
                                        m_routeTestInfo.testPowerDbm[point.position][kind][lut]);
    pusch.rbEdgeIsLeft = m_settings.rbEdgeIsLeft;
    const std::vector<int> steps =
        m_settings.mode == 3 ? std::vector<int>{0, 1, 2} : std::vector<int>{0};
    // The transmission of the ACLR step goes on through the SEM step; every way out of the
    // point stops it.
    std::optional<TestModeGuard> onAir;
    for (const int m : steps) {
        EtLabLtePuschReq request = lte_et_v5::PuschRequest(pusch);
        if (m == 2) {
            ApplyEvmTxSetting(r.band, point.rbConfig, &request);
        }
        Log(id,
            "*** Band: %d, Route: %d, Path: %d, RB Index: %d, Subband Index: %d, LUT: %d, "
            "Frequency: (PCC, SCC) = (%d, %d), Power: (PCC, SCC) = (%f, %f) ***",
            r.band, r.route, r.path, point.rbConfig, subband, lut,
            request.carriers[0].ulFrequency100Khz, request.carriers[1].ulFrequency100Khz,
            pusch.power.pcc / 256.0, pusch.power.scc / 256.0);
        const S_LTE_ET_LAB_TUNING_SETUP setup = SetupInsCmd(r, point, m, pusch.power.pcc);
        if (m == 0 || m == 2) {
            if (!onAir) {
                onAir.emplace(*this);
            }
            ExecutePuschTxCmd(request);
        }
        // Mends a failed fetch read as a measurement: any answer but 0 (-1 too) is the
        // instrument's error, as its zeroed record would pass the limits.
        S_LTE_ET_GC_RESULT result{};
        Calls().VANTIX_LTE_ET_GC_FetchResult_r(static_cast<int>(id), &setup, &result);
        CollectInstrumentResult(record, subband, trial, lut, result, m);
        if (m_settings.mode != 3 || m != 0) {
            onAir->Stopped();
            onAir.reset();
            StopTestMode();
        }
    }
}

void CLteEtGcSearchV5Class::CollectInstrumentResult(size_t record, int subband, int trial, int lut,
                                                    const S_LTE_ET_GC_RESULT& result, int step) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtGcSearchV5Class::CollectInstrumentResult()");
    gc::Trial& t = TrialAt(record, subband, trial, lut);
    if (step == 0) {
        const double lower = result.aclrDbc[0];
        const double upper = result.aclrDbc[1];
        t.aclr = std::max(lower, upper);
        Log(id, "ACLR: %lf", t.aclr);
        if (m_settings.mode >= 2) {
            S_PSU_CURRENT_RECORD current{};
            Calls().VANTIX_PSU_MeasureCurrent_r(static_cast<int>(id), &current);
            t.current = current.currentA;
            Log(id, "Current: %lf", t.current);
        }
    } else if (step == 1) {
        for (int area = 0; area < kLteEtGcSemAreas; ++area) {
            t.semLower[area] = result.semLowerMarginDb[area];
            t.semUpper[area] = result.semUpperMarginDb[area];
            Log(id, "SEM %d: (Lower, Upper) = (%lf, %lf)", area, t.semLower[area],
                t.semUpper[area]);
        }
    } else {
        t.evmRms = result.evmRmsPct;
        Log(id, "EVM(rms): %lf", t.evmRms);
    }
}

void CLteEtGcSearchV5Class::WriteCalibrationData() {
    const uint32_t id = ItemHandleId();
    const Settings& s = m_settings;
    Log(id, "CLteEtGcSearchV5Class::WriteCalibrationData()");
    AddReportLine(
        kGcSection,
        ", Best GC, Current, ACLR, Pass ACLR( < %lf), Lower Margin 0, Upper Margin 0, Lower "
        "Margin 1, Upper Margin 1, Lower Margin 2, Upper Margin 2, Lower Margin 3, Upper "
        "Margin 3, Pass SEM( < %lf), RMS, Pass EVM( < %lf)",
        s.limits.aclr, s.limits.sem, s.limits.evm);
    Owner().AddReportLine(kGainIndexSection, ", Gain Index");
    // A report of no measured trial (none were run) reads no record.
    const bool measured = !m_results.empty();
    for (size_t i = 0; i < m_routeParameters.size(); ++i) {
        const LteEtV5RouteParameters& record = m_routeParameters[i];
        const bool cca = record.path == kPathCca;
        if (cca && !s.ccaEnabled) {
            Log(id, "Bypass the route (%d) path (%d) because disable test CCA case in CFG.",
                record.route, kPathCca);
            continue;
        }
        const int position = BandPositionOf(record.band);
        if (position < 0) {
            LogError(id, "Unexpected Error: index will exceed the range of array...");
            Throw(3000);
        }
        const int semAreas = cca ? 4 : 3;
        for (const int j : kMeasuredLuts) {
            std::array<std::string, kLteEtSubbands> summaries;
            for (int sb = 0; sb < kLteEtSubbands; ++sb) {
                summaries[static_cast<size_t>(sb)] = "-";
                const Point point = PointOf(record, position, sb, j);
                const int f = point.frequency;
                std::vector<gc::Trial> candidates;
                for (int t = 0; t < s.trials && measured; ++t) {
                    candidates.push_back(TrialAt(i, sb, t, j));
                }
                for (const gc::Trial& t : candidates) {
                    AddReportLine(kGainIndexSection,
                                  "LUT%d Band%d Route%d Path%d Subband%d_%d GC_%lf, %d", j,
                                  record.band, record.route, record.path, sb, f, t.gcDb,
                                  static_cast<int>(t.rfGainIndex));
                }
                if (f == 0) {
                    Log(id, "Frquency is invalid. By pass this case \"Frequency[%d][%d][%d]\"",
                        position, sb, point.bandwidthIndex);
                    continue;
                }
                if (!m_settings.manual.Subband(sb)) {
                    continue;
                }
                char head[128];
                std::snprintf(head, sizeof head, "LUT%d Band%d Route%d Path%d Subband%d_%d", j,
                              record.band, record.route, record.path, sb, f);
                for (const gc::Trial& t : candidates) {
                    if (s.mode <= 1) {
                        AddReportLine(kGcSection,
                                      "%s GC_%lf, -, -, %lf, -, -, -, -, -, -, -, -, -, -, -, -,",
                                      head, t.gcDb, t.aclr);
                        continue;
                    }
                    gc::Cells c;
                    c.fill("-");
                    if (s.mode == 3) {
                        c = gc::TrialCells(t, semAreas);
                    }
                    const auto cell = [&](size_t k) { return c[k].c_str(); };
                    const size_t m0 = gc::kFirstMargin;
                    AddReportLine(
                        kGcSection,
                        "%s GC_%lf, -, %lf, %lf, -, %s, %s, %s, %s, %s, %s, %s, %s, -, %s, -,",
                        head, t.gcDb, t.current, t.aclr, cell(m0), cell(m0 + 1), cell(m0 + 2),
                        cell(m0 + 3), cell(m0 + 4), cell(m0 + 5), cell(m0 + 6), cell(m0 + 7),
                        cell(gc::kRms));
                }
                const gc::Determination d = gc::Determine(s.mode, candidates, s.limits, semAreas);
                std::string summary = std::string("[Summary] ") + head + ",";
                for (const std::string& cell : d.cells) {
                    summary += " " + cell + ",";
                }
                summaries[static_cast<size_t>(sb)] = summary;
            }
            for (const std::string& summary : summaries) {
                if (summary != "-") {
                    Owner().AddReportLine(kGcSection, summary.c_str());
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
