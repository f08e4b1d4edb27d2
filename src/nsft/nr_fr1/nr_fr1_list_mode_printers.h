#pragma once
// The NR FR1 list-mode information printers: at the start of a run the test modes, the step
// arrangement limits and the timing values the framework will use, each line at level 2; and
// the NR bandwidth index of the NR tables.

#include <cstdint>

#include "nsft/framework/setting_loader.h"
#include "nsft/nr_fr1/nr_fr1_test_info.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;
class CDefaultListModeTimingInfoAgent;

void PrintListModeTestModeInfo(TestFrameworkLogger& logger, const uint8_t testFlags[kTestFlagCount],
                               const CommonTestInfo& info, const TestSettings& settings,
                               const NrFr1TestInfo& nr);
// The defaults come from the settings' timing agent (all 0 without one).
void PrintListModeArrangementAndTimingInfo(TestFrameworkLogger& logger, const CommonTestInfo& info,
                                           const TestSettings& settings, const NrFr1TestInfo& nr);

// 10, 15, 20 ... 50, 60 ... 100 MHz give 1 to 14; any other bandwidth (5 MHz too) 0.
uint32_t GetNrBandwidthIndex(uint8_t bandwidthMhz);

}  // namespace QUORCalibrationLibrary
