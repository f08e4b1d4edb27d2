#include "items/gsm/gsm_edge_open_loop_apc_class.h"

#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "items/base/nvram_record_access.h"
#include "items/gsm/txpc_record_write.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kRecordId[] = "NVRAM_EF_L1_EPSK_TXPC_LID";
constexpr char kSection[] = "EPSK Open-Loop TXPC";
constexpr char kItemName[] = "EPSK, Open loop TXPC";

}  // namespace

CGSMEdgeOpenLoopApcClass::CGSMEdgeOpenLoopApcClass(IItemHandle* owner, uint32_t handleId,
                                                   bool constructVirtualBases)
    : IGsmApcInterface(owner, handleId, constructVirtualBases) {}

CGSMEdgeOpenLoopApcClass::~CGSMEdgeOpenLoopApcClass() = default;

QUOR_RESULT CGSMEdgeOpenLoopApcClass::PrepareBuffer() {
    uint8_t* buffer = nullptr;
    const QUOR_RESULT result = GetBufferForNvramOperation(ICalibrationInterface::GetHandleId(),
                                                          kRecordId, &buffer, &m_length);
    m_buffer.reset(buffer);
    return result;
}

QUOR_RESULT CGSMEdgeOpenLoopApcClass::ReadPhoneRecord(ClosedLoopTxpcTable* record) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    QUOR_RESULT result = PrepareBuffer();
    if (result != 0) {
        return result;
    }
    const char* const lids[1] = {kRecordId};
    const uint16_t numbers[1] = {1};
    uint8_t* const buffers[1] = {m_buffer.get()};
    const uint32_t lengths[1] = {m_length};
    result = ReadFromNvramByNum(id, 1, lids, numbers, buffers, lengths);
    if (result != 0) {
        return result;
    }
    // Handed back: the caller reports the read by its result.
    return ReturnedCalls().QUOR_NVRAM_Decompose_ClosedLoopTXPC_r(static_cast<int>(id), record,
                                                                 m_buffer.get(), m_length);
}

int32_t CGSMEdgeOpenLoopApcClass::ReadFromTarget(void*) {
    m_loaded = false;
    ClosedLoopTxpcTable record{};
    if (ReadPhoneRecord(&record) != 0) {
        return 1;
    }
    m_record = record;
    m_loaded = true;
    m_fromFile = false;
    return 0;
}

int32_t CGSMEdgeOpenLoopApcClass::WriteToTarget(void*) {
    if (!m_loaded) {
        return 1;
    }
    // The phone's record is the base of the write: an import brings two fields, and the
    // bytes beyond the composed table are the phone's in any case.
    ClosedLoopTxpcTable phone{};
    if (ReadPhoneRecord(&phone) != 0) {
        return 1;
    }
    ClosedLoopTxpcTable record = m_record;
    if (m_fromFile) {
        record = phone;
        record.is_calibrated = m_record.is_calibrated;
        record.referenceTemperature = m_record.referenceTemperature;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // The transfer reports a refused compose by its result.
    if (!AnsweredCalls().QUOR_NVRAM_Compose_ClosedLoopTXPC_r(static_cast<int>(id), &record,
                                                             m_buffer.get(), m_length)) {
        return 1;
    }
    const char* const lids[1] = {kRecordId};
    const uint16_t numbers[1] = {1};
    uint8_t* const buffers[1] = {m_buffer.get()};
    const uint32_t lengths[1] = {m_length};
    return IGsmApcInterface::WriteToNvramByNum(1, lids, numbers, lengths, buffers) == 0 ? 0 : 1;
}

int32_t CGSMEdgeOpenLoopApcClass::ImportFromFile(void* file, const char*) {
    if (file == nullptr) {
        return 1;
    }
    auto* ini = static_cast<TIniFile*>(file);
    m_loaded = false;
    if (!ini->SectionExists(kSection)) {
        return 1;
    }
    m_loaded = true;
    m_fromFile = true;
    ReadOpenLoopTxpcValues(ini, kSection, &m_record, m_errorStatus);
    return 0;
}

int32_t CGSMEdgeOpenLoopApcClass::ExportToFile(void* file, const char*) {
    if (file == nullptr) {
        return 1;
    }
    auto* ini = static_cast<TIniFile*>(file);
    IGsmCalibrationInterface::OutputRfChipId(ini, kSection);
    WriteOpenLoopTxpcValues(ini, kSection, m_record.referenceTemperature,
                            static_cast<int8_t>(m_record.is_calibrated));
    return 0;
}

bool CGSMEdgeOpenLoopApcClass::IsSectionExist(void* file, const char*) {
    if (file == nullptr) {
        LogError(ICalibrationInterface::GetHandleId(), "%s () failed, empty input file",
                 "QUORCalibrationLibrary::CGSMEdgeOpenLoopApcClass::IsSectionExist");
        return false;
    }
    return static_cast<TIniFile*>(file)->SectionExists(kSection);
}

int32_t CGSMEdgeOpenLoopApcClass::GetCalDataItemInfo(const char** name, const char** category,
                                                     const char** description, uint32_t*) {
    if (name != nullptr) {
        *name = kItemName;
    }
    if (category != nullptr) {
        *category = "GSM";
    }
    if (description != nullptr) {
        *description = kItemName;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
