#include "fhc/translator_common.h"

#include <algorithm>
#include <vector>

namespace QUORCalibrationLibrary {

std::string TranslatorMethod(const char* method) {
    return std::string("QUORCalibrationLibrary::CCalibrationPlanTranslator::") + method;
}

void RaiseTranslatorFailure(CQuorErrorStatus* status, const std::string& detail) {
    CQuorErrorStatus local;
    CQuorErrorStatus& target = status != nullptr ? *status : local;
    target.SetError(3000, detail.c_str());
    throw CQuorErrorStatus(target);
}

uint32_t TxMiddlePosition(const IArrangementConfigView& config, const CTxCalibrationUnit& unit) {
    const CalUnitRouteKey& key = unit.RouteKey();
    const uint8_t carkit = key.carkits.empty() ? 0 : key.carkits.front();
    std::vector<int8_t> flags =
        config.GetTxCalFrequencyIdx(key.band, key.calIndex, unit.m_bwIdx, carkit);
    flags.resize(key.frequencies.size(), 1);
    const size_t upTo =
        std::min<size_t>(static_cast<size_t>(unit.m_midChannelIdx) + 1, flags.size());
    const auto selected =
        static_cast<uint32_t>(std::count(flags.begin(), flags.begin() + upTo, int8_t{1}));
    return selected == 0 ? kNoMiddlePosition : selected - 1;
}

}  // namespace QUORCalibrationLibrary
