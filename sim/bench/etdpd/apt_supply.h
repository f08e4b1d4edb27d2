#pragma once
// The APT supply a phone takes from the Tx tuning data the library writes (quorsim/etdpd.h):
// a record naming one of its ET routes by RAT and calibration index on the route's band puts
// that route's PA on the record's gears.

#include <cstdint>

namespace quorsim {
namespace etdpd {

// One 128-byte Tx tuning record for calibration index `calIndex` of the RAT select (0 LTE,
// 1 NR); false when it names no route the phone runs APT on (the record is kept elsewhere all
// the same).
bool NoteTxTuningData(int handle, std::uint32_t ratSelect, std::uint16_t calIndex,
                      const std::uint8_t* record);

}  // namespace etdpd
}  // namespace quorsim
