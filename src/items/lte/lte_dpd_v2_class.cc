/*
 * Calibrates PA control and DPD together, route by route, through the V2 set, start and get
 * commands. Parsing the configuration fills the band list, the route table, the route type flags
 * and the APT reference channels. TakenRoutes turns these into one ordered list that the later
 * steps share: PopulateInitialValues sends each route's INI record, StartCalibration starts all of
 * them in one request, and WriteCalibrationData fetches the results and saves them. The steps must
 * run in that order, because saving also needs the m_routes entries made while sending.
 */
#include "items/lte/lte_dpd_v2_class.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/calibration_section_writer.h"
#include "items/base/lte/lte_dpd_config_rows.h"
#include "items/lte/lte_dpd_pa_control_fields.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

using namespace lte_dpd_texts;

namespace {

// The start covers all routes in one request and has twice the time of a set or get, which carry
// one batch each.
constexpr unsigned int kStartTimeoutMs = 60000;
constexpr unsigned int kSetTimeoutMs = 30000;
constexpr unsigned int kGetTimeoutMs = 30000;
// These names go into the error details; the log lines spell out their own text without "V2".
constexpr const char* kSetCommand = "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r";
constexpr const char* kStartCommand = "QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r";
constexpr const char* kGetCommand = "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r";
// The route types this generation calibrates: plain and filter.
constexpr uint8_t kCalibratedTypes = 2;

// [type][CA position above 0]
constexpr const char* kDpdSections[4][2] = {
    {"LTE BAND%d DPD", "LTE BAND%d Route CA%d DPD"},
    {"LTE BAND%d FILTER DPD", "LTE BAND%d Route CA%d FILTER DPD"},
    {"LTE BAND%d CCA DPD", "LTE BAND%d Route CA%d CCA DPD"},
    {"LTE BAND%d CCA FILTER DPD", "LTE BAND%d Route CA%d CCA FILTER DPD"}};
// Laid out like kDpdSections, so one type and position pick matching DPD and TPC sections. The TPC
// section supplies the frequency list for the start request.
constexpr const char* kTpcSections[4][2] = {
    {"LTE BAND%d TPC", "LTE BAND%d Route CA%d TPC"},
    {"LTE BAND%d FILTER TPC", "LTE BAND%d Route CA%d FILTER TPC"},
    {"LTE BAND%d CCA TPC", "LTE BAND%d Route CA%d CCA TPC"},
    {"LTE BAND%d CCA FILTER TPC", "LTE BAND%d Route CA%d CCA FILTER TPC"}};

// Position 0 is the band's plain section and higher positions are numbered from CA0. With
// kDpdSections, band 3, position 2 and type 1 give "LTE BAND3 Route CA1 FILTER DPD".
std::string SectionName(const char* const (&formats)[4][2], uint16_t band, uint32_t position,
                        uint32_t type) {
    char text[96];
    // A type beyond the table takes the plain row instead of reading past the array.
    const char* const* row = formats[type < 4 ? type : 0];
    if (position == 0) {
        std::snprintf(text, sizeof text, row[0], band);
    } else {
        std::snprintf(text, sizeof text, row[1], band, static_cast<int>(position - 1));
    }
    return text;
}

// The PA control fields as this generation reads and writes them.
constexpr LteDpdPaFieldForm kPaFieldForm{&GetDc2dcLevelValueByOptions, "%.1f"};
// The temperature index comes first, so a section without that key fails before another control
// field is read.
constexpr LteDpdPaField kPaFieldsRead[] = {LteDpdPaField::kTemperatureIndex,
                                           LteDpdPaField::kLevel,
                                           LteDpdPaField::kHysteresisStart,
                                           LteDpdPaField::kHysteresisEnd,
                                           LteDpdPaField::kDc2dcLevel,
                                           LteDpdPaField::kPaMode,
                                           LteDpdPaField::kPrf,
                                           LteDpdPaField::kPaGain,
                                           LteDpdPaField::kVbiasDac,
                                           LteDpdPaField::kVm0,
                                           LteDpdPaField::kVm1};
// Holds the same eleven fields as kPaFieldsRead, with level and temperature index swapped. A field
// added to one list belongs in the other too, or it would be sent without being saved, or saved
// without having been read from the INI file.
constexpr LteDpdPaField kPaFieldsWritten[] = {LteDpdPaField::kLevel,
                                              LteDpdPaField::kTemperatureIndex,
                                              LteDpdPaField::kHysteresisStart,
                                              LteDpdPaField::kHysteresisEnd,
                                              LteDpdPaField::kDc2dcLevel,
                                              LteDpdPaField::kPaMode,
                                              LteDpdPaField::kPrf,
                                              LteDpdPaField::kPaGain,
                                              LteDpdPaField::kVbiasDac,
                                              LteDpdPaField::kVm0,
                                              LteDpdPaField::kVm1};

}  // namespace

CLteDpdV2Class::CLteDpdV2Class(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex,
                               bool mostDerived)
    : CMmrfDpdPaAndDpdClass(ratIndex), ILteCalibrationInterface(owner, handleId, mostDerived) {
    ICommonInterface::m_startBanner =
        "-------------- LTE DPD PA AND DPD calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- LTE DPD PA AND DPD calibration end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3328);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3329);
    ICommonInterface::m_displayName = "[LTE DPD]";
    // Both statuses are tagged LTE and DPD, whatever ratIndex the command base was given.
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_DPD, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_DPD, MODE_INDEX_NONE);
}

CLteDpdV2Class::~CLteDpdV2Class() = default;

// Stores the code and detail in the item's status before throwing it. It never returns, and
// callers depend on that: the failing cases in SendRecords have no break, and
// GetNearestCentralFreqFromFile ends with this call instead of a return.
void CLteDpdV2Class::Fail(int32_t code, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    throw ItemStatus();
}

// Reading and saving both build the name here, so a route's result goes to the section name its
// profile was read from.
std::string CLteDpdV2Class::DpdSectionName(uint16_t band, uint32_t position, uint32_t type) {
    return SectionName(kDpdSections, band, position, type);
}

std::string CLteDpdV2Class::TpcSectionName(uint16_t band, uint32_t position, uint32_t type) {
    return SectionName(kTpcSections, band, position, type);
}

// An unknown band is reported twice: 255 in *index and kLteBandIndexLimit as the return value.
// Test the return value against the limit before using the index.
uint8_t CLteDpdV2Class::GetDpdBandIndex(uint16_t band, uint8_t* index) const {
    const uint8_t found = GetBandIndexByNumber(band);
    if (found < kLteBandIndexLimit) {
        *index = found;
        return found;
    }
    *index = 255;
    return kLteBandIndexLimit;
}

uint16_t CLteDpdV2Class::GetDpdBandNumber(uint8_t index) const {
    return GetBandNumberByIndex(index);
}

void CLteDpdV2Class::StartCheck() {
    Log(ItemHandleId(), "CLteDpdV2Class::StartCheck()");
}

void CLteDpdV2Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteDpdV2Class::ParseCalibrationConfig()");
    // Must come first, because the APT channel parsing loops over the DPD bands.
    GetUeCapability();
    ParseDpdPaCommonCalibrationConfig();
}

void CLteDpdV2Class::GetUeCapability() {
    Log(ItemHandleId(), "CLteDpdV2Class::GetUeCapability()");
    ParseLteDpdCalibrationBandConfig(true);
    PreInitCaRouteInformation();
}

void CLteDpdV2Class::PreInitCaRouteInformation() {
    const uint32_t id = ItemHandleId();
    // Clears the table so that no route of an earlier query remains in it.
    m_bandRoutes = LteCompensationRouteTable{};
    const uint32_t txType = 0;
    // Without a route list there is nothing to calibrate, so the item stops with 4005 before the
    // type flags are fetched.
    if (!GetCompensationRouteList(id, &txType, &m_bandRoutes)) {
        ItemStatus().SetError(4005, "Band not support");
        LogError(id, "%s() %s", "QUORCalibrationLibrary::CLteDpdV2Class::PreInitCaRouteInformation",
                 ItemStatus().GetStatusText());
        throw ItemStatus();
    }
    // Indexed by route number; bit t set means that the route is calibrated for type t.
    // TakenRoutes reads these bits.
    GetDpdRouteTypeFlags(id, &m_routeTypeFlags);
}

void CLteDpdV2Class::ParseDpdPaCommonCalibrationConfig() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV2Class::ParseDpdPaCommonCalibrationConfig()");
    RunLoggingFailures(
        id, "QUORCalibrationLibrary::CLteDpdV2Class::ParseDpdPaCommonCalibrationConfig",
        ItemStatus(),
        [&] {
            ConfigReader reader(Cfg(), ItemStatus(), 1002);
            // Entries are stored by band index, while the configuration is looked up by band
            // number. GetAptRefChannelByBand makes the same conversion when the start request is
            // built. Bands outside the DPD list are not written.
            for (uint8_t index : DpdBands()) {
                const std::string band = std::to_string(GetDpdBandNumber(index));
                m_aptRefChannel[index] = lte_dpd_rows::ReadAptRefChannel(
                    reader, band, GetBandCenterFrequency(index, false));
            }
        },
        OtherFailureLine::kFailed);
}

uint16_t CLteDpdV2Class::GetAptRefChannelByBand(uint16_t band) {
    uint8_t index = 0;
    // Checked before the array access, since a band without an index would otherwise read
    // m_aptRefChannel at 255.
    if (GetDpdBandIndex(band, &index) >= kLteBandIndexLimit) {
        LogError(ItemHandleId(), "CLteDpdV2Class::GetAptRefChannelByBand() Band%d has no index",
                 band);
        Fail(3000, "Band" + std::to_string(band) + " has no band index");
    }
    return m_aptRefChannel[index];
}

// Walks bands, then route positions, then types, and adds an entry for each type bit that is set.
// The list is rebuilt for sending, starting and saving, and stays the same between them as long as
// the band list, route table and flags do. Changing those in between would make the steps work on
// different routes.
std::vector<CLteDpdV2Class::TakenRoute> CLteDpdV2Class::TakenRoutes() {
    const uint32_t id = ItemHandleId();
    std::vector<TakenRoute> taken;
    for (uint8_t index : DpdBands()) {
        const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_bandRoutes[index];
        const uint16_t band = GetDpdBandNumber(index);
        // Bounded by the reported count and by the array size, so a larger count cannot run past
        // entry.routes.
        for (uint8_t p = 0; p < entry.routeCount && p < kLteCompensationRoutes; ++p) {
            const uint16_t route = entry.routes[p];
            // The route number indexes m_routeTypeFlags here and m_routes later, so it must fit
            // both limits. A route that does not is logged and left out, and the others go on.
            if (route >= RouteFlagLimit() || route >= kRouteEntries) {
                Log(id, "%s: Band%d route %d beyond the route table, skipped", LogName(), band,
                    route);
                continue;
            }
            for (uint8_t t = 0; t < PathCount(); ++t) {
                // With two paths, flags 0x3 give two entries, for types 0 and 1; flags 0x2 give
                // type 1 alone.
                if ((m_routeTypeFlags[route] & (1u << t)) != 0) {
                    taken.push_back({index, band, p, t, route});
                }
            }
        }
    }
    // Every route is started in one request and fetched in bounded batches.
    if (taken.size() > MostRoutes()) {
        LogError(id, "%s: %zu routes, at most %zu", LogName(), taken.size(), MostRoutes());
        // PopulateInitialValues builds this list before its first send, so too many routes stop
        // the item there with no record sent.
        Fail(3000, "too many DPD routes (" + std::to_string(taken.size()) + ")");
    }
    return taken;
}

// The phone's route wins. A different number in the INI section causes a warning but is neither
// returned nor treated as a failure.
uint16_t CLteDpdV2Class::RouteOfFile(const std::string& section, uint16_t route) {
    ConfigReader reader(Owner().GetIni(), ItemStatus());
    const int32_t fromFile = reader.Integer(InSection(lte_dpd_rows::kRoute, section.c_str()));
    if (fromFile != route) {
        LogWarning(ItemHandleId(), "UE supported route (%d) is inconsistent with INI file (%d).",
                   route, fromFile);
    }
    return route;
}

// Collects one record per taken route and sends them in batches of kLteDpdV2SetRecords. If that
// were 4, ten routes would go out as 4, 4 and 2.
void CLteDpdV2Class::PopulateInitialValues() {
    Log(ItemHandleId(), "%s::PopulateInitialValues()", LogName());
    std::vector<LteDpdPaControlRecordV2> batch(kLteDpdV2SetRecords);
    uint16_t count = 0;
    for (const TakenRoute& taken : TakenRoutes()) {
        // Remembers the band and position under the route number. WriteCalibrationData checks each
        // result against this band and builds the section name from this position.
        m_routes[taken.route] = {taken.band, taken.position};
        // Slots are reused after each send; without the reset, values missing from a short list
        // would keep those of an earlier route.
        batch[count] = LteDpdPaControlRecordV2{};
        ReadPaControlTableFromFile(DpdSectionName(taken.band, taken.position, taken.type),
                                   taken.band, &batch[count], taken.type, taken.route);
        if (++count == kLteDpdV2SetRecords) {
            SendRecords(batch.data(), count);
            count = 0;
        }
    }
    // Sends the last, partly filled batch. Nothing is sent if the count ended on a full batch or
    // no route was taken.
    if (count != 0) {
        SendRecords(batch.data(), count);
    }
}

// Fills a record the caller has cleared. With two paths the filter flag is 1 for type 1 and 0
// otherwise; with more, it is the type itself, so type 3 stays 3. WriteCalibrationData compares
// the flag that comes back with the requested type, so the two encodings must agree.
void CLteDpdV2Class::ReadPaControlTableFromFile(const std::string& section, uint16_t band,
                                                LteDpdPaControlRecordV2* record, uint8_t type,
                                                uint16_t route) {
    namespace rows = lte_dpd_rows;
    const uint32_t id = ItemHandleId();
    Log(id, "%s::ReadPaControlTableFromFile() %s", LogName(), section.c_str());
    RunLoggingFailures(id, "QUORCalibrationLibrary::CLteDpdV2Class::ReadPaControlTableFromFile",
                       ItemStatus(), [&] {
                           TIniFile* ini = Owner().GetIni();
                           // A missing section fails with 2000 before any key is looked up, so the
                           // error names the section and not its first key.
                           if (ini == nullptr || !ini->SectionExists(section.c_str())) {
                               Fail(2000, ErrorDetailSection(section.c_str()));
                           }
                           const char* s = section.c_str();
                           ConfigReader reader(ini, ItemStatus());
                           record->band = band;
                           // V2 marks a filter route; later generations name the path.
                           record->filterFlag = PathCount() == 2 ? (type == 1 ? 1 : 0) : type;
                           ReadLteDpdCompensation(reader, rows::kPaGainCompensation, s,
                                                  record->paGainCompensation);
                           // Puts the phone's route in the record; the file's number is just
                           // compared with it.
                           record->route = RouteOfFile(section, route);
                           ReadCalDoneAndTrValues(reader, s, record);
                           for (LteDpdPaField field : kPaFieldsRead) {
                               ReadLteDpdPaField(reader, s, field, kPaFieldForm, record);
                           }
                       });
}

void CLteDpdV2Class::ReadCalDoneAndTrValues(ConfigReader& reader, const char* section,
                                            LteDpdPaControlRecordV2* record) {
    namespace rows = lte_dpd_rows;
    const int32_t calDone = reader.Integer(InSection(rows::kCalDone, section));
    // The unsigned cast lets one test catch both ends: -1 becomes 4294967295 and is above the
    // maximum. The test has to precede the narrowing to 16 bits below, where 65536 would turn into
    // 0.
    if (static_cast<uint32_t>(calDone) > CalDoneMax()) {
        reader.Refuse(InSection(rows::kCalDone, section), nullptr, std::to_string(calDone),
                      "beyond the record's Cal done field");
    }
    record->calDone = static_cast<uint16_t>(calDone);
    for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
        const std::string n = std::to_string(sub);
        const std::vector<int32_t> values =
            reader.IntegerList(InSection(rows::kTrVal, section), n.c_str(), kLteDpdTrValues);
        // A list shorter than kLteDpdTrValues leaves the remaining values as the caller cleared
        // them.
        for (size_t i = 0; i < values.size(); ++i) {
            record->trVal[sub][i] = static_cast<int16_t>(values[i]);
        }
    }
}

// Demands equality, so a confirm with fewer routes fails just like one with more. Later loops and
// index lookups rely on the counts matching.
void CLteDpdV2Class::CheckCount(const char* command, uint32_t confirmCount, uint32_t requestCount) {
    if (confirmCount != requestCount) {
        LogError(ItemHandleId(), "%s with inconsistent number of route (confirm: %d, request: %d)",
                 command, confirmCount, requestCount);
        Fail(4001, std::string(command) + "() failed with inconsistent number of route (confirm: " +
                       std::to_string(confirmCount) + ", request: " + std::to_string(requestCount) +
                       ")");
    }
}

// Sends one batch and checks the answer at three levels: route count, coarse status, then each
// route's status. The caller keeps count within kLteDpdV2SetRecords, because the records are
// copied into the request's array without a further check.
void CLteDpdV2Class::SendRecords(const LteDpdPaControlRecordV2* records, uint16_t count) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV2Class::WriteNvramData()");
    auto request = std::make_unique<LteDpdSetRequestV2>();
    *request = LteDpdSetRequestV2{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    request->recordCount = count;
    std::copy(records, records + count, request->records);
    auto wire = std::make_unique<WcdmaDpdSetPartialRequestV2>();
    // The command takes WCDMA-typed structures, so the LTE request is copied into one, and the
    // confirm is copied back before it is judged.
    LteDpdWireCopy(*request, wire.get());
    WcdmaDpdSetPartialConfirmV2 wireConfirm{};
    Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r(static_cast<int>(id), kSetTimeoutMs,
                                                       wire.get(), &wireConfirm);
    LteDpdSetConfirmV2 confirm{};
    LteDpdWireCopy(wireConfirm, &confirm);
    const std::string head = std::string(kSetCommand) + "()";
    // A confirm that claims other routes than were sent would judge statuses of none.
    CheckCount(kSetCommand, confirm.routeCount, count);
    // 1 is the one accepted value. 0 and 2 are reported by name and others by number; each of
    // these cases ends in Fail, which throws, so none falls through.
    switch (confirm.coarseStatus) {
        case 1:
            break;
        case 0:
            LogError(id,
                     "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_r with error "
                     "MMRF_TEST_SET_LTE_DPDPA_DPD_COARSE_INVALID");
            Fail(4001, head +
                           " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = "
                           "MMRF_TEST_SET_LTE_DPDPA_DPD_COARSE_INVALID");
        case 2:
            LogError(id,
                     "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_r with error "
                     "MMRF_TEST_SET_LTE_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH");
            Fail(4001, head +
                           " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = "
                           "MMRF_TEST_SET_LTE_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH");
        default:
            LogError(id, "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_r with unknown error (%d)",
                     confirm.coarseStatus);
            Fail(4001, head + " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = " +
                           std::to_string(confirm.coarseStatus));
    }
    for (uint16_t i = 0; i < confirm.routeCount; ++i) {
        // An accepted batch can still hold a refused route. The index in the message is the
        // position within this batch, not the route number.
        if (confirm.routeStatus[i] == 0) {
            Fail(4001, head + " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.route_status[" +
                           std::to_string(i) + "] = 0");
        }
    }
}

// Returns the first listed frequency at or above the wanted one. For a list of 17150, 17325, 17500
// and a wanted 17300 that is 17325. The list is searched in file order, so the result is the
// nearest one above only if the file lists them in ascending order.
uint16_t CLteDpdV2Class::GetNearestCentralFreqFromFile(const std::string& section,
                                                       uint16_t wanted) {
    const ConfigRow row = InSection(lte_dpd_rows::kCompensationFrequency, section.c_str());
    ConfigReader reader(Owner().GetIni(), ItemStatus());
    for (int32_t frequency : reader.IntegerList(row, nullptr, kLteDpdSubbands)) {
        if (frequency >= wanted) {
            return static_cast<uint16_t>(frequency);
        }
    }
    LogError(ItemHandleId(),
             "CLteDpdV2Class::GetNearestCentralFreqFromFile() Can't not find any frequency that "
             "larger than (equal to) central frequency in [%s].",
             section.c_str());
    // Reached when all listed values are lower or the list is empty; the detail shows the raw text
    // of the key.
    Fail(2002, ErrorDetailSectionKeywordValue(section.c_str(), row.key,
                                              reader.Raw(row, nullptr).c_str()));
}

// Builds one start entry per taken route. The route is checked against the DPD section, and the
// frequency comes from the TPC section of the same band, position and type, as the listed value at
// or above the band's APT reference channel.
void CLteDpdV2Class::StartCalibration() {
    Log(ItemHandleId(), "%s::StartCalibration()", LogName());
    std::vector<StartEntry> entries;
    for (const TakenRoute& taken : TakenRoutes()) {
        entries.push_back(
            {taken.bandIndex,
             RouteOfFile(DpdSectionName(taken.band, taken.position, taken.type), taken.route),
             taken.type,
             GetNearestCentralFreqFromFile(TpcSectionName(taken.band, taken.position, taken.type),
                                           GetAptRefChannelByBand(taken.band))});
    }
    SendStart(entries);
}

void CLteDpdV2Class::SendStart(const std::vector<StartEntry>& entries) {
    const uint32_t id = ItemHandleId();
    auto request = std::make_unique<LteDpdStartRequestV2>();
    *request = LteDpdStartRequestV2{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    for (const StartEntry& from : entries) {
        // Entries are added without a bound check here; TakenRoutes has already limited them to
        // MostRoutes().
        request->entries[request->entryCount++] = {from.route, from.type, from.frequency};
    }
    auto wire = std::make_unique<WcdmaDpdStartRequestV2>();
    LteDpdWireCopy(*request, wire.get());
    WcdmaDpdStartConfirmV2 wireConfirm{};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r(static_cast<int>(id), kStartTimeoutMs, wire.get(),
                                                  &wireConfirm);
    LteDpdStartConfirmV2 confirm{};
    LteDpdWireCopy(wireConfirm, &confirm);
    // Unlike the set, the start has a single status for all routes, so a failure does not tell
    // which route caused it.
    if (confirm.status == 1) {
        return;
    }
    const std::string head =
        std::string(kStartCommand) + "() failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_status = ";
    if (confirm.status == 0 || confirm.status == 2) {
        const char* name = confirm.status == 0 ? "MMRF_TEST_START_LTE_DPDPA_DPD_INVALID"
                                               : "MMRF_TEST_START_LTE_DPDPA_DPD_PEER_SIZE_MISMATCH";
        if (confirm.status == 0) {
            LogError(id,
                     "QUOR_MMRf_StartDpdPaAndDpdFacCal_r with error "
                     "MMRF_TEST_START_LTE_DPDPA_DPD_INVALID");
        } else {
            LogError(id,
                     "QUOR_MMRf_StartDpdPaAndDpdFacCal_r with error "
                     "MMRF_TEST_START_LTE_DPDPA_DPD_PEER_SIZE_MISMATCH");
        }
        Fail(4001, head + name);
    }
    LogError(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_r with unknown error (%d)", confirm.status);
    Fail(4001, head + std::to_string(confirm.status));
}

// Asks for the taken routes in batches, checks that each result is the one requested, and writes
// it to the calibration-data file. Batches are written as they arrive, so a failure in a later
// batch leaves the sections of earlier ones already written to the file object.
void CLteDpdV2Class::WriteCalibrationData() {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::WriteCalibrationData()", LogName());
    Log(id, "%s::GetGetCmdParam()", LogName());
    std::vector<std::vector<LteDpdGetEntryV2>> batches;
    for (const TakenRoute& taken : TakenRoutes()) {
        // The empty test must come first, as back() is undefined on an empty list. With a batch
        // size of 2, five routes make batches of 2, 2 and 1.
        if (batches.empty() || batches.back().size() == GetBatchSize()) {
            batches.emplace_back();
        }
        batches.back().push_back(
            {RouteOfFile(DpdSectionName(taken.band, taken.position, taken.type), taken.route),
             taken.type});
    }
    for (const std::vector<LteDpdGetEntryV2>& batch : batches) {
        const std::vector<RouteResult> results = FetchResults(batch);
        for (size_t k = 0; k < results.size(); ++k) {
            const LteDpdPaControlRecordV2& table = results[k].table;
            // The comparison below tests the route number first, so m_routes is indexed only with
            // a route that was requested and is within its range. The band it holds was stored by
            // PopulateInitialValues.
            const uint16_t route = table.route;
            const uint16_t type = table.filterFlag;
            // Results come in request order; another route's table is not this one's.
            if (route != batch[k].route || type != batch[k].routeType ||
                m_routes[route].band != table.band) {
                LogError(id, "%s::WriteCalibrationData() result %zu is band %d route %d path %d",
                         LogName(), k, table.band, route, type);
                Fail(4001, std::string(LogName()) +
                               "::WriteCalibrationData() failed with a route not asked for");
            }
            // The type has just been matched with the request, so the name is that of the section
            // the profile was read from.
            const std::string section =
                DpdSectionName(table.band, m_routes[route].caPosition, type);
            // Must precede WriteDpdToFile: it refuses a null result file, which the second call
            // uses without testing.
            WritePaControlTableToFile(section, results[k]);
            WriteDpdToFile(section, results[k]);
        }
    }
}

// Fetches one batch and splits the confirm into one result per route. The entries must fit the
// request's array; the caller limits them to GetBatchSize().
std::vector<CLteDpdV2Class::RouteResult> CLteDpdV2Class::FetchResults(
    const std::vector<LteDpdGetEntryV2>& entries) {
    const uint32_t id = ItemHandleId();
    LteDpdGetRequestV2 request{};
    request.ratBit = static_cast<uint16_t>(RatMask());
    request.entryCount = static_cast<uint16_t>(entries.size());
    std::copy(entries.begin(), entries.end(), request.entries);
    WcdmaDpdGetAllRequestV2 wire{};
    LteDpdWireCopy(request, &wire);
    auto wireConfirm = std::make_unique<WcdmaDpdGetAllConfirmV2>();
    *wireConfirm = WcdmaDpdGetAllConfirmV2{};
    Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V2_r(static_cast<int>(id), kGetTimeoutMs, &wire,
                                                   wireConfirm.get());
    auto confirm = std::make_unique<LteDpdGetConfirmV2>();
    LteDpdWireCopy(*wireConfirm, confirm.get());
    const std::string head = std::string(kGetCommand) + "()";
    // The status is judged before the count, so a refused request is reported by its status and
    // not as a count mismatch.
    if (confirm->status != 1) {
        const std::string detail =
            head + " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.get_status = ";
        if (confirm->status == 0) {
            LogError(id,
                     "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r with error "
                     "MMRF_TEST_GET_LTE_DPDPA_DPD_INVALID");
            Fail(4001, detail + "MMRF_TEST_GET_LTE_DPDPA_DPD_INVALID");
        }
        LogError(id, "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r with unknown error (%d)",
                 confirm->status);
        Fail(4001, detail + std::to_string(confirm->status));
    }
    // Every route asked for is answered, and no more than the confirm holds.
    CheckCount(kGetCommand, confirm->recordCount, request.entryCount);
    return RouteResultsOf(confirm->records, confirm->recordCount);
}

void CLteDpdV2Class::WritePaControlTableToFile(const std::string& section,
                                               const RouteResult& result) {
    namespace rows = lte_dpd_rows;
    const uint32_t id = ItemHandleId();
    Log(id, "%s::WritePaControlTableToFile() %s", LogName(), section.c_str());
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    const CalibrationSectionWriter write(id, *file, section);
    const auto integer = [](auto v) { return std::to_string(v); };
    const LteDpdPaControlRecordV2& table = result.table;
    // Writes PA level by PA level, in the order ReadPaControlTableFromFile reads the table. Level
    // 0 and temperature 0 use the name part "high temperature 1".
    for (int level = 0; level < kLteDpdPaGainLevels; ++level) {
        for (int t = 0; t < kLteDpdTemperatures; ++t) {
            write(ConfigKeyName(rows::kPaGainCompensation, CompensationName(level, t).c_str()),
                  List(table.paGainCompensation[level][t], kLteDpdSubbands, &Db));
        }
    }
    write(rows::kRoute.key, std::to_string(table.route));
    write(rows::kCalDone.key, std::to_string(table.calDone));
    for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
        write(ConfigKeyName(rows::kTrVal, std::to_string(sub).c_str()),
              List(table.trVal[sub], kLteDpdTrValues, integer));
    }
    for (LteDpdPaField field : kPaFieldsWritten) {
        // Key and conversion come from the helpers the reader uses, so the values return to file
        // units: a stored temperature index 0 is written as 1.
        write(LteDpdPaFieldRow(field).key, LteDpdPaFieldText(table, field, kPaFieldForm));
    }
}

void CLteDpdV2Class::WriteDpdToFile(const std::string& section, const RouteResult& result) {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::WriteDpdToFile() %s", LogName(), section.c_str());
    TIniFile* file = Owner().GetCalibrationResult();
    const char* s = section.c_str();
    // Each write is checked on its own, so a failed one is reported with the section name.
    const auto write = [&](const std::string& key, const std::string& value) {
        CheckCalibrationDataWritten(
            id, file->WriteString(s, key.c_str(), value.c_str()) == E_INI_FILE_OK, s);
    };
    const auto integer = [](int32_t v) { return std::to_string(v); };
    // Cuts count values out of a flat table. If the table is too short for the whole range, the
    // result is an empty text, so the key is still written and nothing is read past the end.
    const auto values = [&](const std::vector<int32_t>& all, size_t from, size_t count) {
        return from + count <= all.size() ? List(all.data() + from, count, integer) : std::string();
    };
    for (const char* kind : {"AM", "PM"}) {
        Log(id, kind[0] == 'A' ? "%s::DumpDpdAmLutPerBand() %s" : "%s::DumpDpdPmLutPerBand() %s",
            LogName(), s);
        // AM and PM tables share one layout, so the first letter of the kind selects both the
        // table and the log line.
        const std::vector<int32_t>& table = kind[0] == 'A' ? result.amGain : result.pmGain;
        for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
            for (int g = 0; g < kLteDpdGainNumbers; ++g) {
                char key[48];
                std::snprintf(key, sizeof key, "Subband%d %s Gain Num%d", sub, kind, g);
                // Tables run by subband, then gain number, then point. If there were 3 gain
                // numbers of 16 points, subband 1 with gain number 2 would start at (1 * 3 + 2) *
                // 16 = 80 and end at 95.
                write(key, values(table,
                                  (static_cast<size_t>(sub) * kLteDpdGainNumbers + g) *
                                      kLteDpdGainPoints,
                                  kLteDpdGainPoints));
            }
        }
    }
    Log(id, "%s::DpdImplicitArrayPerBand() %s", LogName(), s);
    // Written as one list of whatever length the result has, unlike the fixed slices above.
    write("Tx path compensation",
          values(result.txPathCompensation, 0, result.txPathCompensation.size()));
}

}  // namespace QUORCalibrationLibrary
