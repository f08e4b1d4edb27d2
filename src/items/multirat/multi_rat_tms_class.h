#pragma once
// CMultiRatTmsClass: the co-TMS calibration of the multi-mode RF modem, for LTE or NR. The
// phone models its crystal's error against the temperature of the thermistor beside it as
// C0 + C1 (T - T0) + C2 (T - T0)^2 + C3 (T - T0)^3 ppm and knows T0, C2 and C3; the item warms
// the phone (a PA transmission and/or the PMIC heater) and, for the crystal check, lets it
// cool, samples the temperature and the crystal's error as the temperature moves (the phone's
// single tone measured by the instrument, or the instrument's CW tone measured by the phone),
// fits C0 and C1, judges them (and the hysteresis between the two curves) and writes them to
// "GPS COClock Coefficients" and the phone's co-TMS data.
//
// The heaters are off and the PA transmission stopped on every way out of a phase, also on a
// failure or the operator's stop.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/co_tms_config_rows.h"
#include "items/base/co_tms_data.h"
#include "items/base/co_tms_points.h"
#include "items/base/co_tms_wcdma_heater.h"
#include "items/multirat/mmrf_afc_band_routes.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_gsm_records.h"

namespace QUORCalibrationLibrary {

// What a PA heater of Tx type 2 (GSM), 3 (WCDMA), 4 (LTE) or 5 (NR) logs and what its error
// 3000 carries when the modem generation has no request form for the RAT; the power is
// printed as a whole number.
struct PaHeaterFailureTexts {
    std::string line;
    std::string detail;
};
PaHeaterFailureTexts PaHeaterFormMissingTexts(uint8_t txType, uint16_t band, double power,
                                              uint8_t generation);

class CMultiRatTmsClass : public CMmrfAfcBandRoutes {
  public:
    // ratIndex 0 LTE, 1 NR.
    CMultiRatTmsClass(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex,
                      bool constructVirtualBases = true);
    ~CMultiRatTmsClass() override;

    const char* GetClassName() const override { return "CMultiRatTmsClass"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }
    using ICommonInterface::ErrorStatus;

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;
    virtual void WriteNvram();

    // Band 1 to 32 and 65 to 88: 1 (FDD); 33 to 53: 0 (TDD); any other throws 2440.
    uint8_t GetDuplexMode(uint8_t bandIndex);
    uint16_t FindLteTxRoute(uint16_t band);
    uint16_t FindNrTxRoute(uint16_t band);

    // The fit: C0 and C1 from `count` points (temperatures in degrees, thermistor ratios,
    // errors in ppm); the phone's T0, C2 and C3 where it gives them.
    void CalcualteC0C1(float* c0, float* c1, uint16_t count, const float* temperatures,
                       const float* voltageRatios, const float* frequencyErrors, bool reverseLog);

    float HeatC0() const { return m_heatC0; }
    float HeatC1() const { return m_heatC1; }
    float CoolC0() const { return m_coolC0; }
    float CoolC1() const { return m_coolC1; }
    float FinalC0() const { return m_finalC0; }
    float FinalC1() const { return m_finalC1; }
    bool IsLegacy() const { return m_settings.legacy; }
    bool IsRxTrigger() const { return m_rxTrigger || m_forcedRx; }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    using PhaseSettings = co_tms_rows::PhaseSettings;
    [[noreturn]] void Fail(int32_t code, const std::string& line, const std::string& detail);
    [[noreturn]] void Refuse1002(const char* key, const std::string& value);
    void ParseAfcTone();
    void ParseTmsSettings();

    // Heaters.
    void SetupPaHeater();
    void SetupGsmPaHeater();
    void SetupWcdmaPaHeater();
    void SetupLtePaHeater();
    void SetupNrPaHeater();
    [[noreturn]] void PaHeaterFormMissing();
    void TurnOnPaHeaterTx();
    void StopRfTx();
    void SetupPmicHeater();
    void CheckPmicLevel(const char* key);
    void TurnOnPmicHeater();
    void ShutDownPmicHeater(bool cooling);

    // Measurement.
    void TxTriggerTms();
    void RxTriggerTms();
    void ExecuteTmsFlow();
    // One phase: its points, all of them collected, or the phase fails.
    CoTmsPhasePoints RaiseTemp(bool cooling);
    // One sample: the temperature (and its ratio when it was read as one) and, with the Rx
    // trigger, the frequency error of the same query.
    struct Sample {
        double temperature = 0.0;
        float ratio = 0.0f;
        float errorPpm = 0.0f;
    };
    Sample MeasureSample();
    double MeasureTemp(float* ratio);
    void MeasureRxFreqErrAndDegree(double* temperature, double* errorPpm, float* ratio);
    double MeasureTxFreqErr();
    double MeasureMmTxFreqErr();
    double ReadThermistor(uint32_t auxAdc, float* ratio, const char* operation);
    bool InstrumentConfigAndTurnOn() override;
    bool InstrumentCwToneOff() override;
    void ReleaseRequestBuffers();
    void FitPhase(const CoTmsPhasePoints& points, bool cooling, float* c0, float* c1);

    uint32_t m_ratIndex;
    uint8_t m_generation;
    bool m_singleTone;
    bool m_rxCoTmsSupported;
    uint16_t m_targetDac = 0;
    uint8_t m_targetCapId = 0;
    GpsCoClockCapability m_coTms;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;

    // Configuration.
    uint32_t m_uplinkFrequency = 0;    // LTE 100 kHz, NR kHz
    uint32_t m_downlinkFrequency = 0;  // LTE 100 kHz, NR kHz
    uint16_t m_frequencyOffset = 0;
    double m_afcUplinkPower = 0.0;
    double m_downlinkPower = 0.0;
    bool m_rxTrigger = false;
    bool m_forcedRx = false;
    co_tms_rows::CoTmsSettings m_settings;

    // Heater state.
    bool m_paPrepared = false;
    bool m_paOn = false;
    bool m_pmicEnabled = false;
    bool m_pmicOn = false;
    RfMultiSlotTxExReq m_gsmRequest{};
    ErfTxPuschV5Req m_lteRequest{};
    NrTxPuschV7Req m_nrRequestV7{};
    NrTxPuschV8Req m_nrRequestV8{};
    CoTmsWcdmaHeater m_wcdmaHeater;

    // Results.
    float m_heatC0 = 0.0f;
    float m_heatC1 = 0.0f;
    float m_coolC0 = 0.0f;
    float m_coolC1 = 0.0f;
    float m_finalC0 = 0.0f;
    float m_finalC1 = 0.0f;
    float m_c2 = 0.0f;
    float m_c3 = 0.0000985f;
    float m_t0 = 30.5f;
    double m_startTemperature = 0.0;
    double m_startFrequency = 0.0;
    double m_endTemperature = 0.0;
    double m_endFrequency = 0.0;
};

}  // namespace QUORCalibrationLibrary
