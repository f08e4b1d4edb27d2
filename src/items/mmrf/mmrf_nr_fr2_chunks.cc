#include "items/mmrf/mmrf_nr_fr2_chunks.h"

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

std::optional<std::vector<Fr2Chunk>> PlanFr2Chunks(const std::vector<uint16_t>& lengths,
                                                   size_t entryLimit) {
    if (entryLimit != 0 && lengths.size() > entryLimit) {
        return std::nullopt;
    }
    for (uint16_t length : lengths) {
        if (length >= kFr2DataBlockBytes) {
            return std::nullopt;
        }
    }
    std::vector<Fr2Chunk> chunks;
    size_t next = 0;
    do {
        Fr2Chunk chunk;
        chunk.first = next;
        while (next < lengths.size() && chunk.Count() < kFr2Descriptors &&
               chunk.bytes + lengths[next] < kFr2DataBlockBytes) {
            chunk.offsets.push_back(static_cast<uint16_t>(chunk.bytes));
            chunk.bytes += lengths[next];
            ++next;
        }
        chunks.push_back(std::move(chunk));
    } while (next < lengths.size());
    return chunks;
}

}  // namespace QUORCalibrationLibrary
