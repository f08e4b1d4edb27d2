/*
 * Holds the Rx block last written per handle, band and path as plain bytes. Length and layout
 * aren't checked, so a reader has to tell the generations apart itself; a write replaces one block
 * and leaves the phone's others alone.
 */
#include "bench/wcdma_rx_block_state.h"

#include <optional>

#include "quorsim/wcdma_caldata.h"

namespace quorsim {

PerHandleStore<WcdmaRxBlocks>& WcdmaRxBlockState() {
    static PerHandleStore<WcdmaRxBlocks> state;
    return state;
}

namespace wcdma_caldata {

std::optional<std::vector<std::uint8_t>> HeldRxBlock(int handle, int band, int path) {
    const WcdmaRxBlocks blocks = WcdmaRxBlockState().Get(handle);
    const auto found = blocks.find({band, path});
    if (found == blocks.end()) {
        return std::nullopt;
    }
    return found->second;
}

void HoldRxBlock(int handle, int band, int path, const std::vector<std::uint8_t>& bytes) {
    WcdmaRxBlockState().Update(handle, [&](WcdmaRxBlocks& blocks) {
        blocks[{band, path}] = bytes;
    });
}

}  // namespace wcdma_caldata
}  // namespace quorsim
