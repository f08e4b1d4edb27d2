// The phone's waveform copies and its pattern download over its ET/DPD state.

#include "bench/etdpd/dpd_pattern_phone.h"

#include <cstring>
#include <vector>

#include "bench/etdpd/etdpd_state.h"
#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

namespace {

// The phone's firmware holds each waveform as a sample table; it is reproduced here from the
// waveform's identity: sample words from a 64-bit mix of (table, word index), top byte zero.
std::uint32_t SampleWord(std::uint64_t table, std::uint32_t index) {
    // The table fills the upper half and the index the lower, so each pair starts from its own
    // value, and the same pair gives the same word every time.
    std::uint64_t v = (table << 32) | index;
    v = (v ^ (v >> 33)) * 0xff51afd7ed558ccdULL;
    v = (v ^ (v >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    v ^= v >> 33;
    return static_cast<std::uint32_t>(v & 0xFFFFFFu);
}

std::uint64_t TableOf(std::uint32_t generation, std::uint32_t version, std::uint16_t rat,
                      std::uint32_t set) {
    const bool characterisation = set != 0;
    const bool sharedCalibration = generation == 9 && (version == 6 || version == 8);
    // RAT 16 has no NR bit, and in generation 9 versions 6 and 8 the other RATs share its table
    // for set 0: version 6 gives 0x90600 for both, but set 1 with another RAT gives 0x90603.
    const bool nr = rat != 16 && !(sharedCalibration && !characterisation);
    const std::uint32_t v8Version = generation == 8 ? 0 : version;
    return (static_cast<std::uint64_t>(generation) << 16) | (v8Version << 8) | (nr ? 2u : 0u) |
           (characterisation ? 1u : 0u);
}

void Restart(PatternDownload& download) {
    download.received = 0;
    download.crc = 0;
    download.chunks = 0;
}

}  // namespace

void ExpectWaveform(int handle, std::uint32_t generation, std::uint32_t version, std::uint16_t rat,
                    std::uint32_t patternSet, std::uint32_t length) {
    const std::uint64_t table = TableOf(generation, version, rat, patternSet);
    std::vector<std::uint8_t> bytes(length);
    // A length that is no multiple of 4 leaves its tail zero: of 10 bytes, the last two.
    for (std::uint32_t at = 0; at + 4 <= length; at += 4) {
        const std::uint32_t word = SampleWord(table, at / 4);
        std::memcpy(&bytes[at], &word, 4);  // little-endian bench host
    }
    ExpectPattern(handle, rat, patternSet, length, Crc32(bytes.data(), bytes.size()));
}

void TakePatternChunk(int handle, std::uint32_t bytes, std::uint16_t rat, std::uint32_t set,
                      int last, const unsigned char* chunk,
                      QUORCalibrationLibrary::MmrfDpdPatternCnf* confirm) {
    const char* text = "FAIL";
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto found = phone.patterns.find({rat, set});
        if (found == phone.patterns.end()) {
            text = "UNKNOWN_PATTERN";
            return;
        }
        PatternDownload& download = found->second;
        // After a complete pattern the next chunk begins a fresh download, provided it fits. With
        // 800 of 1000 bytes in, a chunk of 300 is refused and the 800 are dropped as well.
        if (download.held || download.received + bytes > download.expectedLength) {
            // A pattern longer than the phone's: what it had is dropped, the next chunk starts
            // a download of its own.
            const bool wasHeld = download.held;
            Restart(download);
            download.held = false;
            if (!wasHeld || bytes > download.expectedLength) {
                text = "LENGTH_ERROR";
                return;
            }
        }
        // chunks counts those already taken, so a knob of 2 refuses the third chunk, 0 the first,
        // and a negative value none.
        if (static_cast<int>(download.chunks) == phone.knobs.patternRejectChunk) {
            Restart(download);
            text = "REJECTED";
            return;
        }
        const bool ends = download.received + bytes == download.expectedLength;
        // A negative last skips the check; otherwise it must be 1 on exactly the chunk that
        // completes the length.
        if (last >= 0 && (last == 1) != ends) {
            Restart(download);
            text = "LAST_FLAG_ERROR";
            return;
        }
        download.crc = Crc32Continue(download.crc, chunk, bytes);
        download.received += bytes;
        ++download.chunks;
        if (ends) {
            // The CRC is judged only at full length, so a damaged early chunk is answered OK and
            // the error shows at the last one.
            download.held = download.crc == download.expectedCrc;
            if (!download.held) {
                Restart(download);
                text = "CRC_ERROR";
                return;
            }
            download.chunks = 0;
        }
        // Reached only by an accepted chunk; the other paths leave setStatus as it came in.
        confirm->setStatus = 1;
        text = "OK";
    });
    std::memset(confirm->text, 0, sizeof confirm->text);
    std::strncpy(confirm->text, text, sizeof confirm->text - 1);
}

}  // namespace etdpd
}  // namespace quorsim
