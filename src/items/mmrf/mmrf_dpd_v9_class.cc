#include "items/mmrf/mmrf_dpd_v9_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "caldata/cal_data_capability_items.h"
#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_dpd_v7_config_rows.h"
#include "items/mmrf/mmrf_dpd_v8_rules.h"
#include "items/mmrf/mmrf_dpd_v9_report.h"
#include "items/mmrf/mmrf_dpd_v9_rules.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/qualified_failures.h"
#include "target/quor_api.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfDpdV9Class::";
constexpr unsigned int kSetDpdTimeoutMs = 30000;
constexpr unsigned int kGetDpdTimeoutMs = 60000;
constexpr uint32_t kLteDpdRatIndex = 4;
constexpr const char* kSetCommand = "QUOR_MMRf_SetDpd_V9_r";
constexpr const char* kStartCommand = "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r";
constexpr const char* kGetCommand = "QUOR_MMRf_GetDpd_V9_r";
constexpr const char* kReportSection = "[DPD Calibration Data]";
constexpr uint32_t kFactorySetEntry = 0;
constexpr uint32_t kFactoryGetEntry = 1;
// The report record's value and name properties.
constexpr int kReportValueKey = 31;
constexpr int kReportNameKey = 27;
// The multi-mode RF capability items of the pattern version and of the tuning-data sections
// (bit 0: the initial values come from them).
constexpr size_t kMmrfPatternVersionItem = kMmrfItemDpdDownloadPatternVersion;
constexpr size_t kMmrfTuningItem = kMmrfItemCalDataPurifyRfTuningData;

using K = ConfigKind;
// clang-format off
// Band numbers are kept in 16 bits.
inline constexpr ConfigRow kBandsRow{
    "LTE Common", "LTE_BAND", K::kIntegerList, "", 0, 65535, "1,2,3,4,5", "the DPD bands"};
inline constexpr ConfigRow kExportCalDataRow{
    "LTE DPD", "Export Cal Data", K::kFlag, "", 0, 1, "0",
    "whether the results are also reported as rows"};
inline constexpr ConfigRow kCheqShareRow{
    "DPD Common", "LTE_NR_CHEQ_CAL_DATA_SHARE", K::kFlag, "", 0, 1, "0",
    "the start option of CHEQ data shared by LTE and NR"};
inline constexpr ConfigRow kSpeedyCheqRow{
    "LTE DPD", "SPEEDY_CHEQ_CAL", K::kFlag, "", 0, 1, "0", "the start option of speedy CHEQ"};
inline constexpr ConfigRow kCheqSubbandReductionRow{
    "LTE DPD", "CHEQ_SUBBAND_REDUCTION", K::kFlag, "", 0, 1, "0",
    "the start option of CHEQ sub-band reduction"};
// clang-format on

uint32_t MaskOf(const void* argument) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
}

std::string StatusText(const char (&text)[32]) {
    return std::string(text, strnlen(text, sizeof text));
}

// At most 99 characters, as the status detail holds.
std::string Clipped(std::string text) {
    if (text.size() > 99) {
        text.resize(99);
    }
    return text;
}

MmrfDpdV8BwInfo InfoOf(const DpdV9Bandwidth& bandwidth) {
    return {bandwidth.band, bandwidth.compRoute, bandwidth.blkNum, 0, bandwidth.bwBoundaryKhz};
}

std::vector<bool> Every(size_t count) {
    return std::vector<bool>(count, true);
}

}  // namespace

CMmrfDpdV9Class::CMmrfDpdV9Class(IItemHandle* owner, uint32_t handleId, uint16_t rat)
    : CMmrfEtDpdCommonV9(owner, handleId, rat, true),
      CMmrfDpdPaAndDpdClass(kLteDpdRatIndex),
      m_setDpdPayload(std::make_unique<MmrfDpdV9Payload>()),
      m_getDpdPayload(std::make_unique<MmrfDpdV9Payload>()),
      m_calDataInfoTable(kDpdV9CalDataInfoEntries) {
    ICommonInterface::m_startBanner = "-------------- MMRF DPD calibration start V9 --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF DPD calibration end V9 ---------------";
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7600 : 3328);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7601 : 3329);
    ICommonInterface::m_displayName = rat == kRatLte ? "[LTE DPD]" : "[NR DPD]";
    std::memset(m_setDpdPayload.get(), 0, sizeof *m_setDpdPayload);
    std::memset(m_getDpdPayload.get(), 0, sizeof *m_getDpdPayload);
    m_enableByRoute = false;
    Log(handleId,
        "MMDPD_BW_INFO_V9_T = %d, MMTST_DPD_CAL_DATA_CONTROL_V9_T = %d, "
        "MMTST_DPD_CAL_DATA_PA_GAIN_V9_T = %d, MMTST_DPD_CAL_DATA_DPD_LUT_V9_T = %d",
        static_cast<int>(DpdV9Part(0).bytes), static_cast<int>(DpdV9Part(1).bytes),
        static_cast<int>(DpdV9Part(2).bytes), static_cast<int>(DpdV9Part(3).bytes));
    Reports().SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    Reports().PrintReportTypeInformation();
}

CMmrfDpdV9Class::~CMmrfDpdV9Class() = default;

template <typename Body>
void CMmrfDpdV9Class::Run(const char* method, Body&& body) {
    const std::string name = std::string(kClass) + method;
    RunItemOperation(GetHandleId(), name.c_str(), ICommonInterface::m_errorStatus, [&] { body(); });
}

void CMmrfDpdV9Class::Fail(int32_t code, const std::string& detail) {
    CMmrfEtDpdCommonV9::Fail(code, detail.c_str());
}

void CMmrfDpdV9Class::CheckCommand(const char* command, QUOR_RESULT result) {
    if (result != 0) {
        const std::string detail = ErrorDetailCommand(command, result);
        LogError(GetHandleId(), "%s", detail.c_str());
        Fail(4001, detail);
    }
}

void CMmrfDpdV9Class::CheckStatus(const char* command, const char (&statusMsg)[32]) {
    const std::string status = StatusText(statusMsg);
    if (status != "OK") {
        const std::string text =
            Clipped(std::string(command) + " with error. status_msg: " + status);
        LogError(GetHandleId(), "%s", text.c_str());
        Fail(4001, text);
    }
}

MmrfDpdV8CmdReq CMmrfDpdV9Class::Header(const MmrfDpdV8CalDataInfo& info) const {
    return MmrfDpdV8CmdReq{0, static_cast<uint8_t>(info.info & 0xFFu), m_rat,
                           info.partBitmap & kDpdV9PartMask, 0};
}

uint8_t CMmrfDpdV9Class::TuningCapabilityByte() const {
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    return static_cast<uint8_t>(capability.items[kMmrfTuningItem] & 0xFFu);
}

std::string CMmrfDpdV9Class::SectionName(const DpdV9Bandwidth& bandwidth) const {
    const bool tuning = DpdV9UsesTuningSection(m_tuningDataMode, m_calDataMode, m_populating,
                                               TuningCapabilityByte());
    return DpdV9SectionName(IsLteRat(), bandwidth.band, bandwidth.compRoute,
                            bandwidth.bwBoundaryKhz, tuning);
}

// ---- configuration and the bandwidths ----

void CMmrfDpdV9Class::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV9Class::ParseCalibrationConfig()");
    Run("ParseCalibrationConfig", [&] {
        const std::string part = IsLteRat() ? "LTE" : "NR";
        const std::string common = part + " Common";
        const std::string dpd = part + " DPD";
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        const ConfigRow bands =
            InSection(WithKey(kBandsRow, IsLteRat() ? "LTE_BAND" : "NR_BAND"), common.c_str());
        LogInfo(id, "User configure band: %s", reader.Raw(bands, nullptr).c_str());
        m_userBands.clear();
        for (int32_t band : reader.IntegerList(bands, nullptr, kMostBands)) {
            m_userBands.push_back(static_cast<uint16_t>(band));
        }
        m_startCalTimeoutMs = static_cast<uint32_t>(reader.Integer(
                                  InSection(dpd_v7_rows::kStartTimeout, dpd.c_str()))) *
                              1000u;
        m_exportCalData = reader.Flag(InSection(kExportCalDataRow, dpd.c_str()));
        m_performanceCheck = DpdV9StartOptions(
            static_cast<uint16_t>(
                reader.Integer(InSection(dpd_v7_rows::kPerformanceCheck, dpd.c_str()))),
            m_etDpdInitMode, reader.Flag(kCheqShareRow),
            reader.Flag(InSection(kSpeedyCheqRow, dpd.c_str())),
            reader.Flag(InSection(kCheqSubbandReductionRow, dpd.c_str())));
        m_setPatternData = ReadDpdRouteAndPatternCapability();
        GetBWInfo(true);
        m_setCalDataInfo = m_calDataInfoTable[kFactorySetEntry];
        m_getCalDataInfo = m_calDataInfoTable[kFactoryGetEntry];
    });
}

void CMmrfDpdV9Class::GetBWInfo(bool userSelection) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV9Class::GetBWInfo()");
    m_bwInfos.clear();
    m_kept.clear();
    std::vector<MmrfDpdV8RouteInfo> routes;
    std::vector<MmrfDpdV8CalDataInfo> infos;
    const bool answered =
        IsLteRat() ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV9RouteInfo, &routes) &&
                         QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV9CalDataInfo, &infos)
                   : QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV9RouteInfo, &routes) &&
                         QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV9CalDataInfo, &infos);
    if (!answered) {
        LogError(id, "GetBWInfo() failed");
        Fail(4004, "E_EN_QUERY_V9_DPD_ROUTE_INFO or E_EN_QUERY_V9_DPD_CAL_DATA_INFO");
    }
    m_calDataInfoTable = DpdV9CalDataInfoTable(infos);
    uint32_t bitmaps[kDpdV9CalDataInfoEntries] = {};
    for (size_t i = 0; i < kDpdV9CalDataInfoEntries; ++i) {
        bitmaps[i] = m_calDataInfoTable[i].partBitmap;
    }
    const std::string fault = DpdV9ElvaRBitmapFault(GetDpdCapabilityParameter(), bitmaps);
    if (!fault.empty()) {
        LogError(id, "%s", fault.c_str());
        Fail(4004, fault);
    }
    const DpdV9Selection selection = SelectDpdV9Bandwidths(
        routes, userSelection ? &m_userBands : nullptr,
        [&](uint16_t compRoute, uint32_t bwIdx) { return IsCalTheBW(compRoute, bwIdx); });
    for (const std::string& line : selection.log) {
        Log(id, "%s", line.c_str());
    }
    if (!selection.refusal.empty()) {
        // No data command could carry its records.
        LogError(id, "%s", selection.refusal.c_str());
        Fail(4005, selection.refusal);
    }
    m_bwInfos = selection.bandwidths;
    m_kept.assign(m_bwInfos.size(), DpdV9Kept());
    if (m_bwInfos.empty()) {
        LogError(id, "No any route is specified to be calibrated.");
        Fail(3000, std::string("QUORCalibrationLibrary::CMmrfDpdV9Class::GetBWInfo"));
    }
}

void CMmrfDpdV9Class::EnsureBandwidths() {
    if (m_bwInfos.empty()) {
        GetBWInfo(false);
    }
}

void CMmrfDpdV9Class::ResetStore() {
    m_kept.assign(m_bwInfos.size(), DpdV9Kept());
}

// ---- initial values ----

void CMmrfDpdV9Class::PopulateInitialValues() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV9Class::PopulateInitialValues()");
    Run("PopulateInitialValues", [&] {
        m_populating = true;
        if (m_setPatternData) {
            S_MMRF_UE_CAPABILITY capability{};
            Owner().GetMmrfUeCapability(&capability);
            SetPatternData(0, DpdV9PatternVersion(capability.items[kMmrfPatternVersionItem]));
        }
        ResetStore();
        TIniFile* ini = Owner().GetIni();
        for (const DpdV9Command& command :
             PlanDpdV9Commands(m_bwInfos, m_setCalDataInfo.partBitmap, Every(m_bwInfos.size()))) {
            for (size_t i : command.bandwidths) {
                m_kept[i].hasData = ReadBwSection(i, ini, false);
            }
            SetDpdCalData(ini, command, true, false);
        }
    });
}

bool CMmrfDpdV9Class::ReadBwSection(size_t index, TIniFile* file, bool lenient) {
    const uint32_t id = GetHandleId();
    const DpdV9Bandwidth& bandwidth = m_bwInfos[index];
    const std::string section = SectionName(bandwidth);
    const uint32_t bitmap = m_setCalDataInfo.partBitmap & kDpdV9PartMask;
    if (file == nullptr || !file->SectionExists(section.c_str())) {
        LogError(id, "DPD section: [%s] doesn't exist", section.c_str());
        if (lenient) {
            return false;
        }
        if (bitmap != 1u) {
            Fail(2000, ErrorDetailSection(section.c_str()));
        }
        // With the bandwidth info alone the bandwidth goes on without its section.
        return true;
    }
    Log(id, "Read: %s", section.c_str());
    Log(id, "CMmrfDpdV9Class::InitPartialCommandBlkInfo()");
    DpdV9Kept read;
    DpdV7IniFault fault;
    if (!ReadDpdV9Parts(file, ErrorStatus(), section.c_str(), bitmap, bandwidth.band,
                        bandwidth.compRoute, bandwidth.blkNum, lenient, &read.parts, &fault)) {
        LogError(id, "%s", fault.log.c_str());
        Fail(fault.code, fault.detail);
    }
    read.hasData = true;
    m_kept[index] = std::move(read);
    return true;
}

void CMmrfDpdV9Class::SetDpdCalData(TIniFile* file, const DpdV9Command& command, bool toTarget,
                                    bool toFile) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_setCalDataInfo.partBitmap & kDpdV9PartMask;
    std::string fault;
    if (!PackDpdV9Command(m_bwInfos, m_kept, command, bitmap, m_setDpdPayload.get(), &fault)) {
        LogError(id, "%s", fault.c_str());
        Fail(3000, Clipped(fault));
    }
    if (toFile) {
        // Each carried bandwidth under its own section, from its own records.
        for (size_t i : command.bandwidths) {
            uint32_t present = 0;
            for (unsigned k = 1; k < kDpdV9Parts; ++k) {
                if ((bitmap >> k & 1u) != 0 && !m_kept[i].parts[k].empty()) {
                    present |= 1u << k;
                }
            }
            WriteSection(file, i, present);
        }
    }
    if (!toTarget) {
        return;
    }
    MmrfDpdV8CmdReq request = Header(m_setCalDataInfo);
    request.last = command.last ? 1 : 0;
    request.numOfBw = static_cast<uint32_t>(command.bandwidths.size());
    MmrfDpdV8SetCnf confirm{};
    const QUOR_RESULT result = QuorApi().QUOR_MMRf_SetDpd_V9_r(
        static_cast<int>(id), kSetDpdTimeoutMs, &request, m_setDpdPayload.get(), &confirm);
    CheckCommand(kSetCommand, result);
    CheckStatus(kSetCommand, confirm.statusMsg);
    Log(id, "QUOR_MMRf_SetDpd_V9_r is OK (1)");
}

// ---- the phone's calibration ----

void CMmrfDpdV9Class::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV9Class::StartCalibration()");
    Run("StartCalibration", [&] {
        if (m_bwInfos.empty()) {
            return;
        }
        const MmrfDpdV8StartReq request{m_rat, static_cast<uint16_t>(m_bwInfos.size()),
                                        m_performanceCheck, 0, 0};
        std::vector<MmrfDpdV8BwInfo> entries;
        for (const DpdV9Bandwidth& bandwidth : m_bwInfos) {
            entries.push_back(InfoOf(bandwidth));
        }
        const MmrfDpdV8BwList list{entries.data(), static_cast<uint32_t>(entries.size())};
        MmrfDpdV8StartCnf confirm{};
        const QUOR_RESULT result = QuorApi().QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r(
            static_cast<int>(id), m_startCalTimeoutMs, &request, &list, &confirm);
        CheckCommand(kStartCommand, result);
        if (StatusText(confirm.statusMsg) != "OK") {
            LogError(id, "%s", DpdV8StartErrorText(confirm).c_str());
            Fail(4001, "Start DPD with error");
        }
        Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r is OK (1)");
    });
}

// ---- results ----

void CMmrfDpdV9Class::WriteCalibrationData() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV9Class::WriteCalibrationData()");
    Run("WriteCalibrationData", [&] {
        m_populating = false;
        ResetStore();
        TIniFile* file = Owner().GetCalibrationResult();
        if (file == nullptr) {
            Fail(3000, ErrorDetailNullPointer("file"));
        }
        for (const DpdV9Command& command :
             PlanDpdV9Commands(m_bwInfos, m_getCalDataInfo.partBitmap, Every(m_bwInfos.size()))) {
            GetDpdCalData(file, command);
        }
    });
}

void CMmrfDpdV9Class::GetDpdCalData(TIniFile* file, const DpdV9Command& command) {
    const uint32_t id = GetHandleId();
    if (command.bandwidths.empty()) {
        return;
    }
    std::vector<MmrfDpdV8BwInfo> asked;
    for (size_t i : command.bandwidths) {
        asked.push_back(InfoOf(m_bwInfos[i]));
    }
    MmrfDpdV8CmdReq request = Header(m_getCalDataInfo);
    request.last = command.last ? 1 : 0;
    request.numOfBw = static_cast<uint32_t>(asked.size());
    const MmrfDpdV8BwList list{asked.data(), static_cast<uint32_t>(asked.size())};
    MmrfDpdV8GetCnf confirm{};
    std::memset(m_getDpdPayload.get(), 0, sizeof *m_getDpdPayload);
    const QUOR_RESULT result = QuorApi().QUOR_MMRf_GetDpd_V9_r(
        static_cast<int>(id), kGetDpdTimeoutMs, &request, &list, &confirm, m_getDpdPayload.get());
    CheckCommand(kGetCommand, result);
    CheckStatus(kGetCommand, confirm.statusMsg);
    if (confirm.numOfBw != request.numOfBw) {
        const std::string text =
            Clipped(std::string("QUOR_MMRf_GetDpd_V9_r confirm of num_of_bw(") +
                    std::to_string(confirm.numOfBw) + ") doesn't match request num_of_bw(" +
                    std::to_string(request.numOfBw) + ")");
        LogError(id, "%s", text.c_str());
        Fail(4001, text);
    }
    Log(id, "QUOR_MMRf_GetDpd_V9_r is OK (1)");
    const uint32_t present = confirm.partBitmap & kDpdV9PartMask;
    std::string fault;
    if (!KeepDpdV9Answer(m_bwInfos, command, present, *m_getDpdPayload, &m_kept, &fault)) {
        LogError(id, "%s", fault.c_str());
        Fail(4001, Clipped(fault));
    }
    if (file == nullptr) {
        return;
    }
    for (size_t i : command.bandwidths) {
        WriteSection(file, i, present);
        if (m_exportCalData) {
            WriteReportRows(i, present);
        }
    }
}

void CMmrfDpdV9Class::WriteSection(TIniFile* file, size_t index, uint32_t present) {
    const uint32_t id = GetHandleId();
    const DpdV9Bandwidth& bandwidth = m_bwInfos[index];
    const std::string section = SectionName(bandwidth);
    const bool calibrationIdx = DpdV9WritesCalibrationIdx(m_tuningDataMode, TuningCapabilityByte());
    for (const auto& key : DpdV9SectionKeys(m_kept[index].parts, present, 0, bandwidth.blkNum,
                                            calibrationIdx, bandwidth.compRoute)) {
        const bool written = file->WriteString(section.c_str(), key.first.c_str(),
                                               key.second.c_str()) == E_INI_FILE_OK;
        if (!CheckCalibrationDataWritten(id, written, section.c_str())) {
            Fail(3000, ErrorDetailSection(section.c_str()));
        }
    }
}

void CMmrfDpdV9Class::WriteReportRows(size_t index, uint32_t present) {
    const DpdV9Bandwidth& bandwidth = m_bwInfos[index];
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, IsLteRat() ? "LTE BAND%u CID%u BW%u" : "NR n%u CID%u BW%u",
                  static_cast<unsigned>(bandwidth.band), static_cast<unsigned>(bandwidth.compRoute),
                  static_cast<unsigned>(bandwidth.bwBoundaryKhz));
    ReportManager& reports = Reports();
    for (const DpdV9ReportRow& row :
         DpdV9ReportRows(prefix, present, m_kept[index].parts, 0, bandwidth.blkNum)) {
        Owner().AddReportLine(kReportSection, row.line);
        const size_t comma = row.line.rfind(", ");
        const std::string value = comma == std::string::npos ? "" : row.line.substr(comma + 2);
        reports.ResetProperties();
        reports.SetProperty(kReportValueKey, value.c_str());
        reports.SetProperty(kReportNameKey, row.name.c_str());
        reports.WriteReport(2);
    }
}

// ---- the calibration-data operator's slots ----

void CMmrfDpdV9Class::EnterTransfer(uint32_t mask) {
    m_populating = false;
    m_calDataMode = mask == kDpdV9CalDataMask;
    m_tuningDataMode = mask == kDpdV9TuningDataMask;
}

int32_t CMmrfDpdV9Class::ReadFromTarget(void* maskArgument) {
    const uint32_t mask = MaskOf(maskArgument);
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfDpdV9Class::ReadFromTarget");
    Run("ReadFromTarget", [&] {
        EnterTransfer(mask);
        EnsureBandwidths();
        m_getCalDataInfo = m_calDataInfoTable[DpdV9OperatorEntry(mask, false)];
        ResetStore();
        for (const DpdV9Command& command :
             PlanDpdV9Commands(m_bwInfos, m_getCalDataInfo.partBitmap, Every(m_bwInfos.size()))) {
            GetDpdCalData(nullptr, command);
        }
    });
    return 0;
}

int32_t CMmrfDpdV9Class::ImportFromFile(void* file, const char* maskArgument) {
    const uint32_t mask = MaskOf(maskArgument);
    const uint32_t id = GetHandleId();
    Log(id, "%s", "QUORCalibrationLibrary::CMmrfDpdV9Class::ImportFromFile");
    Run("ImportFromFile", [&] {
        EnterTransfer(mask);
        EnsureBandwidths();
        m_setCalDataInfo = m_calDataInfoTable[DpdV9OperatorEntry(mask, true)];
        ResetStore();
        auto* ini = static_cast<TIniFile*>(file);
        for (size_t i = 0; i < m_bwInfos.size(); ++i) {
            if (!ReadBwSection(i, ini, true)) {
                Log(id, "Skip bwIdx(%d)", static_cast<int>(i));
                m_kept[i] = DpdV9Kept();
            }
        }
    });
    return 0;
}

int32_t CMmrfDpdV9Class::WriteToTarget(void* maskArgument) {
    ExportCalData(nullptr, true, false, MaskOf(maskArgument));
    return 0;
}

int32_t CMmrfDpdV9Class::ExportToFile(void* file, const char* maskArgument) {
    ExportCalData(static_cast<TIniFile*>(file), false, true, MaskOf(maskArgument));
    return 0;
}

void CMmrfDpdV9Class::ExportCalData(TIniFile* file, bool toTarget, bool toFile, uint32_t mask) {
    const uint32_t id = GetHandleId();
    Log(id, "%s", "QUORCalibrationLibrary::CMmrfDpdV9Class::ExportCalData");
    Run("ExportCalData", [&] {
        EnterTransfer(mask);
        if (toFile && file == nullptr) {
            Fail(3000, ErrorDetailNullPointer("file"));
        }
        m_setCalDataInfo = m_calDataInfoTable[DpdV9OperatorEntry(mask, toTarget)];
        std::vector<bool> carried;
        for (size_t i = 0; i < m_bwInfos.size(); ++i) {
            carried.push_back(i < m_kept.size() && m_kept[i].hasData);
            if (!carried.back()) {
                Log(id, "Skip bwIdx(%d)", static_cast<int>(i));
            }
        }
        // A command whose bandwidths were all skipped is not made; the last flag goes on the
        // last one sent.
        for (const DpdV9Command& command :
             PlanDpdV9Commands(m_bwInfos, m_setCalDataInfo.partBitmap, carried)) {
            SetDpdCalData(file, command, toTarget, toFile);
        }
    });
}

bool CMmrfDpdV9Class::IsSectionExist(void* file, const char* maskArgument) {
    auto* ini = static_cast<TIniFile*>(file);
    try {
        EnterTransfer(MaskOf(maskArgument));
        EnsureBandwidths();
        for (const DpdV9Bandwidth& bandwidth : m_bwInfos) {
            if (ini != nullptr && ini->SectionExists(SectionName(bandwidth).c_str())) {
                return true;
            }
        }
    } catch (...) {
        return false;
    }
    return false;
}

int32_t CMmrfDpdV9Class::GetCalDataItemInfo(const char** name, const char** rat,
                                            const char** description, uint32_t* mask) {
    const uint32_t kind = mask != nullptr ? *mask : 0;
    const char* text = kind == kDpdV9CalDataMask      ? "DPD Calibration"
                       : kind == kDpdV9TuningDataMask ? "DPD Tuning"
                                                      : "DPD";
    if (name != nullptr) {
        *name = text;
    }
    if (description != nullptr) {
        *description = text;
    }
    if (rat != nullptr) {
        *rat = IsLteRat() ? "LTE" : "NR";
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
