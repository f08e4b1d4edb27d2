#pragma once
// The simulated phones' TD-SCDMA closed-loop Tx: the PA stage word the phone answers (a nibble
// of stage counts, the low one for NV bands 0 to 3, the next for NV band 4; 0x0032 unless a
// test sets another), the power-detector compensation record it holds per NV band (from its
// NVRAM record "NVRAM_EF_ZEB_TL1_TXCLPC_<..>_LID" or the Tx write command's tag 0xABC7), the
// two offsets the NVRAM-version-2 write carries after the Tx DAC record (tag 0xABC9, which
// also puts the Tx DAC record in force for the closed loop), and the result code that write
// answers (30, the phone's success, unless a test sets another). ResetBench restores all.

#include <cstdint>
#include <optional>

#include "platform/quor_core_tdscdma_tx_records.h"

namespace quorsim {
namespace tdscdma_tx {

void SetPaStageWord(int handle, std::uint16_t word);
void SetTxWriteResultCode(int handle, std::uint16_t code);

std::optional<QUORCalibrationLibrary::TdscdmaTxPdRecord> PdRecord(int handle, int band);
// The wanted power offset and PA middle power offset of the last version-2 Tx write.
struct TxDacOffsets {
    std::int16_t wantedPowerOffset = 0;
    std::int16_t paMiddlePowerOffset = 0;
};
std::optional<TxDacOffsets> Offsets(int handle, int band);
// The Tx DAC record the phone holds for a band (written by NVRAM record or by command).
std::optional<QUORCalibrationLibrary::TdscdmaTxDacRecord> TxDacRecord(int handle, int band);

}  // namespace tdscdma_tx
}  // namespace quorsim
