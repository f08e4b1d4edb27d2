#pragma once
// CTdscdmaApcV3Class: the TD-SCDMA Tx power item for phones of NVRAM version 2. It calibrates
// as the closed-loop item does; each band section carries two more offsets, and the Tx DAC and
// detector records go to the phone by its Tx write command, which takes the record content
// directly (result code 30 is the phone's success), instead of NVRAM records by name.

#include <cstdint>

#include "items/tdscdma/tdscdma_apc_dorvan_class.h"

namespace QUORCalibrationLibrary {

class CTdscdmaApcV3Class : public CTdscdmaApcDorvanClass {
  public:
    CTdscdmaApcV3Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CTdscdmaApcV3Class() override;

    const char* GetClassName() const override { return "CTdscdmaApcV3Class"; }

    bool QUOR_TD_APC_CAL_NV_Write_SingleBand(uint32_t band, TdscdmaTxDacRecord& record) override;
    bool QUOR_TD_APC_CAL_INI_Proc_SingleBand(uint32_t band, TdscdmaTxDacRecord& record,
                                             bool read) override;

    int16_t WantedPowerOffsetX32(uint32_t band) const { return m_wantedOffsetX32[band]; }
    int16_t PaMiddlePowerOffsetX32(uint32_t band) const { return m_paMiddleOffsetX32[band]; }

  protected:
    bool WriteClpcBand(uint32_t band) override;

  private:
    // Sends one record by the Tx write command; false (reported to the handle) when the phone
    // refused or did not store it.
    bool SendTxWrite(const TdscdmaTxWriteRequest& request);

    int16_t m_wantedOffsetX32[kTdscdmaNvBandCount] = {};
    int16_t m_paMiddleOffsetX32[kTdscdmaNvBandCount] = {};
};

}  // namespace QUORCalibrationLibrary
