#include "target/mmrf_unit_list.h"

namespace QUORCalibrationLibrary {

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
