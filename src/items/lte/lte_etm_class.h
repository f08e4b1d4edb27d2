#pragma once
// CLteEtmClass: the LTE envelope-tracking mode (ETM) item. The phone runs its ET calibration
// by itself from one start request that the item builds from "LTE ETM INIT" of the CFG file.
// Before the start, when "PAGain Adjustment" is on, the item measures each band of the
// phone's path-delay list with a single tone and the phone's power detector and replaces the
// configured PA gain adjustments by the measured offsets from the reference power of the
// tone's frequency range. After the calibration it reads the phone's ET setting of every
// calibration band per path (normal; HRM and filter mode where the phone has them) and writes
// its two look-up-table blocks into the calibration-data file. No instrument is used.
//
// The phone is left at tool usage 0 whichever way the calibration ends.

#include <cstdint>
#include <memory>
#include <string>

#include "items/base/lte/lte_calibration_interface.h"
#include "items/base/lte/lte_set_cal_mode_interface.h"
#include "platform/quor_core_lte_et_records.h"
#include "target/mmrf_et_single_tone_setting.h"
#include "target/mmrf_feature_interfaces.h"

namespace QUORCalibrationLibrary {

class ILteEtmInterface : public IMmrfEtInterface, public ILteSetCalModeInterface {
  public:
    ILteEtmInterface(IItemHandle* owner, uint32_t handleId);
    ~ILteEtmInterface() override;

  protected:
    MmrfEtSingleToneSetting m_etSetting{};
    int16_t m_paGainOffsets[kLteEtmBands] = {};
};

class CLteEtmClass : public ILteCalibrationInterface, public ILteEtmInterface {
  public:
    CLteEtmClass(IItemHandle* owner, uint32_t handleId);
    ~CLteEtmClass() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteEtmClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    virtual void PaGainAdjustment();
    // The LTE bits of the phone's ET RAT word.
    uint16_t GetLteRatMask() const;

  private:
    void ParseEtCalibrationConfig(TIniFile* cfg, const char* section, LteEtmStartRequest* request);
    void StartEtCalibration();
    void SelectPath(uint16_t band, int index);
    int16_t MeasureTone(const LteApcSingleToneRequest& request, uint32_t durationMs,
                        const char* durationLine);
    void DumpEtCalibrationData(uint8_t bandIndex, uint16_t path);
    void WriteEtmLut0ToFile(TIniFile* file, const char* section, const LteEtmLut0Block& block);
    void WriteEtmLut1ToFile(TIniFile* file, const char* section, const LteEtmLut1Block& block);

    std::unique_ptr<LteEtmStartRequest> m_startRequest;
    double m_tonePowerDbm = 0.0;
    uint32_t m_toneDurationMs = 0;
};

}  // namespace QUORCalibrationLibrary
