#pragma once
// The C2K list mode on the bench (sim/bench/nsft/README.md, C2K list mode): the phone runs its
// plan step by step on its own while the instrument runs its armed plan beside it, both from
// the phone's first frame, each step with the step test's hearing and measurement
// (quorsim/c2k_nsft.h, quorsim/c2k_mm_nsft.h).
//
// A step of L frames: a later step's first 3 frames retune; then Tx segments of 2 frames (the
// legacy command set, the instrument's 1776-byte plan) or 5 (multi-mode, the 1784-byte plan):
// maximum power, minimum power, each Tx level; the frames are counted over the step after the
// retune (its FER frames, at most that span) at the downlink in force at the span's middle;
// then 3 frames per RSSI level, each heard at its middle. The phone's maximum is its step's
// target (the legacy plan's), else the instrument's expected maximum, its minimum the
// instrument's expected minimum (the instrument's power control drives the phone there); past
// its segments the phone holds its last one. The instrument measures each of its segments at
// its middle, of what the phone sends then on its step's uplink; a segment that finds nothing
// reads NaN and its fetch fails with the last-error record.

namespace quorsim {

struct C2kListInstrumentFaults {
    unsigned int fewerResults = 0;  // the fetch reports this many steps fewer than it ran
};

namespace c2k_list {

void SetInstrumentFaults(int handle, const C2kListInstrumentFaults& faults);

}  // namespace c2k_list
}  // namespace quorsim
