/*
 * Packs byte images with long runs of zeros and checks that unpacking returns them exactly, that a
 * sparse image is held as its written 8-byte words plus headers, and that an output buffer of the
 * wrong size is refused untouched. Images go in through Pack and come back through Unpacked, which
 * sizes its buffer from Size(), so a wrong Size() would spoil the comparison too.
 */
#include "foundation/common/zero_run_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

std::vector<uint8_t> Unpacked(const ZeroRunBytes& packed, uint8_t stale) {
    // Filled with a stale pattern first: the zeros must be written, not assumed.
    std::vector<uint8_t> out(packed.Size(), stale);
    // ASSERT_TRUE works only in a void function, so a refusal is recorded here and the stale bytes
    // go back to the caller.
    EXPECT_TRUE(packed.Unpack(out.data(), out.size()));
    return out;
}

TEST(ZeroRunBytes, GivesBackEveryByteOfImagesOfEachShape) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> sparse(172592, 0);
    sparse[0] = 7;
    sparse[101] = 0xFF;
    sparse[72840] = 3;  // a lone byte between long runs of zeros
    sparse[172591] = 9;
    std::vector<uint8_t> shortGaps(4000, 0);
    // The cast keeps the low eight bits, so i = 1024 and i = 2816 store a zero and leave gaps of
    // 13 zeros among the usual gaps of six.
    for (size_t i = 100; i < 3000; i += 7) {  // zeros between bytes shorter than a header
        shortGaps[i] = static_cast<uint8_t>(i);
    }
    std::vector<uint8_t> noisy(50000);
    std::mt19937 random(108);
    for (auto& byte : noisy) {
        byte = random() % 3 == 0 ? static_cast<uint8_t>(random()) : 0;
    }
    const Case cases[] = {
        {"empty", {}},
        {"all zeros", std::vector<uint8_t>(100000, 0)},
        {"no zeros", std::vector<uint8_t>(300, 0xA5)},
        {"one byte", {0x42}},
        {"a short last word", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
        {"zeros at both ends", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"sparse record", sparse},
        {"short gaps", shortGaps},
        {"noisy", noisy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty case data() may be null, so Pack must accept a null pointer with size
        // zero.
        const ZeroRunBytes packed = ZeroRunBytes::Pack(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(packed.Size(), c.bytes.size());
        EXPECT_EQ(Unpacked(packed, 0xCC), c.bytes);
    }
}

TEST(ZeroRunBytes, HoldsOnlyTheWrittenBytesOfASparseRecord) {
    std::vector<uint8_t> record(172592, 0);
    // All three offsets are multiples of 8 (200 = 25 * 8). Moved by four bytes, the 1,800-byte
    // range would touch 226 words instead of 225 and the expected total would change.
    std::memset(record.data() + 200, 0x11, 1646);     // a written entry
    std::memset(record.data() + 72840, 0x22, 4000);   // part of an instrument band plan
    std::memset(record.data() + 145576, 0x33, 1800);  // one part result
    const ZeroRunBytes packed = ZeroRunBytes::Pack(record.data(), record.size());
    // The written bytes in whole 8-byte words (1,646 takes 1,648) and three segment headers.
    EXPECT_EQ(packed.HeldBytes(), 1648u + 4000u + 1800u + 3u * 8u);
    EXPECT_EQ(Unpacked(packed, 0xCC), record);
}

TEST(ZeroRunBytes, RefusesAnImageOfAnotherSizeAndWritesNothing) {
    const uint8_t bytes[] = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4};
    const ZeroRunBytes packed = ZeroRunBytes::Pack(bytes, sizeof bytes);
    std::vector<uint8_t> shorter(sizeof bytes - 1, 0xCC);
    std::vector<uint8_t> longer(sizeof bytes + 1, 0xCC);
    EXPECT_FALSE(packed.Unpack(shorter.data(), shorter.size()));
    EXPECT_FALSE(packed.Unpack(longer.data(), longer.size()));
    EXPECT_EQ(shorter, std::vector<uint8_t>(sizeof bytes - 1, 0xCC));
    EXPECT_EQ(longer, std::vector<uint8_t>(sizeof bytes + 1, 0xCC));
    EXPECT_TRUE(ZeroRunBytes().Empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
