#pragma once
// CWcdmaApcV2Class: the WCDMA Tx power item of phones with PGA fix-gain paths. After the PA
// control levels of a band it measures level 0 once through each PGA path (PGA-12A, then
// PGA-12B) and gives each path the gain that meets the level's target, then moves level 0's
// own gain by the difference of the two. Level 0 may be calibrated a back-off below its PRF
// ("8TH_PA_CALIBRATION_BACK_OFF"); its PRF is restored when the calibration ends, whichever
// way it ends. Each band's results go to the phone as its Tx calibration record.

#include <cstdint>

#include "items/wcdma/wcdma_apc_class.h"

namespace QUORCalibrationLibrary {

// Fix-gain indexes of the phone's DPCH.
inline constexpr uint8_t kWcdmaFixGainNone = 0;
inline constexpr uint8_t kWcdmaFixGainPga12B = 1;
inline constexpr uint8_t kWcdmaFixGainPga12A = 2;
inline constexpr uint8_t kWcdmaFixGainEnd = 3;

class CWcdmaApcV2Class : public CWcdmaApcClass {
  public:
    CWcdmaApcV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaApcV2Class() override;

    const char* GetClassName() const override { return "CWcdmaApcV2Class"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartPaControlLevelCalibration(uint32_t band) override;
    void WriteInitialNvramData(uint32_t band) override;
    void WriteCalibratedNvramData(uint32_t band) override;
    void DumpPaControlExtraPaGainCalibrationData(TIniFile* file, uint32_t band) override;

    virtual void StartDpchTxFixGain(uint8_t index);
    void StartPgaFixGainCalibration(uint32_t band);
    void StartPgaFixGainCalibrationByIndex(uint32_t band, uint8_t index);
    void SetPga12ABGainValue(uint32_t band, int level, uint8_t index);
    void AdjustPaLowGainModeGain(uint32_t band);

    // The PGA fix-gain paths are calibrated (and level 0 backed off).
    virtual bool CalibratesFixGain() const { return true; }

    // The PGA gain of a fix-gain index (2: PGA-12A, 1: PGA-12B; 0 for any other).
    uint16_t PgaGain(uint32_t band, uint8_t index) const;
    int32_t BackOff() const { return m_backOff; }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    WcdmaTxCalibrationRecord ComposeTxCalibrationRecord(uint32_t band) const override;
    void WriteNvramDataByBand(uint32_t band, uint8_t flag, bool clearPgaGains);
    // Level 0's PRF of every used band lowered by the back-off while it lives.
    class LevelZeroBackOff {
      public:
        LevelZeroBackOff(CWcdmaApcV2Class& item, int32_t backOff);
        ~LevelZeroBackOff();
        LevelZeroBackOff(const LevelZeroBackOff&) = delete;
        LevelZeroBackOff& operator=(const LevelZeroBackOff&) = delete;

      private:
        CWcdmaApcV2Class& m_item;
        int32_t m_backOff;
        bool m_used[kWcdmaBandCount] = {};
    };
    void SetPgaGain(uint32_t band, uint8_t index, uint16_t gain);

    // ---- The fast-hopping plan of a band (base and V3 records) ----
    // After the PA control levels, level 0 through each PGA path (PGA-12A, then PGA-12B) at
    // the gain of the low mode's coupler section: the back-off raises the TPC index of the
    // low mode's coupler step and of level 0, and lowers level 0's target (its PRF stays).
    void AppendFixGainPowerSteps(uint32_t band, WcdmaFhcV3RequestEntry& entry) override;
    void AppendFixGainPowerSteps(uint32_t band, WcdmaFhcGeneralRequest& request) override;
    // Each PGA path's gain from its step's power at the mid channel (with the phone's
    // baseband correction where the answer has one), then level 0's own gain.
    void EvaluateFixGainCalibrationResult(const WcdmaFhcBandPlan& plan, int mid) override;
    template <typename Entry>
    void AppendFixGainSteps(uint32_t band, Entry& entry);
    // The back-off on the plan: the TPC index of the low mode's coupler step and of level 0
    // raised by it; the index of the low mode's coupler step, whose gain the PGA steps carry.
    template <typename Entry>
    size_t ApplyBackOffToPlan(uint32_t band, Entry& entry);
    // One PGA path's gain from its step s at the mid channel.
    void EvaluateFixGainStepResult(const WcdmaFhcBandPlan& plan, int mid, size_t s);

  private:
    // Saturated, never wrapped: a PRF off the table is refused by the level check.
    void ShiftLevelZeroPrf(uint32_t band, int32_t by);

    uint16_t m_pga12a[kWcdmaBandCount] = {};
    uint16_t m_pga12b[kWcdmaBandCount] = {};
    int32_t m_backOff = 0;
};

}  // namespace QUORCalibrationLibrary
