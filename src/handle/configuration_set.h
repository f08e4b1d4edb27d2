#pragma once
// The configuration objects of one run, owned by the handle: the CFG file (any
// TIniFile-derived filter), the INI file, the calibration-result file and the golden file;
// each null when not loaded.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "foundation/ini/ini_file.h"

namespace QUORCalibrationLibrary {

class ConfigurationSet {
  public:
    TIniFile* GetCfg() const { return m_cfg.get(); }
    TIniFile* GetIni() const { return m_ini.get(); }
    TIniFile* GetCalibrationResult() const { return m_calibrationResult.get(); }
    TIniFile* GetGolden() const { return m_golden.get(); }
    // A value the CFG file holds that a row refuses fails with 1002, one of the INI file of
    // initial values with 2002; the refusal's reason goes to the log of `logHandleId`.
    static constexpr int32_t kCfgRefusalCode = 1002;
    static constexpr int32_t kIniRefusalCode = 2002;
    void SetCfg(std::unique_ptr<TIniFile> cfg, uint32_t logHandleId = UINT32_MAX) {
        m_cfg = std::move(cfg);
        if (m_cfg) {
            m_cfg->SetRefusal(kCfgRefusalCode, logHandleId);
        }
    }
    void SetIni(std::unique_ptr<TIniFile> ini, uint32_t logHandleId = UINT32_MAX) {
        m_ini = std::move(ini);
        if (m_ini) {
            m_ini->SetRefusal(kIniRefusalCode, logHandleId);
        }
    }
    void SetCalibrationResult(std::unique_ptr<TIniFile> file) {
        m_calibrationResult = std::move(file);
    }
    void SetGolden(std::unique_ptr<TIniFile> golden) { m_golden = std::move(golden); }

    // Replaces the CFG, INI and golden objects (loading them) and the calibration-result
    // object for each path given; a null path keeps that object. Throws CQuorErrorStatus 3000
    // when the CFG or golden file, or the INI file while the modem is available, cannot be
    // loaded. The modem is asked only when the INI file fails; lines go to the handle's log.
    void LoadConfiguration(uint32_t handleId, const wchar_t* cfgPath, const wchar_t* iniPath,
                           const wchar_t* calPath, const wchar_t* goldenPath,
                           const std::function<bool()>& modemAvailable);
    // Deletes the CFG, INI, calibration-result and golden objects, in this order.
    void ReleaseConfiguration();

  private:
    std::unique_ptr<TIniFile> m_cfg;
    std::unique_ptr<TIniFile> m_ini;
    std::unique_ptr<TIniFile> m_calibrationResult;
    std::unique_ptr<TIniFile> m_golden;
};

}  // namespace QUORCalibrationLibrary
