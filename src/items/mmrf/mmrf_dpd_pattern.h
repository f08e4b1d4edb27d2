#pragma once
// The DPD/ET waveform patterns the V8 and V9 DPD and ET items hand to the phone: which pattern
// a (generation, version, RAT, set) names, how long it is, its name for the log, and its bytes.
// The phone checks the bytes it receives against its own copy, so they must be the same in every
// run: each pattern is a fixed sequence of little-endian 32-bit words holding two 12-bit sample
// fields (bits 0-11 and 12-23) with the top byte zero, produced word by word from the pattern's
// identity, so a chunk is filled straight into the sending buffer without holding the pattern.
//
// The download walks a pattern in chunks of at most 61,440 bytes, strictly in order.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kDpdPatternChunkBytes = 61440;
inline constexpr uint32_t kDpdPatternV8Generation = 8;
inline constexpr uint32_t kDpdPatternV9Generation = 9;
inline constexpr uint32_t kDpdPatternV9Versions = 9;
// The NR FR2 DPD patterns: version 0 the full pattern, 1 the short one (NR calibration).
inline constexpr uint32_t kDpdPatternFr2Generation = 2;
inline constexpr uint32_t kDpdPatternFr2Full = 0;
inline constexpr uint32_t kDpdPatternFr2Short = 1;

struct DpdPatternId {
    uint32_t generation = kDpdPatternV8Generation;  // 8, 9 or the FR2 patterns' 2
    uint32_t version = 0;                           // V9: 1 to 9; V8 has one pattern
    bool lte = true;                                // RAT code 16; any other code is NR
    bool characterisation = false;                  // any set other than 0
};

// The pattern's length in bytes; 0 for a version the library does not carry.
uint32_t DpdPatternBytes(const DpdPatternId& id);
// The version's name for the log ("CL23871236" for V8); null for a version not carried.
const char* DpdPatternVersionName(const DpdPatternId& id);
// Writes `bytes` bytes of the pattern from byte `offset` (both multiples of 4, inside the
// pattern) to `out`.
void FillDpdPattern(const DpdPatternId& id, uint32_t offset, uint32_t bytes, uint8_t* out);

struct DpdPatternChunk {
    uint32_t offset;
    uint32_t bytes;
    // Set on the chunk that empties the pattern, a full one too.
    bool last;
};

// The chunks of a pattern of `total` bytes, in sending order; none for an empty pattern.
std::vector<DpdPatternChunk> DpdPatternChunks(uint32_t total);

}  // namespace QUORCalibrationLibrary
