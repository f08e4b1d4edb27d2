#pragma once
// Which temperature row of its calibration records a C2K phone applies. The phone knows its
// temperature only through its sensor and the TADC table its calibration wrote (record 17, or
// record 1 of the RF chip that keeps the plain forms, band class 0): it reads the sensor,
// interpolates the table's (ADC, temperature) points (holding the end points' temperatures
// beyond them) and applies the row whose temperature lies nearest (the lower on a tie). A
// phone without a table, or a record whose rows name no temperatures (all 0), applies row 4.

#include <cstdint>
#include <optional>

namespace quorsim {

inline constexpr int kC2kTemperatureRows = 8;
inline constexpr int kC2kDefaultTemperatureRow = 4;

// The phone's own estimate of its temperature; nothing without a TADC table.
std::optional<double> C2kSensedTemperatureC(int handle);
int C2kTemperatureRow(int handle, const std::int8_t (&rowTemperaturesC)[kC2kTemperatureRows]);

}  // namespace quorsim
