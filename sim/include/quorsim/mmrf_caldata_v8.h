#pragma once
// What the generation-6 phone holds beside its Tx/Rx setting (quorsim/mmrf_fhc_v7.h): the Rx
// anchor records, the Tx multi-coupler blocks, and the table of every V8 Tx/Rx setting
// request it took, as the phone saw them. The read-back commands answer from the same store.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorsim {
namespace mmrf_caldata_v8 {

// One table entry of a V8 Tx/Rx setting request.
struct RxType2Entry {
    std::uint16_t route = 0;
    std::uint16_t blockCount = 0;             // of the whole route
    std::vector<std::uint16_t> blockIndexes;  // the blocks this request carries
};
struct TrxSettingRequest {
    std::uint32_t rat = 0;
    std::uint8_t opMode = 0;
    std::vector<std::uint16_t> txBlockCounts;  // per Tx entry
    std::vector<std::uint16_t> rxType1BlockCounts;
    std::vector<RxType2Entry> rxType2;
};
std::vector<TrxSettingRequest> TrxSettingRequests(int handle);

// The phone's store changes after a write, as corrupted NVRAM would: the `powerMode` half of
// pair `pair` (a type-1 slot, or a type-2 pair) at a DL frequency and antenna of the Rx row it
// holds for (RAT, Rx type, calibration index) moves by `delta` (1/32 dB, saturating), both in
// the block it answers a read-back from and in the row its exchange applies. False when it
// holds no such row.
bool CorruptHeldRxLoss(int handle, int rat, int rxType, std::uint16_t calIndex,
                       std::uint32_t frequencyKhz, int antenna, int powerMode, std::size_t pair,
                       int delta);

// One anchor request: its type (1 or 2), the calibration index of every record in slot order
// and its step counts (type 1: HPM, LPM; type 2: SC HPM, SC LPM, GBG HPM, GBG LPM).
struct AnchorRequest {
    std::uint32_t rat = 0;
    int type = 0;
    std::vector<std::uint16_t> calIndexes;
    std::vector<std::uint16_t> stepCounts;
};
std::vector<AnchorRequest> AnchorRequests(int handle);
// The anchor records the phone holds for (RAT, type, calibration index), one per split band
// in the order written; empty when never written.
std::vector<std::vector<std::uint8_t>> HeldAnchorRecords(int handle, int rat, int type,
                                                         std::uint16_t calIndex);

// One multi-coupler write: its entries' block counts, and whether it was the marker.
struct MultiCplRequest {
    std::uint32_t rat = 0;
    bool marker = false;
    std::vector<std::uint16_t> blockCounts;
};
std::vector<MultiCplRequest> MultiCplRequests(int handle);

}  // namespace mmrf_caldata_v8
}  // namespace quorsim
