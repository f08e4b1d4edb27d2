#include "target/mmrf_unit_list.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

CQuorErrorStatus ToolFlowFailure(const char* detail) {
    return CQuorErrorStatus(3000, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL, detail);
}

void ThrowLoggedToolFlowFailure(uint32_t handleId, const char* name, const char* detail) {
    const CQuorErrorStatus status = ToolFlowFailure(detail);
    LogError(handleId, "%s() %s", name, status.GetStatusText());
    throw status;
}

void FillUnitListsOnce(uint8_t* queried, std::initializer_list<UnitList*> lists,
                       const std::function<void()>& fill) {
    if (*queried != 0) {
        return;
    }
    for (UnitList* list : lists) {
        list->clear();
    }
    fill();
    *queried = 1;
}

void AppendUnit(UnitList* list, const std::function<void(ArbitraryDataContainer&)>& fill,
                const std::function<void()>& failed) {
    std::unique_ptr<ArbitraryDataContainer> unit;
    try {
        unit = std::make_unique<ArbitraryDataContainer>();
        fill(*unit);
    } catch (...) {
        unit.reset();
        failed();
        return;
    }
    list->push_back(std::move(unit));
}

}  // namespace QUORCalibrationLibrary
