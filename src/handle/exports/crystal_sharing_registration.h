#pragma once
// The items a crystal result of another RAT reaches through the result writers of the item
// bases: the AFC items of GSM, WCDMA, TD-SCDMA, LTE and C2K for an AFC result, their CAP ID
// items for a CAP ID. Registered when the library is loaded and again before the first handle
// is occupied, so they are in place before any run can share a result.

namespace QUORCalibrationLibrary {

// Registers the five AFC writers; true. Registering again replaces them with the same ones.
bool RegisterAfcResultWriters();
// Registers the five CAP ID writers; true, likewise.
bool RegisterCapIdResultWriters();
// Both, once per process; true.
bool EnsureCrystalResultWriters();

}  // namespace QUORCalibrationLibrary
