#pragma once
// CLteDpdPaClass: the LTE DPD PA-profile item of the phone's first DPD command generation, per
// LTE band on the normal path. The phone calibrates its PA profile by itself: the item hands
// it each band's complete profile from the band's section of the INI file (PA control table,
// PA gain and power-detector compensations by PA mode and temperature, coupler losses and
// transition values), starts the band's calibration at its APT reference channel once every
// band's profile is loaded, and writes the profile, the Tx path compensation and the phone's
// Cal done word it reads back into the band's section of the calibration-data file. It uses no
// instrument.
//
// The HRM and filter-mode forms (CLteDpdPaHrmClass, CLteDpdPaFilterModeClass) do the same on
// their path: its number in every set and get request, their own band list and section names,
// and the phone switched to the path before each band's start.

#include <cstdint>
#include <string>

#include "items/base/lte/lte_dpd_interface.h"
#include "platform/quor_core_lte_dpd_fac_records.h"

namespace QUORCalibrationLibrary {

class CLteDpdPaClass : public ILteDpdInterface {
  public:
    CLteDpdPaClass(IItemHandle* owner, uint32_t handleId, bool mostDerived = true);
    ~CLteDpdPaClass() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteDpdPaClass"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    // Sends the profile for the item's path.
    virtual void WriteNvramDataByBand(uint8_t bandIndex, LteDpdPaProfileRecord* record);
    // Fetches one part of the band's result on the item's path into the buffer.
    virtual void ReadDpdCalDataByBand(uint8_t bandIndex, uint16_t part,
                                      LteDpdPaProfileRecord* buffer);

    // The band's DPD PA section of the item's path.
    std::string SectionName(uint16_t band) const;

  protected:
    // What the path forms change; the name is the class the set's log line names.
    struct Form {
        uint16_t path;
        const char* sectionFormat;
        const char* nvramLogClass;
    };
    CLteDpdPaClass(IItemHandle* owner, uint32_t handleId, const Form& form, bool mostDerived);

  private:
    void ParseDpdPaCommonCalibrationConfig();
    // The APT reference channel the band starts at (100 kHz).
    uint16_t AptReferenceChannel(uint8_t bandIndex) const;
    void StartDpdPaCalibration(uint8_t bandIndex);
    void ParseDpdPaProfileInitialValues(uint8_t bandIndex, LteDpdPaProfileRecord* record);
    void DumpDpdPaCalibrationData(uint8_t bandIndex);
    // 3000 "Index out of range:bandIdx" for a band index beyond the tables.
    void CheckBandIndex(uint8_t bandIndex);

    uint16_t m_aptRefChannel[kLteBandIndexLimit] = {};
    uint16_t m_path;
    const char* m_sectionFormat;
    const char* m_nvramLogClass;
};

}  // namespace QUORCalibrationLibrary
