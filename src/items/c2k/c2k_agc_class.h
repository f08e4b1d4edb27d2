#pragma once
// CC2kAgcClass: the Rx gain item of legacy C2K phones of RF chip 3. For every enabled band
// class it loads the Rx gain tables of the main and, with "RXD Check", the diversity receiver
// (up to 16 sub-bands, a compensation per LNA mode) from the initial values and writes them to
// the phone; then, sub-band by sub-band and LNA mode by LNA mode, the instrument sends the cell
// at the mode's calibration point, the phone reports its RSSI with the gain forced to the mode,
// and the cell power less the RSSI is added to the compensation the phone held. A loss must lie
// strictly inside the band's limits when measured and inside them in the check. The tables go
// to the phone (records 7 and 9) and to the calibration-data file. The fast-hopping item drives
// the same tables through the plan operations instead of StartCalibration.

#include <cstdint>
#include <memory>
#include <string>

#include "items/c2k/c2k_legacy_rx_item.h"
#include "platform/quor_core_c2k_fhc_records.h"
#include "platform/quor_core_c2k_rx_records.h"

namespace QUORCalibrationLibrary {

class CC2kAgcClass : public CC2kLegacyRxItem {
  public:
    static constexpr uint32_t kMainPath = 0;
    static constexpr uint32_t kDiversityPath = 1;

    CC2kAgcClass(IItemHandle* owner, uint32_t handleId);
    ~CC2kAgcClass() override;

    void ParseCalibrationConfig() override;

    // The fast-hopping plan of one band class: its F x P Rx steps (the request's other fields
    // untouched), the compensations from the sweep's RSSI and the instrument's downlink powers,
    // the channel of a frequency step (-1 past F) and the downlink power of a power step: the
    // calibration point of its LNA mode, the last mode's past them (-1.0 past P).
    void ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) override;
    void EvaluateCalibrationResult(C2kFhcBandPlan& plan) override;
    int32_t GetRxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const override;
    double GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const override;

    // The valid sub-bands of a band class: those before the first maximum channel of 0.
    uint32_t GetRxChannelCount(uint32_t bandClass) const override;
    uint32_t GetLnaModeCount(uint32_t bandClass) const override;
    // The cell power (dBm) of LNA mode `point`.
    double GetPowerPoint(uint32_t bandClass, uint32_t point) const;
    const C2kRxGainTable& Table(uint32_t bandClass, uint32_t path) const;

  protected:
    void ParsePathRecords(TIniFile& ini, uint32_t bandClass, uint32_t path) override;
    void WritePathRecords(uint32_t bandClass, uint32_t path) override;
    void DumpPathRecords(TIniFile& file, uint32_t bandClass, uint32_t path) override;
    void CalInitNvram() override;
    void CheckPathValues(uint32_t bandClass, uint32_t path) override;
    void MeasureMain(uint32_t bandClass) override;
    void MeasureMainWithRxd(uint32_t bandClass) override;
    void MeasureThroughRxdPort(uint32_t bandClass) override;

  private:
    C2kRxGainTable& TableOf(uint32_t bandClass, uint32_t path);
    bool CheckSubbandCompensation(uint32_t bandClass, uint32_t path, uint32_t subband,
                                  uint32_t lnaMode, double value);
    // One pass over the band class's sub-bands on the phone path code (1 main, 2 diversity,
    // 3 both), correcting the tables that path code reads.
    void CalibrateSubbands(uint32_t bandClass, uint32_t pathCode);

    double m_powerPointsDbm[kC2kBandClassCount][kC2kRxLnaModeCount] = {};
    uint32_t m_lnaModes[kC2kBandClassCount] = {};
    double m_minLossDb[kC2kBandClassCount] = {};
    double m_maxLossDb[kC2kBandClassCount] = {};
    // [band class][path], on the heap.
    std::unique_ptr<C2kRxGainTable[]> m_tables;
};

}  // namespace QUORCalibrationLibrary
