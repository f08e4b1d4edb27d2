#pragma once
// What a simulated phone holds for its WCDMA transmitter, for tests to compare with what an
// item sent: the PA control levels in force per band and the Tx calibration record last
// written (by the record command, the RxTx calibration-data writes, or composed from the Tx
// DAC data put in force); a test may give the phone a record of its own, which the phone then
// transmits by and the V7 read answers.

#include <optional>

#include "platform/quor_core_wcdma_tx_records.h"

namespace quorsim {
namespace wcdma_tx {

QUORCalibrationLibrary::WcdmaPaOctLevelData HeldPaLevels(int handle, int band);
std::optional<QUORCalibrationLibrary::WcdmaTxCalibrationRecord> HeldTxRecord(int handle, int band);
void HoldTxRecord(int handle, int band,
                  const QUORCalibrationLibrary::WcdmaTxCalibrationRecord& record);

}  // namespace wcdma_tx
}  // namespace quorsim
