/*
 * Measures LTE receive path loss for the phone's type-1 and type-2 compensation routes and stores
 * it as 1/32 dB tables, one block per route. The configuration parse reads the phone's capability
 * and builds the route list. The initial-value load then fills the blocks and sub-band counts that
 * the sweep planning copies into band plans. After the sweep the evaluation turns RSSI reports
 * into losses in the same blocks, so the value check and the final write to phone and result file
 * see measured entries mixed with loaded ones. A failed step sets the item status and throws it.
 */
#include "items/lte/lte_agc_ca_v2_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/base/reading_judgement.h"
#include "items/lte/lte_path_loss_tables.h"
#include "items/lte/quor_cal_lte_fhc_rx_rpt_helper.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteAgcCaV2Class::";
constexpr unsigned int kTimeoutMs = 5000;
constexpr uint16_t kForcedFrequencyOffset = 150;
// In 1/32 dB this bounds a stored loss to 1023.9375 dB either way, so a value that passes always
// fits an int16_t and 32767 itself is refused.
constexpr int kEntryLimit = 32766;
constexpr size_t kLpmEntries = 3;  // the LPM modes a measurement carries: 3, 4 and 5
constexpr size_t kFirstMeasuredLpmMode = 3;

// The route-list generation's part of the CA area (record byte 336 on).
constexpr size_t kElnaAt = 0;  // u8 per route
// The tables from here on lie back to back: six enable bytes per power mode, two 6 x 6 pair
// matrices of 36 bytes, two 2 x 6 partial-on tables of 12 bytes, then the ranges. For example
// 16660 + 36 gives 16696. Changing the size of one table moves all that follow it.
constexpr size_t kHpmEnabledAt = 16648;
constexpr size_t kLpmEnabledAt = 16654;
constexpr size_t kHpmGainByGainAt = 16660;
constexpr size_t kLpmGainByGainAt = 16696;
constexpr size_t kPartialOnHpmAt = 16732;
constexpr size_t kPartialOnLpmAt = 16744;
constexpr size_t kHpmRangesAt = 16756;  // 6 x {i16 upper; i16 lower}, 1/32 dB
constexpr size_t kLpmRangesAt = 16780;

// These values index both m_cellPower and m_gain, and they are also the positions read from the
// per-set configuration rows. The enum and the row arrays must therefore keep the same order, or a
// route would be evaluated with another set's cell power.
enum PowerSet : size_t { kHpm = 0, kLpm = 1, kElnaHpm = 2, kElnaLpm = 3 };

// Always names this class, whereas QualifiedName asks the virtual GetClassName and so follows a
// derived class.
std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

// Reinterprets the unsigned word as two's complement, so a raw 65504 becomes -32, which is -1.0 dB
// once divided by 32.
int16_t AreaI16(const ILteInterface& lte, size_t offset) {
    return static_cast<int16_t>(lte.CaAreaU16(offset));
}

// Callers pass the most indices any key needs; a format with fewer placeholders ignores the
// surplus arguments. The read and dump paths both build their keys here. A key longer than 79
// characters would be cut.
std::string ModeKey(const char* format, int a, int b = 0, int c = 0) {
    char text[80];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

// The block store is sized once for kLteCaV2Routes, the same bound that route lists, plans and
// results are tested against before a route number indexes it.
CLteAgcCaV2Class::CLteAgcCaV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteAgcClass(owner, handleId, mostDerived), m_blocks(kLteCaV2Routes) {
    UseCarrierAggregationIdentity();
}

CLteAgcCaV2Class::~CLteAgcCaV2Class() = default;

// Type-1 index 0 is the band's plain route and has no route suffix, so later type-1 routes are
// numbered one lower, while type-2 indices are used unchanged. For band 7, type 1 index 0 gives
// "LTE BAND7 RX loss", type 1 index 2 gives "LTE BAND7 Route CA1 RX loss" and type 2 index 0 gives
// "LTE BAND7 Route NCCA0 RX loss". Loading and dumping share this function, so a change here
// renames the sections on both sides.
std::string CLteAgcCaV2Class::RouteSectionName(uint8_t type, uint8_t index, uint16_t band,
                                               bool diversity) {
    const char* path = diversity ? "RXD loss" : "RX loss";
    char text[80];
    if (type == 1 && index == 0) {
        std::snprintf(text, sizeof text, "LTE BAND%d %s", band, path);
    } else if (type == 1) {
        std::snprintf(text, sizeof text, "LTE BAND%d Route CA%d %s", band, index - 1, path);
    } else {
        std::snprintf(text, sizeof text, "LTE BAND%d Route NCCA%d %s", band, index, path);
    }
    return text;
}

std::string CLteAgcCaV2Class::QualifiedName(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + operation;
}

// Records the code and detail in the item's status before logging, because the logged text is
// taken from that status. Throws a copy of the status and never returns, so callers may rely on
// the tested condition holding afterwards.
void CLteAgcCaV2Class::Fail(int32_t code, const char* operation, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    LogError(ItemHandleId(), "%s() %s", QualifiedName(operation).c_str(),
             ItemStatus().GetStatusText());
    throw ItemStatus();
}

bool CLteAgcCaV2Class::IsElnaRoute(uint16_t route) const {
    return GetElnaRouteType(route) != 0;
}

// The lookup is one byte per route at the start of the CA area. A route at or past the table's end
// reads as 0, meaning no eLNA, so the bytes that follow the table are not taken for a route type.
uint8_t CLteAgcCaV2Class::GetElnaRouteType(uint16_t route) const {
    return route < kLteCaV2Routes ? CaAreaU8(kElnaAt + route) : 0;
}

// Clears the blocks, sub-band counts and route list first, so a second parse cannot mix with
// results of an earlier one. Sub-band counts stay 0 until PopulateInitialValues has read the route
// sections, which makes that call necessary before a plan is arranged.
void CLteAgcCaV2Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteAgcCaV2Class::ParseCalibrationConfig ()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseCalibrationConfig").c_str(), ItemStatus(),
        [&] {
            m_blocks.Clear();
            std::memset(m_routeSubbands, 0, sizeof m_routeSubbands);
            std::memset(m_bandSubbands, 0, sizeof m_bandSubbands);
            m_routes.clear();
            // The base parse comes before the settings below because they build on inherited
            // state: the loop needs the calibration band list, and the fixed frequency offset has
            // to replace whatever the base class left there.
            CLteAgcClass::ParseCalibrationConfig();
            ConfigReader reader(Cfg(), ItemStatus());
            ParseGenerationSettings(reader);
            for (uint8_t band : m_calibrationBandList) {
                m_nccaLimits.ReadBand(reader, band, BandNumber(band));
            }
            // The item's cell frequency offset is fixed.
            m_frequencyOffset = kForcedFrequencyOffset;
            // Comes last because it fills the route list for the calibration bands, using the band
            // filter of the inherited configuration.
            PreInitCaRouteInformation();
        },
        OtherFailureLine::kFailed);
}

// Reads the cell powers and expected gains from the configuration and the enabled steps from the
// phone's capability area, then refuses combinations that the evaluation could not handle. The
// later code indexes fixed nine-entry arrays on the strength of these checks, so they must not be
// loosened alone.
void CLteAgcCaV2Class::ParseGenerationSettings(ConfigReader& reader) {
    m_skipGainRangeCheck = static_cast<uint8_t>(reader.Integer(lte_rows::kSkipLnaGainRangeCheck));
    for (size_t set = 0; set < 4; ++set) {
        const auto powers =
            reader.RealListOver(lte_rows::kCaV2DownlinkPower[set], nullptr, kLteNccaModes,
                                lte_rows::kDefaultCaV2DownlinkPowers);
        const auto gains = reader.RealListOver(lte_rows::kCaV2ExpectedGain[set], nullptr,
                                               kLteNccaModes, lte_rows::kDefaultCaV2Gains);
        for (size_t m = 0; m < kLteNccaModes; ++m) {
            // A list shorter than six entries leaves the remaining modes at 0.0 rather than at
            // values from an earlier parse.
            m_cellPower[set][m] = m < powers.size() ? powers[m] : 0.0;
            m_gain[set][m] = m < gains.size() ? gains[m] : 0.0;
        }
    }
    for (size_t m = 0; m < kLteNccaModes; ++m) {
        m_hpmEnabled[m] = CaAreaU8(kHpmEnabledAt + m) != 0;
        m_lpmEnabled[m] = CaAreaU8(kLpmEnabledAt + m) != 0;
        for (size_t j = 0; j < kLteNccaModes; ++j) {
            // Pair matrices are stored row by row with the first index as PCC mode, so pair (2, 4)
            // is byte 6 * 2 + 4 = 16 of its table.
            m_hpmGainByGain[m][j] = CaAreaU8(kHpmGainByGainAt + 6 * m + j) != 0;
            m_lpmGainByGain[m][j] = CaAreaU8(kLpmGainByGainAt + 6 * m + j) != 0;
        }
    }
    for (size_t p = 0; p < kLteCaCarriers; ++p) {
        for (size_t m = 0; m < kLteNccaModes; ++m) {
            m_partialOnHpm[p][m] = CaAreaU8(kPartialOnHpmAt + 6 * p + m) != 0;
            m_partialOnLpm[p][m] = CaAreaU8(kPartialOnLpmAt + 6 * p + m) != 0;
        }
    }
    // The phone reports LPM for modes 3..5 only, and the derived modes take mode 3's
    // difference: a capability that asks otherwise cannot be calibrated.
    const auto lpmSetUsable = [&](const bool(&lpm)[kLteNccaModes]) {
        bool derived = false;
        for (size_t m = 0; m < kLteNccaModes; ++m) {
            if (lpm[m] && m < kFirstMeasuredLpmMode) {
                return false;
            }
            derived = derived || !lpm[m];
        }
        return !derived || lpm[kFirstMeasuredLpmMode];
    };
    // Counts the enabled pairs over the whole matrix. A measurement holds three LPM gain-by-gain
    // readings per carrier, so a fourth pair is refused here.
    size_t lpmGainByGain = 0;
    for (const auto& row : m_lpmGainByGain) {
        lpmGainByGain += static_cast<size_t>(std::count(row, row + kLteNccaModes, true));
    }
    if (!lpmSetUsable(m_lpmEnabled) || !lpmSetUsable(m_partialOnLpm[0]) ||
        !lpmSetUsable(m_partialOnLpm[1]) || lpmGainByGain > kLpmEntries) {
        Fail(4005, "ParseCalibrationConfig",
             "LPM steps of the phone's capability outside LNA modes 3..5, without mode 3 "
             "or beyond three gain-by-gain pairs");
    }
    if (m_skipGainRangeCheck == 0) {
        // Each enabled mode is compared with the phone's range, the eLNA sets sharing the ranges
        // of their normal counterparts. A range is four bytes, upper first: for HPM mode 2 the
        // upper limit is at 16756 + 8 = 16764 and the lower at 16766. Both limits are inclusive,
        // and raw 1920 means 60.0 dB.
        for (size_t m = 0; m < kLteNccaModes; ++m) {
            const struct {
                bool enabled;
                size_t set;
                size_t rangeAt;
                const char* line;
            } checks[] = {
                {m_hpmEnabled[m], kHpm, kHpmRangesAt,
                 "Gain mode %d : %f is out of range (upper : %f, lower : %f )"},
                {m_hpmEnabled[m], kElnaHpm, kHpmRangesAt,
                 "ELNA Gain mode %d : %f is out of range (upper : %f, lower : %f )"},
                {m_lpmEnabled[m], kLpm, kLpmRangesAt,
                 "Low power mode gain mode %d : %f is out of range (upper : %f, lower : "
                 "%f )"},
                {m_lpmEnabled[m], kElnaLpm, kLpmRangesAt,
                 "Low power mode gain mode %d : %f is out of range (upper : %f, lower : "
                 "%f )"},
            };
            for (const auto& check : checks) {
                const double upper = AreaI16(*this, check.rangeAt + 4 * m) / 32.0;
                const double lower = AreaI16(*this, check.rangeAt + 4 * m + 2) / 32.0;
                const double gain = m_gain[check.set][m];
                // Written as a negated in-range test so that a gain that is not a number also
                // fails. Disabled modes are left unchecked because no step uses their gain.
                if (check.enabled && !(lower <= gain && gain <= upper)) {
                    LogError(ItemHandleId(), check.line, static_cast<int>(m), gain, upper, lower);
                    ItemStatus().SetError(1002,
                                          ErrorDetailSectionKeywordValue(
                                              lte_rows::kRssiSection,
                                              lte_rows::kCaV2ExpectedGain[check.set].key, gain)
                                              .c_str());
                    throw ItemStatus();
                }
            }
        }
    }
}

// Both tables are reset before the queries so entries of an earlier run cannot survive. The build
// below runs only when both route types were obtained; otherwise the item stops with 4005.
void CLteAgcCaV2Class::PreInitCaRouteInformation() {
    const uint32_t type1 = MMRF_ROUTE_TYPE_RX_TYPE1;
    const uint32_t type2 = MMRF_ROUTE_TYPE_RX_TYPE2;
    m_type1Routes = LteCompensationRouteTable{};
    m_type2Routes = LteCompensationRouteTable{};
    if (!GetCompensationRouteList(ItemHandleId(), &type1, &m_type1Routes) ||
        !GetCompensationRouteList(ItemHandleId(), &type2, &m_type2Routes)) {
        Fail(4005, "PreInitCaRouteInformation", "Band not support");
    }
    BuildRouteList(kLteCaV2Routes);
}

// Flattens the two per-band tables into one list, band by band, with the type-1 routes of a band
// ahead of its type-2 routes. PopulateRouteInitialValues depends on that order, because the type-1
// count has to be known before a type-2 route is compared with it.
void CLteAgcCaV2Class::BuildRouteList(size_t routeLimit) {
    m_routes.clear();
    for (uint8_t band = 0; band < kLteBandIndexLimit; ++band) {
        if (!IsCalibrationBand(band)) {
            continue;
        }
        for (const auto* table : {&m_type1Routes, &m_type2Routes}) {
            const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = (*table)[band];
            const uint8_t type = table == &m_type1Routes ? 1 : 2;
            for (uint8_t k = 0; k < entry.routeCount && k < kLteCompensationRoutes; ++k) {
                // A route number at or above the limit would index past the block store. It is
                // skipped with a warning, while the list position k keeps counting. With routes
                // 10, 900 and 12 and a limit of 576, route 12 still has index 2 and therefore
                // keeps its own section name.
                if (entry.routes[k] >= routeLimit) {
                    LogWarning(ItemHandleId(),
                               "%s::PreInitCaRouteInformation() route %d of band %d has no "
                               "route record, skipped",
                               GetClassName(), entry.routes[k], BandNumber(band));
                    continue;
                }
                m_routes.push_back({BandNumber(band), entry.routes[k], k, type, band});
            }
        }
    }
}

// Takes the largest count among the band's type-1 routes. The result is 0 before the initial
// values are loaded and also for a band without type-1 routes.
uint32_t CLteAgcCaV2Class::GetCalibrationFrequencyCount(uint8_t bandIndex) {
    uint32_t largest = 0;
    for (const RouteElement& element : m_routes) {
        if (element.bandIndex == bandIndex && element.type == 1) {
            largest = std::max<uint32_t>(largest, m_routeSubbands[element.route]);
        }
    }
    return largest;
}

void CLteAgcCaV2Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAgcCaV2Class::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(),
        [&] { PopulateRouteInitialValues(); }, OtherFailureLine::kFailed);
}

// Loads the routes of each band and requires them to have the same number of sub-bands, since the
// plan header carries one count for the whole band. A mismatch stops the item with 3000 before
// anything is sent to the phone.
void CLteAgcCaV2Class::PopulateRouteInitialValues() {
    for (uint8_t band : m_calibrationBandList) {
        uint8_t reference = 0;
        for (const RouteElement& element : m_routes) {
            if (element.bandIndex != band) {
                continue;
            }
            ParseRSSIRouteGainTableInitialValues(element);
            const uint8_t count = m_routeSubbands[element.route];
            // Reference 0 means that no count has been taken yet. The route that sets it needs no
            // comparison; later ones are held against it. If the reference is 12, a type-2 route
            // with 11 frequencies fails. A band without type-1 routes keeps 0, so a type-2 route
            // with frequencies fails there too.
            if (element.type == 1 && reference == 0) {
                reference = count;
                continue;
            }
            if (count != reference) {
                const std::string section =
                    RouteSectionName(element.type, element.index, element.band, false);
                if (element.type == 2) {
                    LogError(ItemHandleId(),
                             "Subband number (%d) of Section [%s] is differencet from "
                             "other route !",
                             count, section.c_str());
                }
                Fail(3000, "PopulateInitialValues",
                     "Subband number (" + std::to_string(count) + ") of Section [" + section +
                         "] is different from other route !");
            }
        }
        m_bandSubbands[band] = reference;
    }
}

// Both sections are looked up before any value is read, so a route is not filled from its main
// section alone. A null file counts as a missing section. The caller's clear action runs before
// the throw, which leaves no values of an earlier load behind the error.
void CLteAgcCaV2Class::RequireRouteSections(TIniFile* file, const std::string& main,
                                            const std::string& diversity,
                                            const std::function<void()>& clear) {
    for (const std::string& section : {main, diversity}) {
        if (file == nullptr || !file->SectionExists(section.c_str())) {
            LogError(ItemHandleId(), "Section [%s] not exist in INI file !", section.c_str());
            clear();
            ItemStatus().SetError(2000, ErrorDetailSection(section.c_str()).c_str());
            throw ItemStatus();
        }
    }
}

// Frequencies, route number and temperature offsets are taken from the main section only and apply
// to both receive paths. A route number in the file that differs from the phone's is only warned
// about; the phone's number stays in force.
void CLteAgcCaV2Class::ReadRouteSectionHeader(ConfigReader& reader, const RouteElement& element,
                                              const std::string& section, uint16_t* dlFrequency,
                                              int16_t* temperatureOffset) {
    const int32_t fileRoute = reader.Integer(InSection(lte_rows::kCaRoute, section.c_str()));
    if (fileRoute != element.route) {
        LogWarning(ItemHandleId(),
                   "Section [%s] route %d not match with SW route %d, route index will be "
                   "replaced by SW route %d",
                   section.c_str(), fileRoute, element.route, element.route);
    }
    const auto frequencies = reader.IntegerList(
        InSection(lte_rows::kDlFrequencyList, section.c_str()), nullptr, kLtePathLossFrequencies);
    uint8_t leading = 0;
    bool ended = false;
    // Every listed frequency is stored, but the sub-band count stops at the first zero. The list
    // 2110, 2140, 0, 2170 fills four entries and counts two. CheckRouteLosses stops at the same
    // zero.
    for (size_t f = 0; f < frequencies.size(); ++f) {
        dlFrequency[f] = static_cast<uint16_t>(frequencies[f]);
        ended = ended || frequencies[f] == 0;
        leading = static_cast<uint8_t>(leading + (ended ? 0 : 1));
    }
    m_routeSubbands[element.route] = leading;
    const auto temperature =
        reader.RealList(InSection(lte_rows::kCaTemperatureOffsetList, section.c_str()), nullptr,
                        kLtePathLossTemperatures);
    for (size_t t = 0; t < kLtePathLossTemperatures; ++t) {
        // Missing trailing offsets become 0, so the whole array is defined before it is copied
        // into a phone record.
        temperatureOffset[t] = t < temperature.size() ? PathLossFileEntry(temperature[t]) : 0;
    }
}

// Reads one configuration key holding one loss per frequency and scatters it through a table whose
// first index is the frequency. The stride is the number of entries between two frequencies. All
// slots are written, with 0 where the list is short, so no slot keeps an old value.
void CLteAgcCaV2Class::ReadLossList(ConfigReader& reader, const std::string& section,
                                    const std::string& key, int16_t* first, size_t stride,
                                    bool truncate) {
    const auto values =
        reader.RealList(InSection(WithKey(lte_rows::kPathLossList, key.c_str()), section.c_str()),
                        nullptr, kLtePathLossFrequencies);
    for (size_t f = 0; f < kLtePathLossFrequencies; ++f) {
        int16_t entry = 0;
        if (f < values.size()) {
            // The row bounds the value to +-1023 dB: 32 times it fits.
            entry = truncate ? static_cast<int16_t>(std::trunc(32.0 * values[f]))
                             : PathLossFileEntry(values[f]);
        }
        first[f * stride] = entry;
    }
}

// Loads one route from its two INI sections: main gives the header and the main-path losses,
// diversity the diversity-path losses. The loaded values matter after the sweep too, because modes
// that the capability leaves out keep them and are still checked, written and dumped.
void CLteAgcCaV2Class::ParseRSSIRouteGainTableInitialValues(const RouteElement& element) {
    Log(ItemHandleId(),
        "CLteAgcCaV2Class::ParseRSSIRouteGainTableInitialValues() type = %d, Route Index = %d",
        element.type - 1, element.index);
    TIniFile* file = Owner().GetIni();
    LteCaV2RouteBlock& block = m_blocks[element.route];
    const std::string main = RouteSectionName(element.type, element.index, element.band, false);
    const std::string diversity = RouteSectionName(element.type, element.index, element.band, true);
    RequireRouteSections(file, main, diversity, [&] { std::memset(&block, 0, sizeof block); });
    // Zeroing the whole block also clears the fields of the route type not in use, which is needed
    // because a type-2 block is later sent whole.
    std::memset(&block, 0, sizeof block);
    block.band = element.band;
    block.route = element.route;
    ConfigReader reader(file, ItemStatus());
    ReadRouteSectionHeader(
        reader, element, main, block.dlFrequency,
        element.type == 1 ? block.type1.temperatureOffset : block.type2.temperatureOffset);
    const auto readTable = [&](const std::string& section, const std::string& key, int16_t* first,
                               size_t stride) {
        ReadLossList(reader, section, key, first, stride);
    };
    if (element.type == 1) {
        // This is the distance between two frequencies of a type-1 table. With two power modes and
        // six LNA modes it is 12 entries, so the loss for frequency 3 lies 36 entries after the
        // one for frequency 0. It has to follow the dimensions of the arrays.
        constexpr size_t kStride = kLteCaV2PowerModes * kLteNccaModes;
        for (int m = 0; m < 6; ++m) {
            readTable(main, ModeKey("RX loss hpm mode%d", m), &block.type1.mainLoss[0][0][m],
                      kStride);
            readTable(main, ModeKey("RX loss lpm mode%d", m), &block.type1.mainLoss[0][1][m],
                      kStride);
            readTable(diversity, ModeKey("RX loss hpm mode%d", m),
                      &block.type1.diversityLoss[0][0][m], kStride);
            readTable(diversity, ModeKey("RX loss lpm mode%d", m),
                      &block.type1.diversityLoss[0][1][m], kStride);
        }
    } else {
        // Two power modes, two carriers and six modes put consecutive frequencies 24 entries
        // apart; the gain-by-gain tables have a second mode index, which makes it 144.
        constexpr size_t kPartialStride = kLteCaV2PowerModes * kLteCaCarriers * kLteNccaModes;
        constexpr size_t kGbgStride = kPartialStride * kLteNccaModes;
        for (int p = 0; p < 2; ++p) {
            for (int m = 0; m < 6; ++m) {
                for (int pm = 0; pm < 2; ++pm) {
                    const std::string key =
                        ModeKey(pm == 0 ? "RX srx path%d partial on loss for hpm mode%d"
                                        : "RX srx path%d partial on loss for lpm mode%d",
                                p, m);
                    readTable(main, key, &block.type2.mainPartialOn[0][pm][p][m], kPartialStride);
                    readTable(diversity, key, &block.type2.diversityPartialOn[0][pm][p][m],
                              kPartialStride);
                    for (int j = 0; j < 6; ++j) {
                        const std::string gbg =
                            ModeKey(pm == 0 ? "RX srx path%d gbg loss for hpm mode%d,%d"
                                            : "RX srx path%d gbg loss for lpm mode%d,%d",
                                    p, m, j);
                        readTable(main, gbg, &block.type2.mainGainByGain[0][pm][p][m][j],
                                  kGbgStride);
                        readTable(diversity, gbg, &block.type2.diversityGainByGain[0][pm][p][m][j],
                                  kGbgStride);
                    }
                }
            }
        }
    }
}

// Splits the band's routes by type, hands them with their sub-band counts and eLNA types to the
// grouping function, and appends the groups to the caller's vector without clearing it. The
// grouping has to respect the instrument's step limit, so the counts must already be loaded.
void CLteAgcCaV2Class::ArrangeRxCalibraitonPlanByInstrumentLimit(
    uint16_t maxRxSteps, uint8_t bandIndex, std::vector<LteCaV2RouteGroup>& out) {
    Log(ItemHandleId(), "CLteAgcCaV2Class::ArrangeRxCalibraitonPlanByInstrumentLimit()");
    std::vector<LteCaV2GroupInput> type1;
    std::vector<LteCaV2GroupInput> type2;
    for (const RouteElement& element : m_routes) {
        Owner().CheckIfUserTerminate();
        if (element.bandIndex != bandIndex) {
            continue;
        }
        auto& list = element.type == 1 ? type1 : type2;
        list.push_back(
            {element.route, m_routeSubbands[element.route], GetElnaRouteType(element.route)});
    }
    // A route the sweep leaves out would be written with its initial values as if calibrated.
    if (type1.size() > kLteCaV2Type1Records || type2.size() > kLteCaV2Type2Records) {
        Fail(3000, "ArrangeRxCalibraitonPlanByInstrumentLimit",
             "band " + std::to_string(BandNumber(bandIndex)) +
                 " has more than 16 type-1 or 8 "
                 "type-2 routes");
    }
    const std::vector<LteCaV2RouteGroup> groups =
        GroupRoutesByInstrumentLimit(maxRxSteps, type1, type2);
    out.insert(out.end(), groups.begin(), groups.end());
}

void CLteAgcCaV2Class::ArrangeCalibrationPlan(LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV2Class::ArrangeCalibrationPlan()");
    ArrangeDutCalibrationPlan(plan);
    ArrangeInstCalibrationPlan(plan);
}

// Copies the stored frequencies, temperature offsets and expected gains into the plan records that
// go to the phone. Type-1 and type-2 routes fill separate arrays in the order of the plan's route
// list. That order matters later, because results are matched to these records by position.
void CLteAgcCaV2Class::ArrangeDutCalibrationPlan(LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV2Class::ArrangeDutCalibrationPlan()");
    if (plan.bandIndex >= kLteBandIndexLimit || plan.routeCount > kLteCaV2PlanRoutes) {
        Fail(3000, "ArrangeDutCalibrationPlan", ErrorDetailIndexOutOfRange("band plan"));
    }
    LteFhcCaV2RxHeader& header = plan.rxHeader[plan.rxHeaderSelector == 0 ? 0 : 1];
    header.band = BandNumber(plan.bandIndex);
    uint8_t type1 = 0;
    uint8_t type2 = 0;
    for (uint8_t r = 0; r < plan.routeCount; ++r) {
        Owner().CheckIfUserTerminate();
        const LteFhcCaV2PlanRoute& route = plan.routes[r];
        // Tested before the counters are advanced, so a seventeenth type-1 or ninth type-2 route
        // fails without being written past its array.
        if (route.route >= kLteCaV2Routes || (route.type == 1 && type1 >= kLteCaV2Type1Records) ||
            (route.type == 2 && type2 >= kLteCaV2Type2Records)) {
            Fail(3000, "ArrangeDutCalibrationPlan",
                 "the band plan holds 16 type-1 and 8 type-2 routes below 576");
        }
        const LteCaV2RouteBlock& block = m_blocks[route.route];
        const int16_t* offsets =
            route.type == 1 ? block.type1.temperatureOffset : block.type2.temperatureOffset;
        if (route.type == 1) {
            LteFhcCaV2Type1Record& record = plan.type1Record[type1++];
            record.route = route.route;
            record.band = header.band;
            std::memcpy(record.dlFrequency, block.dlFrequency, sizeof record.dlFrequency);
            std::memcpy(record.temperatureOffset, offsets, sizeof record.temperatureOffset);
        } else if (route.type == 2) {
            LteFhcCaV2Type2Record& record = plan.type2Record[type2++];
            record.route = route.route;
            record.band = header.band;
            // Turns the carrier selector into a bit mask: 0 for the PCC gives 1, 1 for the SCC
            // gives 2, and any other selector gives 3, both carriers.
            record.carrierMask = route.carrier == 0 ? 1 : route.carrier == 1 ? 2 : 3;
            std::memcpy(record.dlFrequency, block.dlFrequency, sizeof record.dlFrequency);
            std::memcpy(record.temperatureOffset, offsets, sizeof record.temperatureOffset);
        }
    }
    header.type1Count = type1;
    header.type2Count = type2;
    // One count stands for all routes of the band, which is why the initial-value load insists on
    // equal counts.
    header.subbandCount = m_bandSubbands[plan.bandIndex];
    for (size_t set = 0; set < 2; ++set) {
        LteFhcCaV2GainSet& gains = plan.gains[set];
        const size_t hpm = set == 0 ? kHpm : kElnaHpm;
        const size_t lpm = set == 0 ? kLpm : kElnaLpm;
        size_t next = kLteNccaModes;
        for (size_t m = 0; m < kLteNccaModes; ++m) {
            if (m_hpmEnabled[m]) {
                // Going through int16_t keeps the sign in the unsigned field: a gain of -3.2 dB is
                // -102.4, truncated to -102 and sent as 65434. Entries of disabled HPM modes are
                // not touched.
                gains.main[m] = gains.diversity[m] =
                    static_cast<uint16_t>(static_cast<int16_t>(std::trunc(32.0 * m_gain[hpm][m])));
            }
        }
        // Enabled LPM gains are packed from entry 6 on without gaps, so modes 3 and 5 alone would
        // take entries 6 and 7. The capability check allows at most modes 3 to 5, which keeps the
        // index inside the nine entries.
        for (size_t m = 0; m < kLteNccaModes; ++m) {
            if (m_lpmEnabled[m]) {
                gains.main[next] = gains.diversity[next] =
                    static_cast<uint16_t>(static_cast<int16_t>(std::trunc(32.0 * m_gain[lpm][m])));
                ++next;
            }
        }
    }
}

// The loss is the cell power minus the RSSI, so the power must come from the set that matches the
// route: an eLNA route uses the eLNA powers, another route the normal ones.
double CLteAgcCaV2Class::CellPower(uint16_t route, bool lpm, size_t mode) const {
    const bool elna = IsElnaRoute(route);
    return m_cellPower[elna ? (lpm ? kElnaLpm : kElnaHpm) : (lpm ? kLpm : kHpm)][mode];
}

double CLteAgcCaV2Class::DiversityCableLoss(uint16_t bandNumber, uint16_t dlFrequency) {
    double loss = 0.0;
    // The sweep's diversity path is not compensated by the instrument.
    if (!TwoPortRun()) {
        Calls().VANTIX_LTE_GetRxCableLoss_r(static_cast<int>(ItemHandleId()), bandNumber,
                                            dlFrequency, &loss);
        // Judged before its 1/32 dB is added to a 16-bit report.
        JudgeInstrumentReading(ItemHandleId(), ItemStatus(), "VANTIX_LTE_GetRxCableLoss_r", loss,
                               kCableLossReadingDb);
    }
    return loss;
}

// Turns a computed value into a table entry by truncating toward zero, so 50.4 is stored as 50 and
// -50.4 as -50. The negated range test also rejects a value that is not a number. On failure the
// entry keeps its former value and 4000 is thrown, with or without the log line.
void CLteAgcCaV2Class::StoreEntry(int16_t* entry, double value, const char* operation,
                                  const char* detail, bool logged) {
    const double truncated = std::trunc(value);
    if (!(truncated >= -kEntryLimit && truncated <= kEntryLimit)) {
        if (!logged) {
            ItemStatus().SetError(4000, detail);
            throw ItemStatus();
        }
        Fail(4000, operation, detail);
    }
    *entry = static_cast<int16_t>(truncated);
}

// Has to run before a result's route or frequency count is used as an index. A count of 0 passes
// and simply leaves the route's tables unchanged.
void CLteAgcCaV2Class::CheckResult(uint16_t route, uint8_t frequencies, const char* operation,
                                   size_t routeLimit) {
    // Mends: a result of more sub-bands than 15, or of a route past the records, would be read
    // and filed past the route's tables.
    if (frequencies > kLtePathLossFrequencies || route >= routeLimit) {
        LogError(ItemHandleId(), "%s() route %d with %d frequencies",
                 QualifiedName(operation).c_str(), route, frequencies);
        ItemStatus().SetError(3000, QualifiedName(operation).c_str());
        throw ItemStatus();
    }
}

// The order of the steps matters for type 2: the HPM gain-by-gain losses are stored before the
// last step, which derives the LPM losses of unmeasured pairs from them. Swapping the two would
// derive from the values of the previous load.
void CLteAgcCaV2Class::EvaluateCalibrationResult(const LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV2Class::EvaluateCalibrationResult()");
    EvaluateCaType1CalibrationResult(plan);
    if (plan.type2ResultCount > 0) {
        Log(ItemHandleId(), "CLteAgcCaV2Class::EvaluateCaType2CalibrationResult()");
        EvaluateCaType2aCalibrationResultEnableLPM(plan);
        EvaluateCaType2CalibrationResultHPM(plan);
        EvaluateCaType2bCalibrationResultEnableLPM(plan);
    }
}

// Evaluates one sub-band of a measurement with nine readings: entries 0 to 5 are the HPM modes, 6
// to 8 are LPM modes 3 to 5. Measured modes get 32 * cell power - RSSI. At -60 dBm and a report of
// -2000 (-62.5 dBm) that is -1920 + 2000 = 80, a loss of 2.5 dB. LPM modes without a reading are
// derived from the HPM loss. Serves type-1 routes and the partial-on part of type-2 routes.
void CLteAgcCaV2Class::EvaluateNine(const char* operation, uint16_t route, const NineValues& values,
                                    const bool (&hpm)[kLteNccaModes],
                                    const bool (&lpm)[kLteNccaModes], int16_t* mainHpm,
                                    int16_t* mainLpm, int16_t* diversityHpm, int16_t* diversityLpm,
                                    size_t stride, double cableLoss,
                                    CQUORCalLteFhcRxRptHelper& table, uint16_t frequency,
                                    uint8_t carrier) {
    // When the RXD check is skipped, the diversity losses keep their loaded values, and the report
    // rows show those instead of new ones.
    const bool diversity = !m_skipRxdPathCheck;
    const auto corrected = [&](int16_t rssi) { return CorrectedRssi(rssi, cableLoss); };
    const auto row = [&](size_t m, double power, int16_t mainRssi, int32_t diversityRssi,
                         int16_t mainValue, int16_t diversityValue) {
        CQUORCalLteFhcRxRptHelper::Row line;
        // Puts the mode in the SCC column for carrier 1 and in the PCC column otherwise, including
        // the 255 that type-1 routes pass because they have no carrier.
        line.frequency = frequency;
        line.powerDbm = power;
        line.mainRssiDbm = mainRssi / 32.0;
        line.diversityRssiDbm = diversityRssi / 32.0;
        line.mainResultDb = mainValue / 32.0;
        line.diversityResultDb = diversityValue / 32.0;
        line.carrier = carrier;
        (carrier == 1 ? line.sccMode : line.pccMode) = static_cast<uint8_t>(m);
        table.Add(line);
    };
    // The mode selects both the cell power and the table slot, while the entry selects the
    // reading; the two differ for LPM. The cable loss is applied to the diversity reading alone.
    const auto measure = [&](size_t m, size_t entry, bool low, int16_t* mainTable,
                             int16_t* diversityTable) {
        const double power = CellPower(route, low, m);
        const int16_t mainRssi = values.main[entry];
        const int32_t diversityRssi = corrected(values.diversity[entry]);
        Log(ItemHandleId(),
            "CLteAgcCaClass::EvaluateCaType1CalibrationResult() RSSI(%d), RXD(%d) = "
            "Original(%d) + loss offset(%f) * %f",
            mainRssi, diversityRssi, values.diversity[entry], cableLoss, 32.0);
        StoreEntry(&mainTable[m * stride], 32.0 * power - mainRssi, operation,
                   low ? "AGC gain offset LPM" : "AGC gain offset");
        if (diversity) {
            StoreEntry(&diversityTable[m * stride], 32.0 * power - diversityRssi, operation,
                       low ? "AGC gain offset LPM RXD" : "AGC gain offset RXD");
        }
        row(m, power, mainRssi, diversityRssi, mainTable[m * stride], diversityTable[m * stride]);
    };
    for (size_t m = 0; m < kLteNccaModes; ++m) {
        Owner().CheckIfUserTerminate();
        if (hpm[m]) {
            measure(m, m, false, mainHpm, diversityHpm);
        }
    }
    // Measured LPM modes first: the derived ones take mode 3's difference.
    for (size_t m = kLteNccaModes; m-- > kFirstMeasuredLpmMode;) {
        Owner().CheckIfUserTerminate();
        if (lpm[m]) {
            // The reported LPM slots are fixed by mode, three above the mode number: mode 3 is
            // read from entry 6, mode 5 from entry 8.
            measure(m, m + kFirstMeasuredLpmMode, true, mainLpm, diversityLpm);
        }
    }
    const size_t reference = kFirstMeasuredLpmMode * stride;
    // The difference between HPM and LPM loss at mode 3, taken after both have been stored. With
    // 100 and 80 it is 20, so an HPM loss of 64 at mode 0 gives an LPM loss of 44. Parsing
    // guarantees that mode 3 has an LPM reading.
    const int d = mainHpm[reference] - mainLpm[reference];
    const int dd = diversityHpm[reference] - diversityLpm[reference];
    for (size_t m = kLteNccaModes; m-- > 0;) {
        if (lpm[m]) {
            continue;
        }
        Log(ItemHandleId(),
            "CLteAgcCaClass::EvaluateCaType1CalibrationResult() (D4 = H4 - L4) Main %d = %d - %d "
            ", Div %d = %d - %d",
            d, mainHpm[reference], mainLpm[reference], dd, diversityHpm[reference],
            diversityLpm[reference]);
        // The HPM entry used here is the one just measured or, for a mode whose HPM step is
        // disabled, the loaded one. Widening to double leaves the range decision to StoreEntry
        // instead of letting the subtraction wrap in 16 bits.
        StoreEntry(&mainLpm[m * stride], static_cast<double>(mainHpm[m * stride]) - d, operation,
                   "AGC gain offset LPM");
        if (diversity) {
            StoreEntry(&diversityLpm[m * stride],
                       static_cast<double>(diversityHpm[m * stride]) - dd, operation,
                       "AGC gain offset LPM RXD");
        }
        // Derived modes have no reading of their own, so their rows show 0 for both RSSI values.
        row(m, CellPower(route, true, m), 0, 0, mainLpm[m * stride], diversityLpm[m * stride]);
    }
}

// Walks the phone's results alongside the records that were sent, matching them by position, since
// a result names its route but the frequencies come from the record. Each route is validated
// before its block is fetched. The caller's body runs once per sub-band with the route's block,
// its report table and the diversity cable loss.
template <typename Result, typename Record, typename Body>
void CLteAgcCaV2Class::ForEachRouteResult(uint16_t band, const Result* results,
                                          const Record* records, size_t count,
                                          const char* operation, const char* title,
                                          const char* label, Body&& body) {
    for (size_t r = 0; r < count; ++r) {
        const Result& result = results[r];
        const Record& record = records[r];
        CheckResult(result.route, result.frequencyCount, operation);
        LteCaV2RouteBlock& block = m_blocks[result.route];
        CQUORCalLteFhcRxRptHelper table(Owner(), ItemHandleId(), band, result.route, title, label);
        for (size_t k = 0; k < result.frequencyCount; ++k) {
            // The cable loss is fetched once per sub-band and shared by all modes of that
            // sub-band, which keeps the instrument queries out of the mode loops.
            body(result, record, block, table, k, DiversityCableLoss(band, record.dlFrequency[k]));
        }
    }
}

void CLteAgcCaV2Class::EvaluateCaType1CalibrationResult(const LteFhcCaV2BandPlan& plan) {
    const uint16_t band = BandNumber(plan.bandIndex);
    Log(ItemHandleId(), "CLteAgcCaV2Class::EvaluateCaType1CalibrationResult() Band %d", band);
    // Takes the smallest of what the phone reports, what the plan sent and what the arrays hold.
    // If the phone claims 5 results for 3 records, only 3 are read, so no result is paired with an
    // unfilled record.
    const size_t count =
        std::min<size_t>({plan.type1ResultCount, Header(plan).type1Count, kLteCaV2Type1Records});
    ForEachRouteResult(
        band, plan.type1Result, plan.type1Record, count, "EvaluateCaType1CalibrationResult",
        "[LTE AGC Calibration]", "Type1",
        [&](const LteFhcCaV2Type1Result& result, const LteFhcCaV2Type1Record& record,
            LteCaV2RouteBlock& block, CQUORCalLteFhcRxRptHelper& table, size_t k, double loss) {
            EvaluateNine("EvaluateCaType1CalibrationResult", result.route,
                         {result.frequency[k].main, result.frequency[k].diversity}, m_hpmEnabled,
                         m_lpmEnabled, &block.type1.mainLoss[k][0][0],
                         &block.type1.mainLoss[k][1][0], &block.type1.diversityLoss[k][0][0],
                         &block.type1.diversityLoss[k][1][0], 1, loss, table, record.dlFrequency[k],
                         255);
        });
}

// Each carrier of a type-2 route is handled like a small type-1 route, with its own enable flags
// and tables. The HPM entries stored here are also the base of the derived partial-on LPM losses,
// so both happen in the same call.
void CLteAgcCaV2Class::EvaluateCaType2aCalibrationResultEnableLPM(const LteFhcCaV2BandPlan& plan) {
    const uint16_t band = BandNumber(plan.bandIndex);
    Log(ItemHandleId(), "CLteAgcCaV2Class::EvaluateCaType2aCalibrationResultEnableLPM() Band %d",
        band);
    ForEachRouteResult(
        band, plan.type2Result, plan.type2Record, Type2ResultCount(plan),
        "EvaluateCaType2aCalibrationResultEnableLPM", "[LTE AGC Type2 partial on Calibration]",
        "Type2 Partial On",
        [&](const LteFhcCaV2Type2Result& result, const LteFhcCaV2Type2Record& record,
            LteCaV2RouteBlock& block, CQUORCalLteFhcRxRptHelper& table, size_t k, double loss) {
            for (uint8_t p = 0; p < kLteCaCarriers; ++p) {
                EvaluateNine("EvaluateCaType2aCalibrationResultEnableLPM", result.route,
                             {result.frequency[k].main.partialOn[p],
                              result.frequency[k].diversity.partialOn[p]},
                             m_partialOnHpm[p], m_partialOnLpm[p],
                             &block.type2.mainPartialOn[k][0][p][0],
                             &block.type2.mainPartialOn[k][1][p][0],
                             &block.type2.diversityPartialOn[k][0][p][0],
                             &block.type2.diversityPartialOn[k][1][p][0], 1, loss, table,
                             record.dlFrequency[k], p);
            }
        });
}

// Fills the HPM loss of each enabled (PCC mode, SCC mode) pair for both carriers. Pairs that are
// not enabled keep their loaded values. The LPM step that follows reads these entries.
void CLteAgcCaV2Class::EvaluateCaType2CalibrationResultHPM(const LteFhcCaV2BandPlan& plan) {
    const uint16_t band = BandNumber(plan.bandIndex);
    const char* operation = "EvaluateCaType2CalibrationResultHPM";
    Log(ItemHandleId(), "CLteAgcCaV2Class::EvaluateCaType2CalibrationResultHPM() Band %d", band);
    ForEachRouteResult(
        band, plan.type2Result, plan.type2Record, Type2ResultCount(plan), operation,
        "[LTE AGC Type2 Gain by Gain Calibration]", "Type2 NCCA simultaneously",
        [&](const LteFhcCaV2Type2Result& result, const LteFhcCaV2Type2Record& record,
            LteCaV2RouteBlock& block, CQUORCalLteFhcRxRptHelper& table, size_t k, double loss) {
            for (uint8_t p = 0; p < kLteCaCarriers; ++p) {
                for (uint8_t i = 0; i < kLteNccaModes; ++i) {
                    for (uint8_t j = 0; j < kLteNccaModes; ++j) {
                        Owner().CheckIfUserTerminate();
                        if (!m_hpmGainByGain[i][j]) {
                            continue;
                        }
                        // One cell power serves both carriers of a pair, namely that of the higher
                        // mode: pair (1, 4) is evaluated with the power of mode 4 whether the
                        // carrier is the PCC or the SCC.
                        const double power = CellPower(result.route, false, std::max(i, j));
                        const int16_t mainRssi = result.frequency[k].main.hpmGainByGain[p][i][j];
                        const int16_t original =
                            result.frequency[k].diversity.hpmGainByGain[p][i][j];
                        const int32_t diversityRssi = CorrectedRssi(original, loss);
                        Log(ItemHandleId(),
                            "CLteAgcCaClass::EvaluateCaType2CalibrationResult() RSSI(%d), "
                            "RXD(%d) = Original(%d) + loss offset(%f) * %f",
                            mainRssi, diversityRssi, original, loss, 32.0);
                        int16_t& main = block.type2.mainGainByGain[k][0][p][i][j];
                        int16_t& diversity = block.type2.diversityGainByGain[k][0][p][i][j];
                        StoreEntry(&main, 32.0 * power - mainRssi, operation, "AGC gain offset");
                        if (!m_skipRxdPathCheck) {
                            StoreEntry(&diversity, 32.0 * power - diversityRssi, operation,
                                       "AGC gain offset");
                        }
                        CQUORCalLteFhcRxRptHelper::Row row;
                        row.frequency = record.dlFrequency[k];
                        row.powerDbm = power;
                        row.mainRssiDbm = mainRssi / 32.0;
                        row.diversityRssiDbm = diversityRssi / 32.0;
                        row.mainResultDb = main / 32.0;
                        row.diversityResultDb = diversity / 32.0;
                        row.carrier = p;
                        row.pccMode = i;
                        row.sccMode = j;
                        table.Add(row);
                    }
                }
            }
        });
}

// Works in two passes for each carrier. The first stores the LPM losses of the measured pairs; the
// second derives the other enabled pairs by subtracting an HPM to LPM difference from their HPM
// loss. The second pass reads what the first one stored, so the passes cannot be merged into one
// loop.
void CLteAgcCaV2Class::EvaluateCaType2bCalibrationResultEnableLPM(const LteFhcCaV2BandPlan& plan) {
    const uint16_t band = BandNumber(plan.bandIndex);
    const char* operation = "EvaluateCaType2bCalibrationResultEnableLPM";
    Log(ItemHandleId(), "CLteAgcCaV2Class::EvaluateCaType2bCalibrationResultEnableLPM() Band %d",
        band);
    ForEachRouteResult(
        band, plan.type2Result, plan.type2Record, Type2ResultCount(plan), operation,
        "[LTE AGC Gain by Gain low power mode Calibration]", "Type2 NCCA LPM",
        [&](const LteFhcCaV2Type2Result& result, const LteFhcCaV2Type2Record& record,
            LteCaV2RouteBlock& block, CQUORCalLteFhcRxRptHelper& table, size_t k, double loss) {
            auto& mainTable = block.type2.mainGainByGain[k];
            auto& diversityTable = block.type2.diversityGainByGain[k];
            const auto addRow = [&](uint8_t p, uint8_t i, uint8_t j, double power, int16_t mainRssi,
                                    int32_t diversityRssi) {
                CQUORCalLteFhcRxRptHelper::Row row;
                row.frequency = record.dlFrequency[k];
                row.powerDbm = power;
                row.mainRssiDbm = mainRssi / 32.0;
                row.diversityRssiDbm = diversityRssi / 32.0;
                row.mainResultDb = mainTable[1][p][i][j] / 32.0;
                row.diversityResultDb = diversityTable[1][p][i][j] / 32.0;
                row.carrier = p;
                row.pccMode = i;
                row.sccMode = j;
                table.Add(row);
            };
            for (uint8_t p = 0; p < kLteCaCarriers; ++p) {
                for (uint8_t i = 0; i < kLteNccaModes; ++i) {
                    for (uint8_t j = 0; j < kLteNccaModes; ++j) {
                        Owner().CheckIfUserTerminate();
                        if (!m_lpmGainByGain[i][j]) {
                            continue;
                        }
                        // LPM readings are indexed by the carrier's own mode and not by the pair.
                        // For pair (3, 5) carrier 0 uses mode 3, reading 0, and carrier 1 uses
                        // mode 5, reading 2. The cell power follows the same mode, unlike the HPM
                        // step, which takes the higher of the two.
                        const uint8_t mode = p == 0 ? i : j;
                        const int x = mode - static_cast<int>(kFirstMeasuredLpmMode);
                        // A pair whose carrier mode has no LPM reading keeps its values.
                        if (x < 0 || x >= static_cast<int>(kLpmEntries)) {
                            LogFatal(ItemHandleId(), "%s : lpm_rpt_idx is out of range(%u).",
                                     Qualified(operation).c_str(), static_cast<unsigned>(x));
                            continue;
                        }
                        const double power = CellPower(result.route, true, mode);
                        const int16_t mainRssi = result.frequency[k].main.lpmGainByGain[p][x];
                        const int16_t original = result.frequency[k].diversity.lpmGainByGain[p][x];
                        const int32_t diversityRssi = CorrectedRssi(original, loss);
                        StoreEntry(&mainTable[1][p][i][j], 32.0 * power - mainRssi, operation,
                                   "AGC gain offset");
                        Log(ItemHandleId(),
                            "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                            "gain_offset[%d][%d][%d](%d) = cellpower (%d) - RSSI(%d)",
                            p, i, j, mainTable[1][p][i][j],
                            static_cast<int>(std::trunc(32.0 * power)), mainRssi);
                        if (!m_skipRxdPathCheck) {
                            StoreEntry(&diversityTable[1][p][i][j], 32.0 * power - diversityRssi,
                                       operation, "AGC gain offset");
                            Log(ItemHandleId(),
                                "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                                "gain_offset_RxD[%d][%d][%d](%d) = cellpower (%d) - RSSI(%d)",
                                p, i, j, diversityTable[1][p][i][j],
                                static_cast<int>(std::trunc(32.0 * power)), diversityRssi);
                        }
                        addRow(p, i, j, power, mainRssi, diversityRssi);
                    }
                }
                // The zero-based pairs (3, 3) and (4, 4) are what the log texts call D44 and D55.
                // For HPM 320 and LPM 288 at (3, 3), D44 is 32, and a pair with HPM loss 200 that
                // takes D44 gets an LPM loss of 168. The differences are computed separately for
                // main and diversity.
                const int d44 = mainTable[0][p][3][3] - mainTable[1][p][3][3];
                const int d55 = mainTable[0][p][4][4] - mainTable[1][p][4][4];
                const int d44Rxd = diversityTable[0][p][3][3] - diversityTable[1][p][3][3];
                const int d55Rxd = diversityTable[0][p][4][4] - diversityTable[1][p][4][4];
                for (uint8_t i = 0; i < kLteNccaModes; ++i) {
                    for (uint8_t j = 0; j < kLteNccaModes; ++j) {
                        // Only pairs with an HPM measurement and no LPM one are derived. Measured
                        // LPM pairs must not be overwritten, and a pair without an HPM step has no
                        // new loss to start from.
                        if (!m_hpmGainByGain[i][j] || m_lpmGainByGain[i][j]) {
                            continue;
                        }
                        const bool d55Pair = IsD55ModePair(p, i, j);
                        const int d = d55Pair ? d55 : d44;
                        const int dd = d55Pair ? d55Rxd : d44Rxd;
                        StoreEntry(&mainTable[1][p][i][j],
                                   static_cast<double>(mainTable[0][p][i][j]) - d, operation,
                                   "AGC gain offset");
                        StoreEntry(&diversityTable[1][p][i][j],
                                   static_cast<double>(diversityTable[0][p][i][j]) - dd, operation,
                                   "AGC gain offset");
                        Log(ItemHandleId(),
                            d55Pair ? "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                                      "gain_offset[%d][%d][%d](%d) = loss (%d) - D55(%d)"
                                    : "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                                      "gain_offset[%d][%d][%d](%d) = loss (%d) - D44(%d)",
                            p, i, j, mainTable[1][p][i][j], mainTable[0][p][i][j], d);
                        Log(ItemHandleId(),
                            d55Pair ? "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                                      "gain_offset_RxD[%d][%d][%d](%d) = loss_RxD (%d) - "
                                      "D55_RxD(%d)"
                                    : "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                                      "gain_offset_RxD[%d][%d][%d](%d) = loss_RxD (%d) - "
                                      "D44_RxD(%d)",
                            p, i, j, diversityTable[1][p][i][j], diversityTable[0][p][i][j], dd);
                        // Power and RSSI are shown as 0 because the pair was computed, not
                        // measured.
                        addRow(p, i, j, 0.0, 0, 0);
                    }
                }
            }
        });
}

// Maps the generic lookup of CheckRouteLosses onto this class's block layout. Kind 0 is the type-1
// table, 1 the partial-on table and 2 the gain-by-gain table; pm is 0 for HPM and 1 for LPM. The
// mapping must agree with the kind numbers that the checker passes.
void CLteAgcCaV2Class::CheckLosses(const RouteElement& element, bool diversity) {
    const LteCaV2RouteBlock& block = m_blocks[element.route];
    CheckRouteLosses(
        element, block.dlFrequency, diversity,
        [&](size_t k, bool rxd, int kind, int p, int m, int j, int pm) -> int16_t {
            if (kind == 0) {
                return (rxd ? block.type1.diversityLoss : block.type1.mainLoss)[k][pm][m];
            }
            if (kind == 1) {
                return (rxd ? block.type2.diversityPartialOn
                            : block.type2.mainPartialOn)[k][pm][p][m];
            }
            return (rxd ? block.type2.diversityGainByGain
                        : block.type2.mainGainByGain)[k][pm][p][m][j];
        },
        "CLteAgcCaClass");
}

// Compares each stored loss with the band's limits, reading the values through a callback so that
// the walk does not depend on the block layout. It covers all modes, including those that were
// derived or kept from the file, and fails with 4000 at the first value out of range. Limits are
// inclusive: an entry of 320 is 10.0 dB and passes an upper limit of 10.
void CLteAgcCaV2Class::CheckRouteLosses(const RouteElement& element, const uint16_t* dlFrequency,
                                        bool diversity, const LossReader& loss,
                                        const char* type1Class) {
    const uint8_t band = element.bandIndex;
    const char* path = diversity ? "Div" : "Main";
    const std::string type1Line =
        std::string(type1Class) +
        "::CheckCaV2Type1CalibrationResult(): Band: %d, ucFreqIdx: %d, %s_type1_loss%s[%d]: %lf, "
        "(Min: %lf, Max: %lf)";
    // The first zero frequency ends the list, so unused trailing sub-bands, whose losses are
    // usually 0, are not held against the limits.
    for (size_t k = 0; k < kLtePathLossFrequencies && dlFrequency[k] != 0; ++k) {
        const double minimum = m_lossLimits.Minimum(band, k, diversity);
        const double maximum = m_lossLimits.Maximum(band, k, diversity);
        const auto check = [&](double value, double low, double high, const char* operation,
                               const char* detail) {
            if (!(low <= value && value <= high)) {
                Fail(4000, operation, detail);
            }
        };
        if (element.type == 1) {
            for (int m = 0; m < 6; ++m) {
                const double hpm = loss(k, diversity, 0, 0, m, 0, 0) / 32.0;
                // Values are logged before they are tested, so the log also contains the one that
                // stops the check.
                Log(ItemHandleId(), type1Line.c_str(), element.band, static_cast<int>(k), path, "",
                    m, hpm, minimum, maximum);
                check(hpm, minimum, maximum, "CheckCaV2Type1CalibrationResult", "Pathloss");
                const double lpm = loss(k, diversity, 0, 0, m, 0, 1) / 32.0;
                Log(ItemHandleId(), type1Line.c_str(), element.band, static_cast<int>(k), path,
                    "_lpm", m, lpm, minimum, maximum);
                check(lpm, minimum, maximum, "CheckCaV2Type1CalibrationResult", "Pathloss LPM");
            }
            continue;
        }
        // Partial-on losses are judged by the band's ordinary limits; the separate NCCA limits
        // apply only to the gain-by-gain pairs below.
        const double nccaMin = m_nccaLimits.Minimum(band, k, diversity);
        const double nccaMax = m_nccaLimits.Maximum(band, k, diversity);
        for (int p = 0; p < 2; ++p) {
            for (int m = 0; m < 6; ++m) {
                const double hpm = loss(k, diversity, 1, p, m, 0, 0) / 32.0;
                Log(ItemHandleId(),
                    "CLteAgcCaClass::CheckCaV2Type2CalibrationResult(): Band: %d, ucFreqIdx: %d, "
                    "%s_PatialOn_loss[%d][%d]: %lf, (Min: %lf, Max: %lf)",
                    element.band, static_cast<int>(k), path, p, m, hpm, minimum, maximum);
                check(hpm, minimum, maximum, "CheckCaV2Type2CalibrationResult", "Pathloss");
                const double lpm = loss(k, diversity, 1, p, m, 0, 1) / 32.0;
                Log(ItemHandleId(),
                    "CLteAgcCaClass::CheckCaV2Type2CalibrationResult(): Band: %d, ucFreqIdx: %d, "
                    "%s_PatialOn_loss_lpm[%d][%d]: %lf, (Min: %lf, Max: %lf)",
                    element.band, static_cast<int>(k), path, p, m, lpm, minimum, maximum);
                check(lpm, minimum, maximum, "CheckCaV2Type2CalibrationResult", "Pathloss LPM");
                for (int j = 0; j < 6; ++j) {
                    const double high = loss(k, diversity, 2, p, m, j, 0) / 32.0;
                    Log(ItemHandleId(),
                        "CLteAgcCaClass::CheckCaV2Type2CalibrationResult(): Band: %d, ucFreqIdx: "
                        "%d, %s_Gbg_loss[%d][%d][%d]: %lf, (Min: %lf, Max: %lf)",
                        element.band, static_cast<int>(k), path, p, m, j, high, nccaMin, nccaMax);
                    check(high, nccaMin, nccaMax, "CheckCaV2Type2CalibrationResult",
                          "Pathloss NCCA");
                    const double low = loss(k, diversity, 2, p, m, j, 1) / 32.0;
                    Log(ItemHandleId(),
                        "CLteAgcCaClass::CheckCaV2Type2CalibrationResult(): Band: %d, ucFreqIdx: "
                        "%d, %s_Gbg_loss_lpm[%d][%d][%d]: %lf, (Min: %lf, Max: %lf)",
                        element.band, static_cast<int>(k), path, p, m, j, low, nccaMin, nccaMax);
                    check(low, nccaMin, nccaMax, "CheckCaV2Type2CalibrationResult",
                          "Pathloss NCCA LPM");
                }
            }
        }
    }
}

void CLteAgcCaV2Class::StartValueCheck(const RouteElement& element) {
    Log(ItemHandleId(), "CLteAgcCaV2Class::StartValueCheck() Band:%d, Route:%d", element.band,
        element.route);
    CheckLosses(element, false);
    CheckLosses(element, true);
}

// Goes through the whole route list, not just the routes of one sweep, so the evaluation of all
// bands should be complete by then. The first failing value ends the check and later routes are
// not looked at.
void CLteAgcCaV2Class::StartCheck() {
    Log(ItemHandleId(), "CLteAgcCaV2Class::StartCheck()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("StartCheck").c_str(), ItemStatus(),
        [&] {
            for (const RouteElement& element : m_routes) {
                StartValueCheck(element);
            }
        },
        OtherFailureLine::kFailed);
}

void CLteAgcCaV2Class::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteAgcCaV2Class::WriteCalibrationData()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("WriteCalibrationData").c_str(), ItemStatus(),
        [&] {
            // The phone is written first. If that throws, the result file is not dumped, so the
            // file does not record losses that the phone has refused.
            WriteNvramData(1);
            DumpPathLossDataCalibrationData();
        },
        OtherFailureLine::kFailed);
}

// Sends the blocks of all routes in batches; the first callback packs a route into slot k of its
// type, the second sends a filled request. The update flag is handed on to the phone call, and 1
// is logged as an update of NVRAM.
void CLteAgcCaV2Class::WriteNvramData(uint8_t update) {
    Log(ItemHandleId(), "CLteAgcCaV2Class::WriteNvramData() Update to NVRAM = %s",
        update == 1 ? "Yes" : "No");
    SendRouteBatches<LteRxTxSettingRequest, LteRxTxSettingConfirm>(
        kLteRxTxSettingBatch,
        [&](LteRxTxSettingRequest& request, uint8_t type, size_t k, uint16_t route) {
            if (type == 1) {
                request.type1Route[k] = route;
                // A type-1 route sends only the first kLteCaV2Type1BlockBytes of its block, while
                // a type-2 route sends the whole of it. The fields of a type-1 route must
                // therefore stay within that leading part of the structure.
                std::memcpy(request.type1Block[k], &m_blocks[route], kLteCaV2Type1BlockBytes);
            } else {
                request.type2Route[k] = route;
                request.type2Block[k] = m_blocks[route];
            }
        },
        [&](LteRxTxSettingRequest* request, LteRxTxSettingConfirm* answer) {
            // The failure action logs the command status from the phone's answer, a second value
            // beside the API return code that tells more about where the command failed.
            Calls()
                .WithFailureAction([&](int32_t result) {
                    LogError(ItemHandleId(),
                             "QUOR_ERf_SetRxTxSetting_r failed! API return code (%d) L1 Command "
                             "Status (%d)",
                             result, static_cast<int>(answer->l1CommandStatus));
                })
                .QUOR_ERf_SetRxTxSetting_r(static_cast<int>(ItemHandleId()), update, request,
                                           kTimeoutMs, answer);
        });
}

// Writes the blocks back under the section names used for loading, which means undoing the
// frequency-first layout: each key gets one list over all frequencies. Without a result file there
// is nothing to write and the call returns quietly. A failed write of any key is reported through
// the check in the write helper.
void CLteAgcCaV2Class::DumpPathLossDataCalibrationData() {
    Log(ItemHandleId(), "CLteAgcCaV2Class::DumpPathLossDataCalibrationData()");
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        return;
    }
    for (const RouteElement& element : m_routes) {
        Owner().CheckIfUserTerminate();
        const LteCaV2RouteBlock& block = m_blocks[element.route];
        const std::string main = RouteSectionName(element.type, element.index, element.band, false);
        const std::string diversity =
            RouteSectionName(element.type, element.index, element.band, true);
        const auto write = [&](const std::string& section, const std::string& key,
                               const std::string& text) {
            CheckCalibrationDataWritten(
                ItemHandleId(), file->WriteString(section.c_str(), key.c_str(), text.c_str()),
                section.c_str());
        };
        write(main, "Route", std::to_string(element.route));
        write(diversity, "Route", std::to_string(element.route));
        // All frequency slots are written, including trailing zeros, so the position of a
        // frequency in this list matches the position of its loss in the lists below.
        std::string frequencies;
        for (size_t k = 0; k < kLtePathLossFrequencies; ++k) {
            frequencies += (k == 0 ? "" : ",") + std::to_string(block.dlFrequency[k]);
        }
        write(main, "DL Frequency", frequencies);
        // Starts with the type-1 offsets; the type-2 branch redirects the pointer, so the single
        // write at the end of the loop serves both types.
        const int16_t* offsets = block.type1.temperatureOffset;
        if (element.type == 1) {
            constexpr size_t kStride = kLteCaV2PowerModes * kLteNccaModes;
            for (int m = 0; m < 6; ++m) {
                for (int pm = 0; pm < 2; ++pm) {
                    const std::string key =
                        ModeKey(pm == 0 ? "RX loss hpm mode%d" : "RX loss lpm mode%d", m);
                    write(main, key,
                          PathLossFileList(&block.type1.mainLoss[0][pm][m], kLtePathLossFrequencies,
                                           kStride));
                    write(diversity, key,
                          PathLossFileList(&block.type1.diversityLoss[0][pm][m],
                                           kLtePathLossFrequencies, kStride));
                }
            }
        } else {
            offsets = block.type2.temperatureOffset;
            // The strides are the ones used when loading: 24 entries between frequencies for
            // partial-on and 144 for gain-by-gain. If a table dimension changes, both places have
            // to follow.
            constexpr size_t kPartialStride = kLteCaV2PowerModes * kLteCaCarriers * kLteNccaModes;
            constexpr size_t kGbgStride = kPartialStride * kLteNccaModes;
            // The written path number is the carrier + 1.
            for (int p = 0; p < 2; ++p) {
                for (int m = 0; m < 6; ++m) {
                    for (int pm = 0; pm < 2; ++pm) {
                        for (int j = 0; j < 6; ++j) {
                            const std::string key =
                                ModeKey(pm == 0 ? "RX srx path%d gbg loss for hpm mode%d,%d"
                                                : "RX srx path%d gbg loss for lpm mode%d,%d",
                                        p + 1, m, j);
                            write(main, key,
                                  PathLossFileList(&block.type2.mainGainByGain[0][pm][p][m][j],
                                                   kLtePathLossFrequencies, kGbgStride));
                            write(diversity, key,
                                  PathLossFileList(&block.type2.diversityGainByGain[0][pm][p][m][j],
                                                   kLtePathLossFrequencies, kGbgStride));
                        }
                        const std::string key =
                            ModeKey(pm == 0 ? "RX srx path%d partial on loss for hpm mode%d"
                                            : "RX srx path%d partial on loss for lpm mode%d",
                                    p + 1, m);
                        write(main, key,
                              PathLossFileList(&block.type2.mainPartialOn[0][pm][p][m],
                                               kLtePathLossFrequencies, kPartialStride));
                        write(diversity, key,
                              PathLossFileList(&block.type2.diversityPartialOn[0][pm][p][m],
                                               kLtePathLossFrequencies, kPartialStride));
                    }
                }
            }
        }
        write(main, "Temperature Offset", PathLossFileList(offsets, kLtePathLossTemperatures, 1));
    }
}

}  // namespace QUORCalibrationLibrary
