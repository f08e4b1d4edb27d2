#pragma once
// What a simulated phone holds of the WCDMA RxTx calibration-data writes beside its Tx model
// (WcdmaPhoneState, which takes their Tx records): the Rx path-loss blocks per band and path
// (1 RxM, 2 RxD), the bytes of the block last written in the layout of the generation that
// wrote it (460 bytes for V3 and V5, 768 for V7). A test can make the V7 read of a faulty
// phone answer a record nobody asked for, or a Tx count beyond the confirm's places.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/quor_core_wcdma_rf_records.h"

namespace quorsim {

using WcdmaRxBlocks = std::map<std::pair<int, int>, std::vector<std::uint8_t>>;

struct WcdmaCalDataState {
    WcdmaRxBlocks rxBlocks;
    std::optional<QUORCalibrationLibrary::WcdmaTxCalibrationRecord> strayTxRecord;
    std::optional<std::uint8_t> reportedTxCount;
};
PerHandleStore<WcdmaCalDataState>& WcdmaCalDataStates();

}  // namespace quorsim
