#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_class.h"

#include <algorithm>
#include <cstdio>

#include "foundation/log/quor_log.h"
#include "lab/lte_lab/lte_lab_v2_phone_steps.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = apt_lab_bias_v2_rows;
using apt_lab_bias_v2::kLevels;
using apt_lab_bias_v2::kRegisters;

constexpr uint16_t kLteRatField = 16;
constexpr uint16_t kAptSettingKind = 3;
constexpr unsigned int kPaSettingTimeoutMs = 5000;
constexpr uint8_t kNoBandIndex = 255;
constexpr int kPaths = 4;
constexpr size_t kRouteFlagRoutes = 256;
constexpr int kHighestLevel = 7;
constexpr int kMaxVpaTenths = 255;  // one byte of 0.1 V

std::string Printed(const char* form, int a, int b, int c) {
    char key[128];
    std::snprintf(key, sizeof key, form, a, b, c);
    return key;
}

using Variant = CLteAptLabBiasTuningV2Class::Variant;

// The variants' own names; the flow's log lines name the APT class in both.
constexpr Variant kAptVariant{&rows::kApt,
                              "CLteAptLabBiasTuningV2Class",
                              "-------------- LTE APT lab bias tuning start --------------",
                              "--------------- LTE APT lab bias tuning end ---------------",
                              5300,
                              5301,
                              "[LTE APT LAB BIAS TUNING]",
                              MODE_INDEX_APT};
constexpr Variant kDpdVariant{&rows::kDpd,
                              "CLteDpdLabBiasTuningV2Class",
                              "-------------- LTE DPD lab bias tuning start --------------",
                              "--------------- LTE DPD lab bias tuning end ---------------",
                              5350,
                              5351,
                              "[LTE DPD LAB BIAS TUNING]",
                              MODE_INDEX_DPD};

}  // namespace

CLteAptLabBiasTuningV2Class::CLteAptLabBiasTuningV2Class(IItemHandle* owner, uint32_t handleId,
                                                         bool constructVirtualBases)
    : CLteAptLabBiasTuningV2Class(owner, handleId, constructVirtualBases, kAptVariant) {}

CLteAptLabBiasTuningV2Class::CLteAptLabBiasTuningV2Class(IItemHandle* owner, uint32_t handleId,
                                                         bool constructVirtualBases,
                                                         const Variant& variant)
    : ILteCalibrationInterface(owner, handleId, constructVirtualBases),
      m_variant(variant),
      m_names(*variant.names) {
    Log(handleId, "CLteAptLabBiasTuningV2Class::InitializeDataStructure()");
    m_startBanner = variant.startBanner;
    m_endBanner = variant.endBanner;
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(variant.startCode);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(variant.endCode);
    m_displayName = variant.displayName;
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, variant.mode);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, variant.mode);
}

CLteAptLabBiasTuningV2Class::~CLteAptLabBiasTuningV2Class() = default;

CLteDpdLabBiasTuningV2Class::CLteDpdLabBiasTuningV2Class(IItemHandle* owner, uint32_t handleId,
                                                         bool constructVirtualBases)
    : CLteAptLabBiasTuningV2Class(owner, handleId, constructVirtualBases, kDpdVariant) {}

CLteDpdLabBiasTuningV2Class::~CLteDpdLabBiasTuningV2Class() = default;

void CLteAptLabBiasTuningV2Class::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

void CLteAptLabBiasTuningV2Class::StartCheck() {
    Log(GetHandleId(), "CLteAptLabBiasTuningV2Class::StartCheck()");
}

void CLteAptLabBiasTuningV2Class::PopulateInitialValues() {
    Log(GetHandleId(), "CLteAptLabBiasTuningV2Class::PopulateInitialValues()");
}

void CLteAptLabBiasTuningV2Class::WriteCalibrationData() {
    Log(GetHandleId(), "CLteAptLabBiasTuningV2Class::WriteCalibrationData()");
}

// ---- configuration ----

ConfigRow CLteAptLabBiasTuningV2Class::Row(const ConfigRow& row, const char* section,
                                           const char* key) const {
    ConfigRow placed = InSection(row, section);
    return key != nullptr ? WithKey(placed, key) : placed;
}

void CLteAptLabBiasTuningV2Class::ReadLevelRegisters(ConfigReader& reader, const char* keyForm,
                                                     uint16_t bandNumber, int level, Level& into) {
    into = Level{};
    for (int r = 0; r < kRegisters; ++r) {
        const std::string key = Printed(keyForm, bandNumber, level, r);
        const ConfigRow row = Row(rows::kRegisterList, m_names.biasSection, key.c_str());
        const std::string text = reader.Raw(row, nullptr, apt_lab_bias_v2::kNoRegisterList);
        if (text == apt_lab_bias_v2::kNoRegisterList) {
            break;  // the level's remaining registers are 0
        }
        const auto values = apt_lab_bias_v2::ParseRegisterList(text);
        if (!values) {
            reader.Refuse(row, nullptr, text, "a list of hexadecimal 16-bit register values");
        }
        if (values->size() > static_cast<size_t>(apt_lab_bias_v2::kMaxCandidates)) {
            reader.Refuse(row, nullptr, text, "a register holds at most 50 candidates");
        }
        if (r > 0 && values->size() != into.count) {
            Log(GetHandleId(), "The number of %s is different from reg0", key.c_str());
            reader.Refuse(row, nullptr, text, "as many values as register 0");
        }
        into.registers[static_cast<size_t>(r)] = *values;
        into.count = values->size();
    }
}

void CLteAptLabBiasTuningV2Class::ReadRegisters(ConfigReader& reader, uint16_t bandNumber,
                                                Band& band) {
    // Each level keeps its own number of candidates: a level with fewer than another sends
    // only its own, never zero registers in place of the missing ones.
    for (int level = 0; level < kLevels; ++level) {
        ReadLevelRegisters(reader, m_names.registerKey, bandNumber, level,
                           band.levels[static_cast<size_t>(level)]);
        ReadLevelRegisters(reader, m_names.ccaRegisterKey, bandNumber, level,
                           band.ccaLevels[static_cast<size_t>(level)]);
    }
}

void CLteAptLabBiasTuningV2Class::ReadVpa(ConfigReader& reader) {
    m_settings.vpaTrials = reader.Integer(Row(rows::kVpaTrialNumber, m_names.vpaSection));
    for (auto& [index, band] : m_bandTables) {
        const std::string name = std::to_string(GetBandNumberByIndex(index));
        const ConfigRow initialRow = Row(rows::kVpaInitial, m_names.vpaSection);
        const std::vector<double> initial =
            reader.RealListOver(initialRow, name.c_str(), kLevels, rows::kVpaInitial.defaultText);
        const std::vector<double> delta =
            reader.RealListOver(Row(rows::kVpaDelta, m_names.vpaSection), name.c_str(), kLevels,
                                rows::kVpaDelta.defaultText);
        for (int level = 0; level < kLevels; ++level) {
            std::vector<double>& trials = band.vpa[static_cast<size_t>(level)];
            for (int v = 0; v < m_settings.vpaTrials; ++v) {
                const double vpa = apt_lab_bias_v2::VpaOfTrial(
                    v, initial[static_cast<size_t>(level)], delta[static_cast<size_t>(level)]);
                // The phone takes the supply in one byte of 0.1 V: a value outside it would
                // reach the PA as another supply.
                // Judged before it is cut to whole tenths: beyond them it is no whole number.
                if (!(vpa >= 0.0 && vpa * 10.0 < kMaxVpaTenths + 1.0)) {
                    reader.Refuse(initialRow, name.c_str(), ConfigNumberText(vpa),
                                  "every VPA trial must lie in 0 to 25.5 V");
                }
                trials.push_back(vpa);
            }
        }
    }
}

void CLteAptLabBiasTuningV2Class::ReadSweepSettings(ConfigReader& reader) {
    Settings& s = m_settings;
    const char* sweep = m_names.sweepSection;
    for (int level = 0; level < kLevels; ++level) {
        const std::string name = std::to_string(level);
        s.txPowerLevel[static_cast<size_t>(level)] =
            reader.Integer(Row(rows::kTxPowerLevel, sweep, m_names.txPowerLevel), name.c_str());
    }
    s.level7FullRb = reader.Integer(Row(rows::kLevel7Power, sweep, m_names.level7FullRb));
    s.level7PartialRb = reader.Integer(Row(rows::kLevel7Power, sweep, m_names.level7PartialRb));
    s.level7CcaFullRb = reader.Integer(Row(rows::kLevel7Power, sweep, m_names.level7CcaFullRb));
    s.level7CcaPartialRb =
        reader.Integer(Row(rows::kLevel7Power, sweep, m_names.level7CcaPartialRb));
    const ConfigRow pathRow = Row(rows::kManualPath, sweep, m_names.manualPath);
    const std::vector<int32_t> routes = reader.IntegerList(
        Row(rows::kManualRoute, sweep, m_names.manualRoute), nullptr, kManualPairs);
    const std::vector<int32_t> paths = reader.IntegerList(pathRow, nullptr, kManualPairs);
    if (routes.size() != paths.size()) {
        Log(GetHandleId(), "Count of route and path are inconsistent!");
        reader.Refuse(pathRow, nullptr, reader.Raw(pathRow, nullptr),
                      "Count of route and path are inconsistent!");
    }
    for (size_t i = 0; i < routes.size(); ++i) {
        s.manualPairs.emplace_back(static_cast<uint16_t>(routes[i]),
                                   static_cast<uint16_t>(paths[i]));
    }
    const std::vector<int32_t> subbands = reader.IntegerList(
        Row(rows::kManualSubband, sweep, m_names.manualSubband), nullptr, kSubBands);
    for (size_t i = 0; i < subbands.size(); ++i) {
        s.subbandOn[i] = subbands[i] != 0;
    }
    for (const int32_t c : reader.IntegerList(Row(rows::kManualRbCase, sweep, m_names.manualRbCase),
                                              nullptr, lte_lab_v2::kRbCases)) {
        if (c >= 0) {
            s.rbCaseOn[static_cast<size_t>(c)] = true;
        }
    }
    const std::vector<int32_t> levels = reader.IntegerList(
        Row(rows::kPowerLevelIndex, m_names.biasSection, m_names.powerLevelIndex), nullptr,
        kLevels);
    for (size_t i = 0; i < levels.size(); ++i) {
        s.levelOn[i] = static_cast<uint16_t>(levels[i]) != 0;
    }
}

void CLteAptLabBiasTuningV2Class::ReadCentresAndLimits(ConfigReader& reader) {
    for (auto& [index, band] : m_bandTables) {
        const uint16_t number = GetBandNumberByIndex(index);
        for (int a = 0; a < lte_lab_v2::kAggregatedBandwidths; ++a) {
            const std::string name =
                std::to_string(number) + "_" + lte_lab_v2::AggregatedBandwidthText(a) + "M";
            const std::vector<int32_t> list =
                reader.IntegerList(rows::kCentreFrequencies, name.c_str(), kSubBands);
            for (size_t s = 0; s < list.size(); ++s) {
                band.centres[static_cast<size_t>(a)][s] = static_cast<uint16_t>(list[s]);
            }
        }
    }
    Settings& s = m_settings;
    const char* result = m_names.resultSection;
    s.limits.aclr = static_cast<float>(reader.Real(Row(rows::kJustPassAclr, result)));
    s.limits.semMargin = static_cast<float>(reader.Real(Row(rows::kJustPassSem, result)));
    s.limits.current = static_cast<float>(reader.Real(Row(rows::kJustPassCurrent, result)));
    s.testCca =
        reader.Text(Row(rows::kYesSwitch, m_names.sweepSection, m_names.enableTestCca)) == "Y";
    s.measureCurrent =
        reader.Text(Row(rows::kYesSwitch, result, m_names.enableMeasureCurrent)) == "Y";
    if (s.measureCurrent && m_psuType == 0) {
        LogError(GetHandleId(), "There is not any power supply for measuring current");
        Fail(1002, "There is not any power supply for measuring current");
    }
    s.rbEdgeIsLeft =
        reader.Flag(Row(rows::kRbEdgeIsLeft, m_names.sweepSection, m_names.rbEdgeIsLeft));
}

void CLteAptLabBiasTuningV2Class::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "%s::ParseCalibrationConfig()", m_variant.className);
    m_settings = Settings{};
    m_bandTables.clear();
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    for (const int32_t band :
         reader.IntegerList(Row(rows::kBandList, m_names.biasSection), nullptr, kBandIndexes)) {
        m_settings.bands.push_back(static_cast<uint16_t>(band));
    }
    for (int index = 0; index < kBandIndexes; ++index) {
        const uint16_t number = GetBandNumberByIndex(static_cast<uint8_t>(index));
        if (std::find(m_settings.bands.begin(), m_settings.bands.end(), number) ==
            m_settings.bands.end()) {
            continue;
        }
        ReadRegisters(reader, number, m_bandTables[static_cast<uint8_t>(index)]);
    }
    ReadVpa(reader);
    ReadSweepSettings(reader);
    ReadCentresAndLimits(reader);
    Owner().AddReportLine(m_variant.displayName, apt_lab_bias_v2::HeaderLine(m_settings.limits));
}

// ---- the phone and the instrument ----

void CLteAptLabBiasTuningV2Class::GetTxRouteInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "CLteAptLabBiasTuningV2Class::GetTxRouteInfo()");
    m_routeTable = LteCompensationRouteTable{};
    m_routePathFlags = LteRouteFlags{};
    bool listed = false;
    try {
        const uint32_t txType1 = 0;
        listed = GetCompensationRouteList(id, &txType1, &m_routeTable);
    } catch (...) {
        listed = false;
    }
    if (!listed) {
        Log(id, "Get compensation route list failed.");
        Fail(4004, "Get compensation route list failed.");
    }
    // Bit 0 the Tx type-1 routes, bit 2 the first and bit 1 the second carrier-aggregation
    // route table, bit 3 a route of both.
    GetDpdRouteTypeFlags(id, &m_routePathFlags);
}

bool CLteAptLabBiasTuningV2Class::Listed(uint16_t route, uint16_t path) const {
    return std::any_of(m_settings.manualPairs.begin(), m_settings.manualPairs.end(),
                       [&](const std::pair<uint16_t, uint16_t>& pair) {
                           return pair.first == route && pair.second == path;
                       });
}

void CLteAptLabBiasTuningV2Class::PresetInstrument(uint16_t band) {
    lte_lab_v2::PresetInstrument(Calls(), GetHandleId(), band, m_settings.testCca, RfPortHandle());
}

void CLteAptLabBiasTuningV2Class::SetPaParameter(const AptPaSettingRequest& request) {
    const uint32_t id = GetHandleId();
    Log(id, "CLteAptLabBiasTuningV2Class::SetPaParameter()");
    AptPaSettingConfirm confirm{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetAptPaSettingV2_r(
        static_cast<int>(id), kPaSettingTimeoutMs, &request, &confirm);
    if (result != 0) {
        LogError(id, "QUOR_MMRf_SetAptPaSettingV2_r (%d) %s", static_cast<int>(result),
                 TargetErrorText(result));
        Fail(4001, "");
    }
    if (const char* refusal = AptPaSettingStatusName(confirm.status)) {
        LogError(id, "QUOR_MMRf_SetAptPaSettingV2_r with error %s", refusal);
        Fail(4005, "");
    }
}

void CLteAptLabBiasTuningV2Class::ExecutePuschTxCmd(const ErfTxPusch2UlRequest& request) {
    if (!lte_lab_v2::ExecutePuschTxCmd(GetHandleId(), "CLteAptLabBiasTuningV2Class", request)) {
        Fail(4001, "");
    }
}

void CLteAptLabBiasTuningV2Class::StopTestMode() {
    if (!lte_lab_v2::StopTestMode(GetHandleId(), "CLteAptLabBiasTuningV2Class")) {
        Fail(4001, "");
    }
}

int CLteAptLabBiasTuningV2Class::PowerOfPoint(int rbCase, int level) const {
    const Settings& s = m_settings;
    if (level != kHighestLevel) {
        return s.txPowerLevel[static_cast<size_t>(level)];
    }
    const bool full = lte_lab_v2::RbCaseOf(rbCase).fullRb;
    return lte_lab_v2::IsTwoCarrierCase(rbCase) ? (full ? s.level7CcaFullRb : s.level7CcaPartialRb)
                                                : (full ? s.level7FullRb : s.level7PartialRb);
}

lte_lab_v2::TestPoint CLteAptLabBiasTuningV2Class::PointOf(uint16_t band, uint8_t bandIndex,
                                                           uint16_t route, uint16_t path,
                                                           int rbCase, uint16_t frequency,
                                                           int level) const {
    lte_lab_v2::TestPoint point;
    point.band = band;
    point.route = route;
    point.path = path;
    point.rbCase = rbCase;
    point.centre = frequency;
    point.powerDbm = PowerOfPoint(rbCase, level);
    point.fdd = GetDuplexModeByBandIndex(bandIndex) == 1;
    point.rbEdgeIsLeft = m_settings.rbEdgeIsLeft;
    return point;
}

apt_lab_bias_v2::PointReading CLteAptLabBiasTuningV2Class::MeasureTheBestDelayPerformenace(
    const lte_lab_v2::TestPoint& point, int level) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CLteAptLabBiasTuningV2Class::MeasureTheBestDelayPerformenace()");
    Owner().CheckIfUserTerminate();
    S_LTE_ET_LAB_TUNING_SETUP setup{};
    setup.kind = kLabTuningKindSem;
    // The instrument is told no downlink: the APT tuning measures the uplink alone.
    setup.point = lte_lab_v2::MeasureSetup(point, 0);
    setup.point.cca = m_settings.testCca ? 1 : 0;
    Calls().VANTIX_LTE_ET_Tuning_Initiate_r(handle, &setup);
    Log(id, "CLteAptLabBiasTuningV2Class::GetPuschTxCmdParam()");
    const ErfTxPusch2UlRequest request = lte_lab_v2::PuschRequest(point);
    ExecutePuschTxCmd(request);
    Log(id,
        "Band: %d, PathSelect: %d, Route Index: %d, RB Index: %d, Frequency: %d, Power Index: "
        "%d (%lf dBm)",
        point.band, point.path, point.route, point.rbCase, point.centre, level,
        request.carriers[0].txPowerValue / 256.0);
    const apt_lab_bias_v2::PointReading reading = lte_lab_v2::ReadTuningPoint(
        Calls(), id, &setup, m_settings.measureCurrent, m_settings.limits.current);
    StopTestMode();
    return reading;
}

void CLteAptLabBiasTuningV2Class::MeasurePoint(uint16_t band, uint8_t bandIndex, uint16_t route,
                                               uint16_t path, int level, const Level& candidates,
                                               size_t candidate, int trial, int rbCase,
                                               uint16_t frequency) {
    const uint32_t id = GetHandleId();
    const double vpa =
        m_bandTables[bandIndex].vpa[static_cast<size_t>(level)][static_cast<size_t>(trial)];
    const auto reg = [&](int r) {
        const std::vector<uint16_t>& list = candidates.registers[static_cast<size_t>(r)];
        return candidate < list.size() ? list[candidate] : uint16_t{0};
    };
    AptPaSettingRequest request{};
    request.rat = kLteRatField;
    request.route = route;
    request.kind = kAptSettingKind;
    request.vpa100mV = static_cast<uint8_t>(apt_lab_bias_v2::VpaTenths(vpa));
    request.path = static_cast<uint8_t>(path);
    request.powerLevel = static_cast<uint32_t>(level);
    request.paBiasReg0 = reg(0);
    request.paBiasReg1 = reg(1);
    request.paBiasReg2 = reg(2);
    Log(id, "VPA: %lf", vpa * 10.0);
    Log(id, "PA bias reg0: 0x%x, PA bias reg1: 0x%x, PA bias reg2: 0x%x", request.paBiasReg0,
        request.paBiasReg1, request.paBiasReg2);
    SetPaParameter(request);

    const lte_lab_v2::TestPoint point =
        PointOf(band, bandIndex, route, path, rbCase, frequency, level);
    apt_lab_bias_v2::PointLine line;
    line.reading = MeasureTheBestDelayPerformenace(point, level);
    line.carriers = lte_lab_v2::CarrierCount(rbCase);
    line.judgement =
        apt_lab_bias_v2::Judge(line.reading, m_settings.limits, lte_lab_v2::CarrierCount(rbCase));
    for (const int offset : line.judgement.failedOffsets) {
        Log(id, "SEM margin is failed at offset %d (Spec: %lf)", offset,
            static_cast<double>(m_settings.limits.semMargin));
    }
    Log(id, "Pass ACLR spec: %s (meas: %lf, spec: %lf)", line.judgement.aclr ? "True" : "False",
        line.reading.aclrDbc, static_cast<double>(m_settings.limits.aclr));
    const lte_lab_v2::RbCase& row = lte_lab_v2::RbCaseOf(rbCase);
    line.band = band;
    line.route = route;
    line.path = path;
    line.frequency = frequency;
    line.bandwidthMhz[0] = lte_lab_v2::BandwidthMhz(row.pccBandwidthRbs);
    line.bandwidthMhz[1] = lte_lab_v2::BandwidthMhz(row.sccBandwidthRbs);
    line.rbCase = rbCase;
    // The configured powers as signed values: a negative level reads as itself.
    line.powerDbm[0] = level == kHighestLevel
                           ? (row.fullRb ? m_settings.level7FullRb : m_settings.level7PartialRb)
                           : m_settings.txPowerLevel[static_cast<size_t>(level)];
    line.powerDbm[1] = path < 2 ? 0 : PowerOfPoint(rbCase, level);
    line.registers[0] = request.paBiasReg0;
    line.registers[1] = request.paBiasReg1;
    line.registers[2] = request.paBiasReg2;
    line.vpaTenths = apt_lab_bias_v2::VpaTenths(vpa);
    Owner().AddReportLine(m_variant.displayName, apt_lab_bias_v2::FormatPointLine(line));
}

void CLteAptLabBiasTuningV2Class::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CLteAptLabBiasTuningV2Class::StartCalibration()");
    Owner().CheckIfUserTerminate();
    GetTxRouteInfo();
    for (const uint16_t band : m_settings.bands) {
        const uint8_t bandIndex = GetBandIndexByNumber(band);
        const auto tables = m_bandTables.find(bandIndex);
        if (bandIndex == kNoBandIndex || tables == m_bandTables.end()) {
            Log(id, "Band%u has no band index on the phone: not tuned", band);
            continue;
        }
        PresetInstrument(band);
        const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_routeTable[bandIndex];
        const Band& tablesOfBand = tables->second;
        for (size_t k = 0; k < entry.routeCount && k < kLteCompensationRoutes; ++k) {
            const uint16_t route = entry.routes[k];
            if (route >= kRouteFlagRoutes) {
                Log(id, "Index will exceed the range of array...");
                Fail(3000, "Tool - Tool flow exception, please contact tool owner");
            }
            for (int p = 0; p < kPaths; ++p) {
                const uint16_t path = static_cast<uint16_t>(p);
                if ((m_routePathFlags[route] & (1u << p)) == 0) {
                    continue;
                }
                if (p >= 2 && !m_settings.testCca) {
                    Log(id, "Bypass the route (%d) path (%d) because disable test CCA case.", route,
                        p);
                    continue;
                }
                if (!Listed(route, path)) {
                    continue;
                }
                for (int level = 0; level < kLevels; ++level) {
                    if (!m_settings.levelOn[static_cast<size_t>(level)]) {
                        continue;
                    }
                    Log(id, "Power level index: %d, TX power: %d", level,
                        m_settings.txPowerLevel[static_cast<size_t>(level)]);
                    const Level& candidates =
                        p >= 2 ? tablesOfBand.ccaLevels[static_cast<size_t>(level)]
                               : tablesOfBand.levels[static_cast<size_t>(level)];
                    for (size_t j = 0; j < candidates.count; ++j) {
                        for (int v = 0; v < m_settings.vpaTrials; ++v) {
                            for (int c = lte_lab_v2::FirstRbCaseOfPath(path);
                                 c < lte_lab_v2::EndRbCaseOfPath(path); ++c) {
                                if (!m_settings.rbCaseOn[static_cast<size_t>(c)]) {
                                    continue;
                                }
                                const int a = lte_lab_v2::AggregatedBandwidthIndex(c);
                                for (int s = 0; s < kSubBands; ++s) {
                                    const uint16_t frequency =
                                        tablesOfBand.centres[static_cast<size_t>(a)]
                                                            [static_cast<size_t>(s)];
                                    if (frequency == 0 ||
                                        !m_settings.subbandOn[static_cast<size_t>(s)]) {
                                        continue;
                                    }
                                    MeasurePoint(band, bandIndex, route, path, level, candidates, j,
                                                 v, c, frequency);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
