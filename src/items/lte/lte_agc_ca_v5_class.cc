#include "items/lte/lte_agc_ca_v5_class.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/reading_judgement.h"
#include "platform/sibling_calls.h"
#include "target/lte_band_records.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kRouteListEntries = 110;      // the route-to-write list
constexpr size_t kLteItemRfdeCalVersion = 43;  // lte_rfde_cal_version
constexpr uint32_t kOldRfdeCalVersions = 4;
// The capability's Rx route records inside the CA configuration area.

}  // namespace

CLteAgcCaV5Class::CLteAgcCaV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteAgcCaV3Class(owner, handleId, mostDerived, kLteCaV5Routes),
      ILtePartialBandHandleClass(owner),
      m_paths(std::make_unique<LteCaV5RoutePaths>()) {}

CLteAgcCaV5Class::~CLteAgcCaV5Class() = default;

void CLteAgcCaV5Class::PreInitCaRouteInformation() {
    const uint32_t type1 = MMRF_ROUTE_TYPE_RX_TYPE1;
    const uint32_t type2 = MMRF_ROUTE_TYPE_RX_TYPE2;
    m_type1Routes = LteCompensationRouteTable{};
    m_type2Routes = LteCompensationRouteTable{};
    if (!GetCompensationRouteListV5(ItemHandleId(), &type1, &m_type1Routes) ||
        !GetCompensationRouteListV5(ItemHandleId(), &type2, &m_type2Routes)) {
        Fail(4005, "PreInitCaRouteInformation", "Band not support");
    }
    BuildRouteList(kLteCaV5Routes);
    // A route beyond the list would be left out of the phone's records.
    if (m_routes.size() > kRouteListEntries) {
        Fail(3000, "PreInitCaRouteInformation",
             std::to_string(m_routes.size()) + " routes to write, the list holds 110");
    }
    const auto areaBytes = [&](size_t at, size_t count) {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i) {
            bytes[i] = CaAreaU8(at + i);
        }
        return bytes;
    };
    *m_paths = LteCaV5RoutePaths{};
    const std::vector<uint16_t> beyond =
        FillLteCaV5RoutePaths(areaBytes(kLteCaV5Type1RouteRecordsAt,
                                        kLteCaV5Type1RouteRecords * kLteCaV5Type1RouteRecordBytes),
                              areaBytes(kLteCaV5Type2RouteRecordsAt,
                                        kLteCaV5Type2RouteRecords * kLteCaV5Type2RouteRecordBytes),
                              m_paths.get());
    for (const uint16_t route : beyond) {
        LogWarning(ItemHandleId(),
                   "CLteAgcCaV5Class::PreInitCaRouteInformation() route %d has no route record, "
                   "skipped",
                   route);
    }
    m_type1Tables.assign(kLteCaV5Type1StepTableCount, Type1Table{});
    for (size_t k = 0; k < m_type1Tables.size(); ++k) {
        Type1Table& entry = m_type1Tables[k];
        entry.readable = ReadLteCaV5Type1StepTable(
            areaBytes(kLteCaV5Type1StepTablesAt + k * kLteCaV5Type1StepTableBytes,
                      kLteCaV5Type1StepTableBytes),
            &entry.table, &entry.why);
    }
    m_type2Tables.assign(kLteCaV5Type2StepTableCount, Type2Table{});
    for (size_t k = 0; k < m_type2Tables.size(); ++k) {
        Type2Table& entry = m_type2Tables[k];
        entry.readable = ReadLteCaV5Type2StepTable(
            areaBytes(kLteCaV5Type2StepTablesAt + k * kLteCaV5Type2StepTableBytes,
                      kLteCaV5Type2StepTableBytes),
            &entry.table, &entry.why);
    }
}

void CLteAgcCaV5Class::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAgcCaV5Class::PopulateInitialValues()");
    CLteAgcCaV3Class::PopulateInitialValues();
    RunLoggingFailures(
        ItemHandleId(), QualifiedName("PopulateInitialValues").c_str(), ItemStatus(), [&] {
            m_partialBandsKnown = GetPartialBandInfo(ItemHandleId());
            if (!m_partialBandsKnown) {
                return;
            }
            for (const RouteElement& element : m_routes) {
                QUOR_LTE_PARTIAL_BAND_ENTRY part{};
                if (!FindRxPartialBand(element.route, &part)) {
                    continue;
                }
                Log(ItemHandleId(),
                    "CLteAgcCaV5Class::PopulateInitialValues() Band:(%2u) Route:(%3u) is partial "
                    "band, StartFreq:(%5u), EndFreq:(%5u)",
                    element.band, element.route, part.startFrequency, part.endFrequency);
                const uint16_t* list = m_records[element.route].type1.dlFrequency;
                const uint16_t* end = list + kLtePathLossFrequencies;
                if (std::find(list, end, part.startFrequency) == end ||
                    std::find(list, end, part.endFrequency) == end) {
                    LogError(ItemHandleId(),
                             "CLteAgcCaV5Class::PopulateInitialValues() start and end frequency "
                             "must both exist in subband list!");
                    ItemStatus().SetError(2002, "Start or end frequency not in subband list");
                    throw ItemStatus();
                }
            }
        });
}

bool CLteAgcCaV5Class::HasOldRfdeCalVersion() const {
    return CapabilityValue(LteItem(kLteItemRfdeCalVersion)) < kOldRfdeCalVersions;
}

int8_t CLteAgcCaV5Class::GetRouteElnaType(uint16_t route, uint8_t pathSel) const {
    return route < kLteCaV5Routes && pathSel < 3 ? m_paths->elnaType[route][pathSel] : 0;
}

int8_t CLteAgcCaV5Class::GetRoutePathAttribute(uint16_t route, uint8_t pathSel) const {
    return route < kLteCaV5Routes && pathSel < 3 ? m_paths->attribute[route][pathSel] : 0;
}

int8_t CLteAgcCaV5Class::GetRouteStepTableIndex(uint16_t route, uint8_t pathSel) const {
    return route < kLteCaV5Routes && pathSel < 3 ? m_paths->stepTableIndex[route][pathSel] : 0;
}

const LteCaV5Type1StepTable* CLteAgcCaV5Class::Type1Of(uint16_t route, uint8_t pathSel) const {
    const int8_t index = GetRouteStepTableIndex(route, pathSel);
    if (index < 0 || static_cast<size_t>(index) >= m_type1Tables.size() ||
        !m_type1Tables[static_cast<size_t>(index)].readable) {
        return nullptr;
    }
    return &m_type1Tables[static_cast<size_t>(index)].table;
}

const LteCaV5Type2StepTable* CLteAgcCaV5Class::Type2Of(uint16_t route, uint8_t pathSel) const {
    const int8_t index = GetRouteStepTableIndex(route, pathSel);
    if (index < 0 || static_cast<size_t>(index) >= m_type2Tables.size() ||
        !m_type2Tables[static_cast<size_t>(index)].readable) {
        return nullptr;
    }
    return &m_type2Tables[static_cast<size_t>(index)].table;
}

uint8_t CLteAgcCaV5Class::GetType1StepCount(uint16_t route, uint8_t powerMode) const {
    const LteCaV5Type1StepTable* table = Type1Of(route, 0);
    return table != nullptr && powerMode < 2 ? table->steps[powerMode] : 0;
}

int16_t CLteAgcCaV5Class::GetType1StepCellPower(uint16_t route, uint8_t powerMode,
                                                uint8_t step) const {
    const LteCaV5Type1StepTable* table = Type1Of(route, 0);
    return table != nullptr && powerMode < 2 && step < kLteCaV5SingleSteps
               ? table->cellPower[powerMode][step]
               : 0;
}

uint8_t CLteAgcCaV5Class::GetPartialOnStepCount(uint16_t route, uint8_t pathSel,
                                                uint8_t powerMode) const {
    const LteCaV5Type2StepTable* table = Type2Of(route, pathSel);
    return table != nullptr && powerMode < 2 ? table->partialOnSteps[powerMode] : 0;
}

int16_t CLteAgcCaV5Class::GetPartialOnStepCellPower(uint16_t route, uint8_t pathSel,
                                                    uint8_t powerMode, uint8_t step) const {
    const LteCaV5Type2StepTable* table = Type2Of(route, pathSel);
    return table != nullptr && powerMode < 2 && step < kLteCaV5SingleSteps
               ? table->partialOnCellPower[powerMode][step]
               : 0;
}

uint8_t CLteAgcCaV5Class::GetGainByGainStepCount(uint16_t route, uint8_t pathSel,
                                                 uint8_t powerMode) const {
    const LteCaV5Type2StepTable* table = Type2Of(route, pathSel);
    return table != nullptr && powerMode < 2 ? table->gbgSteps[powerMode] : 0;
}

int16_t CLteAgcCaV5Class::GetGainByGainStepCellPower(uint16_t route, uint8_t pathSel,
                                                     uint8_t powerMode, uint8_t step) const {
    const LteCaV5Type2StepTable* table = Type2Of(route, pathSel);
    return table != nullptr && powerMode < 2 && step < kLteCaV5GbgSteps
               ? table->gbgCellPower[powerMode][step]
               : 0;
}

std::pair<uint8_t, uint8_t> CLteAgcCaV5Class::GetGainByGainLnaModePair(uint16_t route,
                                                                       uint8_t pathSel,
                                                                       uint8_t powerMode,
                                                                       uint8_t step) const {
    const LteCaV5Type2StepTable* table = Type2Of(route, pathSel);
    if (table == nullptr || powerMode > 1 || step >= kLteCaV5GbgSteps) {
        return {0, 0};
    }
    return {table->gbgFirstLnaMode[powerMode][step], table->gbgSecondLnaMode[powerMode][step]};
}

void CLteAgcCaV5Class::CheckRouteSteps(uint16_t route, uint8_t type, uint8_t pathSel) {
    const std::string what = "route " + std::to_string(route) + ": ";
    const auto refuse = [&](const std::string& why) { Fail(4005, "CheckRouteSteps", what + why); };
    const auto index = [&](uint8_t path) { return GetRouteStepTableIndex(route, path); };
    if (type == 1) {
        if (Type1Of(route, 0) == nullptr) {
            const int8_t k = index(0);
            refuse(k >= 0 && static_cast<size_t>(k) < m_type1Tables.size()
                       ? m_type1Tables[static_cast<size_t>(k)].why
                       : "no type-1 step table " + std::to_string(k));
        }
        return;
    }
    const uint8_t first = pathSel == 1 ? 1 : 0;
    const uint8_t end = pathSel == 0 ? 1 : 2;
    for (uint8_t path = first; path < end; ++path) {
        if (Type2Of(route, path) == nullptr) {
            const int8_t k = index(path);
            refuse(k >= 0 && static_cast<size_t>(k) < m_type2Tables.size()
                       ? m_type2Tables[static_cast<size_t>(k)].why
                       : "no type-2 step table " + std::to_string(k));
        }
        // The instrument lists so many low-power gain-by-gain cells and power runs.
        if (GetGainByGainStepCount(route, path, 1) > kLteCaV5InstrumentLpmGbgCells) {
            refuse("low-power gain-by-gain steps beyond the instrument's 7");
        }
    }
}

void CLteAgcCaV5Class::ArrangeRxCalibraitonPlanByInstrumentLimit(
    uint16_t maxRxSteps, uint8_t bandIndex, std::vector<LteCaV2RouteGroup>& out) {
    Log(ItemHandleId(), "CLteAgcCaV5Class::ArrangeRxCalibraitonPlanByInstrumentLimit(%d)",
        maxRxSteps);
    const std::vector<LteCaRouteEntrySteps> entries =
        BandRouteEntries(bandIndex, kGroupedRoutes, kGroupedRoutes);
    out = GroupRouteEntriesByInstrumentLimit(maxRxSteps, entries, kLteCaV5Type1PlanRecords,
                                             kLteCaV5Type2PlanRecords);
}

void CLteAgcCaV5Class::RequireCarkit(uint8_t carkit, const char* operation) {
    if (carkit >= kLteCaCarkits) {
        LogError(ItemHandleId(), "%s() car kit %d has no RF connection set",
                 QualifiedName(operation).c_str(), carkit);
        Fail(3000, operation, ErrorDetailInvalidEnum("ucCarkit"));
    }
}

void CLteAgcCaV5Class::ArrangeRxCalibraitonPlanByInstrumentLimitByPort(
    uint16_t maxRxSteps, uint8_t bandIndex, LteCaCarkitGroups& groups,
    CMmrfCarkitMappingAgent& carkits) {
    Log(ItemHandleId(), "CLteAgcCaV5Class::ArrangeRxCalibraitonPlanByInstrumentLimitByPort(%d)",
        maxRxSteps);
    for (auto& list : groups) {
        list.clear();
    }
    std::vector<LteCaCarkitRouteEntry> entries;
    size_t type1 = 0;
    size_t type2 = 0;
    const uint8_t paths = m_skipRxdPathCheck ? 1 : 2;
    for (const RouteElement& element : m_routes) {
        if (element.bandIndex != bandIndex) {
            continue;
        }
        Owner().CheckIfUserTerminate();
        const uint16_t route = element.route;
        (element.type == 1 ? type1 : type2) += 1;
        for (uint8_t path = 0; path < paths; ++path) {
            CheckRouteSteps(route, element.type, path);
            const uint8_t carkit = carkits.GetCarkit(route, path == 0 ? 1 : 2);
            entries.push_back(
                {carkit, {{route, element.type, path}, EntrySteps(route, element.type, path)}});
        }
    }
    RequireGroupedRoutes(bandIndex, type1, type2, kGroupedRoutes, kGroupedRoutes);
    uint8_t bad = 0;
    if (!GroupRouteEntriesByCarkit(maxRxSteps, entries, kLteCaV5Type1PlanRecords,
                                   kLteCaV5Type2PlanRecords, &groups, &bad)) {
        RequireCarkit(bad, "ArrangeRxCalibraitonPlanByInstrumentLimitByPort");
    }
}

bool CLteAgcCaV5Class::SkipsRxSubband(uint16_t band, uint16_t route, uint16_t dlFrequency) {
    QUOR_LTE_PARTIAL_BAND_ENTRY part{};
    if (!m_partialBandsKnown || !FindRxPartialBand(route, &part) ||
        (dlFrequency >= part.startFrequency && dlFrequency <= part.endFrequency)) {
        return false;
    }
    Log(ItemHandleId(), "DL Freq (%d) is not supported by Band (%d) Route (%d), bypass it",
        dlFrequency, band, route);
    return true;
}

double CLteAgcCaV5Class::RouteDiversityCableLoss(uint16_t route, uint16_t band,
                                                 uint16_t dlFrequency) {
    double loss = 0.0;
    // The sweep leaves the diversity cable uncompensated: the instrument knows its loss
    // against the main path's for the route's two car kits.
    if (!TwoPortRun() && m_carkits != nullptr) {
        const uint8_t main = m_carkits->GetCarkit(route, 1);
        const uint8_t diversity = m_carkits->GetCarkit(route, 2);
        Calls().VANTIX_LTE_GetRxCableLoss_V2_r(static_cast<int>(ItemHandleId()), band, dlFrequency,
                                               main, diversity, &loss);
        JudgeInstrumentReading(ItemHandleId(), ItemStatus(), "VANTIX_LTE_GetRxCableLoss_V2_r", loss,
                               kCableLossReadingDb);
    }
    return loss;
}

uint32_t CLteAgcCaV5Class::RecordCarkit(uint16_t route, uint16_t pathMask, bool isRx) {
    // A diversity-only record is served by the diversity path's car kit.
    const uint32_t kind = (pathMask & 3u) == 2u ? 2 : (isRx ? 1 : 0);
    return m_planCarkits->GetCarkit(route, kind);
}

}  // namespace QUORCalibrationLibrary
