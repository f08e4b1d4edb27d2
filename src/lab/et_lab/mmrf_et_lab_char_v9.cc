#include "lab/et_lab/mmrf_et_lab_char_v9.h"

#include <algorithm>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "items/mmrf/mmrf_et_v9_steps.h"
#include "lab/et_lab/mmrf_et_lab_char_v9_rules.h"
#include "lab/smart/mmrf_smart_char_report_generator.h"
#include "lab/smart/mmrf_smart_char_util.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfEtLabCharV9::";
// The multi-mode RF capability item of the pattern version.
constexpr size_t kMmrfPatternVersionItem = kMmrfItemDpdDownloadPatternVersion;
// The calibration-data operations the item uses, and how many of them the phone must list.
constexpr size_t kFactorySet = 0;
constexpr size_t kFactoryGet = 1;
constexpr size_t kSmartCharSet = 11;
constexpr size_t kSmartCharGet = 12;
constexpr size_t kNeededDataInfos = kSmartCharGet + 1;

}  // namespace

CMmrfEtLabCharV9::CMmrfEtLabCharV9(IItemHandle* owner, uint32_t handleId, uint8_t ratCode)
    : CMmrfEtDpdCommonV9(owner, handleId, ratCode, false),
      m_pdu(std::make_unique<MmrfEtV9Pdu>()),
      m_report(std::make_unique<CMmrfSmartCharReportGenerator>(*owner, handleId, &ErrorStatus())) {
    ICommonInterface::m_startBanner = "-------------- MMRF ET lab char start V9 --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET lab char end V9 ---------------";
    const bool nr = ratCode == kRatNr;
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(nr ? 7500 : 3232);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(nr ? 7501 : 3233);
    ICommonInterface::m_displayName = "[MMRF ET]";
    const E_RAT_INDEX_T rat = nr ? RAT_INDEX_NR : RAT_INDEX_LTE;
    ErrorStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    std::memset(m_pdu.get(), 0, sizeof *m_pdu);
    m_enableByRoute = false;
}

CMmrfEtLabCharV9::~CMmrfEtLabCharV9() = default;

template <typename Body>
void CMmrfEtLabCharV9::Run(const char* method, Body&& body) {
    const std::string name = std::string(kClass) + method;
    Log(GetHandleId(), "%s()", name.c_str());
    RunItemOperation(GetHandleId(), name.c_str(), ErrorStatus(), [&] { body(); });
}

void CMmrfEtLabCharV9::Fail(int32_t code, const std::string& detail) {
    CMmrfEtDpdCommonV8::Fail(code, detail.c_str());
}

CMmrfSmartCharUtil& CMmrfEtLabCharV9::Util() {
    if (m_util == nullptr) {
        m_util = std::make_unique<CMmrfSmartCharUtil>(Owner(), GetHandleId(),
                                                      static_cast<uint8_t>(m_rat), kSmartCharOpEt);
    }
    return *m_util;
}

uint32_t CMmrfEtLabCharV9::MmrfItem(size_t index) const {
    S_MMRF_UE_CAPABILITY capability{};
    const_cast<CMmrfEtLabCharV9*>(this)->Owner().GetMmrfUeCapability(&capability);
    return capability.items[index];
}

void CMmrfEtLabCharV9::OpenGainDispersionReport(const std::wstring& path) {
    m_report->CreateReport(path.c_str(), 0);
    if (!m_report->IsOpen(0)) {
        Fail(3002, "");
    }
}

// ---- configuration and the segments ----

void CMmrfEtLabCharV9::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", [&] {
        const uint32_t id = GetHandleId();
        const bool lte = IsLteRat();
        // One header per report: the NR item writes it only when no LTE item ran before it.
        if (lte || (!m_run.lteGainDispersion && m_run.nrGainDispersion)) {
            m_report->WriteReport(kEtLabGainDispersionHeader, 0);
        }
        m_generalSection = EtLabCharGeneralSection(lte);
        const char* section = m_generalSection.c_str();
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        const ConfigRow bandsRow = EtLabCharBandsRow(lte);
        const std::string bandText = reader.Raw(bandsRow, nullptr);
        m_startCalTimeoutMs =
            static_cast<uint32_t>(reader.Integer(InSection(kEtLabCharStartTimeoutRow, section))) *
            1000u;
        m_performanceCheckSwitch = static_cast<uint16_t>(
            reader.Integer(InSection(kEtLabCharPerformanceCheckRow, section)));
        m_dispersionCheckSwitch = GainDispersionFlag(lte)
                                      ? 1
                                      : static_cast<uint16_t>(reader.Integer(
                                            InSection(kEtLabCharDispersionCheckRow, section)));
        SetBitFromConfig(&m_performanceCheckSwitch, 2, Owner().GetCfg(),
                         kEtLabCharWaterfallShareRow.section, kEtLabCharWaterfallShareRow.key);
        Log(id, "User configure band: %s", bandText.c_str());
        m_bands.clear();
        for (int32_t band : reader.IntegerList(bandsRow, nullptr, kMostBands)) {
            m_bands.push_back(static_cast<uint16_t>(band));
        }
        if (m_bands.empty()) {
            LogError(id, "No %s band specified for test in cfg [%s] %s =", lte ? "LTE" : "NR",
                     section, bandsRow.key);
            Fail(1002, "");
        }
        CheckEtSpecialFunctions();
        GetBWInfo();
        m_readSelector = m_allDataInfo[kSmartCharSet];
        m_writeSelector = m_allDataInfo[kFactoryGet];
        Owner().CheckIfUserTerminate();
    });
}

void CMmrfEtLabCharV9::CheckEtSpecialFunctions() {
    const EtV9Features features = ReadEtV9Features(
        Owner(), GetHandleId(), IsLteRat(), m_dispersionCheckSwitch, [&] { GetExpendLogInfo(); });
    m_getCalLogSupported = features.calLog;
    m_expendLogType = features.expendLogType;
    if (features.enableByRoute) {
        m_enableByRoute = true;
    }
    m_setPatternData = features.setPattern;
    const uint32_t id = GetHandleId();
    if (!m_getCalLogSupported) {
        Log(id,
            "Get ET cal log in calibrationItems in et_special_function_bitmap does not support");
    }
    if (!m_enableByRoute) {
        Log(id,
            "Enable by route in calibrationItems in et_special_function_bitmap does not support");
        return;
    }
    ParseEnabledRoutes();
}

void CMmrfEtLabCharV9::ParseEnabledRoutes() {
    Log(GetHandleId(), "%sParseEnabledRoutes()", kClass);
    ParseRouteConfig(m_generalSection.c_str());
}

void CMmrfEtLabCharV9::GetExpendLogInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "%sGetExpendLogInfo()", kClass);
    const MmrfEtV9ExpendLogInfo info = QueryEtV9ExpendLogInfo(Owner(), id, IsLteRat());
    if (info.bitmap != 0 || info.word0 != 0) {
        m_expendLogInfo = info;
    }
    if (m_expendLogInfo.bitmap != 0 && IsEtV9ElvaR(GetEtCapabilityParameter())) {
        LogBitmapCheckSeq();
    }
}

void CMmrfEtLabCharV9::LogBitmapCheckSeq() {
    const uint32_t id = GetHandleId();
    Log(id, "%sLogBitmapCheckSeq()", kClass);
    std::string refusal;
    m_expendLogBitmapOk = EtV9ExpendLogBitmapOk(m_expendLogInfo.bitmap, &refusal);
    if (!m_expendLogBitmapOk) {
        LogError(id, "%s", refusal.c_str());
    }
}

void CMmrfEtLabCharV9::GetBWInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "%sGetBWInfo()", kClass);
    m_bwInfos.clear();
    m_readSelector = MmrfEtV9CalDataAccess{};
    m_writeSelector = MmrfEtV9CalDataAccess{};
    m_allDataInfo = EtV9AccessTable{};
    std::vector<MmrfEtV9RouteInfo> routes;
    std::vector<MmrfEtV9CalDataAccess> infos;
    const bool answered = QueryEtV9RoutesAndAccess(Owner(), IsLteRat(), &routes, &infos);
    if (!answered) {
        LogError(id, "GetBWInfo() failed");
        Fail(4004, "E_EN_QUERY_V9_ET_ROUTE_INFO or E_EN_QUERY_V9_ET_CAL_DATA_INFO");
    }
    m_allDataInfo = EtV9AccessTableOf(infos);
    // The selectors are entries 1, 11 and 12: a shorter list would leave them empty, and the
    // item would load and read nothing while reporting success.
    if (infos.size() < kNeededDataInfos) {
        const std::string text = EtText(
            "E_EN_QUERY_V9_ET_CAL_DATA_INFO lists %d entries; MMET_SMART_CHAR_GET is entry %d",
            static_cast<int>(infos.size()), static_cast<int>(kSmartCharGet));
        LogError(id, "%s", text.c_str());
        Fail(4004, text);
    }
    if (IsEtV9ElvaR(GetEtCapabilityParameter())) {
        try {
            Util().CheckValueInList(m_allDataInfo[kFactorySet].bitmap, {0x801, 0x001, 0x4001},
                                    "ET ElvaR MMET_FACTORY_K_SET bitmap need equal to {0x801, "
                                    "0x001, 0x4001}.");
            Util().CheckValueInList(m_allDataInfo[kFactoryGet].bitmap, {0x1001, 0x3001, 0x7001},
                                    "ET ElvaR MMET_FACTORY_K_GET bitmap need equal to {0x1001, "
                                    "0x3001, 0x7001}.");
        } catch (const CQuorErrorStatus& refused) {
            LogError(id, "%s", refused.GetDetail());
            Fail(refused.GetCode(), refused.GetDetail());
        }
    }
    // A route record names at most five segments; a larger count would read past it.
    for (const MmrfEtV9RouteInfo& route : routes) {
        if (route.bwCount > CMmrfEtDpdCommonV8::kRouteBandwidths) {
            const std::string text =
                EtText("CID: %d, band: %d, bw_segment: %d exceeds %d", route.compRoute, route.band,
                       route.bwCount, static_cast<int>(CMmrfEtDpdCommonV8::kRouteBandwidths));
            LogError(id, "%s", text.c_str());
            Fail(4005, text);
        }
    }
    const EtV9Selection selection =
        SelectEtV9Bandwidths(routes, m_bands, false,
                             [&](uint16_t cid, uint32_t bwIdx) { return IsCalTheBW(cid, bwIdx); });
    for (const std::string& line : selection.log) {
        Log(id, "%s", line.c_str());
    }
    if (!selection.refusals.empty()) {
        // The file sections and the phone's store hold at most four blocks of a segment.
        LogError(id, "%s", selection.refusals.front().c_str());
        Fail(4005, selection.refusals.front());
    }
    m_bwInfos = selection.bwInfos;
    if (m_bwInfos.empty()) {
        LogError(id, "No any route is specified to be calibrated.");
        Fail(4005, "No any route is specified to be calibrated.");
    }
}

// ---- initial data and the calibration ----

void CMmrfEtLabCharV9::PopulateInitialValues() {
    Run("PopulateInitialValues", [&] {
        m_useTuningDataSection = true;
        if (m_setPatternData) {
            SetPatternData(0, MmrfItem(kMmrfPatternVersionItem) >> 2 & 0x7FFFu);
        }
        if (Util().IsInitDataFromTarget()) {
            m_writeSelector = m_allDataInfo[kSmartCharGet];
            ClearBlockStores();
            GetEtDataFromTarget();
            WriteToFile(Owner().GetIni());
            if (Owner().GetIni()->SaveFile() != E_INI_FILE_OK) {
                LogError(GetHandleId(), "Save the ET data read from the phone failed");
                Fail(3000, "QUORCalibrationLibrary::CMmrfEtLabCharV9::PopulateInitialValues");
            }
            m_writeSelector = m_allDataInfo[kFactoryGet];
        }
        ClearBlockStores();
        ReadEtSectionsFromFile(Owner().GetIni());
        SetEtDataToTarget();
    });
}

void CMmrfEtLabCharV9::StartCalibration() {
    Run("StartCalibration", [&] {
        if (m_bwInfos.empty()) {
            return;
        }
        m_calWithLog = m_expendLogBitmapOk && m_expendLogType > 1;
        m_facCalOk = RunEtV9FactoryCalibration(
            RecordingCalls(), ErrorStatus(), GetHandleId(),
            "QUORCalibrationLibrary::CMmrfEtLabCharV9::HandleStartFacCalCnf", m_startCalTimeoutMs,
            m_rat, m_performanceCheckSwitch, m_calWithLog, m_bwInfos, [&] {
                if (m_getCalLogSupported) {
                    GetEtCalibrationLog();
                }
                GetEtExpendCalLog();
            });
        if (!m_facCalOk) {
            throw CQuorErrorStatus(ErrorStatus());
        }
    });
}

}  // namespace QUORCalibrationLibrary
