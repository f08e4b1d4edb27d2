#pragma once
// The lists of attribute containers the unit agents build from the dynamic configuration
// answers (one container per test path, calibration unit or gain step), and the few steps
// every such agent shares: filling them once, appending one unit, reading a typed key.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/status/quor_status.h"
#include "target/arbitrary_data_container.h"

namespace QUORCalibrationLibrary {

using UnitList = std::vector<std::unique_ptr<ArbitraryDataContainer>>;

// The tool-flow error 3000 (RAT General, item 0, mode 0) the unit agents throw.
CQuorErrorStatus ToolFlowFailure(const char* detail);
// Logs "%s() %s" with `name` and the status text of ToolFlowFailure(detail), and throws it.
[[noreturn]] void ThrowLoggedToolFlowFailure(uint32_t handleId, const char* name,
                                             const char* detail);

// Runs `fill` unless `*queried` is set, and sets it once `fill` returns. The lists are
// emptied first: a pass that threw half way is run again from the start, so its units are
// never listed twice.
void FillUnitListsOnce(uint8_t* queried, std::initializer_list<UnitList*> lists,
                       const std::function<void()>& fill);

// Builds one unit with `fill` and appends it to `list`. When `fill` throws, the unit is
// dropped and `failed` is called, which must throw.
void AppendUnit(UnitList* list, const std::function<void(ArbitraryDataContainer&)>& fill,
                const std::function<void()>& failed);

// The value of `key` in unit `index` of the list `queryOnce` fills: false for a key outside
// 0..keyCount-1 or an index outside the list as it stands before and after the query; an
// absent key throws what ArbitraryDataContainer throws.
template <typename T>
bool ReadUnitAttribute(const UnitList& list, uint16_t index, int32_t key, int32_t keyCount,
                       const std::function<void()>& queryOnce, T* value) {
    if (key < 0 || key >= keyCount || index >= list.size()) {
        return false;
    }
    queryOnce();
    if (index >= list.size()) {
        return false;
    }
    *value = list[index]->GetValue<T>(static_cast<uint32_t>(key));
    return true;
}

// Writes `value` under `key` as a T.
template <typename T, typename V>
void AddAs(ArbitraryDataContainer& unit, uint32_t key, V value) {
    const T typed = static_cast<T>(value);
    unit.AddData(key, &typed);
}

}  // namespace QUORCalibrationLibrary
