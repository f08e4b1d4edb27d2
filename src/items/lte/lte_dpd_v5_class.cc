#include "items/lte/lte_dpd_v5_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/calibration_section_writer.h"
#include "items/base/lte/lte_dpd_config_rows.h"
#include "items/base/lte/lte_tpc_config_rows.h"
#include "items/lte/lte_dpd_pa_control_fields.h"

namespace QUORCalibrationLibrary {

using namespace lte_dpd_texts;

namespace {

constexpr unsigned int kCapabilityTimeoutMs = 5000;
constexpr unsigned int kSetTimeoutMs = 30000;
constexpr unsigned int kGetTimeoutMs = 60000;
constexpr const char* kStartCommand = "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r";

int16_t RoundedQ5(double db) {
    const double scaled = db * 32.0;
    return static_cast<int16_t>(std::trunc(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5));
}

// The PA levels beyond the band's count hold 0: levels 4-7, or 6-7 on a six-level band.
bool AreExtraPaLevelsZero(bool sixLevels, const std::vector<int32_t>& values) {
    for (size_t level = sixLevels ? 6 : 4; level < values.size(); ++level) {
        if (values[level] != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CLteDpdV5Class::ParseCalibrationConfig() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV5Class::ParseCalibrationConfig()");
    ConfigReader reader(Cfg(), ItemStatus(), 1002);
    Log(id, "User configure Band: %s", reader.Raw(lte_dpd_rows::kLteBands, nullptr).c_str());
    m_lteBands.clear();
    for (int32_t band : reader.IntegerList(lte_dpd_rows::kLteBands, nullptr, kLteBandIndexLimit)) {
        m_lteBands.push_back(static_cast<uint8_t>(band));
    }
    Log(id, "CLteDpdV5Class::GetDpdRfCapability()");
    m_capability = LteDpdV5RfCapability{};
    Calls().QUOR_ERf_GetDpdRfCapability_V5_r(static_cast<int>(id), kCapabilityTimeoutMs,
                                             &m_capability);
    InitRouteTable();
}

bool CLteDpdV5Class::IsCalTheRoute(uint16_t band, uint16_t route, uint16_t path) const {
    if (std::find(m_lteBands.begin(), m_lteBands.end(), band) == m_lteBands.end()) {
        return false;
    }
    Log(ItemHandleId(), "CLteDpdV5Class::IsCalTheRoute() Band: %d, Route: %d, Path: %d", band,
        route, path);
    return true;
}

void CLteDpdV5Class::InitRouteTable() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV5Class::ParseCalibrationConfig()");
    const LteDpdV5RfCapability& cap = m_capability;
    // The record has room for 25 groups of 6 routes and 25 six-level bands: a count past it
    // would read beyond the record, so it ends the run as a tool fault.
    if (cap.mainGroupCount > kLteDpdV5Groups || cap.ccaGroupCount > kLteDpdV5Groups ||
        cap.sixLevelBandCount > kLteDpdV5Groups) {
        LogError(id, "CLteDpdV5Class: DPD RF capability counts %d, %d, %d beyond %d",
                 cap.mainGroupCount, cap.ccaGroupCount, cap.sixLevelBandCount, kLteDpdV5Groups);
        Fail(3000, "DPD RF capability counts beyond the record");
    }
    std::fill(std::begin(m_routeTable), std::end(m_routeTable), RouteEntry{});
    const auto routesOf = [&](const LteDpdV5RouteGroup& group) {
        if (group.routeCount > kLteDpdV5GroupRoutes) {
            LogError(id, "CLteDpdV5Class: Band%d lists %d routes, at most %d", group.band,
                     group.routeCount, kLteDpdV5GroupRoutes);
            Fail(3000, "DPD RF capability route count beyond the record");
        }
        return group.routeCount;
    };
    for (uint16_t g = 0; g < cap.mainGroupCount; ++g) {
        const LteDpdV5RouteGroup& group = cap.mainGroups[g];
        for (uint16_t n = 0; n < routesOf(group); ++n) {
            const uint16_t route = group.routes[n];
            if (route >= kRoutes) {
                Log(id, "CLteDpdV5Class: route %d beyond the route table, skipped", route);
                continue;
            }
            if (IsCalTheRoute(group.band, route, 0)) {
                RouteEntry& entry = m_routeTable[route];
                entry.band = group.band;
                entry.caPosition = n;
                entry.enabled = true;
                if (group.calibrate[n] != 0) {
                    entry.pathMask |= 1u << 0;
                }
            }
        }
    }
    for (uint16_t g = 0; g < cap.ccaGroupCount; ++g) {
        const LteDpdV5RouteGroup& group = cap.ccaGroups[g];
        for (uint16_t n = 0; n < routesOf(group); ++n) {
            const uint16_t route = group.routes[n];
            if (route >= kRoutes) {
                Log(id, "CLteDpdV5Class: route %d beyond the route table, skipped", route);
                continue;
            }
            if (IsCalTheRoute(group.band, route, 2)) {
                RouteEntry& entry = m_routeTable[route];
                // A CCA-only route takes its band and position from its CCA group.
                if (entry.band == 0) {
                    entry.band = group.band;
                    entry.caPosition = n;
                }
                entry.enabled = true;
                if (group.calibrate[n] != 0) {
                    entry.pathMask |= 1u << 2;
                }
            }
        }
    }
    m_sixLevelBands.clear();
    for (uint16_t i = 0; i < cap.sixLevelBandCount; ++i) {
        m_sixLevelBands.push_back(cap.sixLevelBands[i]);
    }
}

std::vector<CLteDpdV5Class::Pair> CLteDpdV5Class::Pairs() const {
    std::vector<Pair> pairs;
    for (uint16_t r = 0; r < kRoutes; ++r) {
        const RouteEntry& entry = m_routeTable[r];
        for (uint16_t p = 0; entry.enabled && p < 4; ++p) {
            if ((entry.pathMask & (1u << p)) != 0) {
                pairs.push_back({entry.band, entry.caPosition, r, p});
            }
        }
    }
    return pairs;
}

void CLteDpdV5Class::PopulateInitialValues() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV5Class::PopulateInitialValues()");
    // Every table is read before the first is sent: an INI error sends nothing.
    std::vector<LteDpdV5PaControlTable> tables;
    for (const Pair& pair : Pairs()) {
        tables.push_back(ReadIniDataFromFile(DpdSectionName(pair.band, pair.position, pair.path),
                                             pair.band, pair.path, pair.route));
    }
    for (size_t first = 0; first < tables.size(); first += kLteDpdV5SetTables) {
        const size_t count = std::min<size_t>(kLteDpdV5SetTables, tables.size() - first);
        auto request = std::make_unique<LteDpdV5SetRequest>();
        *request = LteDpdV5SetRequest{};
        request->ratBit = static_cast<uint16_t>(RatMask());
        request->tableCount = static_cast<uint16_t>(count);
        std::copy(tables.begin() + static_cast<std::ptrdiff_t>(first),
                  tables.begin() + static_cast<std::ptrdiff_t>(first + count), request->tables);
        Log(id, "CLteDpdV5Class::WriteRunTimeDataToNVRAM() Number of route: %zu", count);
        auto wire = std::make_unique<WcdmaDpdSetPartialRequestV5>();
        LteDpdWireCopy(*request, wire.get());
        WcdmaDpdSetPartialConfirmV5 confirm{};
        Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r(static_cast<int>(id), kSetTimeoutMs,
                                                           wire.get(), &confirm);
    }
}

LteDpdV5PaControlTable CLteDpdV5Class::ReadIniDataFromFile(const std::string& section,
                                                           uint16_t band, uint16_t path,
                                                           uint16_t route) {
    namespace rows = lte_dpd_rows;
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV5Class::ReadIniDataFromFile() Section [%s]", section.c_str());
    const bool sixLevels =
        std::find(m_sixLevelBands.begin(), m_sixLevelBands.end(), band) != m_sixLevelBands.end();
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr || !ini->SectionExists(section.c_str())) {
        Fail(2000, ErrorDetailSection(section.c_str()));
    }
    const char* s = section.c_str();
    ConfigReader reader(ini, ItemStatus());
    const auto refuse = [&](const ConfigRow& row, const char* format) {
        LogError(id, format, row.key, s);
        Fail(2002, ErrorDetailSectionKeywordValue(s, row.key, reader.Raw(row, nullptr).c_str()));
    };
    const auto checkLevels = [&](const ConfigRow& row, const std::vector<int32_t>& values) {
        if (m_capability.levelCheckSwitch == 0 && !AreExtraPaLevelsZero(sixLevels, values)) {
            refuse(row, "Please check the value of %s @ [%s]");
        }
    };
    LteDpdV5PaControlTable table{};
    table.band = band;
    table.path = path;
    table.route = RouteOfFile(section, route);
    table.paControlLevel =
        static_cast<uint8_t>(reader.Integer(InSection(rows::kPaControlLevel, s)));
    table.temperatureIndex = ReadLteDpdTemperatureIndex(reader, s);

    const ConfigRow prfRow = InSection(rows::kPrf, s);
    const std::vector<double> prf = reader.RealList(prfRow, nullptr, kLteDpdPaLevels + 1);
    if (prf.size() != kLteDpdPaLevels) {
        refuse(prfRow, "Number of %s is not equal to 8 @ [%s]");
    }
    std::vector<int32_t> levelValues;
    for (size_t i = 0; i < prf.size(); ++i) {
        table.prf[i] = static_cast<int16_t>(std::trunc(prf[i] * 10.0));
        levelValues.push_back(table.prf[i]);
    }
    checkLevels(prfRow, levelValues);

    const ConfigRow gainRow = InSection(rows::kPaGain, s);
    const std::vector<double> gains = reader.RealList(gainRow, nullptr, kLteDpdPaLevels + 1);
    if (gains.size() != kLteDpdPaLevels) {
        refuse(gainRow, "Number of %s is not equal to 8 @ [%s]");
    }
    levelValues.clear();
    for (size_t i = 0; i < gains.size(); ++i) {
        table.paGain[i] = static_cast<int16_t>(std::trunc(gains[i] * 32.0));
        levelValues.push_back(table.paGain[i]);
    }
    checkLevels(gainRow, levelValues);

    const ConfigRow dc2dcRow = InSection(rows::kDc2dcLevel, s);
    const std::vector<std::string> levels = Words(reader.Text(dc2dcRow));
    if (levels.size() != kLteDpdPaLevels) {
        refuse(dc2dcRow, "Number of %s is not equal to 8 @ [%s]");
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        try {
            table.dc2dcLevel[i] = static_cast<uint8_t>(
                GetDc2dcLevelValueByOptions(levels[i].c_str(), kDc2dcAllowZeroOption));
        } catch (const CQuorErrorStatus&) {
            LogError(id,
                     "[%s] %s value format is error (should be like 1.0V, can't be 1.0 or 1V) or "
                     "not between 0.0V ~ 5.2V",
                     s, dc2dcRow.key);
            Fail(2002, ErrorDetailSectionKeywordValue(s, dc2dcRow.key,
                                                      reader.Raw(dc2dcRow, nullptr).c_str()));
        }
    }
    levelValues.clear();
    for (uint8_t level : table.dc2dcLevel) {
        levelValues.push_back(level);
    }
    checkLevels(dc2dcRow, levelValues);

    for (int t = 0; t < kLteDpdTemperatures; ++t) {
        const std::string name = "high temperature " + std::to_string(t + 1);
        const std::vector<double> values =
            reader.RealList(InSection(rows::kPaGainCompensation, s), name.c_str(), kLteDpdSubbands);
        for (size_t i = 0; i < values.size(); ++i) {
            table.paGainCompensation[t][i] = static_cast<int16_t>(std::trunc(values[i] * 32.0));
        }
    }
    const std::vector<int32_t> frequencies =
        reader.IntegerList(InSection(rows::kCompensationFrequency, s), nullptr, kLteDpdSubbands);
    for (size_t i = 0; i < frequencies.size(); ++i) {
        table.compensationFrequency[i] = static_cast<uint16_t>(frequencies[i]);
    }
    const int32_t calDone = reader.Integer(InSection(rows::kCalDone, s));
    if (calDone > 255) {
        reader.Refuse(InSection(rows::kCalDone, s), nullptr, std::to_string(calDone),
                      "beyond the table's Cal done field");
    }
    table.calDone = static_cast<uint8_t>(calDone);
    for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
        const std::string n = std::to_string(sub);
        const std::vector<int32_t> values =
            reader.IntegerList(InSection(rows::kTrVal, s), n.c_str(), kLteDpdTrValues);
        for (size_t i = 0; i < values.size(); ++i) {
            table.trVal[sub][i] = static_cast<int16_t>(values[i]);
        }
    }
    return table;
}

void CLteDpdV5Class::StartCalibration() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV5Class::StartCalibration()");
    // The start is the V3 item's, and logs as its own step.
    Log(id, "CLteDpdV3Class::StartCalibration()");
    Log(id, "CLteDpdV5Class::GetStartCmdParam()");
    auto request = std::make_unique<LteDpdV3StartRequest>();
    *request = LteDpdV3StartRequest{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    ConfigReader cfg(Cfg(), ItemStatus(), 1002);
    for (const Pair& pair : Pairs()) {
        const std::string band = std::to_string(pair.band);
        const uint8_t index = GetBandIndexByNumber(pair.band);
        const uint16_t apt = lte_dpd_rows::ReadAptRefChannel(
            cfg, band, index < kLteBandIndexLimit ? GetBandCenterFrequency(index, false) : 0.0);
        LteDpdV3StartEntry& entry = request->entries[request->entryCount++];
        entry.frequency =
            GetNearestCentralFreqFromFile(TpcSectionName(pair.band, pair.position, pair.path), apt);
        entry.wantedPowerOffset =
            RoundedQ5(cfg.Real(lte_tpc_rows::kWantedPowerOffset, band.c_str()));
        entry.route = RouteOfFile(DpdSectionName(pair.band, pair.position, pair.path), pair.route);
        entry.path = pair.path;
        bool listed = false;
        for (uint16_t b = 0; b < request->bandCount; ++b) {
            listed = listed || request->bands[b] == pair.band;
        }
        if (!listed) {
            if (request->bandCount == kLteDpdV3StartBands) {
                Fail(3000, "too many DPD bands");
            }
            request->bands[request->bandCount++] = pair.band;
        }
    }
    if (request->entryCount != 0) {
        SendStartRequest(*request);
    }
}

void CLteDpdV5Class::CheckStartConfirm(const LteDpdV3StartConfirm& confirm) {
    const uint32_t id = ItemHandleId();
    if (confirm.status == 1) {
        Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r is OK (1)");
        return;
    }
    LogError(id, "curr_band_num: %d, curr_subband_freq: %u, curr_gain_idx: %u, pa_gain: %d",
             confirm.band, confirm.subband, confirm.gain, confirm.paGain);
    static const char* const kNames[] = {"ERF_TEST_START_DPD_INVALID",
                                         nullptr,
                                         "ERF_TEST_START_DPD_PEER_SIZE_MISMATCH",
                                         "ERF_TEST_START_DPD_EXCEED_TTG_LIMIT_INIT",
                                         "ERF_TEST_START_DPD_EXCEED_TTG_LIMIT",
                                         "ERF_TEST_START_DPD_NEGATIVE_TR",
                                         "ERF_TEST_START_DPD_LARGE_PA_GAIN_DIFF",
                                         "ERF_TEST_START_DPD_TX_SIGNAL_ABNORMAL"};
    // The lines name the phone's status without its prefix, except for the last status.
    static const char* const kLines[] = {
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_INVALID",
        nullptr,
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_PEER_SIZE_MISMATCH",
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_EXCEED_TTG_LIMIT_INIT",
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_EXCEED_TTG_LIMIT",
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_NEGATIVE_TR",
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error START_DPD_LARGE_PA_GAIN_DIFF",
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error ERF_TEST_START_DPD_TX_SIGNAL_ABNORMAL"};
    const std::string head =
        std::string(kStartCommand) + "() failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_status.status = ";
    if (confirm.status < 8) {
        LogError(id, "%s", kLines[confirm.status]);
        Fail(4001, head + kNames[confirm.status]);
    }
    LogError(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with unknown error (%d)", confirm.status);
    Fail(4001, head + std::to_string(confirm.status));
}

void CLteDpdV5Class::WriteCalibrationData() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV5Class::WriteCalibrationData()");
    const std::vector<Pair> pairs = Pairs();
    std::vector<LteDpdV5ResultRecord> results;
    for (size_t first = 0; first < pairs.size(); first += kLteDpdV3GetRoutes) {
        const size_t count = std::min<size_t>(kLteDpdV3GetRoutes, pairs.size() - first);
        LteDpdV3GetRequest request{};
        request.ratBit = static_cast<uint16_t>(RatMask());
        request.entryCount = static_cast<uint16_t>(count);
        for (size_t k = 0; k < count; ++k) {
            request.entries[k] = {pairs[first + k].route, pairs[first + k].path};
        }
        Log(id, "CLteDpdV5Class::GetCalDataFromNVRAM()");
        WcdmaDpdGetAllRequestV5 wire{};
        LteDpdWireCopy(request, &wire);
        auto wireConfirm = std::make_unique<WcdmaDpdGetAllConfirmV5>();
        *wireConfirm = WcdmaDpdGetAllConfirmV5{};
        Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r(static_cast<int>(id), kGetTimeoutMs, &wire,
                                                       wireConfirm.get());
        auto confirm = std::make_unique<LteDpdV5GetConfirm>();
        LteDpdWireCopy(*wireConfirm, confirm.get());
        results.insert(results.end(), confirm->records, confirm->records + count);
    }
    Log(id, "CLteDpdV5Class::WriteCalDataToFile()");
    for (const Pair& pair : pairs) {
        const auto found = std::find_if(results.begin(), results.end(), [&](const auto& r) {
            return r.table.band == pair.band && r.table.route == pair.route &&
                   r.table.path == pair.path;
        });
        // The confirm carries no status: a pair the phone did not answer is a failure.
        if (found == results.end()) {
            LogError(id,
                     "CLteDpdV5Class::WriteCalDataToFile() no result of Band%d route %d path %d",
                     pair.band, pair.route, pair.path);
            Fail(4001, "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r() gave no result of Band" +
                           std::to_string(pair.band) + " route " + std::to_string(pair.route) +
                           " path " + std::to_string(pair.path));
        }
        WritePaAndDpdDataToFile(*found, DpdSectionName(pair.band, pair.position, pair.path));
    }
}

void CLteDpdV5Class::WritePaAndDpdDataToFile(const LteDpdV5ResultRecord& result,
                                             const std::string& section) {
    namespace rows = lte_dpd_rows;
    const uint32_t id = ItemHandleId();
    const LteDpdV5PaControlTable& table = result.table;
    Log(id, "CLteDpdV5Class::WritePaAndDpdDataToFile() [%s] Band: %d, Route: %d, Path: %d",
        section.c_str(), table.band, table.route, table.path);
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    const CalibrationSectionWriter write(id, *file, section);
    const auto integer = [](auto v) { return std::to_string(v); };
    const auto db = [](int16_t v) { return Fixed(v / 32.0, "%.5f"); };
    write(rows::kRoute.key, std::to_string(table.route));
    write(rows::kPaControlLevel.key, std::to_string(table.paControlLevel));
    write(rows::kTemperatureIndex.key, std::to_string(table.temperatureIndex + 1));
    // PRFs and PA gains are signed: a negative value reads back as itself.
    write(rows::kPrf.key,
          List(table.prf, kLteDpdPaLevels, [](int16_t v) { return Fixed(v / 10.0, "%.5f"); }));
    write(rows::kPaGain.key, List(table.paGain, kLteDpdPaLevels, db));
    write(rows::kDc2dcLevel.key, List(table.dc2dcLevel, kLteDpdPaLevels, [](uint8_t v) {
              return std::string(GetDc2dcLevelString(v, kDc2dcLevelStringCount));
          }));
    for (int t = 0; t < kLteDpdTemperatures; ++t) {
        const std::string name = "high temperature " + std::to_string(t + 1);
        write(ConfigKeyName(rows::kPaGainCompensation, name.c_str()),
              List(table.paGainCompensation[t], kLteDpdSubbands, db));
    }
    write(rows::kCompensationFrequency.key,
          List(table.compensationFrequency, kLteDpdSubbands, integer));
    write(rows::kCalDone.key, std::to_string(table.calDone));
    for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
        write(ConfigKeyName(rows::kTrVal, std::to_string(sub).c_str()),
              List(table.trVal[sub], kLteDpdTrValues, integer));
    }
    for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
        char key[48];
        std::snprintf(key, sizeof key, "Subband%d DPD Norm", sub);
        write(key, List(result.norm[sub], kLteDpdGainNumbers, integer));
    }
    for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
        for (int g = 0; g < kLteDpdGainNumbers; ++g) {
            std::vector<std::string> values;
            for (const auto& group : result.lut[sub][g].groups) {
                values.push_back(std::to_string(group.value));
                values.push_back(std::to_string(static_cast<uint32_t>(group.first)));
                values.push_back(std::to_string(static_cast<uint32_t>(group.second)));
            }
            char key[48];
            std::snprintf(key, sizeof key, "Subband%d DPD LUT Gain Num%d", sub, g);
            write(key, Joined(values));
        }
    }
}

}  // namespace QUORCalibrationLibrary
