#include "items/multirat/lte_transceiver_power_test_v7.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "items/base/guarded_step.h"
#include "items/base/lte/lte_utility_class.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/multirat/lte_transceiver_power_config_rows.h"
#include "items/multirat/multirat_max_pa_input.h"
#include "items/multirat/transceiver_power_tpc.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace rows = lte_transceiver_power_rows;

namespace {

constexpr uint8_t kCorm = 5;
constexpr uint8_t kDorn = 6;
constexpr uint8_t kElva = 7;
constexpr unsigned int kCommandTimeoutMs = 10000;
// The phone's power settles before it reports it.
constexpr uint32_t kAfterPuschMs = 200;
constexpr size_t kCapabilityWordTpcInfo2 = 67;  // the item word at byte 280 of the record
constexpr uint32_t kTpcInfo2Bit = 1u << 24;

int16_t Narrow(double value) {
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

int16_t Q5(double db) {
    return Narrow(std::trunc(32.0 * db));
}

}  // namespace

TransceiverLimitSet TransceiverLimits::WriteBack(int16_t m, bool opMode2) const {
    const double f = lowersForOpMode2 && opMode2 ? 1.0 : 0.0;
    return {Narrow(m + std::trunc(32.0 * (ntDelta - f))),
            Narrow(m + std::trunc(32.0 * (htDelta + ntDelta - f))),
            Narrow(m + std::trunc(32.0 * (ltDelta + ntDelta - f)))};
}

TransceiverLimitSet TransceiverLimits::Row(int16_t raw, bool opMode2, bool elva) const {
    // T adds the truncated delta, A truncates the sum: they differ for fractional deltas.
    const auto t = [raw](double x) { return Narrow(raw + std::trunc(32.0 * x)); };
    const auto a = [raw](double x) { return Narrow(std::trunc(raw + 32.0 * x)); };
    if (elva) {
        return opMode2
                   ? TransceiverLimitSet{t(ntDelta), t(htDelta + ntDelta), t(ltDelta + ntDelta)}
                   : TransceiverLimitSet{t(ntDelta), a(htDelta + ntDelta), a(ltDelta + ntDelta)};
    }
    if (opMode2) {
        return {t(ntDelta - 1), t(htDelta + ntDelta - 1), t(ltDelta + ntDelta - 1)};
    }
    return {a(ntDelta), a(htDelta + ntDelta), a(ltDelta + ntDelta)};
}

TransceiverLimitSet TransceiverLimits::RowOfSum(int16_t raw, bool opMode2) const {
    if (opMode2) {
        return WriteBack(raw, true);
    }
    const auto a = [raw](double x) { return Narrow(std::trunc(raw + 32.0 * x)); };
    return {a(ntDelta), a(htDelta + ntDelta), a(ltDelta + ntDelta)};
}

bool TransceiverStepInSpec(const TpcInfoV2Cnf& record, double upperDb, double maxUpperDb) {
    return !(upperDb * 32.0 < record.transceiverOutputPower ||
             maxUpperDb * 32.0 < record.maxTransceiverOutputPower ||
             TransceiverAboveMaximum(record));
}

void KeepLargerLimits(RouteWriteBackRecord* record, const TransceiverLimitSet& limits) {
    const auto keep = [](int16_t* stored, int16_t value) {
        if (*stored == kLimitNotSet || *stored < value) {
            *stored = value;
        }
    };
    keep(&record->normal, limits.normal);
    keep(&record->high, limits.high);
    keep(&record->low, limits.low);
}

void ReportTransceiverValue(ReportManager& reports, const char* item, const char* unit,
                            double value) {
    reports.SetProperty(REPORT_PROPERTY_ITEM, item);
    reports.SetProperty(REPORT_PROPERTY_UNIT, unit);
    reports.SetProperty(REPORT_PROPERTY_VALUE, value);
    reports.WriteReport(1);
    reports.ClearItemProperties();
}

bool ReportTransceiverUpper(ReportManager& reports, const char* item, double value, double upper,
                            bool mark) {
    // A value that does not compare (NaN) is no pass.
    const bool fail = !(value <= upper);
    reports.SetProperty(REPORT_PROPERTY_ITEM, item);
    reports.SetProperty(REPORT_PROPERTY_UNIT, "dBm");
    if (mark) {
        reports.SetProperty(REPORT_PROPERTY_NVRAM_WRITTEN, "");
    }
    reports.SetProperty(REPORT_PROPERTY_UPPER_LIMIT, upper);
    reports.SetProperty(REPORT_PROPERTY_VALUE, value);
    reports.SetProperty(REPORT_PROPERTY_RESULT, !fail);
    reports.WriteReport(1);
    reports.ClearItemProperties();
    return fail;
}

std::optional<int16_t> WriteBackCandidate(const TpcInfoV2Cnf& record, double upperDb,
                                          double maxUpperDb, bool forceWrite) {
    if (TransceiverStepInSpec(record, upperDb, maxUpperDb)) {
        return record.transceiverOutputPower;
    }
    if (forceWrite) {
        return Q5(upperDb);
    }
    return std::nullopt;
}

TpcRowVerdict ReportTpcRows(ReportManager& reports, const TpcInfoV2Cnf& r, double upperDb,
                            double maxUpperDb) {
    ReportTransceiverValue(reports, "temp_index", "--", r.temperatureIndex);
    ReportTransceiverValue(reports, "temp_celsius_degree", "C", r.temperatureC);
    ReportTransceiverValue(reports, "target_power", "dBm", r.targetPower / 32.0);
    ReportTransceiverValue(reports, "antenna_output_power", "dBm", r.antennaOutputPower / 32.0);
    TpcRowVerdict verdict;
    verdict.transceiverFail = ReportTransceiverUpper(
        reports, "transceiver_output_power", r.transceiverOutputPower / 32.0, upperDb, false);
    verdict.maxFail = ReportTransceiverUpper(reports, "max_transceiver_output_power",
                                             r.maxTransceiverOutputPower / 32.0, maxUpperDb, false);
    return verdict;
}

std::array<bool, 3> ReportLimitRows(ReportManager& reports, const TransceiverLimitSet& limits,
                                    const RouteWriteBackRecord& record, double upperDb,
                                    bool marks) {
    const struct {
        const char* item;
        int16_t value;
        int16_t stored;
    } rows[] = {
        {"transceiver_output_power_limitation_NT", limits.normal, record.normal},
        {"transceiver_output_power_limitation_HT", limits.high, record.high},
        {"transceiver_output_power_limitation_LT", limits.low, record.low},
    };
    std::array<bool, 3> failed{};
    for (size_t n = 0; n < failed.size(); ++n) {
        failed[n] = ReportTransceiverUpper(reports, rows[n].item, rows[n].value / 32.0, upperDb,
                                           marks && rows[n].stored == rows[n].value);
    }
    return failed;
}

TpcInfoV2Cnf FetchTransceiverTpcInfo(ICommonInterface& item, IItemHandle& owner, uint16_t ratCode,
                                     bool corm, const TpcFetchLines& lines) {
    const uint32_t handleId = owner.GetHandleId();
    const char* name = lines.operation;
    return RunGuardedStep(handleId, name, item.ErrorStatus(), [&] {
        Log(handleId, "%s(): [Section] Fetch TPC Info Start.", name);
        const TpcInfoReq request{ratCode};
        TpcInfoV2Cnf record{};
        // The line names the older command whichever of the two was sent.
        const CheckedCalls calls = lines.refusedLine != nullptr
                                       ? item.Calls().WithFailureAction([&](int32_t answer) {
                                             LogError(handleId, lines.refusedLine, answer);
                                         })
                                       : item.Calls();
        S_MMRF_UE_CAPABILITY capability{};
        owner.GetMmrfUeCapability(&capability);
        const bool second = (capability.items[kCapabilityWordTpcInfo2] & kTpcInfo2Bit) != 0;
        if (corm && !second) {
            TpcInfoCnf older{};
            calls.QUOR_MMRf_GetTpcInfo_r(static_cast<int>(handleId), kCommandTimeoutMs, &request,
                                         &older);
            record.temperatureIndex = older.temperatureIndex;
            record.temperatureC = older.temperatureC;
            record.targetPower = older.targetPower;
            record.antennaOutputPower = older.antennaOutputPower;
            record.transceiverOutputPower = older.transceiverOutputPower;
            record.maxTransceiverOutputPower = older.maxTransceiverOutputPower;
        } else {
            // The command's own result first: a failed command is not an invalid mode.
            record = QueryTpcInfo2(calls, handleId, ratCode);
            if (!corm && record.opMode == 0) {
                LogError(handleId, lines.invalidModeLine, 0);
                CQuorErrorStatus& status = item.ErrorStatus();
                status.SetError(4001, "QUOR_MMRf_GetTpcInfo_2_r fail, cnf.op_mode == INVAID_MODE");
                throw status;
            }
        }
        Log(handleId, "%s(): [Section] Fetch TPC Info Done.", name);
        return record;
    });
}

void AddWriteBackLimits(CMultiRatMaxPaInput& limits,
                        const std::map<uint16_t, RouteWriteBackRecord>& routes,
                        const std::map<uint16_t, uint16_t>* vidToCid, uint32_t handleId,
                        std::map<uint16_t, std::vector<uint16_t>>* writtenPaths) {
    for (const auto& [route, record] : routes) {
        if (record.high == kLimitNotSet || record.normal == kLimitNotSet ||
            record.low == kLimitNotSet) {
            continue;
        }
        uint16_t path = route;
        if (vidToCid != nullptr) {
            const auto cid = vidToCid->find(route);
            if (cid == vidToCid->end()) {
                Log(handleId, "can't map VID %d to CID", route);
                continue;
            }
            path = cid->second;
        }
        limits.AddPathLimit(path, record.high, record.normal, record.low);
        (*writtenPaths)[record.band].push_back(path);
    }
}

void ReadTransceiverCaseLists(ConfigReader& reader, const char* section, uint16_t caseIndex,
                              const std::map<uint16_t, uint16_t>* cidToVid, uint32_t handleId,
                              CQuorErrorStatus& status, TransceiverCaseLists* lists) {
    // One more than the positions hold, so that a longer list is refused and never cut.
    const size_t capacity = rows::kMaxStepsOrPaths + 1;
    const ConfigRow stepsRow = InSection(rows::kUplinkPower, section);
    // A step list left empty is a case that sends nothing, not a refusal.
    const bool noSteps =
        reader.Raw(stepsRow, nullptr).find_first_not_of(" \t") == std::string::npos;
    lists->powerSteps = reader.RealList(stepsRow, nullptr, capacity, noSteps ? "" : nullptr);
    const ConfigRow pathRow = InSection(rows::kPath, section);
    const std::vector<int32_t> paths = reader.IntegerList(pathRow, nullptr, capacity);
    if (lists->powerSteps.size() > rows::kMaxStepsOrPaths) {
        reader.Refuse(stepsRow, nullptr, reader.Raw(stepsRow, nullptr), "more than 255 steps");
    }
    if (paths.size() > rows::kMaxStepsOrPaths) {
        reader.Refuse(pathRow, nullptr, reader.Raw(pathRow, nullptr), "more than 255 paths");
    }
    lists->paths.clear();
    for (const int32_t path : paths) {
        uint16_t value = static_cast<uint16_t>(path);
        if (cidToVid != nullptr) {
            // A calibration index the phone does not know would test and write another path.
            const auto vid = cidToVid->find(value);
            if (vid == cidToVid->end()) {
                reader.Refuse(pathRow, nullptr, std::to_string(path),
                              "no verify index of the phone has this calibration index");
            }
            value = vid->second;
        }
        lists->paths.push_back(value);
        Log(handleId, "case: %d, Path: %d", caseIndex + 1, value);
    }
    lists->ntDelta = reader.RealList(InSection(rows::kNtBaseDelta, section), nullptr, capacity);
    lists->htDelta = reader.RealList(InSection(rows::kHtDelta, section), nullptr, capacity);
    lists->ltDelta = reader.RealList(InSection(rows::kLtDelta, section), nullptr, capacity);
    lists->tpcHigh = reader.RealList(InSection(rows::kTpcHighRange, section), nullptr, capacity);
    lists->maxTpcHigh =
        reader.RealList(InSection(rows::kMaxTpcHighRange, section), nullptr, capacity);
    for (const auto* list :
         {&lists->ntDelta, &lists->htDelta, &lists->ltDelta, &lists->tpcHigh, &lists->maxTpcHigh}) {
        if (list->size() < lists->paths.size()) {
            LogError(handleId,
                     "LTE Transceiver Power Test Case[%d]: Transceiver Base Delta(HT/NT/LT) or "
                     "power check range size is mismatch with ptah",
                     caseIndex + 1);
            const std::string detail =
                "Section:[LTE Transceiver Power Test Case_" + std::to_string(caseIndex + 1) + "]";
            status.SetError(1002, detail.c_str());
            throw status;
        }
    }
}

TransceiverWriteBackSettings ReadWriteBackSettings(ConfigReader& reader, const char* section,
                                                   uint32_t handleId, bool logEnabled) {
    TransceiverWriteBackSettings settings;
    const ConfigRow bandRow = InSection(rows::kWriteBackBand, section);
    for (const int32_t band : reader.IntegerList(bandRow, nullptr, rows::kMaxWriteBackBands)) {
        settings.bands.push_back(static_cast<uint8_t>(band));
    }
    settings.enabled = reader.Flag(InSection(rows::kWriteBackEnabled, section));
    const std::string bands = reader.Raw(bandRow, nullptr);
    if (logEnabled) {
        Log(handleId, "Write back band: %s, Write back Enable: %d", bands.c_str(),
            settings.enabled ? 1 : 0);
    } else {
        Log(handleId, "Write back band: %s", bands.c_str());
    }
    settings.forceWrite = reader.Flag(InSection(rows::kForceWrite, section));
    Log(handleId, "Enable Force Write Upper Bound of Transceiver Output Final Power: %d",
        settings.forceWrite ? 1 : 0);
    return settings;
}

void ReadVerifyIndexMaps(CMmrfAdjustedTxPowerAgent& agent, bool dorn, CQuorErrorStatus& status,
                         std::map<uint16_t, uint16_t>* vidToCid,
                         std::map<uint16_t, uint16_t>* cidToVid) {
    vidToCid->clear();
    cidToVid->clear();
    // The agent reads the records by the LTE capability's numbering: 6 the V8 ones, 7 the V9.
    if (!agent.TxVerifyIndexCids(dorn ? 6 : 7, vidToCid)) {
        status.SetError(4004, dorn ? "support_en_dynamic_query_cfg not support or "
                                     "DQ(E_EN_QUERY_V8_TX_VERIFY_SX_IDX_INFO) fail"
                                   : "support_en_dynamic_query_cfg not support or "
                                     "DQ(E_EN_QUERY_V9_TX_VERIFY_IDX_INFO) fail");
        throw status;
    }
    for (const auto& [vid, cid] : *vidToCid) {
        (*cidToVid)[cid] = vid;
    }
}

std::vector<MmrfCompensationRouteEntry> ReadTxRouteList(CMmrfNsftRouteAgent& agent,
                                                        uint32_t handleId,
                                                        CQuorErrorStatus& status) {
    MmrfNsftRouteInfo info;
    if (!agent.GetNsftRouteInfo(true, 0, &info)) {
        LogError(handleId,
                 "CLteTransceiverPowerTestV7Class::GetTrxRouteInfoForTxRoute() Get Tx "
                 "compensation route list failed.");
        status.SetError(4004, "Get Tx compensation route list failed");
        throw status;
    }
    std::vector<MmrfCompensationRouteEntry> routes;
    for (const MmrfCompensationRouteEntry& entry : info) {
        if (entry.band != 0 || !entry.routes.empty()) {
            routes.push_back(entry);
        }
    }
    return routes;
}

void SetUpTransceiverReports(ReportManager& reports, const std::string& section) {
    reports.SetReportSection(section);
    reports.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    reports.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    reports.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    reports.PrintReportTypeInformation();
}

std::optional<int16_t> LargestWriteBackCandidate(
    const std::vector<const TpcInfoV2Cnf*>& steps, double upperDb, double maxUpperDb,
    bool forceWrite, const std::function<void(size_t, std::optional<int16_t>)>& outOfSpec) {
    std::optional<int16_t> largest;
    for (size_t k = 0; k < steps.size(); ++k) {
        const std::optional<int16_t> candidate =
            WriteBackCandidate(*steps[k], upperDb, maxUpperDb, forceWrite);
        if (!TransceiverStepInSpec(*steps[k], upperDb, maxUpperDb)) {
            outOfSpec(k, candidate);
        }
        if (candidate && (!largest || *largest < *candidate)) {
            largest = candidate;
        }
    }
    return largest;
}

void ApplyFailedLimitRows(const std::array<bool, 3>& failed, RouteWriteBackRecord* record,
                          double upperDb, bool forceWrite, uint32_t handleId,
                          CQuorErrorStatus& status, const std::string& where,
                          const std::array<const char*, 3>& errorLines) {
    // Per limit, the line of a forced upper bound ("%s" where, "%d" the value) and the failure.
    const struct {
        int16_t* stored;
        const char* forcedLine;
        const char* failure;
    } limits[] = {
        {&record->normal, "%s check maxTransLimitNT fail, use Tpc Power High Range(%d) as value",
         "Max Transceiver Power NT check fail, please check csv file"},
        {&record->high, "%s check maxTransLimitHT fail, use Tpc Power High Range(%d) as value",
         "Max Transceiver Power HT check fail, please check csv file"},
        {&record->low, "%s check maxTransLimitLT fail, use Tpc Power High Range(%d) as value",
         "Max Transceiver Power LT check fail, please check csv file"}};
    for (size_t n = 0; n < failed.size(); ++n) {
        if (!failed[n]) {
            continue;
        }
        if (forceWrite) {
            *limits[n].stored = Q5(upperDb);
            Log(handleId, limits[n].forcedLine, where.c_str(), *limits[n].stored);
            continue;
        }
        LogError(handleId, errorLines[n], where.c_str());
        status.SetError(4000, limits[n].failure);
        throw status;
    }
}

void LogWrittenPaths(uint32_t handleId, const char* banner,
                     const std::map<uint16_t, std::vector<uint16_t>>& writtenPaths,
                     const std::function<std::vector<uint16_t>(uint16_t band)>& queried,
                     const std::map<uint16_t, uint16_t>* vidToCid) {
    const auto joined = [](const std::vector<uint16_t>& values) {
        std::string text;
        for (const uint16_t value : values) {
            text += (text.empty() ? "" : ",") + std::to_string(value);
        }
        return text;
    };
    Log(handleId, "%s", banner);
    Log(handleId,
        "Band,               Path queried from modem,               Path written to NVRAM");
    for (const auto& [band, paths] : writtenPaths) {
        std::vector<uint16_t> shown = queried(band);
        if (vidToCid != nullptr) {
            for (uint16_t& route : shown) {
                const auto cid = vidToCid->find(route);
                route = cid != vidToCid->end() ? cid->second : 0;
            }
        }
        Log(handleId, "%4d,               %23s,               %21s", band, joined(shown).c_str(),
            joined(paths).c_str());
    }
    Log(handleId, "%s", banner);
}

bool JudgeTransceiverStep(ReportManager& reports, TpcInfoV2Cnf* record, double upperDb,
                          double maxUpperDb, bool forceWrite, uint32_t handleId,
                          CQuorErrorStatus& status, const std::string& where,
                          const char* errorEnd) {
    const TpcRowVerdict verdict = ReportTpcRows(reports, *record, upperDb, maxUpperDb);
    bool stepFail = false;
    if (TransceiverAboveMaximum(*record) || verdict.maxFail) {
        stepFail = true;
        LogError(handleId, "%s check transceiver power range fail%s", where.c_str(), errorEnd);
    }
    if (verdict.transceiverFail) {
        if (!forceWrite) {
            LogError(handleId, "%s check transceiver power range fail%s", where.c_str(), errorEnd);
            status.SetError(4000, "Transceiver Power check fail, please check csv file");
            throw status;
        }
        record->transceiverOutputPower = Q5(upperDb);
        Log(handleId,
            "%s check transceiver power range fail, use Tpc Power High Range(%d) as value",
            where.c_str(), record->transceiverOutputPower);
    }
    return stepFail;
}

bool SetTransceiverRouteProperties(ReportManager& reports, CMmrfNsftRouteAgent& agent,
                                   TransceiverGeneration generation, uint16_t route,
                                   uint32_t handleId, const std::string& qualifiedName) {
    if (generation == TransceiverGeneration::kCorm) {
        reports.SetProperty(REPORT_PROPERTY_ROUTE, static_cast<unsigned int>(route));
        return true;
    }
    if (generation == TransceiverGeneration::kOther) {
        LogError(handleId, "%s [Fail Cause] Illegal generation cause TX set check property fail",
                 qualifiedName.c_str());
        return false;
    }
    // Dorn names the path by its front end and SX, Elva by its front end and layout group.
    const bool dorn = generation == TransceiverGeneration::kDorn;
    uint16_t frontEnd = 0;
    uint16_t other = 0;
    bool found = false;
    try {
        found = agent.GetTxTestPathAttribute(route, {{2, &frontEnd}, {dorn ? 3 : 5, &other}});
    } catch (int) {
        found = false;
    }
    if (!found) {
        LogError(handleId, "%s [Fail Cause] Illegal TX verify index cause get attribute fail",
                 qualifiedName.c_str());
        return false;
    }
    reports.SetProperty(REPORT_PROPERTY_FRONT_END, static_cast<unsigned int>(frontEnd));
    reports.SetProperty(dorn ? REPORT_PROPERTY_SX : REPORT_PROPERTY_FELG,
                        static_cast<unsigned int>(other));
    return true;
}

TransceiverGeneration TransceiverGenerationOf(uint8_t generation, uint8_t corm) {
    return generation == corm       ? TransceiverGeneration::kCorm
           : generation == corm + 1 ? TransceiverGeneration::kDorn
           : generation == corm + 2 ? TransceiverGeneration::kElva
                                    : TransceiverGeneration::kOther;
}

bool TransceiverWriteBackActive(IItemHandle& owner, bool enabled) {
    S_MMRF_UE_CAPABILITY capability{};
    owner.GetMmrfUeCapability(&capability);
    return enabled && (capability.items[kCapabilityWordTpcInfo2] & kTpcInfo2Bit) != 0;
}

void SetUpTransceiverItem(CQuorErrorStatus& error, CQuorInfoStatus& info, ReportManager& reports,
                          E_RAT_INDEX_T rat, E_MODE_INDEX_T mode, const std::string& section) {
    error.SetRatItemMode(rat, ITEM_INDEX_TRANSCEIVER_POWER_LIMIT_CALIBRATION, mode);
    info.SetRatItemMode(rat, ITEM_INDEX_TRANSCEIVER_POWER_LIMIT_CALIBRATION, mode);
    SetUpTransceiverReports(reports, section);
}

bool WriteTransceiverLimits(IItemHandle& owner, uint32_t ratSelector,
                            const std::map<uint16_t, RouteWriteBackRecord>& routes,
                            const std::map<uint16_t, uint16_t>* vidToCid, CQuorErrorStatus& status,
                            const char* failureLine, const char* failureDetail,
                            std::map<uint16_t, std::vector<uint16_t>>* writtenPaths) {
    const uint32_t handleId = owner.GetHandleId();
    CMultiRatMaxPaInput limits(&owner, handleId, ratSelector);
    limits.ClearData();
    AddWriteBackLimits(limits, routes, vidToCid, handleId, writtenPaths);
    if (!limits.IsValid()) {
        Log(handleId, "No path qualifies for the write-back; the phone's limits stay.");
        return false;
    }
    if (limits.WriteToTarget(nullptr) != 0) {
        if (failureLine != nullptr) {
            LogError(handleId, "%s", failureLine);
        }
        status.SetError(4001, failureDetail);
        if (failureLine == nullptr) {
            LogError(handleId, "%s", status.GetStatusText());
        }
        throw status;
    }
    // A limit the file does not get is a lost result, not a pass.
    if (limits.ExportToFile(owner.GetCalibrationResult(), nullptr) != 0) {
        status.SetError(4001, (std::string("Section:[") + limits.Section() + "]").c_str());
        throw status;
    }
    return true;
}

CLteTransceiverPowerTestV7Class::CLteTransceiverPowerTestV7Class(IItemHandle* owner,
                                                                 uint32_t handleId)
    : ITransceiverPowerTestInterface(owner, handleId) {
    m_startBanner = "-------------- LTE Transceiver Power Test V7 start --------------";
    m_endBanner = "--------------- LTE Transceiver Power Test V7 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10240);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10241);
    m_displayName = "[LTE Transceiver Power Test]";
    SetUpTransceiverItem(m_errorStatus, m_infoStatus, m_reportManager, RAT_INDEX_LTE,
                         MODE_INDEX_TRADITIONAL, m_displayName);
}

CLteTransceiverPowerTestV7Class::~CLteTransceiverPowerTestV7Class() = default;

// The phone questions of the set-up can fail; they run inside the item's run, so that a
// failure is the item's reported status and never an exception out of a constructor.
void CLteTransceiverPowerTestV7Class::InitDefaultValue() {
    m_generation = m_owner->GetModemGenerationByLteCapability();
    m_testCases.clear();
    m_bands.clear();
    m_txRoutes.clear();
    m_txRouteBands.clear();
    m_routeWriteBack.clear();
    m_writtenPaths.clear();
    m_vidToCid.clear();
    m_cidToVid.clear();
    static const std::string kName =
        std::string("QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::InitDefaultValue");
    if (m_generation == kCorm) {
        Log(m_handleId,
            "%s() Corm is no need to initialize Cal index to verify index mapping table >>>",
            kName.c_str());
    } else if (m_generation == kDorn || m_generation == kElva) {
        ReadVerifyIndexMaps(*m_adjustedPower, m_generation == kDorn, m_errorStatus, &m_vidToCid,
                            &m_cidToVid);
    } else {
        LogError(m_handleId, "%s() Not initialize Cal index to verify index mapping table >>>",
                 kName.c_str());
        m_errorStatus.SetError(4005, "unexpected generation");
        throw m_errorStatus;
    }
}

void CLteTransceiverPowerTestV7Class::GetTrxRouteInfoForTxRoute() {
    RunGuardedStep(
        m_handleId,
        "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::GetTrxRouteInfoForTxRoute",
        m_errorStatus, [this] {
            for (const MmrfCompensationRouteEntry& entry :
                 ReadTxRouteList(*m_routeAgent, m_handleId, m_errorStatus)) {
                if (m_txRoutes.find(entry.band) == m_txRoutes.end()) {
                    m_txRouteBands.push_back(entry.band);
                }
                auto& routes = m_txRoutes[entry.band];
                routes.insert(routes.end(), entry.routes.begin(), entry.routes.end());
            }
        });
}

void CLteTransceiverPowerTestV7Class::ParseTransceiverPowerTestConfig() {
    RunGuardedStep(
        m_handleId,
        "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::ParseTransceiverPowerTestConfig",
        m_errorStatus, [this] {
            Log(m_handleId, "CLteTransceiverPowerTestV7Class::ParseTransceiverPowerTestConfig()");
            m_adjustedPower =
                std::make_unique<CMmrfAdjustedTxPowerAgent>(m_owner, m_handleId, 0, &m_errorStatus);
            m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(m_owner, RAT_INDEX_LTE);
            InitDefaultValue();
            // The phone's dynamic lists may have changed since an earlier item asked them.
            ResetDynamicQueryCaches(*m_owner);
            m_adjustedPower->QueryPerRouteMaxPrfInfo();
            GetTrxRouteInfoForTxRoute();
            std::vector<MmrfBandRecord> bands;
            CLteUtilityClass(m_handleId, m_owner).GetBandInfo(&bands);
            for (const MmrfBandRecord& band : bands) {
                m_bands[band.band] = band.rxOnly != 0;
            }
            ParseCommonSettings();
            ParseTestCaseConfig();
            m_carkits = std::make_unique<CMmrfCarkitMappingAgent>(m_owner, RAT_INDEX_LTE);
            m_bypassCarkits = m_carkits->Mapping().GetMappingTable();
        });
}

void CLteTransceiverPowerTestV7Class::ParseCommonSettings() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    const TransceiverWriteBackSettings settings =
        ReadWriteBackSettings(reader, rows::kCommonSection, m_handleId, false);
    m_writeBackBands = settings.bands;
    m_writeBackEnabled = settings.enabled;
    m_forceWrite = settings.forceWrite;
}

void CLteTransceiverPowerTestV7Class::ParseTestCaseConfig() {
    RunGuardedStep(
        m_handleId, "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::ParseTestCaseConfig",
        m_errorStatus, [this] {
            m_testCases.clear();
            TIniFile* cfg = m_owner->GetCfg();
            for (int n = 1; n <= rows::kMaxTestCases; ++n) {
                const std::string section = "LTE Transceiver Power Test Case_" + std::to_string(n);
                if (cfg != nullptr && cfg->SectionExists(section.c_str())) {
                    ParseTestCase(section, static_cast<uint16_t>(n - 1));
                }
            }
            for (const TransceiverPowerTestCase& test : m_testCases) {
                const auto& routes = m_txRoutes[m_txRouteBands[GetBandIndexFromBandNo(test.band)]];
                for (const uint16_t path : test.paths) {
                    if (std::find(routes.begin(), routes.end(), path) == routes.end()) {
                        LogError(m_handleId,
                                 "LTE Transceiver Power Test Case[%d]: Path[%d] is not supported, "
                                 "Please check cfg file",
                                 test.caseIndex + 1, path);
                        m_errorStatus.SetError(1002, ("Section:[" + test.section + "]").c_str());
                        throw m_errorStatus;
                    }
                }
            }
        });
}

void CLteTransceiverPowerTestV7Class::ParseTestCase(const std::string& section,
                                                    uint16_t caseIndex) {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    const char* s = section.c_str();
    TransceiverPowerTestCase test;
    test.caseIndex = caseIndex;
    test.section = section;
    const ConfigRow bandRow = InSection(rows::kBandIndicator, s);
    const std::string indicator = reader.Text(bandRow);
    int64_t band = 0;
    if (indicator.size() <= 4 || indicator.compare(0, 4, "BAND") != 0 ||
        !ParseConfigInteger(indicator.substr(4), &band) || band < 1 || band > 65535) {
        reader.Refuse(bandRow, nullptr, indicator, "not BAND followed by a band number");
    }
    test.band = static_cast<uint16_t>(band);
    if (m_bands.find(test.band) == m_bands.end()) {
        Log(m_handleId,
            "LTE Transceiver Power Test Case[%d]: Band[%d] is not supported, skip this case",
            caseIndex + 1, test.band);
        return;
    }
    Log(m_handleId, "LTE Transceiver Power Test Case[%d]: Band[%d]", caseIndex + 1, test.band);
    ReadTransceiverCaseLists(reader, s, caseIndex, m_generation == kCorm ? nullptr : &m_cidToVid,
                             m_handleId, m_errorStatus, &test);
    test.uplinkKhz = static_cast<uint32_t>(reader.Integer(InSection(rows::kUplinkFrequency, s)));
    TIniFile* cfg = m_owner->GetCfg();
    if (cfg->KeyExists(s, rows::kBandwidthMhz.key)) {
        const double mhz = reader.RealList(InSection(rows::kBandwidthMhz, s), nullptr, 1).front();
        test.resourceBlocks = CLteUtilityClass::ConvertBandwidthMhz2RB(static_cast<float>(mhz));
    } else {
        const int64_t rb = reader.IntegerList(InSection(rows::kBandwidthRb, s), nullptr, 1).front();
        test.resourceBlocks = CLteUtilityClass::ConvertBandwidthEnum2RB(
            CLteUtilityClass(m_handleId, m_owner)
                .ConvertBandwidthRB2Enum(static_cast<uint16_t>(rb)));
    }
    test.mcs = static_cast<uint8_t>(reader.Integer(InSection(rows::kMcs, s)));
    test.scs = static_cast<uint8_t>(reader.Integer(InSection(rows::kScs, s)));
    test.rbOffset = static_cast<uint8_t>(reader.Integer(InSection(rows::kRbOffset, s)));
    test.rbLength = static_cast<uint8_t>(reader.Integer(InSection(rows::kRbLength, s)));
    m_testCases.push_back(std::move(test));
}

size_t CLteTransceiverPowerTestV7Class::GetBandIndexFromBandNo(uint16_t band) {
    const auto at = std::find(m_txRouteBands.begin(), m_txRouteBands.end(), band);
    if (at == m_txRouteBands.end() || at - m_txRouteBands.begin() >= 255) {
        LogError(m_handleId, "%s: [Fail] Get band index fail",
                 "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::GetBandIndexFromBandNo");
        const std::string detail =
            "Get band index fail, usUEBand = " + std::to_string(band) + ", please check CFG file";
        m_errorStatus.SetError(1002, detail.c_str());
        throw m_errorStatus;
    }
    return static_cast<size_t>(at - m_txRouteBands.begin());
}

bool CLteTransceiverPowerTestV7Class::IsWriteBackBand(uint16_t band) const {
    return std::find(m_writeBackBands.begin(), m_writeBackBands.end(),
                     static_cast<uint8_t>(band)) != m_writeBackBands.end();
}

bool CLteTransceiverPowerTestV7Class::WriteBackActive() {
    return TransceiverWriteBackActive(*m_owner, m_writeBackEnabled);
}

void CLteTransceiverPowerTestV7Class::StartTest() {
    RunGuardedStep(m_handleId, "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::StartTest",
                   m_errorStatus, [this] { StartTxTest(); });
}

void CLteTransceiverPowerTestV7Class::StartTxTest() {
    Log(m_handleId, "CLteTransceiverPowerTestV7Class::StartTxTest()");
    m_owner->CheckIfUserTerminate();
    for (TransceiverPowerTestCase& test : m_testCases) {
        StartTxTestByTestCase(test);
    }
}

void CLteTransceiverPowerTestV7Class::StartTxTestByTestCase(TransceiverPowerTestCase& test) {
    Log(m_handleId,
        "CLteTransceiverPowerTestV7Class::StartTxTestByTestCase() TestCase:(%2u), "
        "Band:(B%2u), UL Freq:(%7u)",
        test.caseIndex + 1u, test.band, test.uplinkKhz);
    GetBandIndexFromBandNo(test.band);
    if (m_bands[test.band]) {
        return;
    }
    for (const uint16_t path : test.paths) {
        // The first case that uses a path fixes its band.
        m_routeWriteBack.emplace(path, RouteWriteBackRecord{test.band});
        StartTxTestByRoute(test, path);
    }
}

void CLteTransceiverPowerTestV7Class::StartTxTestByRoute(TransceiverPowerTestCase& test,
                                                         uint16_t path) {
    Log(m_handleId,
        "CLteTransceiverPowerTestV7Class::StartTxTestByRoute() TestCase:(%2u), Route:(%d)",
        test.caseIndex + 1u, path);
    test.tpcResults[path];
    m_carkits->SetNsftRouteAgent(m_routeAgent.get());
    const uint8_t carkit = m_carkits->GetCarkit(path, 0);
    if (IsBypassTxRoute(test.band, path, carkit)) {
        Log(m_handleId, "Bypass Route:(%d)...", path);
        return;
    }
    for (size_t k = 0; k < test.powerSteps.size(); ++k) {
        StartTxTestByPowerStep(test, path, k);
    }
}

bool CLteTransceiverPowerTestV7Class::IsBypassTxRoute(uint16_t band, uint16_t path,
                                                      uint8_t carkit) {
    if (m_bypassCarkits.count(carkit) == 0) {
        return false;
    }
    Log(m_handleId, "Bypass TX route bandNo: %d, TX CompRoute: %d, TX Carkit: %d", band, path,
        carkit);
    return true;
}

void CLteTransceiverPowerTestV7Class::StartTxTestByPowerStep(TransceiverPowerTestCase& test,
                                                             uint16_t path, size_t k) {
    const CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    m_owner->CheckIfUserTerminate();
    Log(m_handleId,
        "CLteTransceiverPowerTestV7Class::StartTxTestByPowerStep() TestCase:(%2u), Band:(B%2u), "
        "UL Freq:(%7u), Target Power:(%f), Route:(%2u)",
        test.caseIndex + 1u, test.band, test.uplinkKhz, test.powerSteps[k], path);
    ErfTxPuschV5Req request{};
    FillTxPuschRequest(test, path, &request, k);
    ExecuteDutTxCmd(request);
    PauseMilliseconds(kAfterPuschMs);
    const TpcInfoV2Cnf record = ExecuteGetTpcInfoCmd();
    test.tpcResults[path].push_back(record);
    if (record.opMode == 2) {
        m_routeWriteBack[path].opMode2 = true;
    }
}

void CLteTransceiverPowerTestV7Class::FillTxPuschRequest(const TransceiverPowerTestCase& test,
                                                         uint16_t path, ErfTxPuschV5Req* request,
                                                         size_t k) {
    CLteUtilityClass utility(m_handleId, m_owner);
    const double maxDbm =
        m_adjustedPower->GetMaxTxPower(path, utility.ConvertBandwidthRB2Mhz(test.resourceBlocks));
    if (maxDbm >= CMmrfAdjustedTxPowerAgent::kMaxPowerMarker) {
        // An unresolved maximum would wrap into the 16-bit power.
        m_errorStatus.SetError(4005, "Info not found in max power table");
        throw m_errorStatus;
    }
    const bool fdd = utility.GetDuplexModeFromBand(test.band);
    *request = ErfTxPuschV5Req{};
    request->enable = 1;
    request->afcDac = 4096;
    request->reserved1[0] = 1;
    request->band = static_cast<uint8_t>(test.band);
    request->bandIndex = fdd ? 1 : 0;
    request->reserved2[0] = fdd ? 0 : 2;
    request->reserved2[1] = fdd ? 0 : 7;
    request->ulFrequency = static_cast<uint16_t>(test.uplinkKhz / 100);
    request->reserved3[0] = 1;
    request->bandwidth = utility.ConvertBandwidthRB2Enum(test.resourceBlocks);
    request->reserved4 = test.rbOffset;
    request->resourceBlocks = test.rbLength;
    request->powerX256 =
        static_cast<int16_t>(std::trunc(std::min(test.powerSteps[k], maxDbm) * 256.0));
    request->txRoute = path;
}

void CLteTransceiverPowerTestV7Class::ExecuteDutTxCmd(const ErfTxPuschV5Req& request) {
    Log(m_handleId, "CLteTransceiverPowerTestV7Class::ExecuteDutTxCmd()");
    unsigned char status = 0;
    Calls()
        .WithFailureAction([this, &status](int32_t answer) {
            LogError(m_handleId, "QUOR_ERf_TxPusch_V5_r (%d) %s, Status Code(%d)", answer,
                     TargetErrorText(answer), static_cast<int>(status));
            Log(m_handleId, status != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, "
                                          "3: MIB_DECODE_ERROR"
                                        : "Status Code = 0, please upgrade target sw version!");
        })
        .QUOR_ERf_TxPusch_V5_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &request, &status);
}

TpcInfoV2Cnf CLteTransceiverPowerTestV7Class::ExecuteGetTpcInfoCmd() {
    // clang-format off
    static const TpcFetchLines kLines{
        "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::ExecuteGetTpcInfoCmd",
        "CLteTransceiverPowerTestV7Class::ExecuteGetTPCInfoCmd() QUOR_MMRf_GetTpcInfo_2_r fail, op_mode %d"};
    // clang-format on
    return FetchTransceiverTpcInfo(*this, *m_owner, kTpcInfoRatLte, m_generation == kCorm, kLines);
}

TransceiverLimits CLteTransceiverPowerTestV7Class::LimitsOf(const TransceiverPowerTestCase& test,
                                                            size_t i) const {
    return {test.ntDelta[i], test.htDelta[i], test.ltDelta[i], m_generation != kElva};
}

void CLteTransceiverPowerTestV7Class::ComputeWriteBackLimits(const TransceiverPowerTestCase& test) {
    if (!IsWriteBackBand(test.band)) {
        Log(m_handleId, "Band%d is not selected to write back NVRAM and .cal file...", test.band);
        return;
    }
    for (size_t i = 0; i < test.paths.size(); ++i) {
        const uint16_t path = test.paths[i];
        const auto record = m_routeWriteBack.find(path);
        const auto results = test.tpcResults.find(path);
        if (record == m_routeWriteBack.end() || results == test.tpcResults.end()) {
            continue;
        }
        std::vector<const TpcInfoV2Cnf*> steps;
        for (const TpcInfoV2Cnf& r : results->second) {
            steps.push_back(&r);
        }
        const std::optional<int16_t> m = LargestWriteBackCandidate(
            steps, test.tpcHigh[i], test.maxTpcHigh[i], m_forceWrite,
            [&](size_t k, std::optional<int16_t> forced) {
                if (forced) {
                    Log(m_handleId,
                        "[Test Case %d] max transceiver power of route%d[power step: %d] is out "
                        "of spec range, will use Tpc Power High Range(%d) as value",
                        test.caseIndex + 1, path, static_cast<int>(k), *forced);
                } else {
                    Log(m_handleId,
                        "[Test Case %d] max transceiver power of route%d[power step: %d] is out "
                        "of spec range, will be not write back NVRAM and .cal file",
                        test.caseIndex + 1, path, static_cast<int>(k));
                }
            });
        if (!m) {
            continue;
        }
        KeepLargerLimits(&record->second, LimitsOf(test, i).WriteBack(*m, record->second.opMode2));
    }
}

void CLteTransceiverPowerTestV7Class::StartCheck() {
    Log(m_handleId, "CLteTransceiverPowerTestV7Class::StartCheck()");
    if (WriteBackActive()) {
        for (const TransceiverPowerTestCase& test : m_testCases) {
            ComputeWriteBackLimits(test);
        }
    }
    m_owner->AddReportLine(GetDisplayName(), "LTE Transceiver Power Test Result");
    if (StartTxCheck()) {
        Log(m_handleId,
            "CLteTransceiverPowerTestV7Class::StartCheck() fail, please check csv file");
        m_errorStatus.SetError(4000, "Transceiver Power check fail, please check csv file");
        throw m_errorStatus;
    }
}

bool CLteTransceiverPowerTestV7Class::StartTxCheck() {
    Log(m_handleId, "CLteTransceiverPowerTestV7Class::StartTxCheck()");
    // A retried check starts from no properties of the try before.
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "LTE");
    bool fail = false;
    for (TransceiverPowerTestCase& test : m_testCases) {
        PrintTxTestCaseInfo(test);
        fail = CheckTxTestCase(test) || fail;
    }
    return fail;
}

void CLteTransceiverPowerTestV7Class::PrintTxTestCaseInfo(const TransceiverPowerTestCase& test) {
    char title[192];
    std::snprintf(title, sizeof title,
                  "[TX Test Case %u], Band, %u, Uplink Frequency(KHz), %u, Bandwidth(RB), %u, "
                  "MCS, %u, SCS, %u, RB Offset, %u, RB Length, %u",
                  test.caseIndex + 1u, static_cast<unsigned int>(test.band), test.uplinkKhz,
                  static_cast<unsigned int>(test.resourceBlocks),
                  static_cast<unsigned int>(test.mcs), static_cast<unsigned int>(test.scs),
                  static_cast<unsigned int>(test.rbOffset),
                  static_cast<unsigned int>(test.rbLength));
    m_reportManager.WriteText("%s", title);
    m_reportManager.SetProperty(18, static_cast<unsigned int>(test.resourceBlocks));
    // The report manager does not log for this item: the same line marks the case there.
    Log(m_handleId, "%s", title);
}

bool CLteTransceiverPowerTestV7Class::CheckTxTestCase(TransceiverPowerTestCase& test) {
    bool fail = false;
    for (size_t i = 0; i < test.paths.size(); ++i) {
        const uint16_t path = test.paths[i];
        m_reportManager.SetProperty(1, static_cast<unsigned int>(test.caseIndex + 1));
        m_reportManager.SetProperty(2, static_cast<unsigned int>(test.band));
        m_reportManager.SetProperty(5, test.uplinkKhz);
        m_carkits->SetNsftRouteAgent(m_routeAgent.get());
        const unsigned int carkit = static_cast<uint8_t>(m_carkits->GetCarkit(path, 0));
        m_reportManager.SetProperty(36, carkit);
        if (!SetTxRouteOrVerifyIndex(path)) {
            LogError(m_handleId,
                     "[Remedy] Set TX check test unit property fail >> set TX route/verify index "
                     "property");
            m_reportManager.SetProperty(10, static_cast<unsigned int>(path));
        }
        const auto results = test.tpcResults.find(path);
        if (results == test.tpcResults.end() || results->second.empty()) {
            // A skipped path has no records to judge; it is neither a pass nor a failure.
            Log(m_handleId, "Tx Route, %u, not tested", path);
            continue;
        }
        for (size_t k = 0; k < results->second.size(); ++k) {
            m_reportManager.SetProperty(23, static_cast<unsigned int>(k));
            m_reportManager.SetProperty(22, static_cast<float>(test.powerSteps[k]));
            if (CheckTxPowerStep(test, path, k, i)) {
                LogError(m_handleId, "Tx Route, %u, CarKit, %u Power step, %u FAIL", path, carkit,
                         static_cast<unsigned int>(k));
                fail = true;
            }
        }
    }
    return fail;
}

bool CLteTransceiverPowerTestV7Class::SetTxRouteOrVerifyIndex(uint16_t path) {
    return SetTransceiverRouteProperties(
        m_reportManager, *m_routeAgent, TransceiverGenerationOf(m_generation, kCorm), path,
        m_handleId,
        std::string(
            "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::SetTxRouteOrVerifyIndex"));
}

bool CLteTransceiverPowerTestV7Class::CheckTxPowerStep(TransceiverPowerTestCase& test,
                                                       uint16_t path, size_t k, size_t i) {
    TpcInfoV2Cnf& r = test.tpcResults[path][k];
    const double upper = test.tpcHigh[i];
    const double maxUpper = test.maxTpcHigh[i];
    const bool stepFail =
        JudgeTransceiverStep(m_reportManager, &r, upper, maxUpper, m_forceWrite, m_handleId,
                             m_errorStatus, "Tx Route, " + std::to_string(path) + ",", "...");
    RouteWriteBackRecord& record = m_routeWriteBack[path];
    const TransceiverLimitSet limits =
        LimitsOf(test, i).Row(r.transceiverOutputPower, record.opMode2, m_generation == kElva);
    const bool marks = IsWriteBackBand(test.band) && !stepFail;
    const std::array<bool, 3> failed =
        ReportLimitRows(m_reportManager, limits, record, upper, marks);
    ApplyFailedLimitRows(
        failed, &record, upper, m_forceWrite, m_handleId, m_errorStatus,
        "Tx Route, " + std::to_string(path) + ",",
        {"%s check max transceiver power NT fail...", "%s check max transceiver power HT fail...",
         "%s check max transceiver power LT fail..."});
    return stepFail;
}

void CLteTransceiverPowerTestV7Class::WriteTestResult() {
    Log(m_handleId, "CLteTransceiverPowerTestV7Class::WriteTestResult()");
    if (!WriteBackActive()) {
        return;
    }
    CMultiRatMaxPaInput limits(m_owner, m_handleId, 0);
    limits.ClearData();
    AddWriteBackLimits(limits, m_routeWriteBack, m_generation != kCorm ? &m_vidToCid : nullptr,
                       m_handleId, &m_writtenPaths);
    // With no path qualifying nothing is sent: an empty table would erase the phone's limits.
    if (!limits.IsValid()) {
        Log(m_handleId, "No path qualifies for the write-back; the phone's limits stay.");
        return;
    }
    std::vector<PowerLimitEntry> entries = limits.Table();
    for (PowerLimitEntry& entry : entries) {
        entry.reserved = 0;
    }
    const PowerLimitTableReq request{kTpcInfoRatLte, {0, 0}, static_cast<uint32_t>(entries.size())};
    const PowerLimitTable table{entries.data()};
    PowerLimitWriteCnf confirm{};
    Calls().QUOR_MMRf_WritePowerLimitInfo_r(static_cast<int>(m_handleId), kCommandTimeoutMs,
                                            &request, &table, &confirm);
    // A limit the file does not get is a lost result, not a pass.
    if (limits.ExportToFile(m_owner->GetCalibrationResult(), nullptr) != 0) {
        m_errorStatus.SetError(4001, (std::string("Section:[") + limits.Section() + "]").c_str());
        throw m_errorStatus;
    }
    LogWrittenPaths(
        m_handleId, "===============LTE Path Written NVRAM info================", m_writtenPaths,
        [this](uint16_t band) { return m_txRoutes[band]; },
        m_generation == kCorm ? nullptr : &m_vidToCid);
}

}  // namespace QUORCalibrationLibrary
