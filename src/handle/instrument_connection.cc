// The instrument connection: the instrument start records the handle builds for the
// instrument library, the log sink and abort query the record hands over, and InitializeRCT.

#include "handle/instrument_connection.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "handle/library_handle.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Multi-DUT test modes of the instrument library.
constexpr unsigned kMultiDutModeSharedLock = 2;
constexpr unsigned kMultiDutModeSplitPasses = 3;
constexpr int32_t kInstrumentFailed = 5001;
constexpr int32_t kInstrumentResetFailed = 5010;
// Ends the list of device types of the test-with-frequency record early.
constexpr int32_t kDeviceTypeListEnd = -999;

// InitializeRCT copies one record over the other byte by byte and relies on this. Only the sizes
// are compared here, so a change in the order of fields would not be noticed.
static_assert(sizeof(S_INSTRUMENT_ERROR_STATUS_RECORD) == sizeof(S_ERROR_STATUS_RECORD),
              "the instrument's last error has the layout of the library's error record");

// The common start of the connection failures: code 5001 with no detail, which the caller adds
// before throwing.
CQuorErrorStatus ConnectionError() {
    return CQuorErrorStatus(kInstrumentFailed, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE,
                            RAT_INDEX_GENERAL, nullptr);
}

// Logs first, so the reason is in the handle's log even if a caller handles the exception without
// reporting it.
[[noreturn]] void LogAndThrow(uint32_t handleId, const char* name, const CQuorErrorStatus& status) {
    LogError(handleId, "%s() %s", name, status.GetStatusText());
    throw status;
}

}  // namespace

// Derives from the start flags which radios need the instrument and fills the record that
// InitializeRCT passes on. The record belongs to the handle: the returned pointer shows the new
// contents after the next build, and GetInstrumentControlWithoutTestItem overwrites the same
// record.
S_INSTRUMENT_START_RECORD* QUORCalibrationLibrary_HANDLE::BuildInstrumentStartRecord(
    uint32_t viHandle) {
    const StartConfigImage& cfg = m_startConfig;
    auto any = [&cfg](std::initializer_list<E_START_CONFIG_FLAG> flags) {
        for (const E_START_CONFIG_FLAG flag : flags) {
            if (cfg.Flag(flag)) {
                return true;
            }
        }
        return false;
    };
    // For flags that lie next to each other in the enum; a new flag placed between the two bounds
    // is counted without a change here.
    auto anyIn = [&cfg](E_START_CONFIG_FLAG first, E_START_CONFIG_FLAG last) {
        return cfg.AnyFlag(first, last);
    };
    // The co-TMS flag alone does not name a radio. Solution 0 makes it count for GGE, solution 1
    // for LTE, and another value for neither.
    const bool gpsCoClock =
        cfg.Flag(START_FLAG_CO_TMS) && cfg.Value(START_FLAG_CO_TMS_SOLUTION) == 0;
    const bool lteCoTmsSolution =
        cfg.Flag(START_FLAG_CO_TMS) && cfg.Value(START_FLAG_CO_TMS_SOLUTION) == 1;

    S_INSTRUMENT_START_RECORD& record = m_instrument.Record();
    // Clears what an earlier build left, since several fields below are set only when their radio
    // is used.
    record = S_INSTRUMENT_START_RECORD{};
    record.dutIndex = cfg.DutIndex();
    record.cfgPath = cfg.Path(StartConfigImage::kCfgPath);
    record.ggeDeviceType = cfg.DeviceType(StartDeviceType::kGge);
    record.wcdmaDeviceType = cfg.DeviceType(StartDeviceType::kWcdma);
    record.tdscdmaDeviceType = cfg.DeviceType(StartDeviceType::kTdscdma);

    // TADC, FHC and two-port calibration run without the instrument.
    record.ggeUsed =
        any({START_FLAG_GGE_CAP_ID, START_FLAG_GGE_AFC, START_FLAG_GGE_AGC_W_COEFFICIENT,
             START_FLAG_GGE_AGC, START_FLAG_GSM_APC, START_FLAG_GGE_COMBINED_TX_POWER,
             START_FLAG_GSM_TX_IQ, START_FLAG_EDGE_APC, START_FLAG_GGE_FBDAC,
             START_FLAG_GGE_SLOPE_SKEW, START_FLAG_GGE_TRX_OFFSET, START_FLAG_GSM_APC_DC_OFFSET,
             START_FLAG_GSM_CO_TMS, START_FLAG_GGE_TAS_TEST_TX, START_FLAG_GGE_TAS_TEST_RX}) ||
        anyIn(START_FLAG_GGE_NSFT_GMSK, START_FLAG_GGE_NSFT_LIST_MODE) || gpsCoClock;
    record.wcdmaUsed =
        any({START_FLAG_WCDMA_DCXO_AFC, START_FLAG_WCDMA_AFC, START_FLAG_WCDMA_AGC,
             START_FLAG_WCDMA_APC, START_FLAG_WCDMA_TAS_TEST_TX, START_FLAG_WCDMA_TAS_TEST_RX}) ||
        anyIn(START_FLAG_WCDMA_NSFT_TPC, START_FLAG_WCDMA_NSFT_LIST_MODE);
    record.tdscdmaUsed = any({START_FLAG_TDSCDMA_CAP_ID, START_FLAG_TDSCDMA_AFC,
                              START_FLAG_TDSCDMA_AGC, START_FLAG_TDSCDMA_APC,
                              START_FLAG_TDSCDMA_TAS_TEST_TX, START_FLAG_TDSCDMA_TAS_TEST_RX}) ||
                         anyIn(START_FLAG_TDSCDMA_NSFT_TPC, START_FLAG_TDSCDMA_NSFT_LIST_MODE);

    // NR calibration items measure through the LTE instrument as well.
    const bool nrCalibration =
        any({START_FLAG_NR_AGC, START_FLAG_NR_APC, START_FLAG_NR_TAS_RX, START_FLAG_NR_TAS_TX,
             START_FLAG_NR_MULTI_COUPLER, START_FLAG_NR_SRS});
    // An NR calibration flag sets both radios: START_FLAG_NR_AGC alone gives lteUsed 1 and nrUsed
    // 1. START_FLAG_NR_AFC is not in that group, so alone it gives nrUsed 1 and leaves lteUsed 0.
    const bool lteUsed =
        any({START_FLAG_LTE_CAP_ID, START_FLAG_LTE_AFC, START_FLAG_LTE_AGC, START_FLAG_LTE_APC,
             START_FLAG_LTE_TAS_RX, START_FLAG_LTE_TAS_TX, START_FLAG_LTE_MULTI_COUPLER,
             START_FLAG_LTE_SRS, START_FLAG_LTE_CO_TMS, START_FLAG_LTE_NSFT_TX,
             START_FLAG_LTE_NSFT_RX, START_FLAG_LTE_TAS_TEST_TX, START_FLAG_LTE_TAS_TEST_RX}) ||
        lteCoTmsSolution || nrCalibration;
    // An unused radio is marked by device type -1 here, as for NR, FR2 and C2K below, because the
    // cleared record holds 0. The GGE, WCDMA and TDSCDMA types above are copied from the start
    // configuration whether used or not.
    record.lteDeviceType = -1;
    if (lteUsed) {
        record.lteUsed = 1;
        record.lteDeviceType = static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kLte));
        record.lteModemGeneration = GetModemGenerationByLteCapability();
    }
    const bool nrUsed =
        nrCalibration || any({START_FLAG_NR_NSFT_TX, START_FLAG_NR_NSFT_RX,
                              START_FLAG_NR_TAS_TEST_TX, START_FLAG_NR_TAS_TEST_RX,
                              START_FLAG_NR_AFC, START_FLAG_NR_CAP_ID, START_FLAG_NR_CO_TMS});
    record.nrDeviceType = -1;
    if (nrUsed) {
        record.nrUsed = 1;
        record.nrDeviceType = static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kNr));
        record.nrModemGeneration = GetModemGenerationByNrCapability();
    }
    // FR2 stands apart from NR: its flags set neither nrUsed nor a modem generation.
    record.nrFr2DeviceType = -1;
    if (any({START_FLAG_NR_FR2_NSFT_TX, START_FLAG_NR_FR2_NSFT_RX, START_FLAG_NR_FR2_1,
             START_FLAG_NR_FR2_2})) {
        record.nrFr2Used = 1;
        record.nrFr2DeviceType = static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kNrFr2));
    }
    record.c2kDeviceType = -1;
    if (any({START_FLAG_C2K_DCXO_AFC, START_FLAG_C2K_AFC, START_FLAG_C2K_AGC, START_FLAG_C2K_APC,
             START_FLAG_C2K_TAS_TEST_TX, START_FLAG_C2K_TAS_TEST_RX}) ||
        anyIn(START_FLAG_C2K_NSFT_TPC, START_FLAG_C2K_NSFT_LIST_MODE)) {
        record.c2kUsed = 1;
        record.c2kDeviceType = static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kC2k));
    }
    record.bluetoothUsed = any({START_FLAG_BLUETOOTH_NSFT, START_FLAG_BLUETOOTH_CAL,
                                START_FLAG_BLUETOOTH_CRYSTAL_TRIM})
                               ? 1
                               : 0;
    record.wlanUsed =
        any({START_FLAG_WLAN_NSFT, START_FLAG_WLAN_CAL, START_FLAG_WLAN_CRYSTAL_TRIM}) ? 1 : 0;
    record.gpsUsed = cfg.Flag(START_FLAG_GPS_NSFT) ? 1 : 0;
    // These three types are filled in even when the radio's used field is 0, so a reader has to
    // look at the used field first.
    record.bluetoothDeviceType = cfg.DeviceType(StartDeviceType::kBluetooth);
    record.wlanDeviceType = cfg.DeviceType(StartDeviceType::kWlan);
    record.gpsDeviceType = cfg.DeviceType(StartDeviceType::kGps);

    record.viHandle = viHandle;
    // The handle comes back as the first argument of the two static callbacks below, so it must
    // outlive the instrument library's use of them.
    record.handle = this;
    record.logSink = &QUORCalibrationLibrary_HANDLE::InstrumentLogSink;
    record.abortQuery = &QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery;
    return &record;
}

// Builds the record from the configured device types alone, without looking at the start flags.
// One instrument type has to serve every radio listed: the method settles on that type, throws
// 5001 when there is none or when two differ, and marks as used the radios configured with it.
S_INSTRUMENT_START_RECORD* QUORCalibrationLibrary_HANDLE::GetInstrumentControlWithoutTestItem() {
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
        "GetInstrumentControlWithoutTestItem";
    const StartConfigImage& cfg = m_startConfig;
    // The order decides which entry is looked at first. The FR2 type is not in the list and takes
    // no part in the choice.
    const int32_t types[] = {
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kGge)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kWcdma)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kTdscdma)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kLte)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kNr)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kC2k)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kBluetooth)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kGps)),
        static_cast<int32_t>(cfg.DeviceType(StartDeviceType::kWlan)),
        kDeviceTypeListEnd,
    };
    size_t end = 0;
    while (types[end] != kDeviceTypeListEnd) {
        ++end;
    }
    // Negative types count as not configured; if nothing else is in the list, there is no
    // instrument to connect to.
    size_t first = 0;
    while (first < end && types[first] < 0) {
        ++first;
    }
    if (first == end) {
        CQuorErrorStatus status = ConnectionError();
        status.SetDetail("Instrument type is invalid.");
        LogAndThrow(m_handleId, kName, status);
    }
    int32_t type = types[first];
    size_t at = first;
    // Type 0 is kept only if no positive type follows. With 0, -1, 3, 3 the first pick is 0 at
    // index 0, then 3 at index 2 replaces it; with 0 and otherwise negative entries the type stays
    // 0.
    if (type == 0) {
        for (size_t i = first + 1; i < end; ++i) {
            if (types[i] > 0) {
                type = types[i];
                at = i;
                break;
            }
        }
    }
    if (type > 0) {
        // Looking behind the chosen entry is enough, because the entries before it are zero or
        // negative. Those values are passed over here too: 3, 0, 3 is accepted, while 3, 0, 5
        // throws.
        for (size_t i = at + 1; i < end; ++i) {
            if (types[i] > 0 && types[i] != type) {
                CQuorErrorStatus status = ConnectionError();
                status.SetDetail("Instrument type of different RAT are different.");
                LogAndThrow(m_handleId, kName, status);
            }
        }
    }

    // Compares the radio's own configured type with the common one. With common type 3, a radio
    // configured as 0 or -1 gets 0.
    auto same = [&cfg, type](StartDeviceType device) {
        return static_cast<int32_t>(cfg.DeviceType(device)) == type ? 1 : 0;
    };
    S_INSTRUMENT_START_RECORD& record = m_instrument.Record();
    record = S_INSTRUMENT_START_RECORD{};
    record.dutIndex = cfg.DutIndex();
    const uint32_t common = static_cast<uint32_t>(type);
    record.ggeDeviceType = common;
    record.ggeUsed = same(StartDeviceType::kGge);
    record.wcdmaDeviceType = common;
    record.wcdmaUsed = same(StartDeviceType::kWcdma);
    record.tdscdmaDeviceType = common;
    record.tdscdmaUsed = same(StartDeviceType::kTdscdma);
    record.c2kDeviceType = type;
    record.c2kUsed = same(StartDeviceType::kC2k);
    // With type 0 the LTE, NR and connectivity fields stay as cleared, so their device types are 0
    // and not the -1 that BuildInstrumentStartRecord gives to an unused LTE or NR.
    if (type > 0) {
        record.lteDeviceType = type;
        // A configured NR also marks LTE as used, even if the LTE type itself is not set.
        record.lteUsed = same(StartDeviceType::kLte) | same(StartDeviceType::kNr);
        record.nrDeviceType = type;
        record.nrUsed = same(StartDeviceType::kNr);
        record.bluetoothUsed = same(StartDeviceType::kBluetooth);
        record.wlanUsed = same(StartDeviceType::kWlan);
        record.gpsUsed = same(StartDeviceType::kGps);
        record.bluetoothDeviceType = common;
        record.wlanDeviceType = common;
        record.gpsDeviceType = common;
    }

    const char* typeName = ReturnedCalls().VANTIX_Common_GetInstrumentTypeName(
        static_cast<int>(m_handleId), static_cast<unsigned int>(type));
    // Gives printf a real string in each case: "NULL" stands for an unused radio as well as for a
    // type without a name. The FR2 line always shows "NULL", since nrFr2Used is not set in this
    // method.
    auto nameIf = [typeName](uint8_t used) {
        return used != 0 && typeName != nullptr ? typeName : "NULL";
    };
    LogAt(LOG_LEVEL_PLAIN, "GGE Device Type:     %s", nameIf(record.ggeUsed));
    LogAt(LOG_LEVEL_PLAIN, "WCDMA Device Type:   %s", nameIf(record.wcdmaUsed));
    LogAt(LOG_LEVEL_PLAIN, "TDSCDMA Device Type: %s", nameIf(record.tdscdmaUsed));
    LogAt(LOG_LEVEL_PLAIN, "LTE Device Type: %s", nameIf(record.lteUsed));
    LogAt(LOG_LEVEL_PLAIN, "NR Device Type: %s", nameIf(record.nrUsed));
    LogAt(LOG_LEVEL_PLAIN, "NR FR2 Device Type: %s", nameIf(record.nrFr2Used));
    LogAt(LOG_LEVEL_PLAIN, "C2K Device Type:   %s", nameIf(record.c2kUsed));
    LogAt(LOG_LEVEL_PLAIN, "BlueTooth Device Type: %s", nameIf(record.bluetoothUsed));
    LogAt(LOG_LEVEL_PLAIN, "WLAN Device Type:   %s", nameIf(record.wlanUsed));
    LogAt(LOG_LEVEL_PLAIN, "GPS Device Type:   %s", nameIf(record.gpsUsed));

    // The generation is looked up only for a radio in use; otherwise the field stays 0. This has
    // to follow the used fields set above.
    if (record.lteUsed != 0) {
        record.lteModemGeneration = GetModemGenerationByLteCapability();
    }
    if (record.nrUsed != 0) {
        record.nrModemGeneration = GetModemGenerationByNrCapability();
    }
    record.cfgPath = cfg.Path(StartConfigImage::kCfgPath);
    record.viHandle = 0;
    record.handle = this;
    record.logSink = &QUORCalibrationLibrary_HANDLE::InstrumentLogSink;
    record.abortQuery = &QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery;
    return &record;
}

// Called by the instrument library with the handle stored in the record. The lines get the GPIB
// level and with it the "[GPIB] " tag. The result is 0 whether or not the line could be logged.
int QUORCalibrationLibrary_HANDLE::InstrumentLogSink(void* handle, const char* format,
                                                     va_list args) {
    if (handle == nullptr || format == nullptr) {
        return 0;
    }
    // The instrument library's own code called us: nothing may pass back into it.
    try {
        static_cast<QUORCalibrationLibrary_HANDLE*>(handle)->LogFormatted(LOG_LEVEL_GPIB, format,
                                                                          args);
    } catch (...) {
    }
    return 0;
}

// The pointer is cast back without a check, so it has to be the handle that the record was built
// with.
int QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery(void* handle) {
    return IsUserTerminate(static_cast<QUORCalibrationLibrary_HANDLE*>(handle));
}

// Connects the instrument in a fixed order: occupy the handler, initialize with the record, then
// reset if asked. The first step that fails is logged and thrown as a CQuorErrorStatus, and the
// later steps are not run.
void InitializeRCT(uint32_t handleId, S_INSTRUMENT_START_RECORD* record, uint8_t resetInstrument) {
    static const char* const kName = "InitializeRCT";
    Log(handleId, "InitializeRCT()");
    const int id = static_cast<int>(handleId);
    // Prepared once for the whole function: the failing step only adds its detail, or replaces the
    // code.
    CQuorErrorStatus status = ConnectionError();
    if (record == nullptr) {
        status.SetDetail(ErrorDetailNullPointer("S_INSTRUMENT_START_RECORD").c_str());
        LogAndThrow(handleId, kName, status);
    }

    // The address is only shown: the instrument library reads its own settings from the CFG
    // file named in the record.
    TIniFile cfg(record->cfgPath);
    // The name shown is that of the GGE device type, even if the run uses other radios.
    const char* typeName =
        ReturnedCalls().VANTIX_Common_GetInstrumentTypeName(id, record->ggeDeviceType);
    char key[64];
    // The DUT index counts from 0 and the keys from 1: index 0 reads "DUT1 GPIB Address", index 3
    // reads "DUT4 GPIB Address".
    const int keyLength = std::snprintf(key, sizeof key, "DUT%u GPIB Address",
                                        static_cast<unsigned>(record->dutIndex) + 1u);
    // The default address is shown when the key could not be formed, and is also the fallback
    // handed to the CFG read.
    const std::string address =
        keyLength > 0 && static_cast<size_t>(keyLength) < sizeof key
            ? cfg.ReadString("Instrument Address Setting", key, "GPIB0::20::INSTR")
            : std::string("GPIB0::20::INSTR");
    LogInfo(handleId, "Connect to instrument:%s, IpAddress=%s", typeName != nullptr ? typeName : "",
            address.c_str());

    if (!AnsweredCalls().VANTIX_OccupyHandler(id)) {
        status.SetDetail("VANTIX_OccupyHandler fail");
        LogAndThrow(handleId, kName, status);
    }
    if (!AnsweredCalls().VANTIX_Common_Initialize_r(id, record, sizeof *record)) {
        S_INSTRUMENT_ERROR_STATUS_RECORD lastError{};
        // The instrument's own error takes the place of the general 5001 when it can be fetched.
        // If not, 5001 stays and the detail points to the log.
        if (AnsweredCalls().VANTIX_Common_GetLastError_r(id, &lastError)) {
            S_ERROR_STATUS_RECORD copy;
            // A byte copy moves the error into the library's own type without reading one struct
            // through a pointer to the other.
            std::memcpy(&copy, &lastError, sizeof copy);
            status.CopyFromStatusRecord(copy);
        } else {
            status.SetDetail("Please check the log.");
        }
        LogAndThrow(handleId, kName, status);
    }
    // The reset call is made only when requested, and its failure has its own code, 5010, so it
    // can be told from a failed connection.
    if (resetInstrument != 0 && !AnsweredCalls().VANTIX_Common_Reset_r(id)) {
        status.SetError(kInstrumentResetFailed, "");
        LogAndThrow(handleId, kName, status);
    }
}

// Answers from the multi-DUT mode and the item's lock scope. Mode 2 gives false for all items.
// Mode 3 gives false for an item with scope kPerCommand and true for the others. In the remaining
// modes, such as 0 or 1, the scope is not looked at and the answer is true.
bool InstrumentConnection::CheckInstrumentStateForItem(uint32_t handleId,
                                                       InstrumentLockScope itemLock,
                                                       HandleLogger& logger) {
    unsigned mode = 0;
    const int result =
        ReturnedCalls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(handleId), &mode);
    // Without a known mode no answer is given: the failed query is logged through the logger
    // passed in and thrown as 5001, with the call's name and result as the detail.
    if (result != 0) {
        CQuorErrorStatus status(
            kInstrumentFailed, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
            ErrorDetailCommand("VANTIX_Common_GetMultiDutTestMode_r", result).c_str());
        logger.LogAt(LOG_LEVEL_ERROR, "%s() %s",
                     "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                     "CheckInstrumentStateForItem",
                     status.GetStatusText());
        throw status;
    }
    if (mode == kMultiDutModeSharedLock) {
        return false;
    }
    if (mode == kMultiDutModeSplitPasses) {
        return itemLock != InstrumentLockScope::kPerCommand;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
