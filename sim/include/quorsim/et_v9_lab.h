#pragma once
// The ET data a ninth-generation ET phone (quorsim/et_v9.h) holds before the lab reads it: for
// every switched-on segment of the V9 truth's routes, one record per block of each kind of a
// bitmap, in the form a calibration-data file section can carry back unchanged.
//
// The rule of record (segment of band, CID and boundary; kind k; block b), h(...) being
// EtV9Hash of (band, cid, boundary, k, b, index): all bytes 0 (reserved bytes, scaled fields,
// voltages) except
//   supply levels (kinds 3, 8, 11, 14): "etm_ldo_pavcc1" 33, 34 (3.3 V, 3.4 V), "vpa_max" 45
//     (all three of kind 3), "vpa_min" 5; "etm_vcc1_set_tbl" 1, 2, 3; the same in every block;
//   band and CID (kinds 2, 7 at 8 and 10; kinds 11, 14 at 4 and 6);
//   per block, integers h & 0x7FFF: "Algorithm Parameter0" (kinds 1, 6: u32[8] at 0),
//     "Parameter" (kinds 2, 7: i16[8] at 16), "LUT%d_Poutmax" (kind 5: i16[8][3] at 528),
//     "Prf%d_Pinmax" (kind 10: i16[8][2] at 608; kind 12: i16[8][3] at 914), case 0 of
//     "Prf%d_Groupdelay_case%02d" (kinds 11, 14: i16[8][3][17] at 184, index 3 s + p),
//     "Prf%d_DPD_Comp_Coef_I" / "VpaLUT%d_DPD_Comp_Coef_I" (kinds 13, 15: u32 at 24 i);
//   per block, odd 1/16384 codes (2 (h & 0x3FFF) + 1) in "VpaLUT%d_DPD_Comp_AmpMax" and
//     "_AmpMaxClip" (kind 15: i16 at 24 i + 14 and 24 i + 16);
//   segment integers h(b = 0) & 0x3F: "PA section number" (kind 4 at 76), "Prf Number"
//     (kind 9 at 92);
//   block 0 only (the first-block keys): "ET mode threshold" (kinds 11, 14: u16 at 172)
//     1000 + (h(b = 0) & 0xFF) and "Version" (kind 11 at 1,880, kind 14 at 1,272) 9.

#include <cstdint>
#include <vector>

namespace quorsim {
namespace etdpd {

// The rule's records into the phone's store for every switched-on segment of the V9 truth
// (UseEtV9Phone first); kind 0 holds no records.
void HoldCanonicalEtV9Data(int handle, std::uint32_t bitmap);
// The rule's record.
std::vector<std::uint8_t> CanonicalEtV9Record(std::uint16_t band, std::uint16_t cid,
                                              std::uint32_t boundaryKhz, int kind, int block);

}  // namespace etdpd
}  // namespace quorsim
