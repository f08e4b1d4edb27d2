// The calibration-data operations of CRfSelfCalClass: the V7 self-calibration data between
// the phone and a calibration-data file, over the item list the phone announces.

#include <cstring>
#include <vector>

#include "foundation/common/hex_text.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "items/multirat/rf_self_cal_class.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kItemSupportNotifyFactoryEvent = 100;
constexpr unsigned int kTransferTimeoutMs = 5000;
constexpr unsigned int kWriteTimeoutMs = 20000;
// The factory event the phone is told of after its self-calibration data was written.
constexpr FactoryEventReq kSelfCalWrittenEvent{1, 6};

}  // namespace

bool CRfSelfCalClass::LoadSelfCalItemList() {
    if (!m_itemList.empty()) {
        return true;
    }
    auto list = std::make_unique<SelfCalItemList>();
    // The operations report a missing list by their result, without a line.
    if (!AnsweredCalls().QUOR_MMRf_GetSelfCalDataString_V7_r(static_cast<int>(m_handleId),
                                                             kTransferTimeoutMs, list.get())) {
        return false;
    }
    const size_t count = std::min<size_t>(list->count, kSelfCalV7Entries);
    std::map<uint16_t, SelfCalItemRecord> records;
    for (size_t i = 0; i < count; ++i) {
        const SelfCalItemEntry& entry = list->entries[i];
        // The write request carries at most this many bytes; such an item cannot go back.
        if (entry.size > kSelfCalV7WriteDataBytes) {
            LogWarning(m_handleId, "Self_cal item %d of %d bytes exceeds %d",
                       static_cast<int>(entry.id), static_cast<int>(entry.size),
                       static_cast<int>(kSelfCalV7WriteDataBytes));
            return false;
        }
        SelfCalItemRecord record;
        record.id = entry.id;
        record.key.assign(entry.key, strnlen(entry.key, sizeof entry.key));
        record.size = entry.size;
        record.buffer.assign(entry.size, 0);
        records[entry.id] = std::move(record);
    }
    m_itemList = std::move(records);
    return true;
}

int32_t CRfSelfCalClass::ReadFromTarget(void*) {
    Log(m_handleId, "CRfSelfCalClass::ReadFromTarget");
    m_loaded = 0;
    if (!LoadSelfCalItemList()) {
        return 1;
    }
    auto block = std::make_unique<SelfCalItemBlock>();
    for (auto& [id, record] : m_itemList) {
        std::memset(block.get(), 0, sizeof *block);
        const SelfCalItemReq request{id};
        // The operation reports a failure by its result.
        if (!AnsweredCalls().QUOR_MMRf_GetSelfCalData_V7_r(
                static_cast<int>(m_handleId), kTransferTimeoutMs, &request, block.get())) {
            return 1;
        }
        if (block->length != record.size) {
            LogWarning(m_handleId, "Error----- size not equal");
            return 1;
        }
        std::memcpy(record.buffer.data(), block->data, record.size);
        record.notInFile = 0;
    }
    m_loaded = 1;
    return 0;
}

int32_t CRfSelfCalClass::ExportToFile(void* file, const char*) {
    Log(m_handleId, "CRfSelfCalClass::ExportToFile");
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr || !LoadSelfCalItemList()) {
        return 1;
    }
    // Without a read or an import the buffers hold nothing of the phone's.
    if (m_loaded == 0) {
        LogWarning(m_handleId, "Error----- data not loaded");
        return 1;
    }
    for (const auto& [id, record] : m_itemList) {
        if (record.buffer.empty() || record.size == 0) {
            LogWarning(m_handleId, "Error----- null ptr");
            return 1;
        }
        if (record.notInFile != 0) {
            continue;
        }
        std::vector<char> text(3 * record.size + 1, '\0');
        if (!BytesToHexString(record.buffer.data(), record.size, text.data(), 3 * record.size)) {
            LogWarning(m_handleId, "Error----- transfer 2 fail");
            return 1;
        }
        if (ini->WriteString(kRfSelfCalSection, record.key.c_str(), text.data()) != E_INI_FILE_OK) {
            LogWarning(m_handleId, "Error----- write %s", record.key.c_str());
            return 1;
        }
    }
    return 0;
}

int32_t CRfSelfCalClass::ImportFromFile(void* file, const char*) {
    Log(m_handleId, "CRfSelfCalClass::ImportFromFile");
    m_loaded = 0;
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr || !LoadSelfCalItemList() || !ini->SectionExists(kRfSelfCalSection)) {
        return 1;
    }
    const bool tolerant = IsTolerant();
    for (auto& [id, record] : m_itemList) {
        const std::string value = ini->ReadString(kRfSelfCalSection, record.key.c_str(), "");
        if (value.empty()) {
            if (tolerant) {
                LogWarning(m_handleId, "Self_cal item %s not in file", record.key.c_str());
                record.notInFile = 1;
                continue;
            }
            LogWarning(m_handleId, "Error----- count =0");
            return 1;
        }
        if ((value.size() + 1) / 3 != record.size) {
            LogWarning(m_handleId, "Error----- m_stBufferSize");
            return 1;
        }
        if (!HexStringToBytes(value.c_str(), static_cast<uint32_t>(value.size()),
                              record.buffer.data(), record.size)) {
            LogWarning(m_handleId, "Error----- Transform");
            return 1;
        }
        record.notInFile = 0;
    }
    m_loaded = 1;
    return 0;
}

int32_t CRfSelfCalClass::WriteToTarget(void*) {
    Log(m_handleId, "CRfSelfCalClass::WriteToTarget");
    if (m_loaded == 0 || !LoadSelfCalItemList()) {
        return 1;
    }
    const uint32_t notifyWord = MmrfItem(kItemSupportNotifyFactoryEvent);
    const bool notify = (notifyWord & 1u) != 0 && (notifyWord >> 2) == 1;
    const bool tolerant = IsTolerant();
    auto request = std::make_unique<SelfCalItemWriteReq>();
    QUOR_RESULT last = 0;
    for (const auto& [id, record] : m_itemList) {
        if (tolerant && record.notInFile != 0) {
            LogWarning(m_handleId, "Error----- continue");
            continue;
        }
        std::memset(request.get(), 0, sizeof *request);
        request->id = id;
        request->size = static_cast<uint16_t>(record.size);
        std::memcpy(request->data, record.buffer.data(), record.size);
        request->notify = notify ? 1 : 0;
        // Handed back: the operation reports a failure by its result, after a warning.
        last = ReturnedCalls().QUOR_MMRf_SetSelfCalData_V7_r(static_cast<int>(m_handleId),
                                                             kWriteTimeoutMs, request.get());
        if (last != 0) {
            LogWarning(m_handleId, "QUOR_MMRf_SetSelfCalData_V7_r (%d) %s", static_cast<int>(last),
                       TargetErrorText(last));
            break;
        }
    }
    if (notify) {
        // The operation reports a failure by its result.
        if (!AnsweredCalls().QUOR_MMRf_NotifyFactoryEvent_r(
                static_cast<int>(m_handleId), kTransferTimeoutMs, &kSelfCalWrittenEvent)) {
            return 1;
        }
    }
    return last == 0 ? 0 : 1;
}

}  // namespace QUORCalibrationLibrary
