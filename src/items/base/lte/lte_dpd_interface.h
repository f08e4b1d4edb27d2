#pragma once
// ILteDpdInterface: the base of the first-generation LTE DPD items. It puts the multi-mode RF
// DPD root (with its own copy of the capability block) in front of the LTE calibration
// interface and keeps its own DPD band list, read from "LTE DPD" in three flavours: normal
// DPD bands, DPD bands with HRM, and DPD bands in filter mode; a band is listed when the phone
// marks it DPD-capable (and HRM- or coexistence-capable for the last two).

#include <cstdint>
#include <vector>

#include "items/base/lte/lte_calibration_interface.h"
#include "target/mmrf_feature_interfaces.h"

namespace QUORCalibrationLibrary {

enum E_LTE_DPD_MODE : uint32_t {
    LTE_DPD_MODE_NORMAL = 0,
    LTE_DPD_MODE_HRM = 1,
    LTE_DPD_MODE_FILTER = 2
};

class ILteDpdInterface : public IMmrfDpdInterface, public ILteCalibrationInterface {
  public:
    ILteDpdInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);

    // Translates this class's configured DPD bands.
    bool TranslateBandNumber2Index() override;

    void ParseLteDpdCalibrationBandConfig(const char* section);
    void ParseLteDpdHrmCalibrationBandConfig();
    void ParseLteDpdFilterModeCalibrationBandConfig();
    bool GetLteDpdBandSupported(uint32_t mode);

    std::vector<uint8_t>::const_iterator DpdBandBegin() const { return m_lteDpdBandList.begin(); }
    std::vector<uint8_t>::const_iterator DpdBandEnd() const { return m_lteDpdBandList.end(); }
    const std::vector<uint8_t>& LteDpdBands() const { return m_lteDpdBandList; }

  private:
    void ParseDpd(const char* line, const char* name, const char* section, const char* key,
                  const char* fallback, const char* valueLine, uint32_t mode);

    std::vector<uint8_t> m_lteDpdBandList;
    uint8_t m_dpdBands[kLteBandIndexLimit] = {};
    uint32_t m_dpdBandCount = 0;
};

}  // namespace QUORCalibrationLibrary
