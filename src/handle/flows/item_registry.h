#pragma once
// How a run flow chooses an item: a table of rows walked in order, each naming the item class
// it makes, its RAT, the start flag that enables it, the capability or version condition under
// which it is the one, the factory and how the item holds a shared instrument. The first row
// whose flag is set and whose condition holds is the choice; no row means no item.
//
// A flow keeps the sequence (which slot comes when, what ends it); the rows keep the choice.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "foundation/status/status_tables.h"
#include "handle/flows/gge_item_runner.h"
#include "handle_view/item_handle_view.h"
#include "handle_view/start_config.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

// A row that needs no start flag of its own: the flow has already decided the slot runs.
inline constexpr int kNoItemFlag = -1;

// Make is the factory type: a runner (create, run once, delete) or a builder (the item for the
// flow to hand on), or both.
template <typename Facts, typename Make>
struct ItemRow {
    const char* itemClass;
    E_RAT_INDEX_T rat;
    int itemFlag;                   // an E_START_CONFIG_FLAG, or kNoItemFlag
    bool (*applies)(const Facts&);  // null: the row applies whenever its flag is set
    Make make;
    InstrumentLockScope lockScope;
};

// A fixed table of rows.
template <typename Row>
struct ItemRows {
    const Row* rows;
    size_t count;
    const Row* begin() const { return rows; }
    const Row* end() const { return rows + count; }
};

template <typename Row, size_t N>
constexpr ItemRows<Row> RowsOf(const Row (&rows)[N]) {
    return ItemRows<Row>{rows, N};
}

// The chosen row, or null.
template <typename Row, typename Facts>
const Row* ChooseItemRow(const ItemRows<Row>& rows, const StartConfigImage& start,
                         const Facts& facts) {
    for (const Row& row : rows) {
        const bool enabled = row.itemFlag == kNoItemFlag ||
                             start.Flag(static_cast<E_START_CONFIG_FLAG>(row.itemFlag));
        if (enabled && (row.applies == nullptr || row.applies(facts))) {
            return &row;
        }
    }
    return nullptr;
}

// The factories of the rows.
using ItemRunner = int32_t (*)(QUORCalibrationLibrary_HANDLE&);

template <typename Item, typename... Args>
using ItemBuilder = std::unique_ptr<Item> (*)(QUORCalibrationLibrary_HANDLE&, const char* flowName,
                                              Args...);

// Both forms, for the slots whose item one path runs alone and another hands on.
template <typename Item, typename... Args>
struct ItemRunnerAndBuilder {
    ItemRunner run;
    ItemBuilder<Item, Args...> build;
};

// Builds T with (handle, handle id, args..., true) without throwing; null when the allocation
// failed (logged with the flow's name).
template <typename T, typename Item, typename... Args>
std::unique_ptr<Item> BuildFlowItem(QUORCalibrationLibrary_HANDLE& handle, const char* flowName,
                                    Args... args) {
    return NewFlowItem<T>(handle, flowName, __LINE__, args..., true);
}

template <typename T, typename Item, typename... Args>
constexpr ItemRunnerAndBuilder<Item, Args...> RunOrBuild() {
    return {&RunGgeItem<T>, &BuildFlowItem<T, Item, Args...>};
}

inline ItemRunner RunnerOf(ItemRunner run) {
    return run;
}
template <typename Item, typename... Args>
ItemRunner RunnerOf(const ItemRunnerAndBuilder<Item, Args...>& make) {
    return make.run;
}
template <typename Item, typename... Args>
ItemBuilder<Item, Args...> BuilderOf(ItemBuilder<Item, Args...> build) {
    return build;
}
template <typename Item, typename... Args>
ItemBuilder<Item, Args...> BuilderOf(const ItemRunnerAndBuilder<Item, Args...>& make) {
    return make.build;
}

// Runs the chosen row's item once: its result; 0 when no row applies.
template <typename Row, typename Facts>
int32_t RunChosenItem(const ItemRows<Row>& rows, const StartConfigImage& start, const Facts& facts,
                      QUORCalibrationLibrary_HANDLE& handle) {
    const Row* row = ChooseItemRow(rows, start, facts);
    return row == nullptr ? 0 : RunnerOf(row->make)(handle);
}

// Builds the chosen row's item; null when no row applies or the allocation failed.
template <typename Row, typename Facts, typename... Args>
auto BuildChosenItem(const ItemRows<Row>& rows, const StartConfigImage& start, const Facts& facts,
                     QUORCalibrationLibrary_HANDLE& handle, const char* flowName, Args... args)
    -> decltype(BuilderOf(rows.rows->make)(handle, flowName, args...)) {
    const Row* row = ChooseItemRow(rows, start, facts);
    if (row == nullptr) {
        return nullptr;
    }
    return BuilderOf(row->make)(handle, flowName, args...);
}

}  // namespace QUORCalibrationLibrary
