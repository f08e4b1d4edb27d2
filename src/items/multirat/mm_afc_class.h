#pragma once
// CMmAfcClass: the crystal calibration of the multi-mode RF interface, for LTE or NR. In
// crystal cap-ID mode (a DCXO phone) it finds the CAP ID, the initial AFC DAC, the cload and,
// with AFC version 3, the AAC; in DAC stepping mode (a TCVCXO phone, NR) the initial AFC DAC and
// the slope from two DACs. Tx-triggered, the phone sends single tones that the instrument
// measures (an LTE phone that can, with an instrument that can, sweeps the CAP IDs itself);
// Rx-triggered (configured, or the downlink shared in multi-DUT test mode 3) the instrument sends a
// CW tone and the phone works out its setting itself. The results go to the phone's five-value AFC
// setting and to "MMRF AFC control" of the calibration-data file.
//
// The calibration-data preload of generation-7 phones runs through a calibration-data handler
// registered by the layer that has one (mm_afc_tx_cal_data_handler.h); without one the preload
// fails rather than measuring without the band's Tx data.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/mmrf_afc_setting_data.h"
#include "items/multirat/mmrf_afc_band_routes.h"

namespace QUORCalibrationLibrary {

class CMmAfcClass : public CMmrfAfcBandRoutes {
  public:
    // ratSelector 0 LTE, 1 NR.
    CMmAfcClass(IItemHandle* owner, uint32_t handleId, bool crystalCapIdMode, uint32_t ratSelector);
    ~CMmAfcClass() override;

    const char* GetClassName() const override { return "CMmAfcClass"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }
    using ICommonInterface::ErrorStatus;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    int32_t ReadFromTarget(void*) override;
    int32_t WriteToTarget(void*) override;
    int32_t ImportFromFile(void* file, const char*) override;
    int32_t ExportToFile(void* file, const char*) override;
    bool IsSectionExist(void* file, const char*) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t*) override;
    virtual void WriteNvram();

    // Makes the phone hold the band's initial Tx calibration data for the route before a
    // tone; throws the item's status.
    void LoadIniCalData(uint32_t ratSelector, uint32_t generation, uint16_t band, uint16_t route);
    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);

    // 1 for LTE FDD bands, 0 for TDD ones; 4004 "Band not support" for others.
    uint8_t IsFddBand(uint8_t bandIndex);

    uint16_t GetInitialAfcDac() const { return m_setting.initialDac; }
    void SetInitialAfcDac(uint16_t dac) { m_setting.initialDac = dac; }
    double GetSlope();
    void SetSlope(double slope);
    uint32_t GetSlopeWord() const { return m_setting.slopeWord; }
    uint32_t GetCapId() const { return m_setting.capId; }
    int32_t GetCload() const { return m_setting.cload; }
    uint16_t GetAac() const { return m_setting.aac; }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    [[noreturn]] void Fail(int32_t code, const std::string& line, const std::string& detail);
    void ParseNrConfig();
    void ParseLteConfig();

    void TxTriggerAfc();
    void RxTriggerAfc();
    void PresetAfcMeasurement();
    MmrfAfcSingleToneRequest MmrfTone(uint8_t capId, uint16_t dac);
    // Initiates the instrument, sends the tone, fetches its error in Hz.
    double MeasureTone(const std::function<void()>& sendTone);
    void StartAfcCalibration();
    void StartAfcCapIdCalibration();
    void SingleToneCapIdMeasurement();
    // The phone's own sweep of `count` CAP IDs, measured by the instrument.
    void FhcCapIdMeasurement(uint8_t count);
    void StartRxAfcCalibration();
    void StartAacCalibration();
    bool InstrumentConfigAndTurnOn() override;
    bool InstrumentCwToneOff() override;
    void EvaluateResult(uint8_t count, const double capIds[], const double errors[],
                        double frequencyMHz);
    uint16_t ReferenceDac();
    uint32_t ReadCapIdFromNvram();
    [[noreturn]] void FetchFailed(const char* call);
    MmAfcSettingForm Form() const;
    void Import(TIniFile& file);

    // Configuration.
    uint16_t m_measureCount = 0;
    uint16_t m_dac1 = 0;
    uint16_t m_dac2 = 0;
    double m_maxSlope = 0.0;
    double m_minSlope = 0.0;
    double m_uplinkPower = 0.0;
    uint32_t m_nrUplinkFrequency = 0;  // kHz
    uint32_t m_downlinkFrequency = 0;  // NR kHz, LTE 100 kHz
    double m_nrDownlinkPower = 0.0;
    uint16_t m_frequencyOffset = 0;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
    uint16_t m_lteUplinkFrequency = 0;  // 100 kHz
    double m_lteDownlinkPower = 0.0;
    uint8_t m_txCarkit = 0;
    uint8_t m_rxCarkit = 0;
    // Results.
    MmAfcSetting m_setting;
    // Limits.
    uint16_t m_maxInitialDac = 0;
    uint16_t m_minInitialDac = 0;
    int32_t m_maxCapId = 0;
    int32_t m_minCapId = 0;
    int32_t m_maxCloadFrequency = 0;
    int32_t m_minCloadFrequency = 0;
    bool m_crystalCapIdMode;
    bool m_rxTriggerMode = false;
    bool m_sharedDownlink = false;
    uint32_t m_maxAac = 0;
    uint32_t m_minAac = 0;
    // Capabilities.
    bool m_rxAfcSupported;
    bool m_cloadSupported;
    bool m_setGetSupported;
    bool m_singleToneSupported;
    uint32_t m_afcVersion;
    bool m_txDataPreload = false;
    // The phone's largest CAP ID, which bounds the tones and the fit's search.
    int32_t m_largestCapId = 255;
};

}  // namespace QUORCalibrationLibrary
