#include "caldata_operator/cal_data_operator.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "caldata_operator/cal_data_item_factories.h"
#include "foundation/common/string_conversion.h"
#include "foundation/log/quor_log.h"
#include "handle_view/status_code.h"
#include "platform/quor_core_self_cal_records.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kOperatorHelperName[] = "CCalDataOperator";
constexpr const char kCreateCalObject[] =
    "QUORCalibrationLibrary::CCalDataOperator::CreateCalObject";
constexpr const char kCreateGroupObjects[] =
    "QUORCalibrationLibrary::CCalDataOperator::CreateGroupObjects";
constexpr const char kCreateAllObjects[] =
    "QUORCalibrationLibrary::CCalDataOperator::CreateAllObjects";
constexpr const char kGetTargetCount[] =
    "QUORCalibrationLibrary::CCalDataOperator::GetTargetCalDataItemCount";
constexpr const char kGetFileCount[] =
    "QUORCalibrationLibrary::CCalDataOperator::GetFileCalDataItemCount";
constexpr const char kGetTargetArray[] =
    "QUORCalibrationLibrary::CCalDataOperator::GetTargetCalDataItemArray";
constexpr const char kGetFileArray[] =
    "QUORCalibrationLibrary::CCalDataOperator::GetFileCalDataItemArray";

constexpr unsigned int kFactoryEventTimeoutMs = 5000;
// One event: the calibration data was read or written.
constexpr FactoryEventReq kCalDataTransferredEvent{1, 4};

// Byte offset of the factory-event capability in the multi-mode RF record.
constexpr size_t kMmrfNotifyFactoryEvent = 412;

struct OperationTexts {
    const char* function;
    const char* start;
    const char* success;
    int32_t failureCode;
    const char* failureDetail;
    const char* failureLog;
};

constexpr OperationTexts kRead{"QUORCalibrationLibrary::CCalDataOperator::ReadFromTarget",
                               "Item read from target start.",
                               "Item read from target success.",
                               4002,
                               "Item read from target fail.",
                               "%s():Item:%s read from target fail!"};
constexpr OperationTexts kWrite{"QUORCalibrationLibrary::CCalDataOperator::WriteToTarget",
                                "Item write to target start.",
                                "Item write to target success.",
                                4003,
                                "Item write to target fail.",
                                "%s():Item:%s write to target fail!"};
constexpr OperationTexts kImport{"QUORCalibrationLibrary::CCalDataOperator::ImportFromFile",
                                 "Item import from file start.",
                                 "Item import from file success.",
                                 3001,
                                 "Item import from file fail.",
                                 "%s():Item:%s import from file fail!"};
constexpr OperationTexts kExport{"QUORCalibrationLibrary::CCalDataOperator::ExportToFile",
                                 "Item export to file start.",
                                 "Item export to file success.",
                                 3002,
                                 "Item export to file failed.",
                                 "%s():Item:%s export to file fail!"};

// The mask travels to the item's slots in their pointer-sized argument.
void* TargetMask(uint32_t mask) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(mask));
}
const char* FileMask(uint32_t mask) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(mask));
}

// The caller may raise the flag from another thread while the items run.
bool AbortRaised(const int32_t* flag) {
    return flag != nullptr && *static_cast<const volatile int32_t*>(flag) != 0;
}

void CopyText(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (text != nullptr) {
        std::strncpy(field, text, size - 1);
    }
}

}  // namespace

CCalDataOperator::CCalDataOperator(IItemHandle* owner, uint32_t handleId)
    : m_owner(owner), m_handleId(handleId) {}

CCalDataOperator::~CCalDataOperator() = default;

std::vector<uint32_t> CCalDataOperator::GetOperationMask(uint32_t id) {
    return {CalDataItemRowOf(id).mask};
}

std::unique_ptr<ICalibrationInterface> CCalDataOperator::NewCalObject(uint32_t id) {
    // The capability words are taken for every id, as a creation always has.
    const CalDataCreation creation(m_owner, m_handleId);
    const CalDataFactory make = CalDataFactoryOf(id);
    return make != nullptr ? make(creation) : nullptr;
}

void CCalDataOperator::CreateCalObject(uint32_t id) {
    if (id >= kCalDataItemCount || id == 1 || id == 14) {
        LogWarning(m_handleId, "%s(): Not Support CalItem:%d.", kCreateCalObject,
                   static_cast<int>(id));
        return;
    }
    std::unique_ptr<ICalibrationInterface> object = NewCalObject(id);
    if (object != nullptr) {
        m_objects[id].push_back(ItemObject{std::move(object), false});
    }
}

void CCalDataOperator::CreateGroupObjects(uint32_t first, uint32_t last) {
    if (first >= kCalDataItemCount || last >= kCalDataItemCount) {
        LogError(m_handleId, "%s(): illegal startTtem:%d, endItem:%d!", kCreateGroupObjects,
                 static_cast<int>(first), static_cast<int>(last));
        return;
    }
    for (uint32_t id = first; id <= last; ++id) {
        if (!m_objects[id].empty()) {
            continue;
        }
        const CalDataItemRow& row = CalDataItemRowOf(id);
        try {
            CreateCalObject(id);
            CQuorInfoStatus status(2, row.item, MODE_INDEX_NONE, row.rat,
                                   m_objects[id].empty() ? "Object Initialization Skip."
                                                         : "Object Initialization Success.");
            Report(status);
        } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
            CQuorErrorStatus status(static_cast<int32_t>(code), row.item, MODE_INDEX_NONE, row.rat,
                                    nullptr);
            LogError(m_handleId, "%s(): item:%d create fail!(%d)", kCreateGroupObjects,
                     static_cast<int>(id), static_cast<int>(code));
            Report(status);
        } catch (...) {
            CQuorErrorStatus status(3004, row.item, MODE_INDEX_NONE, row.rat,
                                    "Object Initialization Fail.");
            LogError(m_handleId, "%s(): item:%d create fail!", kCreateGroupObjects,
                     static_cast<int>(id));
            Report(status);
        }
    }
}

uint32_t CCalDataOperator::CreateAllObjects(TIniFile* ini) {
    CreateGroupObjects(0, 7);
    struct RatRange {
        E_RAT_INDEX_T rat;
        uint32_t first;
        uint32_t last;
    };
    static constexpr RatRange kRanges[] = {
        {RAT_INDEX_GSM, 8, 20},  {RAT_INDEX_TDSCDMA, 21, 25}, {RAT_INDEX_WCDMA, 26, 35},
        {RAT_INDEX_LTE, 36, 58}, {RAT_INDEX_C2K, 59, 67},     {RAT_INDEX_NR, 68, 83},
    };
    for (const RatRange& range : kRanges) {
        if (m_owner->IsRatSupported(range.rat)) {
            CreateGroupObjects(range.first, range.last);
        }
    }
    uint32_t targetCount = 0;
    uint32_t fileCount = 0;
    for (uint32_t id = 0; id < kCalDataItemCount; ++id) {
        if (m_objects[id].empty()) {
            continue;
        }
        ++targetCount;
        if (ini == nullptr) {
            continue;
        }
        try {
            if (m_objects[id].front().object->IsSectionExist(ini,
                                                             FileMask(GetOperationMask(id)[0]))) {
                ++fileCount;
            }
        } catch (...) {
            LogError(m_handleId, "%s(): item:%d section check fail!", kCreateAllObjects,
                     static_cast<int>(id));
        }
    }
    m_targetItemCount = targetCount;
    if (ini != nullptr) {
        m_fileItemCount = fileCount;
        return fileCount;
    }
    return targetCount;
}

int32_t CCalDataOperator::LoadIniFile(const wchar_t* path) {
    m_ini.reset();
    auto ini = std::make_unique<TIniFile>(path);
    const E_INI_FILE_ERROR_T loaded = ini->EnsureLoaded();
    if (loaded != E_INI_FILE_OK) {
        LogError(m_handleId, "Load INI file failed: %s (%s)", WideToAnsi(path).c_str(),
                 TIniFile::GetErrorString(loaded));
        m_iniPath.clear();
        return -1;
    }
    m_ini = std::move(ini);
    m_iniPath = path;
    return 0;
}

void CCalDataOperator::EnsureTargetObjects() {
    if (m_objectMode != kObjectsForTarget) {
        m_objectMode = kObjectsForTarget;
        CreateAllObjects(nullptr);
    }
}

uint32_t CCalDataOperator::GetTargetCalDataItemCount() {
    uint32_t count = m_targetItemCount;
    if (m_objectMode != kObjectsForTarget) {
        m_objectMode = kObjectsForTarget;
        count = CreateAllObjects(nullptr);
    }
    Log(m_handleId, "%s(): %d items supported by target", kGetTargetCount, static_cast<int>(count));
    return count;
}

int32_t CCalDataOperator::GetFileCalDataItemCount(const wchar_t* path) {
    if (path == nullptr) {
        LogError(m_handleId, "%s():Empty INI file path!", kGetFileCount);
        return -3;
    }
    if (LoadIniFile(path) != 0) {
        return -3;
    }
    m_objectMode = kObjectsForFile;
    const uint32_t count = CreateAllObjects(m_ini.get());
    LogInfo(m_handleId, "%s(): %d items supported by file", kGetFileCount, static_cast<int>(count));
    return static_cast<int32_t>(count);
}

int32_t CCalDataOperator::GetTargetCalDataItemArray(int32_t* capacity, S_CAL_DATA_ITEM_T* items,
                                                    TIniFile* ini) {
    if (capacity == nullptr || items == nullptr) {
        LogError(m_handleId, "%s():Empty calibration item context!", kGetTargetArray);
        return 1;
    }
    const int32_t room = std::max(*capacity, 0);
    int32_t filled = 0;
    for (uint32_t id = 0; id < kCalDataItemCount && filled < room; ++id) {
        if (m_objects[id].empty()) {
            LogWarning(m_handleId, "%s(): Calibration item(%d) not inited!", kGetTargetArray,
                       static_cast<int>(id));
            continue;
        }
        ICalibrationInterface& object = *m_objects[id].front().object;
        uint32_t mask = GetOperationMask(id)[0];
        const char* name = nullptr;
        const char* category = nullptr;
        const char* description = nullptr;
        object.GetCalDataItemInfo(&name, &category, &description, &mask);
        const char* const shownName = name != nullptr ? name : "";
        const char* const shownCategory = category != nullptr ? category : "";
        const char* const shownDescription = description != nullptr ? description : "";
        if (ini != nullptr) {
            try {
                if (!object.IsSectionExist(ini, FileMask(mask))) {
                    Log(m_handleId,
                        "%s(): Not supported item in ini file:%d, name:%s, category:%s, "
                        "description:%s",
                        kGetTargetArray, static_cast<int>(id), shownName, shownCategory,
                        shownDescription);
                    continue;
                }
            } catch (...) {
                LogError(m_handleId, "%s(): item:%d section check fail!", kGetTargetArray,
                         static_cast<int>(id));
            }
        }
        S_CAL_DATA_ITEM_T& record = items[filled];
        record.itemId = static_cast<uint8_t>(id);
        record.fr2 = std::strstr(shownCategory, "FR2") != nullptr ? 1 : 0;
        CopyText(record.name, sizeof record.name, shownName);
        CopyText(record.category, sizeof record.category, shownCategory);
        CopyText(record.description, sizeof record.description, shownDescription);
        Log(m_handleId, "%s(): Support item:%d, name:%s, category:%s, description:%s",
            kGetTargetArray, static_cast<int>(id), shownName, shownCategory, shownDescription);
        ++filled;
    }
    return 0;
}

int32_t CCalDataOperator::GetFileCalDataItemArray(const wchar_t* path, int32_t* capacity,
                                                  S_CAL_DATA_ITEM_T* items) {
    Log(m_handleId, "%s():", kGetFileArray);
    if (path == nullptr) {
        LogError(m_handleId, "%s():Empty INI file path!", kGetFileArray);
        return 1;
    }
    if (capacity == nullptr || items == nullptr) {
        LogError(m_handleId, "%s():Empty calibration item context!", kGetFileArray);
        return 1;
    }
    if (LoadIniFile(path) != 0) {
        return 1;
    }
    m_objectMode = kObjectsForFile;
    CreateAllObjects(m_ini.get());
    return GetTargetCalDataItemArray(capacity, items, m_ini.get());
}

bool CCalDataOperator::ValidRequest(const S_CAL_DATA_OPERATION_T* request, const char* function) {
    if (request == nullptr || (request->itemCount != 0 && request->itemIds == nullptr)) {
        LogError(m_handleId, "%s():Empty calibration operation request!", function);
        return false;
    }
    return true;
}

bool CCalDataOperator::TransferObject(Transfer transfer, uint32_t id, ItemObject& entry,
                                      uint32_t mask, TIniFile* ini) {
    const OperationTexts& texts = transfer == Transfer::kRead     ? kRead
                                  : transfer == Transfer::kWrite  ? kWrite
                                  : transfer == Transfer::kImport ? kImport
                                                                  : kExport;
    const CalDataItemRow& row = CalDataItemRowOf(id);
    if ((transfer == Transfer::kWrite || transfer == Transfer::kExport) && !entry.loaded) {
        CQuorErrorStatus status(3003, row.item, MODE_INDEX_NONE, row.rat,
                                "Item doesn't read/ import yet.");
        Report(status);
        return false;
    }
    auto fail = [&](const char* detail) {
        CQuorErrorStatus status(texts.failureCode, row.item, MODE_INDEX_NONE, row.rat, detail);
        LogError(m_handleId, texts.failureLog, texts.function, status.GetItemText());
        Report(status);
        return false;
    };
    try {
        int32_t result = 0;
        switch (transfer) {
            case Transfer::kRead:
                result = entry.object->ReadFromTarget(TargetMask(mask));
                break;
            case Transfer::kWrite:
                result = entry.object->WriteToTarget(TargetMask(mask));
                break;
            case Transfer::kImport:
                result = entry.object->ImportFromFile(ini, FileMask(mask));
                break;
            case Transfer::kExport:
                result = entry.object->ExportToFile(ini, FileMask(mask));
                break;
        }
        if (result != 0) {
            return fail(texts.failureDetail);
        }
    } catch (const CQuorErrorStatus& thrown) {
        return fail(thrown.GetDetail());
    } catch (...) {
        return fail(texts.failureDetail);
    }
    if (transfer == Transfer::kRead || transfer == Transfer::kImport) {
        entry.loaded = true;
    }
    return true;
}

int32_t CCalDataOperator::RunTransfer(Transfer transfer, const S_CAL_DATA_OPERATION_T& request,
                                      const int32_t* abortFlag, TIniFile* ini) {
    const OperationTexts& texts = transfer == Transfer::kRead     ? kRead
                                  : transfer == Transfer::kWrite  ? kWrite
                                  : transfer == Transfer::kImport ? kImport
                                                                  : kExport;
    int32_t result = 0;
    for (uint32_t k = 0; k < request.itemCount; ++k) {
        const uint32_t id = request.itemIds[k];
        if (!HasObject(id)) {
            continue;
        }
        const CalDataItemRow& row = CalDataItemRowOf(id);
        Report(CQuorInfoStatus(1, row.item, MODE_INDEX_NONE, row.rat, texts.start));
        if (AbortRaised(abortFlag)) {
            // An operation the caller ended did not do what was asked of it.
            Report(CQuorErrorStatus(6002, row.item, MODE_INDEX_NONE, row.rat, nullptr));
            result = 1;
            continue;
        }
        const std::vector<uint32_t> masks = GetOperationMask(id);
        bool passed = true;
        std::vector<ItemObject>& objects = m_objects[id];
        for (size_t n = 0; n < objects.size() && passed; ++n) {
            passed =
                TransferObject(transfer, id, objects[n], masks[std::min(n, masks.size() - 1)], ini);
        }
        if (!passed) {
            result = 1;
            continue;
        }
        Report(CQuorInfoStatus(2, row.item, MODE_INDEX_NONE, row.rat, texts.success));
    }
    return result;
}

int32_t CCalDataOperator::ReadFromTarget(const S_CAL_DATA_OPERATION_T* request, uint32_t,
                                         const int32_t* abortFlag) {
    Log(m_handleId, "%s():", kRead.function);
    if (!ValidRequest(request, kRead.function)) {
        return 1;
    }
    EnsureTargetObjects();
    return RunTransfer(Transfer::kRead, *request, abortFlag, nullptr);
}

void CCalDataOperator::SendFactoryEvent() {
    S_MMRF_UE_CAPABILITY mmrf{};
    m_owner->GetMmrfUeCapability(&mmrf);
    if ((CapabilityWordAt(mmrf, kMmrfNotifyFactoryEvent) & 0x3) != 0x3) {
        return;
    }
    CQuorErrorStatus failure;
    StatusCallFailure onFailure(m_handleId, failure);
    CheckedCalls(onFailure).QUOR_MMRf_NotifyFactoryEvent_r(
        static_cast<int>(m_handleId), kFactoryEventTimeoutMs, &kCalDataTransferredEvent);
}

int32_t CCalDataOperator::WriteToTarget(const S_CAL_DATA_OPERATION_T* request, uint32_t,
                                        const int32_t* abortFlag) {
    Log(m_handleId, "%s():", kWrite.function);
    if (!ValidRequest(request, kWrite.function)) {
        return 1;
    }
    int32_t result = RunTransfer(Transfer::kWrite, *request, abortFlag, nullptr);
    if (request->itemCount == 0) {
        return result;
    }
    try {
        SendFactoryEvent();
    } catch (const CQuorErrorStatus& thrown) {
        Report(CQuorErrorStatus(4003, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                                thrown.GetStatusText()));
        result = 1;
    } catch (...) {
        constexpr const char kText[] =
            "Notify update read/ write calibration data complete event fail.";
        LogError(m_handleId, "%s", kText);
        Report(CQuorErrorStatus(4003, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                                kText));
        result = 1;
    }
    return result;
}

int32_t CCalDataOperator::ImportFromFile(const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
                                         uint32_t, const int32_t* abortFlag) {
    if (path == nullptr) {
        LogError(m_handleId, "%s():Empty INI file path!", kImport.function);
        return 1;
    }
    if (!ValidRequest(request, kImport.function)) {
        return 1;
    }
    const std::string shownPath = WideToAnsi(path);
    Log(m_handleId, "%s(): import from %s", kImport.function, shownPath.c_str());
    if (LoadIniFile(path) != 0) {
        return 1;
    }
    m_objectMode = kObjectsForFile;
    CreateAllObjects(m_ini.get());
    if (!m_ini->IsDuplicateFree()) {
        LogWarning(m_handleId, "%s():Incorrect data due to the duplicated definitions",
                   kImport.function);
        LogWarning(m_handleId, "%s():Please check the input INI file: %s", kImport.function,
                   shownPath.c_str());
        LogWarning(m_handleId, "%s", m_ini->GetDuplicateReport(nullptr).c_str());
    }
    return RunTransfer(Transfer::kImport, *request, abortFlag, m_ini.get());
}

int32_t CCalDataOperator::ExportToFile(const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
                                       uint32_t, const int32_t* abortFlag) {
    const std::string shownPath = path != nullptr ? WideToAnsi(path) : std::string();
    Log(m_handleId, "%s(): export to %s", kExport.function, shownPath.c_str());
    if (path == nullptr) {
        LogError(m_handleId, "%s():Empty INI file path!", kExport.function);
        return 1;
    }
    if (!ValidRequest(request, kExport.function)) {
        return 1;
    }
    TIniFile file(path);
    int32_t result = RunTransfer(Transfer::kExport, *request, abortFlag, &file);
    const E_INI_FILE_ERROR_T saved = file.SaveFile();
    if (saved != E_INI_FILE_OK) {
        // Items that went into a file never written are not exported.
        LogError(m_handleId, "%s(): save %s failed (%s)", kExport.function, shownPath.c_str(),
                 TIniFile::GetErrorString(saved));
        Report(CQuorErrorStatus(3002, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                                "Calibration data file save failed."));
        result = 1;
    }
    return result;
}

CCalDataOperator& GetCalDataOperator(IItemHandle& handle) {
    TargetHelperStore& helpers = handle.GetTargetHelpers();
    if (CCalDataOperator* kept = helpers.Find<CCalDataOperator>(kOperatorHelperName)) {
        return *kept;
    }
    return helpers.Keep(kOperatorHelperName,
                        std::make_unique<CCalDataOperator>(&handle, handle.GetHandleId()));
}

}  // namespace QUORCalibrationLibrary
