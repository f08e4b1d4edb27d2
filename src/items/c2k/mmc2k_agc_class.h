#pragma once
// CMMC2kAgcClass: the Rx gain item of phones with the multi-mode C2K command set. For every
// enabled band class it measures the main path and, with "RXD Check", each diversity path in
// both power modes and every LNA mode, sub-band by sub-band: the instrument sends the cell at
// the mode's calibration point, the phone reports its RSSI in that forced mode, and RSSI less
// the cell power is added to the loss the phone held (the initial values) at every
// temperature index. Index 4 is held to the sub-band's limits at once and in the check. The
// records go to the phone and to the calibration-data file; the calibration-data operator
// moves them between the phone and files through slots 11 to 16.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/c2k/c2k_agc_interface.h"
#include "platform/quor_core_mmc2k_fhc_records.h"
#include "platform/quor_core_mmc2k_rx_records.h"

namespace QUORCalibrationLibrary {

class CMMC2kAgcClass : public IC2kAgcInterface {
  public:
    // The calibration-data masks of slots 11 to 15: the main path, the diversity paths.
    static constexpr uint32_t kMainPathMask = 4;
    static constexpr uint32_t kDiversityPathMask = 8;

    CMMC2kAgcClass(IItemHandle* owner, uint32_t handleId);
    ~CMMC2kAgcClass() override;

    const char* GetClassName() const override { return "CMMC2kAgcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    // The mask travels as the argument's value.
    int32_t ReadFromTarget(void* mask) override;
    int32_t WriteToTarget(void* mask) override;
    int32_t ImportFromFile(void* file, const char* mask) override;
    int32_t ExportToFile(void* file, const char* mask) override;
    bool IsSectionExist(void* file, const char* mask) override;
    int32_t GetCalDataItemInfo(const char** itemName, const char** ratName,
                               const char** description, uint32_t* mask) override;

    void TesterPreSetting();
    void TesterChangeBand(int32_t bandClass);
    void TesterChangeChannel(uint16_t channel);
    void TesterChangePower(double powerDbm);
    void TesterPreSetting_RxD();
    void TesterChangeBand_RxD(int32_t bandClass);
    void TesterChangeChannel_RxD(uint16_t channel);
    void TesterChangePower_RxD(double powerDbm);

    void StartValueCheck(uint32_t bandClass);
    void StartValueCheck_RxD(uint32_t bandClass);

    double GetPichLevel() const { return m_pichDb; }
    double GetSyncLevel() const { return m_syncDb; }
    double GetPchLevel() const { return m_pchDb; }
    double GetFchLevel() const { return m_fchDb; }
    uint32_t GetDiversityPathCount() const { return m_diversityPaths; }
    const MmC2kRxCalibrationData& Record(uint32_t bandClass, uint32_t path) const;

    // ---- The fast-hopping plan: the Rx half of a band plan's sweep ----
    // The leading sub-band channels of the band class's record of a path, and its LNA modes of
    // both power modes.
    uint32_t GetRxChannelCount(uint32_t bandClass, uint32_t path) const;
    uint32_t GetLnaModeCount(uint32_t bandClass, uint32_t path) const;
    // The Rx steps of the plan, frequency by frequency through the LNA modes (surplus steps
    // repeat the last one); a path without LNA modes throws 1002.
    void ArrangeDutCalibrationPlan(MmC2kFhcBandPlan& plan);
    // RSSI less the downlink power of each step added to every temperature column of the
    // plan's path (a diversity path only with "RXD Check"); a bypassed car kit is skipped.
    void EvaluateCalibrationResult(const MmC2kFhcBandPlan& plan);
    // The channel of frequency f and the downlink power of power step p; -1 past the plan.
    int32_t GetRxChannelOfStep(const MmC2kFhcBandPlan& plan, uint32_t f) const;
    double GetRxPowerOfStep(const MmC2kFhcBandPlan& plan, uint32_t p) const;
    bool IsDiversityEnabled(uint32_t bandClass);

  private:
    struct LnaModes {
        uint32_t count[kMmC2kPowerModeCount] = {};
        double pointDbm[kMmC2kPowerModeCount][kMmC2kLnaModeCount] = {};
    };
    struct LossLimits {
        double min[kMmC2kSubbandCount][kMmC2kPowerModeCount] = {};
        double max[kMmC2kSubbandCount][kMmC2kPowerModeCount] = {};
    };

    MmC2kRxCalibrationData& RecordOf(uint32_t bandClass, uint32_t path);
    bool IsBandEnabled(uint32_t bandClass);
    bool IsRxdCheckOn() const;
    // The V3 capability asked again; its diversity path count kept (at most the two the
    // tables hold).
    void RefreshCapability();
    void ReadPhoneLnaConfig();
    void ReadCfgLnaModes(ConfigReader& reader, uint32_t bandClass);
    void ReadLossLimits(ConfigReader& reader, uint32_t bandClass);
    // One path of a band class through its LNA modes, sub-band by sub-band.
    void CalibratePath(uint32_t bandClass, uint32_t path);
    void StartLnaCalibration_Main(uint32_t bandClass);
    void StartLnaCalibration_Div(uint32_t bandClass);
    void DutRssiMeasurement(uint8_t pathMask, double* mainDbm, double* diversityDbm);
    void SwitchReceiver(bool on, uint8_t pathMask, uint32_t bandClass, uint16_t channel);
    void CheckPathValues(uint32_t bandClass, uint32_t path);
    bool CheckSubbandCompensation(uint32_t bandClass, uint32_t path, uint32_t temperature,
                                  uint32_t subband, uint32_t lna, uint32_t powerMode, double value);
    void ReadPathSections(TIniFile& file, uint32_t bandClass, uint32_t firstPath,
                          uint32_t lastPath);
    // The main record's sections, and those of every diversity path (none without one).
    void ParseRxAgcInitialValues(TIniFile& file, uint32_t bandClass);
    void ParseRxAgcInitialValues_RxD(TIniFile& file, uint32_t bandClass);
    void DumpRxAgcCalibrationData(TIniFile& file, uint32_t bandClass);
    void DumpRxAgcCalibrationData_RxD(TIniFile& file, uint32_t bandClass);
    void WriteNvramDataByBand(uint32_t bandClass);
    void WriteNvramDataByBand_RxD(uint32_t bandClass);
    // Slots 11 to 14: the capability, then `perBand` for every band class the phone supports
    // (main: mask 4, diversity: mask 8); 1 when anything failed.
    int32_t RunCalDataSlot(
        const char* qualifiedName, uint32_t mask,
        const std::function<void(uint32_t bandClass, bool main, bool diversity)>& perBand,
        const std::function<void()>& after = nullptr);
    void AddReportLine(const std::string& line);

    double m_cellPowerDbm = -90.0;
    double m_pichDb = -7.0;
    double m_syncDb = -16.0;
    double m_pchDb = -12.0;
    double m_fchDb = -15.6;
    uint32_t m_diversityPaths = 2;
    bool m_csvEnabled = false;
    LnaModes m_lnaModes[kC2kBandClassCount][kMmC2kRxPathCount];
    LossLimits m_limits[kC2kBandClassCount][kMmC2kRxPathCount];
    // [band class][path], on the heap: 48 records of 16 KB.
    std::unique_ptr<MmC2kRxCalibrationData[]> m_records;
    bool m_receiverOn = false;
    MmC2kRxControlRequest m_receiver{};
};

}  // namespace QUORCalibrationLibrary
