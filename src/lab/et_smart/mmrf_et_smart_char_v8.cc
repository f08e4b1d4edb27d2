/*
 * Runs the ET characterisation of one radio technology, LTE or NR, fixed at construction.
 * ParseCalibrationConfig turns the phone's route records and the cfg file into m_bandTable, a tree
 * of bands, routes and bandwidth segments with test cases attached, and PopulateInitialValues then
 * fills the segments with records from the ini file. StartEtTuning plans one candidate into m_run,
 * sends the calibration data and the candidate block, and starts the calibration; ReadEtResults
 * appends the phone's answers to the same m_run. Parsing must therefore come first, and a plan
 * must be in m_run before data is sent. Code placed after Fail or FailLogged relies on those calls
 * not returning.
 */
#include "lab/et_smart/mmrf_et_smart_char_v8.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/bands/band_tables.h"
#include "foundation/common/checked_conversion.h"
#include "foundation/common/dc2dc_level.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/et_smart/et_smart_v8_config_rows.h"
#include "lab/et_smart/et_smart_v8_text.h"
#include "lab/smart/smart_char_rules.h"
#include "platform/quor_core_mmrf_caldata_tuning_records.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_smart_rows;
using rows::At;
using namespace et_smart_v8;

// Ends in the scope marks, so a bare method name can be appended; Run and StartEtCalibration both
// build their full names that way.
constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfEtSmartCharV8::";

// A sub-case's uplink power reaches the blank entries as its Prf code: the single-precision
// power x 32, truncated, in a signed 16-bit word.
bool FitsPrfCode(double dbm) {
    // The power is tested both as the double that was parsed and as the float that will be stored,
    // because rounding to float can cross the limit. 1023.99999 dBm x 32 truncates to 32767 and
    // fits, but as a float it becomes 1024.0, which gives 32768 and doesn't.
    return TruncatesInto<int16_t>(dbm * 32.0) &&
           TruncatesInto<int16_t>(static_cast<double>(static_cast<float>(dbm)) * 32.0);
}

// Each segment joining a unit logs the unit's count and size so far.
void LogUnitGrowth(uint32_t id, const TransferUnit& unit, const std::vector<uint16_t>& blockCounts,
                   uint32_t bitmap) {
    // The total starts at zero for the unit, so the logged figures belong to this unit alone: a
    // unit of three segments starting at segment 3 logs counts 1, 2 and 3. The second loop bound
    // keeps the index inside blockCounts whatever the unit says.
    uint32_t bytes = 0;
    for (size_t i = unit.firstBw; i < unit.firstBw + unit.bwCount && i < blockCounts.size(); ++i) {
        bytes += EtV8BandwidthBytes(bitmap, blockCounts[i]);
        Log(id, "num_of_bw: %d, currPduSize: %d", static_cast<int>(i - unit.firstBw + 1),
            static_cast<int>(bytes));
    }
}
// Covers the commands that move data or settings. Starting a calibration waits for
// m_stageTimeoutMs instead, since that time is set per stage in the cfg.
constexpr unsigned int kCommandTimeoutMs = 10000;
constexpr size_t kMostListNumbers = 200;
// Entries past this count are left out of m_calDataTable, though ParseCalibrationConfig still
// looks through them for the type 5 record.
constexpr size_t kMostCalDataEntries = 19;
// Keeps bits 0 to 5 of a part bitmap, one bit for each kind of ET record that ReadEtCalDataSection
// can read.
constexpr uint32_t kCalDataMask = 0x3F;
constexpr uint32_t kTxRouteQuery = 1;
// Capability words: the ET word of the LTE record at byte 316 and of the NR record at 104;
// the MMRF record's byte 272 tells whether the phone keeps the TPC wanted power offsets.
constexpr size_t kLteEtItem = 62;
constexpr size_t kNrEtItem = 23;
constexpr size_t kMmrfTpwoItem = 65;
constexpr uint32_t kQueryRegisterSetBit = 1u << 2;
constexpr uint32_t kDbV8_2Bit = 1u << 4;
constexpr uint32_t kPatternBit = 1u << 5;
constexpr size_t kMostTestCases = 256;
constexpr size_t kMostCcaTestCases = 32;
// The power that ReadMaxTxPowers passes to TranslateTxPower, far above the 23 dBm used when the
// per-route query isn't supported.
constexpr float kMaxPowerRequest = 999.0f;
// Supply levels: "0.1V" (index 1) to "5.2V" (52); the PA VCC1 takes up to 5.0 V.
constexpr uint8_t kMostPaVcc1Level = 50;

// A Tx route record of dynamic query 1: its test path first, its kind at 8 (0 a compensation
// route) and the compensation route at 10.
// The answer of a data command: its result, then its status text, which must be "OK" exactly;
// each refusal logged with its own line.
bool DataCommandAnswered(uint32_t id, const char* command, QUOR_RESULT result,
                         const std::string& status) {
    // The result is looked at before the text, because after a failed call the confirm may still
    // be as blank as the caller made it, and an empty status would hide the real reason.
    if (result != 0) {
        LogError(id, "%s() fail, (%d) %s", command, static_cast<int>(result),
                 TargetErrorText(result));
        return false;
    }
    if (status != "OK") {
        LogError(id, "%s() with error. status_msg: %s", command, status.c_str());
        return false;
    }
    return true;
}

#pragma pack(push, 1)
// Packed so that the fields fall on the phone's byte positions: 2 bytes of test path and 6
// reserved put kind at 8 and compRoute at 10.
struct TxRouteRow {
    uint16_t txTestPath;
    uint16_t reserved0[3];
    uint16_t kind;
    uint16_t compRoute;
    uint8_t reserved1[16];
};
#pragma pack(pop)
// Guards the layout, since a field added or widened would shift the ones behind it and rows from
// the phone would be read out of step: 2 + 6 + 2 + 2 + 16 = 28.
static_assert(sizeof(TxRouteRow) == 28, "the Tx route row is 28 bytes");

// Cuts the text at commas, strips spaces and tabs, and drops empty pieces, so "1.0V, ,2.0V" gives
// two parts and not three. A gap in the middle moves the later values forward, which is why
// callers test the number of parts before using positions.
std::vector<std::string> SplitTexts(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // start may equal the length when the text is empty or ends in a comma. The substr call still
    // accepts that position and gives an empty piece, which is dropped, and the loop then ends
    // because no further comma is found.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t first = part.find_first_not_of(" \t");
        const size_t last = part.find_last_not_of(" \t");
        part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

// The supply level of a text among "0.1V" to "5.2V"; -1 for none.
int SupplyLevel(const std::string& text) {
    // The text must match the table exactly: "1.0V" is found at index 10, while "1V" and "1.0" are
    // not found. Index 0 is left out of the search, so a returned 0 can't occur and callers need
    // to test just for a negative value.
    for (uint32_t i = 1; i <= kDc2dcLastSearchedIndex; ++i) {
        if (text == Dc2dcLevelTable[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Used ahead of LteMcsMode, which can't report a bad order itself.
bool IsMcsOrder(int value) {
    return value == 4 || value == 16 || value == 64 || value == 256;
}

// Turns a modulation order into the LTE mode number: 16 gives 1, 64 gives 2, 256 gives 3. Whatever
// else comes in gives 0, the same as order 4, so the order has to be checked first.
uint8_t LteMcsMode(int order) {
    return order == 16 ? 1 : order == 64 ? 2 : order == 256 ? 3 : 0;
}

}  // namespace

// A ratField other than kRatLte is taken as NR, so the object has a definite technology whatever
// the caller passes.
CMmrfEtSmartCharV8::CMmrfEtSmartCharV8(IItemHandle* owner, uint32_t handleId, uint16_t ratField)
    : CMmrfEtLabCommonV7(owner, handleId, ratField == kRatLte ? kRatLte : kRatNr),
      m_setPayload(std::make_unique<MmrfEtV8Payload>()) {
    // m_ratSel is 0 for LTE and this file tests it against 0 throughout. The dynamic queries and
    // the power offset request carry m_ratSel, whereas the ET data, candidate and start commands
    // carry m_ratCode; the two aren't interchangeable.
    const bool lte = m_ratSel == 0;
    m_ratCode = lte ? kRatLte : kRatNr;
    // The name and the prefix become parts of cfg and ini section names and keys, so changing
    // their spelling changes which settings are found.
    m_ratName = lte ? "LTE" : "NR";
    m_bandPrefix = lte ? "BAND" : "n";
    ICommonInterface::m_startBanner =
        lte ? "-------------- MMRF LTE ET SMART CHAR V8 start --------------"
            : "-------------- MMRF NR ET SMART CHAR V8 start --------------";
    ICommonInterface::m_endBanner =
        lte ? "--------------- MMRF LTE ET SMART CHAR V8 end ---------------"
            : "--------------- MMRF NR ET SMART CHAR V8 end ---------------";
    const E_RAT_INDEX_T rat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    // m_routeAgent keeps ownership and SetCarkitRouteAgent receives a plain pointer. If the agent
    // is ever replaced, the new pointer has to be handed over as well.
    m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(owner, lte ? 6 : 7);
    SetCarkitRouteAgent(m_routeAgent.get());
    m_etDpdCommon =
        std::make_unique<CMmrfEtDpdCommonV8>(owner, handleId, lte ? kRatLte : kRatNr, false);
    m_stageResult.fill(0xFF);
    std::memset(m_setPayload.get(), 0, sizeof *m_setPayload);
}

// Defaulted here, where the types behind the unique_ptr members are complete, as deleting them
// requires.
CMmrfEtSmartCharV8::~CMmrfEtSmartCharV8() = default;

// Wraps the two preparation steps, ParseCalibrationConfig and PopulateInitialValues, in
// RunItemOperation under their full scoped name. The other methods here call Fail without this
// wrapper.
template <typename Body>
void CMmrfEtSmartCharV8::Run(const char* method, Body&& body) {
    const std::string name = std::string(kClass) + method;
    RunItemOperation(GetHandleId(), name.c_str(), ErrorStatus(), [&] { body(); });
}

// The log line and the status detail are separate texts: the first is for a person reading the
// log, the second names the section, key or command at fault. Logging comes first because nothing
// is expected to run after Fail.
void CMmrfEtSmartCharV8::FailLogged(int32_t code, const std::string& line,
                                    const std::string& detail) {
    LogError(GetHandleId(), "%s", line.c_str());
    Fail(code, detail);
}

// Shared answer to a cfg list with too few values. 1002 is the code used here for cfg faults,
// while faults in the ini of initial values get 2002.
void CMmrfEtSmartCharV8::FailShortList(const char* section, const char* key, size_t needed) {
    FailLogged(1002,
               Format("Cfg's [%s] (%s) value is invalid, need %d items", section, key,
                      static_cast<int>(needed)),
               ErrorDetailSectionKeyword(section, key));
}

// Decides whether the common KPI settings and the test cases are read at all. With none of these
// eight searches chosen, the cfg needs no KPI test case.
bool CMmrfEtSmartCharV8::AnyKpiStage() const {
    const EtSmartTuningItems& t = m_tuningItems;
    return t.preGcSearch || t.etmBiasSearch || t.paBiasSearch || t.gcSearch || t.otherPreGcSearch ||
           t.otherEtmBiasSearch || t.otherPaBiasSearch || t.otherGcSearch;
}

// An entry past the end selects a blank record instead of failing. The choice governs which parts
// ReadEtCalDataSection reads and which parts TransferEtCalibrationData sends, until the next call.
void CMmrfEtSmartCharV8::SelectCalData(size_t entry) {
    m_currentCalData =
        entry < m_calDataTable.size() ? m_calDataTable[entry] : MmrfEtV8CalDataInfo{};
}

// Stages with settings of their own take their timeout from m_stageSettings, and higher stage
// numbers take the group delay timeout. StartEtTuning has its own stage argument and doesn't call
// this, so the time it waits is the one left by the last SetStage call.
void CMmrfEtSmartCharV8::SetStage(uint32_t stage) {
    m_stage = stage;
    if (stage < m_stageSettings.size()) {
        m_stageTimeoutMs = m_stageSettings[stage].startCalTimeoutMs;
    } else {
        m_stageTimeoutMs = m_groupDelayTimeoutMs;
    }
}

// ---- configuration ----

void CMmrfEtSmartCharV8::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", [&] {
        const uint32_t id = GetHandleId();
        Log(id, "CMmrfEtSmartCharV8::ParseCalibrationConfig()");
        // Both are cleared together because the segments in m_bandTable refer to m_testCases by
        // index. Parsing again therefore starts afresh and leaves no index pointing at an old
        // case.
        m_bandTable.clear();
        m_testCases.clear();
        std::vector<uint16_t> bands;
        std::array<std::vector<uint16_t>, kSegments> segmentRoutes;
        // The cfg lists are read before the phone is asked, so a cfg without bands or routes fails
        // before a query is sent.
        ReadBandAndRouteLists(&bands, &segmentRoutes);

        std::vector<MmrfEtV8RouteInfo> routes;
        std::vector<MmrfEtV8CalDataInfo> infos;
        const uint32_t rat = m_ratSel;
        // The second query is sent only if the first succeeded, and a failure of either ends in
        // the same message.
        if (!QueryDynamicMdConfig(Owner(), rat, kDynamicQueryEtV8RouteInfo, &routes) ||
            !QueryDynamicMdConfig(Owner(), rat, kDynamicQueryEtV8CalDataInfo, &infos)) {
            FailLogged(1002, "Get ET route info failed",
                       "E_EN_QUERY_V8_ET_ROUTE_INFO or E_EN_QUERY_V8_ET_CAL_DATA_INFO");
        }
        ReadCapabilityFlags();
        Log(id, "==== ET config ====");
        for (const MmrfEtV8RouteInfo& route : routes) {
            Log(id, "band=%d, comp_route=%d, bw_segment=%d", route.band, route.compRoute,
                route.bwCount);
            // bwCount comes from the phone, so it is capped at kSegments before it indexes the
            // per-segment arrays.
            for (size_t j = 0; j < std::min<size_t>(route.bwCount, kSegments); ++j) {
                Log(id, "    agg_bw_khz=%d, blk_num=%d, et_switch_on=%d",
                    static_cast<int>(route.bwBoundaryKhz[j]), route.blkNum[j],
                    static_cast<int>(route.valid[j]));
            }
        }
        // The table joins the phone's route records with the cfg's lists. A refusal text comes
        // back instead of a failure, so it has to be tested before the bands are used.
        et_smart_v8::BandTable table = BuildBandTable(routes, bands, segmentRoutes);
        if (!table.refusal.empty()) {
            // The phone's records of a segment hold four blocks: no transfer could carry more.
            FailLogged(4005, table.refusal, table.refusal);
        }
        m_bandTable = std::move(table.bands);
        // The cfg lists are known to be filled by now, so an empty table means their bands and
        // routes met no record of the phone.
        if (m_bandTable.empty()) {
            const std::string line = Format(
                "No any band or route specified for test in cfg, please check cfg "
                "\"%s_BAND =\" and \"BWx_ETK_ROUTE =\"",
                m_ratName);
            FailLogged(1002, line, line);
        }
        m_calDataTable.clear();
        m_calDataType5 = MmrfEtV8CalDataInfo{};
        for (MmrfEtV8CalDataInfo info : infos) {
            // Masked before the entry is copied, so both the table and the type 5 copy hold part
            // bits 0 to 5 alone: a bitmap of 0x7F is kept as 0x3F.
            info.partBitmap &= kCalDataMask;
            if (m_calDataTable.size() < kMostCalDataEntries) {
                m_calDataTable.push_back(info);
            }
            // If several entries have type 5, the last one wins. ReadEtResults uses this copy,
            // whereas sending uses the entry picked by SelectCalData.
            if (info.type == 5) {
                m_calDataType5 = info;
            }
        }
        // Read whichever stages are chosen, because SetStage falls back on the group delay timeout
        // and BuildEtCandidateBlock passes on both sets of delay settings.
        ParseGroupDelayConfig();
        // The order matters: the common settings are stored per route in m_bandTable, test cases
        // attach themselves to its segments, and the check then walks those attachments.
        if (AnyKpiStage()) {
            ParseCommonConfig();
            ParseTestCaseConfig();
            CheckTestCaseConfig();
        }
        ReadWantedPowerOffsets();
        // Must come before ReadMaxTxPowers, which looks up the test path of each route in
        // m_txTestPath.
        ReadTxTestPaths();
        ReadMaxTxPowers();
    });
}

// Reads which bands to test and, per bandwidth segment, which routes. Values are appended to the
// caller's lists, so these should start empty.
void CMmrfEtSmartCharV8::ReadBandAndRouteLists(
    std::vector<uint16_t>* bands, std::array<std::vector<uint16_t>, kSegments>* routes) {
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string section = std::string(m_ratName) + " ET Lab Tool General Settings";
    const std::string bandKey = std::string(m_ratName) + "_BAND";
    const ConfigRow bandRow = At(rows::kBandList, section, bandKey);
    Log(id, "[%s] %s = %s", section.c_str(), bandKey.c_str(), reader.Raw(bandRow, nullptr).c_str());
    for (int32_t band : reader.IntegerList(bandRow, nullptr, kMostListNumbers)) {
        bands->push_back(static_cast<uint16_t>(band));
    }
    if (bands->empty()) {
        const std::string line =
            Format("No %s band specified for test in cfg [%s] %s = ", m_ratName, section.c_str(),
                   bandKey.c_str());
        FailLogged(1002, line, ErrorDetailSectionKeyword(section.c_str(), bandKey.c_str()));
    }
    bool anyRoute = false;
    // A single segment may have no routes. The check after the loop fails the cfg only when the
    // lists of all segments are empty.
    for (size_t j = 0; j < kSegments; ++j) {
        const std::string key = "BW" + std::to_string(j) + "_ETK_ROUTE";
        const ConfigRow row = At(rows::kSegmentRoutes, section, key);
        Log(id, "[%s] %s = %s", section.c_str(), key.c_str(), reader.Raw(row, nullptr).c_str());
        for (int32_t route : reader.IntegerList(row, nullptr, kMostListNumbers)) {
            (*routes)[j].push_back(static_cast<uint16_t>(route));
        }
        anyRoute = anyRoute || !(*routes)[j].empty();
    }
    if (!anyRoute) {
        const std::string line =
            Format("No any route specified for test in cfg [%s] BWx_ETK_ROUTE = ", section.c_str());
        FailLogged(1002, line, ErrorDetailSectionKeyword(section.c_str(), "BWx_ETK_ROUTE"));
    }
    m_performanceCheck =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kPerformanceCheck, section.c_str())));
    m_pause = reader.Flag(At(rows::kSwitch, section, "Pause"));
    m_syncFree = reader.Flag(At(rows::kSwitch, section, "SyncFree"));
    m_unitTest = reader.Flag(At(rows::kSwitch, section, "UnitTest"));
}

// Turns one word of the phone's capability record into three switches, with a separate record and
// position for LTE and for NR.
void CMmrfEtSmartCharV8::ReadCapabilityFlags() {
    uint32_t word = 0;
    if (m_ratSel == 0) {
        // The LTE record arrives as a pointer that may be null. The word then stays 0 and the
        // three switches come out false.
        const S_LTE_UE_CAPABILITY_RECORD* record = Owner().GetLteUeCapability();
        if (record != nullptr) {
            word = record->capability.calibrationItems[kLteEtItem];
        }
    } else {
        S_NR_UE_CAPABILITY_RECORD record{};
        Owner().GetNrUeCapability(&record);
        word = record.capability.calibrationItems[kNrEtItem];
    }
    // Bits 2, 4 and 5 are taken apart here. A word of 0x24 has bits 2 and 5 set, so the register
    // query and the pattern data are on and m_isDbV8_2 is off.
    m_isQueryRegisterSet = (word & kQueryRegisterSetBit) != 0;
    m_isDbV8_2 = (word & kDbV8_2Bit) != 0;
    m_setPatternData = (word & kPatternBit) != 0;
    Log(GetHandleId(), "m_isQueryRegisterSet: %s, m_setPatternData: %s",
        m_isQueryRegisterSet ? "true" : "false", m_setPatternData ? "true" : "false");
}

// Fills tpwo for each segment from one of two sources: the phone, if bit 0 of its MMRF item says
// it keeps the offsets, or else the TPC table in the cfg. The two sources are not mixed.
void CMmrfEtSmartCharV8::ReadWantedPowerOffsets() {
    const uint32_t id = GetHandleId();
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    if ((capability.items[kMmrfTpwoItem] & 1u) != 0) {
        auto request = std::make_unique<MmrfTpwoRequest>();
        auto confirm = std::make_unique<MmrfTpwoGetConfirm>();
        std::memset(request.get(), 0, sizeof *request);
        std::memset(confirm.get(), 0, sizeof *confirm);
        request->rat = m_ratSel;
        for (const EtBandEntry& band : m_bandTable) {
            for (const EtRouteEntry& route : band.routes) {
                for (const BWInfo& bw : route.bws) {
                    // Tested before the entry is written, so the index never passes the end of the
                    // request's fixed array.
                    if (request->entryCount >= kTpwoEntries) {
                        // The request holds no more entries: an offset left out would be 0.
                        const std::string line =
                            Format("QUOR_MMRf_EN_GetTPWO_r request exceeds %d entries",
                                   static_cast<int>(kTpwoEntries));
                        FailLogged(1002, line, line);
                    }
                    // Entries go in by band, then route, then segment. The answer holds plain
                    // offsets without names, so this order is what ties an offset to its segment.
                    MmrfTpwoEntry& entry = request->entries[request->entryCount++];
                    entry.bandwidthKhz = bw.aggBwKhz;
                    entry.calIndex = route.compRoute;
                }
            }
        }
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EN_GetTPWO_r(
            static_cast<int>(id), kCommandTimeoutMs, request.get(), confirm.get());
        if (result != 0) {
            const std::string line = Format("QUOR_MMRf_EN_GetTPWO_r(%d) %s",
                                            static_cast<int>(result), TargetErrorText(result));
            FailLogged(3000, line, ErrorDetailCommand("QUOR_MMRf_EN_GetTPWO_r", result));
        }
        // This walk must visit the table in exactly the order used to fill the request, because
        // the i-th offset belongs to the i-th entry. A filter added to one of the loops and not to
        // the other would shift the offsets that follow.
        size_t i = 0;
        for (EtBandEntry& band : m_bandTable) {
            for (EtRouteEntry& route : band.routes) {
                for (BWInfo& bw : route.bws) {
                    // The phone counts in steps of 1/32 dB: a code of 64 becomes 2.0 dB.
                    bw.tpwo = confirm->tpwo[i++] * 0.03125;
                    Log(id, "BAND%d_CID%d_BW%d_TPC_WANTED_P_OFFSET: %f", band.band, route.compRoute,
                        bw.feBw, bw.tpwo);
                }
            }
        }
        // With offsets from the phone in place, the cfg's TPC table isn't looked at.
        return;
    }
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const bool lte = m_ratSel == 0;
    const std::string section = lte ? "LTE TPC table" : "NR TPC table";
    for (EtBandEntry& band : m_bandTable) {
        for (EtRouteEntry& route : band.routes) {
            for (BWInfo& bw : route.bws) {
                // The key is built from band, route and segment, for example
                // BAND3_CID1_BW0_TPC_WANTED_P_OFFSET for LTE and n78_CID1_BW0_TPC_WANTED_P_OFFSET
                // for NR.
                const std::string key = Format(lte ? "BAND%d_CID%d_BW%d_TPC_WANTED_P_OFFSET"
                                                   : "n%d_CID%d_BW%d_TPC_WANTED_P_OFFSET",
                                               band.band, route.compRoute, bw.feBw);
                const ConfigRow row = At(rows::kWantedPowerOffset, section, key);
                bw.tpwo = reader.Real(row);
                Log(id, "%s = %f", key.c_str(), bw.tpwo);
                // The blank entries carry it as a signed 16-bit word of 1/32 dB.
                if (!TruncatesInto<int16_t>(bw.tpwo * 32.0)) {
                    reader.Refuse(row, nullptr, reader.Raw(row, nullptr),
                                  "a wanted power offset of 16 bits of 1/32 dB");
                }
            }
        }
    }
}

// Builds the map from compensation route to Tx test path that ReadMaxTxPowers needs, replacing an
// earlier one.
void CMmrfEtSmartCharV8::ReadTxTestPaths() {
    std::vector<TxRouteRow> txRoutes;
    if (!QueryDynamicMdConfig(Owner(), m_ratSel, kTxRouteQuery, &txRoutes)) {
        Fail(1002, "E_EN_QUERY_V8_TX_ROUTE_INFO");
    }
    m_txTestPath.clear();
    for (const TxRouteRow& row : txRoutes) {
        // Rows of another kind are passed over. If two rows name the same compensation route, the
        // later one replaces the earlier.
        if (row.kind == 0) {
            m_txTestPath[row.compRoute] = row.txTestPath;
        }
    }
}

void CMmrfEtSmartCharV8::ReadMaxTxPowers() {
    CMmrfAdjustedTxPowerAgent agent(&Owner(), GetHandleId(), m_ratSel, &ErrorStatus());
    // Asked once ahead of the loops instead of once per segment.
    agent.QueryPerRouteMaxPrfInfo();
    for (EtBandEntry& band : m_bandTable) {
        for (EtRouteEntry& route : band.routes) {
            // A route without a row in the phone's answer falls back to test path 0 and doesn't
            // stop the run.
            const auto path = m_txTestPath.find(route.compRoute);
            const uint16_t txTestPath = path != m_txTestPath.end() ? path->second : 0;
            for (BWInfo& bw : route.bws) {
                // The bandwidth is turned from kHz into MHz, so 20000 becomes 20.0. Without
                // support for the query, the limit is 23 dBm, the same figure a "max" test case
                // stores.
                bw.maxTxPower =
                    agent.IsPerRouteMaxPrfQuerySupported()
                        ? agent.TranslateTxPower(txTestPath, bw.aggBwKhz / 1000.0, kMaxPowerRequest)
                        : 23.0f;
            }
        }
    }
}

// Reads the RB index step and, where the section has one, the trial list. trial may be null, as it
// is for the initial delay section. A list shorter than five fills the leading entries and leaves
// the rest as the caller had them: "5,4" sets entries 0 and 1.
void CMmrfEtSmartCharV8::ReadRbLists(const std::string& section, std::array<uint16_t, 5>* step,
                                     std::array<uint16_t, 5>* trial) {
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    if (trial != nullptr) {
        const std::vector<int32_t> values = reader.IntegerList(
            At(rows::kRbIndexList, section, "Group_Delay_Range_RBidx_Trial", "100,100,100,100,100"),
            nullptr, kSegments);
        for (size_t j = 0; j < values.size(); ++j) {
            (*trial)[j] = static_cast<uint16_t>(values[j]);
        }
    }
    const std::vector<int32_t> values = reader.IntegerList(
        At(rows::kRbIndexList, section, "Group_Delay_Range_RBidx_Step", "5,4,3,3,3"), nullptr,
        kSegments);
    for (size_t j = 0; j < values.size(); ++j) {
        (*step)[j] = static_cast<uint16_t>(values[j]);
    }
}

// The cfg gives the timeout in seconds and the commands take milliseconds, so 60 is stored as
// 60000. The same value is later passed to the start command by way of SetStage.
void CMmrfEtSmartCharV8::ReadStageSettings(const std::string& section, EtStageSettings* settings) {
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    settings->startCalTimeoutMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kStartTimeout, section.c_str()))) *
        1000u;
    ReadRbLists(section, &settings->rbIdxStep, &settings->rbIdxTrial);
}

// Callers copy count values without looking at the size. That holds because a shorter list, or a
// missing key without a default, fails here.
std::vector<double> CMmrfEtSmartCharV8::ReadExactReals(const std::string& section, const char* key,
                                                       size_t count) {
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::vector<double> values =
        reader.RealList(At(rows::kRealList, section, key), nullptr, count);
    if (values.size() < count) {
        FailShortList(section.c_str(), key, count);
    }
    return values;
}

// The phone takes a GC code as a signed byte in 1/16 dB: a trial beyond -8 to 7.9375 dB would
// reach it wrapped to another value, so such settings are refused before any run.
void CMmrfEtSmartCharV8::CheckGcCodeRange(const std::string& section, const std::string& key,
                                          double initial, double delta) {
    // A trial count of 0 is treated as 1; otherwise trials - 1 would wrap to 65535 when cast to 16
    // bits and a trial that is not run would be checked.
    const uint16_t trials = std::max<uint16_t>(m_gcTrialNumber, 1);
    // The gain moves in a straight line with the trial number, so if the first and the last trial
    // are in range, those between are too. From 0 dB in steps of 1 dB, 9 trials end at 8 dB, which
    // is code 128 and refused, while 8 trials end at 7 dB, code 112.
    for (const uint16_t c : {uint16_t{0}, static_cast<uint16_t>(trials - 1)}) {
        const double db = initial + delta * c;
        const long code = std::lround(db * 16.0);
        if (code < -128 || code > 127) {
            FailLogged(1002,
                       Format("[%s] %s: GC of trial %d (%.5f dB) is outside -8 ~ 7.9375 dB",
                              section.c_str(), key.c_str(), static_cast<int>(c), db),
                       ErrorDetailSectionKeywordValue(section.c_str(), key.c_str(), db));
        }
    }
}

// Fills the stage settings, the GC start values per route, the KPI measurement settings and the
// limits. It writes into m_bandTable, so the table has to be built already.
void CMmrfEtSmartCharV8::ParseCommonConfig() {
    Log(GetHandleId(), "CMmrfEtSmartCharV8::ParseCommonConfig()");
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string rat = m_ratName;
    const std::string gc = rat + " ET Lab Tool GC Search Settings";
    ReadStageSettings(rat + " ET Lab Tool ETM Bias Search Settings", &m_stageSettings[kStageEtm]);
    ReadStageSettings(rat + " ET Lab Tool PA Bias Search Settings", &m_stageSettings[kStagePaBias]);
    ReadStageSettings(gc, &m_stageSettings[kStageGc]);
    // Has to be read before the loop over the routes, as CheckGcCodeRange works out the last trial
    // from it.
    m_gcTrialNumber =
        static_cast<uint16_t>(reader.Integer(InSection(rows::kGcTrialNumber, gc.c_str())));
    // The defaults are read first and then used for those routes that have no key of their own.
    std::array<double, kLuts> initial{};
    std::array<double, kLuts> delta{};
    for (size_t l = 0; l < kLuts; ++l) {
        initial[l] =
            reader.Real(At(rows::kGcLutValue, gc,
                           Format("GC_LUT%d_Comp_Route_Default_Initial", static_cast<int>(l))));
        delta[l] =
            reader.Real(At(rows::kGcLutValue, gc,
                           Format("GC_LUT%d_Comp_Route_Default_Delta", static_cast<int>(l))));
    }
    TIniFile* cfg = Owner().GetCfg();
    for (EtBandEntry& band : m_bandTable) {
        for (EtRouteEntry& route : band.routes) {
            for (size_t l = 0; l < kLuts; ++l) {
                const int lut = static_cast<int>(l);
                const std::string initialKey =
                    Format("GC_LUT%d_Comp_Route_%d_Initial", lut, route.compRoute);
                const std::string deltaKey =
                    Format("GC_LUT%d_Comp_Route_%d_Delta", lut, route.compRoute);
                // Initial and delta are looked up separately. A route with its own delta but no
                // initial combines that delta with the default initial.
                const bool hasInitial =
                    cfg != nullptr && cfg->KeyExists(gc.c_str(), initialKey.c_str());
                const bool hasDelta =
                    cfg != nullptr && cfg->KeyExists(gc.c_str(), deltaKey.c_str());
                route.gcInitial[l] =
                    hasInitial ? reader.Real(At(rows::kGcLutValue, gc, initialKey)) : initial[l];
                route.gcDelta[l] =
                    hasDelta ? reader.Real(At(rows::kGcLutValue, gc, deltaKey)) : delta[l];
                // The range is checked only if some GC search is chosen, so unsuitable GC settings
                // don't block a run that doesn't use them.
                if (m_tuningItems.preGcSearch || m_tuningItems.gcSearch ||
                    m_tuningItems.otherPreGcSearch || m_tuningItems.otherGcSearch) {
                    // The failure names one key: the route's delta if it has one, then the route's
                    // initial, and the default initial when the route has neither.
                    CheckGcCodeRange(gc,
                                     hasDelta ? deltaKey
                                     : hasInitial
                                         ? initialKey
                                         : Format("GC_LUT%d_Comp_Route_Default_Initial", lut),
                                     route.gcInitial[l], route.gcDelta[l]);
                }
            }
        }
    }

    const std::string kpi = rat + " ET Lab Tool RF KPI Meas NSFT Common Settings";
    EtKpiCommonSettings& k = m_kpi;
    // The helper reads a key with a fallback text, so the settings read through it may be missing
    // from the cfg. The pair and limit lists further down have no fallback and must be present.
    const auto u16 = [&](const char* key, const char* fallback) {
        return static_cast<uint16_t>(reader.Integer(At(rows::kU16, kpi, key, fallback)));
    };
    const auto u8 = [&](const char* key, const char* fallback) {
        return static_cast<uint8_t>(reader.Integer(At(rows::kU8, kpi, key, fallback)));
    };
    k.retryCount = static_cast<uint32_t>(reader.Integer(At(rows::kU32, kpi, "Retry_Count", "0")));
    k.testAverageCount = u16("Test_Average_Count", "1");
    k.spurTestAverageCount = u16("Spur_Test_Average_Count", "1");
    k.spurTestExpectedPower = u16("Spur_Test_Expected_Power", "0");
    k.spurTestMixerLevelOffset = u16("Spur_Test_Mixer_Level_offset", "0");
    k.spurTestRbw = u16("Spur_Test_RBW(1KHz)", "0");
    k.spurTestVbw = u16("Spur_Test_VBW(1KHz)", "0");
    k.desenseMeasCount = u16("De-sense_Test_Meas_Count", "1");
    k.desenseReportPeriod = u16("De-sense_Test_Report_Period", "1");
    k.desenseBerCriterion =
        reader.Real(At(rows::kReal, kpi, "De-sense_Test_Ber_Criterion", "0.03"));
    k.desenseDelay = u16("De-sense_Test_Delay", "500");
    k.desenseOptimize = u8("De-sense_Test_Optimize", "1");
    k.currentMeasureCount = u8("Current_Measure_Count", "1");
    k.gcIterationCount = u8("GC_Iteration_Count", "1");
    k.gcDecisionRule = u8("gc_decision_rule", "0");
    k.txIterationCount = u8("tx_iteration_count", "1");
    // Copying two values is sound because ReadExactReals has failed by then if fewer were given.
    const auto pair = [&](const std::string& key, std::array<double, 2>* out) {
        const std::vector<double> values = ReadExactReals(kpi, key.c_str(), 2);
        std::copy(values.begin(), values.begin() + 2, out->begin());
    };
    pair("Spur_Test_FL_Scale", &k.spurFlScale);
    pair("Spur_Test_FR_Scale", &k.spurFrScale);
    // The spur offsets per channel bandwidth are read for LTE alone; the six names stand in the
    // same order as the entries of the arrays. For NR the arrays are left untouched.
    if (m_ratSel == 0) {
        static constexpr const char* kCbw[6] = {"1M4", "3M", "5M", "10M", "15M", "20M"};
        for (size_t c = 0; c < 6; ++c) {
            pair(Format("Spur_Test_CBW_%s_FL_offset", kCbw[c]), &k.spurFlOffset[c]);
            pair(Format("Spur_Test_CBW_%s_FR_offset", kCbw[c]), &k.spurFrOffset[c]);
        }
    }
    // A limit is a list with one value for each of the kLuts LUTs, and a shorter list stops the
    // parse with the key's name.
    const auto spec = [&](const std::string& key, std::array<double, kLuts>* out) {
        const std::vector<double> values = ReadExactReals(kpi, key.c_str(), kLuts);
        std::copy(values.begin(), values.begin() + kLuts, out->begin());
    };
    spec("Power Tolerance(dB)", &m_spec.powerTolerance);
    spec("EUTRA Spec(dBc)", &m_spec.eutra);
    spec("UTRA1 Spec(dBc)", &m_spec.utra1);
    spec("UTRA2 Spec(dBc)", &m_spec.utra2);
    // The keys count from 1 while the array counts from 0: "SEM1 Margin Spec(dB)" goes into
    // semMargin[0].
    for (size_t s = 0; s < 4; ++s) {
        spec(Format("SEM%d Margin Spec(dB)", static_cast<int>(s + 1)), &m_spec.semMargin[s]);
    }
    spec("EVM Spec(%)", &m_spec.evm);
    spec("Current Spec(mA)", &m_spec.current);
    spec("Spur Spec(dBm)", &m_spec.spur);
    spec("De-sense Spec(dB)", &m_spec.desense);
}

// Reads the settings of the two delay steps, initial and final, each from its own section, plus
// the timeout shared by the stages without settings of their own.
void CMmrfEtSmartCharV8::ParseGroupDelayConfig() {
    Log(GetHandleId(), "CMmrfEtSmartCharV8::ParseGroupDelayConfig()");
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string section = std::string(m_ratName) + " ET Lab Tool Initial Delay Settings";
    m_groupDelayTimeoutMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kStartTimeout, section.c_str()))) *
        1000u;
    EtInitialDelaySettings& d = m_initialDelay;
    // Reset first, so a list shorter than five leaves zeros behind it and not the values of an
    // earlier parse.
    d = EtInitialDelaySettings{};
    d.fastSearchFlag =
        static_cast<uint8_t>(reader.Integer(At(rows::kU8, section, "Fast_Search_Flag", "0")));
    d.fastSearchOffsetLowerBound = static_cast<int16_t>(
        reader.Integer(At(rows::kI16, section, "Fast_Search_Offset_Lower_Bound", "-2")));
    d.fastSearchOffsetUpperBound = static_cast<int16_t>(
        reader.Integer(At(rows::kI16, section, "Fast_Search_Offset_Upper_Bound", "2")));
    // The start and end indexes may be negative, unlike the steps and trials, so they go through a
    // signed list and are stored in signed 16-bit words.
    const auto list = [&](const char* key, const char* fallback, int16_t* out) {
        const std::vector<int32_t> values = reader.IntegerList(
            At(rows::kSignedRbIndexList, section, key, fallback), nullptr, kSegments);
        for (size_t j = 0; j < values.size(); ++j) {
            out[j] = static_cast<int16_t>(values[j]);
        }
    };
    list("Group_Delay_Range_Comp_Route_Default_RBidx_Start", "-100,-100,-100,-100,-100",
         d.rbIdxStart);
    list("Group_Delay_Range_Comp_Route_Default_RBidx_End", "100,100,100,100,100", d.rbIdxEnd);
    std::array<uint16_t, 5> step{};
    // This section has no trial list, hence the null. The steps pass through a local array because
    // ReadRbLists fills a std::array.
    ReadRbLists(section, &step, nullptr);
    std::copy(step.begin(), step.end(), d.rbIdxStep);

    const char* kDeltaKey = "esc_vpa_mean_target_delta";
    const std::vector<std::string> deltas =
        SplitTexts(reader.Text(At(rows::kText, section, kDeltaKey, "0V,0V,0V")));
    // SplitTexts drops empty pieces, so "0V,,0V" counts as two and is refused here instead of
    // shifting the last value into the second LUT.
    if (deltas.size() < kLuts) {
        FailShortList(section.c_str(), kDeltaKey, kLuts);
    }
    for (size_t l = 0; l < kLuts; ++l) {
        // The step is kept in tenths of a volt: "0.5V" becomes 5, and "25.5V" becomes 255, the
        // highest an unsigned byte holds.
        const double code = ParseVoltageValue(deltas[l].c_str()) * 10.0;
        // Written as a negated range so that a value which is not a number fails too; every
        // comparison with such a value is false.
        if (!(code >= 0.0 && code < 256.0)) {
            reader.Refuse(At(rows::kText, section, kDeltaKey), nullptr, deltas[l],
                          "a VPA mean target step of 0.0V to 25.5V");
        }
        m_vpaMeanTargetDelta[l] = static_cast<uint8_t>(code);
    }

    const std::string final = std::string(m_ratName) + " ET Lab Tool Final Delay Settings";
    std::array<uint16_t, 5> finalStep{};
    std::array<uint16_t, 5> finalTrial{};
    ReadRbLists(final, &finalStep, &finalTrial);
    std::copy(finalStep.begin(), finalStep.end(), m_finalDelay.rbIdxStep);
    std::copy(finalTrial.begin(), finalTrial.end(), m_finalDelay.rbIdxTrial);
}

// ---- test cases ----

void CMmrfEtSmartCharV8::ParseTestCaseConfig() {
    Log(GetHandleId(), "CMmrfEtSmartCharV8::ParseTestCaseConfig()");
    TIniFile* cfg = Owner().GetCfg();
    if (cfg == nullptr) {
        return;
    }
    // Section numbers from 1 to the limit are tried one by one, so gaps in the numbering do no
    // harm: with cases 1 and 7 in the cfg, both are parsed. The suffix is kept as the case number,
    // while the position in m_testCases is used for references.
    for (size_t n = 1; n <= kMostTestCases; ++n) {
        const std::string section =
            Format("%s ET Lab Tool RF KPI Meas NSFT Test Case_%d", m_ratName, static_cast<int>(n));
        if (!section.empty() && section.size() < 64 && cfg->SectionExists(section.c_str())) {
            ParseTestCaseSection(cfg, section.c_str(), static_cast<uint16_t>(n), 0);
        }
    }
    // Two-carrier cases exist for LTE alone, and there only when the common section switches them
    // on; the switch is off when its key is missing.
    if (m_ratSel != 0) {
        return;
    }
    ConfigReader reader(cfg, ErrorStatus());
    const std::string common =
        std::string(m_ratName) + " ET Lab Tool RF KPI Meas NSFT Common Settings";
    if (reader.Integer(At(rows::kInteger, common, "Enable 2UL CCA NSFT", "0")) == 0) {
        return;
    }
    // These sections count from 1 again, so a number may occur twice in m_testCases. The caFlag
    // tells a CCA case from a plain one.
    for (size_t n = 1; n <= kMostCcaTestCases; ++n) {
        const std::string section = Format("%s ET Lab Tool RF KPI Meas NSFT CCA Test Case_%d",
                                           m_ratName, static_cast<int>(n));
        if (!section.empty() && section.size() < 64 && cfg->SectionExists(section.c_str())) {
            ParseTestCaseSection(cfg, section.c_str(), static_cast<uint16_t>(n), 1);
        }
    }
}

// Reads one section into a test case, checks it against the band and bandwidth limits, links it to
// the matching segment of each route of its band and stores it. cca is 0 for one uplink carrier
// and 1 for two, and it decides which keys are read.
void CMmrfEtSmartCharV8::ParseTestCaseSection(TIniFile* cfg, const char* section, uint16_t number,
                                              uint8_t cca) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtSmartCharV8::ParseTestCaseSection() Test Case: %d, CCA: %d", number, cca);
    ConfigReader reader(cfg, ErrorStatus());
    const std::string s = section;
    const bool lte = m_ratSel == 0;
    // Names both the key and the refused value in the status, so the cfg entry can be found
    // without the log.
    const auto invalid = [&](const std::string& line, const char* key, const std::string& value) {
        FailLogged(1002, line, ErrorDetailSectionKeywordValue(section, key, value.c_str()));
    };
    EtTestCase testCase;
    SmartCharTestCase& t = testCase.base;
    t.caFlag = cca;
    t.testCaseIndex = number;
    // The full number of sub-cases exists from the start, so the loops below can index them
    // freely; unused ones are marked by enabled = 0 and not removed.
    t.subCases.assign(kSubCases, SmartCharSubCase{});
    testCase.number = number;

    const char* kBandKey = "BAND Indicator";
    const std::string indicator = reader.Text(At(rows::kText, s, kBandKey));
    const std::string prefix = lte ? "BAND" : "n";
    int64_t band = 0;
    // The length test comes first and demands at least one character after the prefix: "BAND"
    // alone is refused and "BAND1" goes on. The number behind the prefix must be a whole one that
    // fits 16 bits, so "n78" gives 78.
    if (indicator.size() < (lte ? 5u : 2u) || indicator.compare(0, prefix.size(), prefix) != 0 ||
        !ParseConfigInteger(indicator.substr(prefix.size()), &band) || band < 0 || band > 65535) {
        invalid(Format("cfg [%s] %s(%s) value invalid, should be like %s = %s", section, kBandKey,
                       indicator.c_str(), kBandKey, lte ? "BAND1" : "n1"),
                kBandKey, indicator);
    }
    t.band = static_cast<uint16_t>(band);
    // A case whose band isn't being tested is skipped here, before the rest of its keys are read.
    // Faults further down in such a section therefore go unreported.
    const auto bandEntry = std::find_if(m_bandTable.begin(), m_bandTable.end(),
                                        [&](const EtBandEntry& b) { return b.band == t.band; });
    if (bandEntry == m_bandTable.end()) {
        Log(id, "Band(%d) skip", t.band);
        return;
    }
    t.dlPower = reader.Real(At(rows::kReal, s, "Downlink Power(dBm)", "-70"));
    t.dlScs = static_cast<uint16_t>(reader.Integer(At(rows::kU16, s, "Downlink SCS(Khz)", "0")));
    t.ulScs = static_cast<uint16_t>(reader.Integer(At(rows::kU16, s, "Uplink SCS(KHz)", "15")));
    t.dlBandwidth = reader.Real(At(rows::kReal, s, "Downlink Bandwidth(MHz)", "0"));

    const char* kDlBw = "Downlink Bandwidth(MHz)";
    const char* kUlBw = "Uplink Bandwidth(MHz)";
    const auto bwInvalid = [&](const char* key, double value) {
        invalid(Format("cfg [%s] %s(%f) is invalid", section, key, value), key,
                ConfigNumberText(value));
    };
    // A missing key reads as 0. For frequencies that falls below the range of a known LTE band, so
    // checkFrequency refuses it.
    const auto u32 = [&](const std::string& key) {
        return static_cast<uint32_t>(reader.Integer(At(rows::kU32, s, key, "0")));
    };
    ILte3gppInterface lteBands;
    CNrUtilityClass nrUtility;
    // Units differ by technology. LTE values count 100 kHz and are compared with the band's MHz
    // limits x 10: band 1 uplink runs from 1920 to 1980 MHz, so 19200 to 19800 pass. NR values
    // count kHz and are divided by 1000 for the check.
    const auto checkFrequency = [&](const std::string& key, uint32_t value, bool downlink) {
        if (lte) {
            double low = 0.0;
            double high = 0.0;
            double centre = 0.0;
            const bool known = downlink ? lteBands.GetDlFreqRange(t.band, &low, &high, &centre)
                                        : lteBands.GetUlFreqRange(t.band, &low, &high, &centre);
            const int lo = static_cast<int>(low * 10);
            const int hi = static_cast<int>(high * 10);
            // The comparison is made in 64 bits, so a very large unsigned value stays large
            // instead of turning negative. A band the LTE table doesn't know is not checked at
            // all.
            if (known && (static_cast<int64_t>(value) < lo || static_cast<int64_t>(value) > hi)) {
                invalid(Format("cfg [%s] %s(%d) value invalid, should be (%d ~ %d)", section,
                               key.c_str(), static_cast<int>(value), lo, hi),
                        key.c_str(), std::to_string(value));
            }
        } else {
            const double mhz = value / 1000.0;
            const bool valid = downlink ? nrUtility.IsDownlinkFrequencyValid(id, t.band, mhz)
                                        : nrUtility.IsUplinkFrequencyValid(id, t.band, mhz);
            if (!valid) {
                invalid(Format("cfg [%s] %s(%d) value invalid", section, key.c_str(),
                               static_cast<int>(value)),
                        key.c_str(), std::to_string(value));
            }
        }
    };

    // Filled with one name per uplink carrier. The loop that follows can then treat a plain case
    // with one carrier and a CCA case with two in the same way.
    std::vector<std::string> frequencyKeys;
    std::vector<std::string> powerKeys;
    std::vector<std::string> rbKeys;
    if (cca == 0) {
        if (lte) {
            if (!IsValidLteBandwidth(t.dlBandwidth)) {
                bwInvalid(kDlBw, t.dlBandwidth);
            }
            // For LTE the uplink bandwidth follows the downlink one unless the section sets its
            // own. For NR there is no such fallback, and a missing uplink key reads as 0.
            t.ulBandwidth[0] = t.dlBandwidth;
            if (cfg->KeyExists(section, kUlBw)) {
                t.ulBandwidth[0] = reader.Real(At(rows::kReal, s, kUlBw, "0"));
                if (!IsValidLteBandwidth(t.ulBandwidth[0])) {
                    bwInvalid(kUlBw, t.ulBandwidth[0]);
                }
            }
            t.dlFrequency = u32("Downlink Frequency(100KHz)");
            checkFrequency("Downlink Frequency(100KHz)", t.dlFrequency, true);
            frequencyKeys.push_back("Uplink Frequency(100KHz)");
        } else {
            if (!IsValidNrBandwidth(t.dlBandwidth)) {
                bwInvalid(kDlBw, t.dlBandwidth);
            }
            t.ulBandwidth[0] = reader.Integer(At(rows::kU16, s, kUlBw, "0"));
            if (!IsValidNrBandwidth(t.ulBandwidth[0])) {
                bwInvalid(kUlBw, t.ulBandwidth[0]);
            }
            t.dlFrequency = u32("Downlink Frequency(KHz)");
            checkFrequency("Downlink Frequency(KHz)", t.dlFrequency, true);
            frequencyKeys.push_back("Uplink Frequency(KHz)");
        }
        powerKeys.push_back("Uplink Power with Max Power(dBm)");
        rbKeys.push_back("RB Length");
    } else {
        // Index 0 is the PCC and index 1 the SCC, and the same order is kept in the key lists and
        // in the arrays of the sub-cases. No downlink frequency is read for these cases.
        const char* kBwKeys[2] = {"Uplink Bandwidth PCC(MHz)", "Uplink Bandwidth SCC(MHz)"};
        for (size_t c = 0; c < 2; ++c) {
            t.ulBandwidth[c] = reader.Integer(At(rows::kU16, s, kBwKeys[c], "0"));
            if (!IsValidLteBandwidth(t.ulBandwidth[c])) {
                bwInvalid(kBwKeys[c], t.ulBandwidth[c]);
            }
        }
        frequencyKeys = {"Uplink Frequency PCC(100KHz)", "Uplink Frequency SCC(100KHz)"};
        powerKeys = {"Uplink Power PCC(dBm)", "Uplink Power SCC(dBm)"};
        rbKeys = {"RB Length PCC", "RB Length SCC"};
    }

    // The number of powers given sets how many sub-cases are in use. With three powers, sub-cases
    // 0 to 2 are enabled, the rest are off, and the RB, MCS and offset lists need at least three
    // values. It lives outside the loop because those later lists use it too.
    size_t count = 0;
    for (size_t c = 0; c < frequencyKeys.size(); ++c) {
        t.ulFrequency[c] = u32(frequencyKeys[c]);
        checkFrequency(frequencyKeys[c], t.ulFrequency[c], false);
        const std::vector<std::string> powers =
            SplitTexts(reader.Text(At(rows::kText, s, powerKeys[c])));
        count = std::min(powers.size(), kSubCases);
        if (count == 0) {
            FailShortList(section, powerKeys[c].c_str(), kSubCases);
        }
        for (size_t k = 0; k < kSubCases; ++k) {
            SmartCharSubCase& sub = t.subCases[k];
            if (k >= count) {
                sub.enabled = 0;
                continue;
            }
            // Lowered just for the comparison, so "Max" and "MAX" work as well; the original text
            // is kept for the number parser and the refusal message. The cast to unsigned char
            // matters because tolower isn't defined for negative values.
            std::string lower = powers[k];
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            // ParseConfigReal fills this before FitsPrfCode looks at it; the && keeps the second
            // test from running on a text that isn't a number.
            double value = 0.0;
            if (lower == "max") {
                // "max" is carried by the flag, with 23 dBm stored as the figure beside it.
                sub.maxPowerFlag = 1;
                sub.ulPower[c] = 23.0f;
            } else if (ParseConfigReal(powers[k], &value) && FitsPrfCode(value)) {
                sub.maxPowerFlag = 0;
                sub.ulPower[c] = static_cast<float>(value);
            } else {
                reader.Refuse(At(rows::kText, s, powerKeys[c]), nullptr, powers[k],
                              "an uplink power in dBm whose Prf code (1/32 dB) fits 16 bits, or "
                              "\"max\"");
            }
            sub.enabled = 1;
        }
        const std::vector<int32_t> lengths =
            reader.IntegerList(At(rows::kU16List, s, rbKeys[c]), nullptr, kSubCases);
        // Too few lengths fail here, so the copy below can't run past the list. Surplus lengths
        // beyond the enabled sub-cases are not used.
        if (lengths.size() < count) {
            FailShortList(section, rbKeys[c].c_str(), count);
        }
        for (size_t k = 0; k < count; ++k) {
            t.subCases[k].rbLength[c] = static_cast<uint16_t>(lengths[k]);
        }
    }

    const char* kMcs = "Uplink MCS";
    if (lte) {
        // LTE has two forms: a list under "Uplink MCS" with one order per sub-case, or a single
        // "MCS Mode" for the whole case. The list wins if its key exists. Both hold modulation
        // orders, so 64 is stored as mode 2.
        if (cfg->KeyExists(section, kMcs)) {
            const std::vector<int32_t> orders =
                reader.IntegerList(At(rows::kU16List, s, kMcs), nullptr, kSubCases);
            if (orders.size() < count) {
                FailShortList(section, kMcs, count);
            }
            for (size_t k = 0; k < count; ++k) {
                if (t.subCases[k].enabled != 0 && !IsMcsOrder(orders[k])) {
                    invalid(Format("cfg [%s] %s(%d) is invalid, should be [4, 16, 64, 256]",
                                   section, kMcs, orders[k]),
                            kMcs, std::to_string(orders[k]));
                }
                t.subCases[k].mcsMode = LteMcsMode(orders[k]);
            }
        } else {
            const char* kMode = "MCS Mode";
            // The fallback of 0 isn't a valid order, so a section with neither key is refused
            // instead of running with a silent default.
            const int32_t order = reader.Integer(At(rows::kInteger, s, kMode, "0"));
            if (!IsMcsOrder(order)) {
                invalid(Format("cfg [%s] %s(%d) is invalid, should be [4, 16, 64, 256]", section,
                               kMode, order),
                        kMode, std::to_string(order));
            }
            for (SmartCharSubCase& sub : t.subCases) {
                sub.mcsMode = LteMcsMode(order);
            }
        }
    } else {
        // NR values are mode numbers from 0 to 8 and are stored as they are, without the
        // conversion LTE needs.
        const std::vector<int32_t> modes =
            reader.IntegerList(At(rows::kU16List, s, kMcs), nullptr, kSubCases);
        if (modes.size() < count) {
            FailShortList(section, kMcs, count);
        }
        for (size_t k = 0; k < count; ++k) {
            if (modes[k] > 8) {
                invalid(Format("cfg [%s] %s(%d) is invalid, should be [0 - 8]", section, kMcs,
                               modes[k]),
                        kMcs, std::to_string(modes[k]));
            }
            t.subCases[k].mcsMode = static_cast<uint8_t>(modes[k]);
        }
        const char* kSlot = "Slot Format";
        const int32_t slot = reader.Integer(At(rows::kInteger, s, kSlot, "1"));
        if (slot < 0 || slot > 45) {
            invalid(Format("cfg [%s] %s(%d) is invalid, should be [0 - 45]", section, kSlot, slot),
                    kSlot, std::to_string(slot));
        }
        t.slotFormat = static_cast<uint8_t>(slot);
    }

    // One offset list serves the carriers of a CCA case together, while the lengths are given per
    // carrier.
    const char* kOffset = "RB offset";
    const std::vector<int32_t> offsets =
        reader.IntegerList(At(rows::kU16List, s, kOffset), nullptr, kSubCases);
    if (offsets.size() < count) {
        FailShortList(section, kOffset, count);
    }
    for (size_t k = 0; k < count; ++k) {
        t.subCases[k].rbOffset = static_cast<uint16_t>(offsets[k]);
    }
    // Short or missing lists are accepted here, unlike the lists above: a sub-case without a value
    // gets 0, meaning that this measurement is off.
    const auto switches = [&](const char* key, uint8_t SmartCharSubCase::*field) {
        const std::vector<int32_t> values =
            reader.IntegerList(At(rows::kU8List, s, key), nullptr, kSubCases);
        for (size_t k = 0; k < kSubCases; ++k) {
            t.subCases[k].*field = k < values.size() ? static_cast<uint8_t>(values[k]) : 0;
        }
    };
    switches("Tx Power Test Bit Map", &SmartCharSubCase::txPowerBitMap);
    switches("EVM Test Bit Map", &SmartCharSubCase::evmBitMap);
    switches("ACLR Test Bit Map", &SmartCharSubCase::aclrBitMap);
    switches("SEM Test Bit Map", &SmartCharSubCase::semBitMap);
    switches("Spur Test Bit Map", &SmartCharSubCase::spurBitMap);
    switches("Current Test Bit Map", &SmartCharSubCase::currentBitMap);
    switches("De-sense Test Bit Map", &SmartCharSubCase::desenseBitMap);
    // Same rule as for the switches, with values that are missing from the list read as 0.0.
    const auto reals = [&](const char* key, double SmartCharSubCase::*field) {
        const std::vector<double> values =
            reader.RealList(At(rows::kRealList, s, key, "0,0,0,0,0,0,0,0"), nullptr, kSubCases);
        for (size_t k = 0; k < kSubCases; ++k) {
            t.subCases[k].*field = k < values.size() ? values[k] : 0.0;
        }
    };
    reals("De-sense Search DL Power Initial", &SmartCharSubCase::desenseInitialDlPower);
    reals("De-sense Search DL Power Step", &SmartCharSubCase::desenseDlPowerStep);
    const std::vector<int32_t> searches = reader.IntegerList(
        At(rows::kU16List, s, "De-sense Search Count", "0,0,0,0,0,0,0,0"), nullptr, kSubCases);
    for (size_t k = 0; k < kSubCases; ++k) {
        t.subCases[k].desenseCount = k < searches.size() ? static_cast<uint16_t>(searches[k]) : 0;
    }

    const size_t carriers = frequencyKeys.size();
    // The RB limit is worked out per carrier, since the two carriers of a CCA case may differ in
    // bandwidth.
    std::array<uint16_t, 2> maxRb{};
    for (size_t c = 0; c < carriers; ++c) {
        if (lte) {
            maxRb[c] = smart_char::LteMaxRb(LteBandwidthToIndex(t.ulBandwidth[c]));
        } else {
            const auto scs = smart_char::ScsIndex(t.ulScs);
            // An unknown subcarrier spacing and a bandwidth that has no RB count at that spacing
            // both end up as 0 and share one refusal, which is why the message names both keys.
            maxRb[c] = scs ? smart_char::NrMaxRb(*scs, NrBandwidthToIndex(t.ulBandwidth[c])) : 0;
            if (maxRb[c] == 0) {
                invalid(Format("cfg [%s] %s(%d) %s(%d) value invalid", section, kUlBw,
                               static_cast<int>(t.ulBandwidth[c]), "Uplink SCS(KHz)", t.ulScs),
                        kUlBw, ConfigNumberText(t.ulBandwidth[c]));
            }
        }
    }
    for (SmartCharSubCase& sub : t.subCases) {
        if (sub.enabled == 0) {
            continue;
        }
        // A sub-case that measures none of these five is switched off before its RB values are
        // checked, so its lengths may be out of range. Current or de-sense bits alone don't keep
        // it enabled.
        if (sub.txPowerBitMap == 0 && sub.evmBitMap == 0 && sub.aclrBitMap == 0 &&
            sub.semBitMap == 0 && sub.spurBitMap == 0) {
            sub.enabled = 0;
            continue;
        }
        for (size_t c = 0; c < carriers; ++c) {
            if (sub.rbLength[c] < 1 || sub.rbLength[c] > maxRb[c]) {
                invalid(Format("cfg [%s] (%s) value invalid, should be 1 ~ %d", section,
                               rbKeys[c].c_str(), maxRb[c]),
                        rbKeys[c].c_str(), std::to_string(sub.rbLength[c]));
            }
            // The sum is computed as int, so two 16-bit values can't wrap. A 10 MHz LTE carrier
            // has 50 RBs: length 25 at offset 25 ends exactly at the limit, and at offset 26 it is
            // refused.
            if (sub.rbOffset + sub.rbLength[c] > maxRb[c]) {
                invalid(Format("cfg [%s] (%s + %s) value invalid, should be 1 ~ %d", section,
                               kOffset, rbKeys[c].c_str(), maxRb[c]),
                        kOffset, std::to_string(sub.rbOffset));
            }
        }
    }
    // Measuring current needs a power supply. With UnitTest set in the cfg, the fault is logged
    // and parsing goes on; otherwise it stops here.
    if (!m_tuningItems.powerSupply) {
        for (const SmartCharSubCase& sub : t.subCases) {
            if (sub.enabled != 0 && sub.currentBitMap != 0) {
                const char* line =
                    "cfg [Current Test Bit Map=] is set but no power supply is selected";
                LogError(id, "%s", line);
                if (!m_unitTest) {
                    Fail(1002, ErrorDetailSectionKeyword(section, "Current Test Bit Map"));
                }
            }
        }
    }

    // The position this case will take once it is pushed at the end of the method. Nothing may be
    // added to m_testCases in between, or the references stored below would point at another case.
    const uint16_t index = static_cast<uint16_t>(m_testCases.size());
    // The segment is chosen by the first carrier's bandwidth, in kHz: 20 MHz becomes 20000.
    const uint32_t bandwidthKhz = static_cast<uint32_t>(t.ulBandwidth[0] * 1000.0);
    // One case can be linked to several routes of its band, in each to the one segment that takes
    // its bandwidth. Routes without such a segment are passed over.
    for (EtRouteEntry& route : bandEntry->routes) {
        const int segment = SegmentOfBandwidth(route, bandwidthKhz);
        if (segment < 0) {
            continue;
        }
        BWInfo& bw = route.bws[static_cast<size_t>(segment)];
        TestCaseRef ref;
        ref.testCaseIndex = index;
        bw.testCases.push_back(ref);
        testCase.feBw = bw.feBw;
        Log(id, "Test Case: %d => band: %d, comp_route: %d, FEBW: %d, UL_BW(MHz): %.1f", number,
            t.band, route.compRoute, bw.feBw, t.ulBandwidth[0]);
    }
    // The case is stored even if no route took it. t refers into testCase, so it must not be used
    // after this move.
    m_testCases.push_back(std::move(testCase));
}

// Makes sure that each band can be judged before a run starts: it needs an enabled sub-case in a
// tested segment and, for the PA bias and GC searches, one that measures current. The sub-case may
// sit under any route or segment of the band.
void CMmrfEtSmartCharV8::CheckTestCaseConfig() {
    const EtSmartTuningItems& t = m_tuningItems;
    // The ETM bias searches are left out, so a run made up of those alone needs no current
    // measurement.
    const bool currentNeeded = t.preGcSearch || t.paBiasSearch || t.gcSearch ||
                               t.otherPreGcSearch || t.otherPaBiasSearch || t.otherGcSearch;
    for (const EtBandEntry& band : m_bandTable) {
        bool hasCase = false;
        bool hasCurrent = false;
        for (const EtRouteEntry& route : band.routes) {
            for (const BWInfo& bw : route.bws) {
                for (const TestCaseRef& ref : bw.testCases) {
                    for (const SmartCharSubCase& sub :
                         m_testCases[ref.testCaseIndex].base.subCases) {
                        if (sub.enabled == 0) {
                            continue;
                        }
                        // Set before the current test, so a band that passes the second check has
                        // passed the first one as well.
                        hasCase = true;
                        if (sub.currentBitMap != 0) {
                            hasCurrent = true;
                            break;
                        }
                    }
                    // A break leaves one loop at a time, so the flag is tested again at each level
                    // to end the whole search. Finding a case without current isn't enough to
                    // stop, as a later one may have it.
                    if (hasCurrent)
                        break;
                }
                if (hasCurrent)
                    break;
            }
            if (hasCurrent)
                break;
        }
        if (!hasCase) {
            const std::string line =
                Format("Band(%d) has no RF KPI test case, please check cfg file", band.band);
            FailLogged(1002, line, line);
        }
        if (currentNeeded && !hasCurrent) {
            const std::string line = Format(
                "Band(%d) PA bias search and GC search must enable [Current Test Bit Map], "
                "please check cfg file",
                band.band);
            FailLogged(1002, line, line);
        }
    }
}

// ---- unit conversions ----

uint8_t CMmrfEtSmartCharV8::LteBandwidthToIndex(double mhz) const {
    // An unknown bandwidth is logged and replaced by a fallback index instead of failing.
    // Bandwidths of parsed test cases have passed IsValidLteBandwidth before they get here.
    const auto index = smart_char::LteBandwidthIndex(mhz);
    if (!index) {
        LogError(GetHandleId(), "LTE Invalid Bandwidth(MHz) (%f)", mhz);
        return smart_char::kLteBandwidthFallback;
    }
    return *index;
}

uint8_t CMmrfEtSmartCharV8::NrBandwidthToIndex(double mhz) const {
    // Index 0 stands in for an unknown bandwidth after the log line, so the result can always be
    // used as an index.
    const auto index = smart_char::NrBandwidthIndexTruncated(mhz);
    if (!index) {
        LogError(GetHandleId(), "NR Invalid Bandwidth(MHz) (%f)", mhz);
        return 0;
    }
    return *index;
}

uint8_t CMmrfEtSmartCharV8::ScsToIndex(uint16_t khz) {
    // Unlike an unknown bandwidth, an unknown spacing stops the operation. The dereference at the
    // end depends on FailLogged not returning.
    const auto index = smart_char::ScsIndex(khz);
    if (!index) {
        const std::string line = Format("Invalid SCS(KHz) (%d)", khz);
        FailLogged(3000, line, line);
    }
    return *index;
}

uint32_t CMmrfEtSmartCharV8::GetModulationOrder(uint8_t mcsMode) const {
    return smart_char::ModulationOrder(m_ratSel == 0, mcsMode);
}

void CMmrfEtSmartCharV8::GetWaveformAndModulation(uint8_t mcsMode, uint32_t* waveform,
                                                  uint32_t* modulation) const {
    const smart_char::RbAllocationType type = smart_char::AllocationTypeOf(m_ratSel == 0, mcsMode);
    *waveform = type.waveform;
    *modulation = type.modulation;
}

bool CMmrfEtSmartCharV8::IsValidLteBandwidth(double mhz) {
    return smart_char::LteBandwidthIndex(mhz).has_value();
}

bool CMmrfEtSmartCharV8::IsValidNrBandwidth(double mhz) {
    return smart_char::IsNrBandwidth(mhz);
}

// Looks up the power reduction in dB for one sub-case from its modulation, bandwidth and RB
// allocation. Only the first carrier is considered, also for a CCA case. A combination without an
// entry is logged and counts as 0 dB.
double CMmrfEtSmartCharV8::CalculateMpr(const EtTestCase& testCase, uint16_t subCase,
                                        double power) {
    const SmartCharTestCase& t = testCase.base;
    // at() throws for a sub-case number beyond the list, where plain indexing would read past it.
    const SmartCharSubCase& sub = t.subCases.at(subCase);
    if (m_ratSel == 0) {
        const uint8_t bw = LteBandwidthToIndex(t.ulBandwidth[0]);
        const auto mpr = smart_char::LteMpr(sub.mcsMode, bw, sub.rbLength[0]);
        if (!mpr) {
            LogError(GetHandleId(), "LTECalculateMpr() invalid parameter: cbwIdx(%d)", bw);
        }
        return mpr.value_or(0.0);
    }
    const uint8_t scs = ScsToIndex(t.ulScs);
    const uint8_t bw = NrBandwidthToIndex(t.ulBandwidth[0]);
    // power takes part for NR alone: together with the band it picks the power class, and the
    // reduction depends on that class.
    const auto mpr = smart_char::NrMpr(sub.mcsMode, scs, bw, sub.rbLength[0], sub.rbOffset,
                                       smart_char::NrPowerClass(t.band, power));
    if (!mpr) {
        LogError(GetHandleId(),
                 "NRCalculateMpr() invalid parameter: mcsMode(%d), scsIdx(%d), cbwIdx(%d)",
                 sub.mcsMode, scs, bw);
    }
    return mpr.value_or(0.0);
}

// ---- ET calibration data ----

void CMmrfEtSmartCharV8::PopulateInitialValues() {
    Run("PopulateInitialValues", [&] {
        const uint32_t id = GetHandleId();
        Log(id, "CMmrfEtSmartCharV8::PopulateInitialValues()");
        // The first calibration data entry of the phone decides which parts are read from the ini,
        // so ParseCalibrationConfig has to have filled the table. The selection stays in force for
        // later transfers until it is changed.
        SelectCalData(0);
        TIniFile* ini = Owner().GetIni();
        for (EtBandEntry& band : m_bandTable) {
            for (size_t r = 0; r < band.routes.size(); ++r) {
                EtRouteEntry& route = band.routes[r];
                for (BWInfo& bw : route.bws) {
                    Log(id,
                        "CMmrfEtSmartCharV8::PopulateGroupDelayByBand() band: %d, comp_route: %d, "
                        "routeIndex: %d, FE_BW: %d, blkNum: %d",
                        band.band, route.compRoute, static_cast<int>(r), bw.feBw, bw.blkNum);
                    // These fields serve to build the section name, which therefore depends on
                    // band, route and segment.
                    EtV8BwInfo named{};
                    named.band = band.band;
                    named.compRoute = route.compRoute;
                    named.blkNum = bw.blkNum;
                    named.bwBoundaryKhz = bw.aggBwKhz;
                    named.bwIdxInRoute = bw.feBw;
                    const std::string section = EtV8SectionName(m_ratCode, named);
                    // Each segment in the table needs a section of its own; the first one missing
                    // stops the step, and so does having no ini at all.
                    if (ini == nullptr || !ini->SectionExists(section.c_str())) {
                        FailLogged(2002,
                                   Format("Ini's [%s] section doesn't exist, please check ini file",
                                          section.c_str()),
                                   ErrorDetailSection(section.c_str()));
                    }
                    const MmrfEtV8BwInfo header{band.band, route.compRoute, bw.blkNum, 0,
                                                bw.aggBwKhz};
                    // Emptied first because reading appends records. Populating twice would
                    // otherwise leave two sets, and the record count would no longer match the
                    // block count.
                    bw.data = EtV8KindLists();
                    ReadEtCalDataSection(section.c_str(), ini, &bw, header);
                }
            }
        }
    });
}

void CMmrfEtSmartCharV8::ReadEtCalDataSection(const char* section, TIniFile* ini, BWInfo* segment,
                                              const MmrfEtV8BwInfo& header) {
    const uint32_t id = GetHandleId();
    // A part whose bit is clear is not read, and its list in the segment stays empty.
    const uint32_t bitmap = m_currentCalData.partBitmap & kCalDataMask;
    EtV8BwInfo info{};
    info.band = header.band;
    info.compRoute = header.compRoute;
    info.blkNum = header.blkNum;
    info.bwBoundaryKhz = header.bwBoundaryKhz;
    // Every list holds exactly its count; the 1/32 dB words take negative values.
    PartListRules rules;
    rules.faultNamesValue = true;
    rules.db32WordsTakeNegatives = true;
    // Called once per group of kinds, with records added to the same segment each time. A fault
    // may bring a fuller line for the log; without one, the status detail is logged instead.
    const auto read = [&](uint32_t kinds) {
        DpdV7IniFault fault;
        if (!ReadEtV8Section(ini, ErrorStatus(), section, kinds, info, &segment->data, &fault,
                             rules)) {
            if (!fault.log.empty()) {
                LogError(id, "%s", fault.log.c_str());
            } else {
                LogError(id, "%s", fault.detail.c_str());
            }
            Fail(fault.code, fault.detail);
        }
    };
    // The supply levels follow their own rule (the PA section number bounds the VPA levels
    // that must be valid), so that type is read here between the shared reader's others.
    read(bitmap & 0x07u);
    // Handled between the two shared reads and left out of both their masks, so this kind is read
    // once.
    if ((bitmap & (1u << kEtV8EtmVpaConfig)) != 0) {
        ReadEtmVpaConfig(section, ini, header.blkNum, &segment->data[kEtV8EtmVpaConfig]);
    }
    // Bits 4 and 5. With a bitmap of 0x2D the first read takes 0x05, the supply levels come from
    // bit 3, and this read takes 0x20.
    read(bitmap & 0x30u);
}

// Builds one supply record from the section and repeats it for each block of the segment, since
// the ini gives these levels once per segment and the phone takes records per block.
void CMmrfEtSmartCharV8::ReadEtmVpaConfig(const char* section, TIniFile* ini, uint16_t blkNum,
                                          std::vector<std::vector<uint8_t>>* records) {
    const uint32_t id = GetHandleId();
    // The third argument is the ini fault code, so a refusal by this reader is reported in line
    // with the other ini faults here.
    ConfigReader reader(ini, ErrorStatus(), 2002);
    const std::string s = section;
    const auto countFault = [&](const char* key, size_t needed) {
        const std::string line = Format("Number of %s is not equal to %d @ [%s]", key,
                                        static_cast<int>(needed), section);
        FailLogged(2002, line, ErrorDetailSectionKeyword(section, key));
    };
    const auto texts = [&](const char* key, size_t needed) {
        const std::vector<std::string> values = SplitTexts(reader.Text(At(rows::kText, s, key)));
        // The count must match exactly, in contrast to the cfg lists, where surplus values are
        // tolerated in several places.
        if (values.size() != needed) {
            countFault(key, needed);
        }
        return values;
    };
    // Zeroed, so bytes that aren't set below go out as 0. The layout is: bytes 0 and 1 the two PA
    // VCC1 levels, 2 to 4 the table, 5 to 7 vpa_max and 8 to 10 vpa_min.
    std::vector<uint8_t> record(kEtV8KindBytes[kEtV8EtmVpaConfig], 0);
    const char* kPaVcc1 = "etm_ldo_pavcc1";
    const std::vector<std::string> vcc1 = texts(kPaVcc1, 2);
    for (size_t j = 0; j < 2; ++j) {
        const int level = SupplyLevel(vcc1[j]);
        // The upper limit needs its own test because the level table goes on past it: "5.1V" is
        // found as level 51 and must still be refused here.
        if (level < 0 || level > kMostPaVcc1Level) {
            FailLogged(2002,
                       Format("[%s] %s value format is error (should be like 1.0V, can't be 1.0 "
                              "or 1V) or not between 0.1V ~ 5.0V",
                              section, kPaVcc1),
                       ErrorDetailSectionKeywordValue(section, kPaVcc1, vcc1[j].c_str()));
        }
        record[j] = static_cast<uint8_t>(level);
    }
    const char* kVcc1Table = "etm_vcc1_set_tbl";
    // Up to four values are asked for, one more than needed, so that a surplus value shows up as a
    // wrong count.
    const std::vector<int32_t> table =
        reader.IntegerList(At(rows::kU16List, s, kVcc1Table), nullptr, 4);
    if (table.size() != 3) {
        countFault(kVcc1Table, 3);
    }
    for (size_t j = 0; j < 3; ++j) {
        if (table[j] > 255) {
            reader.Refuse(At(rows::kU16List, s, kVcc1Table), nullptr, std::to_string(table[j]),
                          "an 8-bit table value");
        }
        record[2 + j] = static_cast<uint8_t>(table[j]);
    }
    // Tells how many of the three VPA positions must hold a real level. The key may be missing,
    // and then none of them has to.
    const int32_t sections = reader.Integer(At(rows::kInteger, s, "PA section number", "0"));
    const char* kVpaKeys[2] = {"vpa_max", "vpa_min"};
    for (size_t v = 0; v < 2; ++v) {
        const std::vector<std::string> levels = texts(kVpaKeys[v], 3);
        for (size_t j = 0; j < 3; ++j) {
            const int level = SupplyLevel(levels[j]);
            if (level >= 0) {
                // v picks the key and j the position: the second vpa_min value has v = 1 and j = 1
                // and lands in byte 5 + 3 + 1 = 9.
                record[5 + 3 * v + j] = static_cast<uint8_t>(level);
            } else if (static_cast<int32_t>(j) < sections) {
                // With a section number of 2, positions 0 and 1 must be valid, while a text that
                // is no level in position 2 is accepted and leaves its byte at 0. Three texts have
                // to be there all the same.
                FailLogged(2002,
                           Format("[%s] %s value format is error (should be like 1.0V, can't be "
                                  "1.0 or 1V) or not between 0.1V ~ 5.2V",
                                  section, kVpaKeys[v]),
                           ErrorDetailSectionKeywordValue(section, kVpaKeys[v], levels[j].c_str()));
            }
        }
    }
    // The block number is capped at kMostBlocks, so the list can't grow past what a segment may
    // hold.
    const size_t blocks = std::min<uint16_t>(blkNum, kMostBlocks);
    for (size_t b = 0; b < blocks; ++b) {
        records->push_back(record);
    }
    (void)id;
}

// ---- the phone's ET commands ----

void CMmrfEtSmartCharV8::PrepareTuningBwList(uint32_t bandIndex) {
    // Checked before indexing, as in the other methods that take a bandIndex, since the value
    // comes from the caller.
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    // Replaces m_run as a whole. Candidates and calibration records of an earlier run are gone
    // after this, so results have to be used before the next plan is made.
    m_run = PlanTuningBwList(m_bandTable[bandIndex]);
}

// Plans one candidate of a stage for a band, packs it for the phone and returns the number of
// segments, with the block and its bitmap as outputs. The plan stays in m_run, where
// TransferEtCalibrationData and StartEtCalibration pick it up.
uint32_t CMmrfEtSmartCharV8::BuildEtCandidateBlock(uint32_t stage, uint32_t bandIndex,
                                                   uint16_t candidate,
                                                   MmrfEtV8CandidateBlock* block,
                                                   uint32_t* bitmap) {
    const uint32_t id = GetHandleId();
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    // The planner gets the settings collected in one structure instead of reading the members
    // itself, so a setting added to this class has an effect only once it is copied here.
    CandidateSettings settings;
    for (size_t k = 0; k < m_stageSettings.size(); ++k) {
        for (size_t s = 0; s < kSegments; ++s) {
            settings.stageRb[k].rbIdxStep[s] = m_stageSettings[k].rbIdxStep[s];
            settings.stageRb[k].rbIdxTrial[s] = m_stageSettings[k].rbIdxTrial[s];
        }
    }
    settings.finalDelay = m_finalDelay;
    settings.initialDelay = m_initialDelay;
    settings.vpaMeanTargetDelta = m_vpaMeanTargetDelta;
    const EtBandEntry& band = m_bandTable[bandIndex];
    m_run = PlanCandidateRun(stage, band.band, band, candidate, settings);
    for (const MmrfEtV8BwInfo& entry : m_run.bwEntries) {
        Log(id, "Add tuning comp_route: %d, bw_boundary_khz: %d", entry.compRoute,
            static_cast<int>(entry.bwBoundaryKhz));
    }
    // The position in this array is the number logged as candidate_bitmap, so the order has to
    // stay that of the candidate lists. The last list gets no records in this method and is logged
    // as 0.
    const size_t counts[kMmrfEtV8CandidateLists] = {m_run.bwEntries.size(),
                                                    m_run.paCandidates.size(),
                                                    m_run.etmCandidates.size(),
                                                    m_run.gcCodes.size(),
                                                    m_run.initialDelay.size(),
                                                    m_run.rbSettings.size(),
                                                    0};
    for (size_t k = 0; k < kMmrfEtV8CandidateLists; ++k) {
        Log(id, "candidate_bitmap = %d, count = %d", static_cast<int>(k),
            static_cast<int>(counts[k]));
    }
    std::string fault;
    if (!PackCandidateBlock(m_run, block, &fault)) {
        FailLogged(3000, fault, fault);
    }
    *bitmap = m_run.bitmap;
    return m_run.bwCount;
}

// An index outside the table is shown as band -1 in the log and the status text; the transfer
// itself then refuses it.
void CMmrfEtSmartCharV8::SetEtCalibrationResult(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    const int band = bandIndex < m_bandTable.size() ? m_bandTable[bandIndex].band : -1;
    Log(id, "CMmrfEtSmartCharV8::SetEtCalibrationResult() band: %d", band);
    Owner().NotifyStatusText(
        Format("%s band(%d) set ET calibration result", m_ratName, band).c_str());
    TransferEtCalibrationData(bandIndex);
}

// Runs one candidate from start to finish: plan and pack, send the calibration data, send the
// candidate block, start the calibration. candidate selects the trial and count serves for the
// progress text.
void CMmrfEtSmartCharV8::StartEtTuning(uint32_t stage, uint32_t bandIndex, uint16_t candidate,
                                       uint16_t count) {
    const uint32_t id = GetHandleId();
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    const int band = m_bandTable[bandIndex].band;
    const char* stageName = StageName(stage);
    Log(id, "CMmrfEtSmartCharV8::StartEtTuning() band: %d", band);
    auto block = std::make_unique<MmrfEtV8CandidateBlock>();
    std::memset(block.get(), 0, sizeof *block);
    Log(id, "Set %s BW info candidateIdx = %d", stageName, candidate);
    MmrfEtV8CandidateReq request{};
    request.rat = m_ratCode;
    // Has to come before the transfer below, because it is this call that puts the plan into
    // m_run.
    request.numOfBw =
        BuildEtCandidateBlock(stage, bandIndex, candidate, block.get(), &request.candidateBitmap);
    // A text of 100 characters or more is replaced by an empty one and not cut short.
    const auto statusText = [&](const std::string& text) {
        Owner().NotifyStatusText(text.size() < 100 ? text.c_str() : "");
    };
    statusText(Format("%s band(%d) start %s tuning(%d/%d), timeout(%d S)", m_ratName, band,
                      stageName, candidate, count, static_cast<int>(m_stageTimeoutMs / 1000)));
    // The phone gets the calibration data before the candidates that vary it, and both before the
    // start command.
    SetEtCalibrationResult(bandIndex);
    MmrfEtV8CandidateCnf confirm{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetEtCandidate_V8_r(
        static_cast<int>(id), kCommandTimeoutMs, &request, block.get(), &confirm);
    if (result != 0) {
        FailLogged(4001,
                   Format("QUOR_MMRf_SetEtCandidate_V8_r(%d) %s", static_cast<int>(result),
                          TargetErrorText(result)),
                   "QUOR_MMRf_SetEtCandidate_V8_r");
    }
    const std::string status = Text(confirm.statusMsg);
    Log(id, "Set %s status: %s", stageName, status.c_str());
    // The two kinds of failure have their own codes: 4001 if the call didn't go through, 4005 if
    // the phone answered with something other than "OK".
    if (status != "OK") {
        Fail(4005, "QUOR_MMRf_SetEtCandidate_V8_r");
    }
    statusText(Format("%s band(%d) start ET calibration(%d/%d), timeout(%d S)", m_ratName, band,
                      candidate, count, static_cast<int>(m_stageTimeoutMs / 1000)));
    StartEtCalibration(stage);
}

// Sends the planned segments' records in one or more units, because the payload of a single
// command is limited. bandIndex must be the band the plan in m_run was made for.
void CMmrfEtSmartCharV8::TransferEtCalibrationData(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    const uint32_t bitmap = m_currentCalData.partBitmap & kCalDataMask;
    std::vector<uint16_t> blockCounts;
    const EtBandEntry& band = m_bandTable[bandIndex];
    for (const TuningBwRecord& record : m_run.tuningBw) {
        // The plan stores positions in the band table, not copies. They are checked here because a
        // plan made for another band could point past this band's routes or segments.
        if (record.routeIndex >= band.routes.size() ||
            record.segmentIndex >= band.routes[record.routeIndex].bws.size()) {
            Fail(3000, ErrorDetailIndexOutOfRange("m_testVec"));
        }
        blockCounts.push_back(band.routes[record.routeIndex].bws[record.segmentIndex].blkNum);
    }
    // The fields common to the units are set once. The first and the last one are 0 for now and
    // are filled in per unit below.
    m_transferHeader = MmrfEtV8CmdReq{0, static_cast<uint8_t>(m_currentCalData.info & 0xFFu),
                                      m_ratCode, bitmap, 0};
    Log(id, "m_testVec size = %d", static_cast<int>(m_run.tuningBw.size()));
    std::vector<TransferUnit> units;
    std::string fault;
    // Splits the segments into units by their block counts and the parts to be sent. With block
    // counts of 2, 1 and 3, a unit that begins at the third segment has firstBw 2 and firstBlock
    // 3.
    if (!PlanTransferUnits(blockCounts, bitmap, &units, &fault)) {
        FailLogged(3000, fault, fault);
    }
    for (size_t u = 0; u < units.size(); ++u) {
        const TransferUnit& unit = units[u];
        LogUnitGrowth(id, unit, blockCounts, bitmap);
        // Marks the end of the transfer: with three units the flag goes out as 0, 0, 1.
        m_transferHeader.last = u + 1 == units.size() ? 1 : 0;
        m_transferHeader.numOfBw = static_cast<uint32_t>(unit.bwCount);
        // The first unit that fails ends the transfer, so the units after it are not sent.
        if (!SetEt(static_cast<uint32_t>(unit.bwCount), static_cast<uint32_t>(unit.firstBw),
                   static_cast<uint32_t>(unit.blockCount),
                   static_cast<uint32_t>(unit.firstBlock))) {
            Fail(4003, "QUOR_MMRf_SetEt_V8_r");
        }
    }
}

// Packs and sends one unit, with the header prepared by TransferEtCalibrationData. It logs the
// reason for a failure and returns false; the caller turns that into a status code.
bool CMmrfEtSmartCharV8::SetEt(uint32_t bwCount, uint32_t firstBw, uint32_t blockCount,
                               uint32_t firstBlock) {
    const uint32_t id = GetHandleId();
    std::string fault;
    // Every descriptor is written afresh for each unit: a type whose records are missing
    // fails the unit rather than send the previous unit's place again.
    if (!PackEtV8Command(m_run.etData, m_transferHeader.partBitmap, firstBw, bwCount, firstBlock,
                         blockCount, m_setPayload.get(), &fault)) {
        LogError(id, "QUOR_MMRf_SetEt_V8_r() %s", fault.c_str());
        return false;
    }
    MmrfEtV8SetCnf confirm{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetEt_V8_r(
        static_cast<int>(id), kCommandTimeoutMs, &m_transferHeader, m_setPayload.get(), &confirm);
    return DataCommandAnswered(id, "QUOR_MMRf_SetEt_V8_r", result, Text(confirm.statusMsg));
}

// Starts the calibration for the segments planned in m_run and waits up to the stage timeout for
// the phone's answer.
void CMmrfEtSmartCharV8::StartEtCalibration(uint32_t stage) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", (std::string(kClass) + "StartEtCalibration").c_str());
    // Without a plan, or with one that has no segments, no command is sent and the method returns
    // without an error.
    if (m_run.bwEntries.empty()) {
        return;
    }
    MmrfEtV8StartReq request{};
    request.rat = m_ratCode;
    request.calibrationType = CalibrationType(stage);
    request.numOfBw = static_cast<uint16_t>(m_run.bwEntries.size());
    request.performanceCheck = static_cast<uint16_t>(m_performanceCheck);
    // The list points straight at the entries in m_run, so they must not change until the call has
    // returned.
    const MmrfEtV8BwList list{m_run.bwEntries.data(),
                              static_cast<uint32_t>(m_run.bwEntries.size())};
    MmrfEtV8StartCnf confirm{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_StartEtFacCal_V8_r(
        static_cast<int>(id), m_stageTimeoutMs, &request, &list, &confirm);
    if (result != 0) {
        FailLogged(4001,
                   Format("QUOR_MMRf_StartEtFacCal_V8_r (%d) %s", static_cast<int>(result),
                          TargetErrorText(result)),
                   "QUOR_MMRf_StartEtFacCal_V8_r");
    }
    CheckEtCalStartConfirm(confirm);
}

void CMmrfEtSmartCharV8::CheckEtCalStartConfirm(const MmrfEtV8StartCnf& confirm) {
    // Status 1 is the one value that counts as passed; for the others the phone's answer is turned
    // into log lines.
    if (confirm.status == 1) {
        return;
    }
    const std::vector<std::string> lines = StartRefusalLines(confirm);
    for (const std::string& line : lines) {
        LogError(GetHandleId(), "%s", line.c_str());
    }
    // The first line becomes the status detail, so StartRefusalLines has to give at least one line
    // for a status other than 1.
    Fail(3000, lines.front());
}

// An unknown item counts as 0 records, so a caller looping up to this count makes no further
// calls. GetEtCalDataRecord fails for the same item.
size_t CMmrfEtSmartCharV8::GetEtCalDataCount(uint32_t item) const {
    return item < kMmrfEtV8Kinds ? m_run.etData[item].size() : 0;
}

// The reference points into m_run and stays valid until a new plan or further results change the
// lists.
const std::vector<uint8_t>& CMmrfEtSmartCharV8::GetEtCalDataRecord(uint32_t item, size_t index) {
    if (item >= kMmrfEtV8Kinds) {
        FailLogged(3000, Format("invalid ET cal data bitmap index(%d)", static_cast<int>(item)),
                   ErrorDetailIndexOutOfRange("item"));
    }
    if (index >= m_run.etData[item].size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("index"));
    }
    return m_run.etData[item][index];
}

// Sends the tester its presettings for an NR test, then switches the ports for the band and test
// path. The average count comes from the common KPI settings.
void CMmrfEtSmartCharV8::NRPresettingInstrument(uint16_t txTestPath, uint16_t band,
                                                uint8_t ulBandwidthMhz, uint8_t dlBandwidthMhz) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtSmartCharV8::NRPresettingInstrument()");
    S_NR_ET_TUNING_PRESETTING setting{};
    setting.tx = 1;
    setting.rx = 1;
    setting.ulBandwidthMhz = ulBandwidthMhz;
    setting.dlBandwidthMhz = dlBandwidthMhz;
    setting.averageCount = static_cast<uint8_t>(m_kpi.testAverageCount & 0xFFu);
    Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(id), &setting);
    SwitchSmartPorts(txTestPath, band);
}

void CMmrfEtSmartCharV8::LTEPresettingInstrument(uint16_t txTestPath, uint16_t band,
                                                 uint16_t ulBandwidthMhz, uint8_t cca) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtSmartCharV8::LTEPresettingInstrument()");
    (void)ulBandwidthMhz;
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = band;
    // Narrowed to 0 or 1, whatever non-zero value the caller uses for a two-carrier case.
    setting.cca = cca != 0 ? 1 : 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(id), &setting);
    SwitchSmartPorts(txTestPath, band);
}

// In car-kit mode the Rx sync route of the Tx test path; otherwise car kits and route 0.
void CMmrfEtSmartCharV8::SwitchSmartPorts(uint16_t txTestPath, uint16_t band) {
    // The chosen ports are kept in members, so they reflect the last presetting made.
    const LabPortChoice ports = SwitchSyncPorts(
        band, txTestPath, "QUORCalibrationLibrary::CMmrfEtSmartCharV8::GetRxSyncRoute");
    m_rxSyncRoute = ports.rxPath;
    m_txCarkit = ports.txCarkit;
}

// Fetches the calibrated data for the given segments unit by unit and appends it to m_run.etData.
// It goes by the type 5 entry found during parsing, not by the one selected for sending.
void CMmrfEtSmartCharV8::ReadEtResults(const std::vector<MmrfEtV8BwInfo>& segments) {
    const uint32_t id = GetHandleId();
    const uint32_t bitmap = m_calDataType5.partBitmap & kCalDataMask;
    m_getHeader =
        MmrfEtV8CmdReq{0, static_cast<uint8_t>(m_calDataType5.info & 0xFFu), m_ratCode, bitmap, 0};
    std::vector<uint16_t> blockCounts;
    for (const MmrfEtV8BwInfo& segment : segments) {
        // Taken in the order of the segments, because the planned units refer to segments by
        // position.
        blockCounts.push_back(segment.blkNum);
    }
    std::vector<TransferUnit> units;
    std::string fault;
    if (!PlanTransferUnits(blockCounts, bitmap, &units, &fault)) {
        FailLogged(3000, fault, fault);
    }
    for (size_t u = 0; u < units.size(); ++u) {
        const TransferUnit& unit = units[u];
        // Where this unit's headers will begin. The list may already hold records: with four
        // present, a unit of two segments is stored at 4 and 5, and GetEt is told to start at 4.
        const size_t first = m_run.etData[0].size();
        for (size_t i = unit.firstBw; i < unit.firstBw + unit.bwCount; ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&segments[i]);
            // The header is stored as raw bytes like the other kinds. It has to be there before
            // GetEt runs, since GetEt builds its request from these records.
            m_run.etData[0].emplace_back(bytes, bytes + sizeof segments[i]);
        }
        LogUnitGrowth(id, unit, blockCounts, bitmap);
        // Same marking as for sending: only the final unit carries the flag.
        m_getHeader.last = u + 1 == units.size() ? 1 : 0;
        m_getHeader.numOfBw = static_cast<uint32_t>(unit.bwCount);
        if (!GetEt(static_cast<uint32_t>(first))) {
            Fail(3000, "QUOR_MMRf_GetEt_V8_r");
        }
    }
}

// Asks for one unit, whose headers start at firstBw in etData[0], checks the answer and appends
// its records. It returns false after a failure and leaves the status code to ReadEtResults.
bool CMmrfEtSmartCharV8::GetEt(uint32_t firstBw) {
    const uint32_t id = GetHandleId();
    const uint32_t n = m_getHeader.numOfBw;
    const auto& headers = m_run.etData[0];
    // The sum is made in size_t, so it is not cut to 32 bits before it is compared.
    if (headers.size() < static_cast<size_t>(firstBw) + n) {
        return false;
    }
    std::vector<MmrfEtV8BwInfo> asked(n);
    size_t blocks = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Copied by memcpy because the stored records are byte arrays, which can't simply be read
        // as a structure.
        std::memcpy(&asked[i], headers[firstBw + i].data(), sizeof asked[i]);
        // The sum of blocks is the number of records expected for the unit: segments of 2 and 3
        // blocks make 5.
        blocks += asked[i].blkNum;
    }
    const MmrfEtV8BwList list{asked.data(), n};
    MmrfEtV8GetCnf confirm{};
    // SetEt packs into this same buffer. Clearing it keeps data sent earlier from being taken for
    // part of the answer.
    std::memset(m_setPayload.get(), 0, sizeof *m_setPayload);
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetEt_V8_r(
        static_cast<int>(id), kCommandTimeoutMs, &m_getHeader, &list, &confirm, m_setPayload.get());
    if (!DataCommandAnswered(id, "QUOR_MMRf_GetEt_V8_r", result, Text(confirm.statusMsg))) {
        return false;
    }
    // The phone must confirm as many segments as were asked for; otherwise records couldn't be
    // assigned to segments by position.
    if (confirm.numOfBw != n) {
        LogError(id,
                 "QUOR_MMRf_GetEt_V8_r() with error. confirm of num_of_bw(%d) doesn't match "
                 "request num_of_bw(%d)",
                 confirm.numOfBw, static_cast<int>(n));
        return false;
    }
    // The answer's places are positions in the data area; one that leaves it, or a type with
    // fewer records than the segments' blocks, is refused whole rather than read past.
    std::string fault;
    // Unpacked into a local first, so an answer that is refused adds nothing to the lists of kinds
    // 1 and up.
    EtV8KindLists answer;
    // 0x3E drops bit 0: the headers come from the request and are in etData[0] already.
    if (!UnpackEtV8Answer(*m_setPayload, m_calDataType5.partBitmap & 0x3Eu, blocks, &answer,
                          &fault)) {
        LogError(id, "QUOR_MMRf_GetEt_V8_r() %s", fault.c_str());
        return false;
    }
    // Starts at 1 for the same reason. Records are appended unit after unit, so they follow the
    // order of the headers.
    for (size_t k = 1; k < kMmrfEtV8Kinds; ++k) {
        for (auto& record : answer[k]) {
            m_run.etData[k].push_back(std::move(record));
        }
    }
    return true;
}

// Writes the GC and detrough values of a band back into the ini, two keys for each LUT in each
// segment's section. The values come from the records in m_bandTable, not from the results in
// m_run.
void CMmrfEtSmartCharV8::WriteGcAndDetrough(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    if (bandIndex >= m_bandTable.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("bandIndex"));
    }
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr) {
        Fail(2002, "No INI file of initial values to write the GC and detrough values into");
    }
    // Byte positions inside a record of kind 2. With three LUTs, 8 x 3 = 24 GC codes of one byte
    // reach from 1196 to 1219, and the two-byte detrough codes start right behind them at 1220. A
    // change to the record's layout has to be repeated here.
    constexpr size_t kGcAt = 1196;
    constexpr size_t kDetroughAt = 1220;
    const EtBandEntry& band = m_bandTable[bandIndex];
    for (const EtRouteEntry& route : band.routes) {
        for (const BWInfo& bw : route.bws) {
            // NR band 78, route 1, segment 0 gives "NR n78 CID1 BW0 ET"; LTE band 3 gives "LTE
            // BAND3 CID1 BW0 ET".
            const std::string section = Format("%s %s%d CID%d BW%d ET", m_ratName, m_bandPrefix,
                                               band.band, route.compRoute, bw.feBw);
            Log(id, "Write GC and detrough: [%s]", section.c_str());
            const auto& blocks = bw.data[2];
            for (int kind = 0; kind < 2; ++kind) {
                for (size_t lut = 0; lut < kLuts; ++lut) {
                    std::string text;
                    // The key lists its values block by block with eight per block, so a segment
                    // of two blocks gives 16 numbers. In the record the LUT changes fastest, and
                    // the index has to skip over the other LUTs.
                    for (const auto& block : blocks) {
                        for (size_t sb = 0; sb < 8; ++sb) {
                            double db = 0.0;
                            if (kind == 0) {
                                int8_t code = 0;
                                // For sb 2 and LUT 1 with three LUTs, the code is at 1196 + 2 x 3
                                // + 1 = 1203. It is a signed byte of 1/16 dB, so -24 is written as
                                // -1.50000.
                                std::memcpy(&code, block.data() + kGcAt + sb * kLuts + lut, 1);
                                db = code * 0.0625;
                            } else {
                                // Unsigned, as the section reader takes it back.
                                uint16_t code = 0;
                                std::memcpy(&code,
                                            block.data() + kDetroughAt + 2 * (sb * kLuts + lut), 2);
                                // Steps of 1/32 dB, so 48 becomes 1.50000. The factor 2 in the
                                // position stands for the two bytes per code: sb 2 and LUT 1 are
                                // found at 1220 + 14 = 1234.
                                db = code * 0.03125;
                            }
                            // The comma goes in front of each value but the first, so the list has
                            // no trailing comma.
                            text += (text.empty() ? "" : ",") + Format("%.5f", db);
                        }
                    }
                    const std::string key =
                        Format(kind == 0 ? "LUT%d_GainComp_dB" : "LUT%d_Detrough_dB",
                               static_cast<int>(lut));
                    if (ini->WriteString(section.c_str(), key.c_str(), text.c_str()) !=
                        E_INI_FILE_OK) {
                        Fail(2002, ErrorDetailSectionKeywordValue(section.c_str(), key.c_str(),
                                                                  text.c_str()));
                    }
                }
            }
        }
    }
    // One save after the last key has been written. If a write fails, the method stops before this
    // point and SaveFile isn't called.
    if (ini->SaveFile() != E_INI_FILE_OK) {
        Fail(2002, "The INI file of initial values was not saved");
    }
}

}  // namespace QUORCalibrationLibrary
