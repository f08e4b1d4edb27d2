#pragma once
// The closed-loop TXPC record of a phone: the current record is read first, the table is
// composed into it and the record written back. Shared by the GMSK and the EPSK items, whose
// records differ only in their NVRAM record id.

#include <cstdint>
#include <memory>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_epsk_records.h"

namespace QUORCalibrationLibrary {

// The record image, allocated with the phone's record length on first use.
struct TxpcRecordImage {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> buffer;
};

// The phone's current record into the image; a refused command sets error 4001 with the
// command's detail in status, logged, and a copy of status thrown.
void ReadTxpcRecordImage(uint32_t handleId, const char* recordId, TxpcRecordImage* image,
                         CQuorErrorStatus* status);

// A refused command sets error 4001 with the command's detail in status, a confirm with a
// non-zero status byte sets it with statusText; either is logged and a copy of status thrown.
void WriteClosedLoopTxpcRecord(uint32_t handleId, const char* recordId,
                               const ClosedLoopTxpcTable& table, const char* statusText,
                               TxpcRecordImage* image, CQuorErrorStatus* status);

// The two open-loop values of a TXPC section into the table: "Reference Temperature" (25
// when missing or outside -10 to 65 degrees C) and "calibrated" (0 when missing).
void ReadOpenLoopTxpcValues(TIniFile* ini, const char* section, ClosedLoopTxpcTable* table,
                            CQuorErrorStatus& status);
// The two values into a TXPC section under the keys ReadOpenLoopTxpcValues takes them from.
void WriteOpenLoopTxpcValues(TIniFile* ini, const char* section, int32_t referenceTemperature,
                             int32_t calibrated);

}  // namespace QUORCalibrationLibrary
