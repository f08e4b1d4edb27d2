/*
 * Keeps a fixed set of handles in one table and connects it to the log, RF port and sibling
 * binding hooks. The first table built publishes itself in an atomic pointer and installs the
 * hooks, which look up a handle by id through that pointer. A thread-local id, set by nested
 * scopes, tells the binding hooks whose log a line belongs to. A slot is occupied, used by its
 * owner and then released, with the slot changes made under the table's lock.
 */
#include "handle/handle_array.h"

#include <atomic>
#include <cstdio>

#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_owner.h"
#include "handle/slot_claim.h"
#include "platform/sibling_binding.h"
#include "portable/debug_output.h"
#include "portable/scoped_lock.h"

namespace QUORCalibrationLibrary {

namespace {

// The table while it lives; the resolvers read it without a lock.
std::atomic<QUORCalibrationLibrary_Handle_Array*> g_liveTable{nullptr};

// The acquire load pairs with the exchange in the constructor, so a thread that sees the table
// also sees its filled slots. Before that and after the destructor's exchange the answer is null.
ILogTarget* ResolveLogTarget(uint32_t handleId) {
    QUORCalibrationLibrary_Handle_Array* table = g_liveTable.load(std::memory_order_acquire);
    return table != nullptr ? table->Get(handleId) : nullptr;
}

IRfPortOwner* ResolvePortOwner(uint32_t handleId) {
    QUORCalibrationLibrary_Handle_Array* table = g_liveTable.load(std::memory_order_acquire);
    return table != nullptr ? table->Get(handleId) : nullptr;
}

thread_local uint32_t t_currentHandle = CurrentHandleScope::kNone;

// The "%s" keeps a percent sign in the line from being read as a conversion.
void LogBindingLine(const std::string& line) {
    const uint32_t handleId = CurrentHandleScope::Current();
    if (LogError(handleId, "%s", line.c_str()) < 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// A missing sibling call is told to each handle's run that meets it, in that run's log.
platform::BindingCaller CurrentBindingCaller() {
    const uint32_t handleId = CurrentHandleScope::Current();
    return platform::BindingCaller{handleId, SlotClaim::Serial(handleId)};
}

// Builds the table when the library is loaded rather than at its first use.
[[maybe_unused]] const bool g_tableBuiltAtLoad =
    (QUORCalibrationLibrary_Handle_Array::Instance(), true);

}  // namespace

// Scopes nest: 5 opened inside 3 makes Current() return 5, then 3 again, so they must end in
// reverse order on the thread that opened them.
CurrentHandleScope::CurrentHandleScope(uint32_t handleId) : m_previous(t_currentHandle) {
    t_currentHandle = handleId;
}

CurrentHandleScope::~CurrentHandleScope() {
    t_currentHandle = m_previous;
}

uint32_t CurrentHandleScope::Current() {
    return t_currentHandle;
}

// The slots are filled before the table is published, so a resolver never meets an empty slot.
QUORCalibrationLibrary_Handle_Array::QUORCalibrationLibrary_Handle_Array() {
    for (uint32_t id = 0; id < kHandleCount; ++id) {
        m_handles[id] = std::make_unique<QUORCalibrationLibrary_HANDLE>();
        m_handles[id]->m_handleId = id;
    }
    DebugOutput(
        "[QYX] QUORCalibrationLibrary_Handle_Array::QUORCalibrationLibrary_Handle_Array()\n");
    // The library's own table is the first one built; it alone answers for the handle ids.
    QUORCalibrationLibrary_Handle_Array* none = nullptr;
    if (g_liveTable.compare_exchange_strong(none, this, std::memory_order_acq_rel)) {
        SetLogTargetResolver(&ResolveLogTarget);
        SetRfPortOwnerResolver(&ResolvePortOwner);
        platform::SetBindingLogSink(&LogBindingLine);
        platform::SetBindingCallerProvider(&CurrentBindingCaller);
    }
}

QUORCalibrationLibrary_Handle_Array::~QUORCalibrationLibrary_Handle_Array() {
    QUORCalibrationLibrary_Handle_Array* self = this;
    // For a table that was not published the exchange fails and the hooks stay. Otherwise the
    // pointer is withdrawn before the handles go, so a log call from a handle's destructor
    // resolves to null.
    if (g_liveTable.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel)) {
        platform::SetBindingCallerProvider(nullptr);
        platform::SetBindingLogSink(nullptr);
        SetRfPortOwnerResolver(nullptr);
        SetLogTargetResolver(nullptr);
    }
    DebugOutput(
        "[QYX] QUORCalibrationLibrary_Handle_Array::~QUORCalibrationLibrary_Handle_Array()\n");
    for (auto& handle : m_handles) {
        handle.reset();
    }
}

QUORCalibrationLibrary_Handle_Array& QUORCalibrationLibrary_Handle_Array::Instance() {
    static QUORCalibrationLibrary_Handle_Array table;
    return table;
}

uint32_t QUORCalibrationLibrary_Handle_Array::OccupyHandle(uint32_t id) {
    CScopedLock lock(&m_lock);
    if (id >= kHandleCount) {
        return kIdOutOfRange;
    }
    QUORCalibrationLibrary_HANDLE& handle = *m_handles[id];
    if (!handle.IsFree()) {
        return kSlotInUse;
    }
    // The reset comes before the slot is marked in use, all under the lock: of two threads asking
    // for id 5, one gets 0 and the other 2.
    handle.ResetHandleState();
    handle.m_handleId = id;
    handle.m_free = 0;
    return kOccupied;
}

bool QUORCalibrationLibrary_Handle_Array::IsActiveHandle(uint32_t id) {
    CScopedLock lock(&m_lock);
    return id < kHandleCount && !m_handles[id]->IsFree();
}

uint32_t QUORCalibrationLibrary_Handle_Array::ReleaseHandle(uint32_t id) {
    CScopedLock lock(&m_lock);
    if (id >= kHandleCount) {
        return kIdOutOfRange;
    }
    m_handles[id]->ResetHandleState();
    return kOccupied;
}

}  // namespace QUORCalibrationLibrary
