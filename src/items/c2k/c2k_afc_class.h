#pragma once
// CC2kAfcClass: the C2K AFC item of phones with the legacy C2K command set. The phone sends a
// tone (or CDMA) on one uplink channel; the instrument's frequency error at two AFC DACs gives
// the slope and the DAC of zero error (optionally refined), which are checked and written with
// the crystal coefficients C0 to C3 to the calibration-data file and the phone's C2K NVRAM. A
// result that another RAT left in the C2K crystal share table for this run replaces the
// measurement. The AFC record keeps the CAP ID the phone holds.
//
// It is also the target through which the other RATs hand their AFC result (and the GPS
// co-clock its C0 and C1) to C2K: on a legacy phone the values wait in the share table, on a
// multi-mode phone the multi-mode C2K AFC item writes them at once.

#include <cstdint>

#include "items/base/c2k/c2k_afc_interface.h"
#include "items/base/c2k/c2k_c0c1_share.h"
#include "items/c2k/c2k_afc_settings.h"
#include "items/c2k/c2k_afc_two_point.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CC2kAfcClass : public IC2kAfcInterface, public IC2kC0C1Target {
  public:
    CC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CC2kAfcClass() override;

    const char* GetClassName() const override { return "CC2kAfcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;
    void WriteNvram();

    // The entry points of the other RATs.
    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    void WriteC0C1ByInput(double c0, double c1) override;

    const C2kAfcNvramRecord& AfcRecord() const { return m_afcRecord; }
    const C2kCrystalCoefficientRecord& CoefficientRecord() const { return m_coefficients; }

  protected:
    // Sets the DAC (the CAP ID unchanged), or the CAP ID with the DAC.
    void SetAfcDac(uint16_t dac);
    void SetCapIdAndDac(uint32_t capId, uint16_t dac);
    // The instrument's error less what the tone command moved the tone by.
    double FetchFrequencyError();
    // The pre-setting of the AFC carrier and the Tx port of its band class.
    void PresetAfcCarrier();
    // Logs the temperature ADC; a failure is only logged.
    void LogTemperatureAdc();
    // The phone's own CAP ID goes into the AFC record (the DCXO item finds its own).
    virtual bool KeepsPhoneCapId() const { return true; }

    C2kAfcSettings m_settings;
    C2kAfcNvramRecord m_afcRecord{};
    C2kCrystalCoefficientRecord m_coefficients{};
    int32_t m_slopeInv = 0;
    uint16_t m_calibratedDac = 0;
    uint32_t m_capId = 0;
    uint32_t m_rfId = 0;
    int32_t m_toneArgument = 0;
    bool m_transmitterOn = false;
    bool m_cdmaOn = false;
    bool m_toneOn = false;

    // The transmitter on the AFC carrier with the tone at m_toneArgument (and CDMA).
    void Transmit(bool withCdma);
    // Stops what runs; after a failure a failing stop is only logged.
    void StopTransmission(bool afterFailure);

  private:
    // Takes what the share table holds for this run; true when an AFC result replaced the
    // measurement.
    bool TakeSharedValues();
};

}  // namespace QUORCalibrationLibrary
