#pragma once
// Which temperature row of its tables a phone applies, when the phone knows its temperature only
// through its sensor and the temperature-ADC table its calibration wrote: it reads the sensor and
// takes the row whose written ADC lies nearest the reading (the lower row on a tie). A table
// written off by some degrees therefore sends the phone to the wrong row.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorsim {

inline constexpr std::size_t kTemperatureAdcRows = 8;

// The temperatures the eight rows of a GSM or TD-SCDMA temperature-ADC table stand for, coldest
// first.
inline constexpr int kTemperatureRowsC[kTemperatureAdcRows] = {-10, 5, 20, 35, 45, 55, 60, 65};

// The row a phone without a written table applies: the one whose temperature lies nearest
// `celsius` (the lower row on a tie).
int NearestTemperatureRow(double celsius);

int NearestAdcRow(const std::uint16_t* adc, std::size_t rows, double reading);

// The row of a phone that holds a written eight-row table at the front of record 1 of `lid`
// (little-endian 16-bit ADCs); nothing while the record is missing or its rows are all equal,
// which no calibration writes.
std::optional<int> SensedTemperatureRow(int handle, const char* lid);

// The sensed row of `lid` while the phone holds a written table, else the row nearest the
// phone's own temperature.
int TemperatureRowOf(int handle, const char* lid);

}  // namespace quorsim
