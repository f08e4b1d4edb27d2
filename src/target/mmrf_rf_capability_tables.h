#pragma once
// MmrfRfCapabilityTables: the V7 carrier-aggregation configuration of one RAT, as the phone
// reported it: the band list, the two 12-byte lists, the route lists and the blocks. Entries
// are kept as the phone sent them.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

struct MmrfRfCapabilityTables {
    std::vector<std::array<uint8_t, kMmrfCaBandEntryBytes>> bands;
    std::vector<MmrfCaComboEntry> comboList1;
    std::vector<MmrfCaComboEntry> comboList2;
    std::vector<std::array<uint8_t, kMmrfCaTxRouteBytes>> txRoutes;
    std::vector<std::array<uint8_t, kMmrfCaRxType1RouteBytes>> rxType1Routes;
    std::vector<std::array<uint8_t, kMmrfCaRxType2RouteBytes>> rxType2Routes;
    std::vector<std::array<uint8_t, kMmrfCaBlockBytes>> blocks;
    std::vector<std::array<uint8_t, kMmrfCaSyncRouteBytes>> syncRoutes;
    std::vector<std::array<uint8_t, kMmrfCaExtendedTxRouteBytes>> extendedTxRoutes;
    std::vector<std::array<uint8_t, kMmrfCaExtendedBlockBytes>> extendedBlocks;

    void Clear() { *this = MmrfRfCapabilityTables{}; }
};

}  // namespace QUORCalibrationLibrary
