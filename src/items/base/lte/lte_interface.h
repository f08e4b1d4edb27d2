#pragma once
// ILteInterface: what every LTE item knows about the phone's LTE radio. It takes a snapshot of
// the LTE capability record when the item is built and answers every band question from it:
// band number <-> the phone's band index for each capability generation, band frequencies and
// EARFCNs, downlink-only bands, duplex mode, and the per-band compensation route tables of
// each generation's layout. It also keeps the crystal's AFC DAC value for the item.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/bands/band_tables.h"
#include "handle_view/item_handle_view.h"
#include "target/lte_band_records.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/world_mode_id_interface.h"

namespace QUORCalibrationLibrary {

// A band's routes of one route type (E_MMRF_ROUTE_TYPE), the first routeCount valid.
inline constexpr size_t kLteCompensationRoutes = 40;
struct S_LTE_COMPENSATION_ROUTE_ENTRY_T {
    uint16_t band = 0;
    uint8_t routeCount = 0;
    uint16_t routes[kLteCompensationRoutes] = {};
};
// Indexed by band index.
using LteCompensationRouteTable = std::array<S_LTE_COMPENSATION_ROUTE_ENTRY_T, kLteBandIndexLimit>;

// A band of a Tx test-path table and its routes.
struct LteTxTestPathRecord {
    uint16_t band = 0;
    std::vector<uint16_t> routes;
};
// Flags per route: bit 0 the route is listed, bit 2 it serves carrier aggregation.
using LteRouteFlags = std::array<uint8_t, 256>;

// A frequency or EARFCN range.
struct S_LTE_BAND_RANGE_T {
    double low = 0.0;
    double high = 0.0;
};

// The world mode's LTE bit when the phone gives a world mode, else the phone's answer for
// "QUOR_ERf_TxPusch"; a support query that fails answers false and names itself in
// `failedQuery` when given. For items that ask it without being LTE items.
bool IsLteTxPuschSupportedBy(const IWorldModeIdInterface& worldMode, uint32_t handleId,
                             const char** failedQuery = nullptr);

class ILteInterface : public IWorldModeIdInterface, public CMmrfRfV7CapClass {
  public:
    // Takes the capability snapshot; a failure of the handle's capability getter leaves the
    // constructor. The virtual bases are built by the most-derived class in any case.
    explicit ILteInterface(IItemHandle* owner, bool constructVirtualBases = true);
    ~ILteInterface() override;

    // Takes the handle's AFC DAC value for the item; the drivers call it first thing.
    virtual void GetAfcDac(uint32_t handleId);
    // Hands the item's AFC DAC value back to the handle.
    bool SetAfcDac(uint32_t handleId);

    bool IsLteCaEnabled() const;
    // Every supported band index, ascending; false (and an empty list) after a failure.
    bool GetEtBandSupportedWithoutUserSelected(uint32_t handleId);
    const std::vector<uint8_t>& EtBandList() const { return m_etBandList; }
    // The world mode's LTE bit, or the phone's answer for "QUOR_ERf_TxPusch"; a support query
    // that fails answers false and names itself in `failedQuery` when given.
    bool IsLteTxPuschSupported(uint32_t handleId, const char** failedQuery = nullptr);

    // 255 when the phone does not list the band.
    uint8_t GetBandIndexByNumber(uint16_t band) const;
    // 65535 for an invalid index (0 past the end of a generation-5 band list).
    uint16_t GetBandNumberByIndex(uint8_t index) const;
    // Centre of the band's range in 100 kHz; 0.0 for a band outside the 3GPP table.
    double GetBandCenterFrequency(uint8_t index, bool downlink) const;
    // Range in MHz / in EARFCN; zero for a band outside the 3GPP table.
    S_LTE_BAND_RANGE_T GetBandFrequencyInfo(uint8_t index, bool downlink) const;
    S_LTE_BAND_RANGE_T GetBandEarfcnInfo(uint8_t index, bool downlink) const;
    double ConvertFrequencyToEarfcn(uint8_t index, uint16_t frequency100Khz, bool downlink) const;
    double ConvertEarfcnToFrequency(uint8_t index, uint16_t earfcn, bool downlink) const;
    bool IsRxOnlyBand(uint8_t index) const;
    // 1 FDD, 0 TDD; throws 4004 for a band the phone cannot place, 4005 for a bad duplex.
    uint32_t GetDuplexModeByBandIndex(uint8_t index) const;

    // The compensation routes of the generation-2, generation-3 and generation-4 layouts into
    // the caller's zero-filled table; false (with an error line) for a band without an index.
    // A route type other than 0, 1, 2 leaves the table untouched.
    bool GetCompensationRouteList(uint32_t handleId, const uint32_t* type,
                                  LteCompensationRouteTable* table) const;
    bool GetCompensationRouteListV3(uint32_t handleId, const uint32_t* type,
                                    LteCompensationRouteTable* table) const;
    bool GetCompensationRouteListV5(uint32_t handleId, const uint32_t* type,
                                    LteCompensationRouteTable* table) const;
    // The Tx routes of a test-path table, at most maxRoutes (and 40) per band, routes up to
    // 255; throws 4005 for a band without an index.
    void GetTxCompensationRouteListV7(const std::vector<LteTxTestPathRecord>& testPaths,
                                      LteCompensationRouteTable* table, LteRouteFlags* flags,
                                      uint8_t maxRoutes, bool markCaRoutes) const;

    // The DPD route-type flags of the generation-2 route groups, ORed into `flags`: bit 0 for
    // a route of the plain (Tx type 1) groups, bit 1 of the filter groups, bit 2 of the CCA
    // groups, bit 3 for a route of both the filter and the CCA groups. A route id beyond the
    // table is skipped with a log line.
    void GetDpdRouteTypeFlags(uint32_t handleId, LteRouteFlags* flags) const;
    // The same from the generation-3 route groups, for route ids below `limit`.
    void GetDpdRouteTypeFlagsV3(uint32_t handleId, LteRouteFlags* flags, size_t limit) const;
    // The Tx path kinds of the generation-4 layout, for route ids below `limit`: bit 0 for a
    // route of the Tx type-1 entries (150 of 24 bytes, the route at 2, ended by an entry whose
    // first u16 is 0), bit 2 for a route of the CCA groups (25 of 18 bytes from byte 50,800 of
    // the area, the count at 2 and the routes from 8). No other kind is listed.
    void GetTxRouteKindFlagsV5(uint32_t handleId, LteRouteFlags* flags, size_t limit) const;

    const S_LTE_UE_CAPABILITY& LteCapability() const { return m_capability; }
    // A byte and a u16 of the CA configuration area (record byte 336 on); 0 past its end.
    uint8_t CaAreaU8(size_t offset) const;
    uint16_t CaAreaU16(size_t offset) const { return AreaU16(offset); }
    // True when both items read one held copy of the CA configuration area: items built while
    // the phone's area holds the same bytes share it.
    bool SharesCaAreaWith(const ILteInterface& other) const { return m_caArea == other.m_caArea; }
    uint16_t AfcDac() const { return m_afcDac; }

  protected:
    void LoadLteCapability();
    bool IsBand2Bitmap() const { return IsCapable(LteItem(kLteItemBand2Bitmap)); }
    bool IsGenerationCapable() const { return IsCapable(LteItem(kLteItemGenerationVersion)); }
    uint8_t Generation() const {
        return static_cast<uint8_t>(CapabilityValue(LteItem(kLteItemGenerationVersion)));
    }
    // The generation when capable, else 0.
    uint8_t CapableGeneration() const { return IsGenerationCapable() ? Generation() : 0; }
    uint32_t LteItem(size_t item) const { return m_capability.calibrationItems[item]; }
    bool BandMapBit(size_t map, uint32_t index) const {
        return LteBandMapBit(m_capability, map, index);
    }
    // A u16 of the generation-4 band table, which later generations leave empty.
    uint16_t Generation4Band(uint8_t index) const;

    uint16_t m_afcDac = 0;
    IItemHandle* m_lteOwner;  // not owned

  private:
    struct RouteGroup;
    void MarkRouteGroups(uint32_t handleId, const RouteGroup* groups, size_t limit,
                         LteRouteFlags* flags) const;
    struct RowLayout;
    bool WalkRowList(uint32_t handleId, uint32_t type, const RowLayout* layouts,
                     const char* const* messages, LteCompensationRouteTable* table) const;
    std::vector<MmrfBandRecord> BandList() const;
    const S_BAND_RANGE_T* FindRange(uint8_t index, bool downlink, bool earfcn) const;
    uint16_t AreaU16(size_t offset) const;
    uint32_t AreaU32(size_t offset) const;

    S_LTE_UE_CAPABILITY m_capability{};
    // Never null; the bytes are those of the phone's area when the item was built.
    std::shared_ptr<const LteCaArea> m_caArea;
    std::vector<uint8_t> m_etBandList;
};

// "TX Type1", "RX Type1", "RX Type2", else "Unknown".
const char* LteRouteTypeName(uint32_t type);

}  // namespace QUORCalibrationLibrary
