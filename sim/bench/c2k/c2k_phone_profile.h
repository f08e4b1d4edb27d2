#pragma once
// The named C2K phone profiles of the bench:
//   "C2kLegacy"       a phone of band classes 0 and 1 with the legacy C2K command set: its
//                     capability words (band classes, RF chip id 5), the tester ports of its
//                     band classes (carkit 1: Tx on port 1, Rx on port 2, RxD on
//                     port 3) and its seeded
//                     production PA and crystal
//   "C2kLegacyBadPa"  the same phone with a PA that saturates at 20 dBm
//   "C2kLegacyChip3"  the legacy phone with the transceiver of RF chip id 3, and Rx diversity
//                     on both band classes (capability words 1 and 2)
//   "C2kLegacyChip3BadPa" that phone with the weak PA
//   "C2kLegacyQuassa" the "C2kLegacy" phone (the Quassa transceiver) with Rx diversity and
//                     SHDR on both band classes (capability words 1 and 2)
//   "C2kLegacyQuassaBadPa" that phone with the weak PA
//   "C2kMultiMode"    the same band classes and ports on the multi-mode C2K command set
//                     (capability format 1): its V3 capability words (the first field 20,
//                     band classes, diversity on both, two diversity paths), its Rx chains
//   "C2kMultiModeBadPa" the multi-mode phone with the weak PA

#include <string>

namespace quorsim {

class Bench;

// False for a name that is not a C2K profile; the phone is then left as it was.
bool ApplyC2kPhoneProfile(Bench& bench, int handle, const std::string& name);

}  // namespace quorsim
