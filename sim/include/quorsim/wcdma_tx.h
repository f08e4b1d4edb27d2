#pragma once
// What a simulated phone holds for its WCDMA transmitter, for tests to compare with what an
// item sent: the PA control levels in force per band and the Tx calibration record last
// written (by the record command, or composed from the Tx DAC data put in force).

#include <optional>

#include "platform/quor_core_wcdma_tx_records.h"

namespace quorsim {
namespace wcdma_tx {

QUORCalibrationLibrary::WcdmaPaOctLevelData HeldPaLevels(int handle, int band);
std::optional<QUORCalibrationLibrary::WcdmaTxCalibrationRecord> HeldTxRecord(int handle, int band);

}  // namespace wcdma_tx
}  // namespace quorsim
