/*
 * Estimates a phone's temperature from its thermistor and the table in its NVRAM, and picks the
 * calibration row that goes with it. C2kTemperatureRow asks C2kSensedTemperatureC only when the
 * record names temperatures; that in turn needs a table from HeldTable and the ADC value of the
 * phone's truth. If either step yields nothing, the default row applies.
 */
#include "bench/c2k/c2k_temperature_row.h"

#include <cmath>
#include <cstring>

#include "bench/c2k/c2k_phone_state.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "platform/quor_core_c2k_nvram_records.h"

namespace quorsim {
namespace {

using QUORCalibrationLibrary::C2kTemperatureTableRecord;
using QUORCalibrationLibrary::kC2kTemperaturePoints;

// The order is the search order: record 17 wins over record 1 when both are held.
constexpr unsigned int kTableRecordTypes[] = {17, 1};

std::optional<C2kTemperatureTableRecord> HeldTable(int handle) {
    // Asked at every Rx reading: the phone's NVRAM is searched in place, not copied.
    return C2kNvramState().Read(
        handle, [](const C2kNvram& nvram) -> std::optional<C2kTemperatureTableRecord> {
            for (const unsigned int type : kTableRecordTypes) {
                const auto held = nvram.find({0u, type});
                // A record of the wrong length is passed over, and the search goes on with the
                // next type.
                if (held != nvram.end() &&
                    held->second.size() == sizeof(C2kTemperatureTableRecord)) {
                    C2kTemperatureTableRecord table{};
                    std::memcpy(&table, held->second.data(), sizeof table);
                    return table;
                }
            }
            return std::nullopt;
        });
}

}  // namespace

std::optional<double> C2kSensedTemperatureC(int handle) {
    const auto table = HeldTable(handle);
    if (!table) {
        return std::nullopt;
    }
    const double adc = ThermistorAdcOf(*Bench::Instance().Rf().SharedTruth(handle));
    const auto& p = table->points;
    for (std::size_t i = 0; i + 1 < kC2kTemperaturePoints; ++i) {
        const double a0 = p[i].adc;
        const double a1 = p[i + 1].adc;
        // The product is zero or negative when the reading lies between the two points, whether
        // the ADC rises or falls along the table. Unequal ADC values are required because their
        // difference is the divisor below. With points (1000, 20 C) and (800, 30 C), a reading of
        // 900 gives 20 + (-100 / -200) * 10 = 25 C.
        if (a0 != a1 && (adc - a0) * (adc - a1) <= 0.0) {
            return p[i].temperatureC +
                   (adc - a0) / (a1 - a0) * (p[i + 1].temperatureC - p[i].temperatureC);
        }
    }
    // Beyond the table: the temperature of the end point whose ADC lies nearer.
    const auto& last = p[kC2kTemperaturePoints - 1];
    return std::fabs(adc - p[0].adc) <= std::fabs(adc - last.adc) ? p[0].temperatureC
                                                                  : last.temperatureC;
}

int C2kTemperatureRow(int handle, const std::int8_t (&rowTemperaturesC)[kC2kTemperatureRows]) {
    bool named = false;
    for (const std::int8_t celsius : rowTemperaturesC) {
        // A single row other than 0 is enough to make the record count as naming temperatures;
        // rows at 0 then compete as 0 C.
        named = named || celsius != 0;
    }
    const std::optional<double> sensed = named ? C2kSensedTemperatureC(handle) : std::nullopt;
    if (!sensed) {
        return kC2kDefaultTemperatureRow;
    }
    int best = 0;
    for (int row = 1; row < kC2kTemperatureRows; ++row) {
        // The strict comparison keeps the earlier row on a tie: with rows at 20 and 30 C and 25 C
        // sensed, the 20 C row stays.
        if (std::fabs(rowTemperaturesC[row] - *sensed) <
            std::fabs(rowTemperaturesC[best] - *sensed)) {
            best = row;
        }
    }
    return best;
}

}  // namespace quorsim
