#pragma once
// The WiFi firmware's crystal trim on the connectivity bench: the two crystal sets it keeps
// (AXM, the crystal in force, and BTM), each a C1 and a C2 word made of a fixed frequency part
// and a signed compensation part, and the phone's own XO calibration, which trims a set's C1
// to the step of the smallest error and reports what remains. Thin views of the phone's truth
// and crystal state in the room (wcn_bench.h); the errors are the crystal model's.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quorsim {
namespace wcn {

// The read: C1 freq, C1 comp, C2 freq, C2 comp of the AXM set, then of the BTM set when the
// phone keeps it (4 or 8 words).
std::vector<std::uint32_t> XtalRead(int handle);
// The write of the AXM compensations: the NVRAM offset and the compensations as stored;
// nothing when a word would leave 0 to 127.
std::optional<std::vector<std::uint32_t>> XtalWrite(int handle, int c1Comp, int c2Comp);
// The finish: a failed trim with the reset asked restores the factory compensations; the
// answer is the firmware's NUL-terminated result text in words.
std::vector<std::uint32_t> XtalFinish(int handle, bool failed, bool reset);
// The phone's XO calibration: mode 0 trims the set of the case (0 AXM, 1 BTM) from the signal
// it receives, nothing while it hears none; mode 1 trims both from its own reference. The
// errors left of both sets, in 0.01 ppm; nothing for a set the phone does not keep.
std::optional<std::pair<int, int>> XoCalibrate(int handle, unsigned int mode,
                                               unsigned int caseIndex);
// The frequency offset (Hz) the receiver measures on the signal it hears, with the crystal in
// force; nothing while it hears none.
std::optional<int> RxFrequencyOffsetHz(int handle);

}  // namespace wcn
}  // namespace quorsim
