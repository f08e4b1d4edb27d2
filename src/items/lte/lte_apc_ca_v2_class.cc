/*
 * Calibrates LTE transmit power per route and Tx path kind of a band: starting tables come from
 * the INI file, are turned into measuring points for phone and instrument, corrected from the
 * measured powers, and written to the phone and the result file. The steps depend on each other in
 * that order: the configuration parse resets the state and lists the routes, the initial values
 * fill the tables and sub-band counts, and the plan, evaluation and write then work on the same
 * tables. Those tables are reached by route and kind through RouteSlot. The point counter links
 * plan and evaluation: both count points in the same order, so a change to one order must be made
 * in the other.
 */
#include "items/lte/lte_apc_ca_v2_class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_tpc_config_rows.h"
#include "items/base/reading_judgement.h"
#include "items/lte/lte_apc_fhc_rules.h"
#include "items/lte/lte_tpc_table.h"
#include "items/lte/quor_cal_lte_fhc_tx_rpt_helper.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CLteApcCaV2Class::";
constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kDc2dcTimeoutMs = 10000;
// Capability items of the LTE record: the additional PA level (byte 164), the NSFT Tx power
// offset reset (byte 212) and the low/high-temperature DC-DC tables (byte 280).
constexpr size_t kItemAdditionalPaLevel = 24;
// The indexes count 4-byte items: from 24 to 36 is 12 items, which is the 48 bytes between byte
// 164 and byte 212. Each of the three is tested by bit 0 alone.
constexpr size_t kItemNsftTxPowerOffsetReset = 36;
constexpr size_t kItemHlTempDc2dc = 53;
// Indexed by path kind, like the rows of kRouteSections below; the order must stay the same in
// both, because the same kind number picks the report name here and the INI section there.
constexpr const char* kPathNames[kLteTxPathKinds] = {"Normal path", "Filter path", "CCA Path",
                                                     "Filter + CCA Path"};
// Column 0 is the section of a band's first route and takes one number, column 1 is that of a
// further route and takes two. RouteSectionName passes the matching count of arguments, so the
// number of %d in a column is fixed.
constexpr const char* kRouteSections[kLteTxPathKinds][2] = {
    {"LTE BAND%d TPC", "LTE BAND%d Route CA%d TPC"},
    {"LTE BAND%d FILTER TPC", "LTE BAND%d Route CA%d FILTER TPC"},
    {"LTE BAND%d CCA TPC", "LTE BAND%d Route CA%d CCA TPC"},
    {"LTE BAND%d CCA FILTER TPC", "LTE BAND%d Route CA%d CCA FILTER TPC"}};

std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

// Bit n of the mask stands for path kind n: a mask of 5 has kinds 0 and 2, and a mask of 0 has no
// table to read, measure or write.
bool HasKind(uint8_t mask, uint8_t kind) {
    return (mask & (1u << kind)) != 0;
}

// The level's power of a plan point in Q8: whole dBm x 256.
int16_t PowerQ8(int dbm) {
    // 23 dBm becomes 5888. The result must fit 16 signed bits, so whole values from -128 to 127
    // dBm can be carried.
    return static_cast<int16_t>(dbm * 256);
}

// A point's power as the CA fetch measured it, judged before any arithmetic: a link the
// instrument cannot measure through fails the item (5011) naming the fetch. A place past the
// result is no measurement.
double ReadMeasured(uint32_t handleId, CQuorErrorStatus& status, const LteFhcCaV2BandPlan& plan,
                    size_t subband, size_t entry, size_t point) {
    double value = std::numeric_limits<double>::quiet_NaN();
    const size_t at = MeasuredTxPowerOffset(subband, entry, point);
    // Outside the buffer the value stays NaN and is still handed to the judgement, so it cannot
    // pass for a plausible power such as 0 dBm. The bytes are copied with memcpy because the
    // buffer need not be aligned for a double.
    if (at + sizeof value <= sizeof plan.txInstrumentResult) {
        std::memcpy(&value, plan.txInstrumentResult + at, sizeof value);
    }
    return JudgeInstrumentReading(handleId, status, "VANTIX_LTE_FHC_CA_V2_FetchResult_r", value,
                                  kTxPowerReadingDbm);
}

}  // namespace

namespace {

// Every field a route table shares with the TPC record, handed to `copy` as (record field,
// table field) in one order for both directions; the record's sub-bands past 15 stay out.
template <typename Record, typename Table, typename Copy>
void EachSharedTpcField(Record& record, Table& table, Copy copy) {
    // The lambda decides the direction, and the side it only reads may be const, since both types
    // are deduced. A field added to both structures has to be listed here, or it is lost on the
    // way from the INI record to the table and back to the result file.
    auto& pa = table.paControl;
    copy(record.levelCount, pa.levelCount);
    copy(record.temperatureIndex, pa.temperatureIndex);
    copy(record.hysteresisStart1, pa.hysteresis[0]);
    copy(record.hysteresisEnd1, pa.hysteresis[1]);
    copy(record.hysteresisStart2, pa.hysteresis[2]);
    copy(record.hysteresisEnd2, pa.hysteresis[3]);
    for (size_t level = 0; level < kLteTpcLevels; ++level) {
        copy(record.paMode[level], pa.paMode[level]);
        copy(record.prf[level], pa.prf[level]);
        copy(record.paGain[level], pa.paGain[level]);
        copy(record.dc2dcLevel[level], pa.dc2dcLevel[level]);
        copy(record.vbiasDac[level], pa.vbiasDac[level]);
        copy(record.vm0[level], table.vm0[level]);
        copy(record.vm1[level], table.vm1[level]);
    }
    auto& c = table.compensation;
    // Runs to the 15 sub-bands of the route table, not to the longer list of the record; the loops
    // over the compensation rows below use the same bound.
    for (size_t k = 0; k < kLteTxRouteSubbands; ++k) {
        copy(record.subbandFrequency[k], c.subbandFrequency[k]);
    }
    for (size_t m = 0; m < kLteTpcPaModes; ++m) {
        copy(record.couplerLoss[m], c.couplerLoss[m]);
        for (size_t t = 0; t < kLteTpcTemperatures; ++t) {
            for (size_t k = 0; k < kLteTxRouteSubbands; ++k) {
                copy(record.paCompensation[m][t][k], c.paCompensation[m][t][k]);
                copy(record.detectorCompensation[m][t][k], c.detectorCompensation[m][t][k]);
            }
        }
    }
}

}  // namespace

// Lets the helpers that work on a TPC record serve a route table. The record starts zeroed, so its
// sub-band frequencies past the 15th read 0, the value that ends a frequency list. The result is a
// snapshot: later changes of the table do not show in it.
LteTpcRecord RouteTableAsTpcRecord(const LteTxRouteTable& table) {
    LteTpcRecord record{};
    EachSharedTpcField(record, table, [](auto& to, const auto& from) { to = from; });
    return record;
}

// Overwrites the shared fields only. The table's head and its two PGA gains keep what they held,
// which is why the INI reader sets them itself after this call.
void TpcRecordIntoRouteTable(const LteTpcRecord& record, LteTxRouteTable& table) {
    EachSharedTpcField(record, table, [](const auto& from, auto& to) { to = from; });
}

// Both stores get one slot for each of 256 routes and each path kind, the same bounds RouteSlot
// checks. If one changes, the other must follow, or a slot number could lie past the store.
CLteApcCaV2Class::CLteApcCaV2Class(IItemHandle* owner, uint32_t handleId)
    : CLteApcClass(owner, handleId),
      m_routeTables(256u * kLteTxPathKinds),
      m_dc2dcTables(256u * kLteTxPathKinds) {
    ICommonInterface::m_startBanner = "-------------- LTE APC CA start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE APC CA end ---------------";
    ICommonInterface::m_displayName = "[LTE APC CA Calibration]";
    m_reportTitle = "CA";
}

CLteApcCaV2Class::~CLteApcCaV2Class() = default;

// The status is set before the log line because the line prints the status text. The function does
// not return: the thrown status ends the step, and RunLoggingFailures wraps the callers' work.
void CLteApcCaV2Class::FailIn(int32_t code, const char* operation, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    LogError(ItemHandleId(), "%s() %s", Qualified(operation).c_str(), ItemStatus().GetStatusText());
    throw ItemStatus();
}

bool CLteApcCaV2Class::AdditionalPaLevelSupported() const {
    return (LteCapability().calibrationItems[kItemAdditionalPaLevel] & 1u) != 0;
}

bool CLteApcCaV2Class::HlTempDc2dcSupported() const {
    return (LteCapability().calibrationItems[kItemHlTempDc2dc] & 1u) != 0;
}

// The CA number in the name is one less than the position in the band's route list. For band 7 and
// kind 1, position 0 gives "LTE BAND7 FILTER TPC" and position 1 gives "LTE BAND7 Route CA0 FILTER
// TPC". An unknown kind falls back to the names of kind 0. Reading and writing both take their
// section from here, so a result file has the sections the next run looks for.
std::string CLteApcCaV2Class::RouteSectionName(uint16_t band, uint8_t caIndex, uint8_t kind) {
    char text[96];
    const char* const* row = kRouteSections[kind < kLteTxPathKinds ? kind : 0];
    if (caIndex == 0) {
        std::snprintf(text, sizeof text, row[0], band);
    } else {
        std::snprintf(text, sizeof text, row[1], band, caIndex - 1);
    }
    return text;
}

// Maps a route and kind to one flat slot, the kinds of a route side by side: with four kinds,
// route 3 and kind 2 give 3 x 4 + 2 = 14. Anything outside the store is logged under the
// accessor's name and fails with 3000 before an element is touched.
size_t CLteApcCaV2Class::RouteSlot(uint16_t route, uint8_t kind, const char* accessor) {
    if (route >= 256 || kind >= kLteTxPathKinds) {
        LogError(ItemHandleId(), "CLteApcCaV2Class::%s() table index (%d, %d)", accessor, route,
                 kind);
        Fail(3000, ErrorDetailIndexOutOfRange("routeIndex"));
    }
    return static_cast<size_t>(route) * kLteTxPathKinds + kind;
}

// Hands out the live table, not a copy: the INI reader fills it, the evaluation corrects it in
// place and the writers send it. Code that needs the values from before a correction has to copy
// them first.
LteTxRouteTable& CLteApcCaV2Class::GetTpcTableReferenceByRouteIndex(uint16_t route, uint8_t kind) {
    return m_routeTables[RouteSlot(route, kind, "GetTpcTableReferenceByRouteIndex")];
}

// The table holds the power in tenths of a dBm and the accessor returns whole ones, cut toward
// zero: 235 gives 23. A level at or past the table's level count gives -1, so a caller may probe
// one past the end without reading outside the array.
int CLteApcCaV2Class::GetPrfByPaOctLevelControlIndex(uint16_t route, uint8_t kind, uint8_t level) {
    const LteTxRoutePaControl& pa = GetTpcTableReferenceByRouteIndex(route, kind).paControl;
    const int prf = level < pa.levelCount && level < kLteTpcLevels ? pa.prf[level] / 10 : -1;
    Log(ItemHandleId(),
        "CLteApcCaV2Class::GetPrfByPaOctLevelControlIndex(): Route: %d, TxPath: %d, PA Control "
        "Index: %d, PRF: %d",
        route, kind, level, prf);
    return prf;
}

// Returns the stored gain, or 65535 for a level at or past the level count. The plan relies on
// this when its search for the coupler level runs off the end.
uint16_t CLteApcCaV2Class::GetPaGainByPaOctLevelControlIndex(uint16_t route, uint8_t kind,
                                                             uint8_t level) {
    const LteTxRoutePaControl& pa = GetTpcTableReferenceByRouteIndex(route, kind).paControl;
    const uint16_t gain =
        level < pa.levelCount && level < kLteTpcLevels ? pa.paGain[level] : uint16_t{65535};
    Log(ItemHandleId(),
        "CLteApcCaV2Class::GetPaGainByPaOctLevelControlIndex(): Route: %d, TxPath: %d, PA Control "
        "Index: %d, PA Gain: %d",
        route, kind, level, gain);
    return gain;
}

// Uses the same slot numbering as the TPC tables, so a route and kind name the matching pair of
// records in both stores.
LteHlTempDc2dcRecord& CLteApcCaV2Class::GetHLTempDc2dcByRouteIndex(uint16_t route, uint8_t kind) {
    return m_dc2dcTables[RouteSlot(route, kind, "GetHLTempDc2dcByRouteIndex")];
}

// Gives the position of the route in the band's list, which is the number RouteSectionName
// expects. A route that is not listed gives 0, the same answer as the band's first route.
uint8_t CLteApcCaV2Class::CaIndexOf(uint8_t bandIndex, uint16_t route) const {
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_bandRoutes[bandIndex];
    for (uint8_t k = 0; k < entry.routeCount; ++k) {
        if (entry.routes[k] == route) {
            return k;
        }
    }
    return 0;
}

// Looks up the offset the configuration parse stored for this band, route and kind. A band or kind
// out of range, or a route the band does not hold, gives 0.0, so the target is then the plain
// table power. The loop has no early exit: if a route were listed twice, the later entry would
// count.
double CLteApcCaV2Class::RouteWantedPowerOffset(uint8_t bandIndex, uint16_t route,
                                                uint8_t kind) const {
    if (bandIndex >= kLteBandIndexLimit || kind >= kLteTxPathKinds) {
        return 0.0;
    }
    const BandRouteOffsets& band = m_routeOffsets[bandIndex];
    double offset = 0.0;
    for (size_t k = 0; k < band.count; ++k) {
        if (band.route[k] == route) {
            offset = band.offset[k][kind];
        }
    }
    return offset;
}

// Chooses the band whose routes do the transmitting. A band with uplink is returned as it is; a
// downlink-only one borrows the first Tx band, and without a usable one the item fails with 3000.
// A negative index is logged as 255.
uint8_t CLteApcCaV2Class::TxBandFor(uint8_t bandIndex, const char* operation,
                                    const char* indexName) {
    if (!IsRxOnlyBand(bandIndex)) {
        return bandIndex;
    }
    const int32_t first = GetFirstTxBandIndex();
    if (first < 0 || first >= static_cast<int32_t>(kLteBandIndexLimit)) {
        LogFatal(ItemHandleId(), "%s : %s out of range(%u).", Qualified(operation).c_str(),
                 indexName, static_cast<unsigned>(first < 0 ? 255 : first));
        Fail(3000, ErrorDetailIndexOutOfRange(indexName));
    }
    return static_cast<uint8_t>(first);
}

// ---- configuration and the route information ----

void CLteApcCaV2Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteApcCaV2Class::ParseCalibrationConfig()");
    // The resets stand before the base class parse, so nothing it stores in these members is wiped
    // afterwards. Without them a second parse would keep routes, sub-band counts and offsets of
    // the previous configuration, and a route that has gone would still look populated.
    m_bandRoutes = LteCompensationRouteTable{};
    m_kindMask = LteRouteFlags{};
    m_routeEntries.clear();
    m_routeTables.Clear();
    m_dc2dcTables.Clear();
    std::memset(m_routeSubbands, 0, sizeof m_routeSubbands);
    std::memset(m_bandSubbands, 0, sizeof m_bandSubbands);
    m_routeOffsets.Clear();
    m_pointCounter = 0;
    CLteApcClass::ParseCalibrationConfig();
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseCalibrationConfig").c_str(), ItemStatus(), [&] {
            // The route list and the path masks must be in place first, because the offsets read
            // below are keyed by the band's routes and their kinds.
            PreInitCaRouteInformation();
            ConfigReader reader(Cfg(), ItemStatus());
            namespace rows = lte_tpc_rows;
            const bool resetOffset =
                (LteCapability().calibrationItems[kItemNsftTxPowerOffsetReset] & 1u) != 0;
            for (const uint8_t band : m_calibrationBandList) {
                const uint16_t number = BandNumber(band);
                const S_LTE_COMPENSATION_ROUTE_ENTRY_T& routes = m_bandRoutes[band];
                // Checked before the count is taken over: the loop below writes one element per
                // route into arrays of kOffsetRoutes elements, and RouteWantedPowerOffset later
                // walks the same count.
                if (routes.routeCount > kOffsetRoutes) {
                    LogError(ItemHandleId(),
                             "CLteApcCaV2Class::ParseCalibrationConfig() Band %d has %d routes, "
                             "the offset table holds %d",
                             number, routes.routeCount, static_cast<int>(kOffsetRoutes));
                    Fail(3000, ErrorDetailIndexOutOfRange("routeIndex"));
                }
                BandRouteOffsets& held = m_routeOffsets[band];
                held.count = static_cast<uint8_t>(routes.routeCount);
                const double bandOffset = m_wantedPowerOffset[band];
                for (uint8_t k = 0; k < routes.routeCount; ++k) {
                    const uint16_t route = routes.routes[k];
                    held.route[k] = route;
                    // A route past the mask table is treated as having no path kinds, so no offset
                    // is read for it and the mask table is not read outside its bounds.
                    const uint8_t mask = route < m_kindMask.size() ? m_kindMask[route] : 0;
                    // Builds the name part of the offset key from the band and the route's
                    // position: for band 7 the first route gives "7", the second "7_Route_CA0" and
                    // the third "7_Route_CA1". The numbering is the same as in the section names.
                    const std::string name =
                        k == 0 ? std::to_string(number)
                               : std::to_string(number) + "_Route_CA" + std::to_string(k - 1);
                    for (uint8_t p = 0; p < kLteTxPathKinds; ++p) {
                        if (HasKind(mask, p)) {
                            held.offset[k][p] = reader.Real(rows::kRouteWantedPowerOffset[p],
                                                            name.c_str(), bandOffset);
                        }
                    }
                }
                // The capability is the same for the whole phone, so without it the line is logged
                // once per band. Only the reset is left out; the offsets read above stay valid.
                if (!resetOffset) {
                    Log(ItemHandleId(), "LTE FHC: tpo not support");
                    continue;
                }
                LteNsftTxPowerOffsetRequest request{number, 0, 1};
                // The outcome only decides whether the done line is logged. When the call gives
                // false, the loop goes on with the next band.
                const bool reset =
                    AnsweredCalls([&](int32_t answer) {
                        LogError(ItemHandleId(), "QUOR_ERf_SetNsftTxPowerOffset_r (%d) %s", answer,
                                 TargetErrorText(answer));
                    })
                        .QUOR_ERf_SetNsftTxPowerOffset_r(static_cast<int>(ItemHandleId()),
                                                         kTimeoutMs, &request);
                if (reset) {
                    Log(ItemHandleId(), "LTE FHC : (band%d)tpo reset done", number);
                }
            }
        });
}

void CLteApcCaV2Class::PreInitCaRouteInformation() {
    const uint32_t type = 0;
    // The three steps build on one another: the band routes, then the path masks, then the flat
    // list made from both. A failure of the first is reported as 4005 with the text "Band not
    // support".
    if (!GetCompensationRouteList(ItemHandleId(), &type, &m_bandRoutes)) {
        FailIn(4005, "PreInitCaRouteInformation", "Band not support");
    }
    GetDpdRouteTypeFlags(ItemHandleId(), &m_kindMask);
    BuildRouteEntries();
}

void CLteApcCaV2Class::BuildRouteEntries() {
    // Flattens the band rows into one list of routes to be written, each with its band, position
    // and path mask. Rows with band number 0, an unknown band or a band outside this calibration
    // are dropped, so their tables are not sent to the phone or the file.
    m_routeEntries.clear();
    for (const S_LTE_COMPENSATION_ROUTE_ENTRY_T& row : m_bandRoutes) {
        const uint8_t index = GetBandIndexByNumber(row.band);
        if (row.band == 0 || index >= kLteBandIndexLimit || !IsCalibrationBand(index)) {
            continue;
        }
        for (uint8_t k = 0; k < row.routeCount; ++k) {
            const uint16_t route = row.routes[k];
            // Stands before the mask lookup, which uses the route as an index. The position k
            // still counts the skipped route: if the second of three routes is skipped, the
            // entries carry positions 0 and 2, and the third route keeps its own section name.
            if (route >= m_routeLimit) {
                Log(ItemHandleId(),
                    "CLteApcCaV2Class::PreInitCaRouteInformation() route %d skipped", route);
                continue;
            }
            if (m_routeEntries.size() >= kRouteEntries) {
                Fail(3000, ErrorDetailIndexOutOfRange("routeIndex"));
            }
            m_routeEntries.push_back({m_kindMask[route], k, route, row.band});
        }
    }
}

// ---- initial values ----

void CLteApcCaV2Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteApcCaV2Class::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(), [&] {
            // Gathers a copy of each DC-DC record in the order read, so that one command after the
            // loop can carry the tables of every band instead of one command per table.
            std::vector<LteHlTempDc2dcRecord> dc2dc;
            for (const uint8_t band : m_calibrationBandList) {
                if (band >= kLteBandIndexLimit) {
                    LogFatal(ItemHandleId(), "%s : ucBandIdx out of range(%u).",
                             Qualified("PopulateInitialValues").c_str(), band);
                    continue;
                }
                // A downlink-only band's Tx is its partner's, whose tables its own pass reads.
                if (IsRxOnlyBand(band)) {
                    m_bandSubbands[band] = 0;
                    continue;
                }
                const S_LTE_COMPENSATION_ROUTE_ENTRY_T& routes = m_bandRoutes[band];
                // -1 means that no table of this band has been read yet. The first table sets the
                // count and the rest must match it: counts of 5, 5 and 4 fail at the third. The
                // plan header has a single sub-band count per band, so tables of different length
                // could not share it.
                int common = -1;
                for (uint8_t k = 0; k < routes.routeCount; ++k) {
                    const uint16_t route = routes.routes[k];
                    if (route >= m_routeLimit) {
                        continue;
                    }
                    for (uint8_t p = 0; p < kLteTxPathKinds; ++p) {
                        if (!HasKind(m_kindMask[route], p)) {
                            continue;
                        }
                        ParsePaControlInitialValues(band, k, route, p);
                        // Tested before the append, so the list cannot outgrow what one request
                        // holds. The limit applies whether or not the phone takes the DC-DC
                        // tables, because that is asked only after the loop.
                        if (dc2dc.size() >= kLteHlTempDc2dcRecords) {
                            Fail(3000, ErrorDetailIndexOutOfRange("dc2dc record"));
                        }
                        dc2dc.push_back(GetHLTempDc2dcByRouteIndex(route, p));
                        // The count was stored by _REQ_Read_From_File during the parse call above,
                        // so it is the number of this table and not of an earlier run.
                        const int count = m_routeSubbands[route][p];
                        if (common < 0) {
                            common = count;
                        } else if (count != common) {
                            Fail(3000, "Subband number (" + std::to_string(count) +
                                           ") of Section [" +
                                           RouteSectionName(BandNumber(band), k, p) +
                                           "] is different from other route !");
                        }
                    }
                }
                // A band without a readable table gets 0 sub-bands rather than the -1 marker,
                // which would turn into 255 in this unsigned byte.
                m_bandSubbands[band] = static_cast<uint8_t>(common < 0 ? 0 : common);
            }
            // The records are read from the INI file in either case and kept for the result file;
            // what depends on the capability is only the command to the phone.
            if (!HlTempDc2dcSupported()) {
                return;
            }
            LteHlTempDc2dcHeader header{1, static_cast<uint32_t>(dc2dc.size())};
            auto confirm = std::make_unique<LteHlTempDc2dcConfirm>();
            Calls()
                .WithFailureAction([&](int32_t) {
                    LogError(ItemHandleId(), "QUOR_MMRf_SetHLTempDc2dc_r () failed.");
                })
                .QUOR_ERf_SetHLTempDc2dc_r(static_cast<int>(ItemHandleId()), kDc2dcTimeoutMs,
                                           &header, dc2dc.data(), confirm.get());
        });
}

void CLteApcCaV2Class::ParsePaControlInitialValues(uint8_t bandIndex, uint8_t caIndex,
                                                   uint16_t route, uint8_t kind) {
    Log(ItemHandleId(), "CLteApcCaV2Class::ParsePaControlInitialValues() Route Index = %d", route);
    TIniFile* ini = ICommonInterface::Owner().GetIni();
    // The operands run from left to right and stop at the first failure, so the DC-DC rows are
    // read only after the TPC section was accepted. Both readers put their reason into the item
    // status, which is what gets thrown.
    if (!_REQ_Read_From_File(ini, bandIndex, caIndex, route, kind,
                             GetTpcTableReferenceByRouteIndex(route, kind)) ||
        !_REQ_Read_HLDc2dc_From_File(ini, bandIndex, caIndex, route, kind,
                                     GetHLTempDc2dcByRouteIndex(route, kind))) {
        throw ItemStatus();
    }
}

bool CLteApcCaV2Class::_REQ_Read_From_File(TIniFile* file, uint8_t bandIndex, uint8_t caIndex,
                                           uint16_t route, uint8_t kind, LteTxRouteTable& table) {
    namespace rows = lte_tpc_rows;
    // The table is emptied before the first check, so a failed read leaves zeros and not the
    // values of an earlier configuration.
    table = LteTxRouteTable{};
    const uint16_t band = BandNumber(bandIndex);
    const std::string section = RouteSectionName(band, caIndex, kind);
    if (file == nullptr || !file->SectionExists(section.c_str())) {
        LogError(ItemHandleId(), "Section [%s] not exist in INI file !", section.c_str());
        ItemStatus().SetError(2000, ("Section:[" + section + "]").c_str());
        return false;
    }
    // Guards the write to m_routeSubbands at the end of this function, which uses both numbers as
    // indexes.
    if (route >= m_routeLimit || kind >= kLteTxPathKinds) {
        LogFatal(ItemHandleId(), "%s: (routeNum, txPath) is out of range(%u,%u).",
                 Qualified("_REQ_Read_From_File").c_str(), route, kind);
        ItemStatus().SetError(3000, ErrorDetailIndexOutOfRange("(routeNum, txPath)").c_str());
        return false;
    }
    LteTpcRecord record{};
    if (!ReadTpcSection(*file, section, bandIndex, record)) {
        return false;
    }
    // The record has room for more sub-bands than a route table. A value in the 16th place (index
    // 15) means the section lists too many, and it is refused with 2002 because the copy would
    // silently drop the rest.
    if (record.subbandFrequency[kLteTxRouteSubbands] != 0) {
        ItemStatus().SetError(2002, (section + ": " + rows::kSubbandFrequency.key +
                                     " (a route table holds 15 sub-bands)")
                                        .c_str());
        return false;
    }
    ConfigReader reader(file, ItemStatus());
    const auto row = [&](const ConfigRow& r) { return InSection(r, section.c_str()); };
    // The phone keeps the rows of its own measuring temperature unless it takes full tables.
    const int32_t measuring = reader.Integer(row(rows::kRouteTemperatureIndex));
    // The INI index counts from 1 and the arrays from 0, so an index of 2 clears row 1 of every PA
    // mode, while 0 clears nothing. This has to happen before the record is copied into the table
    // below, or the table would keep the old rows.
    if (measuring >= 1 && !IsFullTempCompensationTableSupported(ICommonInterface::Owner())) {
        for (size_t m = 0; m < kLteTpcPaModes; ++m) {
            std::memset(record.paCompensation[m][measuring - 1], 0,
                        sizeof record.paCompensation[m][measuring - 1]);
            std::memset(record.detectorCompensation[m][measuring - 1], 0,
                        sizeof record.detectorCompensation[m][measuring - 1]);
        }
    }
    TpcRecordIntoRouteTable(record, table);
    table.head.band = band;
    // The route given by the phone is the one that counts. A missing key or a different number in
    // the INI file leads to a warning, and the head still gets the phone's route, because that
    // number also picked the slot being filled.
    if (!file->KeyExists(section.c_str(), rows::kRoute.key)) {
        LogWarning(ItemHandleId(),
                   "Section [%s] Key [%s] not exist in INI file, replace by capability route %d",
                   section.c_str(), rows::kRoute.key, route);
    } else {
        const int32_t given = reader.Integer(row(rows::kRoute));
        if (given != route) {
            LogWarning(ItemHandleId(),
                       "Section [%s] route %d not match with SW route %d, route index will be "
                       "replaced by SW route %d",
                       section.c_str(), given, route, route);
        }
    }
    table.head.route = route;
    table.head.pathFlags = kind;
    // The INI value is kept in steps of 1/32 and cut to a whole number: 20.5 becomes 656.
    // WriteTpcRouteTableToFile divides by 32 to get it back.
    table.compensation.pgaG12aPaGain =
        static_cast<uint16_t>(reader.Real(row(rows::kPgaG12aPaGain)) * 32);
    table.compensation.pgaG12bPaGain =
        static_cast<uint16_t>(reader.Real(row(rows::kPgaG12bPaGain)) * 32);
    // Counts the frequencies up to the first 0, so a list of 18050, 18300, 0 gives 2 and anything
    // after the gap is ignored. The count drives the number of points in ArrangeTxBatches and the
    // steps in GetFrequencyStep.
    uint8_t count = 0;
    while (count < kLteTxRouteSubbands && table.compensation.subbandFrequency[count] != 0) {
        ++count;
    }
    m_routeSubbands[route][kind] = count;
    return true;
}

bool CLteApcCaV2Class::_REQ_Read_HLDc2dc_From_File(TIniFile* file, uint8_t bandIndex,
                                                   uint8_t caIndex, uint16_t route, uint8_t kind,
                                                   LteHlTempDc2dcRecord& record) {
    namespace rows = lte_tpc_rows;
    // Emptied first, like the TPC table, so a missing section leaves no levels of an earlier read
    // behind.
    record = LteHlTempDc2dcRecord{};
    const uint16_t band = BandNumber(bandIndex);
    const std::string section = RouteSectionName(band, caIndex, kind);
    if (file == nullptr || !file->SectionExists(section.c_str())) {
        LogError(ItemHandleId(), "Section [%s] not exist in INI file !", section.c_str());
        ItemStatus().SetError(2000, ("Section:[" + section + "]").c_str());
        return false;
    }
    ConfigReader reader(file, ItemStatus());
    record.band = band;
    record.route = route;
    record.reserved = 0;
    // The record does not tell the kinds apart: kind 0 gives 0, and filter, CCA and both together
    // all give 1.
    record.notNormalPath = kind != 0 ? 1 : 0;
    ReadDc2dcLevels(reader, InSection(rows::kDc2dcLevelHt, section.c_str()),
                    record.highTemperatureLevel);
    ReadDc2dcLevels(reader, InSection(rows::kDc2dcLevelLt, section.c_str()),
                    record.lowTemperatureLevel);
    return true;
}

// ---- the value check ----

void CLteApcCaV2Class::StartCheck() {
    // Walks the same bands, routes and kinds as PopulateInitialValues, so it checks just the
    // tables that were read. Downlink-only bands have none of their own and are only logged.
    for (const uint8_t band : m_calibrationBandList) {
        if (IsRxOnlyBand(band)) {
            Log(ItemHandleId(), "CLteApcClass::StartValueCheck(): Band %d, Rx only!",
                BandNumber(band));
            continue;
        }
        const S_LTE_COMPENSATION_ROUTE_ENTRY_T& routes = m_bandRoutes[band];
        for (uint8_t k = 0; k < routes.routeCount; ++k) {
            const uint16_t route = routes.routes[k];
            if (route >= m_routeLimit) {
                continue;
            }
            for (uint8_t p = 0; p < kLteTxPathKinds; ++p) {
                if (!HasKind(m_kindMask[route], p)) {
                    continue;
                }
                Log(ItemHandleId(),
                    "CLteApcCaV2Class::StartValueCheck(): Band %d, Route: %d, TxPath: %d",
                    BandNumber(band), route, p);
                // The check takes a TPC record, so the table is converted first. It works on a
                // temporary copy and cannot alter the table.
                CheckTpcRecordValues(
                    band, RouteTableAsTpcRecord(GetTpcTableReferenceByRouteIndex(route, p)));
            }
        }
    }
}

// ---- the plan ----

uint32_t CLteApcCaV2Class::GetFrequencyStep(uint8_t bandIndex) {
    // A downlink-only band takes the steps of the first Tx band, whose sub-bands stand in for its
    // own. The index is replaced before the range check below, so that check covers both cases.
    if (IsRxOnlyBand(bandIndex)) {
        const int32_t first = GetFirstTxBandIndex();
        if (first < 0 || first >= static_cast<int32_t>(kLteBandIndexLimit)) {
            LogError(ItemHandleId(),
                     "CLteApcCaV2Class::GetFrequencyStep() GetFirstSupportedBand error!");
            Fail(3000, Qualified("GetFrequencyStep"));
        }
        bandIndex = static_cast<uint8_t>(first);
    }
    if (bandIndex >= kLteBandIndexLimit) {
        LogFatal(ItemHandleId(), "%s: ucBandIndex is out of range(%u).",
                 Qualified("GetFrequencyStep").c_str(), bandIndex);
        Fail(3000, ErrorDetailIndexOutOfRange("ucBandIndex"));
    }
    uint32_t steps = 0;
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& routes = m_bandRoutes[bandIndex];
    for (uint8_t k = 0; k < routes.routeCount; ++k) {
        const uint16_t route = routes.routes[k];
        if (route < m_routeLimit) {
            for (uint8_t p = 0; p < kLteTxPathKinds; ++p) {
                // The path mask is not needed here: kinds that were not read still have the 0 set
                // by the configuration parse, and 0 cannot raise the maximum. For the same reason
                // the answer is 0 until PopulateInitialValues has run.
                steps = std::max<uint32_t>(steps, m_routeSubbands[route][p]);
            }
        }
    }
    return steps;
}

void CLteApcCaV2Class::ArrangeTxCalibraitonPlanByInstrumentLimit(
    uint16_t pointLimit, uint32_t bandIndex, std::vector<LteTxRouteBatch>& batches) {
    Log(ItemHandleId(), "CLteApcCaV2Class::ArrangeTxCalibraitonPlanByInstrumentLimit()");
    // The null line means there is no special message for a missing Tx band; TxBandFor then
    // reports it in its own words.
    ArrangeTxBatches(pointLimit, bandIndex, batches, nullptr);
}

void CLteApcCaV2Class::ArrangeTxBatches(uint16_t pointLimit, uint32_t bandIndex,
                                        std::vector<LteTxRouteBatch>& batches,
                                        const char* noTxBandLine) {
    batches.clear();
    if (bandIndex >= kLteBandIndexLimit) {
        Fail(3000, ErrorDetailIndexOutOfRange("ucProcessedBandIndex"));
    }
    const bool dummy = IsRxOnlyBand(static_cast<uint8_t>(bandIndex));
    // Runs before TxBandFor so that a caller with its own line gets that line logged. The
    // condition is the same one TxBandFor tests, and both end in 3000.
    if (dummy && noTxBandLine != nullptr) {
        const int32_t first = GetFirstTxBandIndex();
        if (first < 0 || first >= static_cast<int32_t>(kLteBandIndexLimit)) {
            LogError(ItemHandleId(), "%s", noTxBandLine);
            Fail(3000, ErrorDetailIndexOutOfRange("ucProcessedBandIndex"));
        }
    }
    const uint8_t band =
        TxBandFor(static_cast<uint8_t>(bandIndex), "ArrangeTxCalibraitonPlanByInstrumentLimit",
                  "ucProcessedBandIndex");
    // The points one sub-band costs at most: the additional PA level adds two, the PGA G12a and
    // G12b points placed by ArrangeDutTPCCalibrationPlan. A table with 5 sub-bands therefore
    // counts as 55 points, or 65 with the additional level.
    const uint32_t perSubband = AdditionalPaLevelSupported() ? 13 : 11;
    std::vector<LteTxRoutePair> pairs;
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& routes = m_bandRoutes[band];
    for (uint8_t k = 0; k < routes.routeCount; ++k) {
        const uint16_t route = routes.routes[k];
        if (route >= m_routeLimit) {
            continue;
        }
        for (uint8_t p = 0; p < kLteTxPathKinds; ++p) {
            // A downlink-only band still needs something in its plan, so it takes the first usable
            // route with kind 0 whatever its mask says, and the two breaks below stop after that
            // single pair.
            if (!dummy && !HasKind(m_kindMask[route], p)) {
                continue;
            }
            ICommonInterface::Owner().CheckIfUserTerminate();
            pairs.push_back({route, p, m_routeSubbands[route][p] * perSubband});
            if (dummy) {
                break;
            }
        }
        if (dummy && !pairs.empty()) {
            break;
        }
    }
    // The cost of each pair is weighed against two limits at once: the points the instrument takes
    // in one go and the Tx entries the phone allows per band.
    batches = ArrangeTxRouteBatches(pairs, {pointLimit, m_entriesPerBand});
}

void CLteApcCaV2Class::ArrangeCalibrationPlan(LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaV2Class::ArrangeCalibrationPlan()");
    // The phone side must come first: the instrument side is derived from the header and the Tx
    // entries that this call fills in.
    ArrangeDutCalibrationPlan(plan);
    ArrangeInstCalibrationPlan(plan);
}

void CLteApcCaV2Class::ArrangeDutCalibrationPlan(LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaV2Class::ArrangeDutCalibrationPlan()");
    const bool dummy = plan.rxHeaderSelector != 0;
    uint8_t bandIndex = plan.bandIndex;
    if (dummy) {
        const int32_t first = GetFirstTxBandIndex();
        if (first < 0) {
            LogError(ItemHandleId(),
                     "CLteApcCaV2Class::ArrangeDutCalibrationPlan() GetFirstSupportedBand error!");
            Fail(3000, Qualified("ArrangeDutCalibrationPlan"));
        }
        // Capped before the narrowing so that a large index stays large: 300 becomes 255, where a
        // bare cast would give 44 and name another band. The range is then checked in
        // ArrangeDutEntries.
        bandIndex = static_cast<uint8_t>(std::min<int32_t>(first, 255));
    }
    ArrangeDutEntries(plan, bandIndex, dummy);
}

void CLteApcCaV2Class::ArrangeDutEntries(LteFhcCaV2BandPlan& plan, uint8_t bandIndex, bool dummy,
                                         const char* arranger) {
    if (bandIndex >= kLteBandIndexLimit) {
        LogFatal(ItemHandleId(), "%s: ucBandIndex is out of range(%u).",
                 Qualified("ArrangeDutCalibrationPlan").c_str(), bandIndex);
        Fail(3000, ErrorDetailIndexOutOfRange("ucBandIndex"));
    }
    LteFhcCaV2BandHeader& header = plan.rxHeader[0];
    header.band = BandNumber(bandIndex);
    // The counts are set to zero before anything is added, so arranging the same plan again does
    // not add to the numbers of the previous round.
    header.txEntryCount = 0;
    header.txSubbandCount = 0;
    plan.txPointCount = 0;
    size_t entries = 0;
    for (size_t k = 0; k < plan.txStepCount && k < kLteCaV2TxEntries; ++k) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        // Point numbers start again at 0 for each Tx entry, because the requested power, gain and
        // mode lists belong to the entry.
        m_pointCounter = 0;
        const LteFhcCaV2TxStep& step = plan.txSteps[k];
        if (entries >= m_entriesPerBand) {
            LogError(ItemHandleId(),
                     "%s::ArrangeDutCalibrationPlan(): Band: %d, Route: %d has exceed the max TX "
                     "FHC command number in one band!",
                     arranger, header.band, step.route);
            // A table that is not measured must not be written as calibrated.
            Fail(3000, ErrorDetailIndexOutOfRange("Tx entry"));
        }
        // A kind outside 1 to 3 is planned as the normal path. The entry keeps this adjusted kind,
        // and the evaluation reads the kind from the entry, so both use the same table.
        const uint8_t kind = step.pathKind >= 1 && step.pathKind <= 3 ? step.pathKind : 0;
        LteFhcCaV2TxEntry& entry = plan.txEntry[entries];
        entry = LteFhcCaV2TxEntry{};
        entry.route = step.route;
        entry.band = header.band;
        entry.pathKind = kind;
        // The entry gets its own copy of the table as it stands before the measurement. The
        // evaluation changes the table in the store, not this copy.
        entry.table = GetTpcTableReferenceByRouteIndex(step.route, kind);
        ArrangeDutTPCCalibrationPlan(step.route, kind, entry, arranger);
        plan.txEntrySubbandCount[entries] = 0;
        for (size_t s = 0; s < kLteTxRouteSubbands; ++s) {
            // The first frequency of 0 ends the list, the same rule by which the INI reader
            // counted the sub-bands.
            if (entry.table.compensation.subbandFrequency[s] == 0) {
                break;
            }
            // A downlink-only band gets one point on the first sub-band only. That fills the entry
            // with a minimum, and EvaluateCalibrationResult skips its Tx part.
            if (dummy) {
                entry.pointCount[s] = 1;
                plan.txPointCount = 1;
                plan.txEntrySubbandCount[entries] = 1;
                break;
            }
            // Every sub-band repeats the entry's whole list of points, so its length is added once
            // per sub-band: 11 points on 5 sub-bands add 55 to the plan's total.
            entry.pointCount[s] = static_cast<uint8_t>(m_pointCounter);
            plan.txPointCount = static_cast<uint16_t>(plan.txPointCount + m_pointCounter);
            ++plan.txEntrySubbandCount[entries];
        }
        ++entries;
    }
    header.txEntryCount = static_cast<uint8_t>(entries);
    header.txSubbandCount = dummy ? 1 : m_bandSubbands[bandIndex];
}

void CLteApcCaV2Class::ArrangeDutTPCCalibrationPlan(uint16_t route, uint8_t kind,
                                                    LteFhcCaV2TxEntry& entry,
                                                    const char* arranger) {
    Log(ItemHandleId(), "%s::ArrangeDutTPCCalibrationPlan()", arranger);
    // The name of the arranger only switches an extra log line; the points are the same for both.
    const bool logsCouplerPoints = std::strcmp(arranger, "CLteApcCaV5Class") == 0;
    const LteTpcRecord record =
        RouteTableAsTpcRecord(GetTpcTableReferenceByRouteIndex(route, kind));
    const auto add = [&](int dbm, uint16_t gain, uint8_t mode) {
        // The room is checked before the write, since the three lists of the entry have
        // kLteCaV2TxPoints places. The evaluators check their counter against the same limit.
        if (m_pointCounter >= kLteCaV2TxPoints) {
            LogError(ItemHandleId(),
                     "CLteApcCaV2Class::ArrangeDutTPCCalibrationPlan() Route: %d, TxPath: %d has "
                     "more than %d points",
                     route, kind, static_cast<int>(kLteCaV2TxPoints));
            Fail(3000, ErrorDetailIndexOutOfRange("point"));
        }
        entry.requestedPower[m_pointCounter] = PowerQ8(dbm);
        entry.paGain[m_pointCounter] = gain;
        entry.paMode[m_pointCounter] = mode;
        ++m_pointCounter;
    };
    const size_t levels = TpcLevelCount(record);
    for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
        // The evaluators skip unused modes by the same test. If only one side did so, every later
        // point would be matched with the wrong measurement.
        if (!IsTpcModeUsed(record, m)) {
            continue;
        }
        if (logsCouplerPoints) {
            Log(ItemHandleId(), "%s::ArrangeDutCouplerLossCalibrationPlan()", arranger);
        }
        const int middle = MiddleTpcPrf(record, m);
        size_t coupler = 0;
        // Finds the first level in table order whose power reaches the middle power of the mode.
        // With levels of 10, 16 and 23 dBm and a middle of 16, the search stops at index 1 and the
        // coupler point uses that level's gain. The search runs over the levels of every mode, not
        // only those of mode m.
        while (coupler < levels && GetPrfByPaOctLevelControlIndex(
                                       route, kind, static_cast<uint8_t>(coupler)) < middle) {
            ++coupler;
        }
        // Past the levels (none reaches the middle) the accessor gives its 65535.
        add(middle, GetPaGainByPaOctLevelControlIndex(route, kind, static_cast<uint8_t>(coupler)),
            m);
        // Only the levels of the mode: a table whose modes interleave keeps its other levels
        // to their own modes.
        for (size_t level = 0; level < levels; ++level) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            // Levels are taken in table order, and the evaluators walk them in the same order with
            // the same test. Within a mode the coupler point is thus always followed by that
            // mode's levels.
            if (record.paMode[level] == m) {
                const auto l = static_cast<uint8_t>(level);
                add(GetPrfByPaOctLevelControlIndex(route, kind, l),
                    GetPaGainByPaOctLevelControlIndex(route, kind, l), m);
            }
        }
    }
    // The two PGA points come after the points of all modes. Their target is the power of the last
    // level of mode 2, and each uses its own start gain.
    // EvaluateMidChannelDutCalibrationPlanByRoute asks for the same conditions before it reads
    // them; the sub-band evaluation does not read them, which does no harm to its count as they
    // are last.
    if (HasPgaPoints() && AdditionalPaLevelSupported() && IsTpcModeUsed(record, 2)) {
        const int prf = GetPrfByPaOctLevelControlIndex(
            route, kind, static_cast<uint8_t>(LastTpcLevelOfMode(record, 2)));
        const LteTxRouteTable& table = GetTpcTableReferenceByRouteIndex(route, kind);
        add(prf, table.compensation.pgaG12aPaGain, 2);
        add(prf, table.compensation.pgaG12bPaGain, 2);
    }
}

void CLteApcCaV2Class::ArrangeInstCalibrationPlan(LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaV2Class::ArrangeInstCalibrationPlan()");
    const LteFhcCaV2BandHeader& header = plan.rxHeader[0];
    plan.instrumentBand = header.band;
    plan.instrumentDriverByte = plan.driverByte;
    plan.instrumentTxSubbandCount = header.txSubbandCount;
    // The header counts are held to the array sizes here, because they index the instrument blocks
    // and the Tx entries below.
    const size_t subbands = std::min<size_t>(header.txSubbandCount, kLteCaV2TxSubbands);
    const size_t entries = std::min<size_t>(header.txEntryCount, kLteCaV2TxEntries);
    // Turns the order around: the phone's entries list their sub-bands, while the instrument gets
    // a block per sub-band with the entries inside. ReadMeasured finds a power by sub-band, entry
    // and point, so the entry number e must stay that of the phone plan.
    for (size_t k = 0; k < subbands; ++k) {
        LteFhcCaV2TxInstrumentSubband& block = plan.txInstrumentSubband[k];
        for (size_t e = 0; e < entries; ++e) {
            ICommonInterface::Owner().CheckIfUserTerminate();
            const LteFhcCaV2TxEntry& entry = plan.txEntry[e];
            AppendInstrumentEntry(block, entry, k, entry.table.compensation.subbandFrequency[k]);
        }
    }
}

// ---- the evaluation ----

int CLteApcCaV2Class::RouteMiddleSubband(uint8_t bandIndex, const LteTxRouteTable& table) const {
    // Takes the first sub-band in list order at or above the uplink centre, not the nearest one:
    // with a centre of 18300 and sub-bands 18050, 18250 and 18450 the answer is index 2, though
    // 18250 is closer. If none reaches the centre the last one is used, and an empty list gives
    // -1.
    const uint16_t middle = UpLinkCentralFrequency(bandIndex);
    int last = -1;
    for (size_t k = 0; k < kLteTxRouteSubbands; ++k) {
        const uint16_t frequency = table.compensation.subbandFrequency[k];
        if (frequency == 0) {
            break;
        }
        if (frequency >= middle) {
            return static_cast<int>(k);
        }
        last = static_cast<int>(k);
    }
    return last;
}

void CLteApcCaV2Class::EvaluateCalibrationResult(const LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteApcCaV2Class::EvaluateCalibrationResult()");
    if (plan.rxHeaderSelector != 0) {
        Log(ItemHandleId(),
            "CLteApcCaV2Class::EvaluateCalibrationResult() this is Rx only band skip Tx "
            "evaluation of this band.");
        return;
    }
    const uint8_t bandIndex = plan.bandIndex;
    if (bandIndex >= kLteBandIndexLimit) {
        Fail(3000, ErrorDetailIndexOutOfRange("ucBandIndex"));
    }
    const size_t entries = plan.rxHeader[0].txEntryCount;
    // Every planned entry is answered, and no more: an entry without results would keep its
    // initial table as if calibrated.
    if (plan.txResultCount != entries || entries > kLteCaV2TxEntries) {
        LogError(ItemHandleId(),
                 "CLteApcCaV2Class::EvaluateCalibrationResult() %d results for %d Tx entries",
                 plan.txResultCount, static_cast<int>(entries));
        Fail(4005, "Tx result count");
    }
    const uint16_t band = BandNumber(bandIndex);
    // The middle sub-band of each entry is kept for the second pass, which must leave it out. -1
    // marks an entry without sub-bands, which both passes skip.
    std::vector<int> middles(entries, -1);
    for (size_t e = 0; e < entries; ++e) {
        const LteFhcCaV2TxEntry& entry = plan.txEntry[e];
        const uint8_t kind = static_cast<uint8_t>(entry.pathKind & 3u);
        const LteTxRouteTable& table = GetTpcTableReferenceByRouteIndex(entry.route, kind);
        middles[e] = RouteMiddleSubband(bandIndex, table);
        if (middles[e] < 0) {
            continue;
        }
        CQUORCalLteFhcTxRptHelper report(
            ICommonInterface::Owner(), ItemHandleId(), m_reportTitle, band,
            "[APC Mid Channel Calibration]",
            {"Mid Channel", "Mid Cahhnel", entry.route, kPathNames[kind]});
        // One reset per entry and not per mode: the modes follow one another in the entry's list,
        // so the count runs on from one mode to the next.
        m_pointCounter = 0;
        const LteTpcRecord record = RouteTableAsTpcRecord(table);
        for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
            if (IsTpcModeUsed(record, m)) {
                EvaluateMidChannelDutCalibrationPlanByRoute(plan, e, middles[e], m, report);
            }
        }
    }
    // The middle sub-band results, that is coupler loss and PA gains, are already in the tables at
    // this point and stay there when the sub-band calibration is switched off.
    if (!SubbandCalibrationOn()) {
        return;
    }
    for (size_t e = 0; e < entries; ++e) {
        const LteFhcCaV2TxEntry& entry = plan.txEntry[e];
        const uint8_t kind = static_cast<uint8_t>(entry.pathKind & 3u);
        if (middles[e] < 0) {
            continue;
        }
        CQUORCalLteFhcTxRptHelper report(ICommonInterface::Owner(), ItemHandleId(), m_reportTitle,
                                         band, "[APC Subband Calibration]",
                                         {"Subband", "Subband", entry.route, kPathNames[kind]});
        const LteTpcRecord record =
            RouteTableAsTpcRecord(GetTpcTableReferenceByRouteIndex(entry.route, kind));
        for (size_t k = 0; k < kLteTxRouteSubbands; ++k) {
            if (record.subbandFrequency[k] == 0) {
                break;
            }
            ICommonInterface::Owner().CheckIfUserTerminate();
            // The middle sub-band is the reference that the others are compared with, so it gets
            // no compensation of its own. A skipped sub-band keeps the values read from the INI
            // file.
            if (static_cast<int>(k) == middles[e] ||
                SkipsSubband(band, entry.route, record.subbandFrequency[k])) {
                continue;
            }
            // Every sub-band was measured with the same list of points, so the count begins at 0
            // again for each of them.
            m_pointCounter = 0;
            for (uint8_t m = 0; m < kLteTpcPaModes; ++m) {
                if (IsTpcModeUsed(record, m)) {
                    EvaluateSubbandDutCalibrationPlanByRoute(plan, e, static_cast<int>(k), m,
                                                             report);
                }
            }
        }
    }
}

void CLteApcCaV2Class::EvaluateMidChannelDutCalibrationPlanByRoute(
    const LteFhcCaV2BandPlan& plan, size_t e, int j, uint8_t paMode,
    CQUORCalLteFhcTxRptHelper& report) {
    const uint8_t bandIndex = plan.bandIndex;
    const LteFhcCaV2TxEntry& entry = plan.txEntry[e];
    const LteFhcCaV2TxResult& result = plan.txResult[e];
    const uint8_t kind = static_cast<uint8_t>(entry.pathKind & 3u);
    LteTxRouteTable& table = GetTpcTableReferenceByRouteIndex(entry.route, kind);
    // Taken before the corrections, so the level powers and modes read from it are those the plan
    // was made from, while the new results go into the live table.
    const LteTpcRecord record = RouteTableAsTpcRecord(table);
    const double offset = RouteWantedPowerOffset(bandIndex, entry.route, kind);
    const uint16_t frequency = table.compensation.subbandFrequency[j];
    const auto point = [&]() {
        // The number is handed out first and then raised, so the calls below must come in the
        // order of the plan: coupler point, levels of the mode, PGA points.
        if (m_pointCounter >= kLteCaV2TxPoints) {
            Fail(3000, ErrorDetailIndexOutOfRange("point"));
        }
        return m_pointCounter++;
    };
    // The gain is tested while it is still 64 bits wide. Narrowed first, a result of 65600 would
    // become 64 and pass as valid.
    const auto checkedGain = [&](int64_t gain, uint8_t mode, const char* text) {
        const uint16_t maximum = m_paGainMax[bandIndex][mode];
        if (gain > maximum || gain < 0) {
            LogError(ItemHandleId(), text, static_cast<int>(gain), maximum);
            Fail(4000, "PA Gain");
        }
        return static_cast<uint16_t>(gain);
    };
    // The coupler point.
    {
        const uint32_t p = point();
        // The phone reports detector power in steps of 1/32, so a report of 640 means 20.0. The
        // same scale applies to the coupler loss and the compensation values.
        const int16_t report16 = result.report[j][p];
        const double measured =
            ReadMeasured(ItemHandleId(), ItemStatus(), plan, static_cast<size_t>(j), e, p);
        const int prf = MiddleTpcPrf(record, paMode);
        const int16_t current = table.compensation.couplerLoss[paMode];
        const int16_t loss =
            CouplerLossEvaluation(bandIndex, prf, offset, measured, report16, current);
        // Keeps how far the detector is off at the middle sub-band, as the reference for the
        // others. With a report of 640, a measured 21.5 dBm and an offset of 0.5 it is 20.0 - 21.0
        // = -1.0.
        m_entryMidDetectorOffset[e][paMode] = report16 / 32.0 - (measured - offset);
        CQUORCalLteFhcTxRptHelper::Row row;
        row.powerStep = static_cast<int>(p);
        row.frequency = frequency;
        row.targetPower = prf;
        row.paMode = paMode;
        row.paGain = entry.paGain[p];
        row.pdGain = current;
        row.pdReport = report16;
        row.txPower = measured;
        row.difference = offset - (measured - report16 / 32.0);
        row.backOff = offset;
        row.result = loss;
        report.Add(row);
        // Stored only after the report row is built, which still shows the value before the
        // correction as its PD gain.
        table.compensation.couplerLoss[paMode] = loss;
    }
    for (size_t level = 0; level < TpcLevelCount(record); ++level) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (record.paMode[level] != paMode) {
            continue;
        }
        const uint32_t p = point();
        // The wanted offset is added to the table's power, so the gain is set for the shifted
        // target: 23 dBm with an offset of 0.5 aims at 23.5.
        const double target =
            GetPrfByPaOctLevelControlIndex(entry.route, kind, static_cast<uint8_t>(level)) + offset;
        const double measured =
            ReadMeasured(ItemHandleId(), ItemStatus(), plan, static_cast<size_t>(j), e, p);
        // The power measured here, before the gain is corrected, is the reference for this level
        // on the other sub-bands. These were measured with the same planned gains, so the
        // difference shows the effect of the frequency alone.
        m_entryLevelPower[e][level] = measured;
        const double gain = entry.paGain[p];
        const int64_t computed = LteFhcOnePointGain({gain, measured}, target);
        CQUORCalLteFhcTxRptHelper::Row row;
        row.powerStep = static_cast<int>(p);
        row.frequency = frequency;
        row.targetPower = target;
        row.paMode = paMode;
        row.paLevel = static_cast<int>(level);
        row.paGain = entry.paGain[p];
        row.pdReport = result.report[j][p];
        row.txPower = measured;
        row.difference = target - measured;
        row.backOff = offset;
        row.result = static_cast<int>(computed);
        report.Add(row);
        // The report row is added before this check, so a gain beyond the limit can still be seen
        // in the report of the failed item.
        table.paControl.paGain[level] =
            checkedGain(computed, paMode, "PA Gain (%d) exceed the max limit(%d)!");
    }
    if (paMode == 2 && HasPgaPoints() && AdditionalPaLevelSupported()) {
        const double target =
            GetPrfByPaOctLevelControlIndex(entry.route, kind,
                                           static_cast<uint8_t>(LastTpcLevelOfMode(record, 2))) +
            offset;
        uint16_t* gains[2] = {&table.compensation.pgaG12aPaGain, &table.compensation.pgaG12bPaGain};
        // The order G12a, G12b must match the plan, because the counter simply goes on to the next
        // two points. Both aim at the power of the last level of mode 2 and share the gain limit
        // of that mode.
        for (size_t g = 0; g < 2; ++g) {
            const uint32_t p = point();
            const double measured =
                ReadMeasured(ItemHandleId(), ItemStatus(), plan, static_cast<size_t>(j), e, p);
            m_entryPgaPower[e][g] = measured;
            const int64_t computed =
                LteFhcOnePointGain({double(entry.paGain[p]), measured}, target);
            *gains[g] = checkedGain(computed, 2, "PGA Gain (%d) exceed the max limit(%d)!");
        }
    }
}

void CLteApcCaV2Class::EvaluateSubbandDutCalibrationPlanByRoute(const LteFhcCaV2BandPlan& plan,
                                                                size_t e, int k, uint8_t paMode,
                                                                CQUORCalLteFhcTxRptHelper& report) {
    const uint8_t bandIndex = plan.bandIndex;
    const LteFhcCaV2TxEntry& entry = plan.txEntry[e];
    const LteFhcCaV2TxResult& result = plan.txResult[e];
    const uint8_t kind = static_cast<uint8_t>(entry.pathKind & 3u);
    Log(ItemHandleId(),
        "CLteApcCaV2Class::EvaluateSubbandDutCalibrationPlanByRoute() route %d, txpath %d, "
        "freq_idx %d",
        entry.route, kind, k);
    LteTxRouteTable& table = GetTpcTableReferenceByRouteIndex(entry.route, kind);
    const LteTpcRecord record = RouteTableAsTpcRecord(table);
    const double offset = RouteWantedPowerOffset(bandIndex, entry.route, kind);
    const uint16_t frequency = table.compensation.subbandFrequency[k];
    // Only the row of the calibration temperature is corrected; the rows of the other temperatures
    // keep their INI values.
    const size_t t = m_calTemperatureIndex;
    const bool fullTables = IsFullTempCompensationTableSupported(ICommonInterface::Owner());
    const auto point = [&]() {
        if (m_pointCounter >= kLteCaV2TxPoints) {
            Fail(3000, ErrorDetailIndexOutOfRange("point"));
        }
        return m_pointCounter++;
    };
    {
        const uint32_t p = point();
        const int16_t report16 = result.report[k][p];
        const double measured =
            ReadMeasured(ItemHandleId(), ItemStatus(), plan, static_cast<size_t>(k), e, p);
        // The value from the INI file is the starting point, because the measurement gives only
        // what remains to be corrected. With a report of 672 (21.0), a measured 21.0 dBm, an
        // offset of 0.5, a start value of 0 and the middle reference of -1.0, the compensation is
        // 0.5 + 1.0 = 1.5.
        const double c0 = table.compensation.detectorCompensation[paMode][t][k] / 32.0;
        const double compensation =
            report16 / 32.0 - (measured - offset) + c0 - m_entryMidDetectorOffset[e][paMode];
        CQUORCalLteFhcTxRptHelper::Row row;
        row.powerStep = static_cast<int>(p);
        row.frequency = frequency;
        row.targetPower = MiddleTpcPrf(record, paMode);
        row.paMode = paMode;
        row.paGain = entry.paGain[p];
        // Full table support changes only what this report column shows; the calculation and the
        // stored value do not depend on it.
        row.pdGain = fullTables ? static_cast<int>(c0 * 32) : 0;
        row.pdReport = report16;
        row.pdOffset = m_entryMidDetectorOffset[e][paMode];
        row.txPower = measured;
        row.difference = measured - report16 / 32.0;
        row.backOff = offset;
        row.result = static_cast<int>(compensation);
        report.Add(row);
        // The limits apply to the unscaled value, before the factor of 32, and the check comes
        // before the store, so a rejected value does not reach the table.
        if (compensation < m_subbandPdCompMin[bandIndex] ||
            compensation > m_subbandPdCompMax[bandIndex]) {
            LogError(ItemHandleId(),
                     "Power detector offset DB compensation(%.2f) from (%d, %.2f) is "
                     "invalid[%.2f, %.2f] in UL:%5d",
                     compensation, report16, report16 / 32.0, m_subbandPdCompMin[bandIndex],
                     m_subbandPdCompMax[bandIndex], frequency);
            Fail(4000, "PD offset");
        }
        // Stored in steps of 1/32 and cut toward zero: 1.5 becomes 48.
        table.compensation.detectorCompensation[paMode][t][k] =
            static_cast<int16_t>(32.0 * compensation);
    }
    bool any = false;
    double last = 0.0;
    // Read once before the loop, so every level starts from the same INI value and not from the
    // result of the level before.
    const double c1 = table.compensation.paCompensation[paMode][t][k] / 32.0;
    for (size_t level = 0; level < TpcLevelCount(record); ++level) {
        ICommonInterface::Owner().CheckIfUserTerminate();
        if (record.paMode[level] != paMode) {
            continue;
        }
        const uint32_t p = point();
        const double measured =
            ReadMeasured(ItemHandleId(), ItemStatus(), plan, static_cast<size_t>(k), e, p);
        // The planned points have the same gain on each sub-band, so the reference is the power
        // the level had on the middle one. With 23.0 there, 22.25 here and a start value of 0.5,
        // the compensation is -0.25.
        const double reference = m_entryLevelPower[e][level];
        const double compensation = (measured - reference) + c1;
        CQUORCalLteFhcTxRptHelper::Row row;
        row.powerStep = static_cast<int>(p);
        row.frequency = frequency;
        row.targetPower = reference;
        row.paMode = paMode;
        row.paLevel = static_cast<int>(level);
        row.paGain = fullTables ? static_cast<int>(c1 * 32) : -1;
        row.pdReport = result.report[k][p];
        row.txPower = measured;
        row.difference = measured - reference;
        row.backOff = offset;
        row.result = static_cast<int>(32.0 * compensation);
        report.Add(row);
        if (compensation < m_subbandPaCompMin[bandIndex] ||
            compensation > m_subbandPaCompMax[bandIndex]) {
            LogError(ItemHandleId(),
                     "Power offset DB compensation(%.2f) is invalid[%.2f, %.2f] in UL:%5d",
                     compensation, m_subbandPaCompMin[bandIndex], m_subbandPaCompMax[bandIndex],
                     frequency);
            Fail(4000, "PD offset");
        }
        any = true;
        last = compensation;
    }
    // The table has one value per mode, temperature and sub-band, so the last level of the mode in
    // table order decides it, while each level is still checked against the limits. -0.25 is
    // stored as -8. A mode without levels leaves the old value in place.
    if (any) {
        table.compensation.paCompensation[paMode][t][k] = static_cast<int16_t>(32.0 * last);
    }
}

// ---- the results ----

std::vector<std::pair<uint16_t, uint8_t>> CLteApcCaV2Class::TablesToWrite() const {
    // Lists the route and kind of each table in the order of m_routeEntries, which
    // WriteCalibrationData also follows for the file. Phone and file thus receive the same set of
    // tables.
    std::vector<std::pair<uint16_t, uint8_t>> tables;
    for (const RouteEntry& entry : m_routeEntries) {
        for (uint8_t p = 0; p < kLteTxPathKinds; ++p) {
            if (HasKind(entry.kindMask, p)) {
                tables.emplace_back(entry.route, p);
            }
        }
    }
    return tables;
}

void CLteApcCaV2Class::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteApcCaV2Class::WriteCalibrationData()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("WriteCalibrationData").c_str(), ItemStatus(), [&] {
            // The phone is written first, and a missing result file does not hinder that: the
            // function then simply ends without an error.
            WriteNvramData(1);
            TIniFile* file = ICommonInterface::Owner().GetCalibrationResult();
            if (file == nullptr) {
                return;
            }
            const bool dc2dc = HlTempDc2dcSupported();
            for (const RouteEntry& entry : m_routeEntries) {
                for (uint8_t p = 0; p < kLteTxPathKinds; ++p) {
                    if (!HasKind(entry.kindMask, p)) {
                        continue;
                    }
                    // The DC-DC rows follow only when the TPC section was written and the phone
                    // has these tables. The first failed write ends the loop by throwing the
                    // status that the writer has set.
                    if (!WriteTpcRouteTableToFile(
                            *file, entry.band, entry.caIndex, entry.route, p,
                            GetTpcTableReferenceByRouteIndex(entry.route, p)) ||
                        (dc2dc && !_REQ_Write_HLDc2dc_To_File(
                                      *file, entry.band, entry.caIndex, entry.route, p,
                                      GetHLTempDc2dcByRouteIndex(entry.route, p)))) {
                        throw ItemStatus();
                    }
                }
            }
        });
}

void CLteApcCaV2Class::ForEachTableRequest(
    const LteTxRouteRequestForm& form,
    const std::function<void(const std::vector<std::pair<uint16_t, uint8_t>>&)>& send) const {
    // Cuts the list into consecutive pieces of the sizes the split gives, without gap or overlap:
    // for sizes 10 and 4 the first call gets tables 0 to 9 and the second 10 to 13. The sizes must
    // add up to the length of the list. Each piece is a copy, so the callback need not care about
    // the list's lifetime.
    const std::vector<std::pair<uint16_t, uint8_t>> tables = TablesToWrite();
    size_t next = 0;
    for (const size_t count : SplitTxRouteTableRequests(tables.size(), form)) {
        send({tables.begin() + static_cast<std::ptrdiff_t>(next),
              tables.begin() + static_cast<std::ptrdiff_t>(next + count)});
        next += count;
    }
}

void CLteApcCaV2Class::WriteNvramData(int mode) {
    // One request and one confirm on the heap serve all rounds. Both are emptied at the start of
    // each round, so a shorter last request does not carry tables of the one before.
    auto request = std::make_unique<LteRxTxSettingRequest>();
    auto confirm = std::make_unique<LteRxTxSettingConfirm>();
    ForEachTableRequest(kLteTxRouteRequestV2, [&](const auto& tables) {
        *request = LteRxTxSettingRequest{};
        *confirm = LteRxTxSettingConfirm{};
        // Routes and tables go into parallel arrays, where the same index must mean the same
        // table. The piece has been sized by the split for kLteTxRouteRequestV2, so no further
        // bound is checked here.
        for (size_t i = 0; i < tables.size(); ++i) {
            request->txRoute[i] = tables[i].first;
            request->txTable[i] =
                GetTpcTableReferenceByRouteIndex(tables[i].first, tables[i].second);
        }
        request->txCount = static_cast<uint16_t>(tables.size());
        // The failure action needs the confirm to log the phone's own command status next to the
        // call's result, and the call fills this same object.
        LteRxTxSettingConfirm* answer = confirm.get();
        Calls()
            .WithFailureAction([&](int32_t result) {
                LogError(ItemHandleId(),
                         "QUOR_ERf_SetRxTxSetting_r failed! API return code (%d) L1 Command "
                         "Status (%d)",
                         result, static_cast<int>(answer->l1CommandStatus));
            })
            .QUOR_ERf_SetRxTxSetting_r(static_cast<int>(ItemHandleId()),
                                       static_cast<unsigned char>(mode), request.get(), kTimeoutMs,
                                       answer);
    });
}

bool CLteApcCaV2Class::WriteTpcRouteTableToFile(TIniFile& file, uint16_t band, uint8_t caIndex,
                                                uint16_t route, uint8_t kind,
                                                const LteTxRouteTable& table) {
    const std::string section = RouteSectionName(band, caIndex, kind);
    const auto put = [&](const char* key, const std::string& value) {
        return CheckCalibrationDataWritten(
            ItemHandleId(), file.WriteString(section.c_str(), key, value.c_str()), section.c_str());
    };
    // Turns the stored 1/32 steps back into the INI notation: 656 is written as 20.50000. Five
    // decimals are enough for the smallest step, 0.03125.
    const auto db = [](uint16_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.5f", value / 32.0);
        return std::string(text);
    };
    // In the following lines the write stands before "&& written" on purpose: turned around, the
    // first failure would skip the remaining writes. This way each key is attempted and one
    // failure still makes the result false.
    bool written = put("Route", std::to_string(route));
    if (HasPgaPoints()) {
        written =
            put("Pa control pga-g12a pa gain", db(table.compensation.pgaG12aPaGain)) && written;
        written =
            put("Pa control pga-g12b pa gain", db(table.compensation.pgaG12bPaGain)) && written;
    }
    written =
        WriteTpcSection(file, section, RouteTableAsTpcRecord(table), HasPgaPoints()) && written;
    // Only code 999 is replaced by 3000 with this function's name; a status with another code
    // keeps its own reason.
    if (!written && ItemStatus().GetCode() == 999) {
        ItemStatus().SetError(3000, Qualified("WriteTpcRouteTableToFile").c_str());
    }
    return written;
}

// Writes into the section WriteTpcRouteTableToFile uses for the same band, position and kind, so
// the two groups of keys stand together. The route is not written here, as that function has
// already stored it.
bool CLteApcCaV2Class::_REQ_Write_HLDc2dc_To_File(TIniFile& file, uint16_t band, uint8_t caIndex,
                                                  uint16_t /*route*/, uint8_t kind,
                                                  const LteHlTempDc2dcRecord& record) {
    const std::string section = RouteSectionName(band, caIndex, kind);
    bool written = true;
    for (const auto& [key, levels] :
         {std::pair<const char*, const uint8_t*>{"Pa control dc2dc level HT",
                                                 record.highTemperatureLevel},
          std::pair<const char*, const uint8_t*>{"Pa control dc2dc level LT",
                                                 record.lowTemperatureLevel}}) {
        // The loop holds the levels as a pointer, which no longer knows its length; the copy is an
        // array of kLteTpcLevels values again.
        uint8_t copy[kLteTpcLevels];
        std::memcpy(copy, levels, sizeof copy);
        // The write comes before "&& written" here too, so the LT levels are attempted even if the
        // HT ones could not be written.
        written = CheckCalibrationDataWritten(
                      ItemHandleId(),
                      file.WriteString(section.c_str(), key, Dc2dcLevelsText(copy).c_str()),
                      section.c_str()) &&
                  written;
    }
    if (!written && ItemStatus().GetCode() == 999) {
        ItemStatus().SetError(3000, Qualified("_REQ_Write_HLDc2dc_To_File").c_str());
    }
    return written;
}

}  // namespace QUORCalibrationLibrary
