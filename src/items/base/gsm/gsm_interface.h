#pragma once
// IGsmInterface: the GSM part every GSM/EDGE item carries. Besides the capability copy it
// holds the GSM settings all GSM items share (downlink power, training sequence, frequency
// bank mask and the C0 channel of each band), the AFC DAC the handle keeps for all RATs, and
// the instrument ports and cable losses of the car kits that serve a band.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ini/ini_file.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_capability_interface.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

// Section and key names of the GSM settings.
inline constexpr const char kGsmDownlinkPowerSection[] = "Downlink power";
inline constexpr const char kGsmTxPclTableSection[] = "TX PCL table";
inline constexpr const char kGsmFrequencyBankSection[] = "Frequency Bank";
inline constexpr const char kGsmC0Section[] = "C0 for each Bank";
inline constexpr const char kGsmCommonSection[] = "GSM Common";

// Path types of the carkit lookups.
inline constexpr uint32_t kGsmPathTx = 0;
inline constexpr uint32_t kGsmPathRx = 1;
inline constexpr uint32_t kGsmPathRxDiversity = 2;

class IGsmInterface : public IGsmCapabilityInterface {
  public:
    IGsmInterface(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* itemStatus,
                  bool constructVirtualBases);
    ~IGsmInterface() override;

    // The handle's AFC DAC, kept in the part and returned.
    virtual int16_t GetAfcDac(uint32_t handleId);
    // Hands the kept AFC DAC to the handle; its result.
    virtual int SetAfcDac(uint32_t handleId);

    // Downlink power, training sequence, bank mask and text, C0 per band from the CFG object.
    void ParseGsmCalibrationConfig(uint32_t handleId, TIniFile* cfg);

    uint8_t GetRfPort(uint32_t handleId, uint8_t bandIndex, uint32_t portType);
    // Bands 1 to 4; another band throws the part's error status 1002.
    int SwitchAndConfigTxPort(uint32_t band);
    int SwitchAndConfigRxPort(uint32_t path, uint32_t band);
    // The band's main and diversity Rx ports in one switch, then their cable losses.
    int SwitchAndConfigMultipleRxPort(uint32_t band);
    // The band's carkit of the path is in the CFG's bypass list; false without a mapping.
    bool IsCarkitBypassed(uint32_t band, uint32_t path);
    // The instrument's Rx broadcast flag, then [GSM Common] "Rx Broadcast Support" with the
    // flag as default; false whenever the instrument does not answer its settings query.
    bool IsRxBroadcastSupported(uint32_t handleId);

    uint32_t GetBankMask() const { return m_bankMask; }
    uint32_t GetC0(uint32_t band) const { return band < kGsmBandCount ? m_c0[band] : 0; }
    uint8_t GetTrainingSequence() const { return m_trainingSequence; }
    double GetDownlinkPower() const { return m_downlinkPower; }
    int16_t GetStoredAfcDac() const { return m_afcDac; }
    const std::string& GetBankText() const { return m_bankText; }
    uint32_t GetRetryCount() const { return m_retryCount; }

  protected:
    // The carkit of (band, path), 14 when the band has no mapping.
    uint8_t LookUpCarkit(uint32_t band, uint32_t path) const;
    // Throws the part's error status for a band outside 1 to 4, after the caller's line
    // (the band).
    void CheckBand(uint32_t band, const char* refusalLine);

    uint32_t m_bankMask = 0;
    uint32_t m_c0[kGsmBandCount] = {};
    uint8_t m_trainingSequence = 0;
    double m_downlinkPower = 0.0;
    int16_t m_afcDac = 0;
    std::string m_bankText;
    uint32_t m_retryCount = 1;
    CQuorErrorStatus m_gsmStatus;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
    IItemHandle* m_gsmOwner;
    uint32_t m_gsmHandleId;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
};

}  // namespace QUORCalibrationLibrary
