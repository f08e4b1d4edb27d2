#pragma once
// CTdscdmaAgcV3Class: the TD-SCDMA Rx gain item for receivers of eight LNA modes. The mode
// count, downlink powers and gain indices come from the phone's calibration information when it
// offers it, else from the CFG (modes 4 to 7 defaulting to mode 0's); the records use their
// 8-mode layout and a band goes to the phone through the eight-mode path-loss command. A phone
// that is not an eight-mode receiver (or one with the four-mode extension) is refused.

#include <cstdint>

#include "items/tdscdma/tdscdma_agc_class.h"

namespace QUORCalibrationLibrary {

class CTdscdmaAgcV3Class : public CTdscdmaAgcClass {
  public:
    CTdscdmaAgcV3Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);

    const char* GetClassName() const override { return "CTdscdmaAgcV3Class"; }

    void ParseCalibrationConfig() override;
    uint32_t GetLnaModeNum() override { return kTdscdmaLnaModeTables; }
    uint32_t GetLnaModeNumByBand(uint32_t band) override;
    bool QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByInterface(uint32_t band,
                                                         TdscdmaPathLossRecord& record) override;

    // The phone's calibration information; a failed command throws 4001.
    void GetTdscdmaCalInfoV3();
    const TdscdmaCalInfoRecord& CalInfo() const { return m_calInfo; }

  protected:
    // A mode count from the phone that the eight-mode tables cannot hold fails with 4004.
    uint8_t CheckedModeCount(uint8_t count, const char* field);

    TdscdmaCalInfoRecord m_calInfo{};
};

}  // namespace QUORCalibrationLibrary
