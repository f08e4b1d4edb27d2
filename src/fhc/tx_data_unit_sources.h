#pragma once
// What a Tx data unit asks of its calibration while it checks its PA table and evaluates and
// interpolates its measurements: the configured calibration frequencies and check ranges,
// the phone's capabilities that change the arithmetic, and the phone's MRX Prf boundaries.
// `TxDataUnitSources` answers from the calibration's delegator and the DUT's handle; tests
// give their own answers.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fhc/fhc_check_criteria.h"

namespace QUORCalibrationLibrary {

class CCalibrationDelegator;
class IItemHandle;

class ITxDataUnitSources {
  public:
    virtual ~ITxDataUnitSources() = default;
    // Per frequency index 1 calibrated, 0 skipped (to interpolate), other values left alone.
    virtual std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                     uint8_t bwIdx, uint8_t carkit) = 0;
    virtual bool GetTxCheckCriteria(uint16_t unitIndex, TxCheckCriteria* out) = 0;
    // The phone applies the wanted power offset itself: the evaluation backs off nothing.
    virtual bool IsTpwoSetGetCapable() = 0;
    // The two MRX Prf boundaries (1/32 dBm) of the phone's first record; none when the phone
    // has no record. Throws a status when the query fails.
    virtual std::optional<std::pair<int16_t, int16_t>> GetPrfUsedBoundary(uint32_t rat) = 0;
    // The PC-max check runs: the configuration enables it and the phone keeps its custom
    // PC-max setting.
    virtual bool IsPcMaxCheckEnabled() = 0;
};

class TxDataUnitSources final : public ITxDataUnitSources {
  public:
    TxDataUnitSources(IItemHandle& handle, const CCalibrationDelegator& delegator,
                      bool pcMaxCheckSwitch)
        : m_handle(handle), m_delegator(delegator), m_pcMaxCheckSwitch(pcMaxCheckSwitch) {}
    std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex, uint8_t bwIdx,
                                             uint8_t carkit) override;
    bool GetTxCheckCriteria(uint16_t unitIndex, TxCheckCriteria* out) override;
    bool IsTpwoSetGetCapable() override;
    std::optional<std::pair<int16_t, int16_t>> GetPrfUsedBoundary(uint32_t rat) override;
    bool IsPcMaxCheckEnabled() override;

  private:
    IItemHandle& m_handle;
    const CCalibrationDelegator& m_delegator;
    bool m_pcMaxCheckSwitch;
};

}  // namespace QUORCalibrationLibrary
