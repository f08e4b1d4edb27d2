#pragma once
// CWcdmaAgcClass: the WCDMA Rx path-loss item. For every configured band it sets a known cell
// power per LNA mode and channel, reads the phone's RSSI and turns the difference into the
// phone's Rx path-loss table (quarter dB), which it checks against per-channel limits and
// writes to the phone (by command, or composed into the band's NVRAM record) and to the
// calibration-data file. The phone holds the initial tables of the INI file before any
// measurement, so the run measures the residual error against them.
//
// The main path uses the "new" structure (one band record, with a low-power-mode loss) when
// the phone writes it by command, else the "old" one (a row per temperature index, no
// low-power mode); the diversity path always uses one band record. The variants of the eLNA,
// RxD and later generations replace operations through the virtual slots.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/wcdma/wcdma_agc_check_range_interface.h"
#include "items/base/wcdma/wcdma_agc_interface.h"
#include "items/base/wcdma/wcdma_fhc_band_plan.h"
#include "platform/quor_core_wcdma_rf_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kWcdmaRxChannels = 15;
inline constexpr uint32_t kWcdmaLnaHigh = 0;
inline constexpr uint32_t kWcdmaLnaMiddle = 1;
inline constexpr uint32_t kWcdmaLnaLow = 2;
inline constexpr uint32_t kWcdmaLnaLowPower = 3;
// The range of a computed path loss (quarter dB) that the table's byte takes.
inline constexpr int32_t kWcdmaMinNewLoss = -127;
inline constexpr int32_t kWcdmaMaxNewLoss = 126;

class CWcdmaAgcClass : public IWcdmaAgcInterface, public IWcdmaAgcCheckRangeInterface {
  public:
    CWcdmaAgcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcClass() override;

    const char* GetClassName() const override { return "CWcdmaAgcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    virtual void StartValueCheck(uint32_t band);
    // 4 with the low-power mode, else 3.
    virtual uint32_t GetLnaModeCount() const;
    // The leading non-zero channel UARFCNs of the band (temperature row 0).
    virtual uint32_t GetChannelCount(uint32_t band) const;
    virtual bool CheckRxLoss(uint32_t band, uint32_t channel, double lossDb);
    virtual void StartValueCheck_RxD(uint32_t band);
    virtual bool IsELnaBandSupport(uint32_t band);
    virtual double GetDlPower(uint32_t band, uint32_t lnaMode);
    virtual void TesterPreSetting();
    virtual void TesterChangeBand(uint32_t band);
    virtual void TesterChangeChannel(uint16_t uarfcn);
    virtual void TesterChangePower(double dbm);
    virtual void StartLnaCalibration(uint32_t band);
    virtual void ParsePathLossDataInitialValues(uint32_t band);
    virtual void DumpRxPathLossData(uint32_t band);
    virtual void WriteNvramDataSingleBand(uint32_t band);
    // One RSSI measurement (quarter dBm) on the main path, and on the diversity path with
    // `withRxd`.
    virtual void DutRssiMeasurement(uint32_t band, uint16_t uarfcn, uint32_t lnaMode, bool withRxd,
                                    int32_t* mainRssi, int32_t* rxdRssi);
    virtual void ParsePathLossDataInitialValues_RxD(uint32_t band);
    virtual void DumpPathLossDataCalibrationData_RxD(uint32_t band);
    virtual void WriteRxDNvramDataSingleBand(uint32_t band);

    double GetRxGain(uint32_t band, uint32_t lnaMode);
    void SetCurrentTemperatureIndex(uint8_t index);
    uint8_t GetCurrentTemperatureIndex() const { return m_temperatureIndex; }

    // The tables, quarter dB. The row is ignored in the new structure.
    uint16_t GetMaxUarfcn(uint32_t band, uint32_t row, uint32_t channel) const;
    bool GetPathLoss(uint32_t band, uint32_t lnaMode, uint32_t row, uint32_t channel,
                     int32_t* loss) const;
    bool GetPathLoss_RxD(uint32_t band, uint32_t lnaMode, uint32_t channel, int32_t* loss) const;
    void SetPathLoss(uint32_t band, uint32_t lnaMode, uint32_t row, uint32_t channel,
                     int32_t value);
    void SetPathLoss_RxD(uint32_t band, uint32_t lnaMode, uint32_t channel, int32_t value);
    // Derives the old structure's temperature rows from the calibrated one.
    void ApplyTemperatureOffset(uint32_t band);

    bool IsNewStructure() const;
    bool HasLowPowerMode() const;
    const WcdmaRxPathLossBand& MainBandRecord(uint32_t band) const { return m_rxPathLossEx[band]; }
    const WcdmaRxPathLossRows& MainRows(uint32_t band) const { return m_rxPathLoss[band]; }
    const WcdmaRxPathLossBand& DiversityBandRecord(uint32_t band) const {
        return m_rxdPathLoss[band];
    }

    // ---- The fast-hopping plan of a band ----
    // For the fast-hopping item: LNA mode m is measured at power step m of every frequency
    // step (the band's channels, then channel 0 again), the instrument sending the mode's
    // calibration power there; the phone's reports then give the losses as the stepped run
    // does. The generations fill their own plan records.
    // The band's Rx frequency steps: its channels.
    virtual uint32_t GetRxChannelNum(uint32_t band) const { return GetChannelCount(band); }
    // The Rx part of the plan's general and extended requests for `frequencySteps` steps;
    // 3000 before anything is written when they exceed the requests.
    virtual void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps);
    // The planned Rx UARFCN of a frequency step; -1 past the plan's steps.
    virtual int32_t GetPlanUarfcn(const WcdmaFhcBandPlan& plan, uint32_t step) const;
    // The downlink power of every power step of the plan's tester plan.
    virtual void ArrangeTesterCalibrationPlan(WcdmaFhcBandPlan& plan);
    // The band's losses from the phone's reports of its sweep (with the AGC item on); 3000
    // when a report's LNA mode is not the one planned, 4000 for a loss out of the table.
    virtual void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan);
    // The downlink channel powers of the cell: CPICH, PICH, PCCPCH, DPCH (dBm).
    void DownlinkChannelPowers(double (&powers)[4]) const;

  protected:
    // The cell power (dBm) the instrument sends at the plan's Rx point `point`.
    virtual double PlanPointDownlinkDbm(uint32_t band, uint32_t point);
    // 3000 before anything is written when the plan is not a base-layout plan of a band or
    // its frequency steps exceed the answers.
    void RequirePlanSteps(const WcdmaFhcBandPlan& plan, uint32_t frequencySteps);
    // The Rx fields of both requests: per frequency step its band and UARFCN, per power step
    // its Rx point, and the temperature index when given.
    void WritePlanRxSteps(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                          const uint16_t (&uarfcns)[kWcdmaFhcRequestSteps],
                          const uint8_t (&points)[kWcdmaFhcRequestSteps],
                          std::optional<uint8_t> temperatureIndex);
    // The phone's Rx reports of the band's sweep, from the answer it gives (extended with
    // capability bit 0, else general), with its counts of frequency and power steps.
    struct PlanRxAnswer {
        uint8_t frequencySteps = 0;
        uint8_t powerSteps = 0;
        WcdmaFhcRxReport reports[2][kWcdmaFhcRxReports] = {};
    };
    PlanRxAnswer PlanAnswer(const WcdmaFhcBandPlan& plan) const;
    // Marks the requests' Rx part as the eLNA items': the eLNA sweep then takes the part.
    static void SetPlanRxMarker(WcdmaFhcBandPlan& plan);
    // `edit` on the plan's general request and on the general part of its extended one.
    template <typename Edit>
    static void EditBothRequests(WcdmaFhcBandPlan& plan, Edit edit) {
        WcdmaFhcExtendedRequest extended = plan.ExtendedRequest();
        WcdmaFhcGeneralRequest general = plan.GeneralRequest();
        edit(extended.general);
        edit(general);
        plan.SetExtendedRequest(extended);
        plan.SetGeneralRequest(general);
    }
    // Capability bit 12: the phone tracks the expected Rx gain the plan gives each step.
    bool SoftwareGainMode() const;

  public:
    // A phone command fails with 4001 and "<command> (<code>) <text>", logged under the
    // operation that sent it.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  protected:
    // The qualified name of the operation under way, for the failure lines; restored when the
    // scope ends.
    class OperationScope {
      public:
        OperationScope(CWcdmaAgcClass& item, const char* name)
            : m_item(item), m_previous(item.m_operation) {
            item.m_operation = name;
        }
        ~OperationScope() { m_item.m_operation = m_previous; }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

      private:
        CWcdmaAgcClass& m_item;
        const char* m_previous;
    };

    // Sets the error status and throws it, after the "%s() %s" line of the operation.
    [[noreturn]] void Fail(const char* qualifiedName, int32_t code, const std::string& detail);
    // The RxD calibration flag of a band: diversity band, "RXD Check" on, "RXD Two Port" off.
    bool CalibratesRxd(uint32_t band) const;
    bool IsRxdOutputBand(uint32_t band) const;
    // The gain of an RSSI request from the cell power (RF chips up to 9 and 16).
    bool GainFromCellPower() const;
    // The band's eLNA arrangement: 0 no eLNA, 1 diversity only, 2 main only, 3 both.
    uint32_t ElnaTypeOfBand(uint32_t band) const;
    void ParseCalibrationConfigForLNA(TIniFile* cfg);
    void ParseCalibrationConfigForELNA(TIniFile* cfg);
    void ParseRxPathLossDataInitialValuesEx(uint32_t band, const std::string& section);
    void ParseRxPathLossDataInitialValues(uint32_t band, const std::string& section);
    void DumpRxPathLossDataCalibrationDataEx(uint32_t band);
    void DumpRxPathLossDataCalibrationData(uint32_t band);
    void WriteBandRecordByInterface(uint32_t band, uint8_t path, const WcdmaRxPathLossBand& record,
                                    const char* qualifiedName);
    void WriteRecordByNvram(const std::string& lid, const char* composer, const void* table,
                            bool rows);
    void DumpBandRecord(const std::string& section, const WcdmaRxPathLossBand& record);
    void DutCheckLnaMode(uint32_t lnaMode);
    void DutCheckLnaMode_RxD(uint32_t lnaMode);
    void RetrieveTempIdx();
    // The value check of one path: the losses (dB) of every channel with a UARFCN against
    // `check`; a failed read is 3000 with `readDetail`, a failed mode 4000 with its
    // "path loss(...)" detail, the low-power mode's being `lpmDetail`.
    void CheckPathLosses(uint32_t band, bool diversity, const char* qualifiedName,
                         const std::function<bool(uint32_t, uint32_t, double)>& check,
                         const char* readDetail, const char* lpmDetail);

    static int32_t QuarterDbOf(double dbm);
    // "<label>" followed by one "%d, " per channel, as a report line holds it.
    static std::string ChannelLine(const char* label, const int32_t (&values)[kWcdmaRxChannels]);
    static std::string MainSection(uint32_t band);
    static std::string DiversitySection(uint32_t band);

    WcdmaRxPathLossRows m_rxPathLoss[kWcdmaBandCount] = {};
    WcdmaRxPathLossBand m_rxdPathLoss[kWcdmaBandCount] = {};
    WcdmaRxPathLossBand m_rxPathLossEx[kWcdmaBandCount] = {};
    double m_calDlPower[4] = {};
    double m_calDlPowerElna[4] = {};
    double m_rxGain[4] = {};
    double m_rxGainElna[4] = {};
    double m_lnaHighModePdl = 0.0;
    double m_lnaMidModePdl = 0.0;
    double m_lnaLowModePdl = 0.0;
    double m_lnaLpmModePdl = 0.0;
    double m_cpichPdl = 0.0;
    double m_pccpchPdl = 0.0;
    double m_pichPdl = 0.0;
    double m_dpchPdl = 0.0;
    uint8_t m_bGainTableChangeForCalMode = 0;
    uint8_t m_temperatureIndex = 0;
    double m_rssiTemperatureOffset[kWcdmaBandCount][kWcdmaTemperatureRows] = {};
    const char* m_operation = "QUORCalibrationLibrary::CWcdmaAgcClass";
    friend class OperationScope;
};

}  // namespace QUORCalibrationLibrary
