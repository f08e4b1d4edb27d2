#pragma once
// How the NR FR2 self-calibration moves the data of many entries (profile entries or result
// items) in one data block per command. Entries are taken in order into a chunk while its data
// stays below 61,440 bytes and it holds fewer than 64 entries (the descriptors a request has
// room for); each entry's data lies at the sum of the lengths before it in the chunk. A list
// of no entries is still one chunk (one command of count 0). A list of more entries than the
// phone's 500-entry table, or an entry whose data alone cannot fit a block, has no plan: such
// a phone answer is refused rather than sent in an endless or overrunning loop.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace QUORCalibrationLibrary {

struct Fr2Chunk {
    size_t first = 0;               // index of the chunk's first entry
    std::vector<uint16_t> offsets;  // of each entry's data in the block
    uint32_t bytes = 0;             // the chunk's data bytes
    size_t Count() const { return offsets.size(); }
};

// `entryLimit` 0: no bound on the number of entries besides the descriptors' 64 per chunk.
std::optional<std::vector<Fr2Chunk>> PlanFr2Chunks(const std::vector<uint16_t>& lengths,
                                                   size_t entryLimit);

}  // namespace QUORCalibrationLibrary
