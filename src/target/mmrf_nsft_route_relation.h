#pragma once
// CMmrfNsftRouteRelation: asks the phone which compensation routes an NSFT test must cover
// when some kinds of route are bypassed (bit 0 SX routes, bit 1 multi-on routes), and prints
// the answer. It never throws: an unsupported or failed query answers an empty list.

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_mmrf_route_records.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteRelation {
  public:
    // `rat` is 6 (LTE) or 7 (NR). The support bit is read once, here.
    CMmrfNsftRouteRelation(IItemHandle* handle, uint32_t rat);
    virtual ~CMmrfNsftRouteRelation();

    // The Tx or Rx route list of the phone for the bypass type; empty when unsupported or
    // when the command failed.
    std::vector<QUOR_NSFT_ROUTE_ENTRY> QueryRoutes(bool isTx, uint32_t bypassRouteType);
    // One route-relation command; false (logged) on a non-zero result.
    bool ExecuteQuery(const QUOR_NSFT_ROUTE_RELATION_REQ& request,
                      QUOR_NSFT_ROUTE_RELATION_CNF* result);
    void PrintRouteRelation(uint32_t bypassRouteType, const char* label,
                            const QUOR_NSFT_ROUTE_RELATION_CNF& result);

    bool IsSupported() const { return m_supported != 0; }

  private:
    uint32_t m_handleId;
    uint32_t m_rat;
    uint32_t m_supported;
};

}  // namespace QUORCalibrationLibrary
