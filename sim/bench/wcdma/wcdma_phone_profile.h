#pragma once
// The named WCDMA phone profiles of the bench:
//   "Wcdma"       a five-band WCDMA phone (bands 1, 2, 4, 5 and 8) with Rx diversity on
//                 every band: its capability records, the NVRAM records of its crystal
//                 and Rx path-loss items, the tester ports of its bands (carkit 1: Tx on port 1, Rx
//                 main on port 2, Rx diversity on port 3) and its seeded production PA and crystal
//   "WcdmaBadPa"  the same phone with a PA that saturates at 20 dBm, below the top PA
//                 control levels of every band

#include <string>

namespace quorsim {

class Bench;

// False for a name that is not a WCDMA profile; the phone is then left as it was.
bool ApplyWcdmaPhoneProfile(Bench& bench, int handle, const std::string& name);

}  // namespace quorsim
