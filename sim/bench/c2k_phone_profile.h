#pragma once
// The named legacy C2K phone profiles of the bench:
//   "C2kLegacy"       a phone of band classes 0 and 1 with the legacy C2K command set: its
//                     capability words (band classes, RF chip id 5), the tester ports of its
//                     band classes (carkit 1: Tx on port 1, Rx on port 2) and its seeded
//                     production PA and crystal
//   "C2kLegacyBadPa"  the same phone with a PA that saturates at 20 dBm

#include <string>

namespace quorsim {

class Bench;

// False for a name that is not a legacy C2K profile; the phone is then left as it was.
bool ApplyC2kPhoneProfile(Bench& bench, int handle, const std::string& name);

}  // namespace quorsim
