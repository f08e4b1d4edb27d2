#pragma once
// The named NR phone profiles of the fast-hopping CA driver's generations:
//   "NrV9"       the bench's V9-interface phone (quorsim::dynamic::UseElvaPhone, its LTE band 1 as
//                the "GsmEdgeGen7Lte" phone has it) with its NR routes of band n1
//                (quorsim::dynamic::UseElvaNrRoutes: Tx verify index 50, Rx verify index 60) on
//                a phone of NR generation 3: the carkit map puts the NR Tx route on carkit 0
//                and the Rx route's main and diversity paths on carkits 1 and 2, wired to the
//                tester's NR ports of n1 (Tx on port 1, Rx main on port 2, Rx diversity on port
//                3); its crystal's load covers CAP IDs 0 to 255 and its multi-mode AFC items are
//                those of the V7 NR phone (single tone, AFC setting of version 2)
//   "NrV9BadPa"  that phone whose Tx routes give out at 20 dBm
//   "NrV8"       the bench's V8-interface phone (quorsim::dynamic::UseDornPhone) on NR
//                generation 2, its NR lists band n1's alone as its LTE band 1 rows stand: Tx
//                calibration index 130 (two bandwidths from 5 MHz, one SX entry on front end 2),
//                Rx type-1 calibration index 140 (one entry on front end 3) and no type-2
//                route, nine gain slots per power mode each its own gain mode (slot s on eLNA
//                s / 3, iLNA s % 3); its carkit map by band and front end puts the routes on the
//                carkits and ports of the NrV9 phone; crystal and AFC items as that phone's
//   "NrV8BadPa"  that phone whose Tx routes give out at 20 dBm

#include <string>

namespace quorsim {

class Bench;

// False for a name that is not one of these profiles; the phone is then left as it was.
bool ApplyNrPhoneProfile(Bench& bench, int handle, const std::string& name);

}  // namespace quorsim
