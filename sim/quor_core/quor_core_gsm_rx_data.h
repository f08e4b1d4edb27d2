#pragma once
// The path-loss part of the two-path GSM phones' Rx data records and measurement, shared by
// the stand-in's receive-data and V5 measurement commands: the phone's path-loss table per
// path and its two-path report through the receive chain and that table.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "bench/model/bench.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

// Loads the blocks the mask names from a V5 (8-bit) or V9 (16-bit) body, by its size.
void LoadRxDataBody(int handle, const std::uint8_t* body, std::size_t size, std::uint16_t mask);
// The blocks the mask names in the body's form; the others read 0.
void ReadRxDataBody(int handle, std::uint16_t mask, std::uint8_t* body, std::size_t size);
// The report of each path whose LNA mode (1 to 6) the request names, 1/8 dBm, into rssiOut;
// whether every named path heard the generator. Nothing when the request names no mode.
std::optional<bool> MeasureRxDataPaths(quorsim::Bench& bench, int handleId, int band,
                                       std::uint32_t arfcn, const std::uint32_t modes[2],
                                       std::int32_t rssiOut[2]);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
