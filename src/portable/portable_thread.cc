#include "portable/portable_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "portable/waitable_object.h"

namespace QUORCalibrationLibrary {
namespace {

// Allocated by StartThread, freed by the new thread before it calls the function.
struct ThreadStartBlock {
    PortableThreadFunction function;
    void* argument;
    int priority;
    std::shared_ptr<waitable::Object> object;
    std::promise<uint32_t> started;
};

int ProcessNice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno == 0 ? nice : 0;
}

void ApplyPriority(int priority) {
    const std::optional<int> nice = NiceValueForThreadPriority(priority, ProcessNice());
    if (nice.has_value()) {
        // Failure (a raise without the privilege) leaves the thread as it was created.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), *nice);
    }
}

void ThreadEntry(ThreadStartBlock* raw) {
    std::unique_ptr<ThreadStartBlock> block(raw);
    const PortableThreadFunction function = block->function;
    void* const argument = block->argument;
    const std::shared_ptr<waitable::Object> object = block->object;
    if (block->priority != kThreadPriorityUnchanged) {
        ApplyPriority(block->priority);
    }
    block->started.set_value(static_cast<uint32_t>(gettid()));
    block.reset();
    function(argument);
    waitable::Signal(object);
}

}  // namespace

std::optional<int> NiceValueForThreadPriority(int priority, int processNice) {
    int offset = 0;
    switch (priority) {
        case kThreadPriorityUnchanged:
            return std::nullopt;
        case kThreadPriorityLowest:
            offset = 10;
            break;
        case kThreadPriorityAboveNormal:
            offset = -5;
            break;
        case kThreadPriorityTimeCritical:
            offset = -20;
            break;
        default:
            break;
    }
    return std::clamp(processNice + offset, -20, 19);
}

PortableHandle StartThread(PortableThreadFunction function, void* argument, int priority,
                           uint32_t* threadId) {
    if (function == nullptr) {
        return kInvalidPortableHandle;
    }
    std::shared_ptr<waitable::Object> object;
    const PortableHandle handle = waitable::CreateThreadObject(&object);
    if (handle == kInvalidPortableHandle) {
        return kInvalidPortableHandle;
    }
    auto block = std::make_unique<ThreadStartBlock>();
    block->function = function;
    block->argument = argument;
    block->priority = priority;
    block->object = object;
    std::future<uint32_t> started = block->started.get_future();
    try {
        std::thread thread(&ThreadEntry, block.get());
        block.release();
        thread.detach();
    } catch (const std::system_error&) {
        waitable::Close(handle, waitable::Kind::kThread);
        return kInvalidPortableHandle;
    }
    const uint32_t id = started.get();
    if (threadId != nullptr) {
        *threadId = id;
    }
    return handle;
}

int CloseThreadHandle(PortableHandle handle) {
    return waitable::Close(handle, waitable::Kind::kThread) ? kPortableSuccess : kPortableFailure;
}

void InitThreadRecord(PortableThreadRecord* record) {
    if (record != nullptr) {
        record->handle = kInvalidPortableHandle;
    }
}

}  // namespace QUORCalibrationLibrary
