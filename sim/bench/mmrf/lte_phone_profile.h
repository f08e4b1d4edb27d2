#pragma once
// The named LTE phone profiles of the bench:
//   "LteCaV3"       an LTE phone of capability generation 3 (the CA configuration of the
//                   extended generation-3 layout) with bands 1, 3 and 7 at band indices 0, 1 and
//                   2: one Tx route and one Rx route (both antenna paths) per band in its
//                   multi-mode truth, drawn from the phone's seed, which its CA configuration
//                   answers describe (the band list and the route rows of both generation-3
//                   layouts are built from the truth's routes; the extended one's Rx step area
//                   gives every route eLNA type 0 and its type-1 cell-power steps, which the
//                   third CA generation's fast-hopping driver sweeps); the CAP ID range of its
//                   crystal, DPD of the third command set on every band (its DPD band map
//                   and DPD support word; the DPD model of quorsim/lte_dpd.h on the truth's
//                   Tx routes), ET of the third command set on every band's Tx routes (its
//                   ET module word; the phone's own ET calibration of quorsim/lte_et.h on the
//                   routes' PAs), the tool-usage item of its multi-mode RF record, the tester
//                   ports of its bands (carkit 1: Tx on port 1, Rx main on port 2, Rx diversity on
//                   port 3) under band number - 1 and under its band indices, the two names
//                   the LTE items give the port handler
//   "LteCaV3BadPa"  the same phone whose Tx routes give out at 20 dBm, below the top PA
//                   control levels of every band
//   "LteCa"         the same bands and routes on a phone of the first CA generation: the CA support
//                   word and a generation word of 3 without its capable bit; its bands numbered by
//                   band number - 1, each band one single-band combination whose CA route is the
//                   band's Rx route (LNA modes 0 to 5), which the phone's fast-hopping sweep binds
//                   to Rx path 0, and band 3 two more Rx routes (33 and 34) in its CA slots 1 and 2
//                   (combinations CA_3A_7A and CA_3A_1A; the CA support item on), bound to paths 1
//                   and 2, and an NCCA route (35, its carriers coupling by 0.15 dB per LNA mode
//                   step of the other) bound to the CA group; band 7 with the HRM and filter-mode
//                   paths too (lte_hrm_support, lte_coexistence_support and their band maps); the
//                   first DPD command generation on every band (its DPD band map and the LTE bits
//                   of the DPD ratmap; the model of quorsim/lte_dpd_fac.h on the truth's Tx routes)
//                   and CIM3 on every band (its CIM3 band map and the LTE bits of the CIM3
//                   ratmap; the phone's own calibration of quorsim/lte_cim3.h)
//   "LteV7"         the same bands and routes on a phone of capability generation 5 (the V7
//                   interface): its fixed V7 CA configuration lists the bands, each Tx route
//                   with the one 10 MHz bandwidth its truth gives it and each Rx route as a
//                   type-1 route, and the gain steps of both power modes (HPM in gain slots 0
//                   to 7 from -75 dBm, LPM in slots 2 to 6 from -60 dBm, 5 dB apart); the
//                   tool-usage item; the multi-mode AFC setting of version 2 its crystal
//                   calibration reads and writes (on the LTE single tone); the tester ports
//                   of its bands as above on carkit 0 under the band numbers (the calibration
//                   items' name) and band number - 1 (the step-mode test's), the diversity
//                   antenna also on carkit 1 of its own (its Rx and Rx diversity port types both
//                   reach port 3), and the carkit map (V7 exchange) that puts every Tx route and
//                   Rx main path on carkit 0 and every Rx diversity path on carkit 1
//   "LteV7BadPa"    the generation-5 phone whose Tx routes give out at 20 dBm
//   "NrV7"          the same routes as NR routes of bands n1, n3 and n7 on a phone of the first
//                   NR generation (the V7 list-mode family): its NR generation word, the fixed
//                   V7 CA configuration of NR and the carkit map's NR lists as above, the NR
//                   tester ports on carkit 0 under the band numbers; its crystal's load covers
//                   CAP IDs 0 to 255, the spread of its own CAP ID sweep, and its multi-mode
//                   AFC items (single tone, AFC setting of version 2, no 32 kHz-less crystal);
//                   each NR Tx route sounds its SRS on carkit 0 and on SRS carkits 5 and 6
//                   (each 1 to 3 dB below carkit 0, with a slope), wired to the Tx port, the
//                   SRS calibration item capable; each band's Rx route paired with (and each
//                   Tx route synchronised on) that band's other route;
//                   its NR TAS verify list: per band state (0, 0)
//                   sending on carkit 0, (1, 1) and (2, 2) on SRS carkits 5 and 6
//   "NrV7BadPa"     that NR phone whose Tx routes give out at 20 dBm
//   "NrV7WeakSrs"   that NR phone whose SRS carkit 6 of n1 lies 5 dB lower still

#include <string>

namespace quorsim {

class Bench;

// False for a name that is not an LTE profile; the phone is then left as it was.
bool ApplyLtePhoneProfile(Bench& bench, int handle, const std::string& name);

}  // namespace quorsim
