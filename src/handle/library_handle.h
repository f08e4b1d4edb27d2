#pragma once
// QUORCalibrationLibrary_HANDLE: the run object of one DUT. The handle table holds 32 of them
// for the life of the library; the caller picks one by its handle id. Every run flow and item
// reaches through it the callbacks, the stop flag, the log and report files, the last status
// records, the configuration objects and, through its virtual getters, the phone's modem
// generation and per-RAT capabilities.
//
// A handle is driven by the one caller thread that owns its id. Only the pending log lines and
// the report buffers are shared with other threads' reads, and they are guarded by the
// handle's log lock; handles share no state with each other.
//
// The handle composes one part per concern and forwards its members to them: the callback
// registry, the logger, the report files, the status reporter, the configuration set, the
// start-record image, the capability facade and the instrument connection.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "QUORCalibrationLibraryStart.h"
#include "QUORCalibrationLibraryTypes.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_owner.h"
#include "foundation/report/report_owner.h"
#include "foundation/status/quor_status.h"
#include "handle/callback_registry.h"
#include "handle/capability_facade.h"
#include "handle/configuration_set.h"
#include "handle/handle_logger.h"
#include "handle/instrument_connection.h"
#include "handle/lab_start_config.h"
#include "handle/report_files.h"
#include "handle/status_reporter.h"
#include "handle_view/item_handle_view.h"
#include "handle_view/item_log_files.h"
#include "handle_view/start_config.h"
#include "handle_view/status_code.h"
#include "handle_view/target_information.h"
#include "platform/instrument_records.h"
#include "portable/critical_section.h"

namespace QUORCalibrationLibrary {

// The Tx and Rx switches of the WiFi and Bluetooth tests.
struct S_WCN_TXRX_TEST_PARAMETERS {
    uint8_t wifiTx;
    uint8_t wifiRx;
    uint8_t btTx;
    uint8_t btRx;
};

class QUORCalibrationLibrary_HANDLE : public ILogTarget,
                                      public IReportOwner,
                                      public IRfPortOwner,
                                      public IItemHandle,
                                      public IItemLogFiles {
  public:
    static constexpr size_t kFormatBufferSize = HandleLogger::kFormatBufferSize;
    static constexpr size_t kStampBufferSize = HandleLogger::kStampBufferSize;
    // The values of the caller's stop flag that request a stop.
    static constexpr int32_t kStopValues[4] = {0x9876, 9876, 0x5430, 0x1852};

    // Free, with every callback and record cleared.
    QUORCalibrationLibrary_HANDLE();
    ~QUORCalibrationLibrary_HANDLE() override;

    QUORCalibrationLibrary_HANDLE(const QUORCalibrationLibrary_HANDLE&) = delete;
    QUORCalibrationLibrary_HANDLE& operator=(const QUORCalibrationLibrary_HANDLE&) = delete;

    // Virtual getters, in slot order.

    // The LTE interface generation from the LTE capability, 0 when it gives none or fails.
    uint8_t GetModemGenerationByLteCapability() override {
        return m_capabilities.GetModemGenerationByLteCapability();
    }
    // The NR interface generation from the NR capability, 0 when it gives none or fails.
    uint8_t GetModemGenerationByNrCapability() override {
        return m_capabilities.GetModemGenerationByNrCapability();
    }
    // The handle's modem generation on the LTE scale 1 to 7 (NR 1 to 3 become 5 to 7), 0 when
    // no modem answers. Computed once and kept; a kept 0 is asked again after the next reset.
    uint8_t GetModemGenerationByCapability() override {
        return m_capabilities.GetModemGenerationByCapability();
    }
    // The capability getters: each clears and fills the caller's record and returns it.
    virtual S_PLATFORM_SUPPORT_INFO* GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) {
        return m_capabilities.GetPlatformSupportInfo(info);
    }
    S_GGE_UE_CAPABILITY* GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) override {
        return m_capabilities.GetGgeUeCapability(capability);
    }
    S_TDSCDMA_UE_CAPABILITY* GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability) override {
        return m_capabilities.GetTdscdmaUeCapability(capability);
    }
    S_WCDMA_UE_CAPABILITY* GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override {
        return m_capabilities.GetWcdmaUeCapability(capability);
    }
    // Throws CQuorErrorStatus 4001 (RAT C2K) when the phone query fails.
    virtual S_C2K_UE_CAPABILITY* GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) {
        return m_capabilities.GetC2kUeCapability(capability);
    }
    virtual S_MMC2K_UE_CAPABILITY* GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) {
        return m_capabilities.GetMmC2kUeCapability(capability);
    }
    // Valid until the next reset of the target information.
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        return m_capabilities.GetLteUeCapability();
    }
    S_NR_UE_CAPABILITY_RECORD* GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override {
        return m_capabilities.GetNrUeCapability(record);
    }
    S_MMRF_UE_CAPABILITY* GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override {
        return m_capabilities.GetMmrfUeCapability(capability);
    }
    CarkitMapRecord* GetCarkitMapInfo(CarkitMapRecord* record) override {
        return m_capabilities.GetCarkitMapInfo(record);
    }
    // The TAS verify lists for a RAT (0 LTE, 1 NR), narrowed to the bands when given.
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat,
                                             const std::vector<uint16_t>* bands) override {
        return m_capabilities.GetTasVerifyList(rat, bands);
    }
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override {
        m_capabilities.GetMmrfAfcSetting(value1, value2, value3, value4, value5);
    }
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5) override {
        m_capabilities.SetMmrfAfcSetting(value1, value2, value3, value4, value5);
    }
    int16_t GetAfcDac() override { return m_capabilities.GetAfcDac(); }
    bool SetAfcDac(uint32_t dac) override { return m_capabilities.SetAfcDac(dac); }
    bool SetMmrfToolUsage(uint32_t ratMask, int mode) override {
        return m_capabilities.SetMmrfToolUsage(ratMask, mode);
    }
    bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* routes) override {
        return m_capabilities.GetMultiCplRouteInfo(rat, routes);
    }
    std::vector<MMRfShareRouteRow>* GetShareRouteTable(std::vector<MMRfShareRouteRow>* table,
                                                       uint8_t refresh) override {
        return m_capabilities.GetShareRouteTable(table, refresh);
    }
    bool QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh) override {
        return m_capabilities.QueryShareRouteTable(table, refresh);
    }
    TargetHelperStore& GetTargetHelpers() override { return m_capabilities.GetTargetHelpers(); }

    // Life cycle.

    // Clears what a run leaves behind: the status, report and carkit callbacks, the caller's
    // status record, the start record with its paths, the stop flag, the log path, the files,
    // the pending log lines, the target information and the configuration objects; marks the
    // slot free. Keeps the log-line and log-integration callbacks, the user context, the
    // report buffers and the last records.
    void ResetHandleState();
    // Drops every agent and cached record, so that the next capability question asks the
    // phone again. Never throws: target information that cannot be built now is built at the
    // first capability question.
    void ResetTargetInfo() { m_capabilities.ResetTargetInfo(); }
    // Deletes the CFG, INI, calibration-result and golden objects, in this order.
    void ReleaseConfiguration() { m_configuration.ReleaseConfiguration(); }
    // Closes the log file and the two report files, each when open.
    void CloseFiles();
    // Closes the log file when it is open.
    void CloseLogFile() { m_logger.CloseLogFile(); }

    uint32_t GetHandleId() const override { return m_handleId; }
    bool IsFree() const { return m_free != 0; }

    // Capability answers.

    bool IsRatSupported(E_RAT_INDEX_T rat) override { return m_capabilities.IsRatSupported(rat); }
    // The RAT's own 16-bit support word, non-zero when supported.
    uint16_t IsRatSupportedByUeCapability(E_RAT_INDEX_T rat) {
        return m_capabilities.IsRatSupportedByUeCapability(rat);
    }
    // Maps a generation of source 0 (LTE) or 1 (NR) onto the handle's scale in place; false
    // and unchanged for another source.
    static bool MapModemGeneration(uint32_t source, uint8_t* generation) {
        return CapabilityFacade::MapModemGeneration(source, generation);
    }
    // True when an item of that lock scope must hold the instrument lock for its whole run:
    // false in multi-DUT mode 2, false for per-command items in mode 3, else true. Throws
    // CQuorErrorStatus 5001 (after one error line) when the mode query fails.
    bool CheckInstrumentStateForItem(InstrumentLockScope itemLock) override {
        return InstrumentConnection::CheckInstrumentStateForItem(m_handleId, itemLock, m_logger);
    }
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) {
        m_capabilities.SetPlatformSupportInfo(info);
    }
    S_GGE_CAL_SEQ_INFO* GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) override {
        return m_capabilities.GetGgeCalSeqInfo(info);
    }
    // The target information of this run; null when no factory is registered.
    ITargetInformation* GetTargetInformation() { return m_capabilities.GetTargetInformation(); }

    // Callbacks, as the register exports set them.

    void RegisterLogCallback(QUORCalibrationLibrary_LOG_CallBack callback) {
        m_callbacks.RegisterLogCallback(callback);
    }
    void RegisterMultiThreadLogCallback(QUORCalibrationLibrary_MT_LOG_CallBack callback) {
        m_callbacks.RegisterMultiThreadLogCallback(callback);
    }
    void RegisterLogIntegrationCallback(QUORCalibrationLibrary_LogIntegration_CallBack callback) {
        m_callbacks.RegisterLogIntegrationCallback(callback);
    }
    void RegisterCarkitSwitchHandler(void* context, QUORCalibrationLibrary_SwitchCarkitHandler fn) {
        m_callbacks.RegisterCarkitSwitchHandler(context, fn);
    }
    void RegisterErrorStatusCallback(uint32_t userContext, QUOR_Status_Callback callback) {
        m_callbacks.RegisterErrorStatusCallback(userContext, callback);
    }
    void RegisterSingleThreadStatusCallback(QUORCalibrationLibrary_STATUS_CallBack callback) {
        m_callbacks.RegisterSingleThreadStatusCallback(callback);
    }
    void RegisterMultiThreadStatusCallback(uint32_t userContext,
                                           QUORCalibrationLibrary_MT_STATUS_CallBack callback) {
        m_callbacks.RegisterMultiThreadStatusCallback(userContext, callback);
    }
    void RegisterReportCallback(void* context, QUORCalibrationLibrary_Report_CallBack callback) {
        m_callbacks.RegisterReportCallback(context, callback);
    }
    void GetCarkitSwitchHandler(void** context,
                                QUORCalibrationLibrary_SwitchCarkitHandler* handler) override {
        m_callbacks.GetCarkitSwitchHandler(context, handler);
    }
    uint32_t GetUserContext() const { return m_callbacks.GetUserContext(); }
    // The caller's record that every reported status code is copied into; null for none.
    void SetCallerStatusRecord(S_STATUS_RECORD* record) {
        m_callbacks.SetCallerStatusRecord(record);
    }

    // Structured report rows.

    bool HasReportCallback() const override { return m_callbacks.ReportCallback() != nullptr; }
    // Hands the row to the report callback; swallows and logs whatever the callback throws.
    void AddStructuralReport(const S_REPORT_ITEM_T* row) override;

    // Status and error reporting.

    // Makes the code's table record the last status and delivers it to the single-thread and
    // multi-thread status callbacks and to the caller's status record, in this order.
    void ReportStatusCode(E_QUORCalibrationLibrary_STATUS_CODE code) override {
        m_status.ReportStatusCode(code);
    }
    // Makes the status the last error record and delivers it to the error-record callback and,
    // as "[dddd] item: text", to the log-integration callback.
    void ReportErrorStatus(const CQuorStatus& status) override {
        m_status.ReportErrorStatus(status);
    }
    void RaiseErrorStatus(const CQuorStatus& status, uint32_t /*unused*/) {
        m_status.ReportErrorStatus(status);
    }
    S_STATUS_RECORD* GetLastStatusRecord() { return m_status.GetLastStatusRecord(); }
    // Logs the last error record and returns it.
    S_ERROR_STATUS_RECORD* GetLastQuorStatus() { return m_status.GetLastQuorStatus(); }
    // Logs the last status and its new code and returns the new-code row.
    const S_NEW_STATUS_CODE_RECORD* GetLastQyxError2() { return m_status.GetLastQyxError2(); }
    // A status object that handle members fill and throw.
    CQuorErrorStatus& ErrorStatus() { return m_errorStatus; }

    // Stop handling.

    // The caller's stop flag, read at every check; null when the run cannot be stopped.
    void SetStopFlag(const int32_t* flag) { m_stopFlag = flag; }
    static bool IsStopValue(int32_t value);
    // Throws CQuorErrorStatus 6002 "User Operation - Abort by user" (after one error line)
    // when the stop flag holds a stop value.
    void CheckIfUserTerminate() override;
    // The instrument library's abort query: 1 to abort, 0 to go on.
    static int IsUserTerminate(QUORCalibrationLibrary_HANDLE* handle);

    // Logger.

    // Formats, stamps, queues, delivers and flushes one line; negative when the text could not
    // be formatted (then nothing is logged).
    int LogFormatted(int level, const char* fmt, va_list args) override {
        return m_logger.LogFormatted(level, fmt, args);
    }
    // Formats and queues one line, stamped or not, without flushing.
    void LogWithFlags(int level, bool stamped, const char* fmt, va_list args) override {
        m_logger.LogWithFlags(level, stamped, fmt, args);
    }
    // Stamps and tags the text, queues the line and passes it to the three log callbacks.
    void WriteLogLine(const std::string& text, int level, bool stamped) {
        m_logger.WriteLogLine(text, level, stamped);
    }
    // Appends the pending lines to the log file (opened from the log path when needed) and
    // flushes it; non-zero on success. Without a log path the pending lines are dropped; with
    // a path that cannot be opened they stay queued.
    int FlushLog() { return m_logger.FlushLog(); }
    // Opens the log file for appending unless one is open; throws CQuorErrorStatus 3000
    // "Create log file failed" when it cannot.
    void OpenLogFile(const wchar_t* path) { m_logger.OpenLogFile(m_handleId, path); }
    // The log path of the run (copied); null or empty clears it.
    void SetLogPath(const wchar_t* path) { m_logger.SetLogPath(path); }
    const wchar_t* GetLogPath() const { return m_logger.GetLogPath(); }
    // The log-integration records of a task-list start: its start mark, and a text record.
    void SendLogIntegrationStartMark() { m_logger.SendLogIntegrationStartMark(); }
    void SendLogIntegrationText(uint32_t kind, uint32_t severity, const std::wstring& text) {
        m_logger.SendLogIntegrationText(kind, severity, text);
    }
    bool HasLogIntegrationCallback() const {
        return m_callbacks.LogIntegrationCallback() != nullptr;
    }
    std::FILE* GetLogFile() const { return m_logger.GetLogFile(); }

    // Report buffers and CSV files.

    // Opens "<base>.csv" and "<base>_Velmarion.csv", base being the calibration-result path
    // without the extension of its last component, unless they are open. Throws
    // CQuorErrorStatus 3000 "Create report file failed" for the first and status code 4 for
    // the second. The result folder is not used.
    void OpenReportFiles(const wchar_t* calResultPath, const wchar_t* resultFolder) {
        m_reports.OpenReportFiles(m_handleId, calResultPath, resultFolder);
    }
    // Format one line and append it under the section of the first file's main part, of the
    // second file's main part, or under "[Summary]" of the first file's summary part. A line
    // that cannot be formatted is dropped.
    static void AddReportLine(QUORCalibrationLibrary_HANDLE* handle, const char* section,
                              const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    static void AddVelmarionReportLine(QUORCalibrationLibrary_HANDLE* handle, const char* section,
                                       const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    static void AddSummaryLine(QUORCalibrationLibrary_HANDLE* handle, const char* fmt, ...)
        __attribute__((format(printf, 2, 3)));
    // "%-30s%.3f" of label and seconds under "[Summary]".
    static void AddSummaryTime(QUORCalibrationLibrary_HANDLE* handle, const char* label,
                               double seconds);
    // "Error report: %s" with the code's status text.
    void AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_CODE code) override {
        m_reports.AddStatusCodeErrorReport(code);
    }
    // "Error report: %s" with the item text, ": " and the status text.
    void AddErrorStatusReport(const CQuorStatus& status) override {
        m_reports.AddErrorStatusReport(status);
    }
    IReportOwner* GetReportOwner() override { return this; }
    bool SwitchFirstReportFile(const std::wstring& path) override {
        return m_reports.SwitchReportFile(m_handleId, path);
    }
    void CloseFirstReportFile() override { m_reports.FlushAndCloseReportFile(); }
    void NotifyStatusText(const char* text) override { m_status.NotifyStatusText(text); }
    void SwitchLogFile(const std::wstring& path) override {
        FlushLog();
        CloseLogFile();
        OpenLogFile(path.c_str());
    }
    // Finished lines from the report manager.
    void AddReportLine(const std::string& section, const std::string& line) override {
        m_reports.AddReportLine(section, line);
    }
    void AddVelmarionReportLine(const std::string& section, const std::string& line) override {
        m_reports.AddVelmarionReportLine(section, line);
    }
    uint32_t GetReportHandleId() const override { return m_handleId; }
    // Writes the summary part (true) or the main part (false) of both files, each under its
    // generation-time header, and clears it. A file that is not open keeps its buffers.
    void FlushReports(bool summaryPart) { m_reports.FlushReports(summaryPart); }
    std::FILE* GetReportFile() const { return m_reports.GetReportFile(); }
    std::FILE* GetVelmarionReportFile() const { return m_reports.GetVelmarionReportFile(); }

    // Configuration objects of the run, owned by the handle; null when not loaded. The CFG
    // object may be any TIniFile-derived filter.
    TIniFile* GetCfg() const override { return m_configuration.GetCfg(); }
    TIniFile* GetIni() const override { return m_configuration.GetIni(); }
    TIniFile* GetCalibrationResult() const override {
        return m_configuration.GetCalibrationResult();
    }
    TIniFile* GetGolden() const override { return m_configuration.GetGolden(); }
    void SetCfg(std::unique_ptr<TIniFile> cfg) {
        m_configuration.SetCfg(std::move(cfg), m_handleId);
    }
    void SetIni(std::unique_ptr<TIniFile> ini) {
        m_configuration.SetIni(std::move(ini), m_handleId);
    }
    void SetCalibrationResult(std::unique_ptr<TIniFile> file) {
        m_configuration.SetCalibrationResult(std::move(file));
    }
    void SetGolden(std::unique_ptr<TIniFile> golden) {
        m_configuration.SetGolden(std::move(golden));
    }

    // Run state.

    const S_WCN_TXRX_TEST_PARAMETERS& GetWcnTxRxTestParameters() const { return m_wcnParameters; }
    void SetWcnTxRxTestParameters(const S_WCN_TXRX_TEST_PARAMETERS& parameters) {
        m_wcnParameters = parameters;
    }
    ConnectivityOutcome& GetConnectivityOutcome() override { return m_connectivity; }
    bool WifiTxTestEnabled() const override { return m_wcnParameters.wifiTx != 0; }
    bool WifiRxTestEnabled() const override { return m_wcnParameters.wifiRx != 0; }
    float GetTemperatureValue(uint8_t index) override;
    void SetTemperatureValue(uint8_t index, float value) override;
    float GetFrequencyValue(uint8_t index) override;
    void SetFrequencyValue(uint8_t index, float value) override;
    uint16_t GetCoClockPointCount() const override { return m_coClockPointCount; }
    void SetCoClockPointCount(uint16_t count) override { m_coClockPointCount = count; }
    bool IsGpsCoClockMeasured() const { return m_gpsCoClockMark != 0; }
    void SetGpsCoClockMeasured(bool measured) { m_gpsCoClockMark = measured ? 1 : 0; }

    // Start preparation and the start record.

    // The handle's copy of the start record; run flows read their flags from it by offset.
    const StartConfigImage& GetStartConfig() const override { return m_startConfig; }
    void SetStartConfigFlag(E_START_CONFIG_FLAG flag, uint8_t value) override {
        m_startConfig.SetFlag(flag, value);
    }
    StartConfigImage& StartConfig() { return m_startConfig; }
    // Keeps the status callback (a registered one wins) and the stop flag, loads the start
    // configuration and logs the enabled items; the banner's log result.
    int PrepareStart(uint32_t handleId, const S_START_CONFIG* cfg,
                     QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag);
    // Sets the multi-thread status callback (also a null one) and the user context that
    // `userContext` points to (0 for none), then prepares without a single-thread callback.
    int PrepareStartMultiThread(uint32_t handleId, const S_START_CONFIG* cfg,
                                QUORCalibrationLibrary_MT_STATUS_CallBack callback,
                                uint32_t* userContext, int* stopFlag);
    // Copies the record, opens the log and report files, loads the configuration, sets the
    // WCN switches to 1 and logs versions and paths. Throws CQuorErrorStatus on failure.
    void LoadStartConfig(uint32_t handleId, const S_START_CONFIG* cfg, int* stopFlag);
    // Replaces the CFG, INI and golden objects (loading them) and the calibration-result
    // object for each path given; a null path keeps that object. Throws CQuorErrorStatus 3000
    // when the CFG or golden file, or the INI file while the modem is available, cannot be
    // loaded.
    void LoadConfiguration(const wchar_t* cfgPath, const wchar_t* iniPath, const wchar_t* calPath,
                           const wchar_t* goldenPath);
    // First makes platform-support flag 0 say whether the phone's LTE RF generation is 3 or
    // newer (a set flag only; a failed query throws its 4001 and leaves the flag). Then refuses
    // (CQuorErrorStatus 3000) a null record and items the platform cannot run.
    void CheckPlatformSupport(const S_START_CONFIG* cfg);
    // Asks the phone on every call; false without target information.
    bool IsLabTuningSupported() { return m_capabilities.IsLabTuningSupported(); }

    // Item flags and run checks.

    // Takes over the record's item flags and logs the banner of enabled items; the result of
    // the last log call.
    int PrintCalibrationItems(const S_START_CONFIG* cfg);
    bool AnyCalibrationItemEnabled();
    bool AnyTadcItemEnabled();
    // Logs each test-frequency entry; throws CQuorErrorStatus 3000 "CheckTestRatInfo" for
    // entries of different RATs and for a RAT whose NSFT items are all off.
    void CheckTestRatInfo(uint32_t handleId, int count, const S_TEST_FREQUENCY* entries);
    // Entries of one RAT's array of a calibration-data download answer beyond this are
    // refused as a broken answer.
    static constexpr uint32_t kMaxCddcEntriesPerArray = 256;
    // The calibration-data download check: 0, or throws CQuorErrorStatus 4001 for a failed or
    // implausible query, 3000 for a failed allocation and 4000 for incomplete data.
    int CheckCalDataDownload();
    // Tells the phone that calibration is complete when it wants to know; false when the
    // notification failed. Never throws.
    bool NotifyCalibrationComplete();

    // Instrument connection.

    // The instrument start record of a normal start, rebuilt in the handle from its start
    // record; valid until the next build.
    S_INSTRUMENT_START_RECORD* BuildInstrumentStartRecord(uint32_t viHandle);
    // The record of the test-with-frequency start, in which one instrument type serves every
    // RAT. Throws CQuorErrorStatus 5001 when the types are all negative or differ.
    S_INSTRUMENT_START_RECORD* GetInstrumentControlWithoutTestItem();
    // The instrument start record of a lab-tuning start, from the handle's lab record: the
    // RATs whose lab flags are set are used, with the lab record's device types.
    S_INSTRUMENT_START_RECORD* BuildLabTuningInstrumentStartRecord();
    // The power-supply record of a lab-tuning start: CFG path and power-supply type.
    S_PSU_START_RECORD* BuildPsuStartRecord();
    void FillTempChamberStartRecord(S_TEMP_CHAMBER_START_RECORD* record) override;

    // Lab tuning.

    // The handle's copy of the lab-tuning start record.
    const LabStartConfigImage& GetLabStartConfig() const { return m_labConfig; }
    LabStartConfigImage& LabStartConfig() { return m_labConfig; }
    // Copies the record, replaces the single-thread status callback by `callback` (also by
    // null), keeps the stop flag, opens the log and report files, loads the CFG, INI and
    // calibration-result files and logs versions, paths and the lab items. Throws
    // CQuorErrorStatus 3000 for a null record and for files that cannot be opened or loaded.
    void LoadLabTuningStartConfig(uint32_t handleId, const S_LAB_TUNING_START_CONFIG* cfg,
                                  QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag);
    // The lab-tuning car-kit byte the lab items copy: set when the instrument of the lab run
    // maps its ports by car kit. The lab record has no byte of its own for it, so the lab
    // start asks the connected instrument (ReadLabCarkitMode), which throws CQuorErrorStatus
    // 5001 when the instrument cannot tell.
    uint8_t GetLabCarkitMode() const { return m_labCarkitMode; }
    void ReadLabCarkitMode();

    // The log sink of the instrument start record: one "[GPIB] " line into this handle's log.
    static int InstrumentLogSink(void* handle, const char* format, va_list args);
    // The abort query of the instrument start record: IsUserTerminate of the handle.
    static int InstrumentAbortQuery(void* handle);

  private:
    friend class QUORCalibrationLibrary_Handle_Array;

    void DropTargetInformation() { m_capabilities.DropTargetInformation(); }
    // One line into this handle's own log.
    void LogAt(int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    void AppendItemReportLine(bool summary, const char* section, const char* fmt,
                              va_list args) override {
        m_reports.AppendItemReportLine(summary, section, fmt, args);
    }

    // Guards the logger's queue and buffers, the report buffers and the callbacks the logger
    // reads; declared first, the parts hold it.
    PortableCriticalSection m_logLock;
    CallbackRegistry m_callbacks;
    HandleLogger m_logger;
    ReportFiles m_reports;
    StatusReporter m_status;
    ConfigurationSet m_configuration;
    StartConfigImage m_startConfig;
    LabStartConfigImage m_labConfig;
    S_PSU_START_RECORD m_psuRecord = {};
    uint8_t m_labCarkitMode = 0;
    CapabilityFacade m_capabilities;
    InstrumentConnection m_instrument;

    const int32_t* m_stopFlag = nullptr;
    uint32_t m_handleId = 0;
    S_WCN_TXRX_TEST_PARAMETERS m_wcnParameters = {1, 1, 1, 1};
    CQuorErrorStatus m_errorStatus;
    uint8_t m_reserved = 0;
    uint8_t m_free = 1;
    uint8_t m_gpsCoClockMark = 0;
    ConnectivityOutcome m_connectivity;
    float m_temperatureValues[kMeasurementTableSize] = {};
    float m_frequencyValues[kMeasurementTableSize] = {};
    uint16_t m_coClockPointCount = 0;
};

}  // namespace QUORCalibrationLibrary
