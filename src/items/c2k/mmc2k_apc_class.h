#pragma once
// CMMC2kApcClass: the Tx power item of phones with the multi-mode C2K command set ("C2K APC
// (8-level DC2DC PA control)"). For every enabled band class and RF mode (1xRTT, and EVDO
// unless the phone is 1xRTT only) the phone transmits on the band's mid channel: the PA gain
// of every PA oct level is searched, from the last level down, until the instrument sees the
// level's reference power plus the wanted offset; the power detector, read at each PA mode's
// reference level, gives the mode's coupler loss; with the run's sub-band switch the same is
// measured on every sub-band and the deltas to the mid channel enter every temperature column
// of the compensation tables. The records go to the phone (write mode 0 with the initial
// values, 1 with the results) and to the calibration-data file; the calibration-data operator
// moves them between the phone and files through slots 11 to 16 (item "TPC").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "items/c2k/c2k_tx_power_routine.h"
#include "platform/quor_core_c2k_crystal_records.h"
#include "platform/quor_core_mmc2k_fhc_records.h"
#include "platform/quor_core_mmc2k_tx_records.h"

namespace QUORCalibrationLibrary {

class CMMC2kApcClass : public C2kTxPowerRoutine {
  public:
    static constexpr uint32_t kNoSubband = kMmC2kSubbandCount;

    CMMC2kApcClass(IItemHandle* owner, uint32_t handleId);
    ~CMMC2kApcClass() override;

    void PopulateInitialValues() override;
    int32_t ReadFromTarget(void* unused) override;
    int32_t WriteToTarget(void* unused) override;
    int32_t ImportFromFile(void* file, const char* unused) override;
    int32_t ExportToFile(void* file, const char* unused) override;
    bool IsSectionExist(void* file, const char* unused) override;
    int32_t GetCalDataItemInfo(const char** itemName, const char** ratName,
                               const char** description, uint32_t* unused) override;

    void StartValueCheck(uint32_t bandClass) override;

    // The records and what the fast-hopping plan reads of them.
    uint32_t GetRfModeCount() const { return m_rfModeCount; }
    uint32_t GetTxChannelCount(uint32_t bandClass, uint32_t rfMode) const;
    uint32_t GetPaSectionCount(uint32_t bandClass, uint32_t rfMode) const;
    int32_t GetPrfByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode,
                                           uint32_t level) const;
    int32_t GetPaModeByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode,
                                              uint32_t level) const;
    int32_t GetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode,
                                              uint32_t level) const;
    void SetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t rfMode, uint32_t level,
                                           int32_t gain);
    int32_t GetCouplerLossByPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const;
    void SetCouplerLossByPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode, int32_t loss);
    int32_t GetFirstLevelOfPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const {
        return FirstLevelOfPaMode(bandClass, rfMode, paMode);
    }
    int32_t GetLastLevelOfPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const {
        return LastLevelOfPaMode(bandClass, rfMode, paMode);
    }

    int32_t GetReferenceLevelOfPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const;
    uint32_t GetSubbandIndexByUarfcn(uint32_t bandClass, uint32_t rfMode, uint16_t channel) const;
    double GetWantedPowerOffset(uint32_t bandClass, uint32_t rfMode) const {
        return WantedOffset(bandClass, rfMode);
    }
    const MmC2kTxCalibrationData& Record(uint32_t bandClass, uint32_t rfMode) const;

    // ---- The fast-hopping plan: the Tx half of a band plan's sweep ----
    // The request cleared, its durations and Tx steps filled: frequency by frequency, power
    // step p at PA level L - 1 - p. A mid channel that is no sub-band throws 1002, a band plan
    // without PA levels 2002.
    void ArrangeDutCalibrationPlan(MmC2kFhcBandPlan& plan);
    void ArrangeDutFrequencySteps(MmC2kFhcBandPlan& plan);
    // PA gains and coupler losses from the mid frequency's readings, and with the run's
    // sub-band switch the sub-band compensations from the others.
    void EvaluateCalibrationResult(const MmC2kFhcBandPlan& plan);
    // The power of power step p and the channel of frequency f; -1 past the plan.
    double GetTxPowerOfStep(const MmC2kFhcBandPlan& plan, uint32_t p) const;
    int32_t GetTxChannelOfStep(const MmC2kFhcBandPlan& plan, uint32_t f) const;
    // The run's C2K instrument type, whose durations the plan takes.
    uint32_t InstrumentType() const;

  private:
    static_assert(kMmC2kPaModeCount == kC2kTxLimitPaModes, "a limit per PA mode");
    static_assert(kMmC2kRfModeCount == 2, "the routine keeps two RF modes' offsets");

    MmC2kTxCalibrationData& RecordOf(uint32_t bandClass, uint32_t rfMode);
    const MmC2kPaOctLevel* LevelOf(uint32_t bandClass, uint32_t rfMode, uint32_t level) const;
    // The V3 capability asked again: the RF modes and whether the phone keeps PA bias data.
    void RefreshCapability();

    void ParsePaControlInitialValues(TIniFile& file, uint32_t bandClass);
    void ParseCompensationInitialValues(TIniFile& file, uint32_t bandClass);
    void WriteSubbandCompensationByBand(uint32_t bandClass);
    void WriteNvramDataByBand(uint32_t bandClass) override;
    void DumpPaControlCalibrationData(TIniFile& file, uint32_t bandClass) override;
    void DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) override;

    uint32_t RfModeCount() const override { return m_rfModeCount; }
    void PrepareConfig() override;
    void ReadOwnSettings(ConfigReader& reader) override;
    // The 1xRTT offset falls back on the EVDO one.
    void ReadWantedOffsets(ConfigReader& reader, uint32_t bandClass) override;
    void BeginCalibration() override;
    void TransmitOnMidChannel(uint32_t bandClass, uint32_t rfMode) override;
    void TransmitOffMidChannel(uint32_t bandClass, uint32_t rfMode) override;
    void SwitchOffAfterFailure() override;
    void StartSubbandCalibration(uint32_t bandClass, uint32_t rfMode) override;
    void EndBandCalibration(uint32_t bandClass, uint32_t rfMode, bool subbands) override;
    uint32_t LevelCount(uint32_t bandClass, uint32_t rfMode) const override;
    int32_t LevelPrf(const C2kTxLevel& level) const override;
    int32_t LevelPaMode(const C2kTxLevel& level) const override;
    int32_t LevelGain(const C2kTxLevel& level) const override;
    void SetLevelGain(const C2kTxLevel& level, int32_t gain) override;
    std::string LevelArguments(const C2kTxLevel& level) const override;
    std::string PassTitle(uint32_t rfMode, const char* pass) const override;
    // The level is sent as the level measured: a power shared by two levels of a PA mode, or
    // levels out of order, cannot make the phone transmit another level's gain.
    void DutTx(const C2kTxLevel& level, int32_t powerDbm) override;
    double ReadDetectorDbm() override;
    // The reference level of a PA mode: its last level in the high mode, its middle one in the
    // middle mode, its first in the low mode.
    bool CouplerReference(uint32_t bandClass, uint32_t rfMode, uint32_t paMode, C2kTxLevel* level,
                          int32_t* prf) override;
    int32_t CouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const override;
    void SetCouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                        int32_t loss) override;
    // The initial loss + PD - 32 x (P - offset).
    int32_t EvaluatedCouplerLoss(int32_t currentLoss, int32_t pdReport, double measuredDbm,
                                 double offsetDb) const override;

    void TxControl(bool on, uint32_t bandClass, uint32_t rfMode, uint16_t channel);
    void EvaluateSubbandCompensationResult(uint32_t bandClass, uint32_t rfMode);
    void EvaluateTxSubbandCalibrationResult(const MmC2kFhcBandPlan& plan);

    void CheckPaGainDac(const C2kTxLevel& level, uint32_t paMode, int32_t gain) override;
    void CheckCouplerLossDac(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                             int32_t loss) override;
    void CheckPaGainSubbandCompensation(uint32_t bandClass, uint32_t rfMode, uint32_t level,
                                        double compensation);
    void CheckCouplerSubbabndCompensation(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                          double compensation);

    // Slots 11 to 14: the capability, then `perBand` for every band class the phone supports;
    // 1 when anything failed.
    int32_t RunCalDataSlot(const char* qualifiedName,
                           const std::function<void(uint32_t bandClass)>& perBand,
                           const std::function<void()>& after = nullptr);

    int32_t m_couplerReferencePrf[kMmC2kPaModeCount] = {};
    double m_paFrequencyDeltaDb[kMmC2kPaLevelCount][kMmC2kSubbandCount] = {};
    double m_detectorFrequencyCompensationDb[kMmC2kPaModeCount][kMmC2kSubbandCount] = {};
    uint32_t m_txTemperatureIndex = 4;
    // The fast-hopping evaluation's readings on the mid frequency per power step, and the PA
    // gains the levels had before it.
    double m_midTxPowerDbm[kMmC2kPaLevelCount] = {};
    double m_midPdDeltaDb[kMmC2kPaLevelCount] = {};
    double m_initialPaGainDb[kMmC2kPaLevelCount] = {};
    uint32_t m_rfModeCount = kMmC2kRfModeCount;
    bool m_paBiasKept = false;
    // [band class][RF mode], on the heap: 32 records of 11.5 KB.
    std::unique_ptr<MmC2kTxCalibrationData[]> m_records;
    MmC2kPaBiasData m_paBias[16][kMmC2kRfModeCount] = {};
    bool m_txOn = false;
    MmC2kTxControlRequest m_txControl{};
};

}  // namespace QUORCalibrationLibrary
