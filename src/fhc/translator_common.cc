/*
 * Checks the units of a round before they are translated and turns a bad one into a logged
 * failure. Each check writes its own log line and then calls RaiseTranslatorFailure, which always
 * throws, so the code after a test can rely on what was tested. TxMiddlePosition raises nothing
 * itself and answers with kNoMiddlePosition instead. Nothing is kept between calls.
 */
#include "fhc/translator_common.h"

#include <algorithm>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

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

const CBasicCalibrationUnit& CheckedRoundUnit(uint32_t logHandle, const CBasicArrangementUnit* unit,
                                              const std::string& name, CQuorErrorStatus* status,
                                              const char* unitName) {
    if (unit == nullptr) {
        LogError(logHandle, "%s() pArrgmtUnit is NULL, failed.", name.c_str());
        RaiseTranslatorFailure(status, ErrorDetailNullPointer(unitName));
    }
    if (unit->m_pCalUnit == nullptr) {
        LogError(logHandle, "%s() pCalUnit is NULL, failed.", name.c_str());
        RaiseTranslatorFailure(status, ErrorDetailNullPointer("pCalUnit"));
    }
    return *unit->m_pCalUnit;
}

bool IsType2GbgPath(uint32_t logHandle, const CBasicArrangementUnit& unit, const std::string& name,
                    CQuorErrorStatus* status) {
    // A unit that is no CRxArrangementUnit is given RX_T1_SC, so it fails the type-2 test below
    // like any other wrong path.
    const auto* rx = dynamic_cast<const CRxArrangementUnit*>(&unit);
    const uint32_t path = rx != nullptr ? rx->pathType : RX_T1_SC;
    if (path != RX_T2_P0 && path != RX_T2_P1 && path != RX_T2_GBG) {
        LogError(logHandle, "%s() RX Type2 path type = %d, failed.", name.c_str(),
                 static_cast<int>(path));
        RaiseTranslatorFailure(status, name);
    }
    return path == RX_T2_GBG;
}

uint32_t TxMiddlePosition(const IArrangementConfigView& config, const CTxCalibrationUnit& unit) {
    const CalUnitRouteKey& key = unit.RouteKey();
    const uint8_t carkit = key.carkits.empty() ? 0 : key.carkits.front();
    std::vector<int8_t> flags =
        config.GetTxCalFrequencyIdx(key.band, key.calIndex, unit.m_bwIdx, carkit);
    // With flags {1, 0, 1, 1} and middle index 2, the first three flags hold two ones, so the
    // position is 1. The resize keeps the count within the flags when the selection is shorter
    // than the frequency list.
    flags.resize(key.frequencies.size(), 1);
    const size_t upTo =
        std::min<size_t>(static_cast<size_t>(unit.m_midChannelIdx) + 1, flags.size());
    const auto selected =
        static_cast<uint32_t>(std::count(flags.begin(), flags.begin() + upTo, int8_t{1}));
    return selected == 0 ? kNoMiddlePosition : selected - 1;
}

}  // namespace QUORCalibrationLibrary
