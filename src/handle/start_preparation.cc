// Start preparation: taking over the caller's start record, callbacks and stop flag, opening
// the log and report files, loading the configuration files (configuration_set.cc) and
// logging versions and paths.

#include <memory>
#include <string>

#include "foundation/common/string_conversion.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/library_handle.h"
#include "handle_view/library_versions.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kToolError = 3000;

}  // namespace

int QUORCalibrationLibrary_HANDLE::PrepareStart(uint32_t handleId, const S_START_CONFIG* cfg,
                                                QUORCalibrationLibrary_STATUS_CallBack callback,
                                                int* stopFlag) {
    m_callbacks.KeepSingleThreadStatusCallback(callback);
    SetStopFlag(stopFlag);
    LoadStartConfig(handleId, cfg, stopFlag);
    return PrintCalibrationItems(cfg);
}

int QUORCalibrationLibrary_HANDLE::PrepareStartMultiThread(
    uint32_t handleId, const S_START_CONFIG* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag) {
    m_callbacks.UseMultiThreadStatusCallback(userContext != nullptr ? *userContext : 0, callback);
    return PrepareStart(handleId, cfg, nullptr, stopFlag);
}

void QUORCalibrationLibrary_HANDLE::LoadStartConfig(uint32_t handleId, const S_START_CONFIG* cfg,
                                                    int* stopFlag) {
    if (cfg == nullptr) {
        throw CQuorErrorStatus(
            kToolError, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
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

}  // namespace QUORCalibrationLibrary
