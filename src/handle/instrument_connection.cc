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
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kInstrumentFailed = 5001;
constexpr int32_t kInstrumentResetFailed = 5010;
// Ends the list of device types of the test-with-frequency record early.
constexpr int32_t kDeviceTypeListEnd = -999;

static_assert(sizeof(S_INSTRUMENT_ERROR_STATUS_RECORD) == sizeof(S_ERROR_STATUS_RECORD),
              "the instrument's last error has the layout of the library's error record");

CQuorErrorStatus ConnectionError() {
    return CQuorErrorStatus(kInstrumentFailed, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE,
                            RAT_INDEX_GENERAL, nullptr);
}

[[noreturn]] void LogAndThrow(uint32_t handleId, const char* name, const CQuorErrorStatus& status) {
    LogError(handleId, "%s() %s", name, status.GetStatusText());
    throw status;
}

}  // namespace

S_INSTRUMENT_START_RECORD* QUORCalibrationLibrary_HANDLE::BuildInstrumentStartRecord(
    uint32_t viHandle) {
    const StartConfigImage& cfg = m_startConfig;
    auto any = [&cfg](std::initializer_list<size_t> offsets) {
        for (const size_t offset : offsets) {
            if (cfg.Flag(offset)) {
                return true;
            }
        }
        return false;
    };
    auto anyIn = [&cfg](size_t first, size_t last) {
        for (size_t offset = first; offset <= last; ++offset) {
            if (cfg.Flag(offset)) {
                return true;
            }
        }
        return false;
    };
    const bool gpsCoClock = cfg.Flag(0xE4) && cfg.Byte(0xE5) == 0;
    const bool lteCoTmsSolution = cfg.Flag(0xE4) && cfg.Byte(0xE5) == 1;

    S_INSTRUMENT_START_RECORD& record = m_instrumentRecord;
    record = S_INSTRUMENT_START_RECORD{};
    record.dutIndex = cfg.DutIndex();
    record.cfgPath = cfg.Path(StartConfigImage::kCfgPath);
    record.ggeDeviceType = cfg.U32(0x24);
    record.wcdmaDeviceType = cfg.U32(0x28);
    record.tdscdmaDeviceType = cfg.U32(0x2C);

    // TADC, FHC and two-port calibration run without the instrument.
    record.ggeUsed = any({0x79, 0x7C, 0x84, 0x7E, 0x7F, 0x85, 0x81, 0x80, 0x7A, 0x7B, 0x7D, 0x8A,
                          0xE6, 0xE2, 0xE3}) ||
                     anyIn(0x8C, 0x8F) || gpsCoClock;
    record.wcdmaUsed = any({0x91, 0x92, 0x93, 0x94, 0xDC, 0xDD}) || anyIn(0x9A, 0x9F);
    record.tdscdmaUsed = any({0xA1, 0xA2, 0xA3, 0xA4, 0xDE, 0xDF}) || anyIn(0xA7, 0xAB);

    // NR calibration items measure through the LTE instrument as well.
    const bool nrCalibration = any({0x3C, 0x3D, 0x45, 0x46, 0x44, 0x40});
    const bool lteUsed =
        any({0xAD, 0xAE, 0xAF, 0xB0, 0xBA, 0xBB, 0xB9, 0xB6, 0xE7, 0xBC, 0xBD, 0xD6, 0xD7}) ||
        lteCoTmsSolution || nrCalibration;
    record.lteDeviceType = -1;
    if (lteUsed) {
        record.lteUsed = 1;
        record.lteDeviceType = static_cast<int32_t>(cfg.U32(0x30));
        record.lteModemGeneration = GetModemGenerationByLteCapability();
    }
    const bool nrUsed = nrCalibration || any({0x49, 0x4A, 0xD8, 0xD9, 0x47, 0x48, 0xE8});
    record.nrDeviceType = -1;
    if (nrUsed) {
        record.nrUsed = 1;
        record.nrDeviceType = static_cast<int32_t>(cfg.U32(0x34));
        record.nrModemGeneration = GetModemGenerationByNrCapability();
    }
    record.nrFr2DeviceType = -1;
    if (any({0x5A, 0x5B, 0xDA, 0xDB})) {
        record.nrFr2Used = 1;
        record.nrFr2DeviceType = static_cast<int32_t>(cfg.U32(0x38));
    }
    record.c2kDeviceType = -1;
    if (any({0xC1, 0xC2, 0xC3, 0xC4, 0xE0, 0xE1}) || anyIn(0xCA, 0xCC)) {
        record.c2kUsed = 1;
        record.c2kDeviceType = static_cast<int32_t>(cfg.U32(0x60));
    }
    record.bluetoothUsed = any({0xCE, 0xD2, 0xD3}) ? 1 : 0;
    record.wlanUsed = any({0xCF, 0xD1, 0xD4}) ? 1 : 0;
    record.gpsUsed = cfg.Flag(0xD0) ? 1 : 0;
    record.bluetoothDeviceType = cfg.U32(0x64);
    record.wlanDeviceType = cfg.U32(0x68);
    record.gpsDeviceType = cfg.U32(0x6C);

    record.viHandle = viHandle;
    record.handle = this;
    record.logSink = &QUORCalibrationLibrary_HANDLE::InstrumentLogSink;
    record.abortQuery = &QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery;
    return &record;
}

S_INSTRUMENT_START_RECORD* QUORCalibrationLibrary_HANDLE::GetInstrumentControlWithoutTestItem() {
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
        "GetInstrumentControlWithoutTestItem";
    const StartConfigImage& cfg = m_startConfig;
    const int32_t types[] = {
        static_cast<int32_t>(cfg.U32(0x24)), static_cast<int32_t>(cfg.U32(0x28)),
        static_cast<int32_t>(cfg.U32(0x2C)), static_cast<int32_t>(cfg.U32(0x30)),
        static_cast<int32_t>(cfg.U32(0x34)), static_cast<int32_t>(cfg.U32(0x60)),
        static_cast<int32_t>(cfg.U32(0x64)), static_cast<int32_t>(cfg.U32(0x6C)),
        static_cast<int32_t>(cfg.U32(0x68)), kDeviceTypeListEnd,
    };
    size_t end = 0;
    while (types[end] != kDeviceTypeListEnd) {
        ++end;
    }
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
        for (size_t i = at + 1; i < end; ++i) {
            if (types[i] > 0 && types[i] != type) {
                CQuorErrorStatus status = ConnectionError();
                status.SetDetail("Instrument type of different RAT are different.");
                LogAndThrow(m_handleId, kName, status);
            }
        }
    }

    auto same = [&cfg, type](size_t offset) {
        return static_cast<int32_t>(cfg.U32(offset)) == type ? 1 : 0;
    };
    S_INSTRUMENT_START_RECORD& record = m_instrumentRecord;
    record = S_INSTRUMENT_START_RECORD{};
    record.dutIndex = cfg.DutIndex();
    const uint32_t common = static_cast<uint32_t>(type);
    record.ggeDeviceType = common;
    record.ggeUsed = same(0x24);
    record.wcdmaDeviceType = common;
    record.wcdmaUsed = same(0x28);
    record.tdscdmaDeviceType = common;
    record.tdscdmaUsed = same(0x2C);
    record.c2kDeviceType = type;
    record.c2kUsed = same(0x60);
    if (type > 0) {
        record.lteDeviceType = type;
        record.lteUsed = same(0x30) | same(0x34);
        record.nrDeviceType = type;
        record.nrUsed = same(0x34);
        record.bluetoothUsed = same(0x64);
        record.wlanUsed = same(0x68);
        record.gpsUsed = same(0x6C);
        record.bluetoothDeviceType = common;
        record.wlanDeviceType = common;
        record.gpsDeviceType = common;
    }

    const char* typeName = platform::VANTIX_Common_GetInstrumentTypeName(
        static_cast<int>(m_handleId), static_cast<unsigned int>(type));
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

int QUORCalibrationLibrary_HANDLE::InstrumentAbortQuery(void* handle) {
    return IsUserTerminate(static_cast<QUORCalibrationLibrary_HANDLE*>(handle));
}

void InitializeRCT(uint32_t handleId, S_INSTRUMENT_START_RECORD* record, uint8_t resetInstrument) {
    static const char* const kName = "InitializeRCT";
    Log(handleId, "InitializeRCT()");
    const int id = static_cast<int>(handleId);
    CQuorErrorStatus status = ConnectionError();
    if (record == nullptr) {
        status.SetDetail(ErrorDetailNullPointer("S_INSTRUMENT_START_RECORD").c_str());
        LogAndThrow(handleId, kName, status);
    }

    // The address is only shown: the instrument library reads its own settings from the CFG
    // file named in the record.
    TIniFile cfg(record->cfgPath);
    const char* typeName = platform::VANTIX_Common_GetInstrumentTypeName(id, record->ggeDeviceType);
    char key[64];
    const int keyLength = std::snprintf(key, sizeof key, "DUT%u GPIB Address",
                                        static_cast<unsigned>(record->dutIndex) + 1u);
    const std::string address =
        keyLength > 0 && static_cast<size_t>(keyLength) < sizeof key
            ? cfg.ReadString("Instrument Address Setting", key, "GPIB0::20::INSTR")
            : std::string("GPIB0::20::INSTR");
    LogInfo(handleId, "Connect to instrument:%s, IpAddress=%s", typeName != nullptr ? typeName : "",
            address.c_str());

    if (platform::VANTIX_OccupyHandler(id) != 0) {
        status.SetDetail("VANTIX_OccupyHandler fail");
        LogAndThrow(handleId, kName, status);
    }
    if (platform::VANTIX_Common_Initialize_r(id, record, sizeof *record) != 0) {
        S_INSTRUMENT_ERROR_STATUS_RECORD lastError{};
        if (platform::VANTIX_Common_GetLastError_r(id, &lastError) == 0) {
            S_ERROR_STATUS_RECORD copy;
            std::memcpy(&copy, &lastError, sizeof copy);
            status.CopyFromStatusRecord(copy);
        } else {
            status.SetDetail("Please check the log.");
        }
        LogAndThrow(handleId, kName, status);
    }
    if (resetInstrument != 0 && platform::VANTIX_Common_Reset_r(id) != 0) {
        status.SetError(kInstrumentResetFailed, "");
        LogAndThrow(handleId, kName, status);
    }
}

}  // namespace QUORCalibrationLibrary
