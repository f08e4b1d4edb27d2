// The phone's V9 ET calibration-data store: what it was sent comes back byte for byte, in the
// PDU layout of kind 0 first and each kind after it; after its own ET calibration the delay
// tables read back the phone's true delays and nothing else changes; a PDU it cannot take
// stores nothing; each knob fails its transfer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_et_smart_v9r2_records.h"
#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

constexpr std::uint16_t kLte = 16;
constexpr std::uint32_t kEveryKind = 0xFFFF;
// The record sizes of kinds 0 to 15, as the phone's store defines them.
constexpr std::uint32_t kSizes[16] = {12, 44, 1316, 11,   78,   1344, 44,   616,
                                      6,  94, 640,  1884, 1086, 580,  1276, 584};

class EtDpdStoreTest : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        pdu_ = std::make_unique<MmrfEtV9Pdu>();
        answer_ = std::make_unique<MmrfEtV9Pdu>();
        const RouteTruth first = etdpd::Truth(0).routes[0];
        const RouteTruth second = etdpd::Truth(0).routes[1];
        segments_ = {{first.band, first.compRoute, 4, 0, 20000},
                     {second.band, second.compRoute, 1, 0, 40000}};
    }

    // The byte at position i of block b of a kind: distinct across kinds, blocks and bytes.
    static std::uint8_t Byte(int kind, std::uint32_t block, std::uint32_t i) {
        return static_cast<std::uint8_t>(kind * 31 + block * 7 + i * 13 + (i >> 8));
    }

    // Packs the segments as the item does: their entries first, then every kind of the bitmap
    // in kind order, each with one record per block of every segment.
    // With `entriesLast` the segment entries go after the records: the descriptors say where.
    void Pack(std::uint32_t bitmap, bool entriesLast = false) {
        std::memset(pdu_.get(), 0, sizeof *pdu_);
        std::uint32_t offset = 0;
        const auto entries = [&] {
            pdu_->descriptors[0] = {offset, static_cast<std::uint32_t>(segments_.size())};
            for (const MmrfEtBwEntryV9& segment : segments_) {
                std::memcpy(pdu_->data + offset, &segment, 12);
                offset += 12;
            }
        };
        if (!entriesLast) {
            entries();
        }
        for (int kind = 1; kind < 16; ++kind) {
            if ((bitmap >> kind & 1u) == 0) {
                continue;
            }
            std::uint32_t records = 0;
            std::uint32_t block = 0;
            const std::uint32_t start = offset;
            for (const MmrfEtBwEntryV9& segment : segments_) {
                for (int b = 0; b < segment.blkNum; ++b, ++block, ++records) {
                    for (std::uint32_t i = 0; i < kSizes[kind]; ++i) {
                        pdu_->data[offset++] = Byte(kind, block, i);
                    }
                }
            }
            pdu_->descriptors[kind] = {start, records};
        }
        if (entriesLast) {
            entries();
        }
    }

    std::string Set(std::uint32_t bitmap) {
        const MmrfEtV9Req request{1, 0, kLte, bitmap, static_cast<std::uint32_t>(segments_.size())};
        MmrfEtV9SetCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_SetEt_V9_r(0, 5000, &request, pdu_.get(), &confirm), 0);
        return confirm.statusMsg;
    }

    MmrfEtV9GetCnf Get(std::uint32_t bitmap, const std::vector<MmrfEtBwEntryV9>& asked) {
        const MmrfEtV9Req request{1, 0, kLte, bitmap, static_cast<std::uint32_t>(asked.size())};
        MmrfEtV9GetCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_GetEt_V9_r(0, 5000, &request, asked.data(), &confirm,
                                                 answer_.get()),
                  0);
        return confirm;
    }

    // Runs the phone's own ET calibration on the first segment.
    void Calibrate(std::uint32_t type = 11) {
        std::vector<std::uint8_t> pattern(4096);
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            pattern[i] = static_cast<std::uint8_t>(i * 5 + 1);
        }
        etdpd::ExpectPattern(0, kLte, 0, 4096, etdpd::Crc32(pattern.data(), pattern.size()));
        const MmrfDpdPatternV8Req chunk{4096, kLte, {}, 0};
        MmrfDpdPatternCnf loaded{};
        ASSERT_EQ(platform::QUOR_MMRf_SetDpdPattern_V8_r(0, 5000, &chunk, pattern.data(), &loaded),
                  0);
        ASSERT_EQ(loaded.setStatus, 1);
        const MmrfEtFacCalV9Req request{kLte, 0, type, 1, 0};
        MmrfEtFacCalV9Cnf confirm{};
        ASSERT_EQ(
            platform::QUOR_MMRf_StartEtFacCal_V9_r(0, 60000, &request, &segments_[0], &confirm), 0);
        ASSERT_EQ(confirm.status, 1);
    }

    std::unique_ptr<MmrfEtV9Pdu> pdu_;
    std::unique_ptr<MmrfEtV9Pdu> answer_;
    std::vector<MmrfEtBwEntryV9> segments_;
};

// Everything sent comes back byte-identical and packed the same way; after the phone's ET
// calibration of the first segment its kinds 11 and 14 carry d*(s, p, c) in the delay table
// at byte 184 (i16, [8 sub-bands][3 PRFs][17 cases]) and every other byte is as sent.
TEST_F(EtDpdStoreTest, WhatWasSentComesBackAndTheCalibrationAppliesItsDelays) {
    Pack(kEveryKind);
    ASSERT_EQ(Set(kEveryKind), "OK");
    for (bool calibrated : {false, true}) {
        SCOPED_TRACE(calibrated);
        if (calibrated) {
            Calibrate();
        }
        const MmrfEtV9GetCnf confirm = Get(kEveryKind, segments_);
        ASSERT_STREQ(confirm.statusMsg, "OK");
        ASSERT_EQ(confirm.numOfBw, 2);
        for (int kind = 0; kind < 16; ++kind) {
            EXPECT_EQ(answer_->descriptors[kind].offset, pdu_->descriptors[kind].offset) << kind;
            EXPECT_EQ(answer_->descriptors[kind].count, pdu_->descriptors[kind].count) << kind;
        }
        const RouteTruth route = etdpd::Truth(0).routes[0];
        std::size_t differing = 0;
        for (int kind = 0; kind < 16; ++kind) {
            const std::uint32_t start = pdu_->descriptors[kind].offset;
            for (std::uint32_t r = 0; r < pdu_->descriptors[kind].count; ++r) {
                for (std::uint32_t i = 0; i < kSizes[kind]; ++i) {
                    const std::uint32_t at = start + r * kSizes[kind] + i;
                    const std::uint32_t field = (i - 184) / 2;  // the table entry of byte i
                    const int s = static_cast<int>(field / 51);
                    const int p = static_cast<int>(field / 17 % 3);
                    const int c = static_cast<int>(field % 17);
                    const bool delayByte = calibrated && (kind == 11 || kind == 14) && r < 4 &&
                                           i >= 184 && i < 184 + 2 * 8 * 3 * 17 && s < 4 && p < 2 &&
                                           c < 3;
                    if (!delayByte) {
                        differing += answer_->data[at] != pdu_->data[at] ? 1 : 0;
                        continue;
                    }
                    const int delay = route.delayBase + route.delayPerLut * p +
                                      route.delayPerSubBand * s + route.delayPerCase * c;
                    const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(delay));
                    const std::uint8_t expected = (i - 184) % 2 == 0
                                                      ? static_cast<std::uint8_t>(word & 0xFF)
                                                      : static_cast<std::uint8_t>(word >> 8);
                    EXPECT_EQ(answer_->data[at], expected) << "kind " << kind << " record " << r
                                                           << " s" << s << " p" << p << " c" << c;
                }
            }
        }
        EXPECT_EQ(differing, 0u);
    }
}

// The GC search's tuning run (et_cal_type 4) calibrates with the GC codes of the candidate data
// it was given: written with code 16 (1.0 dB) in every cell of the GC table, the first
// segment, which the candidate names, reads back code 17 + s + 8 l (one code up, distinct per
// cell) at 1,000 + l + 6 s of every block's kind 11 and 14 record, and its PA runs them; the
// second segment, not named, and every other byte read as written (but the delays). Another
// calibration type leaves the table as written, and so does a write after the run.
TEST_F(EtDpdStoreTest, TheGcSearchRunPutsTheCandidatesCodesIntoThePhonesRecords) {
    const auto written = [&] {
        Pack(kEveryKind);
        for (const int kind : {11, 14}) {
            for (std::uint32_t r = 0; r < pdu_->descriptors[kind].count; ++r) {
                std::uint8_t* record =
                    pdu_->data + pdu_->descriptors[kind].offset + r * kSizes[kind];
                std::memset(record + 1000, 16, 48);
            }
        }
        ASSERT_EQ(Set(kEveryKind), "OK");
    };
    written();
    const EtV9r2CandidateReq request{kLte, {}, 0x09, 1};
    auto block = std::make_unique<EtV9r2CandidateBlock>();
    std::memcpy(block->data, &segments_[0], 12);
    block->lists[0] = {0, 1};
    for (int s = 0; s < 8; ++s) {
        for (int l = 0; l < 6; ++l) {
            block->data[12 + 6 * s + l] = static_cast<std::uint8_t>(17 + s + 8 * l);
        }
    }
    block->lists[3] = {12, 1};
    MmrfEtV9SetCnf taken{};
    ASSERT_EQ(platform::QUOR_MMRf_SetEtCandidate_V9R_r(0, 5000, &request, block.get(), &taken), 0);
    ASSERT_STREQ(taken.statusMsg, "OK");
    const RouteTruth route = etdpd::Truth(0).routes[0];
    const RouteTruth other = etdpd::Truth(0).routes[1];
    const auto gcTable = [&](int kind, std::uint32_t r, int s, int l) {
        return static_cast<int>(
            answer_->data[answer_->descriptors[kind].offset + r * kSizes[kind] + 1000 + l + 6 * s]);
    };
    // Not the GC search's run: the codes stay as written.
    Calibrate(11);
    ASSERT_EQ(Get(kEveryKind, segments_).numOfBw, 2);
    EXPECT_EQ(gcTable(11, 0, 3, 1), 16);
    const std::optional<int> before = etdpd::HeldGc(0, route.rat, route.compRoute, 3, 1);

    Calibrate(4);
    ASSERT_EQ(Get(kEveryKind, segments_).numOfBw, 2);
    for (const int kind : {11, 14}) {
        for (std::uint32_t r = 0; r < 5; ++r) {
            for (int s = 0; s < 8; ++s) {
                for (int l = 0; l < 6; ++l) {
                    EXPECT_EQ(gcTable(kind, r, s, l), r < 4 ? 17 + s + 8 * l : 16)
                        << kind << " " << r << " " << s << " " << l;
                }
            }
            // Bytes outside the GC table and the delay table read as written.
            const std::uint32_t at = answer_->descriptors[kind].offset + r * kSizes[kind];
            EXPECT_EQ(
                std::memcmp(answer_->data + at + 1048,
                            pdu_->data + pdu_->descriptors[kind].offset + r * kSizes[kind] + 1048,
                            kSizes[kind] - 1048),
                0)
                << kind << " " << r;
        }
    }
    for (int s = 0; s < etdpd::kSubBands; ++s) {
        for (int l = 0; l < etdpd::kLuts; ++l) {
            EXPECT_EQ(etdpd::HeldGc(0, route.rat, route.compRoute, s, l), 17 + s + 8 * l);
        }
    }
    EXPECT_NE(before, 17 + 3 + 8);
    EXPECT_NE(etdpd::HeldGc(0, other.rat, other.compRoute, 3, 1), 17 + 3 + 8);

    written();
    ASSERT_EQ(Get(kEveryKind, segments_).numOfBw, 2);
    EXPECT_EQ(gcTable(11, 0, 3, 1), 16);
    EXPECT_EQ(gcTable(14, 3, 7, 5), 16);
}

// The phone finds the records where the descriptors put them; kinds never sent, and a
// segment only its own calibration ran on, read as zeros but for the calibrated delays; kinds
// beyond the sixteen are no kinds; an answer that would not fit one PDU is refused.
TEST_F(EtDpdStoreTest, ReadsFollowTheDescriptorsAndTheKindsHeld) {
    Pack(0x0803, true);
    ASSERT_EQ(Set(0x0803), "OK");
    MmrfEtV9GetCnf confirm = Get(0x1FFFF, segments_);
    ASSERT_STREQ(confirm.statusMsg, "OK");
    ASSERT_EQ(confirm.numOfBw, 2);
    EXPECT_EQ(answer_->descriptors[0].offset, 0u) << "the phone answers its entries first";
    EXPECT_EQ(std::memcmp(answer_->data, pdu_->data + pdu_->descriptors[0].offset, 24), 0);
    const std::uint32_t blocks = 5;
    std::uint32_t offset = 24;
    for (int kind = 1; kind < 16; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(answer_->descriptors[kind].offset, offset);
        ASSERT_EQ(answer_->descriptors[kind].count, blocks);
        const bool sent = kind == 1 || kind == 11;
        for (std::uint32_t i = 0; i < blocks * kSizes[kind]; ++i) {
            const std::uint8_t expected = sent ? pdu_->data[pdu_->descriptors[kind].offset + i] : 0;
            if (answer_->data[offset + i] != expected) {
                ADD_FAILURE() << "byte " << i;
                break;
            }
        }
        offset += blocks * kSizes[kind];
    }

    // A segment never sent, calibrated by the phone: one block of zeros and its delays.
    const RouteTruth route = etdpd::Truth(0).routes[1];
    segments_ = {{route.band, route.compRoute, 1, 0, 10000}};
    Calibrate();
    confirm = Get(0x0801, segments_);
    ASSERT_EQ(confirm.numOfBw, 1);
    const std::uint8_t* record = answer_->data + answer_->descriptors[11].offset;
    std::int16_t delay = 0;
    std::memcpy(&delay, record + 184 + 2 * ((2 * 3 + 1) * 17 + 2), 2);  // s 2, p 1, c 2
    EXPECT_EQ(delay, route.delayBase + route.delayPerLut * 1 + route.delayPerSubBand * 2 +
                         route.delayPerCase * 2);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[183], 0);

    // Two segments of four blocks of every kind fill more than one PDU: each is set in a PDU
    // of its own, and a read of both at once does not fit.
    const RouteTruth first = etdpd::Truth(0).routes[0];
    const std::vector<MmrfEtBwEntryV9> both = {{first.band, first.compRoute, 4, 0, 20000},
                                               {route.band, route.compRoute, 4, 0, 40000}};
    for (const MmrfEtBwEntryV9& segment : both) {
        segments_ = {segment};
        Pack(kEveryKind);
        ASSERT_EQ(Set(kEveryKind), "OK");
    }
    confirm = Get(kEveryKind, both);
    EXPECT_STREQ(confirm.statusMsg, "PDU_ERROR");
    EXPECT_EQ(confirm.numOfBw, 0);
    EXPECT_EQ(Get(kEveryKind, {both[1]}).numOfBw, 1);
}

// A PDU the phone cannot take stores nothing: a read afterwards finds no segment.
TEST_F(EtDpdStoreTest, PdusThePhoneCannotTakeStoreNothing) {
    struct Case {
        const char* name;
        std::uint32_t bitmap;
        void (*spoil)(MmrfEtV9Pdu&, std::vector<MmrfEtBwEntryV9>&);
        const char* status;
    };
    const Case cases[] = {
        {"no segment entries", 0xFFFE, nullptr, "PDU_ERROR"},
        {"one record short", kEveryKind,
         [](MmrfEtV9Pdu& pdu, std::vector<MmrfEtBwEntryV9>&) { --pdu.descriptors[5].count; },
         "PDU_ERROR"},
        {"records past the data", kEveryKind,
         [](MmrfEtV9Pdu& pdu, std::vector<MmrfEtBwEntryV9>&) {
             pdu.descriptors[11].offset = kEtV9PduDataBytes - 1884;
         },
         "PDU_ERROR"},
        {"a route the phone lacks", kEveryKind,
         [](MmrfEtV9Pdu& pdu, std::vector<MmrfEtBwEntryV9>&) {
             const std::uint16_t cid = 9;
             std::memcpy(pdu.data + 12 + 2, &cid, 2);
         },
         "ROUTE_MISSING"},
        {"five blocks", 0x0003,
         [](MmrfEtV9Pdu& pdu, std::vector<MmrfEtBwEntryV9>&) {
             const std::uint16_t blocks = 5;
             std::memcpy(pdu.data + 4, &blocks, 2);
             pdu.descriptors[1].count = 6;
         },
         "PDU_ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pack(c.bitmap);
        if (c.spoil != nullptr) {
            c.spoil(*pdu_, segments_);
        }
        EXPECT_EQ(Set(c.bitmap), c.status);
        const MmrfEtV9GetCnf confirm = Get(kEveryKind, segments_);
        EXPECT_STREQ(confirm.statusMsg, "BW_NOT_FOUND");
        EXPECT_EQ(confirm.numOfBw, 0);
    }
}

// Each knob fails its own transfer; a segment the phone does not hold is named in the status
// and left out of the count.
TEST_F(EtDpdStoreTest, EveryStoreKnobFailsItsTransfer) {
    Pack(0x0803);
    etdpd::Knobs knobs;
    knobs.setEtFails = true;
    etdpd::SetKnobs(0, knobs);
    EXPECT_EQ(Set(0x0803), "FAIL");
    etdpd::SetKnobs(0, {});
    EXPECT_EQ(Get(0x0803, segments_).numOfBw, 0) << "a failed set stored nothing";
    ASSERT_EQ(Set(0x0803), "OK");

    knobs = {};
    knobs.getEtFails = true;
    etdpd::SetKnobs(0, knobs);
    MmrfEtV9GetCnf confirm = Get(0x0803, segments_);
    EXPECT_STREQ(confirm.statusMsg, "FAIL");
    EXPECT_EQ(confirm.numOfBw, 0);

    knobs = {};
    knobs.getEtShort = true;
    etdpd::SetKnobs(0, knobs);
    confirm = Get(0x0803, segments_);
    EXPECT_STREQ(confirm.statusMsg, "OK");
    EXPECT_EQ(confirm.numOfBw, 1);
    EXPECT_EQ(answer_->descriptors[11].count, 4u) << "the first segment's four blocks only";

    etdpd::SetKnobs(0, {});
    std::vector<MmrfEtBwEntryV9> asked = segments_;
    asked[1].bwBoundaryKhz = 60000;
    confirm = Get(0x0803, asked);
    EXPECT_STREQ(confirm.statusMsg, "BW_NOT_FOUND");
    EXPECT_EQ(confirm.numOfBw, 1);
}

}  // namespace
}  // namespace quorsim_test
