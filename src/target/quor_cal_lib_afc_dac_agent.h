#pragma once
// CQuorCalLibAfcDacAgent: the AFC DAC that the GSM, WCDMA and LTE interfaces start from. It is
// loaded once: from value 1 of the handle's AFC setting when the phone has the AFC setting
// commands (decided when the agent is built), else from the DAC field of the phone's AFC
// NVRAM record. SetAfcDac changes the kept value only, so a first GetAfcDac after it still
// reads the phone.

#include <cstdint>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class CQuorCalLibAfcDacAgent {
  public:
    explicit CQuorCalLibAfcDacAgent(IItemHandle& handle);

    int16_t GetAfcDac();
    void SetAfcDac(uint16_t dac) { m_afcDac = dac; }

  private:
    // Failed commands throw 4001 (RAT General, item MMRF AFC); anything else thrown while
    // the record is read becomes 3000.
    void GetAfcDacFromNvram();

    uint32_t m_handleId;
    uint16_t m_afcDac = 0;
    uint8_t m_fromAfcSetting;
    uint8_t m_loaded = 0;
    IItemHandle& m_handle;
};

}  // namespace QUORCalibrationLibrary
