#pragma once
// CTdscdmaAgcElnaV3Class: the eight-mode TD-SCDMA Rx gain item for phones with an external
// LNA: an NV band with the external LNA is calibrated with its mode count, downlink powers and
// gain indices, a band with the LNA's bypass setting with the bypass tables, any other band
// with the plain ones. The tables come from the phone's calibration information when it offers
// it, else from the CFG.

#include <cstdint>

#include "items/base/tdscdma/tdscdma_config_rows.h"
#include "items/tdscdma/tdscdma_agc_v3_class.h"

namespace QUORCalibrationLibrary {

class CTdscdmaAgcElnaV3Class : public CTdscdmaAgcV3Class {
  public:
    CTdscdmaAgcElnaV3Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);

    const char* GetClassName() const override { return "CTdscdmaAgcElnaV3Class"; }

    void ParseCalibrationConfig() override;
    uint32_t GetLnaModeNumByBand(uint32_t band) override;
    double GetTdaRssiDlPower(uint32_t band, uint32_t mode) override;
    uint8_t GetTdaRfGain(uint32_t band, uint32_t mode) override;

  private:
    // One set of tables: the external LNA's or its bypass's.
    struct Tables {
        uint8_t modeCount = 0;
        double downlinkPower[kTdscdmaLnaModeTables] = {};
        uint8_t rfGain[kTdscdmaLnaModeTables] = {};
    };
    void ReadTables(ConfigReader& reader, const tdscdma_rows::ElnaRowSet& rows, Tables* tables);
    // The tables an NV band uses; null for the plain ones.
    const Tables* TablesOf(uint32_t band) const;

    Tables m_elna;
    Tables m_bypass;
};

}  // namespace QUORCalibrationLibrary
