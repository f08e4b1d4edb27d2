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

#include "items/base/c2k/c2k_agc_interface.h"
#include "items/base/config_rows.h"
#include "items/c2k/c2k_fhc_rx_plan.h"
#include "platform/quor_core_c2k_fhc_records.h"
#include "platform/quor_core_c2k_rx_records.h"

namespace QUORCalibrationLibrary {

class CC2kAgcClass : public IC2kAgcInterface, public IC2kFhcRxPlan {
  public:
    static constexpr uint32_t kMainPath = 0;
    static constexpr uint32_t kDiversityPath = 1;

    CC2kAgcClass(IItemHandle* owner, uint32_t handleId);
    ~CC2kAgcClass() override;

    const char* GetClassName() const override { return "CC2kAgcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The initial values read into the tables without writing them to the phone: what the
    // fast-hopping item arranges a disabled item's steps from.
    void LoadInitialValues() override;

    // The fast-hopping plan of one band class: its F x P Rx steps (the request's other fields
    // untouched), the compensations from the sweep's RSSI and the instrument's downlink powers,
    // the channel of a frequency step (-1 past F) and the downlink power of a power step: the
    // calibration point of its LNA mode, the last mode's past them (-1.0 past P).
    void ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) override;
    void EvaluateCalibrationResult(C2kFhcBandPlan& plan) override;
    int32_t GetRxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const override;
    double GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const override;

    void TesterPreSetting();
    void TesterChangeBand(int32_t bandClass);
    void TesterChangeChannel(uint16_t channel);
    void TesterChangePower(double powerDbm);
    void TesterPreSetting_RxD();
    void TesterChangeBand_RxD(int32_t bandClass);
    void TesterChangeChannel_RxD(uint16_t channel);
    void TesterChangePower_RxD(double powerDbm);

    // The valid sub-bands of a band class: those before the first maximum channel of 0.
    uint32_t GetRxChannelCount(uint32_t bandClass) const override;
    uint32_t GetLnaModeCount(uint32_t bandClass) const override;
    // The cell power (dBm) of LNA mode `point`.
    double GetPowerPoint(uint32_t bandClass, uint32_t point) const;
    double GetPichLevel() const override { return m_pichDb; }
    double GetSyncLevel() const override { return m_syncDb; }
    double GetPchLevel() const override { return m_pchDb; }
    double GetFchLevel() const override { return m_fchDb; }
    void StartValueCheck(uint32_t bandClass) override;
    void StartValueCheck_RxD(uint32_t bandClass) override;
    const C2kRxGainTable& Table(uint32_t bandClass, uint32_t path) const;

  private:
    C2kRxGainTable& TableOf(uint32_t bandClass, uint32_t path);
    bool IsBandEnabled(uint32_t bandClass);
    // The band class has a diversity receiver and "RXD Check" is on.
    bool IsDiversityApplied(uint32_t bandClass);
    bool IsTwoPortOn() const;
    void AddReportLine(const std::string& line);
    void ParseRxAgcInitialValues(TIniFile& ini, uint32_t bandClass, uint32_t path);
    void WriteNvramDataByBand(uint32_t bandClass, uint32_t path);
    void DumpRxAgcCalibrationData(TIniFile& file, uint32_t bandClass, uint32_t path);
    bool CheckSubbandCompensation(uint32_t bandClass, uint32_t path, uint32_t subband,
                                  uint32_t lnaMode, double value);
    void CheckPathValues(uint32_t bandClass, uint32_t path);
    void StartLnaCalibration(uint32_t bandClass);
    // One pass over the band class's sub-bands on the phone path code (1 main, 2 diversity,
    // 3 both), correcting the tables that path code reads.
    void CalibrateSubbands(uint32_t bandClass, uint32_t pathCode);
    void StartLnaCalibration_Main(uint32_t bandClass);
    void StartLnaCalibration_Div(uint32_t bandClass);
    void StartLnaCalibration_Main_Div(uint32_t bandClass);
    void DutRssiMeasurement(int32_t count, double* mainDbm, double* diversityDbm);
    void SwitchReceiver(bool on, uint32_t pathCode, uint32_t bandClass, uint16_t channel);

    double m_cellPowerDbm = -90.0;
    double m_pichDb = -7.0;
    double m_syncDb = -16.0;
    double m_pchDb = -12.0;
    double m_fchDb = -15.6;
    int32_t m_rssiCount = 2;
    bool m_csvEnabled = false;
    double m_powerPointsDbm[kC2kBandClassCount][kC2kRxLnaModeCount] = {};
    uint32_t m_lnaModes[kC2kBandClassCount] = {};
    double m_minLossDb[kC2kBandClassCount] = {};
    double m_maxLossDb[kC2kBandClassCount] = {};
    // [band class][path], on the heap.
    std::unique_ptr<C2kRxGainTable[]> m_tables;
    bool m_receiverOn = false;
    uint32_t m_receiverPath = 0;
    uint32_t m_receiverBand = 0;
    uint16_t m_receiverChannel = 0;
};

}  // namespace QUORCalibrationLibrary
