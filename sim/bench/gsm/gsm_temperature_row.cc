#include "bench/gsm/gsm_temperature_row.h"

#include <cmath>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/temperature_rows.h"

namespace quorsim {
namespace {

constexpr const char kGsmTemperatureAdcLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";

}  // namespace

std::int16_t GsmReportedTemperatureC(int handle) {
    if (const std::optional<int> row = SensedTemperatureRow(handle, kGsmTemperatureAdcLid)) {
        return static_cast<std::int16_t>(kTemperatureRowsC[*row]);
    }
    return static_cast<std::int16_t>(
        std::lround(PhoneTemperatureC(Bench::Instance().Rf().Truth(handle))));
}

}  // namespace quorsim
