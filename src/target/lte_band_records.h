#pragma once
// Band records the LTE bases read from the phone: a band of its band list and a band of its
// extra band information, and the capability items of the LTE record they test.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_rf_capability_tables.h"

namespace QUORCalibrationLibrary {

// A band of the extra band information: duplex 1 TDD, 2 FDD (0 FDD for the utility class).
#pragma pack(push, 1)
struct S_LTE_EXTRA_BAND_RECORD_T {
    uint16_t band;
    uint8_t duplex;
    uint8_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(S_LTE_EXTRA_BAND_RECORD_T) == 4, "extra band record");

// Calibration items of the LTE capability record.
inline constexpr size_t kLteItemCaEna = 13;             // lte_ca_ena
inline constexpr size_t kLteItemBand2Bitmap = 26;       // lte_band2bitmap
inline constexpr size_t kLteItemUbinModeSetup = 27;     // lte_ubin_mode_setup
inline constexpr size_t kLteItemNsftPartialBand = 39;   // lte_nsft_partial_band_info
inline constexpr size_t kLteItemHpueRouteInfo = 42;     // lte_hpue_route_info
inline constexpr size_t kLteItemB30RxOnlySupport = 58;  // lte_b30_rx_only_support
// Capability items: the band maps, two words each (bands 0-31, 32-63).
inline constexpr size_t kLteBandMapSupport = 0;
inline constexpr size_t kLteBandMapCoexistence = 4;
inline constexpr size_t kLteBandMapDpd = 6;
inline constexpr size_t kLteBandMapCim3 = 8;
inline constexpr size_t kLteBandMapHrm = 10;
inline constexpr size_t kLteBandMapNccaOneElna = 12;

inline constexpr uint8_t kLteBandIndexInvalid = 255;
inline constexpr uint16_t kLteBandNumberInvalid = 65535;
inline constexpr uint8_t kLteBandIndexLimit = 64;

// Bit `index` (0-63) of the two-word band map at `map`.
inline bool LteBandMapBit(const S_LTE_UE_CAPABILITY& capability, size_t map, uint32_t index) {
    return index < kLteBandIndexLimit &&
           ((capability.capabilityItems[map + index / 32] >> (index % 32)) & 1u) != 0;
}

// The phone's LTE band list of generation 5 (the V7 tables) or 6 and 7 (dynamic query id 0);
// false for another generation or a failed query.
bool QueryLteBandList(IItemHandle& handle, uint8_t generation, const MmrfRfCapabilityTables* tables,
                      std::vector<MmrfBandRecord>* bands);

// The position of the band in the list; 255 when absent. The first match wins.
uint8_t FindLteBandPosition(const std::vector<MmrfBandRecord>& bands, uint16_t band);

}  // namespace QUORCalibrationLibrary
