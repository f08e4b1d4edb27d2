/*
 * Finds the table row a phone applies, by one of two routes. If the phone holds a usable ADC
 * table, the modelled thermistor reading is matched against it; otherwise the phone's true
 * temperature is matched against the nominal row temperatures. Both searches use a strict
 * comparison, which leaves a tie with the lower row.
 */
#include "bench/model/temperature_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/simulated_phone.h"

namespace quorsim {

int NearestAdcRow(const std::uint16_t* adc, std::size_t rows, double reading) {
    std::size_t best = 0;
    for (std::size_t row = 1; row < rows; ++row) {
        if (std::fabs(adc[row] - reading) < std::fabs(adc[best] - reading)) {
            best = row;
        }
    }
    return static_cast<int>(best);
}

// Temperatures outside the table end at its edge rows. As a tie, 40 degrees is 5 away from both 35
// and 45 and gives row 3, the 35-degree one.
int NearestTemperatureRow(double celsius) {
    std::size_t best = 0;
    for (std::size_t row = 1; row < kTemperatureAdcRows; ++row) {
        if (std::fabs(kTemperatureRowsC[row] - celsius) <
            std::fabs(kTemperatureRowsC[best] - celsius)) {
            best = row;
        }
    }
    return static_cast<int>(best);
}

std::optional<int> SensedTemperatureRow(int handle, const char* lid) {
    Bench& bench = Bench::Instance();
    const SimulatedPhone* phone = bench.Phone(handle);
    if (phone == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::vector<std::uint8_t>> record = phone->Record(lid, 1);
    // Eight rows of two bytes need 16 bytes; a longer record is accepted and the rest ignored.
    if (!record || record->size() < 2 * kTemperatureAdcRows) {
        return std::nullopt;
    }
    std::uint16_t adc[kTemperatureAdcRows] = {};
    for (std::size_t i = 0; i < kTemperatureAdcRows; ++i) {
        // Low byte first: 0x34 followed by 0x02 becomes 0x0234, or 564.
        adc[i] = static_cast<std::uint16_t>((*record)[2 * i] | ((*record)[2 * i + 1] << 8));
    }
    // With equal rows each distance ties, and the search would report row 0 whatever the reading.
    if (std::all_of(adc, adc + kTemperatureAdcRows, [&](std::uint16_t a) { return a == adc[0]; })) {
        return std::nullopt;
    }
    return NearestAdcRow(adc, kTemperatureAdcRows, ThermistorAdcOf(bench.Rf().Truth(handle)));
}

int TemperatureRowOf(int handle, const char* lid) {
    // The condition tests whether a row is present, not its value, so a sensed row 0 counts.
    if (const std::optional<int> row = SensedTemperatureRow(handle, lid)) {
        return *row;
    }
    return NearestTemperatureRow(PhoneTemperatureC(Bench::Instance().Rf().Truth(handle)));
}

}  // namespace quorsim
