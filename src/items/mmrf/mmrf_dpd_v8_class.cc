#include "items/mmrf/mmrf_dpd_v8_class.h"

#include <algorithm>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_dpd_settings.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfDpdV8Class::";
constexpr unsigned int kSetDpdTimeoutMs = 30000;
constexpr unsigned int kGetDpdTimeoutMs = 60000;
constexpr uint32_t kLteDpdRatIndex = 4;
constexpr const char* kGetCommand = "QUOR_MMRf_GetDpd_V8_r";

std::string StatusText(const char (&text)[32]) {
    return std::string(text, strnlen(text, sizeof text));
}

}  // namespace

CMmrfDpdV8Class::CMmrfDpdV8Class(IItemHandle* owner, uint32_t handleId, uint16_t rat,
                                 bool /*mostDerived*/)
    : CMmrfEtDpdCommonV8(owner, handleId, rat, true),
      CMmrfDpdPaAndDpdClass(kLteDpdRatIndex),
      m_setDpdPayload(std::make_unique<MmrfDpdV8Payload>()),
      m_getDpdPayload(std::make_unique<MmrfDpdV8Payload>()) {
    ICommonInterface::m_startBanner = "-------------- MMRF DPD calibration start V8 --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF DPD calibration end V8 ---------------";
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7600 : 3328);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7601 : 3329);
    ICommonInterface::m_displayName = rat == kRatLte ? "[LTE DPD]" : "[NR DPD]";
    std::memset(m_setDpdPayload.get(), 0, sizeof *m_setDpdPayload);
    std::memset(m_getDpdPayload.get(), 0, sizeof *m_getDpdPayload);
    m_enableByRoute = false;
    Log(handleId,
        "MMDPD_BW_INFO_V8_T = %d, MMTST_DPD_CAL_DATA_CONTROL_V8_T = %d, "
        "MMTST_DPD_CAL_DATA_PA_GAIN_V8_T = %d, MMTST_DPD_CAL_DATA_DPD_LUT_V8_T = %d",
        static_cast<int>(sizeof(MmrfDpdV8BwInfo)), static_cast<int>(sizeof(MmrfDpdV8Control)),
        static_cast<int>(sizeof(MmrfDpdV8PaGain)), static_cast<int>(sizeof(MmrfDpdV8Lut)));
}

CMmrfDpdV8Class::~CMmrfDpdV8Class() = default;

template <typename Body>
void CMmrfDpdV8Class::Run(const char* method, Body&& body) {
    const std::string name = std::string(kClass) + method;
    RunItemOperation(GetHandleId(), name.c_str(), ICommonInterface::m_errorStatus, [&] { body(); });
}

void CMmrfDpdV8Class::Fail(int32_t code, const std::string& detail) {
    CMmrfEtDpdCommonV8::Fail(code, detail.c_str());
}

std::string CMmrfDpdV8Class::FormatDpdSectionName(const DpdV8BwInfo& info) const {
    const std::string name = DpdV8SectionName(IsLteRat(), info);
    return name.size() < 128 ? name : std::string();
}

// ---- configuration and the bandwidths ----

void CMmrfDpdV8Class::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV8Class::ParseCalibrationConfig()");
    Run("ParseCalibrationConfig", [&] {
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        const DpdRunSettings settings = ReadDpdRunSettings(reader, IsLteRat(), id, kMostBands);
        m_userBands = settings.bands;
        m_startCalTimeoutMs = settings.startTimeoutMs;
        m_performanceCheck = settings.performanceCheck;

        m_setPatternData = ReadDpdRouteAndPatternCapability();
        GetBWInfo();
    });
}

void CMmrfDpdV8Class::GetBWInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV8Class::GetBWInfo()");
    m_bwInfos.clear();
    m_setCalDataInfo = MmrfDpdV8CalDataInfo{};
    m_getCalDataInfo = MmrfDpdV8CalDataInfo{};
    std::vector<MmrfDpdV8RouteInfo> routes;
    std::vector<MmrfDpdV8CalDataInfo> infos;
    const bool answered =
        IsLteRat() ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV8RouteInfo, &routes) &&
                         QueryLteDynamicMdConfig(Owner(), kDynamicQueryDpdV8CalDataInfo, &infos)
                   : QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV8RouteInfo, &routes) &&
                         QueryNrDynamicMdConfig(Owner(), kDynamicQueryDpdV8CalDataInfo, &infos);
    if (!answered) {
        LogError(id, "GetBWInfo() failed");
        Fail(4004, "E_EN_QUERY_V8_DPD_ROUTE_INFO or E_EN_QUERY_V8_DPD_CAL_DATA_INFO");
    }
    const DpdV8Selection selection = SelectDpdV8Bandwidths(
        routes, m_userBands,
        [&](uint16_t compRoute, uint32_t bwIdx) { return IsCalTheBW(compRoute, bwIdx); });
    if (!selection.refusal.empty()) {
        // No data command could carry it, and its INI lists could not describe it.
        LogError(id, "%s", selection.refusal.c_str());
        Fail(4005, selection.refusal);
    }
    m_bwInfos = selection.bwInfos;
    LogDpdBandwidths(id,
                     "CMmrfDpdV8Class:: Add BWInfo, band = %d, comp_route = %d, blk_num = %d, "
                     "bw_boundary_khz = %d, routeIdxInBand = %d, bwIdxInRoute = %d",
                     m_bwInfos);
    if (m_bwInfos.empty()) {
        LogError(id, "No any route is specified to be calibrated.");
        Fail(4005, "No any route is specified to be calibrated.");
    }
    for (MmrfDpdV8CalDataInfo info : infos) {
        info.partBitmap &= 31u;
        if (info.type == 0) {
            m_setCalDataInfo = info;
        } else if (info.type == 1) {
            m_getCalDataInfo = info;
        }
    }
}

// ---- initial values ----

void CMmrfDpdV8Class::PopulateInitialValues() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV8Class::PopulateInitialValues()");
    Run("PopulateInitialValues", [&] {
        if (m_setPatternData) {
            SetPatternData(0);
        }
        const uint32_t bitmap = m_setCalDataInfo.partBitmap;
        m_setDpdReq = MmrfDpdV8CmdReq{0, static_cast<uint8_t>(m_setCalDataInfo.info & 0xFFu), m_rat,
                                      bitmap, 0};
        TIniFile* ini = Owner().GetIni();
        for (const DpdV8Command& command : PlanDpdV8Commands(m_bwInfos, bitmap)) {
            m_bwPart.clear();
            m_dpdParts = DpdV8BwRecords();
            uint32_t bytes = 0;
            for (size_t i = command.first; i < command.first + command.count; ++i) {
                const DpdV8BwInfo& info = m_bwInfos[i];
                const std::string section = FormatDpdSectionName(info);
                if (ini == nullptr || !ini->SectionExists(section.c_str())) {
                    LogError(id, "DPD section: %s doesn't exist", section.c_str());
                    Fail(2000, ErrorDetailSection(section.c_str()));
                }
                if ((bitmap & 1u) != 0) {
                    m_bwPart.push_back(
                        {info.band, info.compRoute, info.blkNum, 0, info.bwBoundaryKhz});
                }
                InitPartialCommandBlkInfo(section.c_str(), info);
                bytes += DpdV8BandwidthBytes(bitmap, info.blkNum);
                Log(id, "num_of_bw = %d, currPduSize = %d", static_cast<int>(i - command.first + 1),
                    static_cast<int>(bytes));
            }
            SetDpdCalData(command);
        }
    });
}

void CMmrfDpdV8Class::InitPartialCommandBlkInfo(const char* section, const DpdV8BwInfo& info) {
    Log(GetHandleId(), "CMmrfDpdV8Class::InitPartialCommandBlkInfo()");
    DpdV8BwRecords records;
    DpdV7IniFault fault;
    if (!ReadDpdV8InitialRecords(Owner().GetIni(), ErrorStatus(), section,
                                 m_setCalDataInfo.partBitmap, info.band, info.compRoute,
                                 info.blkNum, &records, &fault)) {
        LogError(GetHandleId(), "%s", fault.log.c_str());
        Fail(fault.code, fault.detail);
    }
    const auto append = [](auto& to, const auto& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    append(m_dpdParts.control, records.control);
    append(m_dpdParts.paGain, records.paGain);
    append(m_dpdParts.cheq, records.cheq);
}

namespace {

// Copies `records` into the data area from `*at` and sets their pair.
template <typename Record>
void Place(const std::vector<Record>& records, MmrfDpdV8Payload* payload, size_t part,
           uint32_t* at) {
    if (records.empty()) {
        return;
    }
    const uint32_t bytes = static_cast<uint32_t>(records.size() * sizeof(Record));
    std::memcpy(payload->data + *at, records.data(), bytes);
    payload->parts[part] = {*at, static_cast<uint32_t>(records.size())};
    *at += bytes;
}

}  // namespace

void CMmrfDpdV8Class::SetDpdCalData(const DpdV8Command& command) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_setDpdReq.partBitmap;
    std::memset(m_setDpdPayload.get(), 0, sizeof *m_setDpdPayload);
    uint32_t at = 0;
    // The plan keeps the records inside the area; the LUT part has none to send.
    if ((bitmap & 1u) != 0) {
        Place(m_bwPart, m_setDpdPayload.get(), 0, &at);
    }
    if ((bitmap & 2u) != 0) {
        Place(m_dpdParts.control, m_setDpdPayload.get(), 1, &at);
    }
    if ((bitmap & 4u) != 0) {
        Place(m_dpdParts.paGain, m_setDpdPayload.get(), 2, &at);
    }
    if ((bitmap & 16u) != 0) {
        Place(m_dpdParts.cheq, m_setDpdPayload.get(), 4, &at);
    }
    m_setDpdReq.last = command.last ? 1 : 0;
    m_setDpdReq.numOfBw = static_cast<uint32_t>(command.count);
    MmrfDpdV8SetCnf confirm{};
    Calls().QUOR_MMRf_SetDpd_V8_r(static_cast<int>(id), kSetDpdTimeoutMs, &m_setDpdReq,
                                  m_setDpdPayload.get(), &confirm);
    const std::string status = StatusText(confirm.statusMsg);
    if (status != "OK") {
        const std::string text =
            std::string("QUOR_MMRf_SetDpd_V8_r with error. status_msg: ") + status;
        LogError(id, "%s", text.c_str());
        Fail(4001, text);
    }
    Log(id, "QUOR_MMRf_SetDpd_V8_r is OK (1)");
}

// ---- the phone's calibration ----

void CMmrfDpdV8Class::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV8Class::StartCalibration()");
    Run("StartCalibration", [&] {
        if (m_bwInfos.empty()) {
            return;
        }
        const MmrfDpdV8StartReq request{m_rat, static_cast<uint16_t>(m_bwInfos.size()),
                                        m_performanceCheck, 0, 0};
        std::vector<MmrfDpdV8BwInfo> entries;
        for (const DpdV8BwInfo& info : m_bwInfos) {
            entries.push_back({info.band, info.compRoute, info.blkNum, 0, info.bwBoundaryKhz});
        }
        const MmrfDpdV8BwList list{entries.data(), static_cast<uint32_t>(entries.size())};
        MmrfDpdV8StartCnf confirm{};
        Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r(static_cast<int>(id), m_startCalTimeoutMs,
                                                      &request, &list, &confirm);
        if (StatusText(confirm.statusMsg) != "OK") {
            const std::string text = DpdV8StartErrorText(confirm);
            LogError(id, "%s", text.c_str());
            Fail(4001, text);
        }
        Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r is OK (1)");
    });
}

// ---- results ----

void CMmrfDpdV8Class::WriteCalibrationData() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV8Class::WriteCalibrationData()");
    Run("WriteCalibrationData", [&] {
        const uint32_t bitmap = m_getCalDataInfo.partBitmap;
        m_getDpdReq = MmrfDpdV8CmdReq{0, static_cast<uint8_t>(m_getCalDataInfo.info & 0xFFu), m_rat,
                                      bitmap, 0};
        for (const DpdV8Command& command : PlanDpdV8Commands(m_bwInfos, bitmap)) {
            m_bwPart.clear();
            uint32_t bytes = 0;
            for (size_t i = command.first; i < command.first + command.count; ++i) {
                const DpdV8BwInfo& info = m_bwInfos[i];
                m_bwPart.push_back({info.band, info.compRoute, info.blkNum, 0, info.bwBoundaryKhz});
                bytes += DpdV8BandwidthBytes(bitmap, info.blkNum);
                Log(id, "num_of_bw = %d, currPduSize = %d", static_cast<int>(i - command.first + 1),
                    static_cast<int>(bytes));
            }
            GetDpdCalData(command);
        }
    });
}

void CMmrfDpdV8Class::GetDpdCalData(const DpdV8Command& command) {
    const uint32_t id = GetHandleId();
    if (m_bwPart.empty()) {
        return;
    }
    m_getDpdCnf = MmrfDpdV8GetCnf{};
    std::memset(m_getDpdPayload.get(), 0, sizeof *m_getDpdPayload);
    m_getDpdReq.last = command.last ? 1 : 0;
    m_getDpdReq.numOfBw = static_cast<uint32_t>(m_bwPart.size());
    const MmrfDpdV8BwList list{m_bwPart.data(), static_cast<uint32_t>(m_bwPart.size())};
    Calls().QUOR_MMRf_GetDpd_V8_r(static_cast<int>(id), kGetDpdTimeoutMs, &m_getDpdReq, &list,
                                  &m_getDpdCnf, m_getDpdPayload.get());
    const std::string status = StatusText(m_getDpdCnf.statusMsg);
    if (status != "OK") {
        const std::string text =
            std::string("QUOR_MMRf_GetDpd_V8_r with error. status_msg: ") + status;
        LogError(id, "%s", text.c_str());
        Fail(4001, text);
    }
    Log(id, "QUOR_MMRf_GetDpd_V8_r is OK (1)");
    const std::pair<int32_t, std::string> mismatch = GetDpdMismatch(command);
    if (mismatch.first != 0) {
        LogError(id, "%s", mismatch.second.c_str());
        Fail(mismatch.first, mismatch.second);
    }
    uint32_t firstBlock = 0;
    for (size_t i = 0; i < command.count; ++i) {
        const DpdV8BwInfo& asked = m_bwInfos[command.first + i];
        const std::string section = FormatDpdSectionName(asked);
        WriteSectionCalDataToFile(section.c_str(), m_bwPart[i], firstBlock);
        firstBlock += asked.blkNum;
    }
}

std::pair<int32_t, std::string> CMmrfDpdV8Class::GetDpdMismatch(const DpdV8Command& command) const {
    const std::string name = kGetCommand;
    if (m_getDpdCnf.numOfBw != m_getDpdReq.numOfBw) {
        return {4001, "QUOR_MMRf_GetDpd_V8_r confirm of num_of_bw(" +
                          std::to_string(m_getDpdCnf.numOfBw) +
                          ") doesn't match request num_of_bw(" +
                          std::to_string(m_getDpdReq.numOfBw) + ")"};
    }
    uint32_t blocks = 0;
    for (size_t i = command.first; i < command.first + command.count; ++i) {
        blocks += m_bwInfos[i].blkNum;
    }
    // Every part the confirm announces holds one record per bandwidth (the bandwidth info) or
    // per block, inside the data area; otherwise its blocks would be filed from elsewhere.
    const uint32_t bitmap = m_getDpdCnf.partBitmap & 31u;
    for (size_t part = 0; part < kMmrfDpdV8Parts; ++part) {
        if ((bitmap >> part & 1u) == 0) {
            continue;
        }
        const MmrfDpdV8PartPair& pair = m_getDpdPayload->parts[part];
        const uint32_t want = part == 0 ? static_cast<uint32_t>(command.count) : blocks;
        const uint64_t end =
            uint64_t{pair.offset} + uint64_t{pair.count} * uint64_t{kDpdV8PartBytes[part]};
        if (pair.count != want || end > kMmrfDpdV8DataBytes) {
            return {4005, name + " part " + std::to_string(part) + " holds " +
                              std::to_string(pair.count) + " records at offset " +
                              std::to_string(pair.offset) + " where the data area has room for " +
                              std::to_string(want) + " of the bandwidths' records"};
        }
    }
    if ((bitmap & 1u) == 0) {
        return {};
    }
    const MmrfDpdV8PartPair& pair = m_getDpdPayload->parts[0];
    for (size_t i = 0; i < command.count; ++i) {
        MmrfDpdV8BwInfo got{};
        std::memcpy(&got, m_getDpdPayload->data + pair.offset + i * sizeof got, sizeof got);
        const DpdV8BwInfo& asked = m_bwInfos[command.first + i];
        if (got.band != asked.band || got.compRoute != asked.compRoute ||
            got.bwBoundaryKhz != asked.bwBoundaryKhz || got.blkNum != asked.blkNum) {
            return {4001,
                    name + " bandwidth " + std::to_string(i) + " (band " +
                        std::to_string(got.band) + ", route " + std::to_string(got.compRoute) +
                        ", " + std::to_string(got.bwBoundaryKhz) + " kHz, " +
                        std::to_string(got.blkNum) + " blocks) does not answer band " +
                        std::to_string(asked.band) + ", route " + std::to_string(asked.compRoute) +
                        ", " + std::to_string(asked.bwBoundaryKhz) + " kHz, " +
                        std::to_string(asked.blkNum) + " blocks"};
        }
    }
    return {};
}

namespace {

// Records `first` to `first + count - 1` of a part the pair places.
template <typename Record>
std::vector<Record> RecordsOf(const MmrfDpdV8Payload& payload, size_t part, uint32_t first,
                              uint32_t count) {
    std::vector<Record> records(count);
    const uint8_t* at = payload.data + payload.parts[part].offset + first * sizeof(Record);
    if (count > 0) {
        std::memcpy(records.data(), at, count * sizeof(Record));
    }
    return records;
}

}  // namespace

void CMmrfDpdV8Class::WriteSectionCalDataToFile(const char* section,
                                                const MmrfDpdV8BwInfo& bandwidth,
                                                uint32_t firstBlock) {
    const uint32_t id = GetHandleId();
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    const uint32_t bitmap = m_getDpdCnf.partBitmap & 31u;
    const uint32_t blocks = std::min<uint32_t>(bandwidth.blkNum, kDpdV8MostRecordBlocks);
    DpdV8BwRecords records;
    const MmrfDpdV8Payload& payload = *m_getDpdPayload;
    if ((bitmap & 2u) != 0) {
        records.control = RecordsOf<MmrfDpdV8Control>(payload, 1, firstBlock, blocks);
    }
    if ((bitmap & 4u) != 0) {
        records.paGain = RecordsOf<MmrfDpdV8PaGain>(payload, 2, firstBlock, blocks);
    }
    if ((bitmap & 8u) != 0) {
        records.lut = RecordsOf<MmrfDpdV8Lut>(payload, 3, firstBlock, blocks);
    }
    if ((bitmap & 16u) != 0) {
        records.cheq = RecordsOf<MmrfDpdV8Cheq>(payload, 4, firstBlock, blocks);
    }
    // A value the file did not take is a result lost: the run fails rather than pass on it.
    for (const auto& key : DpdV8ResultKeys(bandwidth.compRoute, bitmap, records)) {
        if (!CheckCalibrationDataWritten(
                id,
                file->WriteString(section, key.first.c_str(), key.second.c_str()) == E_INI_FILE_OK,
                section)) {
            Fail(3000, ErrorDetailSection(section));
        }
    }
}

}  // namespace QUORCalibrationLibrary
