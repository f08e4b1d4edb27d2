#pragma once
// ITdscdmaInterface: the TD-SCDMA part of every TD-SCDMA calibration item and test. The phone
// keeps its calibration data per NV band, five frequency ranges 0 to 4; band A covers NV bands
// 0 and 1, B 0 and 2, C 0, D 3, E 4, F 0. Band bits: bit 0 band A to bit 5 band F.

#include <cstdint>
#include <memory>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "items/base/tdscdma/tdscdma_capability_interface.h"
#include "platform/quor_core_tdscdma_rx_records.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kTdscdmaNvBandCount = 5;
inline constexpr uint32_t kTdscdmaBandCount = 6;

class ITdscdmaInterface : public ITdscdmaCapabilityInterface {
  public:
    ITdscdmaInterface(IItemHandle* owner, CQuorErrorStatus* status, bool constructVirtualBases);
    ~ITdscdmaInterface() override;

    // Hands the DAC to the handle; its answer.
    virtual bool SetAfcDac(uint32_t dac);

    // The NV band belongs to a band set in both the phone's band support and the mask.
    bool IsTDANVBandSupported(uint32_t handleId, uint32_t nvBand, uint16_t cfgMask) const;
    // The first such NV band; 0 also when there is none.
    uint8_t GetFirstSupportedNvBand(uint32_t handleId, uint16_t cfgMask) const;
    // The NV band of a channel by its frequency; 0 for NV band 0 and any channel outside all.
    static uint8_t GetNvBandByUarfcn(uint16_t uarfcn);
    // The external-LNA flags of NV bands 0 and 1; false for any other NV band.
    bool IsTxFeatureSupported(uint32_t nvBand) const;
    bool GetRxFeatureFlag(uint32_t nvBand) const;

    uint8_t GetRfPort(uint32_t handleId, uint32_t band, uint32_t portType);
    int SwitchAndConfigTxPort(uint32_t band);
    int SwitchAndConfigRxPort(uint32_t band);

    // Resets the TD-SCDMA RF; a failure throws 4001 (RAT TD-SCDMA).
    static void InitTdscdmaRf(uint32_t handleId);
    // The instrument's TD-SCDMA settings. An instrument library without the query refuses it:
    // the refusal is logged with the line log readers know it by and throws `status` with
    // 5011 naming the query.
    static TdscdmaSpecificSettings ReadSpecificSettings(uint32_t handleId,
                                                        CQuorErrorStatus& status);

  private:
    uint8_t Carkit(uint32_t band, uint32_t portType) const;

    std::unique_ptr<CRfPortHandleClass> m_rfPort;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
};

}  // namespace QUORCalibrationLibrary
