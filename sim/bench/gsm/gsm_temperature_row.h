#pragma once
// The temperature a GSM phone reports. A phone holding a written temperature-ADC table knows its
// temperature only through it: it takes the row whose written ADC lies nearest its sensor reading
// and reports that row's temperature (from the wide point set when its temperature information
// announces it), so a table written some degrees off shows in the report. Without a table it
// reports what its sensor stands for.

#include <cstdint>

namespace quorsim {

std::int16_t GsmReportedTemperatureC(int handle);

}  // namespace quorsim
