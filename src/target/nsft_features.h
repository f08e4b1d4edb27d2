#pragma once
// The NSFT feature switches: behaviours that need both a user setting (the RAT's common NSFT
// section of the CFG file) and a phone that supports them. Each feature checks the phone
// through the modem data provider first, then reads its keys; it is on when both agree.
//   NsftFeatureRx4ToneSens    sensitivity with four tones, and the tone offsets per bandwidth
//   NsftFeatureTestPathString the text that names a test path, by modem generation (always on)
//   NsftFeatureFixedGainRssi  RSSI with a fixed Rx gain

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "target/modem_data_provider.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

class INsftFeature {
  public:
    // RAT 6 LTE or 7 NR; another RAT throws 3000.
    INsftFeature(uint32_t handleId, CQuorErrorStatus* status, TestFrameworkLogger* logger,
                 TIniFile* configuration, uint32_t rat, void* context,
                 IModemDataProvider* provider);
    virtual ~INsftFeature();
    INsftFeature(const INsftFeature&) = delete;
    INsftFeature& operator=(const INsftFeature&) = delete;

    virtual bool CheckTargetSupport() = 0;
    virtual bool IsConfigEnabled() { return m_configEnabled; }
    virtual bool ParseSetting() = 0;
    virtual bool IsTargetSupported() { return m_targetSupported; }
    // The phone's support first, then the keys.
    virtual bool Init();
    virtual bool IsEnabled() { return m_configEnabled && m_targetSupported; }
    virtual const char* GetClassName() const = 0;
    // A test mode that cannot run the feature turns it off whatever the keys asked.
    void SwitchOff() { m_configEnabled = false; }

    const char* SectionName() const { return m_sectionName; }

  protected:
    void UpdateRatCommonSettingString();

    uint32_t m_handleId;
    CQuorErrorStatus* m_status;
    TestFrameworkLogger* m_logger;
    TIniFile* m_configuration;
    uint32_t m_rat;
    void* m_context;
    IModemDataProvider* m_provider;
    char m_sectionName[50] = {};
    bool m_configEnabled = false;
    bool m_targetSupported = false;
};

class NsftFeatureRx4ToneSens : public INsftFeature {
  public:
    using INsftFeature::INsftFeature;

    bool CheckTargetSupport() override;
    bool ParseSetting() override;
    const char* GetClassName() const override {
        return "QUORCalibrationLibrary::NsftFeatureRx4ToneSens";
    }

    uint32_t GetToneCount() const { return m_toneCount; }
    void SetToneCount(uint32_t count) { m_toneCount = count; }
    bool IsToneResultReportSupported() const { return m_toneResultReport; }
    // Appends the four offsets (kHz) of the first row whose bandwidth (kHz) holds the given
    // one, or of the last row; false for a RAT without a table.
    bool GetToneOffsets(int bandwidthKhz, std::vector<int>& offsets) const;

  private:
    bool m_toneResultReport = false;
    uint32_t m_toneCount = 1;
};

class NsftFeatureTestPathString : public INsftFeature {
  public:
    NsftFeatureTestPathString(uint32_t handleId, CQuorErrorStatus* status,
                              TestFrameworkLogger* logger, TIniFile* configuration, uint32_t rat,
                              void* context, IModemDataProvider* provider);

    bool CheckTargetSupport() override { return true; }
    bool ParseSetting() override { return true; }
    const char* GetClassName() const override {
        return "QUORCalibrationLibrary::NsftFeatureTestPathString";
    }

    // "Route4" (Corm), "VID12_CAL_CID3_FE5_SX1" (Dorn), "RSE_CID3_FE5_FELG2_RF-Route7" (Elva);
    // false and an empty text when an attribute is missing; another generation throws 3000.
    bool GetPathString(std::string& text, uint32_t isRx, uint16_t testPath, bool withVerifyIndex);
};

class NsftFeatureFixedGainRssi : public INsftFeature {
  public:
    using INsftFeature::INsftFeature;

    bool CheckTargetSupport() override;
    bool ParseSetting() override;
    const char* GetClassName() const override {
        return "QUORCalibrationLibrary::NsftFeatureFixedGainRssi";
    }
};

}  // namespace QUORCalibrationLibrary
