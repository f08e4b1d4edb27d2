#include "items/base/wcdma/wcdma_tx_config_rows.h"

#include <iterator>

namespace QUORCalibrationLibrary {

std::string WcdmaTpcSection(uint32_t bandIndex) {
    return "WCDMA BAND" + std::to_string(bandIndex + 1) + " TPC";
}

namespace wcdma_tx_rows {

const ConfigRow* const kAllRows[] = {&kDelta,
                                     &kRecursiveTimes,
                                     &kCalType,
                                     &kTopBackOff,
                                     &kFetchDelay,
                                     &kGainMax[0],
                                     &kGainMax[1],
                                     &kGainMax[2],
                                     &kGainMin[0],
                                     &kGainMin[1],
                                     &kGainMin[2],
                                     &kDetectorGainMax,
                                     &kDetectorGainMin,
                                     &kSubbandOffsetMax,
                                     &kSubbandOffsetMin,
                                     &kDetectorOffsetMax,
                                     &kDetectorOffsetMin,
                                     &kWantedOffset,
                                     &kMidUarfcn,
                                     &kWanted[0],
                                     &kWanted[1],
                                     &kWanted[2],
                                     &kPaModeCalNum,
                                     &kMiddleModeTpcIndex,
                                     &kCsvLog,
                                     &kHysteresis[0],
                                     &kHysteresis[1],
                                     &kHysteresis[2],
                                     &kHysteresis[3],
                                     &kDcdcLevel[0],
                                     &kDcdcLevel[1],
                                     &kModeDcdcLevel,
                                     &kModeDcdcDac,
                                     &kModeVbias,
                                     &kModeVm1,
                                     &kModeVm2,
                                     &kVgaDac,
                                     &kSubbandMaxUarfcn,
                                     &kSubbandOffsetDb,
                                     &kSubbandOffsetDac,
                                     &kTemperatureOffsetDb,
                                     &kTemperatureOffset,
                                     &kDetectorThreshold,
                                     &kDetectorSection,
                                     &kDetectorDac,
                                     &kDetectorValue,
                                     &kDetectorSubbandMaxUarfcn,
                                     &kDetectorSubbandOffsetDb,
                                     &kDetectorTemperatureOffsetDb,
                                     &kLevelCount,
                                     &kPhaseCompensation,
                                     &kLevelPaMode,
                                     &kLevelPrf,
                                     &kLevelDc2Dc,
                                     &kLevelVbias,
                                     &kLevelVm1,
                                     &kLevelVm2,
                                     &kLevelPaGain};
const std::size_t kAllRowCount = std::size(kAllRows);

}  // namespace wcdma_tx_rows
}  // namespace QUORCalibrationLibrary
