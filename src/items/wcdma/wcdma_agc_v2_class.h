#pragma once
// CWcdmaAgcV2Class: the WCDMA Rx path-loss item of phones whose receiver has a high and a low
// power mode of six gain steps each (the V2 table: per sub-band a loss per step of each
// mode). It calibrates nine modes per band (HPM G1 to G6, LPM G4 to G6) on the main path and,
// with "RXD Check", on the diversity path, derives LPM G1 to G3, checks the losses against the
// band's limits with a report row each, and writes each path's band record to the phone and
// to the calibration-data file. The base's run skeleton (antenna, gain table, tester set-up,
// temperature index, band loop) and initial-value order stay; the table layout, the
// measurement and the outputs are this class's.
//
// With "RXD Two Port" the diversity path belongs to the two-port item: this item neither
// calibrates, checks nor writes it, so the phone keeps the diversity table it holds.

#include <cstdint>
#include <string>

#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_lna_cal_modes.h"
#include "platform/quor_core_wcdma_rx_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kWcdmaMainPath = 1;
inline constexpr uint16_t kWcdmaDiversityPath = 2;

class CWcdmaAgcV2Class : public CWcdmaAgcClass {
  public:
    CWcdmaAgcV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcV2Class() override;

    const char* GetClassName() const override { return "CWcdmaAgcV2Class"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void WriteCalibrationData() override;
    void StartValueCheck(uint32_t band) override;
    uint32_t GetLnaModeCount() const override { return kWcdmaLnaCalModeCount; }
    // The leading channels with a UARFCN in the main-path record; the first 0 ends them.
    uint32_t GetChannelCount(uint32_t band) const override;
    void StartValueCheck_RxD(uint32_t band) override;
    void StartLnaCalibration(uint32_t band) override;
    void ParsePathLossDataInitialValues(uint32_t band) override;
    void DumpRxPathLossData(uint32_t band) override;
    void WriteNvramDataSingleBand(uint32_t band) override;
    void ParsePathLossDataInitialValues_RxD(uint32_t band) override;
    void DumpPathLossDataCalibrationData_RxD(uint32_t band) override;
    void WriteRxDNvramDataSingleBand(uint32_t band) override;

    // One gain-step measurement of a calibration mode (quarter dBm); the diversity value only
    // with "RXD Check".
    using CWcdmaAgcClass::DutRssiMeasurement;
    virtual void DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t calMode,
                                    int32_t* mainRssi, int32_t* rxdRssi);
    // The calibration mode's cell power (dBm), expected gain (dB), name, and power mode with
    // gain index; a mode of 9 or more fails with 3000.
    virtual double GetCalModePower(uint32_t band, uint32_t calMode);
    virtual double GetCalModeRxGain(uint32_t band, uint32_t calMode);
    virtual const char* GetCalModeString(uint32_t calMode);
    virtual void GetPwrModInfoFromCalModeIdx(uint32_t band, uint32_t calMode, uint32_t* powerMode,
                                             uint32_t* gainIndex);
    // LPM G1 to G3 of the leading `channels` from the HPM losses and the G4 difference.
    virtual void EvaluateUnmeasuredLpmResult(uint32_t band, uint32_t channels);
    virtual void StartValueCheckByPath(uint32_t band, uint16_t path);
    virtual void StartValueCheckByChannel(uint32_t band, uint16_t path, uint32_t channel);
    virtual void CheckAndReportPathLoss(uint32_t band, uint16_t path, uint32_t channel,
                                        uint32_t calMode, double divisor);
    virtual bool CheckPathLossByPath(uint32_t band, uint32_t channel, int32_t quarterDb,
                                     uint16_t path);
    // Both paths are held to the main-path limits.
    virtual bool CheckRxLoss_RXD(uint32_t band, uint32_t channel, double lossDb);

    // The V2 tables, quarter dB, by (band, power mode, channel, gain index); the channel list
    // is the main record's for both paths. An index out of its table fails with 3000, a
    // power mode other than 0 and 1 with 3000, a value outside -127 to 126 with 4000.
    virtual void GetChannelUarfcn(uint32_t band, uint32_t channel, uint16_t* uarfcn);
    virtual void GetGainStepLossByPath(uint32_t band, uint32_t powerMode, uint32_t channel,
                                       uint32_t gainIndex, int32_t* loss, uint16_t path);
    virtual bool GetGainStepLoss(uint32_t band, uint32_t powerMode, uint32_t channel,
                                 uint32_t gainIndex, int32_t* loss);
    virtual void SetGainStepLoss(uint32_t band, uint32_t powerMode, uint32_t channel,
                                 uint32_t gainIndex, int32_t loss);
    virtual bool GetGainStepLoss_RxD(uint32_t band, uint32_t powerMode, uint32_t channel,
                                     uint32_t gainIndex, int32_t* loss);
    virtual void SetGainStepLoss_RxD(uint32_t band, uint32_t powerMode, uint32_t channel,
                                     uint32_t gainIndex, int32_t loss);

    // ---- The fast-hopping plan of a band ----
    // Calibration mode m is measured at power step m of every frequency step (the band's
    // channels, then channel 0 again): the Rx point names the mode's gain step, the
    // instrument sends the mode's cell power there, and the phone's reports give the losses
    // as the stepped run does. The phone reports power step s of frequency step f at
    // f * (the answer's power steps) + s.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) override;
    // The planned Rx UARFCN of a frequency step; 0 past the request's steps.
    virtual uint16_t GetDutRxUarfcn(const WcdmaFhcBandPlan& plan, uint32_t step) const;
    // The band's losses from the reports of its sweep (with the AGC item on): a report out of
    // the answer fails with 3000 and a loss out of the table with 4000, both at once; a
    // report of another gain step than planned fails with 3000 once every row is logged and
    // LPM G1 to G3 are derived.
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;

    const WcdmaRxPathLossBandV2& MainRecordV2(uint32_t band) const { return m_rxPathLossV2[band]; }
    const WcdmaRxPathLossBandV2& DiversityRecordV2(uint32_t band) const {
        return m_rxdPathLossV2[band];
    }

  protected:
    double PlanPointDownlinkDbm(uint32_t band, uint32_t point) override;
    // The Rx gain track of the plan: with the phone's software gain mode (capability bit 12)
    // the expected gain of each power step, else the one gain word from the high mode's cell
    // power; the phone's own temperature row. `steps`: the arrangement's step count.
    virtual void RxSoftwareModeTrack(WcdmaFhcBandPlan& plan, uint32_t steps);
    // The Rx steps of a gain-step plan: per frequency step the band and the channel, per
    // power step below the mode count the mode's gain step.
    void ArrangeGainStepPlanSteps(WcdmaFhcBandPlan& plan, uint32_t frequencySteps);
    // The reported LNA step of a measurement against the planned gain index; a mismatch is
    // logged.
    bool CheckLnaMode(uint8_t reported, uint32_t powerMode, uint32_t gainIndex);

    void ParsePathLossDataInitialValuesBySection(const std::string& section,
                                                 WcdmaRxPathLossBandV2* record);
    void DumpPathLossDataCalibrationDataBySection(const std::string& section,
                                                  const WcdmaRxPathLossBandV2& record);
    void WriteNvramDataByBandByPath(uint32_t band, uint16_t path);
    // A refused measurement or table write of this generation: 4001 with the command, its
    // answer and the phone's text for that answer, logged under the operation's name.
    [[noreturn]] void CommandRefused(const char* command, QUOR_RESULT result);
    CheckedCalls RefusingCalls(const char* command);
    // A band the run calibrates has a channel to measure; none is 2002 naming its section.
    void RequireLeadingChannel(uint32_t band, const char* qualifiedName);
    // The diversity-only run of a band (logged as `logName`'s): the nine modes through the
    // tester operations, the diversity losses corrected (out of the byte: 4000 "gain
    // offset(RXD)" under `qualifiedName`) and their LNA steps checked; the main table and LPM
    // G1 to G3 stay. A band without a diversity path is skipped.
    void CalibrateDiversityGainSteps(uint32_t band, const char* logName, const char* qualifiedName);

  private:
    // What one calibration pass over the nine modes corrects: the main path, the diversity
    // path, a settling pause after each channel change, and how a loss out of the byte fails
    // (4000 with `rangeDetail`, logged under `failureName` when it is given).
    struct StepPaths {
        bool main;
        bool diversity;
        uint32_t settleMs;
        const char* rangeDetail;
        const char* failureName;
    };
    void CalibrateGainSteps(uint32_t band, const StepPaths& paths);
    // One step of a path's table moved by the phone's report, its LNA step checked; returns
    // the loss it started from.
    int32_t CorrectGainStep(uint16_t path, uint32_t band, uint32_t powerMode, uint32_t channel,
                            uint32_t gainIndex, double cellDbm, int32_t rssi,
                            const StepPaths& paths);

  protected:
    double m_hpmDlPower[kWcdmaRxGainSteps] = {};
    double m_lpmDlPower[kWcdmaRxGainSteps] = {};
    double m_hpmRxGain[kWcdmaRxGainSteps] = {};
    double m_lpmRxGain[kWcdmaRxGainSteps] = {};
    WcdmaRxPathLossBandV2 m_rxPathLossV2[kWcdmaBandCount] = {};
    WcdmaRxPathLossBandV2 m_rxdPathLossV2[kWcdmaBandCount] = {};

    // The mode's row; a mode of 9 or more logs `logText` (index, 9) and fails with 3000.
    const WcdmaLnaCalMode& CalMode(uint32_t calMode, const char* logText);
    static constexpr const char kModeIndexLog[] =
        "CWcdmaAgcV2Class::GetCalModeString(): cal_mode_idx(%u) >= WCDMA_LNA_CAL_MODE_NUM(%u)";

  private:
    int8_t* StepEntry(WcdmaRxPathLossBandV2* table, uint32_t band, uint32_t powerMode,
                      uint32_t channel, uint32_t gainIndex, const char* rangeLog,
                      const char* modeLog, int32_t loss);
};

}  // namespace QUORCalibrationLibrary
