/*
 * Turns the LTE capability a phone reports into band indices, band numbers, frequency and channel
 * ranges, and per-band route tables. The constructor loads the capability from the owner handle;
 * later lookups read that held copy and a byte area shared with the record. The band-bitmap test,
 * then the generation, decides how an index maps to a band number, and the route list functions
 * use the same mapping to pick the table slot a row fills. The area read helpers return 0 for an
 * offset outside the area, so a 0 is either an empty field or a read past the end. Route tables
 * and flag arrays belong to the caller and are added to, not cleared, here.
 */
#include "items/base/lte/lte_interface.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// The bound the area read helpers test offsets against.
constexpr size_t kCaAreaBytes = sizeof(LteCaArea);

// Band-number tables of the CA configuration area.
constexpr size_t kBandMapTableAt = 4808;
// Generations 2 and 3 keep 16-bit band numbers, one per index: index 3 is read at 576 + 6 = 582
// for generation 2 and at 6 for generation 3. The band map table above has 32-bit entries instead.
constexpr size_t kGeneration2BandsAt = 576;
constexpr size_t kGeneration3BandsAt = 0;
// Limits both directions of the generation-4 lookup, and is also the index bound in
// GetCompensationRouteListV5.
constexpr size_t kGeneration4Bands = 25;

// Indexed by route type, so a type has to pass IsRouteTypeKnown before it selects a tag.
constexpr const char kPairTags[3][16] = {"[TX]", "[RX Type 1]", "[RX Type 2]"};

// Guards the three-element arrays indexed by route type. The type is unsigned, so an upper bound
// is enough.
bool IsRouteTypeKnown(uint32_t type) {
    return type <= MMRF_ROUTE_TYPE_RX_TYPE2;
}

}  // namespace

// One route type's rows: count, size, offset in the area, band and route offsets in a row.
struct ILteInterface::RowLayout {
    // The layout tables fill these fields by position, so their order matters: {35, 132, 704, 2,
    // 36} is 35 rows of 132 bytes starting at 704, with the band at byte 2 of a row and its routes
    // from byte 36.
    size_t rows;
    size_t rowSize;
    size_t at;
    size_t bandAt;
    size_t routesAt;
};

// Takes an unchecked type, because the V3 and V5 list functions log it before they test it. The
// returned text is static and need not be freed.
const char* LteRouteTypeName(uint32_t type) {
    static const char* const kNames[] = {"TX Type1", "RX Type1", "RX Type2"};
    return IsRouteTypeKnown(type) ? kNames[type] : "Unknown";
}

ILteInterface::ILteInterface(IItemHandle* owner, bool /*constructVirtualBases*/)
    : IWorldModeIdInterface(owner), CMmrfRfV7CapClass(owner, 0), m_lteOwner(owner) {
    ILte3gppInterface::InitBandTables();
    // Reads m_lteOwner, which the initialiser list has already set.
    LoadLteCapability();
}

ILteInterface::~ILteInterface() = default;

void ILteInterface::LoadLteCapability() {
    if (m_lteOwner == nullptr) {
        // The area is assigned even without an owner because its readers dereference m_caArea with
        // no null test.
        m_caArea = ZeroLteCaArea();
        return;
    }
    // With an owner, the record and its area must both be present; only the route tables may be
    // null.
    const S_LTE_UE_CAPABILITY_RECORD* record = m_lteOwner->GetLteUeCapability();
    m_capability = record->capability;
    // The agent's area is held already: it is shared, not copied.
    m_caArea = ShareLteCaArea(*record->caArea);
    if (record->tables != nullptr) {
        LoadRouteTables(*record->tables);
    }
}

// Copies with memcpy because an offset need not be aligned for a 16-bit read. The whole value has
// to fit: the last offset accepted is kCaAreaBytes - 2.
uint16_t ILteInterface::AreaU16(size_t offset) const {
    uint16_t value = 0;
    if (offset + sizeof value <= kCaAreaBytes) {
        std::memcpy(&value, m_caArea->data() + offset, sizeof value);
    }
    return value;
}

uint8_t ILteInterface::CaAreaU8(size_t offset) const {
    return offset < kCaAreaBytes ? (*m_caArea)[offset] : 0;
}

// Same rule as AreaU16 with four bytes, so the last offset accepted is kCaAreaBytes - 4.
uint32_t ILteInterface::AreaU32(size_t offset) const {
    uint32_t value = 0;
    if (offset + sizeof value <= kCaAreaBytes) {
        std::memcpy(&value, m_caArea->data() + offset, sizeof value);
    }
    return value;
}

// Entries are 16 bits wide but 4 bytes apart, starting at offset 0: index 24, the last, is read at
// 96. A larger index gives 0 instead of reading on into other data.
uint16_t ILteInterface::Generation4Band(uint8_t index) const {
    return index < kGeneration4Bands ? AreaU16(4u * index) : 0;
}

// Keeps the value in m_afcDac, cut to 16 bits, for SetAfcDac to send. Without an owner it becomes
// 0.
void ILteInterface::GetAfcDac(uint32_t handleId) {
    m_afcDac = m_lteOwner != nullptr ? static_cast<uint16_t>(m_lteOwner->GetAfcDac()) : 0;
    Log(handleId, "ILteInterface::GetAfcDac() %u", m_afcDac);
}

// Sends whatever m_afcDac holds, so it has to be filled first, as GetAfcDac does. False without an
// owner, otherwise the owner's answer.
bool ILteInterface::SetAfcDac(uint32_t handleId) {
    Log(handleId, "ILteInterface::SetAfcDac()");
    return m_lteOwner != nullptr && m_lteOwner->SetAfcDac(m_afcDac);
}

bool ILteInterface::IsLteCaEnabled() const {
    return IsCapable(LteItem(kLteItemCaEna));
}

// Collects band indices, not band numbers, from the support bitmap. An exception on the way
// empties the list and returns false, so a partly filled list is not left behind.
bool ILteInterface::GetEtBandSupportedWithoutUserSelected(uint32_t handleId) {
    Log(handleId, "ILteInterface::GetEtBandSupportedWithoutUserSelected()");
    try {
        m_etBandList.clear();
        for (uint32_t index = 0; index < kLteBandIndexLimit; ++index) {
            if (BandMapBit(kLteBandMapSupport, index)) {
                m_etBandList.push_back(static_cast<uint8_t>(index));
            }
        }
        std::sort(m_etBandList.begin(), m_etBandList.end());
        return true;
    } catch (...) {
        m_etBandList.clear();
        return false;
    }
}

bool ILteInterface::IsLteTxPuschSupported(uint32_t handleId, const char** failedQuery) {
    return IsLteTxPuschSupportedBy(*this, handleId, failedQuery);
}

// A valid world mode id decides alone, and the phone is asked only without one. A failed query
// also returns false; failedQuery is what tells it from a plain "not supported". It is written
// only on that failure, so the caller should set it to null beforehand.
bool IsLteTxPuschSupportedBy(const IWorldModeIdInterface& worldMode, uint32_t handleId,
                             const char** failedQuery) {
    if (worldMode.IsWorldModeIdValid()) {
        return worldMode.IsLteWorldModeSupported();
    }
    const TargetSupport support = QueryTargetSupport(handleId, 2000, "QUOR_ERf_TxPusch");
    if (support == TargetSupport::kQueryFailed && failedQuery != nullptr) {
        *failedQuery = "QUOR_QueryIfFunctionSupportedByTarget_r";
    }
    return support == TargetSupport::kSupported;
}

// Builds the list on each call, and both band lookups call it for generations 5 to 7, so a loop
// over bands repeats the work. Empty without an owner.
std::vector<MmrfBandRecord> ILteInterface::BandList() const {
    std::vector<MmrfBandRecord> bands;
    if (m_lteOwner != nullptr) {
        QueryLteBandList(*m_lteOwner, Generation(), CMmrfRfV7CapClass::GetRfCapabilityTables(),
                         &bands);
    }
    return bands;
}

// In the area's tables the first match wins, and an entry of 0 matches a band of 0. Callers
// compare the result with kLteBandIndexLimit before using it as an index.
uint8_t ILteInterface::GetBandIndexByNumber(uint16_t band) const {
    if (IsBand2Bitmap()) {
        for (uint8_t i = 0; i < kLteBandIndexLimit; ++i) {
            if (AreaU32(kBandMapTableAt + 4u * i) == band) {
                return i;
            }
        }
        return kLteBandIndexInvalid;
    }
    if (!IsGenerationCapable()) {
        // Here an index is simply the band number less one: band 7 gives 6. Band 0 wraps to 255.
        return static_cast<uint8_t>(band - 1);
    }
    switch (Generation()) {
        case 2:
        case 3: {
            const size_t at = Generation() == 2 ? kGeneration2BandsAt : kGeneration3BandsAt;
            for (uint8_t i = 0; i < kLteBandIndexLimit; ++i) {
                if (AreaU16(at + 2u * i) == band) {
                    return i;
                }
            }
            return kLteBandIndexInvalid;
        }
        case 4:
            for (uint8_t i = 0; i < kGeneration4Bands; ++i) {
                if (Generation4Band(i) == band) {
                    return i;
                }
            }
            return kLteBandIndexInvalid;
        // These generations have no fixed table here: the index is a position in BandList().
        case 5:
        case 6:
        case 7:
            return FindLteBandPosition(BandList(), band);
        default:
            return kLteBandIndexInvalid;
    }
}

// The reverse of GetBandIndexByNumber. An unused table entry comes back as the 0 it holds, not as
// kLteBandNumberInvalid, so a caller may meet either.
uint16_t ILteInterface::GetBandNumberByIndex(uint8_t index) const {
    if (index >= kLteBandIndexLimit) {
        return kLteBandNumberInvalid;
    }
    if (IsBand2Bitmap()) {
        // Only the low 16 bits of the 32-bit entry are kept.
        return static_cast<uint16_t>(AreaU32(kBandMapTableAt + 4u * index) & 0xFFFFu);
    }
    if (!IsGenerationCapable()) {
        return static_cast<uint16_t>(index + 1);
    }
    switch (Generation()) {
        case 2:
            return AreaU16(kGeneration2BandsAt + 2u * index);
        case 3:
            return AreaU16(kGeneration3BandsAt + 2u * index);
        case 4:
            return index < kGeneration4Bands ? Generation4Band(index) : kLteBandNumberInvalid;
        case 5:
        case 6:
        case 7: {
            // Held in a local because the size test and the access must see the same list.
            const std::vector<MmrfBandRecord> bands = BandList();
            if (index < bands.size()) {
                return bands[index].band;
            }
            // Callers walking the generation-5 list stop at the 0 past its end.
            return Generation() == 5 ? 0 : kLteBandNumberInvalid;
        }
        default:
            return kLteBandNumberInvalid;
    }
}

// Chooses one of four maps by direction and by channel or frequency, then searches it by band
// number, not by index. The callers turn a null result into zeros.
const S_BAND_RANGE_T* ILteInterface::FindRange(uint8_t index, bool downlink, bool earfcn) const {
    const BandRangeMap& map = earfcn ? (downlink ? LteDlChannelMap() : LteUlChannelMap())
                                     : (downlink ? LteDlFreqMap() : LteUlFreqMap());
    return FindBandRange(map, GetBandNumberByIndex(index));
}

// Ranges are in MHz and the result is in units of 100 kHz: 2110 to 2170 gives 2140 * 10 = 21400. A
// band without a range gives 0.
double ILteInterface::GetBandCenterFrequency(uint8_t index, bool downlink) const {
    const S_BAND_RANGE_T* range = FindRange(index, downlink, false);
    return range != nullptr ? (range->low + range->high) * 0.5 * 10 : 0.0;
}

S_LTE_BAND_RANGE_T ILteInterface::GetBandFrequencyInfo(uint8_t index, bool downlink) const {
    const S_BAND_RANGE_T* range = FindRange(index, downlink, false);
    return range != nullptr ? S_LTE_BAND_RANGE_T{range->low, range->high} : S_LTE_BAND_RANGE_T{};
}

S_LTE_BAND_RANGE_T ILteInterface::GetBandEarfcnInfo(uint8_t index, bool downlink) const {
    const S_BAND_RANGE_T* range = FindRange(index, downlink, true);
    return range != nullptr ? S_LTE_BAND_RANGE_T{range->low, range->high} : S_LTE_BAND_RANGE_T{};
}

// Channels are 0.1 MHz apart and the result is in units of 100 kHz. With a band starting at
// channel 0 and 2110 MHz, channel 300 gives (30 + 2110) * 10 = 21400. For a band with no ranges
// both lows are 0, so the channel number itself comes back.
double ILteInterface::ConvertEarfcnToFrequency(uint8_t index, uint16_t earfcn,
                                               bool downlink) const {
    const S_LTE_BAND_RANGE_T channels = GetBandEarfcnInfo(index, downlink);
    const S_LTE_BAND_RANGE_T mhz = GetBandFrequencyInfo(index, downlink);
    return ((earfcn - channels.low) * 0.1 + mhz.low) * 10;
}

// The inverse: 21400 with the same band gives (2140 - 2110) / 0.1 + 0 = 300. The result is an
// unrounded double and can land just beside a whole channel, so round it rather than truncate.
double ILteInterface::ConvertFrequencyToEarfcn(uint8_t index, uint16_t frequency100Khz,
                                               bool downlink) const {
    const S_LTE_BAND_RANGE_T channels = GetBandEarfcnInfo(index, downlink);
    const S_LTE_BAND_RANGE_T mhz = GetBandFrequencyInfo(index, downlink);
    return (frequency100Khz / 10.0 - mhz.low) / 0.1 + channels.low;
}

bool ILteInterface::IsRxOnlyBand(uint8_t index) const {
    if (IsGenerationCapable() && Generation() >= 4) {
        const uint16_t band = GetBandNumberByIndex(index);
        if (Generation() == 4) {
            return band == 29 || band == 32 || band == 46 || band == 69;
        }
        // The class qualifier is needed: the base function takes a band number, while an
        // unqualified call would pick this function again and treat the band as an index.
        return CMmrfRfV7CapClass::IsRxOnlyBand(band);
    }
    // These are indices, not band numbers. Under index + 1 numbering, 28 and 31 are bands 29 and
    // 32, and 29 is band 30, which counts as receive-only just when the capability item says so.
    if (index == 28 || index == 31) {
        return true;
    }
    return index == 29 && IsCapable(LteItem(kLteItemB30RxOnlySupport));
}

// Returns 1 for FDD and 0 for TDD. Bands outside the fixed ranges are looked up in the phone's
// dynamic band records, and a band with no answer throws, so callers get no "unknown" value to
// test.
uint32_t ILteInterface::GetDuplexModeByBandIndex(uint8_t index) const {
    const uint16_t band = GetBandNumberByIndex(index);
    if ((band >= 1 && band <= 32) || (band >= 65 && band <= 88)) {
        return 1;
    }
    if (band >= 33 && band <= 53) {
        return 0;
    }
    std::vector<S_LTE_EXTRA_BAND_RECORD_T> records;
    if (m_lteOwner != nullptr && QueryLteDynamicMdBandInfo(*m_lteOwner, 0, &records)) {
        for (const S_LTE_EXTRA_BAND_RECORD_T& record : records) {
            if (record.band != band) {
                continue;
            }
            // The records use other codes than this function: 2 becomes 1 and 1 becomes 0. The
            // first record of the band decides, and any other code in it throws.
            if (record.duplex == 1 || record.duplex == 2) {
                return record.duplex == 2 ? 1 : 0;
            }
            throw CQuorErrorStatus(4005, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_LTE,
                                   "Invalid duplex mode.");
        }
    }
    // Reached without an owner, after a failed query, or when no record names the band.
    throw CQuorErrorStatus(4004, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_LTE,
                           "LTE band is not supported.");
}

// The type indexes both layouts and messages, so callers must have checked it. An unknown band
// ends the walk with false, and rows handled before it stay in the table.
bool ILteInterface::WalkRowList(uint32_t handleId, uint32_t type, const RowLayout* layouts,
                                const char* const* messages,
                                LteCompensationRouteTable* table) const {
    const RowLayout& layout = layouts[type];
    // Each row holds a u8 count and room for (rowSize - routesAt) / 2 routes; a count beyond
    // that room would read the next row.
    const size_t room = (layout.rowSize - layout.routesAt) / 2;
    // All rows are walked; no empty row ends the list early, unlike in GetCompensationRouteListV5.
    for (size_t row = 0; row < layout.rows; ++row) {
        const size_t at = layout.at + row * layout.rowSize;
        const uint16_t band = AreaU16(at + layout.bandAt);
        const uint8_t index = GetBandIndexByNumber(band);
        if (index >= kLteBandIndexLimit) {
            LogError(handleId, messages[type], band);
            return false;
        }
        S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = (*table)[index];
        entry.band = band;
        const size_t count = std::min<size_t>((*m_caArea)[at], room);
        // Drops repeats within one row: routes 4, 4, 7 are written as 4, 7.
        std::vector<uint16_t> written;
        for (size_t k = 0; k < count && written.size() < kLteCompensationRoutes; ++k) {
            const uint16_t route = AreaU16(at + layout.routesAt + 2 * k);
            if (std::find(written.begin(), written.end(), route) != written.end()) {
                continue;
            }
            entry.routes[written.size()] = route;
            written.push_back(route);
            if (entry.routeCount < kLteCompensationRoutes) {
                ++entry.routeCount;
            }
        }
    }
    return true;
}

bool ILteInterface::GetCompensationRouteList(uint32_t handleId, const uint32_t* type,
                                             LteCompensationRouteTable* table) const {
    // The lists lie back to back: 35 rows of 132 bytes from 704 end at 5324, and 35 of 180 from
    // there end at 11624. Changing a row count or size therefore shifts every list after it.
    static constexpr RowLayout kLayouts[] = {
        {35, 132, 704, 2, 36}, {35, 180, 5324, 2, 36}, {35, 100, 11624, 2, 20}};
    static const char* const kMessages[] = {
        "ILteInterface::GetCompensationRouteList() failed, Tx Type1 Band (%d) error",
        "ILteInterface::GetCompensationRouteList() failed, Rx Type1 Band (%d) error",
        "ILteInterface::GetCompensationRouteList() failed, Rx Type2 Band (%d) error"};
    // An unknown type returns true and leaves the table untouched. The short circuit also keeps
    // such a type from indexing the layouts.
    return !IsRouteTypeKnown(*type) || WalkRowList(handleId, *type, kLayouts, kMessages, table);
}

// A route-group list: `rows` rows of `rowSize` bytes from `at`, each with its count at 0, its
// band at 2 and its routes from `routesAt`; the flag bit its routes get.
struct ILteInterface::RouteGroup {
    size_t at;
    size_t rows;
    size_t rowSize;
    size_t routesAt;
    uint8_t bit;
};

// Expects exactly three groups. Bits are ORed in, so flags set earlier survive, and a caller
// wanting a fresh result must clear the array first.
void ILteInterface::MarkRouteGroups(uint32_t handleId, const RouteGroup* groups, size_t limit,
                                    LteRouteFlags* flags) const {
    // The limit bounds writes into flags, so it may not exceed the array.
    limit = std::min(limit, flags->size());
    for (size_t g = 0; g < 3; ++g) {
        const RouteGroup& group = groups[g];
        const size_t room = (group.rowSize - group.routesAt) / 2;
        for (size_t row = 0; row < group.rows; ++row) {
            const size_t at = group.at + row * group.rowSize;
            const size_t count = std::min<size_t>((*m_caArea)[at], room);
            for (size_t k = 0; k < count; ++k) {
                const uint16_t route = AreaU16(at + group.routesAt + 2 * k);
                // An out-of-range route is logged and passed over, and the rest of the row still
                // counts.
                if (route >= limit) {
                    Log(handleId, "ILteInterface::GetDpdRouteTypeFlags() route %d skipped", route);
                    continue;
                }
                (*flags)[route] |= group.bit;
            }
        }
    }
    // Runs after all groups, since bits 1 and 2 come from different ones. A route in both also
    // gets bit 3: 0x6 becomes 0xE.
    for (size_t route = 0; route < limit; ++route) {
        if (((*flags)[route] & 0x6u) == 0x6u) {
            (*flags)[route] |= 1u << 3;
        }
    }
}

void ILteInterface::GetDpdRouteTypeFlags(uint32_t handleId, LteRouteFlags* flags) const {
    // The plain groups are the Tx type-1 rows; the CCA and the filter groups follow the Rx
    // type-2 rows in the same row form.
    static constexpr RouteGroup kGroups[] = {
        {704, 35, 132, 36, 1u << 0}, {15124, 35, 132, 36, 1u << 2}, {19744, 35, 132, 36, 1u << 1}};
    MarkRouteGroups(handleId, kGroups, flags->size(), flags);
}

// Here a plain row has room for (516 - 100) / 2 = 208 routes, and a row of the other groups for
// 48.
void ILteInterface::GetDpdRouteTypeFlagsV3(uint32_t handleId, LteRouteFlags* flags,
                                           size_t limit) const {
    // The plain groups are the 25 Tx type-1 rows; the CCA and the filter groups follow the Rx
    // type-2 rows, 25 rows of 132 bytes each.
    static constexpr RouteGroup kGroups[] = {
        {128, 25, 516, 100, 1u << 0}, {38428, 25, 132, 36, 1u << 2}, {41728, 25, 132, 36, 1u << 1}};
    MarkRouteGroups(handleId, kGroups, limit, flags);
}

// Sets bit 0 for plain routes and bit 2 for those of the second list. Bits are added to what flags
// already holds.
void ILteInterface::GetTxRouteKindFlagsV5(uint32_t handleId, LteRouteFlags* flags,
                                          size_t limit) const {
    limit = std::min(limit, flags->size());
    const auto mark = [&](uint16_t route, uint8_t bit) {
        if (route >= limit) {
            Log(handleId, "ILteInterface::GetTxRouteKindFlagsV5() route %d skipped", route);
            return;
        }
        (*flags)[route] |= bit;
    };
    // These are the Tx type-1 rows GetCompensationRouteListV5 reads: one route per row, with a
    // band of 0 ending the list.
    for (size_t row = 0; row < 150; ++row) {
        const size_t at = 100 + row * 24;
        if (AreaU16(at) == 0) {
            break;
        }
        mark(AreaU16(at + 2), 1u << 0);
    }
    // This list starts where the Rx type-2 rows end: 29800 + 350 * 60 = 50800. Five routes from
    // byte 8 exactly fill an 18-byte row, hence the cap on the count. A count of 0 marks nothing
    // and the walk goes on.
    for (size_t row = 0; row < 25; ++row) {
        const size_t at = 50800 + row * 18;
        const size_t count = std::min<size_t>((*m_caArea)[at + 2], 5);
        for (size_t k = 0; k < count; ++k) {
            mark(AreaU16(at + 8 + 2 * k), 1u << 2);
        }
    }
}

bool ILteInterface::GetCompensationRouteListV3(uint32_t handleId, const uint32_t* type,
                                               LteCompensationRouteTable* table) const {
    // Again back to back: 128 + 25 * 516 = 13028, and 13028 + 25 * 804 = 33128. The Rx type-2 rows
    // keep their band at byte 10, but the count is still at byte 0.
    static constexpr RowLayout kLayouts[] = {
        {25, 516, 128, 2, 100}, {25, 804, 13028, 2, 68}, {25, 212, 33128, 10, 28}};
    static const char* const kMessages[] = {
        "ILteInterface::GetCompensationRouteListV3() failed, Tx Type1 Band (%d) error",
        "ILteInterface::GetCompensationRouteListV3() failed, Rx Type1 Band (%d) error",
        "ILteInterface::GetCompensationRouteListV3() failed, Rx Type2 Band (%d) error"};
    Log(handleId, "ILteInterface::GetCompensationRouteListV3() Type: %s", LteRouteTypeName(*type));
    return !IsRouteTypeKnown(*type) || WalkRowList(handleId, *type, kLayouts, kMessages, table);
}

// Does not use WalkRowList because a row holds one band and one route with no count, so a band's
// entry builds up over several rows.
bool ILteInterface::GetCompensationRouteListV5(uint32_t handleId, const uint32_t* type,
                                               LteCompensationRouteTable* table) const {
    static constexpr RowLayout kLayouts[] = {
        {150, 24, 100, 0, 2}, {450, 58, 3700, 0, 2}, {350, 60, 29800, 0, 2}};
    static const char* const kMessages[] = {
        "ILteInterface::GetCompensationRouteListV5() failed, Tx Type1 Band (%d) error",
        "ILteInterface::GetCompensationRouteListV5() failed, Rx Type1 Band (%d) error",
        "ILteInterface::GetCompensationRouteListV5() failed, Rx Type2 Band (%d) error"};
    Log(handleId, "ILteInterface::GetCompensationRouteListV5() Type: %s", LteRouteTypeName(*type));
    if (!IsRouteTypeKnown(*type)) {
        return true;
    }
    const RowLayout& layout = kLayouts[*type];
    for (size_t row = 0; row < layout.rows; ++row) {
        const size_t at = layout.at + row * layout.rowSize;
        const uint16_t band = AreaU16(at + layout.bandAt);
        if (band == 0) {
            return true;
        }
        const uint8_t index = GetBandIndexByNumber(band);
        // Indices are refused from 25 up here, not from kLteBandIndexLimit up.
        if (index >= kGeneration4Bands) {
            LogError(handleId, kMessages[*type], band);
            return false;
        }
        S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = (*table)[index];
        entry.band = band;
        const uint16_t route = AreaU16(at + layout.routesAt);
        // The search covers the routes already in the entry, so the table's counts must be valid
        // on entry. Rows (3, 10), (3, 11), (3, 10) leave band 3 with routes 10 and 11. Once the
        // entry is full, further routes are dropped without a log line.
        const uint16_t* end = entry.routes + entry.routeCount;
        if (std::find(static_cast<const uint16_t*>(entry.routes), end, route) == end &&
            entry.routeCount < kLteCompensationRoutes) {
            entry.routes[entry.routeCount++] = route;
            Log(handleId, "%s Band %d, route %d", kPairTags[*type], band, route);
        }
    }
    return true;
}

// Works from test path records, not the area. A record with band 0 is skipped rather than ending
// the list, and an unknown band throws instead of returning false.
void ILteInterface::GetTxCompensationRouteListV7(const std::vector<LteTxTestPathRecord>& testPaths,
                                                 LteCompensationRouteTable* table,
                                                 LteRouteFlags* flags, uint8_t maxRoutes,
                                                 bool markCaRoutes) const {
    // The caller's maximum is cut to the room in an entry, which bounds the write below.
    const size_t limit = std::min<size_t>(maxRoutes, kLteCompensationRoutes);
    for (const LteTxTestPathRecord& record : testPaths) {
        if (record.band == 0) {
            continue;
        }
        const uint8_t index = GetBandIndexByNumber(record.band);
        if (index >= kLteBandIndexLimit) {
            throw CQuorErrorStatus(4005, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_LTE,
                                   "GetBandIndexByBandNumber invalid return.");
        }
        S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = (*table)[index];
        entry.band = record.band;
        for (const uint16_t route : record.routes) {
            // The limit covers the whole band, including routes from earlier records. A route
            // above 255 ends its record: 5, 9, 300, 12 stores 5 and 9 only. Repeats are not
            // filtered and each takes a slot.
            if (entry.routeCount >= limit || route > 255) {
                break;
            }
            entry.routes[entry.routeCount++] = route;
            (*flags)[route] |= 0x01;
            // The count test has to come before GetTxRouteRecord, so that only a route below the
            // count is looked up.
            if (markCaRoutes && route < GetTxRouteCount() &&
                GetTxRouteRecord(route).bandwidthCount > 1) {
                (*flags)[route] |= 0x04;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
