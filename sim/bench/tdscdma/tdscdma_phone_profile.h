#pragma once
// The named TD-SCDMA phone profiles of the bench:
//   "Tdscdma"       a TD-SCDMA phone of the five NV bands: its capability records (the
//                   TD-SCDMA option, chip ids, band support), the NVRAM records of its crystal
//                   and Tx DAC items, the tester ports of its bands (carkit 1: Tx on port 1,
//                   Rx on port 2) and its seeded production PA and crystal
//   "TdscdmaBadPa"  the same phone with a PA that saturates at 20 dBm
//   "TdscdmaOpenLoop", "TdscdmaOpenLoopBadPa"
//                   those two with the open-loop transceiver (RF chip id 1), which takes
//                   VGA DACs rather than target powers

#include <string>

namespace quorsim {

class Bench;

// False for a name that is not a TD-SCDMA profile; the phone is then left as it was.
bool ApplyTdscdmaPhoneProfile(Bench& bench, int handle, const std::string& name);

}  // namespace quorsim
