#include "nsft/legacy/wcdma/wcdma_nsft_class.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/legacy/wcdma/wcdma_nsft_config_rows.h"
#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"

namespace QUORCalibrationLibrary {

namespace rows = wcdma_nsft_rows;

namespace {

constexpr char kQualified[] = "QUORCalibrationLibrary::CWcdmaNsftClass::";
constexpr size_t kCtfcOffset = 2;
constexpr size_t kTfciOffset = 6;
constexpr uint32_t kDefaultInstrumentType = 27;
constexpr uint32_t kHpmScheme = 2;

std::string Qualified(const char* method) {
    return std::string(kQualified) + method;
}

std::string CaseSection(size_t testCase) {
    char section[64];
    std::snprintf(section, sizeof section, rows::kCaseFormat, static_cast<int>(testCase + 1));
    return section;
}

}  // namespace

CWcdmaNsftClass::CWcdmaNsftClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IWcdmaNsftInterface(owner, handleId, constructVirtualBases),
      m_limits(kWcdmaNsftCases),
      m_cases(kWcdmaNsftCases),
      m_startRecords(kWcdmaNsftCases),
      m_results(kWcdmaNsftCases) {
    m_startBanner = "-------------- WCDMA R99 NSFT start --------------";
    m_endBanner = "--------------- WCDMA R99 NSFT end ---------------";
    m_displayName = "[WCDMA NSFT]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    std::memset(m_startRecords.data(), 0, m_startRecords.size() * sizeof(WcdmaNsftStartRequest));
    std::memset(m_results.data(), 0, m_results.size() * sizeof(WcdmaNsftResultRecord));
    m_reportManager.SetReportSection("[WCDMA NSFT]");
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

CWcdmaNsftClass::~CWcdmaNsftClass() = default;

void CWcdmaNsftClass::Fail(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(method).c_str(), m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

bool CWcdmaNsftClass::CapabilityFlag(uint32_t item) const {
    return (CalibrationItem(item) & 1u) != 0;
}

void CWcdmaNsftClass::GuardedParse(const char* method, const std::function<void()>& parse) {
    try {
        parse();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        Fail(3000, Qualified(method), method);
    }
}

void CWcdmaNsftClass::ParseNsftConfig() {
    GuardedParse("ParseNsftConfig", [this] {
        CWcdmaNsftClass::ParseCommonConfig();
        ParseTestCaseConfig();
    });
}

void CWcdmaNsftClass::ParseCommonConfig() {
    GuardedParse("ParseCommonConfig", [this] {
        TIniFile* cfg = m_owner->GetCfg();
        ParseWcdmaCalibrationConfig(m_handleId, cfg);
        ConfigReader reader(cfg, m_errorStatus, 1002);
        std::memset(m_results.data(), 0, m_results.size() * sizeof(WcdmaNsftResultRecord));
        m_berFromTester = WcdmaNsftTextFlag(reader.Text(rows::kBerFromTester));
        m_loopbackType = reader.LowByte(rows::kLoopbackType);
        m_hwAgc = reader.Real(rows::kHwAgc) != 0.0;
        m_rmcType = reader.LowByte(rows::kRmcType);
        m_bitPattern = reader.LowByte(rows::kBitPattern);
        m_psc = static_cast<uint16_t>(reader.Integer(rows::kPsc));
        m_ovsf = static_cast<uint16_t>(reader.Integer(rows::kOvsf));
        m_tfci = static_cast<uint16_t>(reader.Integer(rows::kTfci));
        m_scCode = static_cast<uint32_t>(reader.Integer(rows::kScCode));
        m_cellSearchDbm = reader.Real(rows::kCellSearch);
        m_cpichDb = reader.Real(rows::kCpich);
        m_pccpchDb = reader.Real(rows::kPccpch);
        m_pichDb = reader.Real(rows::kPich);
        m_dpchDb = reader.Real(rows::kDpch);
        std::memset(&m_ilpc, 0, sizeof m_ilpc);
        m_ilpc.checkException = reader.LowByte(rows::kIlpcException);
        if (m_ilpc.checkException != 0) {
            Log(m_handleId, "ILPC Check Exception = %d", m_ilpc.checkException);
        }
        m_rssiTest = WcdmaNsftTextFlag(reader.Text(rows::kRssiTest));
        m_rssiDelta = reader.Real(rows::kRssiDelta);
        m_maxPowerTest = WcdmaNsftTextFlag(reader.Text(rows::kMaxPowerTest));
        m_minPowerTest = WcdmaNsftTextFlag(reader.Text(rows::kMinPowerTest));
        m_bypassIlpc = WcdmaNsftTextFlag(reader.Text(rows::kBypassIlpc));

        // The block is packed: its 28 doubles from byte 24 are written as bytes.
        double ilpcLimits[std::size(rows::kIlpcLimits)];
        for (size_t k = 0; k < std::size(rows::kIlpcLimits); ++k) {
            const rows::IlpcLimitRow& limit = rows::kIlpcLimits[k];
            ilpcLimits[k] = reader.Real(
                WithKey(rows::Real(rows::kCommon, "", limit.def, "an ILPC limit"), limit.key));
        }
        static_assert(
            sizeof ilpcLimits == sizeof m_ilpc - offsetof(WcdmaNsftIlpcLimits, algo1Step1Db),
            "the ILPC limits fill the block");
        std::memcpy(
            reinterpret_cast<unsigned char*>(&m_ilpc) + offsetof(WcdmaNsftIlpcLimits, algo1Step1Db),
            ilpcLimits, sizeof ilpcLimits);

        WcdmaNsftLimits common;
        for (const rows::LimitRow& limit : rows::kLimits) {
            common.*limit.field = reader.Real(limit.row);
        }
        std::fill(m_limits.begin(), m_limits.end(), common);

        const double rssiPower = reader.Real(rows::kRssiPower);
        m_rssiTemperatureIndex = static_cast<uint8_t>(reader.Integer(rows::kTemperatureIndex));
        const bool hpm = GetRxGainLpmOffsetType() == kHpmScheme;
        if (hpm) {
            Log(m_handleId, "CWcdmaNsftClass::ParseCommonConfig() Using HPM1/4/6 power/gain");
        }
        // The HPM scheme reads its keys after the LNA modes' and replaces their values.
        for (const rows::LnaModeKeys* modes : {rows::kLnaModes, hpm ? rows::kHpmModes : nullptr}) {
            for (size_t m = 0; modes != nullptr && m < kWcdmaNsftLnaModes; ++m) {
                const rows::LnaModeKeys& keys = modes[m];
                const ConfigRow power = WithKey(rows::kLnaPower, keys.powerKey);
                m_lnaPowerDbm[m] = keys.powerDefault == nullptr
                                       ? reader.Real(power, nullptr, rssiPower)
                                       : reader.Real(power, nullptr, std::stod(keys.powerDefault));
                const double rxdGain = reader.Real(WithKey(rows::kLnaGain, keys.rxdGainKey),
                                                   nullptr, std::stod(keys.rxdGainDefault));
                m_lnaGainDb[m] =
                    reader.Real(WithKey(rows::kLnaGain, keys.gainKey), nullptr, rxdGain);
            }
        }
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
        m_reportManager.PrintReportTypeInformation();
    });
}

void CWcdmaNsftClass::ParseTestCaseConfig() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CWcdmaNsftClass::ParseTestCaseConfig");
    TIniFile* cfg = m_owner->GetCfg();
    ConfigReader reader(cfg, m_errorStatus, 1002);
    m_portGroups.clear();
    uint32_t type = m_owner->GetStartConfig().DeviceType(StartDeviceType::kWcdma);
    if (static_cast<int32_t>(type) < 0) {
        type = kDefaultInstrumentType;
    }
    std::string instrument;
    bool groupedOnce = false;
    for (size_t i = 0; i < kWcdmaNsftCases; ++i) {
        WcdmaNsftCase& c = m_cases[i];
        c = WcdmaNsftCase{};
        const std::string section = CaseSection(i);
        if (cfg == nullptr || !cfg->SectionExists(section.c_str())) {
            continue;
        }
        const char* s = section.c_str();
        c.downlinkUarfcn = static_cast<uint16_t>(reader.Integer(InSection(rows::kDownlink, s)));
        c.uplinkUarfcn = static_cast<uint16_t>(reader.Integer(InSection(rows::kUplink, s)));
        c.bandIndex = static_cast<uint16_t>(reader.Integer(InSection(rows::kBandIndicator, s)));
        if (!IsBandSupported(m_handleId, c.bandIndex, GetConfiguredBandMask())) {
            Log(m_handleId, "Test Case: %d, Band: %d is not supported", static_cast<int>(i + 1),
                c.bandIndex + 1);
            continue;
        }
        if (!IsValidUarfcn(c.bandIndex, &c.uplinkUarfcn)) {
            Fail(1002,
                 ErrorDetailSectionKeywordValue(s, rows::kUplink.key,
                                                std::to_string(c.uplinkUarfcn)),
                 "ParseTestCaseConfig");
        }
        if (!IsValidDlUarfcn(c.bandIndex, &c.downlinkUarfcn)) {
            Fail(1002,
                 ErrorDetailSectionKeywordValue(s, rows::kDownlink.key,
                                                std::to_string(c.downlinkUarfcn)),
                 "ParseTestCaseConfig");
        }
        c.present = true;
        c.bypassIlpc = WcdmaNsftTextFlag(reader.Text(InSection(rows::kCaseBypassIlpc, s)));
        const bool inputOwn =
            reader.Raw(InSection(rows::kInputLoss, s), nullptr, "default") != "default";
        const bool outputOwn =
            reader.Raw(InSection(rows::kOutputLoss, s), nullptr, "default") != "default";
        if ((!inputOwn || !outputOwn) && instrument.empty()) {
            const char* name =
                Calls().VANTIX_Common_GetInstrumentTypeName(static_cast<int>(m_handleId), type);
            // Mends a failed lookup (no name, or the empty one a failure answers) read as the
            // default loss of a key that names no instrument.
            if (name == nullptr || name[0] == '\0') {
                InstrumentCallFailed("VANTIX_Common_GetInstrumentTypeName", -1);
            }
            instrument = name;
        }
        c.inputLossDb = inputOwn
                            ? reader.Real(InSection(rows::kInputLoss, s))
                            : reader.Real(InSection(rows::kInputLossFor, s), instrument.c_str());
        c.outputLossDb = outputOwn
                             ? reader.Real(InSection(rows::kOutputLoss, s))
                             : reader.Real(InSection(rows::kOutputLossFor, s), instrument.c_str());
        c.segments = reader.Text(InSection(rows::kSegments, s));
        if (c.segments.size() > kWcdmaNsftIlpcSegments) {
            LogWarning(m_handleId,
                       "Test Case: %d, ILPC Test Segments \"%s\": only the first %u are tested",
                       static_cast<int>(i + 1), c.segments.c_str(),
                       static_cast<unsigned>(kWcdmaNsftIlpcSegments));
        }
        AssignR99NsftDutParameter(&m_startRecords[i]);
        GroupCasePorts(i, &groupedOnce);
    }
    for (const auto& [ports, members] : m_portGroups) {
        Log(m_handleId, "Instrument RF TX Port: %d, PRX Port: %d", static_cast<int>(ports.first),
            static_cast<int>(ports.second));
        for (uint32_t member : members) {
            Log(m_handleId, "Test Case: %d, Band: %d", static_cast<int>(member + 1),
                m_cases[member].bandIndex + 1);
        }
    }
    for (size_t i = 0; i < kWcdmaNsftCases; ++i) {
        if (m_cases[i].present) {
            ReadLimitOverrides(reader, i, CaseSection(i));
        }
    }
    // Without a case there is no band to look up.
    for (const WcdmaNsftCase& c : m_cases) {
        if (c.present) {
            uint32_t band = 0;
            if (!GetBandByUarfcn(m_handleId, c.downlinkUarfcn, true, &band)) {
                LogError(m_handleId, "WCDMA_Uarfcn_To_Band return false");
            }
            break;
        }
    }
}

void CWcdmaNsftClass::ReadLimitOverrides(ConfigReader& reader, size_t testCase,
                                         const std::string& section) {
    for (const rows::LimitRow& limit : rows::kLimits) {
        if (!limit.perCase) {
            continue;
        }
        const ConfigRow row = InSection(limit.row, section.c_str());
        if (reader.Raw(row, nullptr, "default") != "default") {
            m_limits[testCase].*limit.field = reader.Real(row);
        }
    }
}

void CWcdmaNsftClass::GroupCasePorts(size_t testCase, bool* groupedOnce) {
    const uint32_t band = m_cases[testCase].bandIndex;
    if (IsRxdTwoPortEnabled()) {
        if (IsCaseCarkitBypassed(band)) {
            Log(m_handleId, "Bypass test case: %d, band: %d", static_cast<int>(testCase + 1),
                static_cast<int>(band));
            return;
        }
        const std::pair<uint32_t, uint32_t> key{
            GetRfPort(m_handleId, static_cast<uint8_t>(band), 0),
            GetRfPort(m_handleId, static_cast<uint8_t>(band), 1)};
        m_portGroups[key].push_back(static_cast<uint32_t>(testCase));
        return;
    }
    if (!*groupedOnce) {
        const std::pair<uint32_t, uint32_t> key{
            GetRfPort(m_handleId, static_cast<uint8_t>(band), 0),
            GetRfPort(m_handleId, static_cast<uint8_t>(band), 1)};
        m_portGroups[key];
        *groupedOnce = true;
    }
    m_portGroups.begin()->second.push_back(static_cast<uint32_t>(testCase));
}

bool CWcdmaNsftClass::IsCaseCarkitBypassed(uint32_t bandIndex) const {
    return IsCarkitBypassed(bandIndex + 1, 0) || IsCarkitBypassed(bandIndex + 1, 1);
}

void CWcdmaNsftClass::ReadSpecificSettings(unsigned char (&settings)[kSpecificSettingsSize],
                                           const std::string& qualifiedMethod) {
    // Answered, not thrown: the test names its own code for a tester without the settings.
    if (!AnsweredCalls().VANTIX_WCDMA_GET_SpecificSettings_r(static_cast<int>(m_handleId), settings,
                                                             kSpecificSettingsSize)) {
        m_errorStatus.SetError(5013, "VANTIX_WCDMA_GET_SpecificSettings_r");
        LogError(m_handleId, "%s() %s", qualifiedMethod.c_str(), m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    std::memcpy(&m_tfci, settings + kTfciOffset, sizeof m_tfci);
}

void CWcdmaNsftClass::AssignR99NsftDutParameter(WcdmaNsftStartRequest* record) {
    unsigned char settings[kSpecificSettingsSize] = {};
    ReadSpecificSettings(
        settings,
        std::string("QUORCalibrationLibrary::CWcdmaNsftClass::AssignR99NsftDutParameter"));
    std::memset(record, 0, sizeof *record);
    record->loopbackType = m_loopbackType;
    record->rmcType = 1;
    std::memcpy(record->ctfc, settings + kCtfcOffset, sizeof record->ctfc);
    record->bitPattern = 2;
    record->downlinkPsc = static_cast<int16_t>(m_psc);
    record->downlinkOvsf = static_cast<int16_t>(m_ovsf);
    record->uplinkTfci = m_tfci;
    record->uplinkScramblingCode = m_scCode;
    record->iqPowerValid = 1;
    record->dpcchPower = 8;
    record->dpdchPower = 15;
}

void CWcdmaNsftClass::ApplyListModeTestResults(const WcdmaNsftResultRecord* records, size_t count) {
    const bool keepDiversity = IsRxdTwoPortEnabled() && !IsRxPortBroadcastSupported(m_handleId);
    m_diversityKeptFromPass = keepDiversity;
    const bool keepPrach = m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_NSFT_PRACH);
    size_t next = 0;
    for (const auto& [ports, members] : m_portGroups) {
        for (const uint32_t testCase : members) {
            if (next >= count) {
                return;
            }
            WcdmaNsftResultRecord& own = m_results[testCase];
            double diversity[kWcdmaNsftLnaModes];
            std::memcpy(diversity, own.diversityRssiDbm, sizeof diversity);
            const WcdmaNsftPrachBlock prach = own.prach;
            std::memcpy(&own, &records[next++], sizeof own);
            if (keepDiversity) {
                std::memcpy(own.diversityRssiDbm, diversity, sizeof diversity);
            }
            if (keepPrach) {
                own.prach = prach;
            }
        }
    }
}

double CWcdmaNsftClass::GetLnaModeDlPower(uint32_t, uint32_t lnaMode) const {
    return m_lnaPowerDbm[lnaMode % kWcdmaNsftLnaModes];
}

double CWcdmaNsftClass::GetLnaModeRxdGain(uint32_t, uint32_t lnaMode) const {
    return m_lnaGainDb[lnaMode % kWcdmaNsftLnaModes];
}

}  // namespace QUORCalibrationLibrary
