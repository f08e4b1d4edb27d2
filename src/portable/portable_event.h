#pragma once
// Events: a signalled state that threads wait for (portable_handle.h has the waits). A
// manual-reset event stays signalled until reset; an auto-reset event is reset by the wait it
// ends. Two forms: handle functions with the layer's result codes, and event records whose
// functions answer 1 for success and 0 for failure.

#include "portable/portable_handle.h"

namespace QUORCalibrationLibrary {

// A new event; a name already in use gives a new handle of that same event (its reset mode
// and state stay as they are). kInvalidPortableHandle on failure.
PortableHandle CreateEventObject(const char* name, bool manualReset, bool initialState);

// 0 on success, -1 when the handle is not an open event.
int SetEventObject(PortableHandle handle);
int ResetEventObject(PortableHandle handle);
int CloseEventObject(PortableHandle handle);

// An unnamed event and whether it was created.
struct PortableEventRecord {
    bool valid;
    PortableHandle handle;
};

// Fills the record with a new unnamed event; valid tells whether it was created.
void CreateEventRecord(PortableEventRecord* record, bool manualReset, bool initialState);
// 1 on success, 0 on failure (null record, record without an open event).
int SetEventRecord(PortableEventRecord* record);
int ResetEventRecord(PortableEventRecord* record);
// Releases the threads waiting at this moment (all of them for a manual-reset event, one for
// an auto-reset event) and leaves the event reset.
int PulseEventRecord(PortableEventRecord* record);
// Closes the event and marks the record invalid.
int CloseEventRecord(PortableEventRecord* record);

}  // namespace QUORCalibrationLibrary
