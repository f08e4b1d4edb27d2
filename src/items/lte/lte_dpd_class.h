#pragma once
// CLteDpdClass: the LTE DPD item of the phone's first DPD command generation, per LTE band on
// the normal path. The phone calibrates its DPD by itself: the item hands it each band's
// sub-band frequencies (from the band's DPD section of the INI file), starts the band's
// calibration once every band's frequencies are loaded, and writes the AM and PM look-up
// tables, the Tx path compensation and the phone's Cal done word it reads back into the
// band's section of the calibration-data file. It uses no instrument.
//
// The HRM and filter-mode forms (CLteDpdHrmClass, CLteDpdFilterModeClass) do the same on
// their path: its number in every set and get request, their own band list and section names,
// and the phone switched to the path before each band's start.

#include <cstdint>
#include <string>

#include "items/base/lte/lte_dpd_interface.h"
#include "platform/quor_core_lte_dpd_fac_records.h"

namespace QUORCalibrationLibrary {

class CLteDpdClass : public ILteDpdInterface {
  public:
    CLteDpdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived = true);
    ~CLteDpdClass() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteDpdClass"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    // Sends the record for the item's path.
    virtual void WriteNvramDataByBand(uint8_t bandIndex, LteDpdParamRecord* record);
    // Fetches one part of the band's result on the item's path into the buffer.
    virtual void ReadDpdCalDataByBand(uint8_t bandIndex, uint16_t part, LteDpdParamRecord* buffer);

    // The band's DPD section of the item's path.
    std::string SectionName(uint16_t band) const;

  protected:
    // What the path forms change; the name is the class the set's log line names.
    struct Form {
        uint16_t path;
        const char* sectionFormat;
        const char* nvramLogClass;
    };
    CLteDpdClass(IItemHandle* owner, uint32_t handleId, const Form& form, bool mostDerived);

  private:
    void StartDpdCalibration(uint8_t bandIndex);
    void ParseDpdInitialValues(uint8_t bandIndex, LteDpdParamRecord* record);
    void DumpDpdCalibrationData(uint8_t bandIndex);

    uint16_t m_path;
    const char* m_sectionFormat;
    const char* m_nvramLogClass;
};

}  // namespace QUORCalibrationLibrary
