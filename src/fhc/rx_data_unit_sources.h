#pragma once
// What an Rx data unit asks of its calibration while it evaluates and interpolates its RSSI
// reports: the configured calibration frequencies, the gain steps of its Rx attribute with
// their downlink powers, and whether the phone derives its own LPM rows. `RxDataUnitSources`
// answers from the calibration unit, its delegator and the DUT's handle; tests give their own
// answers.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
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
    // Generation 6: whether the attribute calibrates an (eLNA, iLNA) combination in a power
    // mode, by its anchor table for offset units, and the combinations whose LPM path loss the
    // unit derives from their HPM one (their eLNA and iLNA in b0 and b1).
    virtual bool IsScGainCalibrated(bool anchor, uint16_t powerMode, uint8_t eLna, uint8_t iLna,
                                    uint16_t attrIdx) = 0;
    // The two gain-naming bytes of an (eLNA, iLNA) combination of a power mode (0 where the
    // attribute names none).
    virtual std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t powerMode, uint8_t eLna,
                                                        uint8_t iLna) = 0;
    virtual uint32_t GetScLpmCalcStepCount(uint16_t attrIdx) = 0;
    virtual ScGainStep GetScLpmCalcGainByStep(uint8_t step, uint16_t attrIdx) = 0;
    // Generation 6, type 2: the GBG steps of a power mode (anchor steps for offset units) with
    // their downlink powers and gains, the combinations the attribute calibrates, and the
    // combinations whose LPM rows the unit derives.
    virtual uint32_t GetGbgGainStepCount(bool anchor, uint16_t powerMode) = 0;
    virtual int16_t GetGbgDlPowerByStep(bool anchor, uint16_t powerMode, uint8_t step) = 0;
    virtual GbgGainStep GetGbgGainByStep(bool anchor, uint16_t powerMode, uint8_t step) = 0;
    virtual bool IsGbgGainCalibrated(bool anchor, uint16_t powerMode, uint8_t eLna, uint8_t iLna0,
                                     uint8_t iLna1) = 0;
    virtual uint32_t GetGbgLpmCalcStepCount() = 0;
    virtual GbgGainStep GetGbgLpmCalcGainByStep(uint8_t step) = 0;
    // The calibration index the other RAT gives a route LTE and NR share (RAT 0 LTE, 1 NR);
    // none when the route is not shared.
    virtual std::optional<uint16_t> GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) = 0;
    // The phone takes the V9r forms (its blocks hold no Rx temperature offsets).
    virtual bool IsV9rCapable() = 0;
    // The phone's modem generation: 6 keeps the (eLNA, iLNA) forms, 7 the V9 ones.
    virtual uint8_t GetModemGeneration() = 0;
    // The default main (diversity false) or diversity Rx carkit of a verify index; none when
    // the calibration has no carkit mapping.
    virtual std::optional<uint8_t> GetDefaultCarkit(bool diversity, uint16_t verifyIdx) = 0;
    // The attribute's TAS Rx gain steps (power mode, step) in order; none for an unknown
    // attribute.
    virtual std::vector<TasRxStep> GetTasRxStepList(uint16_t attrIdx) = 0;
    // The three gain-naming bytes of a GBG combination of a power mode (0 where the attribute
    // names none).
    virtual std::array<uint8_t, 3> GetGbgGainNaming(uint16_t powerMode, uint8_t eLna, uint8_t iLna0,
                                                    uint8_t iLna1) = 0;
    // The sub-band index of each frequency of an offset route; false when the calibration has
    // no such Rx route.
    virtual bool SetRxFreqIndexMap(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                   const std::map<uint32_t, uint8_t>& map) = 0;
    // Throws the run's stop status when the caller asked the run to stop.
    virtual void CheckIfUserTerminate() = 0;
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
    // The configured calibration frequencies of a calibration index, in groups: the split
    // bands its route has in the type-1 (type2 false) or type-2 attribute; none when the index
    // has none.
    virtual std::optional<std::vector<std::vector<uint32_t>>> GetRxCalFrequencyGroups(
        bool type2, uint16_t calIndex) = 0;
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
    bool IsScGainCalibrated(bool anchor, uint16_t powerMode, uint8_t eLna, uint8_t iLna,
                            uint16_t attrIdx) override;
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t powerMode, uint8_t eLna,
                                                uint8_t iLna) override;
    uint32_t GetScLpmCalcStepCount(uint16_t attrIdx) override;
    ScGainStep GetScLpmCalcGainByStep(uint8_t step, uint16_t attrIdx) override;
    uint32_t GetGbgGainStepCount(bool anchor, uint16_t powerMode) override;
    int16_t GetGbgDlPowerByStep(bool anchor, uint16_t powerMode, uint8_t step) override;
    GbgGainStep GetGbgGainByStep(bool anchor, uint16_t powerMode, uint8_t step) override;
    bool IsGbgGainCalibrated(bool anchor, uint16_t powerMode, uint8_t eLna, uint8_t iLna0,
                             uint8_t iLna1) override;
    uint32_t GetGbgLpmCalcStepCount() override;
    GbgGainStep GetGbgLpmCalcGainByStep(uint8_t step) override;
    std::optional<uint16_t> GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) override;
    bool IsV9rCapable() override;
    uint8_t GetModemGeneration() override;
    std::optional<uint8_t> GetDefaultCarkit(bool diversity, uint16_t verifyIdx) override;
    std::vector<TasRxStep> GetTasRxStepList(uint16_t attrIdx) override;
    std::array<uint8_t, 3> GetGbgGainNaming(uint16_t powerMode, uint8_t eLna, uint8_t iLna0,
                                            uint8_t iLna1) override;
    bool SetRxFreqIndexMap(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                           const std::map<uint32_t, uint8_t>& map) override;
    void CheckIfUserTerminate() override;
    bool SetRxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                       const std::vector<uint32_t>& frequencies) override;
    uint32_t GetRxCentralFreq(uint16_t band, uint16_t calIndex) override;
    bool GetRxCbChannelFreq(uint16_t band, uint32_t* first, uint32_t* second) override;
    void SetOffsetPathlossCriteria(uint16_t unitIndex,
                                   const std::vector<uint8_t>& subBands) override;
    std::optional<std::vector<std::vector<uint32_t>>> GetRxCalFrequencyGroups(
        bool type2, uint16_t calIndex) override;

  private:
    IItemHandle& m_handle;
    CCalibrationUnit& m_calibrationUnit;
    CCalibrationDelegator& m_delegator;
};

}  // namespace QUORCalibrationLibrary
