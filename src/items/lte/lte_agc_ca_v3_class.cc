/*
 * Keeps one loss record per route number and moves it between the INI file, the phone and the
 * calibration-data file. The parse comes first, since it builds the route list that the later
 * steps walk; the initial values, the range checks, the batched write to the phone and the dump
 * then work on the same records. One key walk ties each file key to its place in a record and
 * serves both reading and dumping, so the two stay in step. The diversity path is either measured,
 * then checked and dumped, or read from the INI file.
 */
#include "items/lte/lte_agc_ca_v3_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/lte/lte_path_loss_tables.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr size_t kPowerModeIndex[2] = {kLteCaV3Hpm, kLteCaV3Lpm};  // by power mode 0 HPM, 1 LPM
// Between two sub-bands of one path's table, in entries.
constexpr size_t kType1SubbandStride = kLteCaV3Paths * kLteCaV3LnaModes * 2;
// Taken from the size of the path structure, so the stride follows a change of its tables. It
// counts 16-bit entries, which is what the visitors step by.
constexpr size_t kType2SubbandStride = kLteCaV3Paths * sizeof(LteCaV3Type2Path) / sizeof(int16_t);

// The formats use one to three of the numbers; printf ignores surplus arguments, so the unused
// ones can stay 0. Text beyond 79 characters would be cut, which the keys below do not reach.
std::string ModeKey(const char* format, int a, int b = 0, int c = 0) {
    char text[80];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The INI and calibration-data keys of a route's losses, in file order, with the first entry
// (sub-band 0) of each in the path's part of the record.
template <typename Visit>
void ForEachLossKey(LteCaV3RouteRecord& record, uint8_t type, uint8_t path, Visit&& visit) {
    // The visiting order is the order of the keys in the dumped file. Any type other than 1 is
    // handled as type 2.
    if (type == 1) {
        for (int m = 0; m < static_cast<int>(kLteCaV3LnaModes); ++m) {
            visit(ModeKey("RX loss hpm mode%d", m), &record.type1.loss[0][path][m][kLteCaV3Hpm],
                  kType1SubbandStride);
            visit(ModeKey("RX loss lpm mode%d", m), &record.type1.loss[0][path][m][kLteCaV3Lpm],
                  kType1SubbandStride);
        }
        return;
    }
    // The visitor gets an entry of sub-band 0 and reaches the same loss in sub-band k at k times
    // the stride.
    LteCaV3Type2Path& first = record.type2.path[0][path];
    for (int s = 0; s < static_cast<int>(kLteCaV3Srx); ++s) {
        for (int m = 0; m < static_cast<int>(kLteCaV3LnaModes); ++m) {
            for (int n = 0; n < static_cast<int>(kLteCaV3LnaModes); ++n) {
                // Keys number the srx paths from 1, the table from 0: s = 0, m = 2, n = 3 gives
                // "RX srx path1 gbg loss for hpm mode2,3" for gainByGain[0][2][3].
                visit(ModeKey("RX srx path%d gbg loss for hpm mode%d,%d", s + 1, m, n),
                      &first.gainByGain[s][m][n][kLteCaV3Hpm], kType2SubbandStride);
                visit(ModeKey("RX srx path%d gbg loss for lpm mode%d,%d", s + 1, m, n),
                      &first.gainByGain[s][m][n][kLteCaV3Lpm], kType2SubbandStride);
            }
        }
    }
    // A second pass over the srx paths keeps the partial-on keys together after the last
    // gain-by-gain key.
    for (int s = 0; s < static_cast<int>(kLteCaV3Srx); ++s) {
        for (int m = 0; m < static_cast<int>(kLteCaV3LnaModes); ++m) {
            visit(ModeKey("RX srx path%d partial on loss for hpm mode%d", s + 1, m),
                  &first.partialOn[s][m][kLteCaV3Hpm], kType2SubbandStride);
            visit(ModeKey("RX srx path%d partial on loss for lpm mode%d", s + 1, m),
                  &first.partialOn[s][m][kLteCaV3Lpm], kType2SubbandStride);
        }
    }
}

}  // namespace

CLteAgcCaV3Class::CLteAgcCaV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteAgcCaV3Class(owner, handleId, mostDerived, kLteCaV3Routes) {}

// The records are indexed by route number, so `routes` must be greater than the highest route
// number in use.
CLteAgcCaV3Class::CLteAgcCaV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived,
                                   size_t routes)
    : CLteAgcCaV2Class(owner, handleId, mostDerived), m_records(routes) {}

CLteAgcCaV3Class::~CLteAgcCaV3Class() = default;

// The base parse does the work and reaches this class through its virtual hooks: first
// ParseGenerationSettings, then PreInitCaRouteInformation.
void CLteAgcCaV3Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteAgcCaV3Class::ParseCalibrationConfig()");
    CLteAgcCaV2Class::ParseCalibrationConfig();
}

// The generation has no keys or capability flags of its own beyond the base's.
void CLteAgcCaV3Class::ParseGenerationSettings(ConfigReader& /*reader*/) {}

void CLteAgcCaV3Class::PreInitCaRouteInformation() {
    const uint32_t type1 = MMRF_ROUTE_TYPE_RX_TYPE1;
    const uint32_t type2 = MMRF_ROUTE_TYPE_RX_TYPE2;
    // Cleared first so that no route of an earlier parse can remain in either list.
    m_type1Routes = LteCompensationRouteTable{};
    m_type2Routes = LteCompensationRouteTable{};
    // Both lists are required: if either request fails, the parse ends with 4005, and type 2 is
    // not requested once type 1 has failed.
    if (!GetCompensationRouteListV3(ItemHandleId(), &type1, &m_type1Routes) ||
        !GetCompensationRouteListV3(ItemHandleId(), &type2, &m_type2Routes)) {
        Fail(4005, "PreInitCaRouteInformation", "Band not support");
    }
    // The limit passed here bounds the route numbers, while the check below bounds how many
    // entries the list has; a route listed twice counts twice there.
    BuildRouteList(kLteCaV3Routes);
    // A route beyond the list would be left out of the phone's records.
    if (m_routes.size() > kLteCaV3Routes) {
        Fail(3000, "PreInitCaRouteInformation",
             std::to_string(m_routes.size()) + " routes to write, the list holds 110");
    }
    // Copied byte by byte with no conversion of fields, so the layout of m_steps has to match the
    // phone's area exactly.
    auto* steps = reinterpret_cast<uint8_t*>(&m_steps);
    for (size_t i = 0; i < sizeof m_steps; ++i) {
        steps[i] = CaAreaU8(kLteCaV3RxStepAreaAt + i);
    }
    // A route that no record names stays at type 0.
    std::memset(m_elnaType, 0, sizeof m_elnaType);
    for (size_t k = 0; k < kLteCaV3ElnaRouteRecords; ++k) {
        // Record k of every table is visited before record k + 1 of any. If a route appears more
        // than once, the entry visited last sets its types.
        for (const auto& table : m_steps.elnaRoutes) {
            const LteCaV3ElnaRouteRecord& record = table[k];
            // The count comes from the phone's data, so it is also held to the entries a record
            // has.
            for (size_t e = 0; e < record.count && e < kLteCaV3ElnaRouteEntries; ++e) {
                const LteCaV3ElnaRouteEntry& entry = record.entry[e];
                // The route number is used as an index into m_elnaType, so one past the limit must
                // not get through; the other entries of the record still count.
                if (entry.route >= kLteCaV3Routes) {
                    LogWarning(ItemHandleId(),
                               "CLteAgcCaV3Class::PreInitCaRouteInformation() eLNA type of route "
                               "%d has no route record, skipped",
                               entry.route);
                    continue;
                }
                m_elnaType[entry.route][0] = entry.mainType;
                m_elnaType[entry.route][1] = entry.diversityType;
                m_elnaType[entry.route][2] = entry.mainType;
            }
        }
    }
}

// The base walks the routes and calls ParseRSSIRouteGainTableInitialValues for each; a failure is
// logged under the most-derived class's name.
void CLteAgcCaV3Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAgcCaV3Class::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), QualifiedName("PopulateInitialValues").c_str(), ItemStatus(),
        [&] { PopulateRouteInitialValues(); }, OtherFailureLine::kFailed);
}

void CLteAgcCaV3Class::ParseRSSIRouteGainTableInitialValues(const RouteElement& element) {
    Log(ItemHandleId(),
        "CLteAgcCaV3Class::ParseRSSIRouteGainTableInitialValues() type = %d, Route Index = %d",
        element.type - 1, element.index);
    TIniFile* file = Owner().GetIni();
    LteCaV3RouteRecord& record = m_records[element.route];
    const std::string main = RouteSectionName(element.type, element.index, element.band, false);
    const std::string diversity = RouteSectionName(element.type, element.index, element.band, true);
    // If a section is missing, a type-2 record is wiped before the failure so that no earlier
    // losses remain in it; a type-1 record is left as it was.
    RequireRouteSections(file, main, diversity, [&] {
        if (element.type == 2) {
            std::memset(&record, 0, sizeof record);
        }
    });
    // Band, route and frequencies go through type1 for both route types, and the checks and the
    // dump read the frequencies there too. Only the temperature offsets and the losses are chosen
    // by type.
    record.type1.band = element.band;
    record.type1.route = element.route;
    ConfigReader reader(file, ItemStatus());
    ReadRouteSectionHeader(
        reader, element, main, record.type1.dlFrequency,
        element.type == 1 ? record.type1.temperatureOffset : record.type2.temperatureOffset);
    // Without a diversity measurement its losses come from the file, truncated to the step;
    // the measured ones never do.
    if (!m_skipRxdPathCheck) {
        // Main-path losses are not read from the file here in either case.
        return;
    }
    // Path 1 is the diversity path. Truncation matters in the last step: 10.05 dB is 321.6 steps
    // of 1/32 dB and is stored as 321, where rounding would give 322.
    ForEachLossKey(record, element.type, 1,
                   [&](const std::string& key, int16_t* first, size_t stride) {
                       ReadLossList(reader, diversity, key, first, stride, true);
                   });
}

void CLteAgcCaV3Class::StartCheck() {
    Log(ItemHandleId(), "CLteAgcCaV3Class::StartCheck()");
    // Only iteration 0 is checked; a later one returns before any route is looked at.
    if (m_fhcIterationMode != 0) {
        Log(ItemHandleId(), "CLteAgcCaV3Class::StartCheck() FHC iteration mode(%d), skip check",
            m_fhcIterationMode);
        return;
    }
    RunLoggingFailures(
        ItemHandleId(), QualifiedName("StartCheck").c_str(), ItemStatus(),
        [&] {
            for (const RouteElement& element : m_routes) {
                Log(ItemHandleId(), "CLteAgcCaV3Class::StartValueCheck() Band:%d, Route:%d",
                    element.band, element.route);
                const LteCaV3RouteRecord& record = m_records[element.route];
                // Adapts this record layout to the base's shared checks. Kind 0 ignores the srx
                // path and second mode, kind 1 ignores the second mode. It refers to the current
                // record, so it must not outlive this pass of the loop.
                const LossReader loss = [&](size_t k, bool rxd, int kind, int s, int m, int n,
                                            int pm) -> int16_t {
                    const size_t mode = kPowerModeIndex[pm];
                    if (kind == 0) {
                        return record.type1.loss[k][rxd ? 1 : 0][m][mode];
                    }
                    const LteCaV3Type2Path& path = record.type2.path[k][rxd ? 1 : 0];
                    return kind == 1 ? path.partialOn[s][m][mode] : path.gainByGain[s][m][n][mode];
                };
                CheckRouteLosses(element, record.type1.dlFrequency, false, loss,
                                 "CLteAgcCaV3Class");
                // A diversity path that was not measured holds losses from the INI file, and these
                // are not checked here.
                if (!m_skipRxdPathCheck) {
                    CheckRouteLosses(element, record.type1.dlFrequency, true, loss,
                                     "CLteAgcCaV3Class");
                }
            }
        },
        OtherFailureLine::kFailed);
}

void CLteAgcCaV3Class::WriteNvramData(uint8_t update) {
    Log(ItemHandleId(), "CLteAgcCaV3Class::WriteNvramData() Update to NVRAM = %s",
        update == 1 ? "Yes" : "No");
    SendRouteBatches<LteRxTxSettingV3Request, LteRxTxSettingV3Confirm>(
        kLteRxTxSettingV3Batch,
        [&](LteRxTxSettingV3Request& request, uint8_t type, size_t k, uint16_t route) {
            // Position k counts within the type, and the route number and its record must share
            // it. The request gets a copy, so m_records stays unchanged.
            if (type == 1) {
                request.type1Route[k] = route;
                request.type1[k] = m_records[route].type1;
            } else {
                request.type2Route[k] = route;
                request.type2[k] = m_records[route].type2;
            }
        },
        [&](LteRxTxSettingV3Request* request, LteRxTxSettingV3Confirm* answer) {
            // SendRouteBatches zeroes the confirm beforehand, so the logged L1 status reads 0 if
            // the call failed without filling it.
            Calls()
                .WithFailureAction([&](int32_t result) {
                    LogError(ItemHandleId(),
                             "QUOR_ERf_SetRxTxSettingV3_r failed! API return code (%d) L1 "
                             "Command Status (%d)",
                             result, static_cast<int>(answer->l1CommandStatus));
                })
                .QUOR_ERf_SetRxTxSettingV3_r(static_cast<int>(ItemHandleId()), update, request,
                                             kTimeoutMs, answer);
        });
}

void CLteAgcCaV3Class::DumpPathLossDataCalibrationData() {
    Log(ItemHandleId(), "CLteAgcCaV3Class::DumpPathLossDataCalibrationData()");
    TIniFile* file = Owner().GetCalibrationResult();
    // Without a result file there is nothing to dump, and this does not count as a failure.
    if (file == nullptr) {
        return;
    }
    for (const RouteElement& element : m_routes) {
        Owner().CheckIfUserTerminate();
        LteCaV3RouteRecord& record = m_records[element.route];
        const std::string main = RouteSectionName(element.type, element.index, element.band, false);
        const std::string diversity =
            RouteSectionName(element.type, element.index, element.band, true);
        // One failed write ends the dump with 3000, so later keys and routes are not written.
        const auto write = [&](const std::string& section, const std::string& key,
                               const std::string& text) {
            if (!CheckCalibrationDataWritten(
                    ItemHandleId(), file->WriteString(section.c_str(), key.c_str(), text.c_str()),
                    section.c_str())) {
                Fail(3000, "DumpPathLossDataCalibrationData",
                     "calibration data of [" + section + "] not written");
            }
        };
        write(main, "Route", std::to_string(element.route));
        if (!m_skipRxdPathCheck) {
            write(diversity, "Route", std::to_string(element.route));
        }
        std::string frequencies;
        // The full table length is written whatever number of sub-bands the route uses. The loss
        // lists have the same length, so position k means the same sub-band in each.
        for (size_t k = 0; k < kLtePathLossFrequencies; ++k) {
            frequencies += (k == 0 ? "" : ",") + std::to_string(record.type1.dlFrequency[k]);
        }
        write(main, "DL Frequency", frequencies);
        // A skipped diversity path gets no section, neither its route nor its losses.
        for (uint8_t path = 0; path < (m_skipRxdPathCheck ? 1 : 2); ++path) {
            ForEachLossKey(record, element.type, path,
                           [&](const std::string& key, int16_t* first, size_t stride) {
                               write(path == 0 ? main : diversity, key,
                                     PathLossFileList(first, kLtePathLossFrequencies, stride));
                           });
        }
        // Temperature offsets, like the frequencies, go to the main section only, which is where
        // the reader looks for them.
        const int16_t* offsets =
            element.type == 1 ? record.type1.temperatureOffset : record.type2.temperatureOffset;
        write(main, "Temperature Offset", PathLossFileList(offsets, kLtePathLossTemperatures, 1));
    }
}

}  // namespace QUORCalibrationLibrary
