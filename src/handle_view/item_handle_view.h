#pragma once
// IItemHandle: what an item (a calibration or test class, an item base, a target helper) may
// use of the handle of its DUT. The handle implements it; items and agents include this header
// and never the handle's own, so a change inside the handle rebuilds no item.
//
// Logging goes through the log entry points of foundation/log with GetHandleId(); INI keys are
// read from the configuration objects; start flags by name from GetStartConfig(). Failures
// travel as CQuorErrorStatus, as everywhere.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "QUORCalibrationLibraryStart.h"
#include "QUORCalibrationLibraryTypes.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_owner.h"
#include "foundation/status/quor_status.h"
#include "handle_view/start_config.h"
#include "handle_view/status_code.h"
#include "handle_view/target_helper_store.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

struct S_TEMP_CHAMBER_START_RECORD;

// How an item holds an instrument that several DUTs share, in the multi-DUT mode where the
// DUTs pass through the items in turn: for the item's whole run, or per command. Each item
// class declares its own: the classes that need no instrument between their commands
// (CLteTradNsftV7Class, CNrTradNsftV7Class, CMmAfcClass, CMultiRatTmsClass, CMmrfFhcCaClass,
// CRfSelfCalClass, CMmrfTemperatureSensorClass, CMmrfDpdV9Class, CMmrfEtCalibrationV9) say
// kPerCommand, every other class kWholeItem.
enum class InstrumentLockScope { kWholeItem, kPerCommand };

// What the connectivity tests leave at the handle for the connectivity run flow: which RAT's
// failed check may count as passed, the last status code and the error of a failed test.
struct ConnectivityOutcome {
    uint8_t wifiCheckBypassed = 0;
    uint8_t btCheckBypassed = 0;
    uint8_t gpsCheckBypassed = 0;
    uint32_t lastStatusCode = 0;
    uint32_t failed = 0;
    CQuorErrorStatus errorStatus;
};

// Entries of the handle's temperature and frequency tables.
inline constexpr uint8_t kMeasurementTableSize = 12;

class IItemHandle {
  public:
    // The DUT's handle id: the first argument of every log entry point and sibling call.
    virtual uint32_t GetHandleId() const = 0;

    // Configuration objects of the run; null when not loaded. The CFG object is the filtered
    // one every CFG section is read through.
    virtual TIniFile* GetCfg() const = 0;
    virtual TIniFile* GetIni() const = 0;
    virtual TIniFile* GetCalibrationResult() const = 0;
    virtual TIniFile* GetGolden() const = 0;

    // The run's start record: flags by name (`GetStartConfig().LTE_AGC()`), device types.
    virtual const StartConfigImage& GetStartConfig() const = 0;
    // Sets one flag of the run's start record: the calibration-item switches an item sets for
    // the items it runs itself.
    virtual void SetStartConfigFlag(E_START_CONFIG_FLAG flag, uint8_t value) = 0;

    // Returns when the caller has not asked to stop; otherwise logs and throws
    // CQuorErrorStatus 6002.
    virtual void CheckIfUserTerminate() = 0;

    // Status reporting to the caller's callbacks and records.
    virtual void ReportStatusCode(E_QUORCalibrationLibrary_STATUS_CODE code) = 0;
    virtual void ReportErrorStatus(const CQuorStatus& status) = 0;

    // One finished line under a section of the first CSV report file's main part, and one
    // under "[Summary]" of its summary part. A line that cannot be formatted is dropped.
    virtual void AddReportLine(const std::string& section, const std::string& line) = 0;
    void ReportLine(const char* section, const char* fmt, ...)
        __attribute__((format(printf, 3, 4)));
    void SummaryLine(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // "Error report: %s" under "[Summary]": with the status code's text, or with the item
    // text, ": " and the status text of an error status.
    virtual void AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_CODE code) = 0;
    virtual void AddErrorStatusReport(const CQuorStatus& status) = 0;
    // The owner of the report rows of the items' report managers.
    virtual IReportOwner* GetReportOwner() = 0;
    // A first report file per part of a run (the staged ET lab tuning writes one per band):
    // the main part buffered so far goes into the first file open now, which is closed, and
    // `path` becomes the first file, opened for appending; false when it cannot be opened (no
    // first file then). Closing flushes the main part into it first.
    virtual bool SwitchFirstReportFile(const std::wstring& path) = 0;
    virtual void CloseFirstReportFile() = 0;
    // A progress text for the operator: a status record of code 0 and type 0 to the status
    // callback, when one is registered; a text longer than the record holds goes empty.
    virtual void NotifyStatusText(const char* text) = 0;
    // The temperature chamber's start record of a lab run: the lab start's CFG path, enable
    // 1, the handle as context, and the handle's instrument log sink and abort query.
    virtual void FillTempChamberStartRecord(S_TEMP_CHAMBER_START_RECORD* record) = 0;

    // The handle's connectivity outcome of the run.
    virtual ConnectivityOutcome& GetConnectivityOutcome() = 0;
    // The handle's WiFi Tx-test and Rx-test switches: which halves the WiFi items test.
    virtual bool WifiTxTestEnabled() const = 0;
    virtual bool WifiRxTestEnabled() const = 0;
    // Temperatures and frequencies that items share during a run, index 0 to 11. An index of
    // 12 or more throws CQuorErrorStatus 3000.
    virtual float GetTemperatureValue(uint8_t index) = 0;
    virtual void SetTemperatureValue(uint8_t index, float value) = 0;
    virtual float GetFrequencyValue(uint8_t index) = 0;
    virtual void SetFrequencyValue(uint8_t index, float value) = 0;
    // How many of those entries the GPS co-clock points fill.
    virtual uint16_t GetCoClockPointCount() const = 0;
    virtual void SetCoClockPointCount(uint16_t count) = 0;

    // Capabilities of the phone, queried once per run and kept.
    virtual uint8_t GetModemGenerationByCapability() = 0;
    virtual uint8_t GetModemGenerationByLteCapability() = 0;
    virtual uint8_t GetModemGenerationByNrCapability() = 0;
    virtual bool IsRatSupported(E_RAT_INDEX_T rat) = 0;
    virtual S_MMRF_UE_CAPABILITY* GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) = 0;
    virtual const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() = 0;
    virtual S_NR_UE_CAPABILITY_RECORD* GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) = 0;
    virtual S_GGE_UE_CAPABILITY* GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) = 0;
    virtual S_WCDMA_UE_CAPABILITY* GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) = 0;
    virtual S_TDSCDMA_UE_CAPABILITY* GetTdscdmaUeCapability(
        S_TDSCDMA_UE_CAPABILITY* capability) = 0;
    // Not gated by the platform-support flags.
    virtual S_GGE_CAL_SEQ_INFO* GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) = 0;
    virtual CarkitMapRecord* GetCarkitMapInfo(CarkitMapRecord* record) = 0;
    // The TAS verify lists for a RAT (0 LTE, 1 NR), narrowed to the bands when given.
    virtual MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat,
                                                     const std::vector<uint16_t>* bands) = 0;
    // The run's WCDMA item selection, and the AGC, APC, FHC and NSFT item versions the WCDMA
    // capability record calls for (handle_view/wcdma_item_selection.h); read anew on every call.
    bool IsWcdmaCalibrationSelected() const;
    // The run's GSM/EDGE calibration selection (handle_view/gge_item_selection.h).
    bool IsGgeCalibrationSelected() const;
    bool IsWcdmaNsftSelected() const;
    bool IsWcdmaSelected() const;
    uint32_t GetWcdmaCalFlowVersion();
    uint32_t GetWcdmaApcVersion();
    uint32_t GetWcdmaFhcVersion();
    uint32_t GetWcdmaNsftVersion();
    // The multi-mode RF AFC setting: read from the phone once, then from the cache; a write
    // goes to the phone and the cache. Value 1 is the AFC DAC. Failed commands throw 4001.
    virtual void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3,
                                   uint32_t* value4, uint16_t* value5) = 0;
    virtual void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2,
                                   const uint32_t* value3, const uint32_t* value4,
                                   const uint16_t* value5) = 0;
    // The AFC DAC the RAT interfaces start from, loaded once from the AFC setting or the
    // NVRAM; SetAfcDac changes the kept value only and answers true.
    virtual int16_t GetAfcDac() = 0;
    virtual bool SetAfcDac(uint32_t dac) = 0;
    // Tells the phone the tool's mode for the RATs of the mask when the phone takes it;
    // true unless the command fails (4001).
    virtual bool SetMmrfToolUsage(uint32_t ratMask, int mode) = 0;
    // The multi-coupler calibration routes of a RAT (0 LTE, 1 NR), asked on every call;
    // false, without a command and with the list untouched, when the phone has none.
    virtual bool GetMultiCplRouteInfo(uint32_t rat,
                                      std::vector<MMRfMultiCplRouteEntry>* routes) = 0;
    // The routes LTE and NR share, read once and again when refresh is not 0.
    virtual std::vector<MMRfShareRouteRow>* GetShareRouteTable(
        std::vector<MMRfShareRouteRow>* table, uint8_t refresh) = 0;
    // The same, and false when the phone did not answer (the table is then empty).
    virtual bool QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh) = 0;
    // The target layer's helpers kept with the current target information.
    virtual TargetHelperStore& GetTargetHelpers() = 0;

    // Instrument state: true when an item of this lock scope must hold the instrument lock
    // for its whole run. Throws CQuorErrorStatus 5001 when the instrument cannot tell its
    // multi-DUT mode.
    virtual bool CheckInstrumentStateForItem(InstrumentLockScope itemLock) = 0;

  protected:
    ~IItemHandle() = default;

  private:
    virtual void AppendItemReportLine(bool summary, const char* section, const char* fmt,
                                      va_list args) = 0;
};

}  // namespace QUORCalibrationLibrary
