#include "items/mmrf/mmrf_tx_tpc_nvram_request.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

std::unique_ptr<MmrfTrxSettingV7Request> NewRequest(uint32_t rat) {
    auto request = std::make_unique<MmrfTrxSettingV7Request>();
    std::memset(request.get(), 0, sizeof *request);
    request->rat = rat;
    return request;
}

size_t BlocksOf(const TxTpcSetting& setting) {
    const size_t count = std::min<size_t>(setting.ulFrequencyCount, kTxTpcFrequencies);
    return std::min((count + kFhcV7Channels - 1) / kFhcV7Channels, kTxTpcFrequencies / 16);
}

}  // namespace

std::vector<std::unique_ptr<MmrfTrxSettingV7Request>> PackTxTpcRequests(
    uint32_t rat, const std::vector<TxTpcNvramEntry>& entries) {
    std::vector<std::unique_ptr<MmrfTrxSettingV7Request>> requests;
    std::unique_ptr<MmrfTrxSettingV7Request> current = NewRequest(rat);
    size_t blocks = 0;
    for (const TxTpcNvramEntry& entry : entries) {
        const size_t count = BlocksOf(*entry.setting);
        if (count == 0) {
            continue;  // nothing listed, nothing to store
        }
        if (blocks * sizeof(MmrfTxTpcBlockV7) >= kTrxSettingNewEntryBytes) {
            requests.push_back(std::move(current));
            current = NewRequest(rat);
            blocks = 0;
        }
        MmrfTrxSettingTxEntry& row = current->tx[current->txCount++];
        row.bandwidthKhz = entry.bandwidthKhz;
        row.route = entry.route;
        for (size_t k = 0; k < count; ++k) {
            current->txBlock[blocks++] = TxTpcBlockOf(*entry.setting, k, false);
            ++row.blockCount;
        }
    }
    if (current->txCount > 0) {
        requests.push_back(std::move(current));
    }
    if (!requests.empty()) {
        requests.back()->lastRequest = 1;
    }
    return requests;
}

void RelayTrxSettingToV8(const MmrfTrxSettingV7Request& request, MmrfTrxSettingV8Request* out) {
    std::memset(out, 0, sizeof *out);
    out->rat = request.rat;
    out->opMode = request.lastRequest == 1 ? 1 : 0;
    out->rxType1Count = request.rxType1Count;
    out->rxType2Count = request.rxType2Count;
    out->txCount = request.txCount;
    std::memcpy(out->tx, request.tx, sizeof out->tx);
    std::memcpy(out->txBlock, request.txBlock, sizeof out->txBlock);
}

}  // namespace QUORCalibrationLibrary
