/*
 * Runs ET calibration of an LTE or NR phone as a sequence of steps that share state in the object.
 * The configuration step reads settings and capability words and builds m_bwInfo, the ordered list
 * of bandwidths that the later steps walk. Initial values are then read from INI sections into
 * m_data and sent, the phone calibrates itself, and the results are fetched back into a fresh
 * m_data and written to the calibration result file. Records in m_data are found by position, so
 * reading, sending, fetching and writing must all follow the order of m_bwInfo.
 */
#include "items/mmrf/mmrf_et_v8_class.h"

#include <algorithm>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_dpd_settings.h"
#include "items/mmrf/mmrf_dpd_v7_config_rows.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// Prefix that Run puts before the bare method name, so the log line and the operation name both
// show the qualified method.
constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfEtCalibrationV8::";
// Limit for the set, get and log commands. The start command uses the configured
// m_startCalTimeoutMs instead, as it waits for the calibration itself.
constexpr unsigned int kCommandTimeoutMs = 5000;
// Capability words (32-bit items of the capability record): the ET log and pattern word at
// LTE byte 316 / NR byte 104, the calibration-by-route word at LTE byte 260 / NR byte 44.
constexpr size_t kLteLogItem = 62;
// The indices count 32-bit words from the start of calibrationItems, not from the start of the
// record. For LTE 316 - 62 * 4 and 260 - 48 * 4 both give 68 as the byte of item 0; for NR 104 -
// 23 * 4 and 44 - 8 * 4 both give 12.
constexpr size_t kNrLogItem = 23;
constexpr size_t kLteRouteItem = 48;
constexpr size_t kNrRouteItem = 8;
// Both bits have to be set, bit 0 and bit 3, so the mask is 9 and is compared for equality. A word
// of 8 alone does not count as support.
constexpr uint32_t kSupportedBits = 1u | (1u << 3);
constexpr uint32_t kPatternBit = 1u << 5;

// Copies a fixed-size message field up to its terminator or its full length, whichever comes
// first, so a field filled to the last character is still read within its bounds.
template <size_t N>
std::string Text(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

}  // namespace

// The two payload buffers are allocated once and live as long as the item; each data command
// reuses them. The start and end status codes and the display name depend on the RAT, so one class
// serves both LTE and NR.
CMmrfEtCalibrationV8::CMmrfEtCalibrationV8(IItemHandle* owner, uint32_t handleId, uint16_t rat)
    : CMmrfEtDpdCommonV8(owner, handleId, rat, false),
      m_setPayload(std::make_unique<MmrfEtV8Payload>()),
      m_getPayload(std::make_unique<MmrfEtV8Payload>()) {
    ICommonInterface::m_startBanner = "-------------- MMRF ET calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET calibration end ---------------";
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7500 : 3232);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7501 : 3233);
    ICommonInterface::m_displayName = rat == kRatLte ? "[LTE ET]" : "[NR ET]";
    std::memset(m_setPayload.get(), 0, sizeof *m_setPayload);
    std::memset(m_getPayload.get(), 0, sizeof *m_getPayload);
    m_enableByRoute = false;
}

CMmrfEtCalibrationV8::~CMmrfEtCalibrationV8() = default;

// Common wrapper of the public steps: it logs the qualified name and hands the body to
// RunItemOperation together with the item's error status. Helpers called from inside a step do not
// wrap themselves again.
template <typename Body>
void CMmrfEtCalibrationV8::Run(const char* method, Body&& body) {
    const std::string name = std::string(kClass) + method;
    Log(GetHandleId(), "%s()", name.c_str());
    RunItemOperation(GetHandleId(), name.c_str(), ICommonInterface::m_errorStatus, [&] { body(); });
}

// Callers put no return after this call and go on to use what they have just found missing, as
// WriteToFile does with calDataFile. They depend on control not coming back from here.
void CMmrfEtCalibrationV8::Fail(int32_t code, const std::string& detail) {
    CMmrfEtDpdCommonV8::Fail(code, detail.c_str());
}

// Reading and writing both take the section name from here, so a bandwidth's initial values and
// its results go under the same name. A name of 127 characters is kept; one of 128 or more gives
// an empty string.
std::string CMmrfEtCalibrationV8::FormatEtSectionName(const EtV8BwInfo& info) const {
    const std::string name = EtV8SectionName(m_rat, info);
    return name.size() < 128 ? name : std::string();
}

bool CMmrfEtCalibrationV8::IsBandSelected(uint16_t band) const {
    return std::find(m_bandList.begin(), m_bandList.end(), band) != m_bandList.end();
}

// ---- configuration and the bandwidths ----

void CMmrfEtCalibrationV8::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", [&] {
        const uint32_t id = GetHandleId();
        namespace rows = dpd_v7_rows;
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        const char* part = IsLteRat() ? "LTE" : "NR";
        const std::string common = std::string(part) + " Common";
        const std::string et = std::string(part) + " ET";
        const ConfigRow bandsRow =
            InSection(WithKey(rows::kBands, IsLteRat() ? "LTE_BAND" : "NR_BAND"), common.c_str());
        LogInfo(id, "User configure band: %s", reader.Raw(bandsRow, nullptr).c_str());
        m_bandList.clear();
        for (int32_t band : reader.IntegerList(bandsRow, nullptr, kMostBands)) {
            m_bandList.push_back(static_cast<uint8_t>(band));
        }
        // The configured value is multiplied by 1000 to get milliseconds: a setting of 30 gives
        // 30000.
        m_startCalTimeoutMs =
            static_cast<uint32_t>(reader.Integer(InSection(rows::kStartTimeout, et.c_str()))) *
            1000u;
        m_performanceCheckSwitch =
            static_cast<uint16_t>(reader.Integer(InSection(rows::kPerformanceCheck, et.c_str())));

        // Both words start at zero, so an LTE phone without a capability record ends with all
        // three feature flags false instead of failing the step.
        uint32_t logWord = 0;
        uint32_t routeWord = 0;
        if (IsLteRat()) {
            const S_LTE_UE_CAPABILITY_RECORD* record = Owner().GetLteUeCapability();
            if (record != nullptr) {
                logWord = record->capability.calibrationItems[kLteLogItem];
                routeWord = record->capability.calibrationItems[kLteRouteItem];
            }
        } else {
            S_NR_UE_CAPABILITY_RECORD record{};
            Owner().GetNrUeCapability(&record);
            logWord = record.capability.calibrationItems[kNrLogItem];
            routeWord = record.capability.calibrationItems[kNrRouteItem];
        }
        // The pattern flag needs bit 5 only, while the other two need bits 0 and 3 of their word.
        // A log word of 0x29 turns on both log and pattern; 0x20 turns on the pattern alone.
        m_getEtCalLogSupported = (logWord & kSupportedBits) == kSupportedBits;
        m_enableByRoute = (routeWord & kSupportedBits) == kSupportedBits;
        m_setPatternData = (logWord & kPatternBit) != 0;
        Log(id, "m_setPatternData: %s", m_setPatternData ? "true" : "false");
        // Missing log support is only noted here; its effect is that StartCalibration skips
        // fetching the log.
        if (!m_getEtCalLogSupported) {
            Log(id,
                "Get ET cal log in calibrationItems in et_special_function_bitmap does not "
                "support");
        }
        if (!m_enableByRoute) {
            Log(id,
                "Enable by route in calibrationItems in et_special_function_bitmap does not "
                "support");
        } else {
            ParseRouteConfig();
        }
        // Has to come last: the selection in GetBWInfo uses the band list filled above, and the
        // route configuration has been read by then if the phone supports it.
        GetBWInfo();
    });
}

// Asks the phone for its routes and its data layout, then reduces the routes to the bandwidths to
// calibrate. The list and both layouts are cleared first, so a repeated configuration does not
// keep entries of the previous one.
void CMmrfEtCalibrationV8::GetBWInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV8::GetBWInfo()");
    m_bwInfo.clear();
    m_setCalDataInfo = MmrfEtV8CalDataInfo{};
    m_getCalDataInfo = MmrfEtV8CalDataInfo{};
    std::vector<MmrfEtV8RouteInfo> routes;
    std::vector<MmrfEtV8CalDataInfo> infos;
    // The second query is sent only if the first succeeded, and either failure ends in the same
    // 4004 below.
    const bool answered =
        IsLteRat() ? QueryLteDynamicMdConfig(Owner(), kDynamicQueryEtV8RouteInfo, &routes) &&
                         QueryLteDynamicMdConfig(Owner(), kDynamicQueryEtV8CalDataInfo, &infos)
                   : QueryNrDynamicMdConfig(Owner(), kDynamicQueryEtV8RouteInfo, &routes) &&
                         QueryNrDynamicMdConfig(Owner(), kDynamicQueryEtV8CalDataInfo, &infos);
    if (!answered) {
        LogError(id, "GetBWInfo() failed");
        Fail(4004, "E_EN_QUERY_V8_ET_ROUTE_INFO or E_EN_QUERY_V8_ET_CAL_DATA_INFO");
    }
    Log(id, "et_route_info size: %d", static_cast<int>(routes.size()));
    for (const MmrfEtV8RouteInfo& route : routes) {
        Log(id, "route: %d, band: %d, bw_segment: %d, et_switch_on: %d,%d,%d,%d,%d",
            route.compRoute, route.band, route.bwCount, static_cast<int>(route.valid[0]),
            static_cast<int>(route.valid[1]), static_cast<int>(route.valid[2]),
            static_cast<int>(route.valid[3]), static_cast<int>(route.valid[4]));
    }
    const DpdV7Selection selection = SelectEtV8Bandwidths(
        routes, m_bandList,
        [&](uint16_t compRoute, uint32_t bwIdx) { return IsCalTheBW(compRoute, bwIdx); });
    if (!selection.refusal.empty()) {
        // No data command could carry it, nor the log and data records describe it.
        LogError(id, "%s", selection.refusal.c_str());
        Fail(4005, selection.refusal);
    }
    // Taken over only after the refusal check, so m_bwInfo never holds a selection that was turned
    // down.
    m_bwInfo = selection.bwInfos;
    for (const EtV8BwInfo& info : m_bwInfo) {
        Log(id,
            "Add BWInfo: band = %d, comp_route = %d, blk_num = %d, bw_boundary_khz = %d, "
            "routeIdxInBand = %d, bwIdxInRoute = %d",
            info.band, info.compRoute, info.blkNum, static_cast<int>(info.bwBoundaryKhz),
            static_cast<int>(info.routeIdxInBand), static_cast<int>(info.bwIdxInRoute));
    }
    if (m_bwInfo.empty()) {
        LogError(id, "No any route is specified to be calibrated.");
        Fail(4005, "No any route is specified to be calibrated.");
    }
    // Type 0 describes the set direction and type 1 the get direction; other types are ignored and
    // a repeated type overwrites the earlier one. The loop works on a copy, so masking the bitmap
    // down to the kinds in kEtV8KindMask leaves the answer itself unchanged. A direction the phone
    // did not describe keeps an empty bitmap.
    for (MmrfEtV8CalDataInfo info : infos) {
        info.partBitmap &= kEtV8KindMask;
        if (info.type == 0) {
            m_setCalDataInfo = info;
        } else if (info.type == 1) {
            m_getCalDataInfo = info;
        }
    }
}

// ---- initial data ----

void CMmrfEtCalibrationV8::PopulateInitialValues() {
    Run("PopulateInitialValues", [&] {
        if (m_setPatternData) {
            SetPatternData(0);
        }
        // Starts from empty lists so that a second run does not find records of the first. All
        // sections are read before SetEtData sends the first command, so a missing section stops
        // the step before any ET data goes out.
        m_data = EtV8KindLists();
        ReadEtSections(Owner().GetIni());
        SetEtData();
    });
}

void CMmrfEtCalibrationV8::ReadEtSections(TIniFile* ini) {
    const uint32_t id = GetHandleId();
    for (const EtV8BwInfo& info : m_bwInfo) {
        const std::string section = FormatEtSectionName(info);
        if (ini == nullptr || !ini->SectionExists(section.c_str())) {
            LogError(id, "ET section: [%s] doesn't exist", section.c_str());
            Fail(2000, ErrorDetailSection(section.c_str()));
        }
        Log(id, "Read: %s", section.c_str());
        DpdV7IniFault fault;
        // The set bitmap tells which kinds are read from the section. On failure the reader
        // describes the problem in fault; its log text may be empty, while code and detail are
        // passed on regardless.
        if (!ReadEtV8Section(ini, ErrorStatus(), section.c_str(), m_setCalDataInfo.partBitmap, info,
                             &m_data, &fault)) {
            if (!fault.log.empty()) {
                LogError(id, "%s", fault.log.c_str());
            }
            Fail(fault.code, fault.detail);
        }
    }
    Log(id,
        "bw_info_1: %d, et_fac_cal_info_2: %d, et_control_3: %d, et_etm_vpa_config_4: %d, "
        "et_tpc_cal_data_5: %d, et_cal_data_6: %d",
        static_cast<int>(m_data[0].size()), static_cast<int>(m_data[1].size()),
        static_cast<int>(m_data[2].size()), static_cast<int>(m_data[3].size()),
        static_cast<int>(m_data[4].size()), static_cast<int>(m_data[5].size()));
}

// Sends the records of m_data in as many commands as PlanEtV8Commands asks for. Commands count in
// bandwidths but the records of most kinds count in blocks, so two positions are kept:
// command.first for the bandwidth and blkStart for the block.
void CMmrfEtCalibrationV8::SetEtData() {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_setCalDataInfo.partBitmap;
    MmrfEtV8CmdReq request{0, static_cast<uint8_t>(m_setCalDataInfo.info & 0xFFu), m_rat, bitmap,
                           0};
    size_t blkStart = 0;
    for (const DpdV8Command& command : PlanEtV8Commands(m_bwInfo, bitmap)) {
        size_t blocks = 0;
        for (size_t i = command.first; i < command.first + command.count; ++i) {
            blocks += m_bwInfo[i].blkNum;
        }
        Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(command.count),
            static_cast<int>(command.bytes));
        std::string fault;
        if (!PackEtV8Command(m_data, bitmap, command.first, command.count, blkStart, blocks,
                             m_setPayload.get(), &fault)) {
            LogError(id, "%s", fault.c_str());
            Fail(4005, fault);
        }
        // Marks the final command of the sequence for the phone; all earlier ones carry 0.
        request.last = command.last ? 1 : 0;
        request.numOfBw = static_cast<uint32_t>(command.count);
        MmrfEtV8SetCnf confirm{};
        Calls().QUOR_MMRf_SetEt_V8_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                     m_setPayload.get(), &confirm);
        // The confirm reports its outcome as text, and anything other than exactly "OK" ends the
        // step with 4001 before the next command is sent.
        const std::string status = Text(confirm.statusMsg);
        if (status != "OK") {
            const std::string text =
                std::string("QUOR_MMRf_SetEt_V8_r() with error. status_msg: ") + status;
            LogError(id, "%s", text.c_str());
            Fail(4001, text);
        }
        // Moves past the blocks just sent. If the first command carried bandwidths of 2 and 3
        // blocks, the second one starts at block 5.
        blkStart += blocks;
    }
}

// ---- the phone's calibration ----

void CMmrfEtCalibrationV8::StartCalibration() {
    Run("StartCalibration", [&] {
        const uint32_t id = GetHandleId();
        if (m_bwInfo.empty()) {
            return;
        }
        MmrfEtV8StartReq request{};
        request.rat = m_rat;
        request.numOfBw = static_cast<uint16_t>(m_bwInfo.size());
        request.performanceCheck = m_performanceCheckSwitch;
        std::vector<MmrfEtV8BwInfo> entries;
        for (const EtV8BwInfo& info : m_bwInfo) {
            entries.push_back({info.band, info.compRoute, info.blkNum, 0, info.bwBoundaryKhz});
        }
        // Holds a pointer into entries, so it is built only after the last push_back, which could
        // move the storage, and entries must outlive the call.
        const MmrfEtV8BwList list{entries.data(), static_cast<uint32_t>(entries.size())};
        MmrfEtV8StartCnf confirm{};
        const QUOR_RESULT result = RecordingCalls().QUOR_MMRf_StartEtFacCal_V8_r(
            static_cast<int>(id), m_startCalTimeoutMs, &request, &list, &confirm);
        // This flag collects two kinds of failure: the command itself failing here, and a confirm
        // that reports a failed calibration, for which HandleStartFacCalCnf clears it.
        m_startCmdSucceeded = result == 0;
        // A failed command's zeroed confirm is not judged: it would replace the command's own
        // failure by an empty status.
        if (m_startCmdSucceeded) {
            HandleStartFacCalCnf(confirm);
        }
        // Fetched after a failed calibration too, because the log is most useful then. That is why
        // the failure is thrown only after this point.
        if (m_getEtCalLogSupported) {
            GetEtCalibrationLog();
        }
        if (!m_startCmdSucceeded) {
            throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
        }
    });
}

// Judges the confirm of a start command that went through: status 1 is a pass, anything else is
// recorded as 4001. It uses SetError rather than Fail so that it returns to StartCalibration,
// which still has to fetch the log before it throws.
void CMmrfEtCalibrationV8::HandleStartFacCalCnf(const MmrfEtV8StartCnf& confirm) {
    if (confirm.status == 1) {
        return;
    }
    const uint32_t id = GetHandleId();
    const std::string text =
        std::string("QUOR_MMRf_StartEtFacCal_V8_r(), status_msg: MMET_TEST_ET_CAL_") +
        Text(confirm.statusMsg) + ", err_num: " + std::to_string(confirm.errNum) +
        ", rat_idx: " + std::to_string(confirm.ratIdx);
    ICommonInterface::m_errorStatus.SetError(4001, text.c_str());
    LogError(id, "%s() %s", "QUORCalibrationLibrary::CMmrfEtCalibrationV8::HandleStartFacCalCnf",
             ICommonInterface::m_errorStatus.GetStatusText());
    // The count comes from the phone, so it is held to kMmrfEtV8StartErrors before the entries are
    // read. The status text above still shows the count as reported.
    const size_t errors = std::min<size_t>(confirm.errNum, kMmrfEtV8StartErrors);
    for (const std::string& line : EtStartErrorLines(confirm.errors, errors)) {
        LogError(id, "%s", line.c_str());
    }
    m_startCmdSucceeded = false;
}

void CMmrfEtCalibrationV8::GetEtCalibrationLog() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV8::GetEtCalibrationLog()");
    auto log = std::make_unique<MmrfEtV8LogBuffer>();
    // Each group becomes one request with one entry per block. The entries are written by index
    // alone, so the planner has to keep a group within the size of request.entries.
    for (const std::vector<EtV8LogBlock>& blocks : PlanEtV8LogRequests(m_bwInfo)) {
        MmrfEtV8LogReq request{};
        request.rat = m_rat;
        request.numOfEntries = static_cast<uint16_t>(blocks.size());
        for (size_t e = 0; e < blocks.size(); ++e) {
            const EtV8BwInfo& info = m_bwInfo[blocks[e].bandwidth];
            request.entries[e].band = info.band;
            request.entries[e].compRoute = info.compRoute;
            request.entries[e].blockIdx = blocks[e].block;
            request.entries[e].bwBoundaryKhz = info.bwBoundaryKhz;
            // One line per bandwidth of the request, once its blocks are in.
            if (e + 1 == blocks.size() || blocks[e + 1].bandwidth != blocks[e].bandwidth) {
                // The last number counts the entries filled so far in this request, not the blocks
                // of this bandwidth: bandwidths of 2 and 3 blocks in one request print 2 and then
                // 5.
                Log(id, "index = %d, total_blk_num = %d, currBlkNum = %d",
                    static_cast<int>(blocks[e].bandwidth), info.blkNum, static_cast<int>(e + 1));
            }
        }
        MmrfEtV8LogCnf confirm{};
        std::memset(log.get(), 0, sizeof *log);
        // The log only prints: a failure ends the printing and never the calibration.
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetEtCalibrationLog_V8_r(
            static_cast<int>(id), kCommandTimeoutMs, &request, &confirm, log.get());
        const char* text = result != 0 ? ReturnedCalls().QUOR_GetErrorString(result) : nullptr;
        if (!EtLogAnswered(id, "QUOR_MMRf_GetEtCalibrationLog_V8_r failed (%d) %s", result, text,
                           request.rat, request.numOfEntries, confirm)) {
            return;
        }
        LogEtLines(id, EtCalibrationLogLines(IsLteRat(), confirm, log->records, false));
    }
}

// ---- calibrated data ----

void CMmrfEtCalibrationV8::WriteCalibrationData() {
    Run("WriteCalibrationData", [&] {
        // Drops the initial values that were sent, so that what is written afterwards comes from
        // the phone and block positions count from 0 again.
        m_data = EtV8KindLists();
        GetEtData();
        WriteToFile(Owner().GetCalibrationResult());
    });
}

void CMmrfEtCalibrationV8::GetEtData() {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_getCalDataInfo.partBitmap;
    MmrfEtV8CmdReq request{0, static_cast<uint8_t>(m_getCalDataInfo.info & 0xFFu), m_rat, bitmap,
                           0};
    for (const DpdV8Command& command : PlanEtV8Commands(m_bwInfo, bitmap)) {
        std::vector<MmrfEtV8BwInfo> list;
        size_t blocks = 0;
        for (size_t i = command.first; i < command.first + command.count; ++i) {
            const EtV8BwInfo& info = m_bwInfo[i];
            list.push_back({info.band, info.compRoute, info.blkNum, 0, info.bwBoundaryKhz});
            // Kind 0 is not taken from the answer: its record is built here from the bandwidth,
            // one per bandwidth, while the other kinds hold one record per block.
            m_data[0].push_back(EtV8BwInfoRecord(info));
            blocks += info.blkNum;
        }
        Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(command.count),
            static_cast<int>(command.bytes));
        request.last = command.last ? 1 : 0;
        request.numOfBw = static_cast<uint32_t>(command.count);
        const MmrfEtV8BwList bandwidths{list.data(), static_cast<uint32_t>(list.size())};
        MmrfEtV8GetCnf confirm{};
        // The buffer is shared by all commands of the loop, so it is cleared to keep the previous
        // answer from showing through a shorter one.
        std::memset(m_getPayload.get(), 0, sizeof *m_getPayload);
        Calls().QUOR_MMRf_GetEt_V8_r(static_cast<int>(id), kCommandTimeoutMs, &request, &bandwidths,
                                     &confirm, m_getPayload.get());
        const std::string status = Text(confirm.statusMsg);
        std::string text;
        if (status != "OK") {
            text = std::string("QUOR_MMRf_GetEt_V8_r() with error. status_msg: ") + status;
        } else if (confirm.numOfBw != request.numOfBw) {
            text = std::string("QUOR_MMRf_GetEt_V8_r() with error. confirm of num_of_bw(") +
                   std::to_string(confirm.numOfBw) + ") doesn't match request num_of_bw(" +
                   std::to_string(request.numOfBw) + ")";
        }
        // Both checks come before unpacking. An answer for a different number of bandwidths would
        // shift the records of everything that follows, since they are matched by position only.
        if (!text.empty()) {
            LogError(id, "%s", text.c_str());
            Fail(4001, text);
        }
        std::string fault;
        if (!UnpackEtV8Answer(*m_getPayload, bitmap, blocks, &m_data, &fault)) {
            // Filing records from outside the answer would write another bandwidth's data.
            LogError(id, "QUOR_MMRf_GetEt_V8_r() %s", fault.c_str());
            Fail(4005, std::string("QUOR_MMRf_GetEt_V8_r() ") + fault);
        }
    }
}

// Writes one section per bandwidth, walking m_data by block position in the order GetEtData filled
// it. Sections written before a failure are not taken back here.
void CMmrfEtCalibrationV8::WriteToFile(TIniFile* calDataFile) {
    const uint32_t id = GetHandleId();
    if (calDataFile == nullptr) {
        Fail(3000, ErrorDetailNullPointer("calDataFile"));
    }
    const uint32_t bitmap = m_getCalDataInfo.partBitmap;
    size_t blkStart = 0;
    for (const EtV8BwInfo& info : m_bwInfo) {
        const std::string section = FormatEtSectionName(info);
        // The fac-cal info must hold the bandwidth's blocks; every other kind written must too,
        // or its keys would be read from past its records.
        for (unsigned k = 1; k < kMmrfEtV8Kinds; ++k) {
            // Kind k is present when bit k of the bitmap is set; kind 1 is checked regardless.
            // With blkStart at 5 and a bandwidth of 3 blocks, a list needs at least 8 records. The
            // check runs before the first key of the section is written.
            if ((k == 1 || (bitmap >> k & 1u) != 0) && m_data[k].size() < blkStart + info.blkNum) {
                const std::string text = "CMmrfEtCalibrationV8::WriteToFile() size(" +
                                         std::to_string(blkStart + info.blkNum) + ") exceeds " +
                                         std::to_string(m_data[k].size());
                LogError(id, "%s", text.c_str());
                Fail(3000, text);
            }
        }
        Log(id, "Write: %s", section.c_str());
        for (const auto& key : EtV8SectionKeys(m_data, bitmap, blkStart, info)) {
            // A value the file did not take is a result lost: the run fails, not passes.
            if (!CheckCalibrationDataWritten(
                    id,
                    calDataFile->WriteString(section.c_str(), key.first.c_str(),
                                             key.second.c_str()) == E_INI_FILE_OK,
                    section.c_str())) {
                Fail(3000, ErrorDetailSection(section.c_str()));
            }
        }
        // Advances by this bandwidth's blocks even when some kinds are absent, so the next section
        // reads its own records.
        blkStart += info.blkNum;
    }
}

}  // namespace QUORCalibrationLibrary
