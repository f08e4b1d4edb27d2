// The fast-hopping part of CLteAgcCaV3Class: the step tables of its routes, the grouping of a
// band's routes, the band plan's DUT and instrument parts, and the evaluation of the results.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_ca_v3_class.h"
#include "items/lte/quor_cal_lte_fhc_rx_rpt_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// Turns the step tables of a band's routes into grouping entries, phone plan records and
// instrument cells, then turns the RSSI the sweep brings back into path losses in m_records.
// Grouping, plan and evaluation all draw on the same virtual step getters, so step n means the
// same measurement throughout. CheckRouteSteps runs while grouping and again while filling the
// plan, and the evaluation relies on it for its table indexes and reference modes. A plan has to
// be arranged before its results are evaluated, and normal-mode losses come before the low-power
// ones derived from them. Powers, RSSI and losses are integers in 1/32 dB.
constexpr uint8_t kFirstLpmMode = 3;  // the phone's first LPM step measures LNA mode 3
// Fills the LNA-mode column of the carrier that is not active in a partial-on report row.
constexpr uint8_t kNotApplicable = 255;

// Bit 0 stands for the main path and bit 1 for diversity, so selectors 0, 1 and 2 give masks 1, 2
// and 3. PathSelOfMask turns them back.
uint16_t PathMask(uint8_t pathSel) {
    return pathSel == 0 ? 1 : pathSel == 1 ? 2 : 3;
}

// Both bits are tested first because mask 3 also has the main bit set. Bits above the lowest two
// are ignored, and a mask with neither bit gives selector 1.
uint8_t PathSelOfMask(uint16_t mask) {
    return (mask & 3u) == 3u ? 2 : (mask & 1u) != 0 ? 0 : 1;
}

bool IsBypass(int8_t type) {
    return type == 3 || type == 4;
}

// The gain-by-gain pairs whose derived LPM loss takes the (4, 4) pair's difference (the others
// take the (3, 3) pair's), by the path's eLNA type and carrier.
bool UsesD44(int8_t elnaType, uint8_t srx, uint8_t first, uint8_t second) {
    // The pairs are written as carrier 0 sees them and are swapped for carrier 1: (4, 0) matches
    // for carrier 0, while carrier 1 matches (0, 4).
    static constexpr uint8_t kPairs[4][2] = {{4, 0}, {4, 2}, {5, 1}, {5, 3}};
    // A bypass type uses just the first two rows, so the order of the table matters: (5, 1) on
    // carrier 0 takes the (4, 4) difference without a bypass and the (3, 3) difference with one.
    const size_t count = IsBypass(elnaType) ? 2 : 4;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t a = srx == 0 ? kPairs[k][0] : kPairs[k][1];
        const uint8_t b = srx == 0 ? kPairs[k][1] : kPairs[k][0];
        if (a == first && b == second) {
            return true;
        }
    }
    return false;
}

// The pairs the phone measures in LPM itself; their LPM loss is never derived.
bool IsLpmMeasuredPair(int8_t elnaType, uint8_t first, uint8_t second) {
    // The pair (6, 6) counts as measured behind a bypass only; for the other types its LPM loss is
    // derived like that of any unequal pair.
    return first == second &&
           (first == 3 || first == 4 || first == 5 || (first == 6 && IsBypass(elnaType)));
}

}  // namespace

// A route or selector out of range reads as type 0, which is also a real type, so a caller cannot
// tell the two apart and has to check route numbers itself, as FillDutRecords does.
int8_t CLteAgcCaV3Class::GetRouteElnaType(uint16_t route, uint8_t pathSel) const {
    return route < kLteCaV3Routes && pathSel < 3 ? m_elnaType[route][pathSel] : 0;
}

bool CLteAgcCaV3Class::IsElnaBypassType(uint16_t route, uint8_t pathSel) const {
    return IsBypass(GetRouteElnaType(route, pathSel));
}

// True makes BandRouteEntries split a type-2 route into one entry per path, because the type-2
// step tables hang on the eLNA type of a single path.
bool CLteAgcCaV3Class::IsRouteElnaTypeDifferent(uint16_t route) const {
    return GetRouteElnaType(route, 0) != GetRouteElnaType(route, 1);
}

// A type-1 table belongs to the pair of main and diversity types, since both paths are measured
// with one shared list of steps.
const LteCaV3Type1StepTable* CLteAgcCaV3Class::Type1Table(uint16_t route) const {
    const int8_t main = GetRouteElnaType(route, 0);
    const int8_t diversity = GetRouteElnaType(route, 1);
    // The types are signed, so negative values are refused as well before they are used as array
    // indexes.
    if (main < 0 || diversity < 0 || main >= static_cast<int8_t>(kLteCaV3ElnaTypes) ||
        diversity >= static_cast<int8_t>(kLteCaV3ElnaTypes)) {
        return nullptr;
    }
    return &m_steps.type1[main][diversity];
}

// A type-2 table hangs on one path's type alone, so selector 2 gives the entry stored for both
// paths together.
const LteCaV3Type2StepMode* CLteAgcCaV3Class::Type2Table(uint16_t route, uint8_t pathSel,
                                                         uint8_t powerMode) const {
    const int8_t type = GetRouteElnaType(route, pathSel);
    if (type < 0 || type >= static_cast<int8_t>(kLteCaV3ElnaTypes) || powerMode > 1) {
        return nullptr;
    }
    return &m_steps.type2[type].mode[powerMode];
}

// The count is returned as the table holds it, without a clamp to the array size; CheckRouteSteps
// is what refuses a count that is too large.
uint8_t CLteAgcCaV3Class::GetType1StepCount(uint16_t route, uint8_t powerMode) const {
    const LteCaV3Type1StepTable* table = Type1Table(route);
    return table != nullptr && powerMode < 2 ? table->count[powerMode] : 0;
}

// The step is held against the array size and not against the count, so a step past the count
// returns whatever the table holds there. Callers loop up to the count or blank the rest, as
// FillDutRecords does for type 1.
int16_t CLteAgcCaV3Class::GetType1StepCellPower(uint16_t route, uint8_t powerMode,
                                                uint8_t step) const {
    const LteCaV3Type1StepTable* table = Type1Table(route);
    return table != nullptr && powerMode < 2 && step < kLteCaV3SingleSteps
               ? table->cellPower[powerMode][step]
               : 0;
}

// This is the number of steps for one carrier. Both carriers run the same list, so EntrySteps
// counts it twice.
uint8_t CLteAgcCaV3Class::GetPartialOnStepCount(uint16_t route, uint8_t pathSel,
                                                uint8_t powerMode) const {
    const LteCaV3Type2StepMode* table = Type2Table(route, pathSel, powerMode);
    return table != nullptr ? table->partialOnCount : 0;
}

// In normal mode step i measures LNA mode i; in LPM step i measures mode i + 3, which is how the
// evaluation pairs powers with modes.
int16_t CLteAgcCaV3Class::GetPartialOnStepCellPower(uint16_t route, uint8_t pathSel,
                                                    uint8_t powerMode, uint8_t step) const {
    const LteCaV3Type2StepMode* table = Type2Table(route, pathSel, powerMode);
    return table != nullptr && step < kLteCaV3SingleSteps ? table->partialOnCellPower[step] : 0;
}

// Counts single steps, including neighbours of equal power. CountGainByGainCellPowerChanges gives
// the smaller or equal number of powers the instrument plays.
uint8_t CLteAgcCaV3Class::GetGainByGainStepCount(uint16_t route, uint8_t pathSel,
                                                 uint8_t powerMode) const {
    const LteCaV3Type2StepMode* table = Type2Table(route, pathSel, powerMode);
    return table != nullptr ? table->gainByGainCount : 0;
}

int16_t CLteAgcCaV3Class::GetGainByGainStepCellPower(uint16_t route, uint8_t pathSel,
                                                     uint8_t powerMode, uint8_t step) const {
    const LteCaV3Type2StepMode* table = Type2Table(route, pathSel, powerMode);
    return table != nullptr && step < kLteCaV3GainByGainSteps ? table->gainByGainCellPower[step]
                                                              : 0;
}

// The pair {0, 0} for an unknown table or step is also a real pair, so callers have to stay below
// the step count.
std::pair<uint8_t, uint8_t> CLteAgcCaV3Class::GetGainByGainLnaModePair(uint16_t route,
                                                                       uint8_t pathSel,
                                                                       uint8_t powerMode,
                                                                       uint8_t step) const {
    const LteCaV3Type2StepMode* table = Type2Table(route, pathSel, powerMode);
    if (table == nullptr || step >= kLteCaV3GainByGainSteps) {
        return {0, 0};
    }
    return {table->pair[step][0], table->pair[step][1]};
}

// The first step always opens a run, whatever its power.
uint8_t CLteAgcCaV3Class::CountGainByGainCellPowerChanges(uint16_t route, uint8_t pathSel,
                                                          uint8_t powerMode) const {
    // Only neighbouring steps are compared. Powers of -1600, -1600, -1920, -1600 make three runs,
    // because the last -1600 does not join the first run. FillType2Cells builds its list by the
    // same rule, and the two have to stay in agreement or the planned step count drifts from the
    // cells.
    uint8_t runs = 0;
    const uint8_t count = GetGainByGainStepCount(route, pathSel, powerMode);
    // Stops at the array size as well, because the cell-power getter answers 0 beyond it and would
    // add a false run.
    for (uint8_t i = 0; i < count && i < kLteCaV3GainByGainSteps; ++i) {
        if (i == 0 || GetGainByGainStepCellPower(route, pathSel, powerMode, i) !=
                          GetGainByGainStepCellPower(route, pathSel, powerMode, i - 1)) {
            ++runs;
        }
    }
    return runs;
}

void CLteAgcCaV3Class::CheckRouteSteps(uint16_t route, uint8_t type, uint8_t pathSel) {
    const std::string what = "route " + std::to_string(route) + ": ";
    if (type == 1) {
        // One bypassed path is enough to give the whole route seven normal modes, as the two paths
        // share a list. EvaluateCaType1Table makes the same test, and the two must change
        // together.
        const bool bypass = IsElnaBypassType(route, 0) || IsElnaBypassType(route, 1);
        const uint8_t hpm = GetType1StepCount(route, 0);
        // LPM has to reach from mode 3 to the last normal mode: modes 0..5 need three LPM steps
        // (3, 4, 5), and modes 0..6 need four.
        const uint8_t lpm = GetType1StepCount(route, 1);
        // The evaluation reads HPM modes 0..5 (0..6 behind a bypass) and LPM from mode 3 up.
        if (Type1Table(route) == nullptr || hpm > kLteCaV3SingleSteps ||
            lpm > kLteCaV3SingleSteps || hpm < (bypass ? 7 : 6) || lpm < (bypass ? 4 : 3)) {
            Fail(4005, "CheckRouteSteps", what + "type-1 steps the item cannot evaluate");
        }
        // A type-1 route is judged as a whole, so the path selector has no effect on it.
        return;
    }
    // Selector 0 gives the range [0, 1), 1 gives [1, 2) and 2 gives [0, 2). With selector 2 each
    // path is checked against its own eLNA type.
    const uint8_t first = pathSel == 1 ? 1 : 0;
    const uint8_t end = pathSel == 0 ? 1 : 2;
    for (uint8_t path = first; path < end; ++path) {
        // Testing power mode 0 covers LPM too, since whether a table exists depends on the eLNA
        // type for both valid power modes.
        if (Type2Table(route, path, 0) == nullptr) {
            Fail(4005, "CheckRouteSteps", what + "eLNA type without step tables");
        }
        const uint8_t partial = GetPartialOnStepCount(route, path, 0);
        const uint8_t partialLpm = GetPartialOnStepCount(route, path, 1);
        const uint8_t gbg = GetGainByGainStepCount(route, path, 0);
        const uint8_t gbgLpm = GetGainByGainStepCount(route, path, 1);
        // The counts later bound loops over fixed arrays in the plan records and the results, so
        // they are refused here rather than cut short, which would leave modes without a loss.
        if (partial > kLteCaV3SingleSteps || partialLpm > kLteCaV3SingleSteps ||
            gbg > kLteCaV3GainByGainSteps || gbgLpm > kLteCaV3LpmGainByGainCells) {
            Fail(4005, "CheckRouteSteps", what + "type-2 steps beyond the plan records");
        }
        // Partial-on LPM modes from 3 up are measured, the lower ones derived from mode 3.
        if (partial > 0 && (partial <= kFirstLpmMode || partialLpm + kFirstLpmMode < partial)) {
            // Reached when one to three normal steps leave out mode 3 itself, or when LPM stops
            // short of the last normal mode: seven normal steps need four LPM steps, because 3 + 3
            // is less than 7. A route with no partial-on steps passes.
            Fail(4005, "CheckRouteSteps", what + "reference LNA mode not measured");
        }
        // The flags are collected over both complete lists and judged afterwards, because a
        // reference pair may stand later in the list than the pairs that need it.
        bool hpm33 = false;
        bool hpm44 = false;
        bool needs33 = false;
        bool needs44 = false;
        const int8_t elna = GetRouteElnaType(route, path);
        for (uint8_t i = 0; i < gbg; ++i) {
            const auto [a, b] = GetGainByGainLnaModePair(route, path, 0, i);
            // The modes become indexes of the gain-by-gain loss table during evaluation, so a mode
            // beyond the table has to stop here.
            if (a >= kLteCaV3LnaModes || b >= kLteCaV3LnaModes) {
                Fail(4005, "CheckRouteSteps", what + "LNA mode pair beyond mode 6");
            }
            hpm33 = hpm33 || (a == 3 && b == 3);
            hpm44 = hpm44 || (a == 4 && b == 4);
            // A pair with a measured LPM loss needs no reference difference, so it raises no
            // demand.
            if (!IsLpmMeasuredPair(elna, a, b)) {
                // Both carriers are asked because they can need different references for one pair:
                // (4, 0) takes the (4, 4) difference on carrier 0 and the (3, 3) difference on
                // carrier 1.
                for (uint8_t srx = 0; srx < kLteCaV3Srx; ++srx) {
                    (UsesD44(elna, srx, a, b) ? needs44 : needs33) = true;
                }
            }
        }
        bool lpm33 = false;
        bool lpm44 = false;
        for (uint8_t i = 0; i < gbgLpm; ++i) {
            const auto [a, b] = GetGainByGainLnaModePair(route, path, 1, i);
            if (a >= kLteCaV3LnaModes || b >= kLteCaV3LnaModes) {
                Fail(4005, "CheckRouteSteps", what + "LNA mode pair beyond mode 6");
            }
            lpm33 = lpm33 || (a == 3 && b == 3);
            lpm44 = lpm44 || (a == 4 && b == 4);
        }
        // A difference is normal-mode loss less LPM loss, so a reference pair counts only if it is
        // in both lists. A reference that no pair needs may be missing.
        if ((needs33 && !(hpm33 && lpm33)) || (needs44 && !(hpm44 && lpm44))) {
            Fail(4005, "CheckRouteSteps", what + "reference LNA mode not measured");
        }
    }
}

// The result has to match the cells that FillType1Cells and FillType2Cells put out over all
// sub-bands, since the grouping holds it against the Rx step limit.
uint16_t CLteAgcCaV3Class::EntrySteps(uint16_t route, uint8_t type, uint8_t pathSel) const {
    // The route is used as an index without a check, so callers pass a route that is known to the
    // item.
    const uint32_t subbands = m_routeSubbands[route];
    if (type == 1) {
        // With 3 sub-bands, 6 normal and 3 LPM steps, the route takes 3 * (6 + 3) = 27 steps.
        return static_cast<uint16_t>(subbands *
                                     (GetType1StepCount(route, 0) + GetType1StepCount(route, 1)));
    }
    // Partial-on steps are doubled below because each carrier is measured alone in turn. Normal
    // gain-by-gain steps count by run of equal power, LPM ones singly: 2 sub-bands with 11
    // partial-on steps, 5 runs and 4 LPM steps take 2 * (22 + 5 + 4) = 62.
    const uint32_t partial =
        GetPartialOnStepCount(route, pathSel, 0) + GetPartialOnStepCount(route, pathSel, 1);
    return static_cast<uint16_t>(subbands *
                                 (2 * partial + CountGainByGainCellPowerChanges(route, pathSel, 0) +
                                  GetGainByGainStepCount(route, pathSel, 1)));
}

std::vector<LteCaRouteEntrySteps> CLteAgcCaV3Class::BandRouteEntries(uint8_t bandIndex,
                                                                     size_t type1Routes,
                                                                     size_t type2Routes) {
    std::vector<LteCaRouteEntrySteps> entries;
    size_t type1 = 0;
    size_t type2 = 0;
    // With the diversity check switched off, entries name the main path alone, so neither the plan
    // nor the step count includes diversity.
    const uint8_t both = m_skipRxdPathCheck ? 0 : 2;
    for (const RouteElement& element : m_routes) {
        if (element.bandIndex != bandIndex) {
            continue;
        }
        // Gives the user a chance to stop between routes; the same call in the loops further down
        // has the same purpose.
        Owner().CheckIfUserTerminate();
        const uint16_t route = element.route;
        // Any element that is not type 1 goes on below as a type-2 route.
        if (element.type == 1) {
            ++type1;
            // The check comes before EntrySteps, so a route with unusable tables never reaches the
            // grouping with a step count.
            CheckRouteSteps(route, 1, both);
            entries.push_back({{route, 1, both}, EntrySteps(route, 1, both)});
            continue;
        }
        ++type2;
        // A split route counts once against the route limit, yet its two entries each take a
        // type-2 record of their own later, and the grouping may part them.
        if (IsRouteElnaTypeDifferent(route)) {
            for (uint8_t path = 0; path < (m_skipRxdPathCheck ? 1 : 2); ++path) {
                CheckRouteSteps(route, 2, path);
                entries.push_back({{route, 2, path}, EntrySteps(route, 2, path)});
            }
        } else {
            CheckRouteSteps(route, 2, both);
            // The main path's step count stands for both paths here, because the two eLNA types
            // are equal in this branch.
            entries.push_back({{route, 2, both}, EntrySteps(route, 2, 0)});
        }
    }
    // Runs after the whole band has been counted, so the limit is judged on the band's totals
    // before any entry is handed out.
    RequireGroupedRoutes(bandIndex, type1, type2, type1Routes, type2Routes);
    return entries;
}

void CLteAgcCaV3Class::RequireGroupedRoutes(uint8_t bandIndex, size_t type1, size_t type2,
                                            size_t type1Routes, size_t type2Routes) {
    // A route the sweep leaves out would be written with its initial values as if calibrated.
    if (type1 > type1Routes || type2 > type2Routes) {
        Fail(3000, "ArrangeRxCalibraitonPlanByInstrumentLimit",
             "band " + std::to_string(BandNumber(bandIndex)) + " has more than " +
                 std::to_string(type1Routes) + " type-1 or " + std::to_string(type2Routes) +
                 " type-2 routes");
    }
}

void CLteAgcCaV3Class::DecorateGainByGainRow(CQUORCalLteFhcRxRptHelper::Row& /*row*/,
                                             uint16_t /*route*/, uint8_t /*path*/, uint8_t /*srx*/,
                                             uint8_t /*step*/) const {}

void CLteAgcCaV3Class::ArrangeRxCalibraitonPlanByInstrumentLimit(
    uint16_t maxRxSteps, uint8_t bandIndex, std::vector<LteCaV2RouteGroup>& out) {
    Log(ItemHandleId(), "CLteAgcCaV3Class::ArrangeRxCalibraitonPlanByInstrumentLimit()");
    const std::vector<LteCaRouteEntrySteps> entries =
        BandRouteEntries(bandIndex, kLteCaV2Type1Records, kLteCaV2Type2Records);
    const std::vector<LteCaV2RouteGroup> groups = GroupRouteEntriesByInstrumentLimit(
        maxRxSteps, entries, kLteCaV3InstrumentType1, kLteCaV3InstrumentType2);
    // Groups are appended behind what `out` already holds, so a caller can collect the groups of
    // several bands in one list.
    out.insert(out.end(), groups.begin(), groups.end());
}

// The phone part has to come first: the instrument part reads the header counts, the sub-band
// count and the records that it fills.
void CLteAgcCaV3Class::ArrangeCalibrationPlan(LteFhcCaV3BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV3Class::ArrangeCalibrationPlan()");
    ArrangeDutCalibrationPlan(plan);
    ArrangeInstCalibrationPlan(plan);
}

void CLteAgcCaV3Class::ArrangeDutCalibrationPlan(LteFhcCaV3BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV3Class::ArrangeDutCalibrationPlan()");
    // Both values are used unchecked from here on, the band index to look up the band's sub-band
    // count and the route count to walk the plan's route array.
    if (plan.bandIndex >= kLteBandIndexLimit || plan.routeCount > kLteCaV3PlanRoutes) {
        Fail(3000, "ArrangeDutCalibrationPlan", "band plan beyond its band list or route entries");
    }
    // Selector 0 picks the first header and any other value the second. The instrument part and
    // both evaluations choose in the same way, so the selector must keep its value from here until
    // the results are evaluated.
    LteFhcCaV3RxHeader& header = plan.rxHeader[plan.rxHeaderSelector == 0 ? 0 : 1];
    header.band = BandNumber(plan.bandIndex);
    // Every record needs the instrument's downlink cells: no more than its sub-records.
    const DutRecordRoom room{plan.type1Record, kLteCaV3InstrumentType1, plan.type2Record,
                             kLteCaV3InstrumentType2};
    const DutRecordCounts counts = FillDutRecords(plan.routes, plan.routeCount, header.band, room);
    // The steps are added to what the plan already holds, so arranging a plan again without
    // clearing it counts them twice.
    plan.rxStepCount = static_cast<uint16_t>(plan.rxStepCount + counts.steps);
    header.type1Count = counts.type1;
    header.type2Count = counts.type2;
    header.subbandCount = m_bandSubbands[plan.bandIndex];
}

// Records are filled in the order of the entries, and the evaluation later pairs result i with
// record i, so this order has to survive the sweep.
CLteAgcCaV3Class::DutRecordCounts CLteAgcCaV3Class::FillDutRecords(
    const LteFhcCaV2PlanRoute* routes, size_t count, uint16_t band, const DutRecordRoom& room) {
    DutRecordCounts counts;
    for (size_t e = 0; e < count; ++e) {
        Owner().CheckIfUserTerminate();
        const LteFhcCaV2PlanRoute entry = routes[e];
        const uint16_t r = entry.route;
        // An entry of another type is passed over without leaving a gap, because the record
        // counters move only when a record is filled.
        if (entry.type != 1 && entry.type != 2) {
            continue;
        }
        // The carrier field holds the path selector here, hence the limit of 2. This test has to
        // precede the lookups below, which index by route and by record count without a check of
        // their own.
        if (r >= m_records.size() || entry.carrier > 2 ||
            (entry.type == 1 && counts.type1 >= room.type1Count) ||
            (entry.type == 2 && counts.type2 >= room.type2Count)) {
            Fail(3000, "ArrangeDutCalibrationPlan",
                 "the band plan holds " + std::to_string(room.type1Count) + " type-1 and " +
                     std::to_string(room.type2Count) + " type-2 routes below " +
                     std::to_string(m_records.size()));
        }
        // Keeps the counts copied below within the record arrays, whether or not the entry came
        // from this item's grouping.
        CheckRouteSteps(r, entry.type, entry.carrier);
        const LteCaV3RouteRecord& source = m_records[r];
        const int16_t* offsets =
            entry.type == 1 ? source.type1.temperatureOffset : source.type2.temperatureOffset;
        if (entry.type == 1) {
            LteFhcCaV3Type1Record& record = room.type1[counts.type1++];
            record.route = r;
            record.band = band;
            record.pathMask = PathMask(entry.carrier);
            std::copy_n(source.type1.dlFrequency, kLtePathLossFrequencies, record.dlFrequency);
            std::copy_n(offsets, kLtePathLossTemperatures, record.temperatureOffset);
            record.hpmSteps = GetType1StepCount(r, 0);
            record.lpmSteps = GetType1StepCount(r, 1);
            // The whole array is written, with zeros past the count, because the getter would
            // return leftover table entries there.
            for (uint8_t i = 0; i < kLteCaV3SingleSteps; ++i) {
                record.hpmCellPower[i] = i < record.hpmSteps ? GetType1StepCellPower(r, 0, i) : 0;
                record.lpmCellPower[i] = i < record.lpmSteps ? GetType1StepCellPower(r, 1, i) : 0;
            }
        } else {
            // Selector 2 reads the main path's tables for both paths. That fits because
            // BandRouteEntries makes a type-2 entry for both paths only when their eLNA types are
            // equal.
            const uint8_t p = entry.carrier;
            LteFhcCaV3Type2Record& record = room.type2[counts.type2++];
            record.route = r;
            record.band = band;
            record.pathMask = PathMask(p);
            std::copy_n(source.type2.dlFrequency, kLtePathLossFrequencies, record.dlFrequency);
            std::copy_n(offsets, kLtePathLossTemperatures, record.temperatureOffset);
            record.partialOnHpmSteps = GetPartialOnStepCount(r, p, 0);
            record.partialOnLpmSteps = GetPartialOnStepCount(r, p, 1);
            record.gainByGainHpmSteps = GetGainByGainStepCount(r, p, 0);
            record.gainByGainLpmSteps = GetGainByGainStepCount(r, p, 1);
            // Type-2 powers are copied to the full array size without blanking, so the step counts
            // above decide which of them are in use.
            for (uint8_t i = 0; i < kLteCaV3SingleSteps; ++i) {
                record.partialOnHpmCellPower[i] = GetPartialOnStepCellPower(r, p, 0, i);
                record.partialOnLpmCellPower[i] = GetPartialOnStepCellPower(r, p, 1, i);
            }
            for (uint8_t i = 0; i < kLteCaV3GainByGainSteps; ++i) {
                record.gainByGainHpmCellPower[i] = GetGainByGainStepCellPower(r, p, 0, i);
                record.gainByGainLpmCellPower[i] = GetGainByGainStepCellPower(r, p, 1, i);
            }
        }
        // Uses the same step count as the grouping, so the plan's total agrees with the limit the
        // group was closed on.
        counts.steps += EntrySteps(r, entry.type, entry.carrier);
    }
    return counts;
}

// The cells and their counts are appended to, not overwritten, so the plan's instrument sub-bands
// have to arrive with their counts at zero.
void CLteAgcCaV3Class::ArrangeInstCalibrationPlan(LteFhcCaV3BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV3Class::ArrangeInstCalibrationPlan()");
    const LteFhcCaV3RxHeader& header = plan.rxHeader[plan.rxHeaderSelector == 0 ? 0 : 1];
    plan.instrumentBand = BandNumber(plan.bandIndex);
    plan.instrumentDriverByte = plan.driverByte;
    plan.instrumentSubbandCount = header.subbandCount;
    // Each sub-band repeats the same list of powers per route; what changes from one to the next
    // is the downlink frequency.
    for (size_t s = 0; s < header.subbandCount && s < kLtePathLossFrequencies; ++s) {
        LteFhcCaV3InstrumentSubband& subband = plan.instrumentSubband[s];
        subband.frequencyOffset = m_frequencyOffset;
        subband.secondOffset = 0;
        for (size_t r = 0; r < header.type1Count && r < kLteCaV3InstrumentType1; ++r) {
            const LteFhcCaV3Type1Record& record = plan.type1Record[r];
            // A sub-band has a single frequency for all its records, so the value of the last
            // record written is the one that stays.
            subband.dlFrequency = record.dlFrequency[s];
            FillType1Cells(subband.type1[r], record.route);
            ++subband.type1Count;
        }
        for (size_t r = 0; r < header.type2Count && r < kLteCaV3InstrumentType2; ++r) {
            const LteFhcCaV3Type2Record& record = plan.type2Record[r];
            const uint16_t route = record.route;
            // The phone record keeps a path mask and no selector, so the selector for the step
            // getters is taken back from the mask.
            const uint8_t p = PathSelOfMask(record.pathMask);
            subband.dlFrequency = record.dlFrequency[s];
            FillType2Cells(subband.type2[r], route, p);
            ++subband.type2Count;
        }
    }
}

int16_t CLteAgcCaV3Class::MeasuredLoss(int16_t* entry, int16_t cellPower, int16_t rssi,
                                       uint8_t path, double cableLoss, const char* operation,
                                       const char* detail, bool logged) {
    // The sweep leaves the diversity cable uncompensated: its loss comes off the path's loss,
    // as the RSSI it would have read without the cable.
    const double cable = path == 1 ? std::trunc(32.0 * cableLoss) : 0.0;
    // A cell power of -1920 (-60 dBm), a diversity RSSI of -2240 (-70 dBm) and a cable loss of 0.5
    // dB give -1920 - (-2240 + 16) = 304, a loss of 9.5 dB. The cable term is cut toward zero, so
    // 0.33 dB counts as 10 and not 11. On the main path it is zero.
    StoreEntry(entry, static_cast<double>(cellPower) - (rssi + cable), operation, detail, logged);
    // Reads the table entry back, so the report shows the loss as it was stored.
    return *entry;
}

void CLteAgcCaV3Class::EvaluateCalibrationResult(const LteFhcCaV3BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV3Class::EvaluateCalibrationResult()");
    EvaluateCaType1CalibrationResult(plan);
    EvaluateCaType2CalibrationResult(plan);
}

void CLteAgcCaV3Class::EvaluateCaType1CalibrationResult(const LteFhcCaV3BandPlan& plan) {
    // Without results the losses of the routes stay as they were.
    if (plan.type1ResultCount == 0) {
        return;
    }
    const LteFhcCaV3RxHeader& header = plan.rxHeader[plan.rxHeaderSelector == 0 ? 0 : 1];
    const uint16_t band = BandNumber(plan.bandIndex);
    Log(ItemHandleId(), "CLteAgcCaV3Class::EvaluateCaType1CalibrationResult() Band %d", band);
    // The smallest of the three counts wins: a result needs a record that was planned, and neither
    // index may pass the plan's sub-records.
    const size_t count =
        std::min<size_t>({plan.type1ResultCount, header.type1Count, kLteCaV3InstrumentType1});
    EvaluateType1Results(plan.type1Result, plan.type1Record, count, band);
}

void CLteAgcCaV3Class::EvaluateType1Results(const LteFhcCaV3Type1Result* results,
                                            const LteFhcCaV3Type1Record* records, size_t count,
                                            uint16_t band) {
    for (size_t i = 0; i < count; ++i) {
        // The route comes from the result and selects the m_records entry the losses go to, while
        // frequencies and cell powers come from the record in the same position. It is therefore
        // checked before anything is stored.
        CheckResult(results[i].route, results[i].frequencyCount, "EvaluateCaType1CalibrationResult",
                    m_records.size());
        EvaluateCaType1Route(records[i], results[i], band);
    }
}

void CLteAgcCaV3Class::EvaluateType2Results(const LteFhcCaV3Type2Result* results,
                                            const LteFhcCaV3Type2Record* records, size_t count,
                                            uint16_t band) {
    for (size_t i = 0; i < count; ++i) {
        // For type 2 the route is taken from the phone record, which all three evaluations below
        // use to select the losses they write.
        CheckResult(records[i].route, results[i].frequencyCount, "EvaluateCaType2CalibrationResult",
                    m_records.size());
        EvaluateCaType2aElnaCalibrationResult(records[i], results[i], band);
        // Has to run before the LPM evaluation, which subtracts a difference from the normal-mode
        // losses stored here.
        EvaluateCaType2ElnaCalibrationResultHPM(records[i], results[i], band);
        EvaluateCaType2bElnaCalibrationResultEnableLPM(records[i], results[i], band);
    }
}

void CLteAgcCaV3Class::EvaluateCaType1Route(const LteFhcCaV3Type1Record& record,
                                            const LteFhcCaV3Type1Result& result, uint16_t band) {
    CQUORCalLteFhcRxRptHelper table(Owner(), ItemHandleId(), band, result.route,
                                    "[LTE AGC Calibration]", "Type1");
    EvaluateCaType1Table(record, result, band, table);
}

// Each sub-band goes through three passes: measured normal modes, measured LPM modes, then LPM
// modes 2..0 derived from the two. The order is fixed, because the derivation reads losses stored
// by the earlier passes.
void CLteAgcCaV3Class::EvaluateCaType1Table(const LteFhcCaV3Type1Record& record,
                                            const LteFhcCaV3Type1Result& result, uint16_t band,
                                            CQUORCalLteFhcRxRptHelper& table) {
    const uint16_t route = result.route;
    const bool bypass = IsElnaBypassType(route, 0) || IsElnaBypassType(route, 1);
    const char* operation = bypass ? "EvaluateCaType1ElnaBypassCalibrationResult"
                                   : "EvaluateCaType1ElnaCalibrationResult";
    Log(ItemHandleId(), "CLteAgcCaV3Class::%s()", operation);
    // Without a bypass mode 6 is neither stored nor reported, and its entries keep their earlier
    // values.
    const uint8_t hpmModes = bypass ? 7 : 6;
    // With the diversity check off, diversity losses are left untouched, although the report rows
    // still show them.
    const uint8_t paths = m_skipRxdPathCheck ? 1 : 2;
    for (size_t f = 0; f < result.frequencyCount; ++f) {
        const uint16_t frequency = record.dlFrequency[f];
        double cableLoss = DiversityCableLoss(band, frequency);
        auto& loss = m_records[route].type1.loss[f];
        const LteFhcCaV3Type1Subband& rssi = result.subband[f];
        // The row reads the losses at the moment it is called, so it may be called only after the
        // losses of that mode have been stored.
        const auto row = [&](uint8_t mode, int16_t power, bool measured, size_t hpmOrLpm) {
            CQUORCalLteFhcRxRptHelper::Row line;
            line.frequency = frequency;
            line.powerDbm = power / 32.0;
            // One RSSI array holds both power modes: places 0..6 are the normal modes and LPM
            // starts at 7 with mode 3, so LPM mode 5 stands at 7 + 5 - 3 = 9. LPM starts at 7 even
            // when mode 6 is not in use.
            const size_t at = hpmOrLpm == kLteCaV3Hpm ? mode : 7 + mode - kFirstLpmMode;
            // A derived row has no measurement behind it and shows 0 for the RSSI. The index above
            // is not used in that case.
            line.mainRssiDbm = measured ? rssi.main[at] / 32.0 : 0.0;
            line.diversityRssiDbm = measured ? rssi.diversity[at] / 32.0 : 0.0;
            line.mainResultDb = loss[0][mode][hpmOrLpm] / 32.0;
            line.diversityResultDb = loss[1][mode][hpmOrLpm] / 32.0;
            line.pccMode = mode;
            table.Add(line);
        };
        for (uint8_t m = 0; m < hpmModes; ++m) {
            Owner().CheckIfUserTerminate();
            for (uint8_t path = 0; path < paths; ++path) {
                MeasuredLoss(&loss[path][m][kLteCaV3Hpm], record.hpmCellPower[m],
                             (path == 0 ? rssi.main : rssi.diversity)[m], path, cableLoss,
                             operation, path == 0 ? "AGC gain offset" : "AGC gain offset RXD");
            }
            row(m, record.hpmCellPower[m], true, kLteCaV3Hpm);
        }
        for (uint8_t k = hpmModes - 1; k >= kFirstLpmMode; --k) {
            Owner().CheckIfUserTerminate();
            if (bypass) {
                cableLoss = DiversityCableLoss(band, frequency);
            }
            // LPM step 0 belongs to mode 3, so modes 3, 4 and 5 take steps 0, 1 and 2.
            const uint8_t step = k - kFirstLpmMode;
            for (uint8_t path = 0; path < paths; ++path) {
                MeasuredLoss(&loss[path][k][kLteCaV3Lpm], record.lpmCellPower[step],
                             (path == 0 ? rssi.main : rssi.diversity)[7 + step], path, cableLoss,
                             operation,
                             path == 0 ? "AGC gain offset LPM" : "AGC gain offset LPM RXD");
            }
        }
        // With a normal loss of 320 and an LPM loss of 288 in mode 3 the difference is 32, and a
        // mode 1 loss of 400 then gives an LPM loss of 368. Both losses of mode 3 are final by
        // now.
        const int d[2] = {loss[0][3][kLteCaV3Hpm] - loss[0][3][kLteCaV3Lpm],
                          loss[1][3][kLteCaV3Hpm] - loss[1][3][kLteCaV3Lpm]};
        // The counter is signed because the loop ends by going below zero, which an unsigned one
        // could not do.
        for (int k = kFirstLpmMode - 1; k >= 0; --k) {
            if (!bypass) {
                // What the log calls D4, H4 and L4 are the values at LNA mode index 3.
                Log(ItemHandleId(),
                    "CLteAgcCaClass::EvaluateCaType1CalibrationResult() (D4 = H4 - L4) Main %d = "
                    "%d - %d , Div %d = %d - %d",
                    d[0], loss[0][3][kLteCaV3Hpm], loss[0][3][kLteCaV3Lpm], d[1],
                    loss[1][3][kLteCaV3Hpm], loss[1][3][kLteCaV3Lpm]);
            }
            for (uint8_t path = 0; path < paths; ++path) {
                StoreEntry(&loss[path][k][kLteCaV3Lpm],
                           static_cast<double>(loss[path][k][kLteCaV3Hpm]) - d[path], operation,
                           path == 0 ? "AGC gain offset LPM" : "AGC gain offset LPM RXD");
            }
        }
        // LPM rows wait until all modes are stored, so the report runs upward from mode 0 although
        // the losses were worked out downward.
        for (uint8_t m = 0; m < hpmModes; ++m) {
            const bool measured = m >= kFirstLpmMode;
            // Derived modes show a cell power of 0, which keeps the step index from being taken
            // below mode 3.
            row(m, measured ? record.lpmCellPower[m - kFirstLpmMode] : 0, measured, kLteCaV3Lpm);
        }
    }
}

// The values are matched to the members of Type2Kind by position: operation, common section, main
// section, diversity section, label.
const CLteAgcCaV3Class::Type2Kind CLteAgcCaV3Class::kPartialOnKind = {
    "EvaluateCaType2aElnaCalibrationResult", "[LTE AGC Type2 partial on Calibration]",
    "[LTE AGC Type2 Main Path partial on Calibration]",
    "[LTE AGC Type2 Div Path partial on Calibration]", "Type2 Partial On"};
const CLteAgcCaV3Class::Type2Kind CLteAgcCaV3Class::kGainByGainHpmKind = {
    "EvaluateCaType2ElnaCalibrationResultHPM", "[LTE AGC Type2 Gbg Calibration]",
    "[LTE AGC Type2 Main Path Gbg Calibration]", "[LTE AGC Type2 Div Path Gbg Calibration]",
    "Type2 NCCA simultaneously"};
const CLteAgcCaV3Class::Type2Kind CLteAgcCaV3Class::kGainByGainLpmKind = {
    "EvaluateCaType2bElnaCalibrationResultEnableLPM", "[LTE AGC Type2 Gbg Lpm Calibration]",
    "[LTE AGC Type2 Main Path Gbg Lpm Calibration]", "[LTE AGC Type2 Div Path Gbg Lpm Calibration]",
    "Type2 NCCA LPM"};

bool CLteAgcCaV3Class::SkipsRxSubband(uint16_t /*band*/, uint16_t /*route*/,
                                      uint16_t /*dlFrequency*/) {
    return false;
}

// The route makes no difference here; the loss depends on band and frequency alone.
double CLteAgcCaV3Class::RouteDiversityCableLoss(uint16_t /*route*/, uint16_t band,
                                                 uint16_t dlFrequency) {
    return DiversityCableLoss(band, dlFrequency);
}

void CLteAgcCaV3Class::ForEachType2Path(const LteFhcCaV3Type2Record& record,
                                        const LteFhcCaV3Type2Result& result, uint16_t band,
                                        const Type2Kind& kind, const Type2Body& body) {
    const uint16_t mask = record.pathMask & 3u;
    // Masks 1, 2 and 3 run main, diversity and both. Mask 0 gives an empty range, so no path is
    // evaluated.
    const uint8_t first = mask == 2 ? 1 : 0;
    const uint8_t end = mask == 1 ? 1 : mask == 0 ? 0 : 2;
    const char* section = mask == 3 ? kind.common : mask == 1 ? kind.main : kind.diversity;
    const std::unique_ptr<CQUORCalLteFhcRxRptHelper> table =
        MakeType2Table(band, record.route, section, kind.label, mask);
    // Rows are held back until both paths are done, because the diversity pass of a both-path
    // route still fills in columns of rows the main pass made.
    std::vector<CQUORCalLteFhcRxRptHelper::Row> rows;
    const RowSink sink = [&](size_t index, uint8_t path, CQUORCalLteFhcRxRptHelper::Row row) {
        // Row n of the diversity pass lands in row n of the main pass, so `body` has to produce
        // the same rows in the same order on both paths. Only the two diversity columns are taken
        // over; the rest of the second row is dropped.
        if (mask == 3 && path == 1 && index < rows.size()) {
            rows[index].diversityRssiDbm = row.diversityRssiDbm;
            rows[index].diversityResultDb = row.diversityResultDb;
            return;
        }
        rows.push_back(row);
    };
    for (uint8_t path = first; path < end; ++path) {
        // A diversity-only record then produces no rows and stores no losses.
        if (path == 1 && m_skipRxdPathCheck) {
            continue;
        }
        // Starts again for each path so that the numbers of the two passes line up, and runs on
        // across the sub-bands of one path.
        size_t index = 0;
        for (size_t f = 0; f < result.frequencyCount && f < kLtePathLossFrequencies; ++f) {
            // A skipped sub-band takes no row numbers. SkipsRxSubband therefore has to answer
            // alike on both passes, or diversity values would land in rows of another frequency.
            if (SkipsRxSubband(band, record.route, record.dlFrequency[f])) {
                continue;
            }
            // Looked up for the main path too, where MeasuredLoss leaves it out.
            const double cableLoss =
                RouteDiversityCableLoss(record.route, band, record.dlFrequency[f]);
            body(path, f, cableLoss, index, sink);
        }
    }
    for (const auto& row : rows) {
        table->Add(row);
    }
}

std::unique_ptr<CQUORCalLteFhcRxRptHelper> CLteAgcCaV3Class::MakeType2Table(
    uint16_t band, uint16_t route, const char* section, const char* label, uint16_t /*mask*/) {
    return std::make_unique<CQUORCalLteFhcRxRptHelper>(Owner(), ItemHandleId(), band, route,
                                                       section, label);
}

void CLteAgcCaV3Class::EvaluateCaType2CalibrationResult(const LteFhcCaV3BandPlan& plan) {
    if (plan.type2ResultCount == 0) {
        return;
    }
    const LteFhcCaV3RxHeader& header = plan.rxHeader[plan.rxHeaderSelector == 0 ? 0 : 1];
    const uint16_t band = BandNumber(plan.bandIndex);
    Log(ItemHandleId(), "CLteAgcCaV3Class::EvaluateCaType2CalibrationResult()");
    Log(ItemHandleId(), "CLteAgcCaV2Class::EvaluateCaType2aCalibrationResultEnableLPM() Band %d",
        band);
    // The same three bounds as for type 1: results delivered, records planned and room in the
    // plan.
    const size_t count =
        std::min<size_t>({plan.type2ResultCount, header.type2Count, kLteCaV3InstrumentType2});
    EvaluateType2Results(plan.type2Result, plan.type2Record, count, band);
}

void CLteAgcCaV3Class::EvaluateCaType2aElnaCalibrationResult(const LteFhcCaV3Type2Record& record,
                                                             const LteFhcCaV3Type2Result& result,
                                                             uint16_t band) {
    const Type2Kind& kKind = kPartialOnKind;
    const uint16_t route = record.route;
    ForEachType2Path(
        record, result, band, kKind,
        [&](uint8_t a, size_t f, double cableLoss, size_t& index, const RowSink& sink) {
            // On a both-path record the two paths get the same count, as their eLNA types are
            // equal, which keeps the report rows of both passes in step.
            const uint8_t n = GetPartialOnStepCount(route, a, 0);
            const LteFhcCaV3Type2Values& rssi = result.subband[f][a];
            auto& table = m_records[route].type2.path[f][a].partialOn;
            const uint16_t frequency = record.dlFrequency[f];
            for (uint8_t s = 0; s < kLteCaV3Srx; ++s) {
                // Puts the mode in the column of the active carrier: mode 2 gives (2, 255) for
                // carrier 0 and (255, 2) for carrier 1.
                const auto modes = [&](uint8_t m) {
                    return std::pair<uint8_t, uint8_t>(s == 0 ? m : kNotApplicable,
                                                       s == 1 ? m : kNotApplicable);
                };
                for (uint8_t i = 0; i < n; ++i) {
                    Owner().CheckIfUserTerminate();
                    const int16_t power = GetPartialOnStepCellPower(route, a, 0, i);
                    const int16_t loss =
                        MeasuredLoss(&table[s][i][kLteCaV3Hpm], power, rssi.partialOnHpm[s][i], a,
                                     cableLoss, kKind.operation, "AGC gain offset");
                    sink(index++, a,
                         CQUORCalLteFhcRxRptHelper::PathRow(frequency, power / 32.0, a,
                                                            rssi.partialOnHpm[s][i], loss, s,
                                                            modes(i).first, modes(i).second));
                }
                // Counting down stores mode 3 before the modes derived from it: with seven modes,
                // 6, 5, 4 and 3 are measured and then 2, 1 and 0 derived. Counting up would use a
                // mode 3 LPM loss from before this sweep. The signed counter also ends the loop at
                // once when there are no steps.
                for (int k = n - 1; k >= 0; --k) {
                    if (k >= kFirstLpmMode) {
                        MeasuredLoss(&table[s][k][kLteCaV3Lpm],
                                     GetPartialOnStepCellPower(route, a, 1, k - kFirstLpmMode),
                                     rssi.partialOnLpm[s][k - kFirstLpmMode], a, cableLoss,
                                     kKind.operation, "AGC gain offset LPM");
                        continue;
                    }
                    // Both values of mode 3 are measured by now, because CheckRouteSteps refuses a
                    // partial-on list that stops before that mode in either power mode.
                    const int d = table[s][3][kLteCaV3Hpm] - table[s][3][kLteCaV3Lpm];
                    StoreEntry(&table[s][k][kLteCaV3Lpm],
                               static_cast<double>(table[s][k][kLteCaV3Hpm]) - d, kKind.operation,
                               "AGC gain offset LPM");
                }
                // A separate upward pass, so each carrier yields its normal rows and then as many
                // LPM rows, 14 for seven modes.
                for (uint8_t k = 0; k < n; ++k) {
                    const bool measured = k >= kFirstLpmMode;
                    const int16_t power =
                        measured ? GetPartialOnStepCellPower(route, a, 1, k - kFirstLpmMode) : 0;
                    sink(index++, a,
                         CQUORCalLteFhcRxRptHelper::PathRow(
                             frequency, power / 32.0, a,
                             measured ? rssi.partialOnLpm[s][k - kFirstLpmMode] : 0,
                             table[s][k][kLteCaV3Lpm], s, modes(k).first, modes(k).second));
                }
            }
        });
}

void CLteAgcCaV3Class::EvaluateCaType2ElnaCalibrationResultHPM(const LteFhcCaV3Type2Record& record,
                                                               const LteFhcCaV3Type2Result& result,
                                                               uint16_t band) {
    const Type2Kind& kKind = kGainByGainHpmKind;
    const uint16_t route = record.route;
    ForEachType2Path(
        record, result, band, kKind,
        [&](uint8_t a, size_t f, double cableLoss, size_t& index, const RowSink& sink) {
            const uint8_t n = GetGainByGainStepCount(route, a, 0);
            const LteFhcCaV3Type2Values& rssi = result.subband[f][a];
            auto& table = m_records[route].type2.path[f][a].gainByGain;
            // Both carriers are on at once, so they share the step's power and mode pair and
            // differ in their RSSI alone.
            for (uint8_t s = 0; s < kLteCaV3Srx; ++s) {
                for (uint8_t i = 0; i < n; ++i) {
                    // The loss is stored under the mode pair and not under the step, so if a list
                    // names a pair twice, the later step's loss stays.
                    const auto [m1, m2] = GetGainByGainLnaModePair(route, a, 0, i);
                    const int16_t power = GetGainByGainStepCellPower(route, a, 0, i);
                    // The gain-by-gain losses fail without a line of their own.
                    const int16_t loss = MeasuredLoss(&table[s][m1][m2][kLteCaV3Hpm], power,
                                                      rssi.gainByGainHpm[s][i], a, cableLoss,
                                                      kKind.operation, "AGC gain offset", false);
                    CQUORCalLteFhcRxRptHelper::Row row = CQUORCalLteFhcRxRptHelper::PathRow(
                        record.dlFrequency[f], power / 32.0, a, rssi.gainByGainHpm[s][i], loss, s,
                        m1, m2);
                    // Has to come before the sink, which takes a copy of the row. On the diversity
                    // pass of a both-path route the additions are lost, as only the two diversity
                    // columns are kept.
                    DecorateGainByGainRow(row, route, a, s, i);
                    sink(index++, a, row);
                }
            }
        });
}

void CLteAgcCaV3Class::EvaluateCaType2bElnaCalibrationResultEnableLPM(
    const LteFhcCaV3Type2Record& record, const LteFhcCaV3Type2Result& result, uint16_t band) {
    const Type2Kind& kKind = kGainByGainLpmKind;
    const uint16_t route = record.route;
    ForEachType2Path(
        record, result, band, kKind,
        [&](uint8_t a, size_t f, double cableLoss, size_t& index, const RowSink& sink) {
            const uint8_t measured = GetGainByGainStepCount(route, a, 1);
            const uint8_t hpm = GetGainByGainStepCount(route, a, 0);
            const int8_t elna = GetRouteElnaType(route, a);
            const LteFhcCaV3Type2Values& rssi = result.subband[f][a];
            // Holds the normal-mode losses that EvaluateCaType2ElnaCalibrationResultHPM has just
            // stored for the same sub-band and path.
            auto& table = m_records[route].type2.path[f][a].gainByGain;
            const uint16_t frequency = record.dlFrequency[f];
            for (uint8_t s = 0; s < kLteCaV3Srx; ++s) {
                for (uint8_t i = 0; i < measured; ++i) {
                    const auto [m1, m2] = GetGainByGainLnaModePair(route, a, 1, i);
                    const int16_t power = GetGainByGainStepCellPower(route, a, 1, i);
                    const int16_t loss = MeasuredLoss(&table[s][m1][m2][kLteCaV3Lpm], power,
                                                      rssi.gainByGainLpm[s][i], a, cableLoss,
                                                      kKind.operation, "AGC gain offset", false);
                    sink(
                        index++, a,
                        CQUORCalLteFhcRxRptHelper::PathRow(
                            frequency, power / 32.0, a, rssi.gainByGainLpm[s][i], loss, s, m1, m2));
                }
                // Taken after the measured LPM losses are stored, and per carrier. Both
                // differences are computed even if one is not needed; CheckRouteSteps has made
                // sure that the one in use rests on measured pairs.
                const int d33 = table[s][3][3][kLteCaV3Hpm] - table[s][3][3][kLteCaV3Lpm];
                const int d44 = table[s][4][4][kLteCaV3Hpm] - table[s][4][4][kLteCaV3Lpm];
                // Walks the normal-mode list, because a derived loss starts from a measured
                // normal-mode loss of the same pair.
                for (uint8_t i = 0; i < hpm; ++i) {
                    const auto [m1, m2] = GetGainByGainLnaModePair(route, a, 0, i);
                    // Leaves the measured LPM losses of these pairs in place, and their rows have
                    // already been added above.
                    if (IsLpmMeasuredPair(elna, m1, m2)) {
                        continue;
                    }
                    // For pair (5, 1) on carrier 0 without a bypass, a normal loss of 640 and a
                    // (4, 4) difference of 24 give an LPM loss of 616; carrier 1 takes the (3, 3)
                    // difference for the same pair.
                    const int d = UsesD44(elna, s, m1, m2) ? d44 : d33;
                    StoreEntry(&table[s][m1][m2][kLteCaV3Lpm],
                               static_cast<double>(table[s][m1][m2][kLteCaV3Hpm]) - d,
                               kKind.operation, "AGC gain offset", false);
                    // Derived pairs are reported after the measured ones of the same carrier, with
                    // power and RSSI shown as 0.
                    sink(index++, a,
                         CQUORCalLteFhcRxRptHelper::PathRow(
                             frequency, 0.0, a, 0, table[s][m1][m2][kLteCaV3Lpm], s, m1, m2));
                }
            }
        });
}

}  // namespace QUORCalibrationLibrary
