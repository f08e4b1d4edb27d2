#include "items/base/nvram_record_access.h"

#include <new>

#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

QUOR_RESULT GetBufferForNvramOperation(uint32_t handleId, const char* lid, uint8_t** buffer,
                                       uint32_t* length) {
    delete[] * buffer;
    *buffer = nullptr;
    *length = 0;
    unsigned int size = 0;
    // Handed back: the record access hands the code to its caller, which reports it.
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_NVRAM_GetRecLen_r(static_cast<int>(handleId), lid, &size);
    if (result != 0) {
        return result;
    }
    *buffer = new uint8_t[size]();
    *length = size;
    return 0;
}

QUOR_RESULT ForEachNvramRecord(int32_t count, const char* const lids[],
                               const uint16_t recordNumbers[], uint8_t* const buffers[],
                               const uint32_t lengths[], const NvramRecordTransfer& transfer,
                               const std::function<void(int32_t index)>& incomplete) {
    for (int32_t i = 0; i < count; ++i) {
        if (lids[i] == nullptr || recordNumbers[i] == 0 || buffers[i] == nullptr ||
            lengths[i] == 0) {
            if (incomplete) {
                incomplete(i);
            }
            return 1;
        }
        const QUOR_RESULT result = transfer(i);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

QUOR_RESULT ReadNvramRecord(uint32_t handleId, const char* lid, uint16_t recordNumber,
                            uint8_t* buffer, uint32_t length, unsigned int timeoutMs) {
    const NVRAM_LID_READ_REQ_T request{lid, recordNumber};
    NVRAM_LID_READ_CNF_T confirm{};
    confirm.buffer = buffer;
    confirm.length = length;
    // Handed back: the record access hands the code to its caller, which reports it.
    return ReturnedCalls().QUOR_NVRAM_4Bytes_LID_Read_Ex_r(static_cast<int>(handleId), timeoutMs,
                                                           &request, &confirm);
}

QUOR_RESULT SendNvramRecordWrite(uint32_t handleId, const char* lid, uint16_t recordNumber,
                                 const uint8_t* buffer, uint32_t length, unsigned int timeoutMs,
                                 uint8_t* status) {
    const NVRAM_LID_WRITE_REQ_T request{lid, recordNumber, length, buffer};
    NVRAM_LID_WRITE_CNF_T confirm{};
    // Handed back: the record access hands the code to its caller, which reports it.
    const QUOR_RESULT result = ReturnedCalls().QUOR_NVRAM_4Bytes_LID_Write_Ex_r(
        static_cast<int>(handleId), timeoutMs, &request, &confirm);
    *status = confirm.status;
    return result;
}

QUOR_RESULT WriteNvramRecord(uint32_t handleId, const char* lid, uint16_t recordNumber,
                             const uint8_t* buffer, uint32_t length, unsigned int timeoutMs) {
    uint8_t status = 0;
    const QUOR_RESULT result =
        SendNvramRecordWrite(handleId, lid, recordNumber, buffer, length, timeoutMs, &status);
    // A record the phone took but did not store is no more written than a refused command.
    return result != 0 ? result : static_cast<QUOR_RESULT>(status);
}

QUOR_RESULT ReadFromNvramByNum(uint32_t handleId, int32_t count, const char* const lids[],
                               const uint16_t recordNumbers[], uint8_t* const buffers[],
                               const uint32_t lengths[]) {
    return ForEachNvramRecord(count, lids, recordNumbers, buffers, lengths, [&](int32_t i) {
        return ReadNvramRecord(handleId, lids[i], recordNumbers[i], buffers[i], lengths[i]);
    });
}

QUOR_RESULT WriteToNvramByNum(uint32_t handleId, int32_t count, const char* const lids[],
                              const uint16_t recordNumbers[], uint8_t* const buffers[],
                              const uint32_t lengths[]) {
    return ForEachNvramRecord(count, lids, recordNumbers, buffers, lengths, [&](int32_t i) {
        return WriteNvramRecord(handleId, lids[i], recordNumbers[i], buffers[i], lengths[i]);
    });
}

bool IsActiveModemServerC2k(uint32_t handleId) {
    constexpr unsigned int kC2kModemServer = 3;
    const int id = static_cast<int>(handleId);
    unsigned int index = 0;
    unsigned int server = 0;
    const AnsweredCalls answers;
    if (!answers.QuorConn_GetMdActiveIdx(id, &index) ||
        !answers.QuorConn_GetMdSrv(id, index, &server)) {
        return false;
    }
    return server == kC2kModemServer;
}

}  // namespace QUORCalibrationLibrary
