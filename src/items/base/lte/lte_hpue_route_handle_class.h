#pragma once
// ILteHpueRouteHandleClass: the routes that support high-power UE transmission, as older LTE
// phones report them, by dynamic query or in a fixed record. Each query replaces the list.
// Phones of LTE generation 6 and later report this elsewhere; for them the list stays empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class ILteHpueRouteHandleClass {
  public:
    explicit ILteHpueRouteHandleClass(IItemHandle* owner)
        : m_owner(owner),
          m_hpueRouteList(std::make_unique<std::vector<QUOR_LTE_HPUE_ROUTE_ENTRY>>()) {}
    virtual ~ILteHpueRouteHandleClass() = default;

    // False when the phone has no HPUE information or the dynamic query failed; a failed
    // fixed-record query throws the integer -1.
    bool GetHpueRouteInfo(uint32_t handleId);
    bool IsHpueRoute(uint16_t route) const;
    const std::vector<QUOR_LTE_HPUE_ROUTE_ENTRY>& HpueRoutes() const { return *m_hpueRouteList; }

  private:
    bool QueryDynamic(uint32_t handleId, const char* name);

    IItemHandle* m_owner;
    QUOR_LTE_HPUE_ROUTE_RECORD m_record{};
    std::unique_ptr<std::vector<QUOR_LTE_HPUE_ROUTE_ENTRY>> m_hpueRouteList;
};

}  // namespace QUORCalibrationLibrary
