#pragma once
// What a Tx data unit asks of its calibration while it checks its PA table and evaluates and
// interpolates its measurements: the configured calibration frequencies and check ranges,
// the phone's capabilities that change the arithmetic, and the phone's MRX Prf boundaries;
// and, while it reads its initial values, the central frequency of its band and the route it
// tells its frequencies, middle channel and Prf table. `TxDataUnitSources` answers from the
// calibration's delegator, its route table and the DUT's handle; tests give their own answers.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fhc/fhc_check_criteria.h"

namespace QUORCalibrationLibrary {

class CCalibrationDelegator;
class CCalibrationUnit;
class IItemHandle;

// The PD gear extension's step counts: PD steps measured at the middle channel and at the
// other frequencies.
struct TxPdGearCounts {
    uint8_t mid = 0;
    uint8_t subband = 0;
};

class ITxDataUnitSources {
  public:
    virtual ~ITxDataUnitSources() = default;
    // Per frequency index 1 calibrated, 0 skipped (to interpolate), other values left alone.
    virtual std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                     uint8_t bwIdx, uint8_t carkit) = 0;
    virtual bool GetTxCheckCriteria(uint16_t unitIndex, FhcTxCheckCriteria* out) = 0;
    // The phone applies the wanted power offset itself: the evaluation backs off nothing.
    virtual bool IsTpwoSetGetCapable() = 0;
    // The two MRX Prf boundaries (1/32 dBm) of the phone's first record; none when the phone
    // has no record. Throws a status when the query fails.
    virtual std::optional<std::pair<int16_t, int16_t>> GetPrfUsedBoundary(uint32_t rat) = 0;
    // The PC-max check runs: the configuration enables it and the phone keeps its custom
    // PC-max setting.
    virtual bool IsPcMaxCheckEnabled() = 0;

    // The configured central Tx frequency (kHz) of a band and calibration index; 0 for none.
    virtual uint32_t GetTxCentralFreq(uint16_t band, uint16_t calIndex) = 0;
    // What the route of (type, calibration index, unit index) measures; false when the
    // calibration has no such Tx route.
    virtual bool SetTxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                               const std::vector<uint32_t>& frequencies) = 0;
    virtual bool SetTxMidChannelIndex(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                      uint8_t index) = 0;
    virtual bool SetTxPrfByFreq(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                const std::vector<std::vector<int16_t>>& prf) = 0;
    // The phone's PD gear extension: none without it, else its step counts. Counts beyond
    // the blocks' room (ten coupler losses, four PD gear rows) fail with 4005.
    virtual std::optional<TxPdGearCounts> GetPdGearExtension() = 0;
    // The extra Prf values (1/32 dBm) the extension measures at the middle channel and at the
    // other frequencies.
    virtual void GetTxPdGearExtensionPrf(std::vector<int16_t>* mid,
                                         std::vector<int16_t>* other) = 0;
    // The carkit is one the configuration bypasses: its route is not measured.
    virtual bool IsBypassCarkit(uint8_t carkit) = 0;
    // The Prf table the route of (type, calibration index, unit index) was given, one power
    // sequence per frequency; false when the calibration has no such Tx route.
    virtual bool GetTxPrfByFreq(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                std::vector<std::vector<int16_t>>* prf) = 0;
    // The calibration index the other RAT gives a route LTE and NR share (RAT 0 LTE, 1 NR);
    // none when the route is not shared.
    virtual std::optional<uint16_t> GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) = 0;
    // Throws the run's stop status when the caller asked the run to stop.
    virtual void CheckIfUserTerminate() = 0;
};

class TxDataUnitSources final : public ITxDataUnitSources {
  public:
    // `unit` may be null: no route then takes what a unit reads.
    TxDataUnitSources(IItemHandle& handle, const CCalibrationDelegator& delegator,
                      bool pcMaxCheckSwitch, CCalibrationUnit* unit = nullptr)
        : m_handle(handle),
          m_delegator(delegator),
          m_pcMaxCheckSwitch(pcMaxCheckSwitch),
          m_unit(unit) {}
    std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex, uint8_t bwIdx,
                                             uint8_t carkit) override;
    bool GetTxCheckCriteria(uint16_t unitIndex, FhcTxCheckCriteria* out) override;
    bool IsTpwoSetGetCapable() override;
    std::optional<std::pair<int16_t, int16_t>> GetPrfUsedBoundary(uint32_t rat) override;
    bool IsPcMaxCheckEnabled() override;
    uint32_t GetTxCentralFreq(uint16_t band, uint16_t calIndex) override;
    bool SetTxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                       const std::vector<uint32_t>& frequencies) override;
    bool SetTxMidChannelIndex(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                              uint8_t index) override;
    bool SetTxPrfByFreq(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                        const std::vector<std::vector<int16_t>>& prf) override;
    std::optional<TxPdGearCounts> GetPdGearExtension() override;
    void GetTxPdGearExtensionPrf(std::vector<int16_t>* mid, std::vector<int16_t>* other) override;
    bool GetTxPrfByFreq(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                        std::vector<std::vector<int16_t>>* prf) override;
    bool IsBypassCarkit(uint8_t carkit) override;
    std::optional<uint16_t> GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) override;
    void CheckIfUserTerminate() override;

  private:
    IItemHandle& m_handle;
    const CCalibrationDelegator& m_delegator;
    bool m_pcMaxCheckSwitch;
    CCalibrationUnit* m_unit;  // not owned
};

}  // namespace QUORCalibrationLibrary
