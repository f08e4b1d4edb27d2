/*
 * Drives the ET calibration of one RAT through the version 9 commands. ParseCalibrationConfig must
 * come first, as it fills the bandwidth list and the access words; then PopulateInitialValues
 * sends the file's data, StartCalibration lets the phone calibrate, and WriteCalibrationData reads
 * the results back and files them. The operator slots at the end reuse the same steps for single
 * transfers. All paths share m_blocks, one record list per kind in bandwidth order, and each
 * bandwidth's hasData, which tells whether it has records there; the two must change together.
 */
#include "items/mmrf/mmrf_et_v9_class.h"

#include <algorithm>
#include <cstring>

#include "caldata/cal_data_capability_items.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "items/mmrf/mmrf_et_v9_steps.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// Run puts this before the method name, so the log line and the name given to RunItemOperation are
// the same.
constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfEtCalibrationV9::";
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr const char* kDispersionSection = "[ET Gain Dispersion and Gain Peaking]";
constexpr const char* kCalDataSection = "[ET Calibration Data]";
constexpr int kReportItemKey = 27;
constexpr int kReportUnitKey = 28;
constexpr int kReportValueKey = 31;
// Multi-mode RF capability items: the pattern version and the purified tuning data.
constexpr size_t kMmrfPatternVersionItem = kMmrfItemDpdDownloadPatternVersion;
constexpr size_t kMmrfPurifyTuningItem = kMmrfItemCalDataPurifyRfTuningData;

using K = ConfigKind;
// clang-format off
constexpr ConfigRow kBandsRow{"LTE Common", "LTE_BAND", K::kIntegerList, "", 0, 65535, "1,2,3,4,5",
                              "the ET bands"};
// The rows name the LTE sections, and ParseCalibrationConfig redirects them for NR. The upper
// limit keeps the conversion to milliseconds within 32 bits: 4,294,967 s become 4,294,967,000 ms,
// while one second more would pass 4,294,967,295.
constexpr ConfigRow kStartTimeoutRow{"LTE ET", "Start Cal Timeout", K::kInteger, "s", 0, 4294967,
                                     "90", "the start command's time-out"};
// The limit of 65535 matches the 16-bit control word that the value is cast to.
constexpr ConfigRow kControlRow{"LTE ET", "Performance check switch", K::kInteger, "", 0, 65535,
                                "0", "the start request's control word"};
constexpr ConfigRow kDispersionRow{"LTE ET", "Dispersion and peaking check switch", K::kInteger,
                                   "", 0, 65535, "0", "the gain-dispersion check"};
constexpr ConfigRow kExportRow{"LTE ET", "Export Cal Data", K::kFlag, "", 0, 0, "0",
                               "the export of the results as report rows"};
// This row keeps its own section for both RATs. It is read in the init mode alone.
constexpr ConfigRow kWaterfallShareRow{"ET Common", "LTE_NR_ET_WATERFALL_SHARE", K::kFlag, "", 0,
                                       0, "0", "the shared waterfall bit of the control word"};
// clang-format on

template <size_t N>
std::string Text(const char (&text)[N]) {
    // The length is bounded by the array, so a status text that fills its field without a
    // terminating zero is not read past the end.
    return std::string(text, strnlen(text, N));
}

// The operator slots pass the kind as the pointer's own value. It is converted, never
// dereferenced.
uint32_t KindOf(const void* argument) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
}

std::string Cut(const std::string& text, size_t most) {
    return text.substr(0, std::min(text.size(), most));
}

// The line of each bandwidth joining a PDU: the PDU's bandwidths and bytes so far.
void LogPduGrowth(uint32_t handleId, const std::vector<uint32_t>& bytes,
                  const DpdV8Command& command) {
    // The sum restarts with each command: sizes of 3000 and 4000 bytes in one command log 3000 and
    // then 7000.
    uint32_t size = 0;
    for (size_t k = command.first; k < command.first + command.count; ++k) {
        size += bytes[k];
        Log(handleId, "num_of_bw: %d, currPduSize: %d", static_cast<int>(k - command.first + 1),
            static_cast<int>(size));
    }
}

}  // namespace

// Both PDU buffers are allocated once and zeroed here. Routes are not filtered until the phone's
// features ask for it.
CMmrfEtCalibrationV9::CMmrfEtCalibrationV9(IItemHandle* owner, uint32_t handleId, uint16_t rat)
    : CMmrfEtDpdCommonV9(owner, handleId, rat, false),
      m_setPdu(std::make_unique<MmrfEtV9Pdu>()),
      m_getPdu(std::make_unique<MmrfEtV9Pdu>()) {
    ICommonInterface::m_startBanner = "-------------- MMRF ET calibration start V9 --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET calibration end V9 ---------------";
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7500 : 3232);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7501 : 3233);
    ICommonInterface::m_displayName = rat == kRatLte ? "[LTE ET]" : "[NR ET]";
    std::memset(m_setPdu.get(), 0, sizeof *m_setPdu);
    std::memset(m_getPdu.get(), 0, sizeof *m_getPdu);
    m_enableByRoute = false;
    Reports().SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    Reports().PrintReportTypeInformation();
}

CMmrfEtCalibrationV9::~CMmrfEtCalibrationV9() = default;

// Common frame of the public steps: it logs the full method name and hands the body to
// RunItemOperation with the item's error status. A `return` inside a body leaves just that body.
template <typename Body>
void CMmrfEtCalibrationV9::Run(const char* method, Body&& body) {
    const std::string name = std::string(kClass) + method;
    Log(GetHandleId(), "%s()", name.c_str());
    RunItemOperation(GetHandleId(), name.c_str(), ICommonInterface::m_errorStatus, [&] { body(); });
}

// Callers rely on this not returning. ReadAllSections, for one, uses `file` straight after the
// null check that calls it.
void CMmrfEtCalibrationV9::Fail(int32_t code, const std::string& detail) {
    CMmrfEtDpdCommonV8::Fail(code, detail.c_str());
}

// Asks the owner for the capability afresh at each call and does no range check, so `index` must
// be a valid item. The cast is there because Owner() is used from a const method.
uint32_t CMmrfEtCalibrationV9::MmrfItem(size_t index) const {
    S_MMRF_UE_CAPABILITY capability{};
    const_cast<CMmrfEtCalibrationV9*>(this)->Owner().GetMmrfUeCapability(&capability);
    return capability.items[index];
}

// Bit 0 alone decides; the other bits of the item are ignored.
bool CMmrfEtCalibrationV9::PurifiesTuningData() const {
    return (MmrfItem(kMmrfPurifyTuningItem) & 1u) != 0;
}

// The tuning name applies in tuning mode, and also while initial values are handled if the phone
// purifies its tuning data and calibration-data mode is off. The mode flags must therefore be set
// before a section is looked up.
std::string CMmrfEtCalibrationV9::SectionName(const EtV9BwInfo& info) const {
    const bool tuning =
        m_tuningDataMode || (!m_calDataMode && m_initialValueMode && PurifiesTuningData());
    return Cut(EtV9SectionName(m_rat, info, tuning), 127);
}

// ---- configuration and the bandwidths ----

void CMmrfEtCalibrationV9::ParseCalibrationConfig() {
    // The order matters here: the user's bands and the by-route setting have to be known before
    // GetBWInfo selects bandwidths, and GetBWInfo has to run before the access words are picked.
    Run("ParseCalibrationConfig", [&] {
        const uint32_t id = GetHandleId();
        ConfigReader reader(Owner().GetCfg(), ErrorStatus());
        const char* part = IsLteRat() ? "LTE" : "NR";
        const std::string common = std::string(part) + " Common";
        const std::string et = std::string(part) + " ET";
        const ConfigRow bandsRow =
            InSection(WithKey(kBandsRow, IsLteRat() ? "LTE_BAND" : "NR_BAND"), common.c_str());
        // The file gives seconds and the start command takes milliseconds; the default of 90
        // becomes 90,000.
        m_startCalTimeout =
            static_cast<uint32_t>(reader.Integer(InSection(kStartTimeoutRow, et.c_str()))) * 1000u;
        m_etControl = static_cast<uint16_t>(reader.Integer(InSection(kControlRow, et.c_str())));
        m_dispersionCheck =
            static_cast<uint16_t>(reader.Integer(InSection(kDispersionRow, et.c_str())));
        m_exportCalData = reader.Flag(InSection(kExportRow, et.c_str()));
        // Bits 2 and 3 are overwritten whatever the file says. A configured 15 becomes 3 outside
        // the init mode; inside it the result is 11, or 15 with the waterfall flag on.
        SetBitValue(&m_etControl, 3, m_etDpdInitMode ? 1 : 0);
        SetBitValue(&m_etControl, 2, 0);
        if (m_etDpdInitMode) {
            SetBitValue(&m_etControl, 2, reader.Flag(kWaterfallShareRow) ? 1 : 0);
        }
        LogInfo(id, "User configure band: %s", reader.Raw(bandsRow, nullptr).c_str());
        // Emptied first, so that parsing the configuration again does not add the bands a second
        // time.
        m_userBands.clear();
        for (int32_t band : reader.IntegerList(bandsRow, nullptr, kMostBands)) {
            m_userBands.push_back(static_cast<uint16_t>(band));
        }
        ReadEtFeatureSupport(false);
        GetBWInfo(false);
        // GetBWInfo resets these two words and refills the table, so an earlier assignment would
        // be lost.
        m_setAccess = m_calDataAccess[kEtV9FactorySet];
        m_getAccess = m_calDataAccess[kEtV9FactoryGet];
    });
}

// With `allRoutes` the by-route setting is dropped and the method returns before the route
// configuration is parsed. The operator slots use it that way to reach all routes.
void CMmrfEtCalibrationV9::ReadEtFeatureSupport(bool allRoutes) {
    const uint32_t id = GetHandleId();
    // The callback lets the feature query fetch the expend-log details through GetExpendLogInfo.
    const EtV9Features features =
        ReadEtV9Features(Owner(), id, IsLteRat(), m_dispersionCheck, [&] { GetExpendLogInfo(); });
    m_getCalLog = features.calLog;
    m_expendLogSupport = features.expendLogType;
    // The flag is raised here but not lowered when the phone lacks the feature; a value set
    // earlier stays unless `allRoutes` clears it below.
    if (features.enableByRoute) {
        m_enableByRoute = true;
    }
    m_setPatternData = features.setPattern;
    if (allRoutes) {
        m_enableByRoute = false;
    }
    if (!m_getCalLog) {
        Log(id,
            "Get ET cal log in calibrationItems in et_special_function_bitmap does not support");
    }
    if (!m_enableByRoute) {
        Log(id,
            "Enable by route in calibrationItems in et_special_function_bitmap does not support");
        return;
    }
    ParseRouteConfig();
}

// Rebuilds the bandwidth list and the access table from the phone's answers. For a calibration run
// a refusal or an empty selection is an error; with `allRoutes` both are merely logged, and the
// bandwidths that were selected stay usable.
void CMmrfEtCalibrationV9::GetBWInfo(bool allRoutes) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV9::GetBWInfo()");
    // The old state goes before the query, so a failed query does not leave bandwidths or access
    // words of an earlier run behind.
    m_bwInfoList.clear();
    m_setAccess = MmrfEtV9CalDataAccess{};
    m_getAccess = MmrfEtV9CalDataAccess{};
    m_calDataAccess = EtV9AccessTable{};
    std::vector<MmrfEtV9RouteInfo> routes;
    std::vector<MmrfEtV9CalDataAccess> access;
    const bool answered = QueryEtV9RoutesAndAccess(Owner(), IsLteRat(), &routes, &access);
    if (!answered) {
        LogError(id, "GetBWInfo() failed");
        Fail(4004, "E_EN_QUERY_V9_ET_ROUTE_INFO or E_EN_QUERY_V9_ET_CAL_DATA_INFO");
    }
    m_calDataAccess = EtV9AccessTableOf(access);
    // Phones recognised by IsEtV9ElvaR have an extra check of the access table, and a refusal ends
    // the step before any bandwidth is selected.
    if (IsEtV9ElvaR(GetEtCapabilityParameter())) {
        const std::string refusal = EtV9ElvaRAccessRefusal(m_calDataAccess);
        if (!refusal.empty()) {
            LogError(id, "%s", refusal.c_str());
            Fail(4004, refusal);
        }
    }
    const EtV9Selection selection =
        SelectEtV9Bandwidths(routes, m_userBands, allRoutes,
                             [&](uint16_t cid, uint32_t bwIdx) { return IsCalTheBW(cid, bwIdx); });
    for (const std::string& line : selection.log) {
        Log(id, "%s", line.c_str());
    }
    if (!selection.refusals.empty()) {
        // No block record holds more than four blocks: such a bandwidth could never be sent.
        for (const std::string& refusal : selection.refusals) {
            LogError(id, "%s", refusal.c_str());
        }
        // The first refusal becomes the error text, after all of them have been logged.
        if (!allRoutes) {
            Fail(4005, selection.refusals.front());
        }
    }
    m_bwInfoList = selection.bwInfos;
    // With `allRoutes` an empty list is accepted, and the loops over the bandwidths then have
    // nothing to do.
    if (m_bwInfoList.empty()) {
        LogError(id, "No any route is specified to be calibrated.");
        if (!allRoutes) {
            Fail(4005, "No any route is specified to be calibrated.");
        }
    }
}

void CMmrfEtCalibrationV9::GetExpendLogInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV9::GetExpendLogInfo()");
    const MmrfEtV9ExpendLogInfo info = QueryEtV9ExpendLogInfo(Owner(), id, IsLteRat());
    // An answer with both words zero is not stored, so details from an earlier query are kept.
    if (info.bitmap != 0 || info.word0 != 0) {
        m_expendLogInfo = info;
    }
    // The bitmap is judged just for these phones and when it is not zero; otherwise
    // m_expendLogBitmapOk keeps its value. A refusal here does not stop the item: StartCalibration
    // sees the flag and runs without the expend log.
    if (m_expendLogInfo.bitmap != 0 && IsEtV9ElvaR(GetEtCapabilityParameter())) {
        Log(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV9::LogBitmapCheckSeq()");
        std::string refusal;
        m_expendLogBitmapOk = EtV9ExpendLogBitmapOk(m_expendLogInfo.bitmap, &refusal);
        if (!m_expendLogBitmapOk) {
            LogError(id, "%s", refusal.c_str());
        }
    }
}

// ---- block storage and the file sections ----

void CMmrfEtCalibrationV9::ClearAllBlocks() {
    // Lists and flags are reset together. Record positions are found by adding up the blocks of
    // bandwidths with hasData set, so a flag that outlived its records would shift all later
    // positions.
    for (auto& list : m_blocks) {
        list.clear();
    }
    for (auto& list : m_expendLogBlocks) {
        list.clear();
    }
    for (EtV9BwInfo& info : m_bwInfoList) {
        info.hasData = false;
    }
}

// Appends the records of each bandwidth's section to m_blocks, so the caller clears the lists
// first. `lenient` serves the import from a file, which may hold sections for some of the
// bandwidths: a missing one is logged and passed over.
void CMmrfEtCalibrationV9::ReadAllSections(TIniFile* file, bool lenient) {
    const uint32_t id = GetHandleId();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    for (EtV9BwInfo& info : m_bwInfoList) {
        const std::string section = SectionName(info);
        const bool exists = file->SectionExists(section.c_str());
        if (!exists) {
            LogError(id, "ET section: [%s] doesn't exist", section.c_str());
            // With bitmap 1 just the bandwidth info is asked for, and a missing section is then no
            // reason to stop. With any other bitmap it is an error.
            if (!lenient && m_setAccess.bitmap != 1) {
                Fail(2000, ErrorDetailSection(section.c_str()));
            }
            // The bandwidth keeps hasData false and adds no records, so later steps skip it
            // without counting its blocks.
            if (lenient) {
                continue;
            }
        }
        Log(id, "Read: %s", section.c_str());
        DpdV7IniFault fault;
        std::vector<std::string> notes;
        const bool read = ReadEtV9Section(file, ErrorStatus(), section.c_str(), m_setAccess.bitmap,
                                          info, m_operatorReady, &m_blocks, &fault, &notes);
        // Notes are logged before the result is looked at, so they also appear when the section is
        // refused.
        for (const std::string& note : notes) {
            LogError(id, "%s", note.c_str());
        }
        if (!read) {
            const std::string method = std::string(
                "QUORCalibrationLibrary::CMmrfEtCalibrationV9::ReadSectionCalDataFromFile");
            // Tests whether the log text begins with "Number of". Such a line is logged as it
            // stands; for other faults the status is set first, so that its full text can be
            // logged.
            if (fault.log.rfind("Number of", 0) == 0) {
                LogError(id, "%s", fault.log.c_str());
            } else {
                ICommonInterface::m_errorStatus.SetError(fault.code, fault.detail.c_str());
                LogError(id, "%s() %s", method.c_str(),
                         ICommonInterface::m_errorStatus.GetStatusText());
            }
            Fail(fault.code, fault.detail);
        }
        // Set after the read succeeded, when the records of this bandwidth are in the lists.
        info.hasData = true;
    }
    // The numbers in the labels are one higher than the list index: bw_info_1 is m_blocks[0].
    Log(id,
        "bw_info_1: %d, et_fac_cal_info_2: %d, et_control_3: %d, et_etm_vpa_config_4: %d, "
        "et_tpc_cal_data_5: %d, et_cal_data_6: %d",
        static_cast<int>(m_blocks[0].size()), static_cast<int>(m_blocks[1].size()),
        static_cast<int>(m_blocks[2].size()), static_cast<int>(m_blocks[3].size()),
        static_cast<int>(m_blocks[4].size()), static_cast<int>(m_blocks[5].size()));
}

// Writes the stored records as one section per bandwidth. `block` is the position of the
// bandwidth's first record and moves on by its block count, so the records must lie in the order
// of m_bwInfoList.
void CMmrfEtCalibrationV9::WriteToFile(TIniFile* file) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV9::WriteToFile()");
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    const uint32_t bitmap = m_getAccess.bitmap;
    // The index key is left out for a phone that purifies its tuning data, except in tuning mode.
    const bool calibrationIdx = m_tuningDataMode || !PurifiesTuningData();
    size_t block = 0;
    for (size_t i = 0; i < m_bwInfoList.size(); ++i) {
        const EtV9BwInfo& info = m_bwInfoList[i];
        // A bandwidth without data has no records in the lists, so `block` must not advance for
        // it.
        if (!info.hasData) {
            continue;
        }
        const std::string section = SectionName(info);
        for (unsigned t = 1; t < kEtV9Kinds; ++t) {
            // Checks each requested kind before the section is written: with `block` at 3 and 2
            // blocks to come, a list needs at least 5 records. Kind 0 is not tested because it
            // holds one record per bandwidth.
            if ((bitmap >> t & 1u) != 0 && m_blocks[t].size() < block + info.blkNum) {
                char text[128];
                std::snprintf(text, sizeof text,
                              "CMmrfEtCalibrationV9::WriteToFile() BW block size(%u) exceeds %u.",
                              static_cast<unsigned>(block + info.blkNum),
                              static_cast<unsigned>(m_blocks[t].size()));
                LogError(id, "%s", text);
                Fail(3000,
                     std::string("QUORCalibrationLibrary::CMmrfEtCalibrationV9::WriteToFile"));
            }
        }
        Log(id, "Write: %s", section.c_str());
        for (const auto& key : EtV9SectionKeys(m_blocks, bitmap, block, info, calibrationIdx)) {
            // The first key that cannot be written ends the step; keys and sections written before
            // it stay in the file object.
            const bool written = file->WriteString(section.c_str(), key.first.c_str(),
                                                   key.second.c_str()) == E_INI_FILE_OK;
            if (!CheckCalibrationDataWritten(id, written, section.c_str())) {
                Fail(3000, ErrorDetailSection(section.c_str()));
            }
        }
        if (m_exportCalData) {
            ExportToCsvAndCB(EtV9ReportKey(m_rat, info), i, block);
        }
        block += info.blkNum;
    }
}

// ---- initial data ----

void CMmrfEtCalibrationV9::PopulateInitialValues() {
    // The mode flag comes first because SectionName depends on it when the sections are read. The
    // pattern, where the phone wants one, is sent ahead of the initial data.
    Run("PopulateInitialValues", [&] {
        m_initialValueMode = true;
        if (m_setPatternData) {
            // Takes the 15 bits from bit 2 upward: an item value of 21 gives 5.
            SetPatternData(0, MmrfItem(kMmrfPatternVersionItem) >> 2 & 0x7FFFu);
        }
        ClearAllBlocks();
        ReadAllSections(Owner().GetIni(), false);
        WriteAllEtData();
    });
}

// Sends the stored records in commands of whole bandwidths and leaves out those without data. It
// reads m_blocks without changing it, so the records can come from any step that filled the lists.
void CMmrfEtCalibrationV9::WriteAllEtData() {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_setAccess.bitmap;
    std::vector<size_t> taking;
    std::vector<uint32_t> bytes;
    for (size_t i = 0; i < m_bwInfoList.size(); ++i) {
        if (m_bwInfoList[i].hasData) {
            taking.push_back(i);
            bytes.push_back(EtV9BandwidthBytes(bitmap, m_bwInfoList[i].blkNum));
        }
    }
    // Records lie in storage only for the bandwidths that took part, in order.
    size_t firstRecord = 0;
    // Planned commands count within `taking`, not within m_bwInfoList. For block counts 2, 1 and 4
    // with no data for the second, `taking` is {0, 2}; if both fit in one command, it carries 2
    // bandwidth records and 6 blocks.
    size_t firstBlock = 0;
    for (const DpdV8Command& command : PlanWholeBandwidthCommands(bytes)) {
        size_t blocks = 0;
        for (size_t k = command.first; k < command.first + command.count; ++k) {
            blocks += m_bwInfoList[taking[k]].blkNum;
        }
        LogPduGrowth(id, bytes, command);
        SetEtPdu(firstRecord, command.count, firstBlock, blocks, command.last);
        firstRecord += command.count;
        firstBlock += blocks;
    }
}

// Fills one PDU from the lists and sends it. `firstBw` counts the stored bandwidth records and
// `firstBlock` the stored block records, which differ as soon as a bandwidth has more than one
// block.
void CMmrfEtCalibrationV9::SetEtPdu(size_t firstBw, size_t numBw, size_t firstBlock,
                                    size_t numBlocks, bool last) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_setAccess.bitmap;
    // The result is the number of the kind that lacks records, or negative when the PDU is
    // complete. Kind 0 is a valid fault, hence the comparison with zero.
    const int missing =
        FillEtV9Pdu(m_blocks, bitmap, firstBw, numBw, firstBlock, numBlocks, m_setPdu.get());
    if (missing >= 0) {
        const size_t first = missing == 0 ? firstBw : firstBlock;
        LogError(id, "GetBlockData(%d, %d) fail", missing, static_cast<int>(first));
        Fail(3000, ErrorDetailNullPointer("blkData"));
    }
    // The first member is 1 in the final command of the transfer and 0 in those before it. Of the
    // access entry's second word the low byte is sent.
    const MmrfEtV9Req request{static_cast<uint8_t>(last ? 1 : 0),
                              static_cast<uint8_t>(m_setAccess.word2 & 0xFFu), m_rat, bitmap,
                              static_cast<uint32_t>(numBw)};
    MmrfEtV9SetCnf confirm{};
    Calls().QUOR_MMRf_SetEt_V9_r(static_cast<int>(id), kCommandTimeoutMs, &request, m_setPdu.get(),
                                 &confirm);
    const std::string status = Text(confirm.statusMsg);
    // Any text other than exactly "OK" is a failure, an empty one included.
    if (status != "OK") {
        const std::string text =
            Cut(std::string("QUOR_MMRf_SetEt_V9_r with error. status_msg: ") + status, 100);
        LogError(id, "%s", text.c_str());
        Fail(4001, text);
    }
}

// Stores and logs the failure but returns, so the caller can go on.
void CMmrfEtCalibrationV9::PhoneCommandRecorded(const char* command, QUOR_RESULT result) {
    const std::string detail = ErrorDetailCommand(command, result);
    ICommonInterface::m_errorStatus.SetError(4001, detail.c_str());
    LogError(GetHandleId(), "%s", detail.c_str());
}

// Does the same recording and then throws a copy of the status, which ends the running step.
void CMmrfEtCalibrationV9::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    PhoneCommandRecorded(command, result);
    throw ICommonInterface::m_errorStatus;
}

// ---- the phone's calibration ----

void CMmrfEtCalibrationV9::StartCalibration() {
    Run("StartCalibration", [&] {
        // Without a bandwidth there is nothing to start, and the step ends without an error.
        if (m_bwInfoList.empty()) {
            return;
        }
        // The log run needs an accepted bitmap and a support word of at least 2, which means that
        // a bit above bit 0 is set. Bit 1 is the one that brings the dispersion records.
        m_calWithLog = m_expendLogBitmapOk && m_expendLogSupport >= 2;
        // The calibration works with the recording calls and reports through its result, and the
        // callback fetches the logs. The flag and the status are kept as members so the outcome
        // can be raised after the run.
        m_facCalOk = RunEtV9FactoryCalibration(
            RecordingCalls(), ICommonInterface::m_errorStatus, GetHandleId(),
            "QUORCalibrationLibrary::CMmrfEtCalibrationV9::HandleStartFacCalCnf", m_startCalTimeout,
            m_rat, m_etControl, m_calWithLog, m_bwInfoList, [&] {
                if (m_getCalLog) {
                    GetEtCalibrationLog();
                }
                GetEtExpendCalLog();
            });
        // The failure is thrown here, once the run has returned, with the status recorded during
        // it.
        if (!m_facCalOk) {
            throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
        }
    });
}

void CMmrfEtCalibrationV9::GetEtCalibrationLog() {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfEtCalibrationV9::GetEtCalibrationLog()");
    PrintEtV9CalibrationLog(GetHandleId(), m_rat, m_bwInfoList);
}

// Fetches the dispersion records of all bandwidths and reports them. It also runs when the log is
// off, because the report lines are still produced then, from an empty or unchanged record list.
void CMmrfEtCalibrationV9::GetEtExpendCalLog() {
    const uint32_t id = GetHandleId();
    Log(id,
        "QUORCalibrationLibrary::CMmrfEtCalibrationV9::GetEtExpendCalLog(), cal log execute "
        "flag:(%d)",
        m_calWithLog ? 1 : 0);
    if (!m_calWithLog) {
        Log(id, "Skip execute QUOR_MMRf_GetEtExpendLog_V9_r cmd");
        ExportGainDispersion();
        return;
    }
    std::vector<uint32_t> bytes;
    // Sizes follow the bits of the support word: bit 0 adds one bandwidth record and bit 1 one
    // dispersion record per block. They are used to split the bandwidths into commands.
    for (const EtV9BwInfo& info : m_bwInfoList) {
        bytes.push_back(
            ((m_expendLogSupport & 1u) != 0 ? kEtV9RecordBytes[0] : 0) +
            ((m_expendLogSupport & 2u) != 0 ? kEtV9DispersionRecordBytes * info.blkNum : 0));
    }
    for (const DpdV8Command& command : PlanWholeBandwidthCommands(bytes)) {
        // The command below reads its bandwidth entries from this list by position. The list must
        // be empty when the first command is planned, which ClearAllBlocks in
        // PopulateInitialValues sees to.
        for (size_t i = command.first; i < command.first + command.count; ++i) {
            m_expendLogBlocks[0].push_back(EtV9BwRecord(m_bwInfoList[i]));
        }
        LogPduGrowth(id, bytes, command);
        GetEtExpendCalLogCommand(command.first, command.count, command.last);
    }
    ExportGainDispersion();
}

// Reads the log of one group of bandwidths and appends its dispersion records to
// m_expendLogBlocks[1]. Commands must be sent in planned order, as the records carry on from those
// of the previous command.
void CMmrfEtCalibrationV9::GetEtExpendCalLogCommand(size_t firstBw, size_t numBw, bool last) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfEtCalibrationV9::GetEtExpendCalLogCommand()");
    if (m_expendLogBlocks[0].size() < firstBw + numBw) {
        Fail(3000,
             std::string("QUORCalibrationLibrary::CMmrfEtCalibrationV9::GetEtExpendCalLogCommand"));
    }
    std::vector<MmrfEtBwEntryV9> list(numBw);
    for (size_t k = 0; k < numBw; ++k) {
        std::memcpy(&list[k], m_expendLogBlocks[0][firstBw + k].data(), sizeof list[k]);
    }
    const MmrfEtV9Req request{static_cast<uint8_t>(last ? 1 : 0), 0, m_rat, m_expendLogSupport,
                              static_cast<uint32_t>(numBw)};
    MmrfEtV9GetCnf confirm{};
    auto pdu = std::make_unique<MmrfEtV9ExpendPdu>();
    std::memset(pdu.get(), 0, sizeof *pdu);
    Calls().QUOR_MMRf_GetEtExpendLog_V9_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                          list.data(), &confirm, pdu.get());
    const std::string status = Text(confirm.statusMsg);
    std::string text;
    if (status != "OK") {
        text = std::string("QUOR_MMRf_GetEtExpendLog_V9_r with error. status_msg: ") + status;
    } else if (confirm.numOfBw != request.numOfBw) {
        text = std::string("QUOR_MMRf_GetEtExpendLog_V9_r() with error. confirm of num_of_bw(") +
               std::to_string(confirm.numOfBw) + ") doesn't match request num_of_bw(" +
               std::to_string(request.numOfBw) + ")";
    }
    // A bad status text or a different bandwidth count ends the step before the answer's data is
    // used.
    if (!text.empty()) {
        LogError(id, "%s", text.c_str());
        Fail(4001, Cut(text, 120));
    }
    // Without bit 1 in the request no dispersion records were asked for, so the descriptor is not
    // looked at.
    if ((request.bitmap & 2u) == 0) {
        return;
    }
    size_t blocks = 0;
    for (size_t i = firstBw; i < firstBw + numBw; ++i) {
        blocks += m_bwInfoList[i].blkNum;
    }
    // The phone's descriptor must hold the request's blocks inside the data area.
    const MmrfEtV9Descriptor& records = pdu->descriptors[1];
    // The sum is formed in 64 bits so that a large offset or count from the phone cannot wrap
    // round and pass the test.
    if (records.count != blocks ||
        uint64_t{records.offset} + uint64_t{records.count} * kEtV9DispersionRecordBytes >
            sizeof pdu->data) {
        const std::string fault =
            std::string("QUOR_MMRf_GetEtExpendLog_V9_r() dispersion records (") +
            std::to_string(records.count) + ") do not match the blocks (" + std::to_string(blocks) +
            ")";
        LogError(id, "%s", fault.c_str());
        Fail(4001, fault);
    }
    // The records are copied out because the PDU is local to this call.
    for (size_t r = 0; r < records.count; ++r) {
        const uint8_t* from = pdu->data + records.offset + r * kEtV9DispersionRecordBytes;
        m_expendLogBlocks[1].emplace_back(from, from + kEtV9DispersionRecordBytes);
    }
}

// Turns the dispersion records into report lines. A missing record is logged and stored in the
// status without throwing, so the lines of the other bandwidths are still reported.
void CMmrfEtCalibrationV9::ExportGainDispersion() {
    const uint32_t id = GetHandleId();
    std::vector<size_t> missing;
    const std::vector<EtV9ReportLine> lines =
        EtV9GainDispersionLines(m_rat, m_bwInfoList, m_expendLogBlocks[1], m_calWithLog, &missing);
    for (size_t i : missing) {
        LogError(id, "GetExpendLogBlockData(%d, %d) fail", 1, static_cast<int>(i));
        ICommonInterface::m_errorStatus.SetError(3000, ErrorDetailNullPointer("blkData").c_str());
    }
    ReportManager& reports = Reports();
    for (const EtV9ReportLine& line : lines) {
        // Properties are reset for each line. Without this a line that is not valid, and so sets
        // no value, would show the value of the line before it.
        reports.ResetProperties();
        reports.SetProperty(kReportItemKey, line.key.c_str());
        reports.SetProperty(kReportUnitKey, "dB");
        if (line.valid) {
            reports.SetProperty(kReportValueKey, line.value);
        }
        Owner().AddReportLine(kDispersionSection, line.text);
        reports.WriteReport(2);
    }
}

// Called by WriteToFile once per bandwidth, with the same first block it used for the section, so
// the report rows and the file keys come from the same records.
void CMmrfEtCalibrationV9::ExportToCsvAndCB(const std::string& keyPrefix, size_t bwIndex,
                                            size_t firstBlock) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfEtCalibrationV9::ExportToCsvAndCB()");
    ReportManager& reports = Reports();
    for (const EtV9ReportLine& line :
         EtV9CalDataLines(m_blocks, m_getAccess.bitmap, firstBlock, m_bwInfoList[bwIndex].blkNum,
                          Cut(keyPrefix, 100))) {
        Owner().AddReportLine(kCalDataSection, line.text);
        reports.ResetProperties();
        reports.SetProperty(kReportValueKey, line.value);
        reports.SetProperty(kReportItemKey, line.key.c_str());
        reports.WriteReport(2);
    }
}

// ---- calibrated data ----

void CMmrfEtCalibrationV9::WriteCalibrationData() {
    // The initial-value mode ends before the sections are named, so that results do not go under
    // the tuning name on its account. The lists are cleared because the read appends, and the
    // initial data would otherwise stand in front of the results.
    Run("WriteCalibrationData", [&] {
        m_initialValueMode = false;
        ClearAllBlocks();
        GetAllEtData();
        WriteToFile(Owner().GetCalibrationResult());
    });
}

// Reads all bandwidths of the list, whether or not they had initial data. m_blocks has to be empty
// at the start, since the command's `first` is used as a position in m_blocks[0].
void CMmrfEtCalibrationV9::GetAllEtData() {
    const uint32_t id = GetHandleId();
    std::vector<uint32_t> bytes;
    for (const EtV9BwInfo& info : m_bwInfoList) {
        bytes.push_back(EtV9BandwidthBytes(m_getAccess.bitmap, info.blkNum));
    }
    for (const DpdV8Command& command : PlanWholeBandwidthCommands(bytes)) {
        // The bandwidth records are stored ahead of the command, which builds its request list
        // from them.
        for (size_t i = command.first; i < command.first + command.count; ++i) {
            m_blocks[0].push_back(EtV9BwRecord(m_bwInfoList[i]));
        }
        LogPduGrowth(id, bytes, command);
        ProcessGetETCommand(command.first, command.count, command.last);
    }
}

// Requests one group of bandwidths and appends the answer's block records to m_blocks. The
// bandwidth records of the group must already be stored.
void CMmrfEtCalibrationV9::ProcessGetETCommand(size_t firstBw, size_t numBw, bool last) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_getAccess.bitmap;
    if (m_blocks[0].size() < firstBw + numBw) {
        Fail(3000,
             std::string("QUORCalibrationLibrary::CMmrfEtCalibrationV9::ProcessGetETCommand"));
    }
    std::vector<MmrfEtBwEntryV9> list(numBw);
    size_t blocks = 0;
    for (size_t k = 0; k < numBw; ++k) {
        std::memcpy(&list[k], m_blocks[0][firstBw + k].data(), sizeof list[k]);
        // The expected number of blocks comes from the same entries that are sent, so the request
        // and the check of the answer agree.
        blocks += list[k].blkNum;
    }
    const MmrfEtV9Req request{static_cast<uint8_t>(last ? 1 : 0),
                              static_cast<uint8_t>(m_getAccess.word2 & 0xFFu), m_rat, bitmap,
                              static_cast<uint32_t>(numBw)};
    MmrfEtV9GetCnf confirm{};
    // The buffer serves one command after another; clearing it keeps records of the previous
    // answer from being taken for this one's.
    std::memset(m_getPdu.get(), 0, sizeof *m_getPdu);
    Calls().QUOR_MMRf_GetEt_V9_r(static_cast<int>(id), kCommandTimeoutMs, &request, list.data(),
                                 &confirm, m_getPdu.get());
    const std::string status = Text(confirm.statusMsg);
    std::string text;
    if (status != "OK") {
        text = std::string("QUOR_MMRf_GetEt_V9_r with error. status_msg: ") + status;
    } else if (confirm.numOfBw != request.numOfBw) {
        text = Cut(std::string("QUOR_MMRf_GetEt_V9_r() with error. confirm of num_of_bw(") +
                       std::to_string(confirm.numOfBw) + ") doesn't match request num_of_bw(" +
                       std::to_string(request.numOfBw) + ")",
                   120);
    }
    if (!text.empty()) {
        LogError(id, "%s", text.c_str());
        Fail(4001, text);
    }
    // A fault in the layout of the answer ends with code 4005, whereas a refused command or a
    // wrong bandwidth count ends with 4001.
    const std::string fault = TakeEtV9PduRecords(*m_getPdu, bitmap, blocks, &m_blocks);
    if (!fault.empty()) {
        LogError(id, "%s", fault.c_str());
        Fail(4005, fault);
    }
    // Marked once the records are in the lists; WriteToFile skips bandwidths without this mark.
    for (size_t i = firstBw; i < firstBw + numBw; ++i) {
        m_bwInfoList[i].hasData = true;
    }
}

// ---- the calibration-data operator's slots ----

void CMmrfEtCalibrationV9::PrepareOperatorAccess(uint32_t kind) {
    // The phone is queried at the first operator call and the result is kept for later ones. The
    // flag is set last, so a query that throws is repeated at the next call. The stored records
    // are not touched, which lets one slot work on what another has loaded.
    if (!m_operatorReady) {
        ReadEtFeatureSupport(true);
        GetBWInfo(true);
        m_operatorReady = true;
    }
    // The modes are set anew at each call, since SectionName and WriteToFile depend on them. A
    // kind other than calibration or tuning leaves all three off.
    m_tuningDataMode = false;
    m_calDataMode = false;
    m_initialValueMode = false;
    m_calDataMode = kind == kKindCalibration;
    m_tuningDataMode = kind == kKindTuning;
}

namespace {

// Picks the entry of the access table for sending. A kind that is neither calibration nor tuning
// takes the parameter entry.
size_t SetEntryOf(uint32_t kind) {
    return kind == CMmrfEtCalibrationV9::kKindCalibration ? kEtV9CalDataSet
           : kind == CMmrfEtCalibrationV9::kKindTuning    ? kEtV9TuningSet
                                                          : kEtV9ParameterSet;
}

// The counterpart for reading, with the same fallback to the parameter entry.
size_t GetEntryOf(uint32_t kind) {
    return kind == CMmrfEtCalibrationV9::kKindCalibration ? kEtV9CalDataGet
           : kind == CMmrfEtCalibrationV9::kKindTuning    ? kEtV9TuningGet
                                                          : kEtV9ParameterGet;
}

}  // namespace

// Loads the phone's data into m_blocks, where ExportToFile can take it up. The lists are cleared
// first because the read appends.
int32_t CMmrfEtCalibrationV9::ReadFromTarget(void* kindArgument) {
    const uint32_t kind = KindOf(kindArgument);
    Run("ReadFromTarget", [&] {
        PrepareOperatorAccess(kind);
        m_getAccess = m_calDataAccess[GetEntryOf(kind)];
        ClearAllBlocks();
        GetAllEtData();
    });
    return 0;
}

// Sends what m_blocks already holds and loads nothing itself, so ImportFromFile or another loading
// slot has to come first. With no bandwidth marked as having data there is nothing to plan.
int32_t CMmrfEtCalibrationV9::WriteToTarget(void* kindArgument) {
    const uint32_t kind = KindOf(kindArgument);
    Run("WriteToTarget", [&] {
        PrepareOperatorAccess(kind);
        m_setAccess = m_calDataAccess[SetEntryOf(kind)];
        WriteAllEtData();
    });
    return 0;
}

// `file` must point to a TIniFile. Sections that are missing are skipped, so a file with some of
// the bandwidths can be imported and then sent.
int32_t CMmrfEtCalibrationV9::ImportFromFile(void* file, const char* kindArgument) {
    const uint32_t kind = KindOf(kindArgument);
    Run("ImportFromFile", [&] {
        PrepareOperatorAccess(kind);
        m_setAccess = m_calDataAccess[SetEntryOf(kind)];
        ClearAllBlocks();
        ReadAllSections(static_cast<TIniFile*>(file), true);
    });
    return 0;
}

// Writes the stored records without asking the phone for them. The kind should be the one they
// were loaded with, because it decides the bitmap and the section names.
int32_t CMmrfEtCalibrationV9::ExportToFile(void* file, const char* kindArgument) {
    const uint32_t kind = KindOf(kindArgument);
    Run("ExportToFile", [&] {
        PrepareOperatorAccess(kind);
        m_getAccess = m_calDataAccess[GetEntryOf(kind)];
        WriteToFile(static_cast<TIniFile*>(file));
    });
    return 0;
}

// One matching section is enough. The access is prepared before the null check, so even a call
// without a file sets the modes and may query the phone. The call is not wrapped in Run, so a
// failure is thrown straight to the caller.
bool CMmrfEtCalibrationV9::IsSectionExist(void* file, const char* kindArgument) {
    auto* ini = static_cast<TIniFile*>(file);
    PrepareOperatorAccess(KindOf(kindArgument));
    if (ini == nullptr) {
        return false;
    }
    for (const EtV9BwInfo& info : m_bwInfoList) {
        if (ini->SectionExists(SectionName(info).c_str())) {
            return true;
        }
    }
    return false;
}

// Here the kind is read through the pointer, unlike in the slots above, and null counts as 0. Each
// output may be null. The texts are string literals, so the caller must not free them.
int32_t CMmrfEtCalibrationV9::GetCalDataItemInfo(const char** name, const char** rat,
                                                 const char** description, uint32_t* kindArgument) {
    const uint32_t kind = kindArgument != nullptr ? *kindArgument : 0;
    const char* text = kind == kKindCalibration ? "ET Calibration"
                       : kind == kKindTuning    ? "ET Tuning"
                                                : "ET";
    if (name != nullptr) {
        *name = text;
    }
    if (description != nullptr) {
        *description = text;
    }
    if (rat != nullptr) {
        *rat = m_rat == kRatLte ? "LTE" : "NR";
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
