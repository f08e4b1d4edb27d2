#include "handle/library_handle.h"

#include <cstring>
#include <exception>

#include "foundation/portable/scoped_lock.h"
#include "foundation/status/error_detail.h"
#include "handle/status_codes/status_code_table.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Multi-DUT test modes of the instrument library.
constexpr unsigned kMultiDutModeSharedLock = 2;
constexpr unsigned kMultiDutModeSplitPasses = 3;
constexpr int32_t kInstrumentFailed = 5001;

// The RAT bits of the RAT maps in the MMRF and GSM/EDGE capability words.
uint32_t RatMapBits(E_RAT_INDEX_T rat) {
    switch (rat) {
        case RAT_INDEX_GSM:
            return 0x01;
        case RAT_INDEX_TDSCDMA:
            return 0x02;
        case RAT_INDEX_C2K:
            return 0x04;
        case RAT_INDEX_WCDMA:
            return 0x08;
        case RAT_INDEX_LTE:
            return 0x30;
        case RAT_INDEX_NR:
            return 0x40;
        default:
            return 0;
    }
}

// The 16-bit word at a byte offset of a record.
template <typename Record>
uint16_t WordAt(const Record& record, size_t offset) {
    static_assert(sizeof(Record) >= 2);
    uint16_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof word);
    return word;
}

const S_LTE_UE_CAPABILITY_RECORD& ZeroLteRecord() {
    static const S_LTE_UE_CAPABILITY_RECORD record{};
    return record;
}

static_assert(sizeof(StatusCodeRecord) == sizeof(S_STATUS_RECORD) &&
                  offsetof(StatusCodeRecord, type) == offsetof(S_STATUS_RECORD, statusType) &&
                  offsetof(StatusCodeRecord, text) == offsetof(S_STATUS_RECORD, statusText),
              "table records are handed out as status records");
static_assert(sizeof(NewStatusCodeRecord) == sizeof(S_NEW_STATUS_CODE_RECORD) &&
                  offsetof(NewStatusCodeRecord, newCode) ==
                      offsetof(S_NEW_STATUS_CODE_RECORD, newStatusCode) &&
                  offsetof(NewStatusCodeRecord, text) ==
                      offsetof(S_NEW_STATUS_CODE_RECORD, statusText),
              "new-code rows are handed out as exported rows");

}  // namespace

QUORCalibrationLibrary_HANDLE::QUORCalibrationLibrary_HANDLE()
    : m_lastStatus{},
      m_lastError{},
      m_logIntegrationRecord{},
      m_formatBuffer(new char[kFormatBufferSize]) {
    m_formatBuffer[0] = '\0';
    ResetHandleState();
}

QUORCalibrationLibrary_HANDLE::~QUORCalibrationLibrary_HANDLE() {
    // The reset's steps without building new target information for a handle that ends.
    CloseFiles();
    DropTargetInformation();
    ReleaseConfiguration();
}

void QUORCalibrationLibrary_HANDLE::ResetHandleState() {
    m_singleThreadStatusCallback = nullptr;
    m_errorStatusCallback = nullptr;
    m_multiThreadStatusCallback = nullptr;
    m_callerStatusRecord = nullptr;
    m_carkitSwitchHandler = nullptr;
    m_carkitSwitchContext = nullptr;
    m_reportCallback = nullptr;
    m_reportContext = nullptr;

    m_startConfig.Clear();
    m_stopFlag = nullptr;
    SetLogPath(nullptr);  // under the log lock: a refused call may be logging meanwhile

    m_reserved = 0;
    m_free = 1;

    CloseFiles();
    {
        CScopedLock lock(&m_logLock);
        m_pendingLines.clear();
    }
    ResetTargetInfo();
    ReleaseConfiguration();

    // A slot whose last run found no modem asks again for the next phone; a known generation
    // is kept for the life of the library.
    if (m_modemGenerationKnown != 0 && m_modemGeneration == 0) {
        m_modemGenerationKnown = 0;
    }
}

void QUORCalibrationLibrary_HANDLE::ResetTargetInfo() {
    const TargetInformationFactory factory = CurrentTargetInformationFactory();
    std::unique_ptr<ITargetInformation> fresh;
    try {
        fresh = factory != nullptr ? factory(*this) : nullptr;
    } catch (...) {
        // The resets run where nothing may pass (occupying and releasing a slot); the first
        // capability question builds it again, inside the run's error handling.
        fresh.reset();
    }
    m_targetInformation.swap(fresh);
}

void QUORCalibrationLibrary_HANDLE::DropTargetInformation() {
    m_targetInformation.reset();
}

ITargetInformation* QUORCalibrationLibrary_HANDLE::TargetInformation() {
    if (m_targetInformation == nullptr) {
        if (const TargetInformationFactory factory = CurrentTargetInformationFactory()) {
            m_targetInformation = factory(*this);
        }
    }
    return m_targetInformation.get();
}

void QUORCalibrationLibrary_HANDLE::ReleaseConfiguration() {
    m_cfg.reset();
    m_ini.reset();
    m_calibrationResult.reset();
    m_golden.reset();
}

void QUORCalibrationLibrary_HANDLE::CloseFiles() {
    CloseLogFile();
    if (m_reportFile != nullptr) {
        std::fclose(m_reportFile);
        m_reportFile = nullptr;
    }
    if (m_velmarionReportFile != nullptr) {
        std::fclose(m_velmarionReportFile);
        m_velmarionReportFile = nullptr;
    }
}

void QUORCalibrationLibrary_HANDLE::CloseLogFile() {
    CScopedLock lock(&m_logLock);
    if (m_logFile != nullptr) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
}

uint8_t QUORCalibrationLibrary_HANDLE::GetModemGenerationByLteCapability() {
    try {
        const uint32_t word =
            GetLteUeCapability()->capability.calibrationItems[kLteItemGenerationVersion];
        return IsCapable(word) ? static_cast<uint8_t>(CapabilityValue(word)) : 0;
    } catch (...) {
        LogAt(LOG_LEVEL_ERROR, "%s() GetLteUeCapability failed, return invalid generation!",
              "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
              "GetModemGenerationByLteCapability");
        return 0;
    }
}

uint8_t QUORCalibrationLibrary_HANDLE::GetModemGenerationByNrCapability() {
    try {
        S_NR_UE_CAPABILITY_RECORD record{};
        const uint32_t word =
            GetNrUeCapability(&record)->capability.calibrationItems[kNrItemGenerationVersion];
        return IsCapable(word) ? static_cast<uint8_t>(CapabilityValue(word)) : 0;
    } catch (...) {
        LogAt(LOG_LEVEL_ERROR, "%s() GetNrUeCapability failed, return invalid generation!",
              "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
              "GetModemGenerationByNrCapability");
        return 0;
    }
}

uint8_t QUORCalibrationLibrary_HANDLE::GetModemGenerationByCapability() {
    if (m_modemGenerationKnown != 0) {
        return m_modemGeneration;
    }
    try {
        if (IsRatSupported(RAT_INDEX_LTE)) {
            uint8_t generation = GetModemGenerationByLteCapability();
            MapModemGeneration(0, &generation);
            m_modemGeneration = generation;
        } else if (IsRatSupported(RAT_INDEX_NR)) {
            uint8_t generation = GetModemGenerationByNrCapability();
            MapModemGeneration(1, &generation);
            m_modemGeneration = generation;
        }
    } catch (...) {
        LogAt(LOG_LEVEL_WARNING, "%s() failed, modem may not be available!",
              "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
              "GetModemGenerationByCapability");
        m_modemGeneration = 0;
    }
    m_modemGenerationKnown = 1;
    return m_modemGeneration;
}

bool QUORCalibrationLibrary_HANDLE::MapModemGeneration(uint32_t source, uint8_t* generation) {
    switch (source) {
        case 0:
            if (*generation > 7) {
                *generation = 0;
            }
            return true;
        case 1:
            *generation = (*generation >= 1 && *generation <= 3) ? *generation + 4 : 0;
            return true;
        default:
            return false;
    }
}

S_PLATFORM_SUPPORT_INFO* QUORCalibrationLibrary_HANDLE::GetPlatformSupportInfo(
    S_PLATFORM_SUPPORT_INFO* info) {
    *info = S_PLATFORM_SUPPORT_INFO{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetPlatformSupportInfo(info);
    }
    return info;
}

void QUORCalibrationLibrary_HANDLE::SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) {
    if (ITargetInformation* target = TargetInformation()) {
        target->SetPlatformSupportInfo(info);
    }
}

S_GGE_UE_CAPABILITY* QUORCalibrationLibrary_HANDLE::GetGgeUeCapability(
    S_GGE_UE_CAPABILITY* capability) {
    *capability = S_GGE_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetGgeUeCapability(capability);
    }
    return capability;
}

S_GGE_CAL_SEQ_INFO* QUORCalibrationLibrary_HANDLE::GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) {
    *info = S_GGE_CAL_SEQ_INFO{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetGgeCalSeqInfo(info);
    }
    return info;
}

S_TDSCDMA_UE_CAPABILITY* QUORCalibrationLibrary_HANDLE::GetTdscdmaUeCapability(
    S_TDSCDMA_UE_CAPABILITY* capability) {
    *capability = S_TDSCDMA_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetTdscdmaUeCapability(capability);
    }
    return capability;
}

S_WCDMA_UE_CAPABILITY* QUORCalibrationLibrary_HANDLE::GetWcdmaUeCapability(
    S_WCDMA_UE_CAPABILITY* capability) {
    *capability = S_WCDMA_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetWcdmaUeCapability(capability);
    }
    return capability;
}

S_C2K_UE_CAPABILITY* QUORCalibrationLibrary_HANDLE::GetC2kUeCapability(
    S_C2K_UE_CAPABILITY* capability) {
    *capability = S_C2K_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetC2kUeCapability(capability);
    }
    return capability;
}

S_MMC2K_UE_CAPABILITY* QUORCalibrationLibrary_HANDLE::GetMmC2kUeCapability(
    S_MMC2K_UE_CAPABILITY* capability) {
    *capability = S_MMC2K_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetMmC2kUeCapability(capability);
    }
    return capability;
}

const S_LTE_UE_CAPABILITY_RECORD* QUORCalibrationLibrary_HANDLE::GetLteUeCapability() {
    if (ITargetInformation* target = TargetInformation()) {
        return target->GetLteUeCapability();
    }
    return &ZeroLteRecord();
}

S_NR_UE_CAPABILITY_RECORD* QUORCalibrationLibrary_HANDLE::GetNrUeCapability(
    S_NR_UE_CAPABILITY_RECORD* record) {
    *record = S_NR_UE_CAPABILITY_RECORD{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetNrUeCapability(record);
    }
    return record;
}

S_MMRF_UE_CAPABILITY* QUORCalibrationLibrary_HANDLE::GetMmrfUeCapability(
    S_MMRF_UE_CAPABILITY* capability) {
    *capability = S_MMRF_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetMmrfUeCapability(capability);
    }
    return capability;
}

CarkitMapRecord* QUORCalibrationLibrary_HANDLE::GetCarkitMapInfo(CarkitMapRecord* record) {
    *record = CarkitMapRecord{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetCarkitMapInfo(record);
    }
    return record;
}

MMTST_TAS_VERIFY_LIST_T QUORCalibrationLibrary_HANDLE::GetTasVerifyList(
    uint32_t rat, const std::vector<uint16_t>* bands) {
    if (ITargetInformation* target = TargetInformation()) {
        return target->GetTasVerifyList(rat, bands);
    }
    return MMTST_TAS_VERIFY_LIST_T{};
}

bool QUORCalibrationLibrary_HANDLE::IsRatSupported(E_RAT_INDEX_T rat) {
    const uint32_t bits = RatMapBits(rat);

    S_MMRF_UE_CAPABILITY mmrf;
    const uint32_t mmrfMap = GetMmrfUeCapability(&mmrf)->items[kMmrfItemRatmapSupportWm];
    if (IsCapable(mmrfMap)) {
        return (CapabilityValue(mmrfMap) & bits) != 0;
    }

    S_GGE_UE_CAPABILITY gge;
    const uint16_t ggeMap = GetGgeUeCapability(&gge)->calibrationItems[kGgeItemWorldModeIdInfo];
    if (IsCapable(ggeMap)) {
        return (CapabilityValue(ggeMap) & bits) != 0;
    }

    return IsRatSupportedByUeCapability(rat) != 0;
}

uint16_t QUORCalibrationLibrary_HANDLE::IsRatSupportedByUeCapability(E_RAT_INDEX_T rat) {
    switch (rat) {
        case RAT_INDEX_GSM: {
            S_GGE_UE_CAPABILITY record;
            return WordAt(*GetGgeUeCapability(&record), 0);
        }
        case RAT_INDEX_TDSCDMA: {
            S_TDSCDMA_UE_CAPABILITY record;
            return WordAt(*GetTdscdmaUeCapability(&record), 2);
        }
        case RAT_INDEX_C2K: {
            S_C2K_UE_CAPABILITY record;
            return WordAt(*GetC2kUeCapability(&record), 16);
        }
        case RAT_INDEX_WCDMA: {
            S_WCDMA_UE_CAPABILITY record;
            return WordAt(*GetWcdmaUeCapability(&record), 0);
        }
        case RAT_INDEX_LTE:
            return WordAt(GetLteUeCapability()->capability, 8);
        case RAT_INDEX_NR: {
            S_NR_UE_CAPABILITY_RECORD record;
            return WordAt(GetNrUeCapability(&record)->capability, 8);
        }
        default:
            return 0;
    }
}

bool QUORCalibrationLibrary_HANDLE::CheckInstrumentStateForItem(InstrumentLockScope itemLock) {
    unsigned mode = 0;
    const int result =
        platform::VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(m_handleId), &mode);
    if (result != 0) {
        CQuorErrorStatus status(
            kInstrumentFailed, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
            ErrorDetailCommand("VANTIX_Common_GetMultiDutTestMode_r", result).c_str());
        LogAt(LOG_LEVEL_ERROR, "%s() %s",
              "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::CheckInstrumentStateForItem",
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

void QUORCalibrationLibrary_HANDLE::RegisterLogCallback(
    QUORCalibrationLibrary_LOG_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_logCallback = callback;
    m_mtLogCallback = nullptr;
}

void QUORCalibrationLibrary_HANDLE::RegisterMultiThreadLogCallback(
    QUORCalibrationLibrary_MT_LOG_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_logCallback = nullptr;
    m_mtLogCallback = callback;
}

void QUORCalibrationLibrary_HANDLE::RegisterLogIntegrationCallback(
    QUORCalibrationLibrary_LogIntegration_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_logIntegrationCallback = callback;
}

void QUORCalibrationLibrary_HANDLE::RegisterCarkitSwitchHandler(
    void* context, QUORCalibrationLibrary_SwitchCarkitHandler fn) {
    m_carkitSwitchHandler = fn;
    m_carkitSwitchContext = context;
}

void QUORCalibrationLibrary_HANDLE::RegisterErrorStatusCallback(uint32_t userContext,
                                                                QUOR_Status_Callback callback) {
    CScopedLock lock(&m_logLock);
    m_errorStatusCallback = callback;
    m_userContext = userContext;
}

void QUORCalibrationLibrary_HANDLE::RegisterSingleThreadStatusCallback(
    QUORCalibrationLibrary_STATUS_CallBack callback) {
    m_singleThreadStatusCallback = callback;
    m_multiThreadStatusCallback = nullptr;
}

void QUORCalibrationLibrary_HANDLE::RegisterMultiThreadStatusCallback(
    uint32_t userContext, QUORCalibrationLibrary_MT_STATUS_CallBack callback) {
    CScopedLock lock(&m_logLock);
    m_singleThreadStatusCallback = nullptr;
    m_multiThreadStatusCallback = callback;
    m_userContext = userContext;
}

void QUORCalibrationLibrary_HANDLE::RegisterReportCallback(
    void* context, QUORCalibrationLibrary_Report_CallBack callback) {
    m_reportCallback = callback;
    m_reportContext = context;
}

void QUORCalibrationLibrary_HANDLE::GetCarkitSwitchHandler(
    void** context, QUORCalibrationLibrary_SwitchCarkitHandler* handler) {
    if (context != nullptr) {
        *context = m_carkitSwitchContext;
    }
    if (handler != nullptr) {
        *handler = m_carkitSwitchHandler;
    }
}

void QUORCalibrationLibrary_HANDLE::AddStructuralReport(const S_REPORT_ITEM_T* row) {
    if (m_reportCallback == nullptr) {
        return;
    }
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::AddStructuralReport";
    try {
        m_reportCallback(m_reportContext, const_cast<S_REPORT_ITEM_T*>(row));
    } catch (const std::exception& error) {
        LogAt(LOG_LEVEL_ERROR, "%s(): report callback function std exception: %s.", kName,
              error.what());
    } catch (...) {
        LogAt(LOG_LEVEL_ERROR, "%s(): report callback function unknown exception.", kName);
    }
}

S_ERROR_STATUS_RECORD* QUORCalibrationLibrary_HANDLE::GetLastQuorStatus() {
    LogAt(LOG_LEVEL_PLAIN, "%s(): statusCode: %d, itemName: %s, statusMsgbuf: %s, extraMsgbuf: %s",
          "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::GetLastQuorStatus",
          static_cast<int>(m_lastError.code), m_lastError.itemText, m_lastError.statusMessage,
          m_lastError.extraMessage);
    return &m_lastError;
}

const S_NEW_STATUS_CODE_RECORD* QUORCalibrationLibrary_HANDLE::GetLastQyxError2() {
    static const char* const kName =
        "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::GetLastQyxError2";
    LogAt(LOG_LEVEL_PLAIN,
          "%s(): QYX_LastError: m_eStatuCode = %d, m_eStatusType = %d, m_cErrorMsgbuf = %s", kName,
          static_cast<int>(m_lastStatus.statusCode), static_cast<int>(m_lastStatus.statusType),
          m_lastStatus.statusText);
    const uint32_t code = m_lastStatus.statusCode;
    const NewStatusCodeRecord* row = LookupNewStatusRecord(&code);
    LogAt(LOG_LEVEL_PLAIN,
          "%s(): status: m_eStatuCode = %d, m_new_eStatusCode = %d, m_cErrorMsgbuf = %s", kName,
          static_cast<int>(row->code), static_cast<int>(row->newCode), row->text);
    return reinterpret_cast<const S_NEW_STATUS_CODE_RECORD*>(row);
}

}  // namespace QUORCalibrationLibrary
