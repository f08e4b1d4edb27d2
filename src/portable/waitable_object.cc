#include "portable/waitable_object.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace QUORCalibrationLibrary {
namespace waitable {
namespace {

// A thread blocked in a wait. Whoever makes one of its objects signalled checks whether the
// wait is now satisfied and, if so, consumes the objects for it, as a kernel would: so a pulse
// reaches exactly the threads waiting at that moment.
struct Waiter {
    std::vector<std::shared_ptr<Object>> objects;
    bool waitAll = false;
    bool done = false;
    uint32_t index = 0;
};

struct Table {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<PortableHandle, std::shared_ptr<Object>> handles;
    std::map<std::string, std::weak_ptr<Object>> named;
    std::list<Waiter*> waiters;
    PortableHandle next = 1;
};

Table& GetTable() {
    // Never destroyed: threads may still finish after static destruction began.
    static Table* const table = new Table();
    return *table;
}

void Consume(Object& object) {
    if (!object.manualReset) {
        object.signalled = false;
    }
}

bool TrySatisfy(Waiter& waiter) {
    if (waiter.waitAll) {
        for (const auto& object : waiter.objects) {
            if (!object->signalled) {
                return false;
            }
        }
        for (const auto& object : waiter.objects) {
            Consume(*object);
        }
        waiter.index = 0;
        return true;
    }
    for (size_t i = 0; i < waiter.objects.size(); ++i) {
        if (waiter.objects[i]->signalled) {
            Consume(*waiter.objects[i]);
            waiter.index = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

// Satisfies the blocked waiters in the order they began; call after an object became signalled.
void SatisfyWaiters(Table& table) {
    bool any = false;
    for (Waiter* waiter : table.waiters) {
        if (!waiter->done && TrySatisfy(*waiter)) {
            waiter->done = true;
            any = true;
        }
    }
    if (any) {
        table.changed.notify_all();
    }
}

std::shared_ptr<Object> Find(Table& table, PortableHandle handle) {
    const auto found = table.handles.find(handle);
    return found != table.handles.end() ? found->second : nullptr;
}

std::shared_ptr<Object> FindEvent(Table& table, PortableHandle handle) {
    auto object = Find(table, handle);
    return object != nullptr && object->kind == Kind::kEvent ? object : nullptr;
}

// Makes the object signalled and lets the blocked waiters take it; under the table's lock.
void MarkSignalled(Table& table, Object& object) {
    object.signalled = true;
    SatisfyWaiters(table);
}

// Applies the change to the event of the handle under the table's lock; false when the
// handle is not an event's.
template <typename Change>
bool ChangeEvent(PortableHandle handle, Change change) {
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.mutex);
    const auto event = FindEvent(table, handle);
    if (event == nullptr) {
        return false;
    }
    change(table, *event);
    return true;
}

PortableHandle InsertLocked(Table& table, std::shared_ptr<Object> object) {
    const PortableHandle handle = table.next++;
    table.handles.emplace(handle, std::move(object));
    return handle;
}

}  // namespace

PortableHandle CreateEvent(const char* name, bool manualReset, bool initialState) {
    Table& table = GetTable();
    try {
        std::lock_guard<std::mutex> hold(table.mutex);
        const std::string key = name != nullptr ? name : "";
        if (!key.empty()) {
            const auto found = table.named.find(key);
            if (found != table.named.end()) {
                if (auto existing = found->second.lock()) {
                    return InsertLocked(table, std::move(existing));
                }
            }
        }
        auto object = std::make_shared<Object>();
        object->kind = Kind::kEvent;
        object->manualReset = manualReset;
        object->signalled = initialState;
        object->name = key;
        if (!key.empty()) {
            table.named[key] = object;
        }
        return InsertLocked(table, std::move(object));
    } catch (const std::bad_alloc&) {
        return kInvalidPortableHandle;
    }
}

PortableHandle CreateThreadObject(std::shared_ptr<Object>* object) {
    Table& table = GetTable();
    try {
        std::lock_guard<std::mutex> hold(table.mutex);
        *object = std::make_shared<Object>();
        (*object)->kind = Kind::kThread;
        (*object)->manualReset = true;
        return InsertLocked(table, *object);
    } catch (const std::bad_alloc&) {
        object->reset();
        return kInvalidPortableHandle;
    }
}

bool Close(PortableHandle handle, Kind kind) {
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.mutex);
    const auto found = table.handles.find(handle);
    if (found == table.handles.end() || found->second->kind != kind) {
        return false;
    }
    const std::string name = found->second->name;
    table.handles.erase(found);
    if (!name.empty()) {
        const auto entry = table.named.find(name);
        if (entry != table.named.end() && entry->second.expired()) {
            table.named.erase(entry);
        }
    }
    return true;
}

bool Set(PortableHandle handle) {
    return ChangeEvent(handle, [](Table& table, Object& event) { MarkSignalled(table, event); });
}

bool Reset(PortableHandle handle) {
    return ChangeEvent(handle, [](Table&, Object& event) { event.signalled = false; });
}

bool Pulse(PortableHandle handle) {
    // Only the threads waiting right now see the pulse.
    return ChangeEvent(handle, [](Table& table, Object& event) {
        MarkSignalled(table, event);
        event.signalled = false;
    });
}

void Signal(const std::shared_ptr<Object>& object) {
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.mutex);
    MarkSignalled(table, *object);
}

int Wait(uint32_t timeoutMs, uint32_t count, const PortableHandle* handles, bool waitAll) {
    if (handles == nullptr || count == 0 || count > kMaxWaitObjects) {
        return kPortableFailure;
    }
    Table& table = GetTable();
    std::unique_lock<std::mutex> hold(table.mutex);
    Waiter waiter;
    waiter.waitAll = waitAll;
    for (uint32_t i = 0; i < count; ++i) {
        auto object = Find(table, handles[i]);
        if (object == nullptr) {
            return kPortableFailure;
        }
        // Waiting for all of a list that names one object twice cannot be satisfied sensibly.
        if (waitAll && std::find(waiter.objects.begin(), waiter.objects.end(), object) !=
                           waiter.objects.end()) {
            return kPortableFailure;
        }
        waiter.objects.push_back(std::move(object));
    }
    if (TrySatisfy(waiter)) {
        return kWaitSignalled + static_cast<int>(waiter.index);
    }
    if (timeoutMs == 0) {
        return kWaitTimeout;
    }
    table.waiters.push_back(&waiter);
    const auto isDone = [&waiter] { return waiter.done; };
    if (timeoutMs == kWaitInfinite) {
        table.changed.wait(hold, isDone);
    } else {
        table.changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), isDone);
    }
    table.waiters.remove(&waiter);
    return waiter.done ? kWaitSignalled + static_cast<int>(waiter.index) : kWaitTimeout;
}

}  // namespace waitable
}  // namespace QUORCalibrationLibrary
