#pragma once
// CTdscdmaApcDorvanClass: the TD-SCDMA Tx power item for closed-loop transceivers, which can be
// told a target power instead of a VGA DAC. Per supported NV band a first pass measures each
// PA stage's first point at its configured DAC; once the phone holds those powers, a second
// pass measures the maximum power and the PA-switching powers at target powers, from which the
// high and low first powers and the maximum-power offset follow. On phones of NVRAM version 1
// with the access bit the item also calibrates the power detector of the closed loop (what it
// reads low against the antenna) and writes it in a second record per band.
//
// In this item's Tx DAC record the maximum-power field holds the maximum-power offset and the
// maximum-power DAC field the UPA maximum-power offset, both 1/32 dB.

#include <cstdint>
#include <memory>

#include "items/base/nvram_record_image.h"
#include "items/tdscdma/tdscdma_apc_class.h"
#include "platform/quor_core_tdscdma_tx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kTdscdmaMaxPaStages = 3;

class CTdscdmaApcDorvanClass : public CTdscdmaApcClass {
  public:
    CTdscdmaApcDorvanClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CTdscdmaApcDorvanClass() override;

    const char* GetClassName() const override { return "CTdscdmaApcDorvanClass"; }

    void StartCalibration() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    // The power measured at the middle channel for a point, dB.
    double GetMidChannelPower(uint32_t band, uint32_t paMode, uint32_t point) override;
    // Writes every supported band's detector record; false (reported) when any band failed,
    // after every band was tried.
    virtual bool WriteClpcNvram();

    // The band's PA stage count from the phone's stage word; 4004 for a count the item cannot
    // calibrate (only 1 to 3 are).
    uint8_t GetPaStage(uint32_t band);
    // The phone's detector report, 1/32 dB, of the transmission on air.
    int16_t GetPdMeasurement();
    // The power of a closed-loop transmission at a target, measured at the UARFCN; with
    // `pdReport` the detector is read before the transmission stops.
    double MeasureExpectedTxPower(uint16_t uarfcn, int8_t targetDbm, uint32_t paMode,
                                  int16_t* pdReport = nullptr);
    int16_t EvaluatePdCompensation(double antennaDbm, int16_t report);
    void SetPdCompensationByPoint(uint32_t band, int16_t value, uint32_t point);
    void SetPdCompensationByFrequency(uint32_t band, int16_t value, uint32_t subband);
    // The sub-band compensation of one PA stage at a target power; with `calibratePd` each
    // sub-band's detector compensation too.
    void SubbandCal_Ex(uint32_t band, uint32_t paMode, int8_t targetDbm, bool calibratePd);

    // The fast-hopping plan at target powers: the maximum power, then the high-to-middle and
    // middle-to-low switching powers.
    void ArrangeOnePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) override;
    void ArrangeTwoPaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) override;
    void ArrangeThreePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) override;
    void EvaluateOnePaModeCalibrationResult(TdscdmaFhcBandPlan& entry, uint32_t middle) override;
    void EvaluateTwoPaModeCalibrationResult(TdscdmaFhcBandPlan& entry, uint32_t middle) override;
    void EvaluateThreePaModeCalibrationResult(TdscdmaFhcBandPlan& entry, uint32_t middle) override;
    void SubbandCompensation(TdscdmaFhcBandPlan& entry, uint32_t paModes, uint32_t middle) override;

    bool IsPdCalibrationOn() const;
    TdscdmaTxPdRecord& PdRecord(uint32_t band) { return m_pd[band]; }
    // trunc(24 + the band's wanted power offset), dBm.
    int8_t WantedPower(uint32_t band) const;

  protected:
    // Sends one band's detector record; false when it failed (status filled).
    virtual bool WriteClpcBand(uint32_t band);
    void UpdateL1Runtime();

    TdscdmaTxPdRecord m_pd[kTdscdmaNvBandCount]{};
    uint8_t m_paStage[kTdscdmaNvBandCount] = {};
    int8_t m_stageTarget[kTdscdmaMaxPaStages] = {};

  private:
    // The maximum-power offset and, with `calibratePd` and detector calibration, the middle
    // point's detector compensation from the maximum-power step; `step` is what the switching
    // steps of a plan of `paModes` modes add.
    void EvaluateMaximumPower(TdscdmaFhcBandPlan& entry, uint32_t middle, uint32_t paModes,
                              double step, bool calibratePd);
    // The high first power moved by the high-to-middle switching step; the step.
    double EvaluateHighSwitching(TdscdmaFhcBandPlan& entry, uint32_t middle);
    void FirstPass(uint32_t band);
    void SecondPass(uint32_t band);
    void PopulateClpcInitialValues();
    bool WriteClpcCalibrationData();

    double m_midChannelPower[kTdscdmaNvBandCount][kTdscdmaPaModes][kTdscdmaTxPoints] = {};
    double m_firstPassPower[kTdscdmaNvBandCount][kTdscdmaPaModes] = {};
    std::unique_ptr<NvramRecordImage> m_pdImages[kTdscdmaNvBandCount];
};

}  // namespace QUORCalibrationLibrary
