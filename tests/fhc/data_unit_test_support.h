#pragma once
// What the data-unit tests share: the Tx unit's configuration and phone answers as the test
// sets them, and the code a step throws.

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

    std::vector<int8_t> flags;
    bool hasCriteria = true;
    bool tpwo = false;
    std::optional<std::pair<int16_t, int16_t>> boundary;
    bool pcMax = true;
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
