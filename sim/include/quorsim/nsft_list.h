#pragma once
// Test control of the list-mode sequencer's run started by the downlink: the phone's timing of
// its wait for the trigger (from the downlink's start to its detection, and to close the
// trigger stage), which the trigger record reports and which decides when the rest of the run
// happens against the instrument's list.

#include <cstdint>

namespace quorsim {

struct NsftRxTriggerTiming {
    std::uint16_t fetchMs = 8;
    std::uint16_t stopMs = 2;
};

namespace nsft {

void SetRxTriggerTiming(int handle, const NsftRxTriggerTiming& timing);
NsftRxTriggerTiming RxTriggerTiming(int handle);

}  // namespace nsft
}  // namespace quorsim
