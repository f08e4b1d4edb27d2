#pragma once
// ILteAfcInterface: the base of the LTE crystal (AFC and cap-ID) items. It joins the LTE
// calibration base to the multi-mode AFC part and reads the AFC band, uplink power, frequency
// and frequency offset from "LTE AFC table".
//
// IMmrfCalibrationInterface is a virtual base: the most-derived item builds it (for RAT index
// 0, LTE) before this class.

#include <cstdint>

#include "items/base/lte/lte_calibration_interface.h"
#include "items/base/mmrf_afc_interface.h"

namespace QUORCalibrationLibrary {

class ILteAfcInterface : public ILteCalibrationInterface, public IMmrfAfcInterface {
  public:
    ILteAfcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~ILteAfcInterface() override;

    // "LTE_AFC_BAND" (default "BAND5"), "LTE_AFC_P_UL", "LTE_AFC_UL_FREQUENCY" falling back to
    // "LTE_AFC_DL_FREQUENCY" and then 8365, "FREQUENCY_OFFSET"; throws the item's status.
    void ParseCalibrationConfig() override;

    uint32_t GetAfcBandIndex() const { return m_afcBandIndex; }
    double GetAfcUplinkPower() const { return m_afcUplinkPower; }
    uint16_t GetAfcFrequency() const { return m_afcFrequency; }
    uint16_t GetAfcFrequencyOffset() const { return m_afcFrequencyOffset; }

  protected:
    // The item's status, not the capability part's.
    using ICommonInterface::m_errorStatus;

    uint32_t m_afcBandIndex = 0;
    double m_afcUplinkPower = 0.0;
    uint16_t m_afcFrequency = 0;
    uint16_t m_afcFrequencyOffset = 0;
};

}  // namespace QUORCalibrationLibrary
