#pragma once
// What an Rx data unit asks of its calibration while it evaluates and interpolates its RSSI
// reports: the configured calibration frequencies, the gain steps of its Rx attribute with
// their downlink powers, and whether the phone derives its own LPM rows. `RxDataUnitSources`
// answers from the calibration unit, its delegator and the DUT's handle; tests give their own
// answers.

#include <cstdint>
#include <optional>
#include <vector>

#include "fhc/rx_attribute.h"

namespace QUORCalibrationLibrary {

class CCalibrationDelegator;
class CCalibrationUnit;
class IItemHandle;

class IRxDataUnitSources {
  public:
    virtual ~IRxDataUnitSources() = default;
    // Per frequency index 1 calibrated, 0 skipped (to interpolate), other values left alone.
    virtual std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                     const std::vector<uint8_t>& carkits) = 0;
    // The Rx attribute of a calibration index; none when the route table has no such CID.
    virtual std::optional<uint16_t> GetAttributeIndex(uint16_t calIndex) = 0;
    // Base steps (anchor false) or the offset units' anchor steps of a power mode (0 HPM).
    virtual uint32_t GetScGainStepCount(bool anchor, uint16_t powerMode, uint16_t attrIdx) = 0;
    virtual int16_t GetScDlPowerByStep(bool anchor, uint16_t powerMode, uint8_t step,
                                       uint16_t calIndex, uint16_t attrIdx) = 0;
    virtual ScGainStep GetScGainByStep(bool anchor, uint16_t powerMode, uint8_t step,
                                       uint16_t attrIdx, bool mainPath) = 0;
    // The phone keeps no LPM row derived from its HPM rows.
    virtual bool IsLpmDerivationOff() = 0;
    // The frequencies the route of (type, calibration index, unit index) measures, as the
    // calibration-data file gives them; false when the calibration has no such Rx route.
    virtual bool SetRxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                               const std::vector<uint32_t>& frequencies) = 0;
    // The configured central frequency (kHz) of an RX_LMHB route; 0 for none.
    virtual uint32_t GetRxCentralFreq(uint16_t band, uint16_t calIndex) = 0;
    // The two channels (kHz) of an RX_CB band; false when none are configured.
    virtual bool GetRxCbChannelFreq(uint16_t band, uint32_t* first, uint32_t* second) = 0;
    // The sub-band positions an offset route's path-loss limits follow.
    virtual void SetOffsetPathlossCriteria(uint16_t unitIndex,
                                           const std::vector<uint8_t>& subBands) = 0;
};

class RxDataUnitSources final : public IRxDataUnitSources {
  public:
    RxDataUnitSources(IItemHandle& handle, CCalibrationUnit& calibrationUnit,
                      CCalibrationDelegator& delegator)
        : m_handle(handle), m_calibrationUnit(calibrationUnit), m_delegator(delegator) {}
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                             const std::vector<uint8_t>& carkits) override;
    std::optional<uint16_t> GetAttributeIndex(uint16_t calIndex) override;
    uint32_t GetScGainStepCount(bool anchor, uint16_t powerMode, uint16_t attrIdx) override;
    int16_t GetScDlPowerByStep(bool anchor, uint16_t powerMode, uint8_t step, uint16_t calIndex,
                               uint16_t attrIdx) override;
    ScGainStep GetScGainByStep(bool anchor, uint16_t powerMode, uint8_t step, uint16_t attrIdx,
                               bool mainPath) override;
    bool IsLpmDerivationOff() override;
    bool SetRxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                       const std::vector<uint32_t>& frequencies) override;
    uint32_t GetRxCentralFreq(uint16_t band, uint16_t calIndex) override;
    bool GetRxCbChannelFreq(uint16_t band, uint32_t* first, uint32_t* second) override;
    void SetOffsetPathlossCriteria(uint16_t unitIndex,
                                   const std::vector<uint8_t>& subBands) override;

  private:
    IItemHandle& m_handle;
    CCalibrationUnit& m_calibrationUnit;
    CCalibrationDelegator& m_delegator;
};

}  // namespace QUORCalibrationLibrary
