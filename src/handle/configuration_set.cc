#include "handle/configuration_set.h"

#include <algorithm>
#include <string>

#include "foundation/common/string_conversion.h"
#include "foundation/ini/ini_file_filter.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/file_failure_lines.h"
#include "handle/handle_logger.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kToolError = 3000;

[[noreturn]] void ThrowConfigurationError(const char* detail) {
    throw CQuorErrorStatus(kToolError, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                           detail);
}

// Duplicated definitions never fail a load; the log shows them.
void ReportDuplicates(uint32_t handleId, TIniFile& file, const char* checkFormat,
                      const std::string& path) {
    if (file.IsDuplicateFree()) {
        return;
    }
    LogWarning(handleId, "Incorrect data due to the duplicated definitions");
    LogWarning(handleId, checkFormat, path.c_str());
    // A long report goes to the log in parts, each ending at a line end where it can, since
    // one log entry holds less than the handle's format buffer.
    constexpr size_t kPart = HandleLogger::kFormatBufferSize / 2;
    const std::string report = file.GetDuplicateReport(nullptr);
    for (size_t at = 0; at < report.size();) {
        size_t length = std::min(kPart, report.size() - at);
        if (at + length < report.size()) {
            const size_t lineEnd = report.rfind('\n', at + length - 1);
            if (lineEnd != std::string::npos && lineEnd >= at) {
                length = lineEnd + 1 - at;
            }
        }
        LogWarning(handleId, "%.*s", static_cast<int>(length), report.data() + at);
        at += length;
    }
}

}  // namespace

void ConfigurationSet::LoadConfiguration(uint32_t handleId, const wchar_t* cfgPath,
                                         const wchar_t* iniPath, const wchar_t* calPath,
                                         const wchar_t* goldenPath,
                                         const std::function<bool()>& modemAvailable) {
    const uint32_t id = handleId;
    if (cfgPath != nullptr) {
        SetCfg(std::make_unique<TIniFileFilter>(cfgPath), id);
        const std::string path = WideToAnsi(cfgPath);
        const E_INI_FILE_ERROR_T result = m_cfg->EnsureLoaded();
        if (result != E_INI_FILE_OK) {
            LogError(id, "Load CFG file failed: %s (%s)", path.c_str(),
                     TIniFile::GetErrorString(result));
            LogReadFailure(id, "the CFG file", path);
            ThrowConfigurationError("Load CFG file failed");
        }
        ReportDuplicates(id, *m_cfg, "Please check the input CFG file: %s", path);
    }
    if (iniPath != nullptr) {
        SetIni(std::make_unique<TIniFile>(iniPath), id);
        const std::string path = WideToAnsi(iniPath);
        const E_INI_FILE_ERROR_T result = m_ini->EnsureLoaded();
        if (result != E_INI_FILE_OK) {
            if (modemAvailable()) {
                LogError(id, "Load INI file failed: %s (%s)", path.c_str(),
                         TIniFile::GetErrorString(result));
                LogReadFailure(id, "the INI file", path);
                ThrowConfigurationError("Load INI file failed");
            }
            LogWarning(id,
                       "Modem cellular functionality not available. Load INI file failed: %s "
                       "(%s).",
                       path.c_str(), TIniFile::GetErrorString(result));
        } else {
            ReportDuplicates(id, *m_ini, "Please check the input INI file: %s", path);
        }
    }
    if (goldenPath != nullptr) {
        SetGolden(std::make_unique<TIniFile>(goldenPath));
        const E_INI_FILE_ERROR_T result = m_golden->EnsureLoaded();
        if (result != E_INI_FILE_OK) {
            LogError(id, "Load golden cal file failed: %s (%s)", WideToAnsi(goldenPath).c_str(),
                     TIniFile::GetErrorString(result));
            LogReadFailure(id, "the golden cal file", WideToAnsi(goldenPath));
            ThrowConfigurationError("Load golden cal file failed");
        }
    }
    if (calPath != nullptr) {
        // Items write their results into it; the file may not exist yet.
        SetCalibrationResult(std::make_unique<TIniFile>(calPath));
    }
}

void ConfigurationSet::ReleaseConfiguration() {
    m_cfg.reset();
    m_ini.reset();
    m_calibrationResult.reset();
    m_golden.reset();
}

}  // namespace QUORCalibrationLibrary
