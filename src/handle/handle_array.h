#pragma once
// QUORCalibrationLibrary_Handle_Array: the one table of the 32 handles, built when the library
// is loaded and destroyed when it is unloaded. Ids 0 to 31 select one handle each. The table's
// lock makes occupying, testing and releasing a slot atomic against each other; reaching a
// handle takes no lock, and everything further on a handle is done by the thread that owns
// its id.
//
// The library's table resolves handle ids for the log entry points and the RF port handling,
// and routes the sibling binding's log lines, while it lives; an id of 32 or more resolves to
// nothing. A table built besides it (a test's)
// answers for nobody.

#include <cstdint>
#include <memory>

#include "handle/library_handle.h"
#include "portable/critical_section.h"

namespace QUORCalibrationLibrary {

// Marks the handle id that the calling thread is working for, for as long as it lives: the
// sibling binding's log lines (a missing library or call) then go to that handle's log.
// Without one they go to standard error.
class CurrentHandleScope {
  public:
    explicit CurrentHandleScope(uint32_t handleId);
    ~CurrentHandleScope();
    CurrentHandleScope(const CurrentHandleScope&) = delete;
    CurrentHandleScope& operator=(const CurrentHandleScope&) = delete;

    // The id of the innermost scope on this thread, or kNone.
    static uint32_t Current();
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

  private:
    uint32_t m_previous;
};

class QUORCalibrationLibrary_Handle_Array {
  public:
    static constexpr uint32_t kHandleCount = 32;

    // Results of OccupyHandle and ReleaseHandle.
    static constexpr uint32_t kOccupied = 0;
    static constexpr uint32_t kIdOutOfRange = 1;
    static constexpr uint32_t kSlotInUse = 2;

    QUORCalibrationLibrary_Handle_Array();
    ~QUORCalibrationLibrary_Handle_Array();
    QUORCalibrationLibrary_Handle_Array(const QUORCalibrationLibrary_Handle_Array&) = delete;
    QUORCalibrationLibrary_Handle_Array& operator=(const QUORCalibrationLibrary_Handle_Array&) =
        delete;

    // The library's table.
    static QUORCalibrationLibrary_Handle_Array& Instance();

    // Resets the handle and marks it in use: 0, or 1 for an id of 32 or more, 2 for a slot in
    // use (left untouched).
    uint32_t OccupyHandle(uint32_t id);
    bool IsActiveHandle(uint32_t id);
    // Resets the handle and marks it free (also when it was free): 0, or 1 for an id of 32 or
    // more.
    uint32_t ReleaseHandle(uint32_t id);
    // The handle of the slot; null for an id of 32 or more.
    QUORCalibrationLibrary_HANDLE* Get(uint32_t id) {
        return id < kHandleCount ? m_handles[id].get() : nullptr;
    }

  private:
    // A slot keeps what it learnt of its phone (the modem generation) for the life of the
    // library; tests that run many cases in one process put the slot back as first built.
    friend struct HandleSlotForTests;

    PortableCriticalSection m_lock;
    std::unique_ptr<QUORCalibrationLibrary_HANDLE> m_handles[kHandleCount];
};

}  // namespace QUORCalibrationLibrary
