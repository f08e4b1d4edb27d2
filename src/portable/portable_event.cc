#include "portable/portable_event.h"

#include "portable/waitable_object.h"

namespace QUORCalibrationLibrary {
namespace {

int Result(bool ok) {
    return ok ? kPortableSuccess : kPortableFailure;
}

int RecordResult(const PortableEventRecord* record, bool (*operation)(PortableHandle)) {
    return record != nullptr && record->valid && operation(record->handle) ? 1 : 0;
}

bool CloseEvent(PortableHandle handle) {
    return waitable::Close(handle, waitable::Kind::kEvent);
}

}  // namespace

int WaitForEventObject(uint32_t timeoutMs, PortableHandle handle) {
    return waitable::Wait(timeoutMs, 1, &handle, false);
}

int WaitForEventObjects(uint32_t timeoutMs, uint32_t count, const PortableHandle* handles,
                        bool waitAll) {
    return waitable::Wait(timeoutMs, count, handles, waitAll);
}

bool IsSameHandle(PortableHandle first, PortableHandle second) {
    return first == second;
}

PortableHandle CreateEventObject(const char* name, bool manualReset, bool initialState) {
    return waitable::CreateEvent(name, manualReset, initialState);
}

int SetEventObject(PortableHandle handle) {
    return Result(waitable::Set(handle));
}

int ResetEventObject(PortableHandle handle) {
    return Result(waitable::Reset(handle));
}

int CloseEventObject(PortableHandle handle) {
    return Result(CloseEvent(handle));
}

void CreateEventRecord(PortableEventRecord* record, bool manualReset, bool initialState) {
    if (record == nullptr) {
        return;
    }
    record->handle = waitable::CreateEvent(nullptr, manualReset, initialState);
    record->valid = record->handle != kInvalidPortableHandle;
}

int SetEventRecord(PortableEventRecord* record) {
    return RecordResult(record, &waitable::Set);
}

int ResetEventRecord(PortableEventRecord* record) {
    return RecordResult(record, &waitable::Reset);
}

int PulseEventRecord(PortableEventRecord* record) {
    return RecordResult(record, &waitable::Pulse);
}

int CloseEventRecord(PortableEventRecord* record) {
    const int result = RecordResult(record, &CloseEvent);
    if (record != nullptr) {
        record->valid = false;
        record->handle = kInvalidPortableHandle;
    }
    return result;
}

}  // namespace QUORCalibrationLibrary
