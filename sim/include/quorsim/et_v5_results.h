#pragma once
// The extended ET V5 calibration result of a route the phone calibrated: its plain result
// followed by the tuning values it ran. In the RF-gain-index tuning and GC search calibrations
// the phone picks each RF gain index from the gain compression it was given; otherwise it
// keeps the index it was started with.

#include <cstdint>

#include "platform/quor_core_lte_et_records.h"
#include "platform/quor_core_lte_et_v5_extended_records.h"

namespace quorsim {
namespace etdpd {

// The RF gain index the phone picks for a gain compression, in 1/16 dB.
std::uint8_t EtV5ChosenRfGainIndex(std::int8_t gainCompSixteenths);

QUORCalibrationLibrary::LteEtV5ExtendedResult EtV5ExtendedAnswer(
    int handle, const QUORCalibrationLibrary::LteEtV5RouteParameters& entry, std::uint32_t calType);

}  // namespace etdpd
}  // namespace quorsim
