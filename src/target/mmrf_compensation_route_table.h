#pragma once
// CMmrfCompensationRouteTable: for one RAT, the map from band to its compensation routes of
// one type (0 Tx type 1, 1 Rx type 1, 2 Rx type 2), built from the capability record in the
// layout of the phone's generation. A route listed twice for one band fails the list.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

// A route and its position among the routes of its band (0 for the first).
struct MmrfBandRoute {
    uint8_t position;
    uint16_t route;
};
// Band -> its routes in first-seen order.
using MmrfBandRouteMap = std::map<uint16_t, std::vector<MmrfBandRoute>>;

// The generation-4 (V5) route lists inside the LTE record's CA area: where each starts, how
// many records it holds at most and how long a record is. Each record begins with u16 band
// and u16 route; a band of 0 ends the list.
struct MmrfCaAreaRouteList {
    size_t offset;
    size_t records;
    size_t recordBytes;
};
inline constexpr MmrfCaAreaRouteList kMmrfCaAreaV5RouteLists[3] = {
    {100, 150, 24},    // Tx type 1
    {3700, 450, 58},   // Rx type 1
    {29800, 350, 60},  // Rx type 2
};

class CMmrfCompensationRouteTable {
  public:
    // `rat` is 6 (LTE) or 7 (NR).
    CMmrfCompensationRouteTable(IItemHandle* handle, uint32_t rat);
    virtual ~CMmrfCompensationRouteTable();

    // Chooses the layout from the RAT's generation (LTE 4: V5, LTE 5 or NR 1: V7); false for
    // any other generation or RAT.
    bool GetCompensationRouteList(uint32_t type, MmrfBandRouteMap* routes);
    bool GetCompensationRouteListV5(uint32_t type, MmrfBandRouteMap* routes);
    // Reads the route tables of the table's own RAT.
    bool GetCompensationRouteListV7(uint32_t type, MmrfBandRouteMap* routes);
    // False (logged) when the band already lists the route.
    bool InsertRoute(uint16_t band, uint16_t route, MmrfBandRouteMap* routes);

  private:
    bool InsertAll(const std::vector<std::pair<uint16_t, uint16_t>>& records, uint32_t type,
                   MmrfBandRouteMap* routes);

    IItemHandle* m_handle;
    uint32_t m_rat;
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
