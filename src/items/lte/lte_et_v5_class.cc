#include "items/lte/lte_et_v5_class.h"

#include <algorithm>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_cim3_et_config_rows.h"
#include "items/base/mmrf_tool_usage_restore.h"
#include "items/lte/lte_et_sections.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kRouteTestInfoTimeoutMs = 20000;
constexpr size_t kLteItemEtModuleSupport = 6;  // et_module_support
constexpr uint32_t kEtModuleWithLog = 0x8000000C;
constexpr uint16_t kPathEt = 0;
constexpr uint16_t kPathCca = 2;

// The tuning keys (gain compression to ET algorithm) of a route record or of an extended
// result entry, which hold the same fields.
template <typename Values>
void WriteTuningValues(uint32_t id, TIniFile* file, const std::string& section,
                       const Values& entry) {
    namespace rows = lte_cim3_et_rows;
    const char* s = section.c_str();
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(id, file->WriteString(s, key.c_str(), value.c_str()), s);
    };
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(ConfigKeyName(rows::kV5GainComp, std::to_string(sub).c_str()),
              LteEtJoined(entry.gainCompDb[sub], 3));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(ConfigKeyName(rows::kV5GroupDelay, std::to_string(sub).c_str()),
              LteEtJoined(entry.groupDelay[sub], 44));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(ConfigKeyName(rows::kV5TxrfGainIdx, std::to_string(sub).c_str()),
              LteEtJoined(entry.txrfGainIdx[sub], 3));
    }
    write(rows::kCcaPoutgain.key, LteEtJoined(entry.ccaPoutgain, kLteEtSubbands));
    write(rows::kV5DlySbw.key, LteEtJoined(entry.step2DefineCalDlySbw, 3));
    write(rows::kV5DlyLbw.key, LteEtJoined(entry.step2DefineCalDlyLbw, 3));
    write(rows::kStep2Cbw.key, LteEtJoined(entry.step2DefineCalCbw, kLteEtSubbands));
    write(rows::kV5EtkAlgorithm.key, std::to_string(entry.etkAlgorithm));
}

}  // namespace

CLteEtV5Class::CLteEtV5Class(IItemHandle* owner, uint32_t handleId)
    : ILteCalibrationInterface(owner, handleId), IMmrfSetCalModeInterface(owner) {
    ICommonInterface::m_startBanner = "-------------- LTE ET calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE ET calibration end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3232);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3233);
    ICommonInterface::m_displayName = "[LTE ET]";
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_ET, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_ET, MODE_INDEX_NONE);
}

CLteEtV5Class::~CLteEtV5Class() = default;

void CLteEtV5Class::Fail(int32_t code, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    throw ItemStatus();
}

void CLteEtV5Class::ParseCalibrationConfig() {
    namespace rows = lte_cim3_et_rows;
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::ParseCalibrationConfig()");
    ConfigReader reader(Cfg(), ItemStatus(), 1002);
    m_startCalTimeoutMs = static_cast<uint32_t>(reader.Integer(rows::kStartCalTimeout)) * 1000u;
    Log(id, "User configure Band: %s", reader.Raw(rows::kLteBands, nullptr).c_str());
    m_configuredBands.clear();
    for (int32_t band : reader.IntegerList(rows::kLteBands, nullptr, kConfiguredBandLimit)) {
        m_configuredBands.push_back(static_cast<uint8_t>(band));
    }
    GetEtRfCapability();
}

void CLteEtV5Class::GetEtRfCapability() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::GetEtRfCapability()");
    m_capability = LteEtV5RfCapability{};
    Calls().QUOR_ERf_GetEtRfCapability_V5_r(static_cast<int>(id), kCommandTimeoutMs, &m_capability);
    // The record holds 25 bands of each kind and six routes a band.
    const auto check = [&](const char* what, uint32_t count, uint32_t most) {
        if (count > most) {
            LogError(id, "CLteEtV5Class::GetEtRfCapability() %s %u, at most %u", what, count, most);
            Fail(4005, std::string("ET RF capability ") + what + " " + std::to_string(count));
        }
    };
    check("ET band count", m_capability.etBandCount, kLteEtV5CapabilityBands);
    check("CCA band count", m_capability.ccaBandCount, kLteEtV5CapabilityBands);
    for (uint16_t i = 0; i < m_capability.etBandCount; ++i) {
        check("ET route count", m_capability.etBands[i].routeCount, kLteEtV5BandRoutes);
    }
    for (uint16_t i = 0; i < m_capability.ccaBandCount; ++i) {
        check("CCA route count", m_capability.ccaBands[i].routeCount, kLteEtV5BandRoutes);
    }
}

bool CLteEtV5Class::IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path) {
    Log(ItemHandleId(), "CLteEtV5Class::IsCalTheRoute() Band: %d, Route: %d, Path: %d", band, route,
        path);
    return std::find(m_configuredBands.begin(), m_configuredBands.end(), band) !=
           m_configuredBands.end();
}

uint32_t CLteEtV5Class::GetEtCalType() {
    Log(ItemHandleId(), "CLteEtV5Class::GetEtCalType()");
    return 1;
}

void CLteEtV5Class::ParseStartCmdParam() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::ParseStartCmdParam()");
    std::fill(std::begin(m_routeTable), std::end(m_routeTable), RouteTableEntry{});
    m_routeParameters.clear();
    const auto inTable = [&](uint16_t band, uint16_t route) {
        if (route < kRouteTableSize) {
            return true;
        }
        Log(id,
            "CLteEtV5Class::ParseStartCmdParam() Band%d route %d beyond the route table, "
            "skipped",
            band, route);
        return false;
    };
    for (uint16_t i = 0; i < m_capability.etBandCount; ++i) {
        const LteEtV5BandEntry& entry = m_capability.etBands[i];
        for (uint16_t k = 0; k < entry.routeCount; ++k) {
            const uint16_t route = entry.routes[k];
            if (!inTable(entry.band, route) || !IsCalTheRoute(entry.band, route, kPathEt)) {
                continue;
            }
            RouteTableEntry& held = m_routeTable[route];
            held.band = entry.band;
            held.caIndex = k;
            held.reported = true;
            if (entry.calibrate[k] != 0) {
                ReadStartCmdParamFromFile(LteEtSectionName(entry.band, k, kPathEt), entry.band,
                                          kPathEt, route);
                held.pathMask |= 1u << kPathEt;
            }
        }
    }
    for (uint16_t i = 0; i < m_capability.ccaBandCount; ++i) {
        const LteEtV5BandEntry& entry = m_capability.ccaBands[i];
        for (uint16_t k = 0; k < entry.routeCount; ++k) {
            const uint16_t route = entry.routes[k];
            if (!inTable(entry.band, route) || !IsCalTheRoute(entry.band, route, kPathCca)) {
                continue;
            }
            RouteTableEntry& held = m_routeTable[route];
            held.reported = true;
            if (entry.calibrate[k] != 0) {
                ReadStartCmdParamFromFile(LteEtSectionName(entry.band, held.caIndex, kPathCca),
                                          entry.band, kPathCca, route);
                held.pathMask |= 1u << kPathCca;
            }
        }
    }
}

void CLteEtV5Class::ReadStartCmdParamFromFile(const std::string& section, uint16_t band,
                                              uint16_t path, uint16_t route) {
    namespace rows = lte_cim3_et_rows;
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::ReadStartCmdParamFromFile() Section [%s]", section.c_str());
    TIniFile* ini = Owner().GetIni();
    const char* s = section.c_str();
    if (ini == nullptr || !ini->SectionExists(s)) {
        Fail(2000, ErrorDetailSection(s));
    }
    if (m_routeParameters.size() >= kRouteParameterLimit) {
        LogError(id, "CLteEtV5Class::ReadStartCmdParamFromFile() more than %zu routes",
                 kRouteParameterLimit);
        Fail(3000, "too many ET routes (more than " + std::to_string(kRouteParameterLimit) + ")");
    }
    ConfigReader reader(ini, ItemStatus());
    LteEtV5RouteParameters entry{};
    entry.band = band;
    entry.path = path;
    const int32_t fromFile = reader.Integer(InSection(rows::kRoute, s));
    if (fromFile != route) {
        LogWarning(id, "UE supported route (%d) is inconsistent with INI file (%d).", route,
                   fromFile);
    }
    entry.route = route;
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        const std::string n = std::to_string(sub);
        LteEtCopyInto(entry.gainCompDb[sub],
                      reader.IntegerList(InSection(rows::kV5GainComp, s), n.c_str(), 3));
        LteEtCopyInto(entry.groupDelay[sub],
                      reader.IntegerList(InSection(rows::kV5GroupDelay, s), n.c_str(), 44));
        LteEtCopyInto(entry.txrfGainIdx[sub],
                      reader.IntegerList(InSection(rows::kV5TxrfGainIdx, s), n.c_str(), 3));
    }
    const auto fill = [&](const ConfigRow& row, auto* field, size_t count) {
        LteEtCopyInto(field, reader.IntegerList(InSection(row, s), nullptr, count));
    };
    fill(rows::kCcaPoutgain, entry.ccaPoutgain, kLteEtSubbands);
    fill(rows::kV5DlySbw, entry.step2DefineCalDlySbw, 3);
    fill(rows::kV5DlyLbw, entry.step2DefineCalDlyLbw, 3);
    fill(rows::kStep2Cbw, entry.step2DefineCalCbw, kLteEtSubbands);
    entry.etkAlgorithm = static_cast<uint32_t>(reader.Integer(InSection(rows::kV5EtkAlgorithm, s)));
    m_routeParameters.push_back(entry);
}

void CLteEtV5Class::StartCalibration() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::StartCalibration()");
    ParseStartCmdParam();
    SetMmrfLteToolUsage(2);
    MmrfToolUsageRestore restore(id, [this] { SetMmrfLteToolUsage(0); });
    StartEtCalibrationOfRoutes();
    restore.Restore();
}

void CLteEtV5Class::StartEtCalibrationOfRoutes() {
    auto request = std::make_unique<LteEtV5StartRequest>();
    for (size_t first = 0; first < m_routeParameters.size(); first += kLteEtV5StartEntries) {
        const size_t count =
            std::min<size_t>(kLteEtV5StartEntries, m_routeParameters.size() - first);
        *request = LteEtV5StartRequest{};
        request->ratMask = RatMask();
        request->entryCount = static_cast<uint16_t>(count);
        request->lastRequest = first + count == m_routeParameters.size() ? 1 : 0;
        request->calType = GetEtCalType();
        std::copy_n(m_routeParameters.begin() + static_cast<std::ptrdiff_t>(first), count,
                    request->entries);
        StartEtCalibration(*request);
    }
}

void CLteEtV5Class::StartEtCalibration(const LteEtV5StartRequest& request) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::StartEtCalibration()");
    LteEtV5StartConfirm confirm{};
    Calls().QUOR_MMRf_StartEtCal_V5_r(static_cast<int>(id), m_startCalTimeoutMs, &request,
                                      &confirm);
    if (confirm.status == kLteEtV5StartSuccess) {
        return;
    }
    // A later request that passes does not undo this one.
    m_startFailed = true;
    LogError(id, "Start ET calibration by QUOR_MMRf_StartEtCal_V5_r failed (status: %d).",
             confirm.status);
    LogError(id, "Band: %d, Subband: %d, Route: %d", confirm.band, confirm.subband, confirm.route);
}

void CLteEtV5Class::WriteCalibrationData() {
    const uint32_t id = ItemHandleId();
    GetEtCalibrationLog();
    Log(id, "CLteEtV5Class::WriteCalibrationData()");
    const uint8_t kind = GetEtCalResultKind();
    std::unique_ptr<LteEtV5ResultConfirm> confirm;
    std::unique_ptr<LteEtV5ExtendedResultConfirm> extended;
    if (kind == kLteEtV5ResultKindExtended) {
        extended = std::make_unique<LteEtV5ExtendedResultConfirm>();
    } else {
        confirm = std::make_unique<LteEtV5ResultConfirm>();
    }
    for (size_t first = 0; first < m_routeParameters.size(); first += kLteEtV5ResultPairs) {
        const LteEtV5ResultRequest request = ResultRequestFrom(first, kind);
        if (extended) {
            GetEtCalibrationResults(request, extended.get());
            WriteExtendedCalibrationDataToFile(*extended);
        } else {
            GetEtCalibrationResults(request, confirm.get());
            WriteCalibrationDataToFile(*confirm);
        }
    }
    if (m_startFailed) {
        ItemStatus().SetError(
            4001, "WriteCalibrationData failed with QUOR_MMRf_StartEtCal_V5_r() failed");
        if (TIniFile* file = Owner().GetCalibrationResult()) {
            file->SaveFile();
        }
        throw ItemStatus();
    }
}

LteEtV5ResultRequest CLteEtV5Class::ResultRequestFrom(size_t first, uint8_t kind) const {
    const size_t count =
        first < m_routeParameters.size()
            ? std::min<size_t>(kLteEtV5ResultPairs, m_routeParameters.size() - first)
            : 0;
    LteEtV5ResultRequest request{};
    request.flag = kind;
    request.ratMask = RatMask();
    request.pairCount = static_cast<uint16_t>(count);
    for (size_t k = 0; k < count; ++k) {
        request.pairs[k] = {m_routeParameters[first + k].route, m_routeParameters[first + k].path};
    }
    return request;
}

void CLteEtV5Class::GetEtCalibrationLog() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::GetEtCalibrationLog()");
    if ((LteItem(kLteItemEtModuleSupport) & ~3u) != kEtModuleWithLog) {
        return;
    }
    if (m_routeParameters.size() > static_cast<size_t>(kLteEtV5LogRoutes)) {
        Fail(3000, "too many ET routes for the calibration log");
    }
    auto request = std::make_unique<LteEtV5LogRequest>();
    *request = LteEtV5LogRequest{};
    request->ratMask = RatMask();
    request->routeCount = static_cast<uint16_t>(m_routeParameters.size());
    for (size_t k = 0; k < m_routeParameters.size(); ++k) {
        request->routes[k] = {m_routeParameters[k].band, m_routeParameters[k].route,
                              m_routeParameters[k].path};
    }
    LteEtV5LogStatus status{};
    auto log = std::make_unique<LteEtV5LogConfirm>();
    *log = LteEtV5LogConfirm{};
    Calls().QUOR_MMRf_GetEtCalibrationLog_V5_r(static_cast<int>(id), kCommandTimeoutMs,
                                               request.get(), &status, log.get());
    if (status.status != 1) {
        LogError(id,
                 "Get ET calibration log failed. status = %d, rat_idx=%d, return rat_idx=%d, "
                 "total_route_num=%d, return total_route_num=%d",
                 status.status, request->ratMask, status.ratIndex, request->routeCount,
                 status.routeCount);
        Fail(4001,
             "QUOR_MMRf_GetEtCalibrationLog_V5_r() failed, "
             "cnfLocal.cnf_info.lte_cnf_info.status_msg != ERF_TEST_GET_ET_CAL_LOG_SUCCESS");
    }
    for (size_t k = 0; k < m_routeParameters.size(); ++k) {
        const LteEtV5RouteParameters& entry = m_routeParameters[k];
        const LteEtV5LogRecord& record = log->records[k];
        // The record holds two levels.
        const int levels = std::min<int>(record.levelCount, 2);
        Log(id, "------ ET calibration result of Band: %d Route: %d TxPath: %s ------\n",
            entry.band, entry.route, entry.path == kPathCca ? "CCA" : "Normal");
        Log(id, "------ ET VPA LUT calibration result ------");
        Log(id, "Target Power, Frequency, PA Gain Result, ");
        for (int l = 0; l < levels; ++l) {
            for (int s = 0; s < kLteEtSubbands; ++s) {
                const LteEtV5VpaRow& row = record.vpa[l][s];
                if (row.targetPower != 0 && row.frequency != 0) {
                    Log(id, "%12.3f, %9d, %14.3f", row.targetPower / 32.0, row.frequency,
                        row.paGain / 32.0);
                }
            }
        }
        Log(id, "------ ET DPD LUT calibration result ------");
        Log(id, "Target Power, Frequency,     MSE, ------");
        for (int l = 0; l < levels; ++l) {
            for (int s = 0; s < kLteEtSubbands; ++s) {
                const LteEtV5DpdRow& row = record.dpd[l][s];
                if (row.targetPower != 0 && row.frequency != 0) {
                    Log(id, "%12.3f, %9d, %7d", row.targetPower / 32.0, row.frequency,
                        static_cast<int>(row.mse));
                }
            }
        }
    }
}

void CLteEtV5Class::GetEtCalibrationResults(const LteEtV5ResultRequest& request,
                                            LteEtV5ResultConfirm* confirm) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::GetEtCalibrationResults()");
    *confirm = LteEtV5ResultConfirm{};
    Calls().QUOR_MMRf_GetEtCalResult_V5_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                          confirm);
    CheckResultConfirm(request, confirm->getStatus, confirm->resultCount);
}

void CLteEtV5Class::GetEtCalibrationResults(const LteEtV5ResultRequest& request,
                                            LteEtV5ExtendedResultConfirm* confirm) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::GetEtCalibrationResults()");
    *confirm = LteEtV5ExtendedResultConfirm{};
    // The phone fills the area by the request's result kind; this one is sized for the
    // extended entries and begins with the same header.
    Calls().QUOR_MMRf_GetEtCalResult_V5_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                          reinterpret_cast<LteEtV5ResultConfirm*>(confirm));
    CheckResultConfirm(request, confirm->getStatus, confirm->resultCount);
}

void CLteEtV5Class::CheckResultConfirm(const LteEtV5ResultRequest& request, uint8_t status,
                                       uint16_t count) {
    const uint32_t id = ItemHandleId();
    if (status != 1) {
        LogError(id, "Get ET calibration results by QUOR_MMRf_GetEtCalResult_V5_r failed.");
        Fail(4001,
             "QUOR_MMRf_GetEtCalResult_V5_r() failed, "
             "cnf.cnfParam.get_cnf_info.lte_get_cnf_info.get_status != ERF_TEST_GET_ET_OK");
    }
    // Every route asked for is answered, and no more than the confirm holds.
    if (count != request.pairCount) {
        LogError(id,
                 "QUOR_MMRf_GetEtCalResult_V5_r with inconsistent number of route (confirm: %d, "
                 "request: %d)",
                 count, request.pairCount);
        Fail(4001, "QUOR_MMRf_GetEtCalResult_V5_r() failed with inconsistent number of route");
    }
}

const LteEtV5RouteParameters& CLteEtV5Class::RouteParametersOf(const LteEtV5Result& result,
                                                               int32_t failCode,
                                                               const char* detail) {
    const auto entry =
        std::find_if(m_routeParameters.begin(), m_routeParameters.end(), [&](const auto& e) {
            return e.band == result.band && e.route == result.route && e.path == result.pathSelect;
        });
    if (entry == m_routeParameters.end() || result.route >= kRouteTableSize) {
        LogError(ItemHandleId(),
                 "Can not find the comp route from target. Band: %d, Comp Route: %d, Path: %d",
                 result.band, result.route, result.pathSelect);
        Fail(failCode, detail);
    }
    return *entry;
}

void CLteEtV5Class::GetEtLabTuningRouteTestInfo(LteEtV5RouteTestInfo* destination) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::GetEtLabTuningRouteTestInfo()");
    const uint16_t request = kLteEtV5RouteTestInfoRequest;
    auto confirm = std::make_unique<LteEtV5RouteTestInfo>();
    Calls().QUOR_MMRf_GetEtLabTuningRouteTestInfo_V5_r(
        static_cast<int>(id), kRouteTestInfoTimeoutMs, &request, confirm.get());
    *destination = *confirm;
}

void CLteEtV5Class::WriteCalibrationDataToFile(const LteEtV5ResultConfirm& confirm) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::WriteCalibrationDataToFile()");
    for (uint16_t k = 0; k < confirm.resultCount; ++k) {
        const LteEtV5Result& result = confirm.results[k];
        const LteEtV5RouteParameters& entry =
            RouteParametersOf(result, 3000, "Can not find the comp route from target");
        const std::string section =
            LteEtSectionName(result.band, m_routeTable[result.route].caIndex, result.pathSelect);
        WriteInitialValueToFile(section, entry);
        WriteEtCalDataToFile(section, result);
    }
}

void CLteEtV5Class::WriteExtendedCalibrationDataToFile(const LteEtV5ExtendedResultConfirm&) {
    Fail(3000, "extended ET calibration results are not written by this item");
}

void CLteEtV5Class::WriteInitialValueToFile(const std::string& section,
                                            const LteEtV5RouteParameters& entry) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::WriteInitialValueToFile() %s", section.c_str());
    WriteTuningValues(id, Owner().GetCalibrationResult(), section, entry);
}

void CLteEtV5Class::WriteEtTuningValuesToFile(const std::string& section,
                                              const LteEtV5ExtendedResult& result) {
    WriteTuningValues(ItemHandleId(), Owner().GetCalibrationResult(), section, result);
}

void CLteEtV5Class::WriteEtCalDataToFile(const std::string& section, const LteEtV5Result& result) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtV5Class::WriteEtCalDataToFile() %s", section.c_str());
    TIniFile* file = Owner().GetCalibrationResult();
    const char* s = section.c_str();
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(id, file->WriteString(s, key.c_str(), value.c_str()), s);
    };
    write("Route", std::to_string(result.route));
    write("path_select", std::to_string(result.pathSelect));
    write("EtCalDoneFlag", std::to_string(result.etCalDoneFlag));
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_PathDelay", sub), LteEtJoined(result.pathDelay[sub], 10));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        for (int lut = 0; lut < kLteEtV5Luts; ++lut) {
            write(LteEtKey("Subband%d_VinVpaLut_%d", sub, lut),
                  LteEtJoined(result.vinVpaLut[sub][lut], 16));
        }
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        const LteEtV5SubbandPolynomials& poly = result.polynomials[sub];
        for (int lut = 0; lut < kLteEtV5Luts; ++lut) {
            write(LteEtKey("Subband%d_DPDPoly_HP_%d", sub, lut),
                  LteEtJoined(poly.dpdPolyHp[lut], 5));
        }
        write(LteEtKey("Subband%d_DPDPoly_HP_SRB", sub), LteEtJoined(poly.dpdPolyHpSrb, 5));
        write(LteEtKey("Subband%d_DPDPoly_Normal", sub), LteEtJoined(poly.dpdPolyNormal, 5));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_Pout_max", sub), LteEtJoined(result.poutMax[sub], kLteEtV5Luts));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_PaGainFineTune", sub),
              LteEtJoined(result.paGainFineTune[sub], kLteEtV5Luts));
    }
}

}  // namespace QUORCalibrationLibrary
