#pragma once
// CMMC2kAfcClass: the C2K AFC item of phones with the multi-mode C2K command set. It measures
// the slope and the DAC of zero error as the legacy item does, with the multi-mode transmitter
// and AFC commands, and keeps the result in the phone's C2K AFC data (with the CAP ID the
// phone holds), or in the handle's target AFC setting on a phone that keeps one multi-mode
// crystal record for every RAT. Outside that mode it then pushes its result to the other RATs
// that share the crystal.
//
// It is also the target of a crystal result calibrated on another RAT: the initial DAC and the
// slope go into the phone's C2K AFC data (or the target AFC setting) at once.

#include <cstdint>
#include <optional>

#include "items/base/c2k/c2k_afc_interface.h"
#include "items/base/crystal_sharing.h"
#include "items/c2k/c2k_afc_settings.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CMMC2kAfcClass : public IC2kAfcInterface, public virtual IMultiRatAfcCalibrationInterface {
  public:
    CMMC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CMMC2kAfcClass() override;

    const char* GetClassName() const override { return "CMMC2kAfcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    uint32_t GetTargetHandle() override { return m_handleId; }
    bool NeedSyncToGge() override;
    bool NeedSyncToWcdma() override;
    bool NeedSyncToTdscdma() override;
    bool NeedSyncToLte() override;
    bool NeedSyncToC2k() override { return false; }

    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    void WriteC0C1ByInput(double c0, double c1);
    void WriteNvram();

    uint16_t GetInitDac() const { return m_afcData.initDac; }
    // 4096 / slope inverse; an inverse of 0 becomes 1 in the record first.
    double GetSlope();
    // The slope inverse rounded half away from zero, as a signed 16-bit value; a slope whose
    // inverse does not fit fails with 3000.
    void SetSlope(double slope);
    const MmC2kAfcData& AfcData() const { return m_afcData; }

  protected:
    bool IsMmrfMode() const { return m_mmrfMode; }
    // The phone's C2K AFC data, or in the multi-mode AFC mode the CAP ID of the target
    // setting with the record's other values.
    MmC2kAfcData ReadPhoneAfcData();
    void SetAfcData(const MmC2kAfcData& data) { m_afcData = data; }
    // The transmitter on or off on the AFC carrier, then (on) the Tx AGC set-up.
    void TxControl(bool on);
    // Switches a running transmitter off after a failure; a failing off is only logged.
    void StopTransmitterAfterFailure();
    void SetAfcDac(uint16_t dac);
    void SetCapIdAndDac(uint32_t capId, uint16_t dac);
    double FetchFrequencyError();
    void PresetAfcCarrier();
    bool SharesWith(bool shared) const { return IsAfcCapabilityValid() && shared; }

    C2kAfcSettings m_settings;
    uint32_t m_capId = 0;
    bool m_transmitterOn = false;

  private:
    // `mmrfSlope` is the "Slope" written in multi-mode AFC mode (the record's when absent).
    void WriteAfcControl(TIniFile& file, std::optional<double> mmrfSlope = std::nullopt);

    bool m_mmrfMode;
    MmC2kAfcData m_afcData{};
    int32_t m_slopeInv = 0;
    uint16_t m_calibratedDac = 0;
};

}  // namespace QUORCalibrationLibrary
