#pragma once
// CGSMApcDcOffsetClass: the APC DC offsets of a GSM phone's GMSK ramp. With the ramp's APC DAC
// at 0 the PA control sits on the offset alone; the item searches, per enabled band, the high
// offset (levels at or above "APC lowest power") and the low offset (levels below it) so that
// the pedestal power meets the wanted value, and writes them to the ramp-table records.

#include <cstdint>

#include "items/gsm/gsm_apc_class.h"

namespace QUORCalibrationLibrary {

class CGSMApcDcOffsetClass : public CGSMApcClass {
  public:
    CGSMApcDcOffsetClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGSMApcDcOffsetClass() override;

    const char* GetClassName() const override { return "CGSMApcDcOffsetClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    void REQ_RfSetRampTableApcDac(int32_t band);
    double SampleTxPower(int32_t band, uint16_t arfcn, int16_t pcl, double target);
    void StartCalibrationByBand(int32_t band);
    // Leaves the offset the band uses for the PCL at the last one measured.
    void SearchApcDcOffset(int32_t band, double wanted, int16_t pcl, uint16_t startDac, double c,
                           double maximum, double minimum);
    void WriteRampTableToNvram();

    // The offset change of one search step: at least one code towards the wanted power.
    static int16_t OffsetChange(double wanted, double measured, double c);

    double GetDelta() const { return m_delta; }
    uint32_t GetRecursiveTimes() const { return m_recursiveTimes; }
    double GetWantedHigh(uint32_t band) const { return m_wantedHigh[band]; }
    double GetWantedLow(uint32_t band) const { return m_wantedLow[band]; }
    double GetMaxHigh(uint32_t band) const { return m_maxHigh[band]; }
    double GetMinHigh(uint32_t band) const { return m_minHigh[band]; }
    double GetMaxLow(uint32_t band) const { return m_maxLow[band]; }
    double GetMinLow(uint32_t band) const { return m_minLow[band]; }

  private:
    // The band's index detail for a band below 0, logged with the line given.
    [[noreturn]] void FailBandIndex(const char* line, const char* what, int32_t value);

    double m_delta = 0.1;
    double m_maxHigh[kGsmBandCount] = {};
    double m_minHigh[kGsmBandCount] = {};
    double m_maxLow[kGsmBandCount] = {};
    double m_minLow[kGsmBandCount] = {};
    double m_wantedHigh[kGsmBandCount] = {};
    double m_wantedLow[kGsmBandCount] = {};
};

}  // namespace QUORCalibrationLibrary
