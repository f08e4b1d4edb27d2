#pragma once
// CLteCim3Class: the LTE CIM3 item. The phone compensates its third-order
// counter-intermodulation per LTE band by itself: the item loads every listed band's start
// parameters from its "LTE BAND<n> CIM3" section of the INI file, starts the phone's
// calibration band by band (each start returns when the phone has finished), then reads every
// band's sub-band information and gain table back into the same section of the
// calibration-data file. No instrument is used and nothing is judged here: the phone's
// command results are the only verdict.
//
// The bands are the configured "LTE_CIM3_BAND" entries that the phone's CIM3 band masks
// support, each held as its band number minus 1, ascending, duplicates kept.

#include <cstdint>
#include <vector>

#include "items/base/lte/lte_calibration_interface.h"
#include "platform/quor_core_lte_cim3_records.h"
#include "target/mmrf_feature_interfaces.h"

namespace QUORCalibrationLibrary {

class ILteCim3Interface : public IMmrfCim3Interface, public ILteCalibrationInterface {
  public:
    static constexpr size_t kConfiguredBandLimit = 44;

    ILteCim3Interface(IItemHandle* owner, uint32_t handleId);
    ~ILteCim3Interface() override;

    // Reads "LTE_CIM3_BAND" and keeps the supported bands; throws the item's status.
    void ParseLteCim3CalibrationBandConfig();
    // Rebuilds the band list from the configured bands; false (3000) when that fails.
    bool GetLteCim3BandSupported();
    const std::vector<uint8_t>& Cim3Bands() const { return m_cim3BandList; }

  protected:
    std::vector<uint8_t> m_cim3BandList;  // band number - 1
    uint8_t m_configuredBands[kConfiguredBandLimit] = {};
    uint32_t m_configuredBandCount = 0;
};

class CLteCim3Class : public ILteCim3Interface {
  public:
    CLteCim3Class(IItemHandle* owner, uint32_t handleId);
    ~CLteCim3Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteCim3Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

  private:
    void ParseCim3InitialValues(uint8_t bandValue, LteCim3ParamBody* record);
    void WriteNvramDataByBand(uint8_t bandValue, const LteCim3ParamBody& record);
    void StartCim3Calibration(uint8_t bandValue);
    void DumpCim3CalibrationData(uint8_t bandValue);
    void DumpCim3SubbandInfo(const char* section, uint16_t band);
    void DumpCim3GainTable(const char* section, uint16_t band);
    void ReadPart(uint16_t band, uint16_t part, LteCim3ParamConfirm* confirm);
};

}  // namespace QUORCalibrationLibrary
