// The phone's NR FR2 DPD factory calibration through its calls: initial values for three
// sections of 150 sub-bands in two requests, the pattern in nine chunks, the start, and the
// sections read back in 77 and 73 entries, calibrated from the values sent by the truth's rule.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using etdpd::Fr2DpdTruth;

// With 150 sub-bands each this makes 450 records, more than one request carries, so sending the
// initial values takes more than one call.
constexpr int kSections = 3;  // bandwidths 0-2, head 0, antenna 0
constexpr int kSubBands = 150;

// The helpers check only that a call itself returned 0. The phone's own answer, the status in the
// confirm, goes back to the test, which can then expect a refusal as well as an OK. They return
// values, so they use EXPECT; gtest's ASSERT works only in functions returning void.
class EtDpdFr2DpdTest : public EtDpdBenchTest {
  protected:
    // The initial values as an INI file would give them for (bandwidth, sub-band).
    static Fr2DpdInitRecord Initial(int bandwidth, int subBand) {
        Fr2DpdInitRecord record{};
        record.head = {0,
                       static_cast<std::uint8_t>(bandwidth),
                       0,
                       0,
                       static_cast<std::uint16_t>(subBand),
                       0,
                       0,
                       static_cast<std::uint8_t>(subBand % 6),
                       257,
                       static_cast<std::uint32_t>(0x0100 + bandwidth),
                       static_cast<std::uint32_t>(26500000 + 100000 * subBand)};
        for (int p = 0; p < 2; ++p) {
            for (int g = 0; g < 3; ++g) {
                for (int r = 0; r < 5; ++r) {
                    // Each (p, g, r) gives its own value within a sub-band, so swapped indices
                    // show up in a compare. For p 1, g 2, r 4 and sub-band 149 it is 1000 + 200 +
                    // 40 + 149 = 1389, well within 16 bits.
                    record.param[p][g][r] =
                        static_cast<std::int16_t>(1000 * p + 100 * g + 10 * r + subBand);
                    // Unlike param this varies with the bandwidth and not with the sub-band or p.
                    // It runs from -102 (g 2, r 0, bandwidth 2) to 4, so negative values are
                    // covered too.
                    record.normAdj[p][g][r] = static_cast<std::int16_t>(-50 * g + r - bandwidth);
                }
            }
        }
        return record;
    }

    // Sends records in requests of at most 438; the statuses answered.
    static std::vector<std::uint8_t> SendInitial(int handle,
                                                 const std::vector<Fr2DpdInitRecord>& records) {
        std::vector<std::uint8_t> statuses;
        auto buffer = std::make_unique<Fr2DpdSetBuffer>();
        // The 450 records of a full run go as 300 and 150. An empty list sends nothing and returns
        // no statuses.
        for (std::size_t first = 0; first < records.size(); first += 300) {
            const std::size_t count = std::min<std::size_t>(300, records.size() - first);
            // The buffer is reused, so it is cleared first; otherwise a shorter last request would
            // still carry records of the one before behind its own.
            std::memset(buffer.get(), 0, sizeof *buffer);
            std::copy(records.begin() + first, records.begin() + first + count, buffer->init);
            // Type 0 goes with the init records of the buffer, type 1 with the all-data ones. The
            // second field is 1 only on the request that reaches the end of the list: for 450
            // records 0 at first = 0 and 1 at first = 300.
            const Fr2DpdSetHeader header{
                0, first + count == records.size() ? std::uint8_t{1} : std::uint8_t{0},
                static_cast<std::uint16_t>(count)};
            Fr2DpdShortCnf confirm{};
            EXPECT_EQ(platform::QUOR_NRf_SetFr2DpdFacCal_V8_r(handle, 30000, &header, buffer.get(),
                                                              &confirm),
                      0);
            statuses.push_back(confirm.status);
        }
        return statuses;
    }

    static std::vector<std::uint8_t> PatternBytes(std::uint32_t total) {
        std::vector<std::uint8_t> bytes(total);
        for (std::uint32_t i = 0; i < total; ++i) {
            // The shift term tells the chunks apart. i * 31 repeats every 256 bytes and a chunk is
            // 240 times 256 bytes, so without it all full chunks would be equal. With it byte 0 is
            // 0 and byte 61440 is 120.
            bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
        }
        return bytes;
    }

    // The pattern in order; the status of the last chunk.
    static std::uint8_t SendPattern(int handle, const std::vector<std::uint8_t>& bytes) {
        const auto total = static_cast<std::uint32_t>(bytes.size());
        // Rounds up, so a remainder gets a chunk of its own: 131264 bytes make 192703 / 61440 = 3
        // chunks, the last of 131264 - 122880 = 8384 bytes. The count is sent in 8 bits and so
        // must stay below 256.
        const std::uint32_t chunks = (total + 61439) / 61440;
        std::uint8_t status = 0;
        std::vector<std::uint8_t> chunk(61440);
        for (std::uint32_t k = 0; k < chunks; ++k) {
            const std::uint32_t size = std::min<std::uint32_t>(61440, total - 61440 * k);
            // The call gets a full 61440-byte chunk every time. Zeroing it keeps the tail of the
            // previous chunk out of a short last one, whose real length is in size.
            std::fill(chunk.begin(), chunk.end(), 0);
            std::copy(bytes.begin() + 61440 * k, bytes.begin() + 61440 * k + size, chunk.begin());
            const Fr2DpdPatternReq request{static_cast<std::uint8_t>(chunks),
                                           static_cast<std::uint8_t>(k), 0, size, total};
            Fr2DpdShortCnf confirm{};
            EXPECT_EQ(platform::QUOR_NRf_SetFr2DpdPattern_V8_r(handle, 5000, &request, chunk.data(),
                                                               &confirm),
                      0);
            // Overwritten on each pass, so a refusal of an earlier chunk is not returned by
            // itself. An empty pattern sends no chunk and returns 0.
            status = confirm.status;
        }
        return status;
    }

    static Fr2DpdStartCnf Start(int handle) {
        Fr2DpdStartReq request{0, 1, 5, {1, 2, 3, 4, 5}, 0};
        // Static, so it outlives the call and has to be reset before each start; a field the phone
        // leaves alone would otherwise still show the previous run. The caller gets a copy that
        // later starts do not change.
        static Fr2DpdStartCnf confirm;
        confirm = Fr2DpdStartCnf{};
        EXPECT_EQ(platform::QUOR_NRf_StartFr2DpdFacCal_V8_r(handle, 120000, &request, &confirm), 0);
        return confirm;
    }

    // A section's sub-bands read in requests of 77 entries; each request's status.
    static std::vector<Fr2DpdReadRecord> ReadSection(int handle, int bandwidth, int count,
                                                     std::vector<std::uint8_t>* statuses) {
        std::vector<Fr2DpdReadRecord> records;
        auto data = std::make_unique<Fr2DpdReadBuffer>();
        // Sub-bands are asked for from 0 upwards without gaps, so the record at index s of the
        // result is sub-band s. 150 entries go as 77 and 73.
        for (int first = 0; first < count; first += 77) {
            Fr2DpdReadReq request{};
            request.count = static_cast<std::uint16_t>(std::min(77, count - first));
            for (int k = 0; k < request.count; ++k) {
                request.entries[k] = {0, static_cast<std::uint8_t>(bandwidth), 0, 0,
                                      static_cast<std::uint16_t>(first + k)};
            }
            Fr2DpdShortCnf confirm{};
            EXPECT_EQ(platform::QUOR_NRf_GetFr2DpdFacCalAll_V8_r(handle, 60000, &request, &confirm,
                                                                 data.get()),
                      0);
            // Statuses are appended, never cleared, so a caller that compares the whole list must
            // start from an empty one. The records are appended whatever the status, so after a
            // failed request they are no evidence of what the phone holds.
            statuses->push_back(confirm.status);
            records.insert(records.end(), data->records, data->records + request.count);
        }
        return records;
    }

    // What the truth's rule gives for a sub-band calibrated from those initial values.
    static Fr2DpdReadRecord Expected(const Fr2DpdTruth& t, const Fr2DpdInitRecord& init) {
        Fr2DpdReadRecord out{};
        out.head = init.head;
        out.head.calDone = 1;
        const int s = init.head.subBand;
        for (int p = 0; p < 2; ++p) {
            for (int g = 0; g < 3; ++g) {
                // The read layout flattens path and gain into six blocks: p 1 and g 1 are block 4.
                Fr2DpdReadBlock& block = out.blocks[3 * p + g];
                for (int r = 0; r < 5; ++r) {
                    // The sub-band adds a small ripple that repeats every eight: sub-band 149 adds
                    // 149 % 8 = 5 and sub-band 8 adds 0 again. The norm below has no such term.
                    block.param[r] = static_cast<std::int16_t>(init.param[p][g][r] +
                                                               t.paramDelta[p][g][r] + s % 8);
                    block.norm[r] =
                        static_cast<std::int16_t>(init.normAdj[p][g][r] + t.normBase[p][g]);
                }
                // The taps are built from the calibrated param and norm, not from the values sent,
                // so this loop must come after the one that fills them. Nine taps share five RB
                // values: taps 5 to 8 use those of RB 0 to 3 again.
                for (std::uint32_t tap = 0; tap < 9; ++tap) {
                    // The cast to 16 bits unsigned keeps a negative value from being
                    // sign-extended: -1 adds 65535, not 0xFFFFFFFF. The norm below is treated the
                    // same way.
                    const std::uint32_t v =
                        t.lutSalt + 1000 * tap + static_cast<std::uint16_t>(block.param[tap % 5]);
                    block.taps[tap] = {v, v ^ 0x00FF00FFu,
                                       v + static_cast<std::uint16_t>(block.norm[tap % 5])};
                }
            }
        }
        return out;
    }

    static std::vector<Fr2DpdInitRecord> AllInitial() {
        std::vector<Fr2DpdInitRecord> records;
        for (int b = 0; b < kSections; ++b) {
            for (int s = 0; s < kSubBands; ++s) {
                // Bandwidth is the outer loop, so sub-band s of bandwidth b is at b * 150 + s; the
                // test looks its expected values up by that index. In requests of 300 the first
                // carries bandwidths 0 and 1 and the second bandwidth 2.
                records.push_back(Initial(b, s));
            }
        }
        return records;
    }
};

// Both phones: the capability is the truth's; the run's requests are answered OK; every
// sub-band reads back calibrated from what was sent, differently per phone.
TEST_F(EtDpdFr2DpdTest, TheCalibrationFollowsTheInitialValuesSent) {
    std::uint32_t firstLut[2] = {};
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        const Fr2DpdTruth truth = etdpd::Fr2DpdTruthOf(handle);
        Fr2DpdCapability capability{};
        ASSERT_EQ(platform::QUOR_NRf_QueryFr2DpdConfig_r(handle, 5000, &capability), 0);
        EXPECT_EQ(capability.maxSubBands, truth.maxSubBands);
        EXPECT_EQ(capability.bandwidths, truth.bandwidths);
        EXPECT_EQ(capability.heads, truth.heads);
        EXPECT_EQ(capability.antennas, truth.antennas);
        EXPECT_EQ(capability.paths, 2);
        EXPECT_EQ(capability.gains, 3);
        EXPECT_EQ(capability.rbs, 5);
        EXPECT_EQ(capability.taps, 9);

        const std::vector<Fr2DpdInitRecord> initial = AllInitial();
        // The parentheses around the vector are needed: the preprocessor would take the comma
        // inside the braces as one between macro arguments.
        EXPECT_EQ(SendInitial(handle, initial), (std::vector<std::uint8_t>{1, 1}));
        // Pattern and initial values must both be with the phone before the start, which fails if
        // either is missing.
        EXPECT_EQ(SendPattern(handle, PatternBytes(truth.patternBytes)), 1);
        EXPECT_NE(Start(handle).calStatus, 0);
        for (int b = 0; b < kSections; ++b) {
            std::vector<std::uint8_t> statuses;
            const std::vector<Fr2DpdReadRecord> read = ReadSection(handle, b, kSubBands, &statuses);
            EXPECT_EQ(statuses, (std::vector<std::uint8_t>{1, 1})) << "77 then 73";
            for (int s = 0; s < kSubBands; ++s) {
                const Fr2DpdReadRecord expected =
                    Expected(truth, initial[static_cast<std::size_t>(b * kSubBands + s)]);
                // Compares the whole record at once: head, params, norms and taps. ASSERT stops at
                // the first sub-band that differs instead of reporting up to 450 of them.
                ASSERT_EQ(
                    std::memcmp(&read[static_cast<std::size_t>(s)], &expected, sizeof expected), 0)
                    << "bandwidth " << b << " sub-band " << s;
            }
            // Each section overwrites it, so bandwidth 2 is what remains. Both phones were sent
            // the same initial values, so a difference can come only from their truths.
            firstLut[handle] = read[0].blocks[0].taps[0].p;
        }
    }
    EXPECT_NE(firstLut[0], firstLut[1]) << "two phones, two truths";
}

// All data written back (as a calibration-data file gives them) in requests of 72, 72 and 6
// records read back byte for byte, Norm and LUT included.
TEST_F(EtDpdFr2DpdTest, AllDataWrittenBackReadsBackAsWritten) {
    std::vector<Fr2DpdAllDataRecord> written(kSubBands);
    for (int s = 0; s < kSubBands; ++s) {
        Fr2DpdAllDataRecord& record = written[static_cast<std::size_t>(s)];
        // Bandwidth 1 here has to match the bandwidth read back below.
        record.data.head = Initial(1, s).head;
        record.data.head.calDone = 1;
        for (int b = 0; b < 6; ++b) {
            for (int r = 0; r < 5; ++r) {
                // Runs from -500 (sub-band 0, block 5) to 1047 (sub-band 149, block 0, r 4), so
                // both signs make the round trip.
                record.data.blocks[b].param[r] = static_cast<std::int16_t>(s * 7 - b * 100 + r);
                record.data.blocks[b].norm[r] = static_cast<std::int16_t>(2000 + s + b - r);
            }
            for (std::uint32_t t = 0; t < 9; ++t) {
                // The first word holds the sub-band above the low 16 bits and the tap within them:
                // sub-band 149, tap 8 gives 0x00950008.
                record.data.blocks[b].taps[t] = {0x10000u * s + t, 0xABCD0000u + t, 77u * b};
            }
        }
        // This lies outside record.data, and the read-back is compared with record.data alone.
        record.normAdj[1][2][4] = static_cast<std::int16_t>(-s);
    }
    auto buffer = std::make_unique<Fr2DpdSetBuffer>();
    std::vector<std::uint8_t> statuses;
    // 72 is the most a request of all-data records may hold; the next test has 73 refused.
    for (int first = 0; first < kSubBands; first += 72) {
        const int count = std::min(72, kSubBands - first);
        std::memset(buffer.get(), 0, sizeof *buffer);
        std::copy(written.begin() + first, written.begin() + first + count, buffer->all);
        const Fr2DpdSetHeader header{1,
                                     first + count == kSubBands ? std::uint8_t{1} : std::uint8_t{0},
                                     static_cast<std::uint16_t>(count)};
        Fr2DpdShortCnf confirm{};
        ASSERT_EQ(
            platform::QUOR_NRf_SetFr2DpdFacCal_V8_r(0, 120000, &header, buffer.get(), &confirm), 0);
        statuses.push_back(confirm.status);
    }
    EXPECT_EQ(statuses, (std::vector<std::uint8_t>{1, 1, 1})) << "72, 72 and 6";
    // Emptied because ReadSection appends. No pattern was sent and no start made in this test:
    // data written as calibrated needs neither to be read back.
    statuses.clear();
    const std::vector<Fr2DpdReadRecord> read = ReadSection(0, 1, kSubBands, &statuses);
    for (int s = 0; s < kSubBands; ++s) {
        ASSERT_EQ(std::memcmp(&read[static_cast<std::size_t>(s)],
                              &written[static_cast<std::size_t>(s)].data, sizeof(Fr2DpdReadRecord)),
                  0)
            << s;
    }
}

// Before a start the values read back as sent and a sub-band never sent as its indices; what
// the phone cannot take is refused with nothing stored; a start without the pattern or the
// values, or on its knob, fails naming why; the read knob and injected failures fail their
// calls.
TEST_F(EtDpdFr2DpdTest, RefusalsFailuresAndTheDataBeforeAStart) {
    const Fr2DpdTruth truth = etdpd::Fr2DpdTruthOf(0);
    // Neither pattern nor values are there yet, and the answer is 1, so the missing pattern is
    // reported ahead of the missing values. With the pattern sent the same start gets as far as 2.
    EXPECT_EQ(Start(0).steps[0].process, 1) << "no pattern";
    ASSERT_EQ(SendPattern(0, PatternBytes(truth.patternBytes)), 1);
    const Fr2DpdStartCnf empty = Start(0);
    EXPECT_EQ(empty.calStatus, 0);
    EXPECT_EQ(empty.steps[0].process, 2) << "no initial values";

    // Each row breaks one rule; the two large counts are one above their limits of 72 and 438. A
    // badBandwidth of -1 leaves both records valid.
    const struct {
        const char* why;
        std::uint8_t type;
        std::uint16_t count;
        int badBandwidth;
        const char* message;
    } refused[] = {
        {"a record type of 2", 2, 2, -1, "TYPE_ERROR"},
        {"73 all-data records", 1, 73, -1, "COUNT_ERROR"},
        {"no records", 0, 0, -1, "COUNT_ERROR"},
        {"439 records", 0, 439, -1, "COUNT_ERROR"},
        {"a fourth bandwidth", 0, 2, 3, "INDEX_ERROR"},
    };
    auto buffer = std::make_unique<Fr2DpdSetBuffer>();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        std::memset(buffer.get(), 0, sizeof *buffer);
        buffer->init[0] = Initial(0, 0);
        // The bad index is in the second record, behind a valid one. The read after the loop thus
        // also shows that a refused request does not leave its good records behind.
        buffer->init[1] = Initial(c.badBandwidth < 0 ? 0 : c.badBandwidth, 1);
        const Fr2DpdSetHeader header{c.type, 1, c.count};
        Fr2DpdShortCnf confirm{};
        // A refusal is not a failed call: the result is 0, and only the status and message of the
        // confirm tell.
        ASSERT_EQ(
            platform::QUOR_NRf_SetFr2DpdFacCal_V8_r(0, 30000, &header, buffer.get(), &confirm), 0);
        EXPECT_EQ(confirm.status, 0);
        EXPECT_STREQ(confirm.message, c.message);
    }
    std::vector<std::uint8_t> statuses;
    std::vector<Fr2DpdReadRecord> read = ReadSection(0, 0, 2, &statuses);
    EXPECT_EQ(read[0].head.band, 0) << "nothing was stored";

    ASSERT_EQ(SendInitial(0, {Initial(0, 0)}), (std::vector<std::uint8_t>{1}));
    read = ReadSection(0, 0, 2, &statuses);
    const Fr2DpdInitRecord sent = Initial(0, 0);
    EXPECT_EQ(std::memcmp(&read[0].head, &sent.head, sizeof sent.head), 0);
    // Block 4 is path 1, gain 1, and holds 1100, 1110, 1120, 1130 and 1140 as sent.
    EXPECT_EQ(std::memcmp(read[0].blocks[4].param, sent.param[1][1], sizeof sent.param[1][1]), 0);
    EXPECT_EQ(read[0].blocks[0].norm[0], 0) << "not calibrated yet";
    EXPECT_EQ(read[0].blocks[0].taps[0].p, 0u);
    EXPECT_EQ(read[1].head.subBand, 1);
    EXPECT_EQ(read[1].head.band, 0) << "never sent";

    etdpd::Knobs knobs;
    knobs.fr2DpdCalFails = true;
    etdpd::SetKnobs(0, knobs);
    // Pattern and values are both held by now, so only the knob can make this start fail.
    EXPECT_EQ(Start(0).steps[0].process, 3);
    // Resets the calibration knob, so that the read failure is tested alone.
    knobs = {};
    knobs.fr2DpdReadFails = true;
    etdpd::SetKnobs(0, knobs);
    statuses.clear();
    ReadSection(0, 0, 1, &statuses);
    EXPECT_EQ(statuses, (std::vector<std::uint8_t>{0}));
    etdpd::SetKnobs(0, {});
    statuses.clear();
    ReadSection(0, 0, 78, &statuses);
    EXPECT_EQ(statuses, (std::vector<std::uint8_t>{1, 1})) << "78 goes in two requests";
    // Calls the phone directly, since ReadSection would split 78 entries into two valid requests.
    Fr2DpdReadReq tooMany{};
    tooMany.count = 78;
    Fr2DpdShortCnf confirm{};
    auto data = std::make_unique<Fr2DpdReadBuffer>();
    ASSERT_EQ(platform::QUOR_NRf_GetFr2DpdFacCalAll_V8_r(0, 60000, &tooMany, &confirm, data.get()),
              0);
    EXPECT_STREQ(confirm.message, "COUNT_ERROR");

    // A pattern whose CRC is not the one the phone's firmware has, or out of order.
    Fr2DpdTruth strict = truth;
    strict.patternBytes = 131264;
    std::vector<std::uint8_t> pattern = PatternBytes(strict.patternBytes);
    // The CRC is taken from the intact pattern, before a bit is flipped below.
    strict.patternCrc = etdpd::Crc32(pattern.data(), pattern.size());
    etdpd::SetFr2DpdTruth(0, strict);
    // Flips one bit in the first of three chunks; the same operation further down restores it. The
    // length stays right, so only the CRC can give the change away.
    pattern[100] ^= 1;
    EXPECT_EQ(SendPattern(0, pattern), 0);
    // The pattern accepted at the top of the test no longer counts either.
    EXPECT_EQ(Start(0).steps[0].process, 1) << "the spoilt pattern is not held";
    pattern[100] ^= 1;
    EXPECT_EQ(SendPattern(0, pattern), 1);
    // Chunk 1 of 3 with no chunk 0 before it, right after a complete pattern.
    const Fr2DpdPatternReq outOfOrder{3, 1, 0, 61440, strict.patternBytes};
    ASSERT_EQ(
        platform::QUOR_NRf_SetFr2DpdPattern_V8_r(0, 5000, &outOfOrder, pattern.data(), &confirm),
        0);
    EXPECT_STREQ(confirm.message, "PATTERN_ERROR");
    // The one sub-band sent earlier is enough for a start to succeed.
    EXPECT_NE(Start(0).calStatus, 0) << "the held pattern stays held";

    for (const char* call : {"QUOR_NRf_QueryFr2DpdConfig_r", "QUOR_NRf_SetFr2DpdFacCal_V8_r",
                             "QUOR_NRf_SetFr2DpdPattern_V8_r", "QUOR_NRf_StartFr2DpdFacCal_V8_r",
                             "QUOR_NRf_GetFr2DpdFacCalAll_V8_r"}) {
        SCOPED_TRACE(call);
        quorsim::FailureSpec failure;
        failure.function = call;
        failure.result = 4;
        quorsim::failures::Inject(failure);
        // As a std::string the name is compared by its text; comparing the char pointers would
        // compare addresses.
        const std::string name = call;
        Fr2DpdCapability capability{};
        const Fr2DpdSetHeader header{0, 1, 1};
        const Fr2DpdPatternReq chunk{3, 0, 0, 61440, strict.patternBytes};
        Fr2DpdStartReq start{};
        static Fr2DpdStartCnf started;
        Fr2DpdReadReq request{};
        request.count = 1;
        // Starts at 0, so the 4 checked at the end can only come from the call. An injected
        // failure shows in the result itself, unlike the refusals above.
        QUOR_RESULT result = 0;
        if (name == "QUOR_NRf_QueryFr2DpdConfig_r") {
            result = platform::QUOR_NRf_QueryFr2DpdConfig_r(0, 1, &capability);
        } else if (name == "QUOR_NRf_SetFr2DpdFacCal_V8_r") {
            result = platform::QUOR_NRf_SetFr2DpdFacCal_V8_r(0, 1, &header, buffer.get(), &confirm);
        } else if (name == "QUOR_NRf_SetFr2DpdPattern_V8_r") {
            result =
                platform::QUOR_NRf_SetFr2DpdPattern_V8_r(0, 1, &chunk, pattern.data(), &confirm);
        } else if (name == "QUOR_NRf_StartFr2DpdFacCal_V8_r") {
            result = platform::QUOR_NRf_StartFr2DpdFacCal_V8_r(0, 1, &start, &started);
        } else {
            result =
                platform::QUOR_NRf_GetFr2DpdFacCalAll_V8_r(0, 1, &request, &confirm, data.get());
        }
        EXPECT_EQ(result, 4);
    }
}

}  // namespace
}  // namespace quorsim_test
