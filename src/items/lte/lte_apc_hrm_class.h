#pragma once
// CLteApcHrmClass: the carrier-aggregation Tx power item of the phone's HRM path. It
// calibrates a second TPC record per band for that path, with the bands the phone supports in
// HRM, its own sections ("LTE BAND%d HRM TPC") and its own phone command. The per-band limits
// and powers are read for the HRM bands.

#include <cstdint>
#include <string>

#include "items/lte/lte_apc_ca_class.h"

namespace QUORCalibrationLibrary {

class CLteApcHrmClass : public CLteApcCaClass {
  public:
    CLteApcHrmClass(IItemHandle* owner, uint32_t handleId);
    ~CLteApcHrmClass() override;

    const char* GetClassName() const override { return "CLteApcHrmClass"; }

    void ParseCalibrationConfig() override;
    void WriteNvramDataByBand(uint8_t bandIndex) override;
    std::string TpcSectionName(uint16_t bandNumber) const override;

  protected:
    void ParseTpcCalibrationBands() override;
};

}  // namespace QUORCalibrationLibrary
