#include "items/mmrf/mmrf_tx_tpc_setting.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace QUORCalibrationLibrary {

MmrfTxTpcBlockV7 TxTpcBlockOf(const TxTpcSetting& setting, size_t block, bool allSteps) {
    MmrfTxTpcBlockV7 out;
    std::memset(&out, 0, sizeof out);
    out.band = setting.band;
    out.temperatureIndex = setting.temperatureIndex;
    out.paSectionNumber = setting.paSectionNumber;
    out.paModeNumber = setting.paModeNumber;
    const size_t steps =
        allSteps ? kTxTpcPaSteps : std::min<size_t>(setting.paSectionNumber, kTxTpcPaSteps);
    for (size_t k = 0; k < steps; ++k) {
        const TxTpcPaControlStep& step = setting.paStep[k];
        out.paStep[k] = {step.paModeMap, step.dc2dcLevel, step.qam256Usage, 0,
                         step.prf,       step.paGain};
    }
    std::copy(std::begin(setting.couplerLoss), std::end(setting.couplerLoss), out.couplerLoss);
    const size_t first = block * kFhcV7Channels;
    for (size_t c = 0; c < kFhcV7Channels && first + c < kTxTpcFrequencies; ++c) {
        out.frequencyKhz[c] = setting.ulFrequencyKhz[first + c];
    }
    for (size_t u = 0; u < kTxTpcPaModes; ++u) {
        const TxTpcPaModeSetting& mode = setting.paMode[u];
        MmrfTxTpcPaModeV7& to = out.paMode[u];
        to.prfIndex = mode.prfIndex;
        for (size_t c = 0; c < kFhcV7Channels && first + c < kTxTpcFrequencies; ++c) {
            to.subbandPaGain[c] = mode.subbandPaGain[first + c];
            to.subbandCouplerLoss[c] = mode.subbandCouplerLoss[first + c];
        }
        std::copy(std::begin(mode.temperatureOffsetPaGain), std::end(mode.temperatureOffsetPaGain),
                  to.temperatureOffsetPaGain);
        std::copy(std::begin(mode.temperatureOffsetDetector),
                  std::end(mode.temperatureOffsetDetector), to.temperatureOffsetDetector);
    }
    return out;
}

}  // namespace QUORCalibrationLibrary
