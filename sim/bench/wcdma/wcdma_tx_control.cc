#include "bench/wcdma/wcdma_phone_state.h"
#include "quorsim/wcdma_tx.h"

namespace quorsim {
namespace wcdma_tx {

QUORCalibrationLibrary::WcdmaPaOctLevelData HeldPaLevels(int handle, int band) {
    return WcdmaPhoneState::Instance().PaLevels(handle, band);
}

std::optional<QUORCalibrationLibrary::WcdmaTxCalibrationRecord> HeldTxRecord(int handle, int band) {
    return WcdmaPhoneState::Instance().TxRecord(handle, band);
}

void HoldTxRecord(int handle, int band,
                  const QUORCalibrationLibrary::WcdmaTxCalibrationRecord& record) {
    WcdmaPhoneState::Instance().SetTxRecord(handle, band, record);
}

}  // namespace wcdma_tx
}  // namespace quorsim
