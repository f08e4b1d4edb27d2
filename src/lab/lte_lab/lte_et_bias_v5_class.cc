#include "lab/lte_lab/lte_et_bias_v5_class.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/mmrf_tool_usage_restore.h"
#include "lab/lte_lab/lte_et_bias_v5_config_rows.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"
#include "platform/checked_calls.h"
#include "platform/instrument_lte_et_gc_records.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_bias_v5_rows;
namespace bias = et_bias_v5;

constexpr uint32_t kGcSearchCalType = 3;
constexpr unsigned int kBandInfoTimeoutMs = 40000;
constexpr unsigned int kPaBiasTimeoutMs = 10000;
constexpr uint8_t kMeasuredLuts[] = {0, 2};
constexpr int kCcaKind = 1;

const char* ModeText(uint32_t mode) {
    return mode == bias::kNormalPath ? "Normal Mode" : "CCA  Mode";
}

}  // namespace

CLteEtBiasV5Class::CLteEtBiasV5Class(IItemHandle* owner, uint32_t handleId)
    : CLteEtV5LabItem(owner, handleId) {
    ICommonInterface::m_startBanner = "-------------- ET lab bias tuning start --------------";
    ICommonInterface::m_endBanner = "--------------- ET lab bias tuning end ---------------";
    // 5250 "ET Lab Bias Tuning: Start" and 5251 "ET Lab Bias Tuning: Done".
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5250);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5251);
}

CLteEtBiasV5Class::~CLteEtBiasV5Class() = default;

void CLteEtBiasV5Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteEtBiasV5Class::PopulateInitialValues() NA");
}

uint32_t CLteEtBiasV5Class::GetEtCalType() {
    Log(ItemHandleId(), "CLteEtBiasV5Class::GetEtCalType() = ETK_GC_SEARCH");
    return kGcSearchCalType;
}

void CLteEtBiasV5Class::Refuse(const bias::Refusal& refusal) {
    LogError(ItemHandleId(), "%s", refusal.message.c_str());
    Throw(static_cast<int32_t>(refusal.code), refusal.message);
}

// ---- Configuration and route maps ----

void CLteEtBiasV5Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteEtBiasV5Class::ParseCalibrationConfig()");
    CLteEtV5Class::ParseCalibrationConfig();
    m_settings = Settings{};
    m_candidates.clear();
    // Every try measures afresh: a retry must not add its settings to the failed try's.
    m_results.clear();
    m_best.clear();
    UpdateCompFeRouteMappingTable();
    ReadSettings();
}

void CLteEtBiasV5Class::UpdateCompFeRouteMappingTable() {
    Log(ItemHandleId(), "CLteEtBiasV5Class::UpdateCompFERouteMappingTable()");
    const std::vector<uint8_t> confirm = GetPaBiasBandInfo();
    m_bandInfo = bias::DecodeBandInfo(confirm.data(), confirm.size());
    // The base has bounded the capability's group and route counts by the record's room.
    const auto finder = [](const LteEtV5BandEntry* groups, uint16_t count) {
        return [groups, count](uint16_t compRoute) -> std::optional<uint16_t> {
            for (uint16_t g = 0; g < count && g < kLteEtV5CapabilityBands; ++g) {
                const LteEtV5BandEntry& group = groups[g];
                for (uint16_t k = 0; k < group.routeCount && k < kLteEtV5BandRoutes; ++k) {
                    if (group.routes[k] == compRoute && group.calibrate[k] != 0) {
                        return group.band;
                    }
                }
            }
            return std::nullopt;
        };
    };
    m_maps =
        bias::BuildRouteMaps(m_bandInfo, finder(m_capability.etBands, m_capability.etBandCount),
                             finder(m_capability.ccaBands, m_capability.ccaBandCount));
}

void CLteEtBiasV5Class::ReadSettings() {
    const uint32_t id = ItemHandleId();
    ConfigReader reader(Cfg(), ItemStatus(), 1002);
    Settings& s = m_settings;
    s.manual = reader.Flag(rows::kManualMode);
    Log(id, "CLteEtBiasV5Class::ParseCalibrationConfig(), isManualMode = %d", s.manual ? 1 : 0);
    if (s.manual) {
        const auto u16List = [&](const ConfigRow& row) {
            const std::vector<int32_t> values =
                reader.IntegerList(row, nullptr, rows::kManualListCapacity);
            return std::vector<uint16_t>(values.begin(), values.end());
        };
        const std::vector<uint16_t> routes = u16List(rows::kManualFeRoute);
        const std::vector<uint16_t> paths = u16List(rows::kManualPath);
        const std::optional<bias::Refusal> refused =
            bias::ChooseManualPairs(routes, paths, m_bandInfo, &s.manualChoice);
        for (const std::string& skipped : s.manualChoice.skipped) {
            LogWarning(id, "%s", skipped.c_str());
        }
        if (refused) {
            Refuse(*refused);
        }
        Log(id, "User configure fe route count: %d",
            static_cast<int>(s.manualChoice.feRoutes.size()));
        Log(id, "%s", ("User configure fe route info: " + s.manualChoice.accepted).c_str());
        s.ccaInUse = s.manualChoice.ccaInUse;
        const std::vector<int32_t> subbands =
            reader.IntegerList(rows::kManualSubband, nullptr, bias::kSubbands);
        s.subbands = bias::SubbandSwitches(std::vector<int>(subbands.begin(), subbands.end()));
    }
    s.rbEdgeIsLeft = reader.Flag(rows::kRbEdgeIsLeft);
    s.settingCount = static_cast<uint32_t>(reader.Integer(rows::kSettingCount));
    TIniFile* cfg = Cfg();
    const bias::ConfigText text = [cfg](const std::string& section,
                                        const std::string& key) -> std::optional<std::string> {
        if (cfg == nullptr || !cfg->KeyExists(section.c_str(), key.c_str())) {
            return std::nullopt;
        }
        return cfg->ReadString(section.c_str(), key.c_str(), "");
    };
    bool ccaFlagged = false;
    if (auto refused =
            bias::ReadSettingTables(m_bandInfo, text, s.settingCount, &s.tables, &ccaFlagged)) {
        Refuse(*refused);
    }
    if (!s.manual && ccaFlagged) {
        s.ccaInUse = true;
    }
    s.mode = static_cast<int8_t>(reader.Integer(rows::kDetermineMode));
    if (auto refused = bias::CheckDetermineMode(s.mode, m_psuType != 0 && m_psuType != -1)) {
        Refuse(*refused);
    }
    Log(id, "User configure determine mode(%d):", s.mode);
    s.limits.aclr = reader.Real(rows::kSpecAclr);
    s.limits.sem = reader.Real(rows::kSpecSem);
    s.limits.evm = reader.Real(rows::kSpecEvm);
    s.limits.current = reader.Real(rows::kSpecCurrent);
}

std::vector<bias::CompRouteBand> CLteEtBiasV5Class::GetCompRouteList(uint16_t feRoute,
                                                                     uint8_t mode) {
    const auto found = m_maps.feRoutes.find(feRoute);
    if (found == m_maps.feRoutes.end()) {
        LogError(ItemHandleId(), "FE route(%d) cannot map to the comp route list", feRoute);
        Throw(3000);
    }
    if (mode == bias::kNormalPath) {
        return found->second.normal;
    }
    return mode == bias::kCcaPath ? found->second.cca : std::vector<bias::CompRouteBand>{};
}

// ---- The setting sweep ----

bool CLteEtBiasV5Class::IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path) {
    const uint32_t id = ItemHandleId();
    if (!m_settings.manual) {
        Log(id, "Calibrates auto mode ---> Band (%d), %s, Comp route = %d", band, ModeText(path),
            route);
        return true;
    }
    const auto found = m_maps.compRoutes.find(route);
    if (found == m_maps.compRoutes.end()) {
        return false;
    }
    const bias::CompRouteInfo& info = found->second;
    const bool supported = path == bias::kNormalPath ? info.normalSupported
                                                     : path == bias::kCcaPath && info.ccaSupported;
    const bias::Candidate wanted{info.feRoute, static_cast<uint8_t>(path)};
    if (!supported ||
        std::find(m_candidates.begin(), m_candidates.end(), wanted) == m_candidates.end()) {
        return false;
    }
    Log(id, "Calibrates FE Route = %d, in manual mode---> Band (%d), %s, Comp route = %d ",
        info.feRoute, band, ModeText(path), route);
    return true;
}

void CLteEtBiasV5Class::StartCalibration() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtBiasV5Class::StartCalibration()");
    Owner().CheckIfUserTerminate();
    FetchRouteTestInfo();
    const uint32_t count = m_settings.settingCount;
    for (uint32_t n = 1; n <= count; ++n) {
        Log(id,
            "========= Run for current pa bias setting (%d) / total setting count (%d) =========",
            static_cast<int>(n), static_cast<int>(count));
        Owner().CheckIfUserTerminate();
        BuildCandidates(n);
        if (m_candidates.empty()) {
            // A route that lacks setting n lacks every higher number too.
            Log(id, "--- Skip from this setting(%d): there is no any available route. --- ",
                static_cast<int>(n));
            Log(id, "=========  calibration and testing end =========");
            Owner().CheckIfUserTerminate();
            return;
        }
        SetEtPaBias(n);
        Owner().CheckIfUserTerminate();
        ParseStartCmdParam();
        if (!UpdateGainCompUseGcValue()) {
            Throw(4005);
        }
        StartPaBiasEtK();
        Owner().CheckIfUserTerminate();
        StartPaBiasTesting(n);
    }
    Owner().CheckIfUserTerminate();
}

void CLteEtBiasV5Class::BuildCandidates(uint32_t setting) {
    const uint32_t id = ItemHandleId();
    const bias::ManualChoice* manual = m_settings.manual ? &m_settings.manualChoice : nullptr;
    if (auto refused =
            bias::BuildCandidates(m_bandInfo, m_settings.tables, manual, setting, &m_candidates)) {
        m_candidates.clear();
        Refuse(*refused);
    }
    for (const bias::Candidate& c : m_candidates) {
        if (manual == nullptr) {
            Log(id,
                c.mode == bias::kNormalPath ? "Add candicate ---> Norma Mode, Fe Route = %d"
                                            : "Add candicate ---> CCA Mode, Fe Route = %d",
                c.feRoute);
        } else {
            Log(id,
                c.mode == bias::kNormalPath ? "Add candicate ---> Normal Mode, Fe Route = %d"
                                            : "Add candicate ---> CCA  Mode, Fe Route = %d",
                c.feRoute);
        }
    }
}

void CLteEtBiasV5Class::SetEtPaBias(uint32_t setting) {
    Log(ItemHandleId(), "CLteEtBiasV5Class::SetEtPaBias()");
    std::vector<uint8_t> request;
    if (auto refused =
            bias::EncodePaBiasRequest(m_candidates, m_settings.tables, setting, &request)) {
        Refuse(*refused);
    }
    SendPaBiasRequest(request);
}

bool CLteEtBiasV5Class::UpdateGainCompUseGcValue() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtBiasV5Class::UpdateGainCompUseGCValue: m_startCalRouteNum = %d",
        static_cast<int>(m_routeParameters.size()));
    for (LteEtV5RouteParameters& record : m_routeParameters) {
        const auto mapped = m_maps.compRoutes.find(record.route);
        if (mapped == m_maps.compRoutes.end()) {
            LogError(id,
                     "CLteEtBiasV5Class::UpdateGainCompUseGCValue: Comp route(%d) cannot map to "
                     "the FE Route",
                     record.route);
            return false;
        }
        const auto table = m_settings.tables.find(mapped->second.feRoute);
        if (table == m_settings.tables.end()) {
            LogError(id,
                     "CLteEtBiasV5Class::UpdateGainCompUseGCValue: It can not get route%d GC "
                     "setting from CFG file for ET calibration",
                     record.route);
            return false;
        }
        const auto bytes = bias::GainCompBytes(table->second, static_cast<uint8_t>(record.path));
        for (int s = 0; s < bias::kSubbands; ++s) {
            for (int l = 0; l < bias::kLuts; ++l) {
                record.gainCompDb[s][l] = bytes[static_cast<size_t>(3 * s + l)];
            }
        }
        const auto& g = record.gainCompDb;
        Log(id, "Comp route: %d, path: %d, GC,LUT0 = LUT1: %d %d %d %d %d %d %d %d", record.route,
            record.path, g[0][0], g[1][0], g[2][0], g[3][0], g[4][0], g[5][0], g[6][0], g[7][0]);
    }
    return true;
}

void CLteEtBiasV5Class::StartPaBiasEtK() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtBiasV5Class::StartPaBiasEtK()");
    SetMmrfLteToolUsage(2);
    MmrfToolUsageRestore restore(id, [this] { SetMmrfLteToolUsage(0); });
    // 74 records a request, the last request flagged.
    StartEtCalibrationOfRoutes();
    restore.Restore();
    Log(id, "CLteEtBiasV5Class::StartPaBiasEtK(): Success");
}

// ---- Measurement of one setting ----

int CLteEtBiasV5Class::GetTestInfoBandIndex(uint16_t band) {
    const int position = BandPositionOf(band);
    if (position < 0) {
        LogError(ItemHandleId(),
                 "It cannot map to the testing info from L1 capability. (Band = %d)", band);
        Throw(3000);
    }
    return position;
}

void CLteEtBiasV5Class::PresettingInstrument(uint16_t band) {
    Log(ItemHandleId(), "CLteEtBiasV5Class::PresettingInstrument() Band: %d", band);
    S_LTE_ET_GC_PRESETTING setting{};
    setting.band = band;
    setting.cca = m_settings.ccaInUse ? 1 : 0;
    setting.semAndEvm = m_settings.mode == 3 ? 1 : 0;
    Calls().VANTIX_LTE_ET_GC_PreSetting_r(static_cast<int>(ItemHandleId()), &setting);
    SwitchPorts(band);
}

void CLteEtBiasV5Class::StartPaBiasTesting(uint32_t setting) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtBiasV5Class::StartPaBiasTesting()");
    for (const bias::Candidate candidate : m_candidates) {
        const std::vector<bias::CompRouteBand> routes =
            GetCompRouteList(candidate.feRoute, candidate.mode);
        for (const uint8_t lut : kMeasuredLuts) {
            std::vector<bias::CompRouteResult>& list =
                m_results[bias::KeyOf(candidate.feRoute, candidate.mode, lut)];
            for (const bias::CompRouteBand& route : routes) {
                Owner().CheckIfUserTerminate();
                const int position = GetTestInfoBandIndex(route.band);
                PresettingInstrument(route.band);
                bias::SettingResult result;
                result.setting = setting;
                for (int s = 0; s < bias::kSubbands; ++s) {
                    MeasureSubband(route.band, route.compRoute, candidate.mode, position, lut, s,
                                   &result);
                }
                // Stored once measured whole: a failed point leaves no partial setting.
                bias::CompRouteResult& stored = bias::CompRouteOf(list, route.compRoute);
                stored.band = route.band;
                stored.settings.push_back(std::move(result));
            }
        }
    }
    Log(id, "CLteEtBiasV5Class::StartPaBiasTesting(): Success");
}

void CLteEtBiasV5Class::MeasureSubband(uint16_t band, uint16_t compRoute, uint8_t mode,
                                       int position, int lut, int subband,
                                       bias::SettingResult* result) {
    const uint32_t id = ItemHandleId();
    const bool cca = mode == bias::kCcaPath;
    const int kind = cca ? kCcaKind : 0;
    const int k = m_routeTestInfo.rbConfig[position][kind][lut];
    const std::optional<lte_et_v5::RbConfig> row = lte_et_v5::RbConfigOf(k);
    const int f = row ? lte_et_v5::TotalBandwidthIndex(k) : -1;
    if (f < 0) {
        if (!row) {
            Log(id,
                "CLteEtBiasV5Class::GetFreqIdxByRbCaseIdx, rbCaseIdx(%d) is over the max support "
                "idx(43)",
                k);
        }
        LogError(id,
                 "CLteEtBiasV5Class::StartPaBiasTesting(): Failed to get frequency by rb case idx "
                 "from L1 cap.");
        Throw(3000);
    }
    const uint16_t frequency = m_routeTestInfo.frequency[position][subband][f];
    if (m_settings.manual && !m_settings.subbands[static_cast<size_t>(subband)]) {
        return;
    }
    if (frequency == 0) {
        LogWarning(id,
                   "Frquency is invalid (= 0) from L1 capability. Bypass this case: subband "
                   "Index(%d)",
                   subband);
        return;
    }
    lte_et_v5::PuschPoint pusch;
    pusch.band = band;
    pusch.route = compRoute;
    pusch.rbConfig = k;
    pusch.centre = frequency;
    pusch.power = lte_et_v5::SplitPower(k, m_routeTestInfo.testPowerDbm[position][kind][lut]);
    pusch.rbEdgeIsLeft = m_settings.rbEdgeIsLeft;
    const lte_et_v5::CarrierFrequencies carriers =
        cca ? lte_et_v5::CarrierFrequenciesOf(k, frequency)
            : lte_et_v5::CarrierFrequencies{frequency, 0};
    if (!cca) {
        pusch.power.scc = 0;
    }
    // The instrument listens on the downlink of carrier 0; a band without a duplex offset has
    // none to give it.
    if (!lte_et_v5::DownlinkFrequency(band, carriers.pcc)) {
        LogError(id,
                 "CLteEtBiasV5Class::GetDownlinkFreq, for Band%d, UL frequency to DL frequency "
                 "failed",
                 band);
        Throw(3000);
    }
    bias::BiasTestRecord record;
    record.subband = static_cast<uint32_t>(subband);
    record.frequency = {carriers.pcc, carriers.scc};
    record.bandwidthMhz = {static_cast<float>(lte_lab_v2::BandwidthMhz(row->pccRbs)),
                           static_cast<float>(lte_lab_v2::BandwidthMhz(row->sccRbs))};
    record.powerDbm = {static_cast<float>(pusch.power.pcc / 256.0),
                       static_cast<float>(pusch.power.scc / 256.0)};
    const bool full = m_settings.mode == 3;
    const int steps = full ? 3 : 1;
    // The transmission of the ACLR step goes on through the SEM step; every way out of the
    // sub-band stops it.
    std::optional<TestModeGuard> onAir;
    for (int m = 0; m < steps; ++m) {
        const bool transmits = !(full && m == 1);
        EtLabLtePuschReq request{};
        if (transmits) {
            Log(id, "CLteEtBiasV5Class::UpdatePuschTxCmd()");
            request = lte_et_v5::PuschRequest(pusch);
            if (m == 2) {
                ApplyEvmTxSetting(band, k, &request);
            }
        }
        Log(id,
            "*** Testing-> Band: %d, Route: %d, Path: %d, RB Index: %d, Subband Index: %d, LUT: "
            "%d, Frequency: (PCC, SCC) = (%d, %d), Power: (PCC, SCC) = (%f, %f) ***",
            band, compRoute, mode, k, subband, lut, carriers.pcc, carriers.scc,
            static_cast<double>(record.powerDbm[0]), static_cast<double>(record.powerDbm[1]));
        Log(id, "CLteEtBiasV5Class::SetupInsCmd()");
        // Byte 24 of a one-carrier set-up says it is one carrier.
        const S_LTE_ET_LAB_TUNING_SETUP setup =
            SetupPoint(band, k, frequency, m, pusch.power.pcc, 1, m_settings.ccaInUse);
        Calls().VANTIX_LTE_ET_GC_Initiate_r(static_cast<int>(id), &setup);
        if (transmits) {
            if (!onAir) {
                onAir.emplace(*this);
            }
            ExecutePuschTxCmd(request);
        }
        // Any answer but 0 is a failed measurement: its zeroed record would pass the limits.
        S_LTE_ET_GC_RESULT answer{};
        Calls().VANTIX_LTE_ET_GC_FetchResult_r(static_cast<int>(id), &setup, &answer);
        Log(id, "CLteEtBiasV5Class::CollectInstrumentResult()");
        if (m == 0) {
            std::memcpy(record.aclrSet.data(), &answer, sizeof record.aclrSet);
            const double lower = record.aclrSet[1];
            const double upper = record.aclrSet[2];
            record.aclr = upper > lower ? upper : lower;
            Log(id, "ACLR: %lf", record.aclr);
            if (m_settings.mode >= 2) {
                S_PSU_CURRENT_RECORD current{};
                Calls().VANTIX_PSU_MeasureCurrent_r(static_cast<int>(id), &current);
                record.current = current.currentA;
                Log(id, "Current: %lf", record.current);
            }
        } else if (m == 1) {
            for (int area = 0; area < bias::kSemAreas; ++area) {
                record.semLower[static_cast<size_t>(area)] = answer.semLowerMarginDb[area];
                record.semUpper[static_cast<size_t>(area)] = answer.semUpperMarginDb[area];
                Log(id, "SEM %d: (Lower, Upper) = (%lf, %lf)", area, answer.semLowerMarginDb[area],
                    answer.semUpperMarginDb[area]);
            }
        } else {
            record.evm = answer.evmRmsPct;
            Log(id, "EVM(rms): %lf", record.evm);
        }
        if (!(full && m == 0)) {
            onAir->Stopped();
            onAir.reset();
            StopTestMode();
        }
    }
    result->records.push_back(record);
}

// ---- The phone's PA-bias commands ----

std::vector<uint8_t> CLteEtBiasV5Class::GetPaBiasBandInfo() {
    auto confirm = std::make_unique<LteEtV5PaBiasBandInfo>();
    Calls().QUOR_ERf_GetPaBiasBandInfo_r(static_cast<int>(ItemHandleId()), kBandInfoTimeoutMs,
                                         confirm.get());
    const auto* bytes = reinterpret_cast<const uint8_t*>(confirm.get());
    return std::vector<uint8_t>(bytes, bytes + sizeof *confirm);
}

void CLteEtBiasV5Class::SendPaBiasRequest(const std::vector<uint8_t>& request) {
    // The rules encode the request byte for byte as the record lays it out.
    static_assert(sizeof(LteEtV5PaParameterReq) == bias::kPaBiasRequestBytes,
                  "the programming request is the record");
    auto wire = std::make_unique<LteEtV5PaParameterReq>();
    std::memcpy(wire.get(), request.data(), std::min(request.size(), sizeof *wire));
    Calls().QUOR_ERf_SetEtPaParameterV5_r(static_cast<int>(ItemHandleId()), kPaBiasTimeoutMs,
                                          wire.get());
}

// ---- Determination and report ----

void CLteEtBiasV5Class::StartCheck() {
    Log(ItemHandleId(), "CLteEtBiasV5Class::StartCheck()");
    m_best = bias::Determine(m_results, m_settings.mode, m_settings.limits);
}

void CLteEtBiasV5Class::WriteCalibrationData() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtBiasV5Class::WriteCalibrationData(), print result");
    const std::string header = bias::ReportHeader(m_settings.limits);
    Owner().AddReportLine(bias::kReportSection, header.c_str());
    Owner().AddReportLine(bias::kSummarySection, header.c_str());
    std::vector<bias::ReportLine> lines;
    const std::optional<bias::Refusal> refused = bias::ReportLines(
        m_results, m_best, m_settings.tables, m_settings.mode, m_settings.limits, &lines);
    for (const bias::ReportLine& line : lines) {
        Owner().AddReportLine(line.summary ? bias::kSummarySection : bias::kReportSection,
                              line.text.c_str());
    }
    if (refused) {
        Refuse(*refused);
    }
    SetMmrfLteToolUsage(9);
    // The figures of a calibration the phone refused are reported, but the run does not pass.
    CheckEtStarted();
}

}  // namespace QUORCalibrationLibrary
