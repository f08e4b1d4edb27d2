#pragma once
// The named phone profiles of the bench: a whole phone in one word, for the bench description
// file and for tests that want a production phone rather than a hand-shaped one.
//   "GsmEdge"       a quad-band GSM/EDGE phone: its capability records (bands, EDGE Rx and
//                   8PSK Tx, the Rx gain set points, the classic NVRAM access), the NVRAM
//                   records the crystal, Rx path-loss and GMSK and EDGE Tx power items read
//                   and write, the tester ports of its bands (carkit 1: Tx on port 1, Rx on
//                   port 2), and a production PA and crystal: a design with headroom above
//                   the GMSK powers, each phone off it by a share of its drawn spread
//   "GsmEdgeBadPa"  the same phone with a PA that saturates at 20 dBm, below the wanted
//                   powers of the highest PCLs of every band
//   "GsmEdgeFhc"    the same phone with the capability of the 100-point downlink
//                   fast-hopping sequence (dts_gain_cmb version 1)
//   "GsmEdgeGen7"   the same phone of modem generation 7 (LTE in its multi-mode RAT map)
//   "GsmEdgeGen7Lte" that phone with the LTE routes of gen7_lte_routes.h
// and the WCDMA, TD-SCDMA, C2K and LTE profiles of wcdma_phone_profile.h,
// tdscdma_phone_profile.h, c2k_phone_profile.h and lte_phone_profile.h.

#include <string>

namespace quorsim {

class Bench;

// False for a name the bench does not know; the phone is then left as it was.
bool ApplyNamedPhoneProfile(Bench& bench, int handle, const std::string& name);

}  // namespace quorsim
