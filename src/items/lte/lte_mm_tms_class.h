#pragma once
// CLteMmTmsClass: the LTE co-TMS calibration of the phone's crystal. The phone models its
// crystal's error against the temperature beside it as C0 + C1 (T - T0) + C2 (T - T0)^2 +
// C3 (T - T0)^3 ppm and knows T0, C2 and C3; the item heats the phone (a high-power GSM, LTE
// WCDMA or NR transmission and/or the PMIC heater) or lets it cool, samples the temperature and
// the error of an LTE single tone the instrument measures at each step, fits C0 and C1,
// judges them (and, for the crystal check, the hysteresis between a heating and a cooling
// curve) and writes them to "GPS COClock Coefficients" and to the phone.
//
// The heater transmission is always off while a point is measured; the PMIC heater is off on
// every way out of a heating cycle, also on a failure or the operator's stop.

#include <cstdint>
#include <memory>
#include <string>

#include "items/base/co_tms_config_rows.h"
#include "items/base/co_tms_data.h"
#include "items/base/co_tms_points.h"
#include "items/base/co_tms_wcdma_heater.h"
#include "items/base/lte/lte_afc_interface.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_gsm_records.h"
#include "platform/quor_core_records.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "target/mmrf_carkit_mapping_agent.h"

namespace QUORCalibrationLibrary {

class IGsmCapabilityInterface;

class CLteMmTmsClass : public ILteAfcInterface {
  public:
    CLteMmTmsClass(IItemHandle* owner, uint32_t handleId);
    ~CLteMmTmsClass() override;

    const char* GetClassName() const override { return "CLteMmTmsClass"; }
    using ICommonInterface::ErrorStatus;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    virtual void WriteNvram();

    // The fit of `points` points of one cycle with the phone's T0, C2 and C3.
    void CalcualteC0C1(float* c0, float* c1, uint16_t points, const float temperatures[],
                       const float ratios[], const float frequencyErrors[], bool cooling);

    float HeatC0() const { return m_heatC0; }
    float HeatC1() const { return m_heatC1; }
    float CoolC0() const { return m_coolC0; }
    float CoolC1() const { return m_coolC1; }
    float FinalC0() const { return m_finalC0; }
    float FinalC1() const { return m_finalC1; }
    bool IsLegacyConfig() const { return m_settings.legacy; }
    // The points of the last cycle, as the fit read them.
    const CoTmsPhasePoints* LastCycle() const { return m_lastCycle.get(); }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    using CycleSettings = co_tms_rows::PhaseSettings;
    [[noreturn]] void Fail(int32_t code, const std::string& line, const std::string& detail);
    [[noreturn]] void Refuse1002(const char* key, const std::string& value);
    void ParseTmsSettings();
    void SwitchTxPort(uint16_t band);

    // One heating or cooling cycle; its points, all of them collected, or the cycle fails.
    std::unique_ptr<CoTmsPhasePoints> RaiseTemp(const ErfAfcSingleToneRequest& tone,
                                                double durationMs, bool cooling);
    void CheckWindow(double temperature);
    double QueryCrystalTemperature(float* ratioOut);
    double MeasureFrequencyError(const ErfAfcSingleToneRequest& tone);
    void FitCycle(const CoTmsPhasePoints& points, bool cooling, float* c0, float* c1);

    // Heaters.
    void SetupPaHeater(uint16_t afcDac, uint8_t generation, uint32_t capId);
    void SetupPmicHeater();
    void CheckPmicLevel();
    bool IsGsmHeaterBandSupported();
    bool IsWcdmaHeaterBandSupported();
    bool IsLteHeaterBandSupported(uint8_t generation);
    bool IsNrHeaterBandSupported(uint8_t generation);
    [[noreturn]] void HeaterBandNotSupported(const char* rat);
    void SetGsmPaHeater(uint8_t generation);
    void SetWcdmaPaHeater(uint8_t generation, uint16_t afcDac, uint32_t capId);
    void SetLtePaHeater(uint8_t generation, uint16_t afcDac, uint8_t duplexMode);
    void SetNrPaHeater(uint8_t generation);
    [[noreturn]] void HeaterFormMissing(const char* rat, const char* detailRat, uint8_t generation);
    uint16_t FindLteTxRoute(uint8_t generation, uint16_t band);
    uint16_t FindNrTxRoute(uint8_t generation, uint16_t band);
    // The first Tx route of the band in the source of the generation; false when none.
    // `listed` (when given) tells a phone that answered no route table from one whose table
    // lacks the band.
    bool LookUpLteTxRoute(uint8_t generation, uint16_t band, uint16_t* route,
                          bool* listed = nullptr);
    bool LookUpNrTxRoute(uint8_t generation, uint16_t band, uint16_t* route);
    void StartHeaterTx(uint8_t generation);
    void StopHeaterTx(uint32_t handleId);
    void PmicHeater(uint8_t level);
    void ReleaseHeaterRequests();

    uint8_t m_generation;
    GpsCoClockCapability m_coTms;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkitMappingAgent;

    // Configuration.
    co_tms_rows::CoTmsSettings m_settings;
    uint16_t m_gsmAfcDac = 0;

    // Heater state.
    bool m_paHeaterEnabled = false;
    bool m_pmicHeaterEnabled = false;
    bool m_heaterTxOn = false;
    bool m_pmicHeaterOnNow = false;
    std::unique_ptr<ErfTxPuschV2Req> m_ltePuschV2Request;
    std::unique_ptr<ErfTxPuschV5Req> m_ltePuschV5Request;
    std::unique_ptr<RfMultiSlotTxExReq> m_gsmMultiSlotRequest;
    std::unique_ptr<NrTxPuschV7Req> m_nrPuschV7Request;
    std::unique_ptr<NrTxPuschV8Req> m_nrPuschV8Request;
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
    double m_endTemperature = 0.0;
    double m_startFrequencyError = 0.0;
    double m_endFrequencyError = 0.0;
    std::unique_ptr<CoTmsPhasePoints> m_lastCycle;
};

}  // namespace QUORCalibrationLibrary
