#include "items/base/tdscdma/tdscdma_calibration_interface.h"

#include <cstring>
#include <exception>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr const char kDriverName[] =
    "QUORCalibrationLibrary::ITdscdmaCalibrationInterface::RunCalibration";
constexpr uint32_t kInfoStart = 1;
constexpr uint32_t kInfoSuccess = 2;

struct UarfcnRange {
    uint16_t low;
    uint16_t high;
};
// The NV band 0 parts of bands A, B, C and F, in that order.
constexpr uint32_t kNvBand0Bands[] = {0, 1, 2, 5};
constexpr UarfcnRange kNvBand0Ranges[] = {{9504, 9596}, {9254, 9546}, {9554, 9646}, {9404, 9596}};
// The own NV band of bands A, B, D and E.
struct OwnRange {
    uint32_t band;
    uint32_t nvBand;
    UarfcnRange range;
};
constexpr OwnRange kOwnRanges[] = {
    {0, 1, {10054, 10121}}, {1, 2, {9654, 9946}}, {3, 3, {12854, 13096}}, {4, 4, {11504, 11996}}};

// Bits 0 to 5 select bands A to F; "default" in the first key reads the legacy key. The
// mask is kept in 16 bits: a wider value is refused, it would lose its high bits unseen.
constexpr ConfigRow kBandConfigRow{
    kTdscdmaCommonSection, "TDSCDMA_BAND_CONFIG", ConfigKind::kHexMask, "", 0, 0xFFFF, "default",
    "the bands A to F"};
constexpr ConfigRow kLegacyBandRow{
    kTdscdmaCommonSection, "TDSCDMA_BAND", ConfigKind::kHexMask, "", 0, 0xFFFF, "0x11",
    "the bands A to F"};

// A selection as its mask reads it: an empty one names no band (the item calibrates none);
// text that is no hexadecimal number is refused rather than read as no band.
uint16_t ReadBandSelection(ConfigReader& reader, const ConfigRow& row) {
    const std::string text = reader.Raw(row, nullptr);
    if (text.find_first_not_of(" \t") == std::string::npos) {
        return 0;
    }
    uint64_t value = 0;
    if (!ParseConfigHex(text, &value)) {
        reader.Refuse(row, nullptr, text, "not a hexadecimal number");
    }
    if (value > static_cast<uint64_t>(row.max)) {
        reader.Refuse(row, nullptr, text, "wider than the 16-bit band mask");
    }
    return static_cast<uint16_t>(value);
}

// Legacy layout: bits 0 to 3 stay, bits 4 and 5 trade places, higher bits are dropped.
uint16_t ConvertLegacyBandMask(uint16_t legacy) {
    return static_cast<uint16_t>((legacy & 0x0F) | ((legacy & 0x20) >> 1) | ((legacy & 0x10) << 1));
}

// A value of the CFG or of the INI of initial values that a configuration row refused: the
// run is told which key, with the file's own code, rather than the catch-all's 30.
bool IsConfigurationRefusal(const IItemHandle& owner, int32_t code) {
    for (const TIniFile* file : {owner.GetCfg(), owner.GetIni()}) {
        if (file != nullptr && file->RefusalCode() != 0 && file->RefusalCode() == code) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool RunReportingToHandle(IItemHandle& owner, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const CQuorErrorStatus& status) {
        owner.ReportErrorStatus(status);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        owner.ReportStatusCode(code);
    }
    return false;
}

bool ITdscdmaCalibrationInterface::RunReportingToHandle(const std::function<void()>& step) {
    return QUORCalibrationLibrary::RunReportingToHandle(*m_owner, step);
}

void ITdscdmaCalibrationInterface::ReportErrorToHandle(const CQuorErrorStatus& status) {
    m_owner->ReportErrorStatus(status);
}

ITdscdmaCalibrationInterface::ITdscdmaCalibrationInterface(IItemHandle* owner, uint32_t handleId,
                                                           bool /*constructVirtualBases*/)
    : ICalibrationInterface(owner, handleId), ITdscdmaInterface(owner, &m_errorStatus, false) {
    m_displayName = nullptr;
    m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
}

ITdscdmaCalibrationInterface::~ITdscdmaCalibrationInterface() = default;

void ITdscdmaCalibrationInterface::GetCalibrationBand() {
    TIniFile* cfg = m_owner->GetCfg();
    ConfigReader reader(cfg, m_errorStatus);
    const std::string config = reader.Raw(kBandConfigRow, nullptr);
    if (config == "default") {
        const uint16_t mask = ReadBandSelection(reader, kLegacyBandRow);
        Log(m_handleId,
            "ITdscdmaCalibrationInterface::GetCalibrationBand() User input legacy band config "
            "(0x%X)",
            mask);
        m_bandMask = ConvertLegacyBandMask(mask);
    } else {
        m_bandMask = ReadBandSelection(reader, kBandConfigRow);
    }
    Log(m_handleId,
        "ITdscdmaCalibrationInterface::GetCalibrationBand() Converted band config (0x%X)",
        m_bandMask);
}

void ITdscdmaCalibrationInterface::Get_NvFreqRangeSupport(TdscdmaNvFreqRangeRecord* record) const {
    const uint16_t support = TdscdmaCapability().bandSupport;
    Log(m_handleId, "ITdscdmaCalibrationInterface::Get_NvFreqRangeSupport: UeBandSupport (%X)",
        support);
    std::memset(record, 0, sizeof *record);
    for (const OwnRange& own : kOwnRanges) {
        if ((support >> own.band & 1u) != 0) {
            record->low[own.nvBand] = own.range.low;
            record->high[own.nvBand] = own.range.high;
        }
    }
    for (size_t i = 0; i < sizeof kNvBand0Bands / sizeof kNvBand0Bands[0]; ++i) {
        if ((support >> kNvBand0Bands[i] & 1u) == 0) {
            continue;
        }
        if (record->low[0] == 0 || record->low[0] > kNvBand0Ranges[i].low) {
            record->low[0] = kNvBand0Ranges[i].low;
        }
        if (record->high[0] == 0 || record->high[0] < kNvBand0Ranges[i].high) {
            record->high[0] = kNvBand0Ranges[i].high;
        }
    }
}

void ITdscdmaCalibrationInterface::OutputRfChipId(const char* section) {
    Log(m_handleId, "ITdscdmaCalibrationInterface::OutputRfChipId(): section [%s]",
        section != nullptr ? section : "");
}

void ITdscdmaCalibrationInterface::RunAttempts() {
    IItemHandle& owner = *m_owner;
    int32_t retry =
        ReadRetryCount(owner, kShareLibrarySettings, "Calibration Retry Count", m_errorStatus);
    if (retry == 0 &&
        ReadCfgInteger(owner, "Instrument Address Setting", "Special Setting", 0) != 0) {
        retry = 2;
    }
    Log(m_handleId, "Total(ITdscdmaCalibrationInterface) try count[%d]", retry + 1);
    RaiseInfo(kInfoStart);
    Log(m_handleId, "%s() %s", kDriverName, m_infoStatus.GetStatusText());
    LogBanner(m_startBanner);
    const bool needLock = owner.CheckInstrumentStateForItem(GetInstrumentLockScope());
    bool failed = true;
    for (int32_t attempt = 0; attempt <= retry; ++attempt) {
        try {
            MarkSyncAndLock(*this, false, ITEM_INDEX_CALIBRATION, m_errorStatus);
            // A lock not taken is the driver's 5011.
            if (needLock && !AnsweredCalls(LogLockRefusal(m_handleId))
                                 .VANTIX_Instrument_LOCK_r(static_cast<int>(m_handleId))) {
                m_errorStatus.SetError(5011, kDriverName);
                throw m_errorStatus;
            }
            ParseCalibrationConfigWithTimeSpan();
            Log(m_handleId, "Write NVRAM intial value start");
            PopulateInitialValuesWithTimeSpan();
            Log(m_handleId, "Write NVRAM intial value end");
            InitTdscdmaRf(m_handleId);
            StartCalibrationWithTimeSpan();
            // The data are written before the check, in every attempt.
            Log(m_handleId, "Write NVRAM calibration data start");
            WriteCalibrationDataWithTimeSpan();
            SaveCalibrationDataFile(owner);
            Log(m_handleId, "Write NVRAM calibration data end");
            InitTdscdmaRf(m_handleId);
            StartCheckWithTimeSpan(0);
            if (needLock) {
                ReleaseInstrument(m_handleId);
            }
            failed = false;
            break;
        } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
            // Only a status code is retried; an error status (a refused lock, a failed phone
            // command) leaves at once for the catch-all, which frees the instrument.
            if (needLock) {
                ReleaseInstrument(m_handleId);
            }
            if (retry != 0) {
                LogError(m_handleId, "Got error code:[%d], Total retry count[%d], Retry index[%d]",
                         static_cast<int>(code), retry + 1, attempt);
            }
        }
    }
    if (failed) {
        // The attempts' codes are in their error lines; the run sees the catch-all's 30.
        m_errorStatus.SetError(3000, kDriverName);
        throw m_errorStatus;
    }
    RaiseInfo(kInfoSuccess);
    Log(m_handleId, "%s() %s", kDriverName, m_infoStatus.GetStatusText());
    LogBanner(m_endBanner);
}

uint32_t ITdscdmaCalibrationInterface::RunCalibration() {
    IItemHandle& owner = *m_owner;
    try {
        owner.SummaryLine("=========================%-50s Start=========================",
                          GetDisplayName());
        owner.SummaryLine("%-30s%-10s", "Item", "Time(s)");
        const CTimeSpanRecorder item(owner, CTimeSpanRecorder::Kind::kItem, GetDisplayName());
        RunAttempts();
        owner.SummaryLine("=========================%-50s End=========================",
                          GetDisplayName());
        return 0;
    } catch (const CQuorErrorStatus& status) {
        if (IsConfigurationRefusal(owner, status.GetCode())) {
            owner.ReportErrorStatus(status);
            owner.AddErrorStatusReport(status);
            ReleaseInstrument(m_handleId);
            return 1;
        }
        // Any other error status (one of an attempt, the 3000 of attempts all failed) is not
        // the driver's own: the run sees the catch-all's 30.
        EndUnhandled();
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        owner.ReportStatusCode(code);
        owner.AddStatusCodeErrorReport(code);
    } catch (const std::exception& exception) {
        owner.ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        owner.AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        LogFatal(m_handleId, "ITdscdmaCalibrationInterface::RunCalibration() %s", exception.what());
        ReleaseInstrument(m_handleId);
    } catch (...) {
        EndUnhandled();
    }
    return 1;
}

void ITdscdmaCalibrationInterface::EndUnhandled() {
    m_owner->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
    m_owner->AddStatusCodeErrorReport(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
    LogFatal(m_handleId, "ITdscdmaCalibrationInterface::RunCalibration() Not handled exceptions!");
    ReleaseInstrument(m_handleId);
}

void ITdscdmaCalibrationInterface::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    LogError(ICommonInterface::GetHandleId(), "%s", m_errorStatus.GetDetail());
    throw m_errorStatus;
}

}  // namespace QUORCalibrationLibrary
