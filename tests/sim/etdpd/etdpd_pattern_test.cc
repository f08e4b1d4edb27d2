// The phone's waveform-pattern store and the ET factory start that needs it: a pattern is held
// only when its chunks add up to the length the phone expects with a matching CRC, and the
// start fails while the calibration pattern or a route it names is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorsim/etdpd.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr std::uint16_t kLte = 16;

// The same size and seed give the same bytes, so a CRC taken here matches what is sent later. With
// seed 1 the first word is 0, 19, 37, 0: 1 >> 1, 38 >> 1, 75 >> 1 and the forced zero.
std::vector<std::uint8_t> Pattern(std::size_t bytes, std::uint32_t seed) {
    std::vector<std::uint8_t> pattern(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        // Little-endian words with two 12-bit samples and a zero top byte.
        pattern[i] = i % 4 == 3 ? 0 : static_cast<std::uint8_t>((i * 37 + seed) >> 1);
    }
    return pattern;
}

// Tests register the expected length and CRC with ExpectPattern, send the bytes through Download,
// then call Start. Both helpers expect the platform call itself to return 0, even for a refusal,
// which shows only in the confirm they report.
class EtDpdPatternTest : public BenchTest {
  protected:
    // Streams the pattern in full chunks and a shorter last one; the set_status of each chunk.
    static std::vector<int> Download(int handle, std::uint16_t rat, std::uint32_t set,
                                     const std::vector<std::uint8_t>& pattern) {
        std::vector<int> statuses;
        static std::vector<unsigned char> chunk(kMmrfDpdPatternChunkBytes);
        for (std::size_t at = 0; at < pattern.size(); at += kMmrfDpdPatternChunkBytes) {
            const std::size_t bytes =
                std::min<std::size_t>(kMmrfDpdPatternChunkBytes, pattern.size() - at);
            // The buffer keeps its full size and is shared by all calls, so after a short last
            // chunk the tail still holds older bytes; the byte count in the request marks where
            // the data ends.
            std::memcpy(chunk.data(), pattern.data() + at, bytes);
            const MmrfDpdPatternV8Req request{static_cast<std::uint32_t>(bytes), rat, {}, set};
            MmrfDpdPatternCnf confirm{};
            EXPECT_EQ(platform::QUOR_MMRf_SetDpdPattern_V8_r(handle, 5000, &request, chunk.data(),
                                                             &confirm),
                      0);
            // Statuses are collected rather than checked here, since the position of the first 0
            // tells a test at which chunk the phone refused.
            statuses.push_back(confirm.setStatus);
        }
        return statuses;
    }

    static MmrfEtFacCalV9Cnf Start(int handle, std::vector<MmrfEtBwEntryV9> bandwidths) {
        const MmrfEtFacCalV9Req request{kLte, 0, 11, static_cast<std::uint16_t>(bandwidths.size()),
                                        0};
        MmrfEtFacCalV9Cnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_StartEtFacCal_V9_r(handle, 60000, &request, bandwidths.data(),
                                                         &confirm),
                  0);
        return confirm;
    }
};

TEST_F(EtDpdPatternTest, CrcIsTheStandardOne) {
    const char* check = "123456789";
    // 0xCBF43926 is the published CRC-32 check value for these nine digits; the length of 9 leaves
    // out the string's terminating null.
    EXPECT_EQ(etdpd::Crc32(reinterpret_cast<const std::uint8_t*>(check), 9), 0xCBF43926u);
}

TEST_F(EtDpdPatternTest, StartNeedsTheCalibrationPatternHeld) {
    const std::vector<std::uint8_t> calibration = Pattern(148176, 1);
    const std::vector<std::uint8_t> characterisation = Pattern(200000, 2);
    etdpd::ExpectPattern(0, kLte, 0, 148176, etdpd::Crc32(calibration.data(), calibration.size()));
    etdpd::ExpectPattern(0, kLte, 1, 200000,
                         etdpd::Crc32(characterisation.data(), characterisation.size()));
    const etdpd::RouteTruth route = etdpd::Truth(0).routes[0];
    const std::vector<MmrfEtBwEntryV9> bandwidths = {{route.band, route.compRoute, 4, 0, 20000}};

    // Both sets are announced but neither is sent yet: an expectation alone does not count as a
    // held pattern.
    MmrfEtFacCalV9Cnf confirm = Start(0, bandwidths);
    EXPECT_EQ(confirm.status, 0);
    EXPECT_STREQ(confirm.statusMsg, "PATTERN_MISSING");

    EXPECT_EQ(Download(0, kLte, 1, characterisation), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(etdpd::PatternHeld(0, kLte, 1));
    // Set 1 is complete and held at this point, yet the start still fails, because only set 0
    // satisfies it.
    EXPECT_EQ(Start(0, bandwidths).status, 0) << "the characterisation set is not the one";

    EXPECT_EQ(Download(0, kLte, 0, calibration), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(etdpd::PatternHeld(0, kLte, 0));
    confirm = Start(0, bandwidths);
    EXPECT_EQ(confirm.status, 1);
    EXPECT_STREQ(confirm.statusMsg, "SUCCESS");
    EXPECT_EQ(confirm.ratIdx, kLte);
    EXPECT_FALSE(etdpd::PatternHeld(1, kLte, 0)) << "another phone holds nothing";
}

// A pattern the phone would not hold, each refused at the chunk that shows it.
TEST_F(EtDpdPatternTest, WrongPatternsAreRefused) {
    const std::vector<std::uint8_t> pattern = Pattern(148176, 1);
    const std::uint32_t crc = etdpd::Crc32(pattern.data(), pattern.size());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> sent;
        std::vector<int> statuses;
        bool endsTheDownload;  // the phone knows it is over (no chunk carries an index)
    };
    std::vector<std::uint8_t> flipped = pattern;
    // Byte 100000 lies in the second chunk, which is still accepted. The CRC covers the whole
    // pattern, so the mismatch appears only when the third chunk completes the length.
    flipped[100000] ^= 0x01;
    std::vector<std::uint8_t> longer = pattern;
    // Four zero bytes are appended, giving 148180. That still fits in three chunks, and the last
    // one carries the total past the expected 148176.
    longer.resize(pattern.size() + 4);
    const std::vector<Case> cases = {
        {"one bit flipped", flipped, {1, 1, 0}, true},
        {"four bytes too long", longer, {1, 1, 0}, true},
        {"a chunk short",
         std::vector<std::uint8_t>(pattern.begin(), pattern.begin() + 122880),
         {1, 1},
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh bench, so a pattern held or half received in the previous
        // case cannot affect this one; the expectation is then registered again.
        quorsim::ResetBench();
        etdpd::ExpectPattern(0, kLte, 0, 148176, crc);
        EXPECT_EQ(Download(0, kLte, 0, c.sent), c.statuses) << c.name;
        EXPECT_FALSE(etdpd::PatternHeld(0, kLte, 0)) << c.name;
        const etdpd::RouteTruth route = etdpd::Truth(0).routes[0];
        EXPECT_EQ(Start(0, {{route.band, route.compRoute, 4, 0, 20000}}).status, 0) << c.name;
        // After the short download the phone has 122880 of 148176 bytes and is still waiting for
        // the rest. A new first chunk would be taken as the continuation, so the resend is tried
        // only where the phone has seen the end.
        if (!c.endsTheDownload) {
            continue;
        }
        // The right pattern afterwards is held from its first chunk on.
        EXPECT_EQ(Download(0, kLte, 0, pattern), (std::vector<int>{1, 1, 1})) << c.name;
        EXPECT_TRUE(etdpd::PatternHeld(0, kLte, 0)) << c.name;
    }
    EXPECT_EQ(Download(0, 32, 0, pattern), (std::vector<int>{0, 0, 0})) << "no NR pattern expected";
}

TEST_F(EtDpdPatternTest, StartNamesTheRouteThePhoneLacks) {
    const std::vector<std::uint8_t> pattern = Pattern(61440, 3);
    etdpd::ExpectPattern(0, kLte, 0, 61440, etdpd::Crc32(pattern.data(), pattern.size()));
    ASSERT_EQ(Download(0, kLte, 0, pattern), (std::vector<int>{1}));
    const etdpd::RouteTruth route = etdpd::Truth(0).routes[1];
    // The pattern is held by now, so the start gets past PATTERN_MISSING to the routes. The first
    // entry exists in the truth and the second does not, and the single error must carry the
    // second one's band, route and bandwidth.
    const MmrfEtFacCalV9Cnf confirm =
        Start(0, {{route.band, route.compRoute, 4, 0, 20000}, {41, 7, 2, 0, 60000}});
    EXPECT_EQ(confirm.status, 0);
    EXPECT_STREQ(confirm.statusMsg, "ROUTE_MISSING");
    ASSERT_EQ(confirm.errNum, 1);
    EXPECT_EQ(confirm.errors[0].band, 41);
    EXPECT_EQ(confirm.errors[0].compRoute, 7);
    EXPECT_EQ(confirm.errors[0].aggBwKhz, 60000u);
}

}  // namespace
}  // namespace quorsim_test
