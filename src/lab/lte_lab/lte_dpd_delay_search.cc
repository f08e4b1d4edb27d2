/*
 * Runs the LTE DPD path delay search: it collects the routes to search, sends them with their
 * start values, starts the search, fetches the TR values, checks them and stores them in the INI
 * file. The steps pass data through shared members, so each needs the ones before it: the route
 * table and flags select the records of m_routeList, whose order is also the order of the requests
 * and of m_resultList. The third generation reuses these steps with its own commands and sends
 * long lists in chunks. The fifth can also fill the route table from a capability record.
 */
#include "lab/lte_lab/lte_dpd_delay_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_dpd_v2_class.h"
#include "lab/lte_lab/dpd_delay_search_rules.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kV2[] = "CLteDpdDelaySearchV2Class";
// Used for the commands that only exchange data; the start commands work out their own, longer or
// shorter, timeout.
constexpr uint32_t kCommandTimeoutMs = 100000;
constexpr uint32_t kV3StartUnitMs = 300000;
// The failure text in CheckDpdDelaySearchResult spells out the same 79, so the two change
// together.
constexpr int kTrMax = 79;

// Copies the raw bytes of a value to a byte offset, in the host's byte order. The type written
// decides how many bytes are filled, hence the uint16_t casts at the calls, and the caller keeps
// at plus that size inside the area.
template <typename Value>
void Put(uint8_t* area, size_t at, const Value& value) {
    std::memcpy(area + at, &value, sizeof value);
}

// Gives the INI list form without spaces: 3, -1, 12 becomes "3,-1,12", and a count of 0 an empty
// text.
std::string Joined(const int16_t* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::to_string(values[i]);
    }
    return text;
}

}  // namespace

// ---- the second generation ----

CLteDpdDelaySearchV2Class::CLteDpdDelaySearchV2Class(IItemHandle* owner, uint32_t handleId,
                                                     bool constructVirtualBases)
    : CMmrfDpdPathDelaySearchV2Class(owner, handleId),
      ILteInterface(owner, constructVirtualBases),
      m_rows(&dpd_delay_rows::kLteV2) {
    m_startBanner = "-------------- LTE DPD Delay Search Lab Tuning start --------------";
    m_endBanner = "--------------- LTE DPD Delay Search Lab Tuning end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6000);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6001);
    m_displayName = "[LTE DPD Delay Search]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_sectionName = "LTE DPD Delay Search";
    // This word leads the settings, start and result requests of all three generations.
    m_ratWord = kDpdDelayRatLte;
}

CLteDpdDelaySearchV2Class::~CLteDpdDelaySearchV2Class() = default;

// Has to run before a new configuration is read. Bands, routes and results are appended and the
// fifth generation ORs bits into the flags, so entries of an earlier run would otherwise mix with
// the new ones.
void CLteDpdDelaySearchV2Class::ClearLists() {
    m_bandList.clear();
    m_routeTable = LteCompensationRouteTable{};
    m_routeFlags = LteRouteFlags{};
    m_routeList.clear();
    m_resultList.clear();
}

// Writes the index even when it returns false; that value then lies at or beyond the limit and
// must not be used on m_routeTable.
bool CLteDpdDelaySearchV2Class::ValidBandIndex(uint16_t band, uint8_t* index) const {
    *index = GetBandIndexByNumber(band);
    return *index < kLteBandIndexLimit;
}

void CLteDpdDelaySearchV2Class::ReadGenerationSettings(const dpd_delay_rows::GenerationRows& rows,
                                                       bool readWrite) {
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    // A generation without the write switch passes false and stores its results unconditionally.
    m_writeResultsToIni = readWrite ? reader.Flag(rows.write) : true;
    // Held in 16 bits because the start request gives it two bytes.
    m_testTime = static_cast<uint16_t>(reader.Integer(rows.testTime));
}

void CLteDpdDelaySearchV2Class::AppendConfiguredBands(const ConfigRow& row) {
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    Log(GetHandleId(), "User configure DPD Band: %s", reader.Raw(row, nullptr).c_str());
    for (int32_t band : reader.IntegerList(row, nullptr, 64)) {
        m_bandList.push_back(static_cast<uint8_t>(band));
    }
}

// Route numbers are used directly as indexes into m_routeFlags, so this check has to come before
// the flags are looked up by route. The first number out of range ends the whole parse.
void CLteDpdDelaySearchV2Class::CheckRouteNumbers() {
    for (const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry : m_routeTable) {
        // The second bound keeps a route count larger than the array from reading past its end.
        for (size_t r = 0; r < entry.routeCount && r < kLteCompensationRoutes; ++r) {
            if (entry.routes[r] >= m_routeFlags.size()) {
                LogError(GetHandleId(), "Band(%u) route %u is beyond the route table (0 to 255)",
                         entry.band, entry.routes[r]);
                Fail(1002, "Route " + std::to_string(entry.routes[r]) + " of band " +
                               std::to_string(entry.band) + " beyond 255");
            }
        }
    }
}

void CLteDpdDelaySearchV2Class::ParseDpdDelaySearchCfg() {
    LogStep(kV2, "ParseDpdDelaySearchCfg");
    ClearLists();
    AsCode(1002, [&] {
        ParseTrxCaInfoForTxRoute();
        ParseDpdDelaySearchCfgBandSupported();
        ReadGenerationSettings(*m_rows, true);
    });
}

void CLteDpdDelaySearchV2Class::ParseTrxCaInfoForTxRoute() {
    LogStep(kV2, "ParseTrxCaInfoForTxRoute");
    // The route lookup takes the Tx type through a pointer, and type 1 is passed as 0.
    const uint32_t txType1 = 0;
    if (!GetCompensationRouteList(GetHandleId(), &txType1, &m_routeTable)) {
        Fail(1002, "Get TX compensation route list failed");
    }
    CheckRouteNumbers();
    GetDpdRouteTypeFlags(GetHandleId(), &m_routeFlags);
}

void CLteDpdDelaySearchV2Class::ParseDpdDelaySearchCfgBandSupported() {
    LogStep(kV2, "ParseDpdDelaySearchCfgBandSupported");
    AppendConfiguredBands(m_rows->bands);
}

// Builds m_routeList from each configured band, each route of its table row and each path bit set
// for that route. The route table, the flags and the band list must be filled before.
void CLteDpdDelaySearchV2Class::ParseDpdDelaySearchIniFile() {
    LogStep(kV2, "ParseDpdDelaySearchIniFile");
    TIniFile* ini = Owner().GetIni();
    AsCode(2002, [&] {
        for (uint8_t band : m_bandList) {
            uint8_t index = 0;
            // A band without an index has no row in the route table, so it adds nothing to the
            // search and is not an error here.
            if (!ValidBandIndex(band, &index)) {
                continue;
            }
            const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_routeTable[index];
            for (uint8_t r = 0; r < entry.routeCount && r < kLteCompensationRoutes; ++r) {
                // The table row is indexed by position, the flags by the route number found there.
                const uint8_t flags = m_routeFlags[entry.routes[r]];
                for (int p = 0; p < m_pathCount; ++p) {
                    // Bit p stands for path p: flags of 5 select paths 0 and 2 and give the route
                    // two records.
                    if ((flags >> p & 1u) != 0) {
                        // The position r is handed on instead of the route number, because the INI
                        // section names are built from the position.
                        ParseDpdDelaySearchIniFileByRoute(ini, band, r, static_cast<uint16_t>(p));
                    }
                }
            }
        }
    });
}

// Makes one search record from two INI sections: the sub-band frequencies come from the TPC
// section, the TR start values from the DPD section. The position picks both the section names and
// the route number stored in the record.
void CLteDpdDelaySearchV2Class::ParseDpdDelaySearchIniFileByRoute(TIniFile* ini, uint16_t band,
                                                                  uint8_t position, uint16_t path) {
    uint8_t index = 0;
    // The result needs no test, since the caller has already skipped bands without an index.
    ValidBandIndex(band, &index);
    // Starts zeroed, so frequencies or TR values that a shorter list leaves out are sent as 0.
    LteDpdDelayRouteSetting record{};
    record.band = band;
    record.route = m_routeTable[index].routes[position];
    record.path = path;
    const uint32_t id = GetHandleId();
    Log(id,
        "CLteDpdDelaySearchV2Class::ParseDpdDelaySearchIniFileByRoute() Parse Band(%2u) Route(%3u) "
        "Path(%u)",
        record.band, record.route, record.path);
    ConfigReader reader(ini, m_errorStatus, 2002);

    const std::string tpc = CLteDpdV2Class::TpcSectionName(band, position, path);
    Log(id,
        "CLteDpdDelaySearchV2Class::ParseDpdDelaySearchRouteInfoForTpcSecFromIni() Parse Section "
        "Name(\"%s\")",
        tpc.c_str());
    // The limit given to the reader is the size of the record's array, and the loop below stores
    // as many values as come back, so the two must stay equal.
    const std::vector<int32_t> frequencies =
        reader.IntegerList(InSection(dpd_delay_rows::kLteSubBandFrequency, tpc.c_str()), nullptr,
                           kLteDpdDelaySubBands);
    for (size_t s = 0; s < frequencies.size(); ++s) {
        record.frequency[s] = static_cast<uint16_t>(frequencies[s]);
    }

    const std::string dpd = CLteDpdV2Class::DpdSectionName(band, position, path);
    Log(id,
        "CLteDpdDelaySearchV2Class::ParseDpdDelaySearchRouteInfoForDpdSecFromIni() Parse Section "
        "Name(\"%s\")",
        dpd.c_str());
    // Each sub-band has its own list, with the sub-band number filled into the key.
    for (int s = 0; s < kLteDpdDelaySubBands; ++s) {
        const std::vector<int32_t> values =
            reader.IntegerList(InSection(dpd_delay_rows::kLteTrValues, dpd.c_str()),
                               std::to_string(s).c_str(), kLteDpdDelayTrPerSubBand);
        for (size_t k = 0; k < values.size(); ++k) {
            record.trValue[s][k] = static_cast<int16_t>(values[k]);
        }
    }
    // The position in this list is what later ties a result to its request.
    m_routeList.push_back(record);
}

// Sends count records, starting at m_routeList[first], as a four-byte head followed by the records
// packed back to back. The caller keeps count within kSettingRecords and the range inside the
// list. A chunk with first 210 and count 90 carries the records 210 to 299.
void CLteDpdDelaySearchV2Class::SendSettingChunk(size_t first, size_t count, bool v3) {
    auto request = std::make_unique<DpdDelaySettingReq>();
    // Clears the whole block so that the space behind the last record goes out as zeros.
    std::memset(request.get(), 0, sizeof *request);
    Put(request->data, 0, DpdDelayRequestHead{m_ratWord, static_cast<uint16_t>(count)});
    // A count of 0 sends the head alone; taking the address of an element of an empty list would
    // be undefined.
    if (count != 0) {
        std::memcpy(request->data + sizeof(DpdDelayRequestHead), &m_routeList[first],
                    count * sizeof(LteDpdDelayRouteSetting));
    }
    const int id = static_cast<int>(GetHandleId());
    if (v3) {
        DpdDelaySettingV3Cnf confirm{};
        CommandCalls(4001, true)
            .QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r(id, kCommandTimeoutMs, request.get(),
                                                        &confirm);
    } else {
        CommandCalls(4001, true)
            .QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r(id, kCommandTimeoutMs, request.get());
    }
}

void CLteDpdDelaySearchV2Class::SetDpdDelaySearchInitialData() {
    LogStep(kV2, "SetDpdDelaySearchInitialData");
    // The settings command carries 210 routes and the result command 260: more routes than
    // that would be searched in part while the count field claims them all.
    if (m_routeList.size() > kSettingRecords) {
        LogError(GetHandleId(), "%zu routes to search; one settings command carries %zu",
                 m_routeList.size(), kSettingRecords);
        // The failure quotes the band setting because the number of routes follows from the bands
        // listed there.
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        Fail(1002, "Section:[" + m_sectionName + "], Keyword:" + m_rows->bands.key +
                       ", value:" + reader.Raw(m_rows->bands, nullptr));
    }
    SendSettingChunk(0, m_routeList.size(), false);
}

// Starts the search with a packed request: the RAT word at byte 0, the test time at 2 and the
// bands from 4 on in two bytes each, so the third band sits at byte 8. Unused band places stay 0.
void CLteDpdDelaySearchV2Class::ExcuteDpdDelaySearchCommand() {
    LogStep(kV2, "ExcuteDpdDelaySearchCommand");
    DpdDelayStartReq request{};
    Put(request.data, 0, m_ratWord);
    Put(request.data, 2, m_testTime);
    size_t bands = 0;
    // The counter lives on after the loop, because the timeout is worked out from the number of
    // bands placed in the request.
    for (; bands < m_bandList.size() && bands < kV2StartBands; ++bands) {
        Put(request.data, 4 + 2 * bands, static_cast<uint16_t>(m_bandList[bands]));
    }
    const uint32_t timeout = dpd_delay::LteV2StartTimeoutMs(m_routeList.size(), bands, m_testTime);
    Log(GetHandleId(),
        "CLteDpdDelaySearchV2Class::ExcuteDpdDelaySearchCommand() Set timeout = %d(s)",
        static_cast<int>(timeout / 1000));
    DpdDelayStartV2Cnf confirm{};
    CommandCalls(4005, true)
        .QUOR_MMRf_StartDpdPathDelaySearchV2_r(static_cast<int>(GetHandleId()), timeout, &request,
                                               &confirm);
}

// Appends one block of results after matching each with its request. The answers carry no index of
// their own, so record i must answer m_routeList[first + i]: in a block starting at 260, record 3
// is held against entry 263. A different band, route or path ends the run, as the values would
// otherwise be stored under the wrong route.
void CLteDpdDelaySearchV2Class::TakeResults(const uint8_t* records, size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        LteDpdDelayRouteResult result;
        // Copied out byte by byte because the records need not be aligned; the third generation
        // passes an address 6 bytes into its data.
        std::memcpy(&result, records + i * sizeof result, sizeof result);
        const LteDpdDelayRouteSetting& asked = m_routeList[first + i];
        if (result.band != asked.band || result.route != asked.route || result.path != asked.path) {
            char detail[160];
            std::snprintf(detail, sizeof detail,
                          "Result %zu answers Band(%u) Route(%u) Path(%u) for Band(%u) "
                          "Route(%u) Path(%u)",
                          first + i, result.band, result.route, result.path, asked.band,
                          asked.route, asked.path);
            LogError(GetHandleId(), "%s", detail);
            Fail(4005, detail);
        }
        m_resultList.push_back(result);
    }
}

// Asks for the results of all routes in one command. That works because
// SetDpdDelaySearchInitialData has refused lists longer than a settings command, which holds fewer
// routes than a result command.
void CLteDpdDelaySearchV2Class::GetDpdDelaySearchResult() {
    LogStep(kV2, "GetDpdDelaySearchResult");
    const size_t count = m_routeList.size();
    DpdDelayResultReq request{};
    Put(request.data, 0, DpdDelayRequestHead{m_ratWord, static_cast<uint16_t>(count)});
    for (size_t i = 0; i < count; ++i) {
        // Each route and path pair takes four bytes behind the four-byte head, so pair 2 starts at
        // byte 12.
        Put(request.data, 4 + 4 * i,
            LteDpdDelayRoutePath{m_routeList[i].route, m_routeList[i].path});
    }
    auto confirm = std::make_unique<DpdDelayResultV2Cnf>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    CommandCalls(4001, true)
        .QUOR_MMRf_GetDpdPathDelaySearchResultV2_r(static_cast<int>(GetHandleId()),
                                                   kCommandTimeoutMs, &request, confirm.get());
    TakeResults(confirm->data, 0, count);
}

// Judges each TR value of each result. A failing value is only noted inside the loops, so the log
// shows them all before the run fails once at the end; a warned value is logged and does not fail
// it.
void CLteDpdDelaySearchV2Class::CheckDpdDelaySearchResult() {
    LogStep(kV2, "CheckDpdDelaySearchResult");
    const uint32_t id = GetHandleId();
    bool failed = false;
    for (const LteDpdDelayRouteResult& result : m_resultList) {
        for (int s = 0; s < kLteDpdDelaySubBands; ++s) {
            for (int k = 0; k < kLteDpdDelayTrPerSubBand; ++k) {
                const int v = result.trValue[s][k];
                char line[160];
                // The text is built once and used for the plain line as well as for the error or
                // warning, so they name the same value.
                std::snprintf(line, sizeof line,
                              "CLteDpdDelaySearchV2Class::CheckDpdDelaySearchResult() Band(%u) "
                              "Route(%3u) Path(%u) "
                              "TR[%u][%u]:(%3d)",
                              result.band, result.route, result.path, s, k, v);
                Log(id, "%s", line);
                switch (dpd_delay::JudgeTr(v, kTrMax)) {
                    case dpd_delay::TrVerdict::kFail:
                        LogError(id, "%s Check failed", line);
                        failed = true;
                        break;
                    case dpd_delay::TrVerdict::kWarn:
                        LogWarning(id, "%s Check warned", line);
                        break;
                    case dpd_delay::TrVerdict::kPass:
                        break;
                }
            }
        }
    }
    if (failed) {
        Fail(3000, "TR value outside 0 to 79");
    }
}

// Writes the TR values into the DPD sections, named in the same way as those the start values were
// read from. It expects m_resultList to be complete and the route table unchanged since the search
// was set up.
void CLteDpdDelaySearchV2Class::UpdateDpdDelaySearchResult() {
    LogStep(kV2, "UpdateDpdDelaySearchResult");
    const uint32_t id = GetHandleId();
    if (!m_writeResultsToIni) {
        Log(id,
            "CLteDpdDelaySearchV2Class::UpdateDpdDelaySearchResult() User does not want to update "
            "ini file.");
        return;
    }
    TIniFile* ini = Owner().GetIni();
    // Tested only after the write switch, so a run that stores nothing needs no INI file here.
    if (ini == nullptr) {
        Fail(2002, "No INI file of initial values to write the TR values into");
    }
    // Every section is found before the first is written.
    std::vector<std::string> sections;
    for (const LteDpdDelayRouteResult& result : m_resultList) {
        uint8_t index = 0;
        if (!ValidBandIndex(result.band, &index)) {
            Fail(4005, "Band " + std::to_string(result.band) + " has no band index");
        }
        const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_routeTable[index];
        // The result names the route by number while the section name needs its position in the
        // band's row: with routes 12, 40 and 7, route 40 has position 1. The route is in the row
        // because TakeResults has matched it to a request built from this table.
        uint32_t position = 0;
        for (uint32_t r = 0; r < entry.routeCount && r < kLteCompensationRoutes; ++r) {
            if (entry.routes[r] == result.route) {
                position = r;
            }
        }
        sections.push_back(CLteDpdV2Class::DpdSectionName(result.band, position, result.path));
    }
    // Entry i of sections belongs to entry i of m_resultList.
    for (size_t i = 0; i < m_resultList.size(); ++i) {
        const LteDpdDelayRouteResult& result = m_resultList[i];
        Log(id,
            "CLteDpdDelaySearchV2Class::UpdateDpdDelaySearchResult() Update Band(%2u) Route(%3u) "
            "Path(%u) Section "
            "Name(\"%s\")",
            result.band, result.route, result.path, sections[i].c_str());
        for (int s = 0; s < kLteDpdDelaySubBands; ++s) {
            const std::string key = "Tr Val subband " + std::to_string(s);
            const std::string text = Joined(result.trValue[s], kLteDpdDelayTrPerSubBand);
            if (ini->WriteString(sections[i].c_str(), key.c_str(), text.c_str()) != E_INI_FILE_OK) {
                Fail(2002, "Section:[" + sections[i] + "], Keyword:" + key + ", value:" + text);
            }
        }
    }
    // Saved once, after every value was written without error.
    if (ini->SaveFile() != E_INI_FILE_OK) {
        Fail(2002, "The INI file of initial values was not saved");
    }
}

// ---- the third generation ----

CLteDpdDelaySearchV3Class::CLteDpdDelaySearchV3Class(IItemHandle* owner, uint32_t handleId,
                                                     bool constructVirtualBases)
    : CLteDpdDelaySearchV2Class(owner, handleId, constructVirtualBases) {
    // Set after the base constructor, which has chosen the second generation's rows.
    m_rows = &dpd_delay_rows::kLteV3;
    // Lets the INI walk test the flag bits 0 to 3.
    m_pathCount = 4;
}

CLteDpdDelaySearchV3Class::~CLteDpdDelaySearchV3Class() = default;

// Shared by the third and fifth generations, which differ only in the class name logged and in
// whether the write switch is read. ClearLists comes first because the readers append.
void CLteDpdDelaySearchV3Class::ParseV3Settings(const char* className, bool readWrite) {
    LogStep(className, "ParseDpdDelaySearchCfg");
    ClearLists();
    // A bandwidth list shorter than the array leaves zeros behind it instead of values of an
    // earlier run.
    std::memset(m_caBandwidth, 0, sizeof m_caBandwidth);
    AsCode(1002, [&] {
        ParseTrxCaInfoForTxRoute();
        ParseDpdDelaySearchCfgBandSupported();
        ReadGenerationSettings(*m_rows, readWrite);
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        const std::vector<int32_t> widths =
            reader.IntegerList(dpd_delay_rows::kLteCaBandwidth, nullptr, kCaBandwidths);
        for (size_t i = 0; i < widths.size(); ++i) {
            m_caBandwidth[i] = static_cast<uint16_t>(widths[i]);
        }
    });
}

void CLteDpdDelaySearchV3Class::ParseDpdDelaySearchCfg() {
    ParseV3Settings("CLteDpdDelaySearchV3Class", true);
}

// Keeps the order of the second generation with the V3 lookups: the table is fetched, its route
// numbers are checked, and then the flags are filled.
void CLteDpdDelaySearchV3Class::ParseTrxCaInfoForTxRoute() {
    LogStep("CLteDpdDelaySearchV3Class", "ParseTrxCaInfoForTxRoute");
    const uint32_t txType1 = 0;
    if (!GetCompensationRouteListV3(GetHandleId(), &txType1, &m_routeTable)) {
        LogError(GetHandleId(),
                 "CLteDpdDelaySearchV3Class::ParseTrxCaInfoForTxRoute() Get TX compensation "
                 "route list V3 failed.");
        Fail(1002, "Get TX compensation route list V3 failed");
    }
    CheckRouteNumbers();
    // Mends the CCA filter path of route numbers 50 and above never being searched: every
    // route in both carrier-aggregation tables takes it, as in the second generation.
    GetDpdRouteTypeFlagsV3(GetHandleId(), &m_routeFlags, m_routeFlags.size());
}

// Sends the routes in as many settings commands as they need, so the list length is not refused as
// in the second generation.
void CLteDpdDelaySearchV3Class::SetDpdDelaySearchInitialData() {
    LogStep("CLteDpdDelaySearchV3Class", "SetDpdDelaySearchInitialData");
    for (const dpd_delay::Chunk& chunk :
         dpd_delay::ChunkPasses(m_routeList.size(), kSettingRecords)) {
        SendSettingChunk(chunk.first, chunk.count, true);
    }
    // Only a log line: despite its wording nothing fails and the run goes on.
    if (dpd_delay::EndsOnAnEmptyPass(m_routeList.size(), kSettingRecords)) {
        Log(GetHandleId(), "Error: route_num (%d) < 0", 0);
    }
}

// Works like the second generation's start with the aggregated bandwidths added at byte 54. The
// bands from byte 4 on therefore have room for 25 entries of two bytes, and kV3StartBands must not
// exceed that.
void CLteDpdDelaySearchV3Class::ExcuteDpdDelaySearchCommand() {
    LogStep("CLteDpdDelaySearchV3Class", "ExcuteDpdDelaySearchCommand");
    DpdDelayStartReq request{};
    Put(request.data, 0, m_ratWord);
    Put(request.data, 2, m_testTime);
    size_t bands = 0;
    for (uint8_t band : m_bandList) {
        uint8_t index = 0;
        // The counter moves only when a band is written, so a band without an index leaves no gap:
        // the next valid one takes its place.
        if (bands < kV3StartBands && ValidBandIndex(band, &index)) {
            Put(request.data, 4 + 2 * bands++, static_cast<uint16_t>(band));
        }
    }
    for (size_t i = 0; i < kCaBandwidths; ++i) {
        Put(request.data, 54 + 2 * i, m_caBandwidth[i]);
    }
    // Here the timeout follows from the test time alone, not from the number of routes or bands.
    const uint32_t timeout = dpd_delay::ScaledTimeoutMs(m_testTime, kV3StartUnitMs);
    Log(GetHandleId(),
        "CLteDpdDelaySearchV3Class::ExcuteDpdDelaySearchCommand() Set timeout = %d(s)",
        static_cast<int>(timeout / 1000));
    DpdDelayStartV3Cnf confirm{};
    CommandCalls(4005, true)
        .QUOR_MMRf_StartDpdPathDelaySearchV3_r(static_cast<int>(GetHandleId()), timeout, &request,
                                               &confirm);
}

// Fetches the results in chunks sized for the result command, which differ from the settings
// chunks. Passing chunk.first to TakeResults keeps each answer tied to its place in the full list.
void CLteDpdDelaySearchV3Class::GetDpdDelaySearchResult() {
    LogStep("CLteDpdDelaySearchV3Class", "GetDpdDelaySearchResult");
    auto confirm = std::make_unique<DpdDelayResultV3Cnf>();
    for (const dpd_delay::Chunk& chunk :
         dpd_delay::ChunkPasses(m_routeList.size(), kResultRecords)) {
        DpdDelayResultReq request{};
        Put(request.data, 0, DpdDelayRequestHead{m_ratWord, static_cast<uint16_t>(chunk.count)});
        for (size_t i = 0; i < chunk.count; ++i) {
            const LteDpdDelayRouteSetting& route = m_routeList[chunk.first + i];
            Put(request.data, 4 + 4 * i, LteDpdDelayRoutePath{route.route, route.path});
        }
        // The one buffer serves all chunks, so it is cleared to keep answers of the chunk before
        // out of this one.
        std::memset(confirm.get(), 0, sizeof *confirm);
        CommandCalls(4001, true)
            .QUOR_MMRf_GetDpdPathDelaySearchResultV3_r(static_cast<int>(GetHandleId()),
                                                       kCommandTimeoutMs, &request, confirm.get());
        // In this confirmation the records begin after 6 bytes; in the second generation's they
        // begin at 0.
        TakeResults(confirm->data + 6, chunk.first, chunk.count);
    }
    if (dpd_delay::EndsOnAnEmptyPass(m_routeList.size(), kResultRecords)) {
        Log(GetHandleId(), "Error: route_num (%d) < 0", 0);
    }
}

// ---- the fifth generation ----

CLteDpdDelaySearchV5Class::CLteDpdDelaySearchV5Class(IItemHandle* owner, uint32_t handleId,
                                                     bool constructVirtualBases)
    : CLteDpdDelaySearchV3Class(owner, handleId, constructVirtualBases) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
}

CLteDpdDelaySearchV5Class::~CLteDpdDelaySearchV5Class() = default;

// Passing false leaves the write switch unread, so this generation stores its results in the INI
// file.
void CLteDpdDelaySearchV5Class::ParseDpdDelaySearchCfg() {
    ParseV3Settings("CLteDpdDelaySearchV5Class", false);
}

// Reads the capability record and has TranslateRouteInfo turn it into the route table and flags
// that the INI walk uses. Either step failing ends the run with code 1002.
void CLteDpdDelaySearchV5Class::ParseTxRouteInfo() {
    const uint32_t id = GetHandleId();
    LogStep("CLteDpdDelaySearchV5Class", "ParseTxRouteInfo");
    m_dpdRfCapability = LteDpdV5RfCapability{};
    CommandCalls(1002, false)
        .WithFailureLine(id, "Get ET RF capability by QUOR_ERf_GetDpdRfCapability_V5_r failed.")
        .QUOR_ERf_GetDpdRfCapability_V5_r(static_cast<int>(id), kCommandTimeoutMs,
                                          &m_dpdRfCapability);
    if (!TranslateRouteInfo()) {
        LogError(id, "Translate route info failed.");
        Fail(1002, "Translate route info failed.");
    }
}

// Copies the non-CA groups into the route table first and then applies the CCA groups to it. The
// order matters: the first pass replaces whole rows, and the second compares its bands with them.
// Bits are only added to the flags, never cleared. On false the table may be partly filled, so the
// caller must not go on with it.
bool CLteDpdDelaySearchV5Class::TranslateRouteInfo() {
    const uint32_t id = GetHandleId();
    // Counts beyond the record's 25 entries of 6 routes are taken as far as the record goes.
    const auto entriesOf = [&](uint16_t claimed, const char* kind) {
        if (claimed > kLteDpdV5Groups) {
            Log(id, "CLteDpdDelaySearchV5Class::TranslateRouteInfo() %s entries %u, taking %d",
                kind, claimed, kLteDpdV5Groups);
        }
        return std::min<int>(claimed, kLteDpdV5Groups);
    };
    const auto routesOf = [&](const LteDpdV5RouteGroup& entry) {
        if (entry.routeCount > kLteDpdV5GroupRoutes) {
            Log(id,
                "CLteDpdDelaySearchV5Class::TranslateRouteInfo() Band (%d) routes %u, taking %d",
                entry.band, entry.routeCount, kLteDpdV5GroupRoutes);
        }
        return std::min<int>(entry.routeCount, kLteDpdV5GroupRoutes);
    };
    const auto indexOf = [&](uint16_t band, uint8_t* index) {
        if (!ValidBandIndex(band, index)) {
            LogError(id, "CLteDpdDelaySearchV5Class::TranslateRouteInfo() failed, Band (%d)", band);
            return false;
        }
        return true;
    };
    // Guards the use of the route number as an index into the flags.
    const auto routeFits = [&](uint16_t band, uint16_t route) {
        if (route >= m_routeFlags.size()) {
            LogError(id, "Band(%u) route %u is beyond the route table (0 to 255)", band, route);
            return false;
        }
        return true;
    };
    for (int e = 0; e < entriesOf(m_dpdRfCapability.mainGroupCount, "non-CA"); ++e) {
        const LteDpdV5RouteGroup& entry = m_dpdRfCapability.mainGroups[e];
        uint8_t index = 0;
        if (!indexOf(entry.band, &index)) {
            return false;
        }
        S_LTE_COMPENSATION_ROUTE_ENTRY_T& row = m_routeTable[index];
        // Resets the row so that no route of an earlier lookup remains behind a shorter list.
        row = S_LTE_COMPENSATION_ROUTE_ENTRY_T{};
        row.band = entry.band;
        const int routes = routesOf(entry);
        row.routeCount = static_cast<uint8_t>(routes);
        for (int j = 0; j < routes; ++j) {
            if (!routeFits(entry.band, entry.routes[j])) {
                return false;
            }
            // A route that is not to be calibrated still enters the row, because section names
            // depend on positions; without a flag bit it gets no search for path 0.
            row.routes[j] = entry.routes[j];
            if (entry.calibrate[j] != 0) {
                // Bits are kept per route number, not per band, so bands listing the same number
                // share them.
                m_routeFlags[entry.routes[j]] |= 1u << 0;
            }
        }
    }
    for (int e = 0; e < entriesOf(m_dpdRfCapability.ccaGroupCount, "CCA"); ++e) {
        const LteDpdV5RouteGroup& entry = m_dpdRfCapability.ccaGroups[e];
        uint8_t index = 0;
        if (!indexOf(entry.band, &index)) {
            return false;
        }
        S_LTE_COMPENSATION_ROUTE_ENTRY_T& row = m_routeTable[index];
        // Band 0 marks a row still empty. A filled row must already hold the same band, otherwise
        // two bands would share one index.
        if (row.band != 0 && row.band != entry.band) {
            LogError(id, "Non-CA route band (%d) is not consistent with CCA route band (%d)",
                     row.band, entry.band);
            return false;
        }
        row.band = entry.band;
        for (int j = 0; j < routesOf(entry); ++j) {
            if (!routeFits(entry.band, entry.routes[j])) {
                return false;
            }
            if (entry.calibrate[j] != 0) {
                // Only the flag changes here; the row's route list stays as it is. A route marked
                // in both passes has flags 1 + 4 = 5 and is searched on paths 0 and 2.
                m_routeFlags[entry.routes[j]] |= 1u << 2;
            }
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
