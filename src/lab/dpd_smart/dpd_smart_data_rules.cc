#include "lab/dpd_smart/dpd_smart_data_rules.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "items/mmrf/mmrf_dpd_v9_parts.h"
#include "lab/dpd_smart/dpd_smart_rules.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

MmrfDpdV8BwInfo DpdBwKey::PhoneForm() const {
    MmrfDpdV8BwInfo info{};
    info.band = band;
    info.compRoute = cid;
    info.blkNum = blkNum;
    info.bwBoundaryKhz = aggBwKhz;
    return info;
}

std::vector<uint8_t> DpdBwKey::PhoneBytes() const {
    const MmrfDpdV8BwInfo info = PhoneForm();
    std::vector<uint8_t> bytes(sizeof info);
    std::memcpy(bytes.data(), &info, sizeof info);
    return bytes;
}

uint32_t BlockBytes(unsigned type) {
    return DpdV9Part(type).bytes;
}

uint32_t BandwidthBytes(uint32_t bitmap, uint16_t blkNum) {
    uint32_t bytes = 0;
    for (unsigned type : kSentTypes) {
        if ((bitmap >> type & 1u) != 0) {
            bytes += type == 0 ? BlockBytes(0) : BlockBytes(type) * blkNum;
        }
    }
    return bytes;
}

uint32_t GetBandwidthBytes(uint32_t bitmap, uint16_t blkNum) {
    constexpr unsigned kReturnedOnly = 6;
    const uint32_t returned =
        (bitmap >> kReturnedOnly & 1u) != 0 ? BlockBytes(kReturnedOnly) * blkNum : 0;
    return BandwidthBytes(bitmap, blkNum) + returned;
}

namespace {

template <typename Payload, size_t N>
bool LayTypes(const DpdPartialCmdBlocks& pending, uint32_t bitmap, const unsigned (&types)[N],
              Payload* payload) {
    std::memset(payload, 0, sizeof *payload);
    uint32_t used = 0;
    for (unsigned type : types) {
        const auto& blocks = pending[type];
        if ((bitmap >> type & 1u) == 0 || blocks.empty()) {
            continue;
        }
        // Offsets into the area stand for the block references: they survive any address width.
        payload->parts[type].offset = used;
        payload->parts[type].count = static_cast<uint32_t>(blocks.size());
        for (const auto& block : blocks) {
            if (used + block.size() > kMmrfDpdV8DataBytes) {
                std::memset(payload, 0, sizeof *payload);
                return false;
            }
            std::memcpy(payload->data + used, block.data(), block.size());
            used += static_cast<uint32_t>(block.size());
        }
    }
    return true;
}

constexpr unsigned kV8SentTypes[] = {0, 1, 2, 3};

}  // namespace

bool LayBlocks(const DpdPartialCmdBlocks& pending, uint32_t bitmap, MmrfDpdV9Payload* payload) {
    return LayTypes(pending, bitmap, kSentTypes, payload);
}

bool LayBlocksV8(const DpdPartialCmdBlocks& pending, uint32_t bitmap, MmrfDpdV8Payload* payload) {
    return LayTypes(pending, bitmap, kV8SentTypes, payload);
}

bool ReadLaidBlocks(const MmrfDpdV9Payload& payload, uint32_t bitmap, DpdPartialCmdBlocks* out) {
    for (auto& list : *out) {
        list.clear();
    }
    for (unsigned type : kSentTypes) {
        if ((bitmap >> type & 1u) == 0) {
            continue;
        }
        const MmrfDpdV8PartPair& pair = payload.parts[type];
        const uint64_t size = BlockBytes(type);
        if (uint64_t{pair.offset} + uint64_t{pair.count} * size > kMmrfDpdV8DataBytes) {
            return false;
        }
        for (uint32_t k = 0; k < pair.count; ++k) {
            const uint8_t* at = payload.data + pair.offset + k * size;
            (*out)[type].emplace_back(at, at + size);
        }
    }
    return true;
}

void PackSetSeries(const std::vector<SeriesBandwidth>& bandwidths, uint32_t typeMask,
                   const std::function<void(uint32_t numOfBw, uint32_t bytes)>& added,
                   const std::function<void(const DpdPartialCmdBlocks& pending, uint32_t numOfBw,
                                            bool last)>& send) {
    DpdPartialCmdBlocks pending;
    uint32_t count = 0;
    uint32_t bytes = 0;
    for (const SeriesBandwidth& bw : bandwidths) {
        if (bytes + bw.bytes > kMmrfDpdV8DataBytes && count != 0) {
            send(pending, count, false);
            for (auto& list : pending) {
                list.clear();
            }
            count = 0;
            bytes = 0;
        }
        for (size_t type = 0; type < kBlockTypes; ++type) {
            if ((typeMask >> type & 1u) != 0) {
                const auto& blocks = (*bw.blocks)[type];
                pending[type].insert(pending[type].end(), blocks.begin(), blocks.end());
            }
        }
        bytes += bw.bytes;
        ++count;
        added(count, bytes);
    }
    if (count != 0) {
        send(pending, count, true);
    }
}

Dc2dcRead ReadDc2dcLevels(const std::string& text, uint8_t (&levels)[kSubBands]) {
    const auto inToken = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '+' || c == '-';
    };
    std::vector<std::string> tokens;
    for (size_t i = 0; i < text.size();) {
        if (!inToken(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && inToken(text[end])) {
            ++end;
        }
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    if (tokens.size() < kSubBands) {
        return Dc2dcRead::kTooFew;
    }
    for (size_t j = 0; j < kSubBands; ++j) {
        // The phone's buffers hold nine characters: a longer token can never be a level.
        const std::optional<uint8_t> level =
            tokens[j].size() <= 9 ? VpaLevel(tokens[j]) : std::nullopt;
        if (!level) {
            return Dc2dcRead::kBadToken;
        }
        levels[j] = *level;
    }
    return Dc2dcRead::kOk;
}

std::optional<int16_t> ToI16Scaled(double value, double scale) {
    const double scaled = std::trunc(value * scale);
    if (!std::isfinite(scaled) || scaled < -32768.0 || scaled > 32767.0) {
        return std::nullopt;
    }
    return static_cast<int16_t>(scaled);
}

std::optional<int8_t> ToI8Scaled(double value, double scale) {
    const double scaled = std::trunc(value * scale);
    if (!std::isfinite(scaled) || scaled < -128.0 || scaled > 127.0) {
        return std::nullopt;
    }
    return static_cast<int8_t>(scaled);
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
