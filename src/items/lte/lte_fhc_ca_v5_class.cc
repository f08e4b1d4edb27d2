/*
 * Adapts the third-generation driver to records whose Rx path masks have two forms. In the
 * relative form bits 0 and 1 mean a route's first and second antenna path; in the absolute form a
 * bit's position is the path number itself. The arrangement pairs the bands by band or by port,
 * has the Tx and Rx items fill the records and turns the masks absolute; the evaluation turns them
 * back before the items judge the results. Both directions look up the route's paths in the same
 * tables, so a record must go through them alternately, starting with the absolute one.
 */
#include "items/lte/lte_fhc_ca_v5_class.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_ca_v5_class.h"
#include "items/lte/lte_agc_ca_v5_route_paths.h"
#include "items/lte/lte_apc_ca_v5_class.h"
#include "items/lte/lte_fhc_ca_v5_records.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kRatLte = 6;
constexpr uint16_t kPathBitCount = 16;

}  // namespace

// The base class receives the same two items through their V3 types; the typed pointers kept here
// give access to the calls that take V5 records and the carkit mapping.
CLteFhcCaV5Class::CLteFhcCaV5Class(IItemHandle* owner, uint32_t handleId, CLteAgcCaV5Class* agc,
                                   CLteApcCaV5Class* apc)
    : CLteFhcCaV3Class(owner, handleId, agc, apc),
      m_instPlanV5(std::make_unique<LteFhcCaV5InstrumentPlan>()),
      m_agcCaV5(agc),
      m_apcCaV5(apc),
      m_carkitMapping(owner, kRatLte) {
    std::memset(m_instPlanV5.get(), 0, sizeof(LteFhcCaV5InstrumentPlan));
}

CLteFhcCaV5Class::~CLteFhcCaV5Class() = default;

bool CLteFhcCaV5Class::TwoPortCal() const {
    return ICommonInterface::Owner().GetStartConfig().Flag(START_FLAG_LTE_TWO_PORT_CAL) != 0;
}

// ---- the arrangement ----

void CLteFhcCaV5Class::ArrangeTrxCalibrationPlanByBand() {
    // The two sizes passed are the route capacities of a record, Tx first and Rx second, so they
    // must follow the record's arrays.
    PairCalibrationBands(m_bandSequenceV5, std::size(FhcCaV5BandSequence{}.txRoutes),
                         kLteCaV5PlanRoutes);
    for (const auto& record : m_bandSequenceV5) {
        record->txCarkit = kByBandCarkit;
        record->rxCarkit = kByBandCarkit;
        record->dummyBand = 0;
    }
}

void CLteFhcCaV5Class::ArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaV5Class::ArrangeCalibrationPlan()");
    if (TwoPortCal()) {
        ArrangeTrxCalibrationPlanByPort();
    } else {
        ArrangeTrxCalibrationPlanByBand();
    }
    FillRecordsWith(
        m_apcCaV5, m_agcCaV5, m_bandSequenceV5,
        [&](FhcCaV5BandSequence& record) {
            m_apcCaV5->ArrangeCalibrationPlan(record, m_carkitMapping, false);
        },
        [&](FhcCaV5BandSequence& record) {
            m_agcCaV5->ArrangeCalibrationPlan(record, m_carkitMapping, true);
        });
    // The conversion waits until the items have filled the records, since it reads the band index,
    // routes and entry counts they hold. Running it again on the same records would misread
    // absolute bits as relative ones.
    for (const auto& record : m_bandSequenceV5) {
        ConvertRecordMasks(*record, Conversion::kToAbsolute);
    }
    for (const auto& record : m_bandSequenceV5) {
        LogPlan(*record);
    }
}

void CLteFhcCaV5Class::LogPlan(const FhcCaV5BandSequence& record) {
    const uint32_t id = ItemHandleId();
    Log(id, "----0: Normal/ 1: Dummy TX/ 2: Dummy RX:[[%d]]-----", record.planType);
    Log(id, "----TX Carkit:%d RX Carkit:%d start-----", record.txCarkit, record.rxCarkit);
    // Counts are capped at the array sizes, so an oversized count cannot make the log read past
    // the routes.
    for (size_t i = 0; i < std::min<size_t>(record.rxRouteCount, kLteCaV5PlanRoutes); ++i) {
        const LteFhcCaV2PlanRoute& step = record.rxRoutes[i];
        // The mapping's second argument is 1 for an Rx route on carrier 0 and 2 on any other
        // carrier; the Tx loop below passes 0.
        Log(id, "RX route:%d, Carkit:%d, antPath:%d", step.route,
            m_carkitMapping.GetCarkit(step.route, step.carrier == 0 ? 1 : 2), step.carrier);
    }
    for (size_t i = 0; i < std::min<size_t>(record.txRouteCount, std::size(record.txRoutes)); ++i) {
        Log(id, "TX route:%d, Carkit:%d", record.txRoutes[i].route,
            m_carkitMapping.GetCarkit(record.txRoutes[i].route, 0));
    }
    Log(id, "----end----");
}

void CLteFhcCaV5Class::EvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteFhcCaV5Class::EvaluateCalibrationResult()");
    // The first callback undoes the arrangement's conversion, so it may run only once per
    // arrangement. With paths 2 and 5, mask 0x0024 becomes 3; converted again, 3 has neither bit 2
    // nor bit 5 set and would become 0.
    EvaluateRecordsWith(
        m_apcCaV5, m_agcCaV5, m_bandSequenceV5,
        [&](FhcCaV5BandSequence& record) { ConvertRecordMasks(record, Conversion::kToRelative); },
        [&](const FhcCaV5BandSequence& record) { m_apcCaV5->EvaluateCalibrationResult(record); },
        [&](const FhcCaV5BandSequence& record) {
            m_agcCaV5->EvaluateCalibrationResult(record, m_carkitMapping);
        });
}

// ---- the antenna-path masks ----

int CLteFhcCaV5Class::GetFirstTwoPathBits(uint16_t mask, uint8_t* first, uint8_t* second) {
    *first = 0;
    *second = 0;
    // Bits are tried from the lowest up, and the scan stops at the second hit: 0x0024 gives first
    // 2, second 5 and returns 2, while 0x0010 gives first 4 and returns 1. An output without a
    // path stays 0, which is also a valid path number, so callers need the returned count to tell
    // the two apart.
    int found = 0;
    for (uint8_t bit = 0; bit < kPathBitCount && found < 2; ++bit) {
        if ((mask & (1u << bit)) != 0) {
            *(found == 0 ? first : second) = bit;
            ++found;
        }
    }
    return found;
}

namespace {

// The path bits of the first entry of the band number and route in a route table.
int RoutePathBits(const ILteInterface& lte, size_t at, size_t records, size_t recordBytes,
                  uint16_t band, uint16_t route, uint8_t* first, uint8_t* second) {
    *first = 0;
    *second = 0;
    // A record starts with the band number, followed by the route two bytes later. The first match
    // wins, so a later duplicate of the same pair is never reached.
    for (size_t k = 0; k < records; ++k) {
        const size_t entry = at + k * recordBytes;
        if (lte.CaAreaU16(entry) == band && lte.CaAreaU16(entry + 2) == route) {
            return CLteFhcCaV5Class::GetFirstTwoPathBits(
                lte.CaAreaU16(entry + kLteCaV5RouteRecordPathMaskAt), first, second);
        }
    }
    // Kept distinct from 0, which means that the route is listed but its path mask is empty.
    return -1;
}

}  // namespace

// The table is keyed by band number, so the band index is translated before the search.
int CLteFhcCaV5Class::GetRxType1RoutePathBits(uint8_t bandIndex, uint16_t route, uint8_t* first,
                                              uint8_t* second) const {
    return RoutePathBits(*this, kLteCaV5Type1RouteRecordsAt, kLteCaV5Type1RouteRecords,
                         kLteCaV5Type1RouteRecordBytes, GetBandNumberByIndex(bandIndex), route,
                         first, second);
}

int CLteFhcCaV5Class::GetRxType2RoutePathBits(uint8_t bandIndex, uint16_t route, uint8_t* first,
                                              uint8_t* second) const {
    return RoutePathBits(*this, kLteCaV5Type2RouteRecordsAt, kLteCaV5Type2RouteRecords,
                         kLteCaV5Type2RouteRecordBytes, GetBandNumberByIndex(bandIndex), route,
                         first, second);
}

// Replaces the base rule of 1 << kind by the route's own paths. For a type-2 route on paths 2 and
// 5, kind 0 gives 0x0004, kind 1 gives 0x0020 and kind 2 gives 0x0024.
uint16_t CLteFhcCaV5Class::GetRxPathMask(uint8_t bandIndex, uint16_t route, uint32_t kind) const {
    uint8_t first = 0;
    uint8_t second = 0;
    GetRxType2RoutePathBits(bandIndex, route, &first, &second);
    switch (kind) {
        case 0:
            return static_cast<uint16_t>(1u << first);
        case 1:
            return static_cast<uint16_t>(1u << second);
        case 2:
            return static_cast<uint16_t>((1u << first) | (1u << second));
        default:
            return 0;
    }
}

// Builds the new mask from zero, so bits that match neither path are dropped. With paths 2 and 5,
// relative 3 becomes 0x0024 and comes back as 3; with path 2 alone, relative 3 becomes 0x0004 and
// comes back as 1, the second path being lost for good.
void CLteFhcCaV5Class::ConvertMask(int found, uint8_t first, uint8_t second, uint8_t bandIndex,
                                   uint16_t route, Conversion conversion, uint16_t* mask) {
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    // A route the table does not know would be sent on path 0 whatever it asks for.
    if (found < 0) {
        Fail(4005,
             conversion == Conversion::kToAbsolute ? "ArrangeCalibrationPlan"
                                                   : "EvaluateCalibrationResult",
             "DUT - Invalid info: Band " + std::to_string(band) + " route " +
                 std::to_string(route) + " is not in its Rx route table");
    }
    const uint16_t old = *mask;
    uint16_t converted = 0;
    if (conversion == Conversion::kToAbsolute) {
        // The count is tested because first is 0 when the route has no path; without the test,
        // such a route would be sent on path 0.
        if (found >= 1 && (old & 1u) != 0) {
            converted |= static_cast<uint16_t>(1u << first);
        }
        if ((old & 2u) != 0) {
            if (found == 2) {
                converted |= static_cast<uint16_t>(1u << second);
            } else {
                LogWarning(ItemHandleId(),
                           "Band %d route %d has one antenna path: its second path is dropped",
                           band, route);
            }
        }
    } else {
        if (found >= 1 && (old & (1u << first)) != 0) {
            converted |= 1u;
        }
        // Only a count of 2 makes second meaningful; with one path it is 0, and an absolute bit 0
        // would be taken for the second path.
        if (found == 2 && (old & (1u << second)) != 0) {
            converted |= 2u;
        }
    }
    *mask = converted;
}

// Type-1 and type-2 entries have separate route tables, so the flag must match the entry the mask
// came from, or the route is looked up in the wrong one.
void CLteFhcCaV5Class::ConvertEntryMask(bool type2, uint8_t bandIndex, uint16_t route,
                                        Conversion conversion, uint16_t* mask) {
    uint8_t first = 0;
    uint8_t second = 0;
    const int found = type2 ? GetRxType2RoutePathBits(bandIndex, route, &first, &second)
                            : GetRxType1RoutePathBits(bandIndex, route, &first, &second);
    ConvertMask(found, first, second, bandIndex, route, conversion, mask);
}

// This and the next three methods fix the entry type and the direction; the mask is replaced in
// place.
void CLteFhcCaV5Class::ToAbsoluteRxType1PathMask(uint8_t bandIndex, uint16_t route,
                                                 uint16_t* mask) {
    ConvertEntryMask(false, bandIndex, route, Conversion::kToAbsolute, mask);
}

void CLteFhcCaV5Class::ToAbsoluteRxType2PathMask(uint8_t bandIndex, uint16_t route,
                                                 uint16_t* mask) {
    ConvertEntryMask(true, bandIndex, route, Conversion::kToAbsolute, mask);
}

void CLteFhcCaV5Class::ToRelativeRxType1PathMask(uint8_t bandIndex, uint16_t route,
                                                 uint16_t* mask) {
    ConvertEntryMask(false, bandIndex, route, Conversion::kToRelative, mask);
}

void CLteFhcCaV5Class::ToRelativeRxType2PathMask(uint8_t bandIndex, uint16_t route,
                                                 uint16_t* mask) {
    ConvertEntryMask(true, bandIndex, route, Conversion::kToRelative, mask);
}

// Changes only the path masks of the planned entries, as many as the band header counts and the
// record arrays can hold. Routes and the band index stay as they are, which lets the way back find
// the same table entries.
void CLteFhcCaV5Class::ConvertRecordMasks(FhcCaV5BandSequence& record, Conversion conversion) {
    const LteFhcCaV2BandHeader header = RxBandHeaderOf(record);
    for (size_t i = 0; i < std::min<size_t>(header.type1Count, kLteCaV5Type1PlanRecords); ++i) {
        LteFhcCaV3Type1Record& entry = record.type1Record[i];
        uint16_t mask = entry.pathMask;
        ConvertEntryMask(false, record.bandIndex, entry.route, conversion, &mask);
        entry.pathMask = mask;
    }
    for (size_t i = 0; i < std::min<size_t>(header.type2Count, kLteCaV5Type2PlanRecords); ++i) {
        LteFhcCaV3Type2Record& entry = record.type2Record[i];
        uint16_t mask = entry.pathMask;
        ConvertEntryMask(true, record.bandIndex, entry.route, conversion, &mask);
        entry.pathMask = mask;
    }
}

// ---- the iteration's headers ----

void CLteFhcCaV5Class::InitPlanHeaders() {
    // The request is the one shared with the base class, but the times go into the V5 plan instead
    // of m_v3Plan.
    InitRequestHeader();
    InitPlanTimes(*m_instPlanV5);
}

void CLteFhcCaV5Class::ResetV5Buffers() {
    std::memset(m_v3Request.get(), 0, sizeof(LteFhcCaV3Request));
    std::memset(m_v3Confirm.get(), 0, sizeof(LteFhcCaV3Confirm));
    std::memset(m_instPlanV5.get(), 0, sizeof(LteFhcCaV5InstrumentPlan));
    // Has to come after the clearing, which would otherwise wipe the switch times and the
    // instrument setting again.
    InitPlanHeaders();
}

}  // namespace QUORCalibrationLibrary
