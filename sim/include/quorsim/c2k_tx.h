#pragma once
// The simulated phones' multi-mode C2K transmit side as a test sees and sets it apart from the
// truth record: the Tx calibration record a phone holds of a band class and RF mode (zero
// until written) and the write mode it last came with, its PA bias record, and whether its C2K
// transmitter is on. ResetBench clears them.

#include <optional>

#include "platform/quor_core_mmc2k_tx_records.h"

namespace quorsim {
namespace c2k_tx {

QUORCalibrationLibrary::MmC2kTxCalibrationData Record(int handle, int bandClass, int rfMode);
void SetRecord(int handle, int bandClass, int rfMode,
               const QUORCalibrationLibrary::MmC2kTxCalibrationData& record);
// Nothing before the record was first written.
std::optional<unsigned int> WriteMode(int handle, int bandClass, int rfMode);
std::optional<QUORCalibrationLibrary::MmC2kPaBiasData> PaBias(int handle, int bandClass,
                                                              int rfMode);
bool TransmitterOn(int handle);

}  // namespace c2k_tx
}  // namespace quorsim
