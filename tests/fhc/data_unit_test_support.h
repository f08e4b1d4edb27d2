#pragma once
// What the data-unit tests share: the Tx unit's configuration and phone answers as the test
// sets them, and the code a step throws.

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "fhc/tx_data_unit_sources.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace fhc_testing {

// Power differences within +-12 dB; no back-off when the phone applies its own.
class TxTestSources final : public ITxDataUnitSources {
  public:
    std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t, uint16_t, uint8_t, uint8_t) override {
        return flags;
    }
    bool GetTxCheckCriteria(uint16_t, TxCheckCriteria* out) override {
        out->pwrDiffMin = -12.0;
        out->pwrDiffMax = 12.0;
        return hasCriteria;
    }
    bool IsTpwoSetGetCapable() override { return tpwo; }
    std::optional<std::pair<int16_t, int16_t>> GetPrfUsedBoundary(uint32_t) override {
        return boundary;
    }
    bool IsPcMaxCheckEnabled() override { return pcMax; }
    uint32_t GetTxCentralFreq(uint16_t, uint16_t) override { return centralKhz; }
    bool SetTxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return acceptRoute;
    }
    bool SetTxMidChannelIndex(uint32_t, uint16_t, uint16_t, uint8_t index) override {
        routeMid = index;
        return acceptRoute;
    }
    bool SetTxPrfByFreq(uint32_t, uint16_t, uint16_t,
                        const std::vector<std::vector<int16_t>>& prf) override {
        routePrf = prf;
        return acceptRoute;
    }
    std::optional<TxPdGearCounts> GetPdGearExtension() override { return pdGears; }
    void GetTxPdGearExtensionPrf(std::vector<int16_t>* mid, std::vector<int16_t>* other) override {
        *mid = pdMidPrf;
        *other = pdOtherPrf;
    }
    bool GetTxPrfByFreq(uint32_t, uint16_t, uint16_t,
                        std::vector<std::vector<int16_t>>* prf) override {
        *prf = routePrf;
        return hasRoutePrf;
    }

    std::vector<int8_t> flags;
    bool hasCriteria = true;
    bool tpwo = false;
    std::optional<std::pair<int16_t, int16_t>> boundary;
    bool pcMax = true;
    uint32_t centralKhz = 0;
    bool acceptRoute = true;
    std::vector<uint32_t> routeFrequencies;
    int routeMid = -1;
    std::vector<std::vector<int16_t>> routePrf;
    bool IsBypassCarkit(uint8_t carkit) override {
        return std::find(bypassCarkits.begin(), bypassCarkits.end(), carkit) != bypassCarkits.end();
    }

    bool hasRoutePrf = true;
    std::vector<uint8_t> bypassCarkits;
    std::optional<TxPdGearCounts> pdGears;
    std::vector<int16_t> pdMidPrf;
    std::vector<int16_t> pdOtherPrf;
};

// The code of the status a step throws; 0 when it returns.
inline int CodeOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const CQuorErrorStatus& status) {
        return status.GetCode();
    }
    return 0;
}

}  // namespace fhc_testing
}  // namespace QUORCalibrationLibrary
