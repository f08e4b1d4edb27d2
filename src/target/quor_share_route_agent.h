#pragma once
// CQuorShareRouteAgent: the Rx type-1 routes that LTE and NR share, as the phone reports them.
// The table is read on the first question and again whenever a caller asks for a refresh.
// Its room follows the handle's modem generation: 512 rows for 6, 2,194 for 7, 100 otherwise.
// A failed query is logged, not thrown: the table is then empty and the next question asks
// the phone again.

#include <cstdint>
#include <vector>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CQuorShareRouteAgent {
  public:
    explicit CQuorShareRouteAgent(uint32_t handleId) : m_handleId(handleId) {}

    // Copies the table to the caller, after a query when none has succeeded yet or refresh
    // is set; false when that query failed.
    bool GetShareRouteTable(uint8_t modemGeneration, bool refresh,
                            std::vector<MMRfShareRouteRow>* table);

    bool IsQueried() const { return m_queried != 0; }

  private:
    // True when the phone answered; the table then holds its rows.
    bool Query(uint8_t modemGeneration);

    uint8_t m_queried = 0;
    uint32_t m_handleId;
    int16_t m_routeCount = 0;
    std::vector<MMRfShareRouteRow> m_table;
};

}  // namespace QUORCalibrationLibrary
