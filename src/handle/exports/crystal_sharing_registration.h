#pragma once
// The AFC items a crystal result reaches through the writers of the item bases (GSM,
// TD-SCDMA, LTE, C2K): registered when the library is loaded, before any run can share a
// result.

namespace QUORCalibrationLibrary {

// Registers the four writers; true. Registering again replaces them with the same ones.
bool RegisterAfcResultWriters();

}  // namespace QUORCalibrationLibrary
