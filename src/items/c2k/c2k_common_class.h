#pragma once
// CC2kCommonClass: the item that opens and closes C2K calibration on the legacy C2K command
// set. Before the crystal items CalPreProcess powers the protocol stack off and clears the
// calibration flag. As an item (without the instrument) it writes the INI file's default
// records into the phone's C2K NVRAM (the temperature table unless the temperature sensor item
// runs, the Tx power back-off and the AGPS group delay per band class, and on RF chip 3 the Rx
// and Tx temperature compensation), initialises the calibration NVRAM, runs the phone's
// power-on calibration (its data from the INI file, or the phone's own read back) and records
// the defaults and the POC data in the calibration-data file. After the Rx, Tx and FHC items
// CalPostProcess releases test mode, initialises the calibration NVRAM again, sets the flag,
// flushes NVRAM and restores the AFC configuration.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/c2k/c2k_afc_interface.h"
#include "items/base/c2k/c2k_channel_tables.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CC2kCommonClass : public IC2kAfcInterface {
  public:
    CC2kCommonClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CC2kCommonClass() override;

    const char* GetClassName() const override { return "CC2kCommonClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    QUOR_RESULT CalPreProcess();
    QUOR_RESULT CalPostProcess();

    // The POC data of a band class as the item holds it.
    const std::vector<uint8_t>& PocData(uint32_t bandClass) const { return m_poc[bandClass]; }

  private:
    void ParseDefaultValues();
    void WriteNvramData();
    void ParseDefaultValuesByBand(uint32_t band);
    void WriteNvramDataByBand(uint32_t band);
    void StartPocCalibration();
    void ParsePocData(uint32_t band);
    void WritePocNvramData(uint32_t band);
    void DumpDefaultValues();
    void DumpDefaultValuesByBand(uint32_t band);
    void DumpPocData(uint32_t band);
    bool IsSupported(uint32_t band);
    bool HasDiversity(uint32_t band);
    void WriteRecord(uint32_t band, unsigned int type, const void* data, uint32_t length);

    C2kRxTemperatureRecord m_rxMain[kC2kBandClassCount] = {};
    C2kRxTemperatureRecord m_rxDiversity[kC2kBandClassCount] = {};
    C2kTxTemperatureRecord m_tx[kC2kBandClassCount] = {};
    C2kTemperatureTableRecord m_temperatureTable = {};
    std::vector<uint8_t> m_poc[kC2kBandClassCount];
    uint32_t m_pocDataSize = 0;
    int32_t m_pocMode = 0;
    C2kTxBackoffRecord m_backoff[kC2kBandClassCount] = {};
    bool m_backoffPresent[kC2kBandClassCount] = {};
    uint16_t m_agpsGroupDelay[kC2kBandClassCount] = {};
    bool m_agpsPresent[kC2kBandClassCount] = {};
    uint32_t m_rfId = 0;
};

}  // namespace QUORCalibrationLibrary
