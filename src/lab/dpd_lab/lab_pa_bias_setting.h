#pragma once
// The PA-bias sweep of a lab PA-bias tuning as the CFG gives it, per manual comp route and
// front-end bandwidth: "<RAT>_Comp_Route<n>_BW<b>_PA_Bias_Start", "..._Stop" (up to five "0x"
// hexadecimal codes) and "..._Step" (up to five integers), and the maker of the ET lab
// PA-bias item's code words on the lab PA-bias processor.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "lab/dpd_lab/mmrf_lab_pa_bias_processor_v7.h"
#include "lab/et_lab/lab_pa_bias_code_word_source.h"

namespace QUORCalibrationLibrary {

// Reads the sweep of the first `routeCount` routes (the keys carry each route's number, the
// log lines its index) from `section`; a code that is no "0x" code of 0 to 0xFF is refused.
// With `routeLogRatSel` 0 or more each route's keys follow a line naming that RAT select, the
// route's index and number.
void ReadLabPaBiasSetting(ConfigReader& reader, const std::string& section, const char* ratName,
                          uint16_t routeCount, const uint16_t* routes, uint32_t handleId,
                          PaBiasSetting* setting, int routeLogRatSel = -1);

// Reads "<RAT> ET Bias Setting" and answers the step that makes the code words (operation
// mode ET) from what was read.
LabPaBiasCodeWordsBuild MakeEtLabPaBiasCodeWords(const LabPaBiasRequest& request);

}  // namespace QUORCalibrationLibrary
