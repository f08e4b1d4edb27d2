#include "items/lte/lte_et_v2_class.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_cim3_et_config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/base/mmrf_tool_usage_restore.h"
#include "items/lte/lte_et_sections.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kSettingTimeoutMs = 120000;
constexpr uint32_t kWarmUpMs = 50;
constexpr uint8_t kPaths = 4;

}  // namespace

CLteEtV2Class::CLteEtV2Class(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex)
    : CMmrfEtClass(owner, handleId, ratIndex), ILteInterface(owner) {
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_ET, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_ET, MODE_INDEX_NONE);
}

CLteEtV2Class::~CLteEtV2Class() = default;

void CLteEtV2Class::ParseCalibrationConfig() {
    CMmrfEtClass::ParseCalibrationConfig();
    Log(EtHandleId(), "%s::ParseCalibrationConfig()", LogName());
    ReadStartCmdParamFromFile();
}

void CLteEtV2Class::GetUeCapability() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::GetUeCapability()");
    if (!GetEtBandSupportedWithoutUserSelected(id)) {
        EtStatus().SetError(4005, "ET Band not support");
        LogError(id, "%s() %s", "QUORCalibrationLibrary::CLteEtV2Class::GetUeCapability",
                 EtStatus().GetStatusText());
        throw EtStatus();
    }
    m_bandList = EtBandList();
    PreInitCaRouteInformation();
}

void CLteEtV2Class::PreInitCaRouteInformation() {
    const uint32_t id = EtHandleId();
    m_compensationRoutes = LteCompensationRouteTable{};
    const uint32_t txType = 0;
    if (!GetCompensationRouteList(id, &txType, &m_compensationRoutes)) {
        EtStatus().SetError(4005, "Band not support");
        LogError(id, "%s() %s", "QUORCalibrationLibrary::CLteEtV2Class::PreInitCaRouteInformation",
                 EtStatus().GetStatusText());
        throw EtStatus();
    }
    m_routeFlags = LteRouteFlags{};
    GetDpdRouteTypeFlags(id, &m_routeFlags);
}

std::vector<CLteEtV2Class::EtRoute> CLteEtV2Class::WalkRoutes() {
    const uint32_t id = EtHandleId();
    std::vector<EtRoute> routes;
    for (uint8_t index : m_bandList) {
        const uint16_t band = GetBandNumberByIndex(index);
        const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_compensationRoutes[index];
        for (uint8_t k = 0; k < entry.routeCount && k < kLteCompensationRoutes; ++k) {
            const uint16_t route = entry.routes[k];
            if (route >= m_routeFlags.size() || route >= kRouteEntryLimit) {
                Log(id, "%s: Band%d route %d beyond the route table, skipped", LogName(), band,
                    route);
                continue;
            }
            for (uint8_t t = 0; t < kPaths; ++t) {
                if ((m_routeFlags[route] & (1u << t)) != 0) {
                    m_routeBands[route] = {band, k};
                    routes.push_back({band, k, route, t});
                }
            }
        }
    }
    return routes;
}

void CLteEtV2Class::ClearRouteEntries() {
    m_etRouteTable.clear();
}

void CLteEtV2Class::ReadStartCmdParamFromFile() {
    Log(EtHandleId(), "%s::ReadStartCmdParamFromFile()", LogName());
    ClearRouteEntries();
    for (const EtRoute& r : WalkRoutes()) {
        ReadDataByBandByRouteByPath(LteEtSectionName(r.band, r.caIndex, r.path), r.band, r.path,
                                    r.route);
    }
}

uint16_t CLteEtV2Class::RouteOfFile(const std::string& section, uint16_t route) {
    ConfigReader reader(Owner().GetIni(), EtStatus());
    const int32_t fromFile = reader.Integer(InSection(lte_cim3_et_rows::kRoute, section.c_str()));
    if (fromFile != route) {
        LogWarning(EtHandleId(), "UE supported route (%d) is inconsistent with INI file (%d).",
                   route, fromFile);
    }
    return route;
}

void CLteEtV2Class::ReadDataByBandByRouteByPath(const std::string& section, uint16_t band,
                                                uint16_t path, uint16_t route) {
    namespace rows = lte_cim3_et_rows;
    Log(EtHandleId(), "CLteEtV2Class::ReadDataByBandByRouteByPath() %s", section.c_str());
    ReadRouteEntry(section, band, path, route, &m_etRouteTable, kRouteEntryLimit,
                   [](ConfigReader& reader, const char* s, LteEtV2RouteEntry* entry) {
                       LteEtCopyInto(entry->gainComp0,
                                     reader.IntegerList(InSection(rows::kV2GainComp, s), "0", 8));
                       LteEtCopyInto(entry->gainComp1,
                                     reader.IntegerList(InSection(rows::kV2GainComp, s), "1", 8));
                       LteEtCopyInto(
                           entry->paGainAdjustment,
                           reader.IntegerList(InSection(rows::kV2PaGainAdjustment, s), nullptr, 8));
                       for (int sub = 0; sub < kLteEtSubbands; ++sub) {
                           const std::string n = std::to_string(sub);
                           LteEtCopyInto(entry->groupDelayOffset0[sub],
                                         reader.IntegerList(InSection(rows::kGroupDelay0, s),
                                                            n.c_str(), kLteEtV2GroupDelays));
                       }
                       for (int sub = 0; sub < kLteEtSubbands; ++sub) {
                           const std::string n = std::to_string(sub);
                           LteEtCopyInto(entry->groupDelayOffset1[sub],
                                         reader.IntegerList(InSection(rows::kGroupDelay1, s),
                                                            n.c_str(), kLteEtV2GroupDelays));
                       }
                   });
}

uint32_t CLteEtV2Class::GetCalMode() {
    Log(EtHandleId(), "CLteEtV2Class::GetCalMode()");
    return m_calMode & 0xFFFFu;
}

void CLteEtV2Class::StartCalibration() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::StartCalibration()");
    const uint16_t mask = static_cast<uint16_t>(RatMask());
    // The phone is set back to tool usage 0 whichever way the calibration ends.
    MmrfToolUsageRestore restore(id, [this, mask] { SetMmrfToolUsage(mask, 0); });
    StartPaGainAdjustCalibration();
    SetMmrfToolUsage(mask, 2);
    RetrievePaGainAdjustOffset();
    auto request = std::make_unique<LteEtV2StartRequest>();
    int iteration = 0;
    const size_t total = m_etRouteTable.size();
    for (size_t first = 0; first < total; first += kLteEtV2StartEntries) {
        const size_t count = std::min<size_t>(kLteEtV2StartEntries, total - first);
        *request = LteEtV2StartRequest{};
        request->ratMask = mask;
        request->entryCount = static_cast<uint16_t>(count);
        for (size_t k = 0; k < count; ++k) {
            const LteEtV2RouteEntry& entry = m_etRouteTable[first + k];
            request->entries[k] = entry;
            if (m_etSetting.paGainAdjustment) {
                for (int i = 0; i < kLteEtSubbands; ++i) {
                    Log(id, "Route:(%2d), Path:(%u), PA Gain Adjustment[%d]:(%6d)", entry.route,
                        entry.path, i, entry.paGainAdjustment[i]);
                }
            }
        }
        request->calMode = static_cast<uint16_t>(first + count == total ? GetCalMode() : 0u);
        StartEtCalibration(*request, ++iteration);
    }
    restore.Restore();
}

void CLteEtV2Class::StartEtCalibration(const LteEtV2StartRequest& request, int iteration) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::StartEtCalibration Iteration: %d", iteration);
    Calls().QUOR_MMRf_StartEtCal_V2_r(static_cast<int>(id), m_startCalTimeoutMs, &request);
}

bool CLteEtV2Class::CheckSwOptMode(size_t routeIndex) {
    if (routeIndex >= static_cast<size_t>(kMmrfEtRoutes)) {
        Log(EtHandleId(),
            "CLteEtV2Class::CheckSwOptMode() Route Index(%2zu) > MMRF_MAX_ET_NUM_ROUTE(%2d)",
            routeIndex, kMmrfEtRoutes);
        Fail(3000, ErrorDetailIndexOutOfRange("routeIdx"));
    }
    return m_pathDelayCheckResult.mode[routeIndex] == 1;
}

void CLteEtV2Class::StartPaGainAdjustSweep() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::StartPaGainAdjustSweep()");
    const double scaled = m_tonePowerDbm * 256.0;
    const int16_t power =
        static_cast<int16_t>(std::trunc(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5));
    for (size_t r = 0; r < static_cast<size_t>(kMmrfEtRoutes); ++r) {
        if (!CheckSwOptMode(r)) {
            continue;
        }
        for (size_t s = 0; s < static_cast<size_t>(kLteEtSubbands); ++s) {
            const uint16_t frequency = m_pathDelayCheckResult.frequency[r][s];
            if (frequency == 0) {
                continue;
            }
            const uint32_t band = m_pathDelayCheckResult.band[r];
            Log(id, "IDX(%0zu), Band(%02u), Route(%02u), Path(%02u), Frequency[%zu](%5u)", r, band,
                m_pathDelayCheckResult.route[r], m_pathDelayCheckResult.path[r], s, frequency);
            LteTpcSingleToneRequestV2 request{};
            request.band = static_cast<uint16_t>(band);
            request.route = m_pathDelayCheckResult.route[r];
            request.path = m_pathDelayCheckResult.path[r];
            request.one = 1;
            request.frequency = frequency;
            request.six = 6;
            request.two = 2;
            request.powerQ8 = power;
            StartPaGainAdjustWarmUp(request);
            EvaluatePaGainAdjustStepResult(r, s, frequency, MeasurePaGainAdjustPdValue(request));
        }
    }
}

int16_t CLteEtV2Class::SendTone(const LteTpcSingleToneRequestV2& request, uint32_t durationMs,
                                const char* durationLine) {
    const uint32_t id = EtHandleId();
    const int handle = static_cast<int>(id);
    // The LTE RF stops whichever way the step ends; a failed stop is only logged.
    CQUORCalLibTargetLteRfStopHelper stop(id);
    Calls().QUOR_ERf_TpcSingleToneTx_V2_r(handle, kCommandTimeoutMs, &request);
    PauseMilliseconds(durationMs);
    Log(id, durationLine, durationMs);
    LtePowerDetectorConfirm detector{};
    Calls().QUOR_ERf_GetPowerDectorValue_r(handle, kCommandTimeoutMs, &detector);
    Log(id, "--PD Value : %d (%.3f)", detector.report, detector.report / 32.0);
    return detector.report;
}

void CLteEtV2Class::StartPaGainAdjustWarmUp(const LteTpcSingleToneRequestV2& request) {
    if (!m_etSetting.txWarmUp) {
        return;
    }
    Log(EtHandleId(), "CLteEtV2Class::StartPaGainAdjustWarmUp()");
    SendTone(request, kWarmUpMs, "--Tx Warm Up : 50ms");
}

int16_t CLteEtV2Class::MeasurePaGainAdjustPdValue(const LteTpcSingleToneRequestV2& request) {
    Log(EtHandleId(), "CLteEtV2Class::MeasurePaGainAdjustPdValue()");
    return SendTone(request, m_toneDurationMs, "--Single Tone Tx Duration : %d (ms)");
}

void CLteEtV2Class::EvaluatePaGainAdjustStepResult(size_t route, size_t subband, uint16_t frequency,
                                                   int16_t pd) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::EvaluatePaGainAdjustStepResult()");
    const double reference = frequency < 10000   ? m_referenceDbm[0]
                             : frequency < 20000 ? m_referenceDbm[1]
                                                 : m_referenceDbm[2];
    const int16_t offset =
        static_cast<int16_t>(pd - static_cast<int32_t>(std::trunc(reference * 32.0)));
    SetPaGainAdjustOffset(route, subband, offset);
    Log(id, "--PAGainOffset[%3zu][%zu]: (%3d - %3.2f * 32)= %3d", route, subband, pd, reference,
        offset);
}

size_t CLteEtV2Class::ArrangeEtCalSettingRequest(std::vector<LteEtV2CalSettingRequest>* requests) {
    requests->clear();
    for (const EtRoute& r : WalkRoutes()) {
        if (requests->empty() || requests->back().entryCount == kLteEtV2SettingEntries) {
            if (requests->size() == kSettingRequestLimit) {
                Fail(3000, "too many ET routes for the cal-setting requests");
            }
            requests->emplace_back();
        }
        LteEtV2CalSettingRequest& request = requests->back();
        request.entries[request.entryCount++] = {
            RouteOfFile(LteEtSectionName(r.band, r.caIndex, r.path), r.route), r.path};
    }
    return requests->size();
}

void CLteEtV2Class::WriteCalibrationData() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::WriteCalibrationData()");
    std::vector<LteEtV2CalSettingRequest> requests;
    const size_t count = ArrangeEtCalSettingRequest(&requests);
    auto confirm = std::make_unique<LteEtV2CalSettingConfirm>();
    for (size_t n = 0; n < count; ++n) {
        *confirm = LteEtV2CalSettingConfirm{};
        Calls().QUOR_MMRf_GetEtCalSetting_V2_r(static_cast<int>(id), kSettingTimeoutMs,
                                               &requests[n], confirm.get());
        GetEtCalSetting(confirm->status);
        // Every route asked for is answered, and no more than the confirm holds.
        CheckRouteCount("QUOR_MMRf_GetEtCalSetting_V2_r", confirm->resultCount,
                        requests[n].entryCount);
        for (uint16_t k = 0; k < confirm->resultCount; ++k) {
            const LteEtV2Result& result = confirm->results[k];
            if (result.route != requests[n].entries[k].route ||
                result.path != requests[n].entries[k].path) {
                Fail(4001, "QUOR_MMRf_GetEtCalSetting_V2_r() answered a route not asked for");
            }
            const std::string section =
                LteEtSectionName(result.band, m_routeBands[result.route].caIndex, result.path);
            WriteEtCalRes0ToFile(section, result);
            WriteEtCalRes1ToFile(section, result);
        }
    }
}

void CLteEtV2Class::CheckRouteCount(const char* command, uint32_t confirmCount,
                                    uint32_t requestCount) {
    if (confirmCount != requestCount) {
        LogError(EtHandleId(), "%s with inconsistent number of route (confirm: %d, request: %d)",
                 command, confirmCount, requestCount);
        Fail(4001, std::string(command) + "() failed with inconsistent number of route");
    }
}

namespace {

void WriteTableSet(uint32_t id, TIniFile* file, const char* s, const LteEtV2TableSet& set,
                   int which) {
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(id, file->WriteString(s, key.c_str(), value.c_str()), s);
    };
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_VinVpaLut_%d", sub, which),
              LteEtJoined(set.vinVpaLut[sub], kLteEtmLutPoints));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_VinPmLut_%d", sub, which),
              LteEtJoined(set.vinPmLut[sub], kLteEtmLutPoints));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_VinAmLut_%d", sub, which),
              LteEtJoined(set.vinAmLut[sub], kLteEtmLutPoints));
    }
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_PathDelay_%d", sub, which),
              LteEtJoined(set.pathDelay[sub], kLteEtV2PathDelays));
    }
    write(LteEtKey("Pout_max_%d", which), LteEtJoined(set.poutMax, kLteEtSubbands));
    write(LteEtKey("Pout_gain_offset_%d", which), LteEtJoined(set.poutGainOffset, kLteEtSubbands));
    write(LteEtKey("GainComp_dB_%d", which), LteEtJoined(set.gainCompDb, kLteEtSubbands));
    write(LteEtKey("GainComp_dB_delta_%d", which),
          LteEtJoined(set.gainCompDbDelta, kLteEtSubbands));
    for (int sub = 0; sub < kLteEtSubbands; ++sub) {
        write(LteEtKey("Subband%d_GrpDelayoffset_%d", sub, which),
              LteEtJoined(set.groupDelayOffset[sub], kLteEtV2GroupDelays));
    }
}

}  // namespace

void CLteEtV2Class::WriteEtCalRes0ToFile(const std::string& section, const LteEtV2Result& result) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::WriteEtCalRes0ToFile() %s", section.c_str());
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    const char* s = section.c_str();
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(id, file->WriteString(s, key.c_str(), value.c_str()), s);
    };
    write("Route", std::to_string(result.route));
    WriteTableSet(id, file, s, result.set0, 0);
    write("PA Gain Adjustment", LteEtJoined(result.paGainAdjustment, kLteEtSubbands));
    write("PaGainFineTuneStep1", LteEtJoined(result.paGainFineTuneStep1, kLteEtSubbands));
    write("TwoLUTPwrThreshold", LteEtJoined(result.twoLutPwrThreshold, kLteEtSubbands));
    write("EtCalDoneFlag", std::to_string(result.etCalDoneFlag));
}

void CLteEtV2Class::WriteEtCalRes1ToFile(const std::string& section, const LteEtV2Result& result) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV2Class::WriteEtCalRes1ToFile() %s", section.c_str());
    TIniFile* file = Owner().GetCalibrationResult();
    const char* s = section.c_str();
    WriteTableSet(id, file, s, result.set1, 1);
    CheckCalibrationDataWritten(id,
                                file->WriteString(s, "pa_supply_voltage_et",
                                                  std::to_string(result.paSupplyVoltageEt).c_str()),
                                s);
}

}  // namespace QUORCalibrationLibrary
