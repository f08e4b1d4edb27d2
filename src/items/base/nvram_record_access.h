#pragma once
// Whole NVRAM records by number: the buffer a record is read into or written from, and the
// read and write of a list of records in order. The identity, GSM/EDGE, WCDMA and co-clock
// items exchange their records through these; none of them throws.

#include <cstdint>
#include <functional>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// Frees *buffer, then asks the phone for the record's length and allocates that many zeroed
// bytes into *buffer and *length; the phone's answer when it has no length (*buffer null and
// *length 0 then).
QUOR_RESULT GetBufferForNvramOperation(uint32_t handleId, const char* lid, uint8_t** buffer,
                                       uint32_t* length);

// Reads (writes) record recordNumbers[i] of lids[i] into (from) buffers[i] of lengths[i] bytes
// for i = 0 to count - 1. Stops at the first entry without a LID, a record number, a buffer or
// a length (1) and at the first refused transfer (the phone's answer; for a write the phone
// took but did not store, its status byte). 0 when all went through, count 0 included.
QUOR_RESULT ReadFromNvramByNum(uint32_t handleId, int32_t count, const char* const lids[],
                               const uint16_t recordNumbers[], uint8_t* const buffers[],
                               const uint32_t lengths[]);
QUOR_RESULT WriteToNvramByNum(uint32_t handleId, int32_t count, const char* const lids[],
                              const uint16_t recordNumbers[], uint8_t* const buffers[],
                              const uint32_t lengths[]);

// One whole record through the 4-byte LID commands, the lists' default time-out unless one is
// given. WriteNvramRecord judges a write by its answer and its confirm's status byte as
// above; SendNvramRecordWrite answers the command's own result and hands the status byte to
// callers that report the two apart.
inline constexpr unsigned int kNvramRecordTimeoutMs = 10000;
QUOR_RESULT ReadNvramRecord(uint32_t handleId, const char* lid, uint16_t recordNumber,
                            uint8_t* buffer, uint32_t length,
                            unsigned int timeoutMs = kNvramRecordTimeoutMs);
QUOR_RESULT WriteNvramRecord(uint32_t handleId, const char* lid, uint16_t recordNumber,
                             const uint8_t* buffer, uint32_t length,
                             unsigned int timeoutMs = kNvramRecordTimeoutMs);
QUOR_RESULT SendNvramRecordWrite(uint32_t handleId, const char* lid, uint16_t recordNumber,
                                 const uint8_t* buffer, uint32_t length, unsigned int timeoutMs,
                                 uint8_t* status);

// Whether the phone's active modem runs the C2K server (type 3), whose records go through the
// C2K NVRAM write; a connection that cannot tell is not a C2K modem's.
bool IsActiveModemServerC2k(uint32_t handleId);

// The loop both use, for items that route a record elsewhere: transfer(i) for every entry in
// order; an incomplete entry calls incomplete(i), when given, and ends the loop with 1.
using NvramRecordTransfer = std::function<QUOR_RESULT(int32_t index)>;
QUOR_RESULT ForEachNvramRecord(int32_t count, const char* const lids[],
                               const uint16_t recordNumbers[], uint8_t* const buffers[],
                               const uint32_t lengths[], const NvramRecordTransfer& transfer,
                               const std::function<void(int32_t index)>& incomplete = {});

}  // namespace QUORCalibrationLibrary
