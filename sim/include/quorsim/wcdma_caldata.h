#pragma once
// The WCDMA Rx path-loss blocks a simulated phone holds from the RxTx calibration-data
// writes, per band number and path (1 RxM, 2 RxD), as the bytes last written (460 for the V3
// and V5 generations, 768 for V7); a test may give the phone blocks of its own, which the V7
// read then answers. The Tx records of the same writes are in quorsim/wcdma_tx.h.
//
// A faulty phone: its V7 read answers, after the records asked for, a record of its own
// choosing, or reports a Tx count of its own (the records beyond the confirm's places are not
// there); nothing of the kind once reset.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/quor_core_wcdma_rf_records.h"

namespace quorsim {
namespace wcdma_caldata {

std::optional<std::vector<std::uint8_t>> HeldRxBlock(int handle, int band, int path);
void HoldRxBlock(int handle, int band, int path, const std::vector<std::uint8_t>& bytes);

void AnswerStrayTxRecord(
    int handle, const std::optional<QUORCalibrationLibrary::WcdmaTxCalibrationRecord>& record);
void ReportTxCount(int handle, std::optional<std::uint8_t> count);

}  // namespace wcdma_caldata
}  // namespace quorsim
