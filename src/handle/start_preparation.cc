// Start preparation: taking over the caller's start record, callbacks and stop flag, opening
// the log and report files, loading the configuration files into the handle's objects and
// logging versions and paths.

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/common/string_conversion.h"
#include "foundation/ini/ini_file_filter.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/library_handle.h"
#include "handle/library_versions.h"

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
    constexpr size_t kPart = QUORCalibrationLibrary_HANDLE::kFormatBufferSize / 2;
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

int QUORCalibrationLibrary_HANDLE::PrepareStart(uint32_t handleId, const S_START_CONFIG* cfg,
                                                QUORCalibrationLibrary_STATUS_CallBack callback,
                                                int* stopFlag) {
    if (m_singleThreadStatusCallback == nullptr && callback != nullptr) {
        m_singleThreadStatusCallback = callback;
    }
    SetStopFlag(stopFlag);
    LoadStartConfig(handleId, cfg, stopFlag);
    return PrintCalibrationItems(cfg);
}

int QUORCalibrationLibrary_HANDLE::PrepareStartMultiThread(
    uint32_t handleId, const S_START_CONFIG* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag) {
    m_multiThreadStatusCallback = callback;
    m_userContext = userContext != nullptr ? *userContext : 0;
    return PrepareStart(handleId, cfg, nullptr, stopFlag);
}

void QUORCalibrationLibrary_HANDLE::LoadStartConfig(uint32_t handleId, const S_START_CONFIG* cfg,
                                                    int* stopFlag) {
    if (cfg == nullptr) {
        ThrowConfigurationError(
            "QUORCalibrationLibrary_HANDLE::LoadStartConfig: NULL ptr of Calibration cfg");
    }
    m_handleId = handleId;
    m_startConfig.Assign(*cfg);
    SetStopFlag(stopFlag);

    const StartConfigImage& c = m_startConfig;
    SetLogPath(c.Path(StartConfigImage::kLogPath));
    OpenLogFile(c.Path(StartConfigImage::kLogPath));
    OpenReportFiles(c.Path(StartConfigImage::kCalResultPath),
                    c.Path(StartConfigImage::kResultFolder));
    LoadConfiguration(c.Path(StartConfigImage::kCfgPath), c.Path(StartConfigImage::kIniPath),
                      c.Path(StartConfigImage::kCalResultPath),
                      c.Path(StartConfigImage::kGoldenPath));
    m_wcnParameters = S_WCN_TXRX_TEST_PARAMETERS{1, 1, 1, 1};

    const uint32_t id = m_handleId;
    Log(id, "QUOR DLL version:               %s", GetQuorCoreVersionText().c_str());
    Log(id, "QUORCalibrationLibrary version: %s", GetLibraryVersionText().c_str());
    Log(id, "QUORInstrumentLibrary version:  %s", GetInstrumentVersionText().c_str());
    Log(id, "Tolvane DLL version:           %s", "");
    if (const wchar_t* md = c.Path(StartConfigImage::kMdDatabasePath)) {
        Log(id, "MD database path:      %s", WideToAnsi(md).c_str());
    }
    if (const wchar_t* ap = c.Path(StartConfigImage::kApDatabasePath)) {
        Log(id, "AP database path:      %s", WideToAnsi(ap).c_str());
    }
    auto path = [&c](StartConfigImage::PathIndex index) { return WideToAnsi(c.Path(index)); };
    Log(id, "Configuration file (*.cfg) path:      %s", path(StartConfigImage::kCfgPath).c_str());
    Log(id, "Initial value file (*.ini) path:      %s", path(StartConfigImage::kIniPath).c_str());
    Log(id, "Calibration log file (*.log) path:    %s", path(StartConfigImage::kLogPath).c_str());
    Log(id, "Calibration result file (*.cal) path: %s",
        path(StartConfigImage::kCalResultPath).c_str());
    Log(id, "Calibration result folder:            %s",
        path(StartConfigImage::kResultFolder).c_str());
    Log(id, "Golden data file (*.ini) path:      %s", path(StartConfigImage::kGoldenPath).c_str());
}

void QUORCalibrationLibrary_HANDLE::LoadConfiguration(const wchar_t* cfgPath,
                                                      const wchar_t* iniPath,
                                                      const wchar_t* calPath,
                                                      const wchar_t* goldenPath) {
    const uint32_t id = m_handleId;
    if (cfgPath != nullptr) {
        SetCfg(std::make_unique<TIniFileFilter>(cfgPath));
        const std::string path = WideToAnsi(cfgPath);
        const E_INI_FILE_ERROR_T result = m_cfg->EnsureLoaded();
        if (result != E_INI_FILE_OK) {
            LogError(id, "Load CFG file failed: %s (%s)", path.c_str(),
                     TIniFile::GetErrorString(result));
            ThrowConfigurationError("Load CFG file failed");
        }
        ReportDuplicates(id, *m_cfg, "Please check the input CFG file: %s", path);
    }
    if (iniPath != nullptr) {
        SetIni(std::make_unique<TIniFile>(iniPath));
        const std::string path = WideToAnsi(iniPath);
        const E_INI_FILE_ERROR_T result = m_ini->EnsureLoaded();
        if (result != E_INI_FILE_OK) {
            S_PLATFORM_SUPPORT_INFO support;
            if (GetPlatformSupportInfo(&support)->flags[0] != 0) {
                LogError(id, "Load INI file failed: %s (%s)", path.c_str(),
                         TIniFile::GetErrorString(result));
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
            ThrowConfigurationError("Load golden cal file failed");
        }
    }
    if (calPath != nullptr) {
        // Items write their results into it; the file may not exist yet.
        SetCalibrationResult(std::make_unique<TIniFile>(calPath));
    }
}

}  // namespace QUORCalibrationLibrary
