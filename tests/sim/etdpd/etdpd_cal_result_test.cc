// The phone's store of the ET calibration results written back per band: the entries and their
// block records are kept byte for byte in both record forms, the first block of each entry
// drives its route (so a result at the truth's optimum measures the ACLR floor), and a result
// the phone cannot place, or the pass knob, holds nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

class EtDpdCalResultTest : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        header_ = std::make_unique<EtCalResultHeader>();
        v72_ = std::make_unique<EtCalResultV72Payload>();
        v73_ = std::make_unique<EtCalResultV73Payload>();
    }

    // Entry i names the route with `blocks` blocks, VPA max 6.0 V on both LUTs; every record
    // byte is distinct by entry, block and position, and each entry's first block carries the
    // route's true GC and delays at the record's GC (byte 8) and group-delay (byte 24) fields.
    void AddEntry(const RouteTruth& route, std::uint16_t blocks, std::uint32_t aggBwKhz,
                  std::size_t recordBytes) {
        EtCalResultBwInfo& entry = header_->bwInfo[header_->bwNum++];
        entry = EtCalResultBwInfo{};
        entry.band = route.band;
        entry.compRoute = route.compRoute;
        entry.blkNum = blocks;
        entry.aggBwKhz = aggBwKhz;
        entry.vpaMax[0] = entry.vpaMax[1] = 60;
        entry.delayKStep = static_cast<std::uint16_t>(0x5A00 + header_->bwNum);
        std::uint8_t* base = recordBytes == 2700 ? v72_->records[0] : v73_->records[0];
        for (std::uint16_t b = 0; b < blocks; ++b, ++records_) {
            std::uint8_t* record = base + recordBytes * records_;
            for (std::size_t i = 0; i < recordBytes; ++i) {
                record[i] = static_cast<std::uint8_t>(records_ * 37 + i * 11 + (i >> 8));
            }
            if (b != 0) {
                continue;
            }
            for (int s = 0; s < etdpd::kSubBands; ++s) {
                for (int u = 0; u < etdpd::kLuts; ++u) {
                    record[8 + 2 * s + u] = static_cast<std::uint8_t>(
                        route.gcBase + route.gcPerLut * u + route.gcPerSubBand * s);
                    for (int c = 0; c < etdpd::kRbCases; ++c) {
                        const std::int16_t d = static_cast<std::int16_t>(
                            route.delayBase + route.delayPerLut * u + route.delayPerSubBand * s +
                            route.delayPerCase * c);
                        std::memcpy(record + 24 + 2 * ((s * 2 + u) * 34 + c), &d, 2);
                    }
                }
            }
        }
    }

    EtCalResultCnf Send(int handle, std::uint16_t rat, bool v73) {
        header_->rat = rat;
        EtCalResultCnf confirm{};
        const QUOR_RESULT result = v73 ? platform::QUOR_MMRf_SetEtCalibrationResult_V7_3_r(
                                             handle, 20000, header_.get(), v73_.get(), &confirm)
                                       : platform::QUOR_MMRf_SetEtCalibrationResult_V7_2_r(
                                             handle, 20000, header_.get(), v72_.get(), &confirm);
        EXPECT_EQ(result, 0);
        return confirm;
    }

    // What the phone should hold of entry i: its 36 bytes, then its records as sent.
    std::vector<std::uint8_t> Sent(int i, std::size_t firstRecord, std::size_t recordBytes) const {
        const auto* entry = reinterpret_cast<const std::uint8_t*>(&header_->bwInfo[i]);
        std::vector<std::uint8_t> sent(entry, entry + 36);
        const std::uint8_t* base = recordBytes == 2700 ? v72_->records[0] : v73_->records[0];
        const std::uint8_t* first = base + recordBytes * firstRecord;
        sent.insert(sent.end(), first, first + recordBytes * header_->bwInfo[i].blkNum);
        return sent;
    }

    std::unique_ptr<EtCalResultHeader> header_;
    std::unique_ptr<EtCalResultV72Payload> v72_;
    std::unique_ptr<EtCalResultV73Payload> v73_;
    std::size_t records_ = 0;
};

// Both forms and both RATs: what was sent is held byte for byte, and each route then holds
// its first block's supply, GC and delays, measured at the ACLR floor at its best ETM.
TEST_F(EtDpdCalResultTest, ResultsAreHeldAsSentAndDriveTheirRoutes) {
    const struct {
        bool v73;
        std::uint16_t rat;
        std::vector<int> routes;
        std::vector<std::uint16_t> blocks;
    } cases[] = {{false, 16, {0, 1}, {3, 1}}, {true, 16, {1}, {2}}, {true, 32, {2}, {4}}};
    for (int handle : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "phone " << handle << " V7_" << (c.v73 ? 3 : 2) << " rat " << c.rat);
            *header_ = EtCalResultHeader{};
            records_ = 0;
            const std::size_t bytes = c.v73 ? 2732 : 2700;
            const etdpd::PhoneTruth truth = etdpd::Truth(handle);
            for (std::size_t k = 0; k < c.routes.size(); ++k) {
                AddEntry(truth.routes[static_cast<std::size_t>(c.routes[k])], c.blocks[k],
                         20000 + 20000 * static_cast<std::uint32_t>(k), bytes);
            }
            const EtCalResultCnf confirm = Send(handle, c.rat, c.v73);
            ASSERT_EQ(confirm.isEtSetPass, 1);
            EXPECT_STREQ(confirm.bwStatus, "OK");
            EXPECT_EQ(confirm.bwNum, c.routes.size());
            std::size_t first = 0;
            for (std::size_t k = 0; k < c.routes.size(); ++k) {
                const RouteTruth& route = truth.routes[static_cast<std::size_t>(c.routes[k])];
                const auto held = etdpd::HeldEtCalResult(handle, c.rat, route.band, route.compRoute,
                                                         20000 + 20000 * k);
                ASSERT_TRUE(held.has_value());
                EXPECT_TRUE(*held == Sent(static_cast<int>(k), first, bytes));
                first += c.blocks[k];

                EXPECT_NEAR(*etdpd::HeldVpa(handle, route.rat, route.compRoute, 1), 6.0, 1e-12);
                int best = 0;
                for (int e = 1; e < etdpd::kEtmCandidates; ++e) {
                    best = route.etmPenaltyDb[e] < route.etmPenaltyDb[best] ? e : best;
                }
                ASSERT_TRUE(etdpd::HoldEtm(handle, route.rat, route.compRoute, best));
                for (int s = 0; s < etdpd::kSubBands; ++s) {
                    Transmit(handle, route, s, s % 2, s % etdpd::kRbCases);
                    EXPECT_NEAR(Aclr(handle, route), route.aclrFloorDbc, 1e-9) << "s" << s;
                }
            }
        }
    }
    EXPECT_FALSE(etdpd::HeldEtCalResult(0, 32, 1, 1, 20000).has_value())
        << "the NR result is not LTE band 1's";
}

// A result the phone cannot place: pass 0 with the reason, nothing held, nothing driven.
TEST_F(EtDpdCalResultTest, ResultsThePhoneCannotPlaceHoldNothing) {
    const etdpd::PhoneTruth truth = etdpd::Truth(0);
    const RouteTruth& lte = truth.routes[0];
    const RouteTruth& nr = truth.routes[2];
    const struct {
        const char* name;
        std::uint16_t rat;
        std::function<void(EtCalResultHeader&)> change;
        const char* status;
    } cases[] = {
        {"no RAT", 0, [](EtCalResultHeader&) {}, "RAT_ERROR"},
        {"no entries", 16, [](EtCalResultHeader& h) { h.bwNum = 0; }, "BW_NUM_ERROR"},
        {"23 entries", 16, [](EtCalResultHeader& h) { h.bwNum = 23; }, "BW_NUM_ERROR"},
        {"an entry of no blocks", 16, [](EtCalResultHeader& h) { h.bwInfo[1].blkNum = 0; },
         "BW_NUM_ERROR"},
        {"23 blocks", 16, [](EtCalResultHeader& h) { h.bwInfo[1].blkNum = 22; }, "BLOCK_ERROR"},
        {"a route on another band", 16, [](EtCalResultHeader& h) { h.bwInfo[1].band = 7; },
         "ROUTE_MISSING"},
        {"the NR PA named as LTE", 16,
         [&](EtCalResultHeader& h) {
             h.bwInfo[1].band = nr.band;
             h.bwInfo[1].compRoute = nr.compRoute;
         },
         "ROUTE_MISSING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *header_ = EtCalResultHeader{};
        records_ = 0;
        AddEntry(lte, 1, 20000, 2700);
        AddEntry(lte, 1, 40000, 2700);
        c.change(*header_);
        const EtCalResultCnf confirm = Send(0, c.rat, false);
        EXPECT_EQ(confirm.isEtSetPass, 0);
        EXPECT_STREQ(confirm.bwStatus, c.status);
        EXPECT_EQ(confirm.bwNum, 0);
        EXPECT_FALSE(etdpd::HeldEtCalResult(0, 16, lte.band, lte.compRoute, 20000).has_value());
        EXPECT_NEAR(*etdpd::HeldVpa(0, lte.rat, lte.compRoute, 0), lte.vpaDefault, 1e-12);
    }
}

// The pass knob holds nothing; the bench file's key keeps its range.
TEST_F(EtDpdCalResultTest, ThePassKnobFailsTheStore) {
    const RouteTruth route = etdpd::Truth(1).routes[1];
    AddEntry(route, 2, 40000, 2732);
    etdpd::Knobs knobs;
    knobs.etResultSetPass = 3;
    etdpd::SetKnobs(1, knobs);
    const EtCalResultCnf confirm = Send(1, 16, true);
    EXPECT_EQ(confirm.isEtSetPass, 3);
    EXPECT_STREQ(confirm.bwStatus, "FAIL");
    EXPECT_FALSE(etdpd::HeldEtCalResult(1, 16, route.band, route.compRoute, 40000).has_value());
    EXPECT_EQ(etdpd::HeldGc(1, route.rat, route.compRoute, 0, 0), route.gcDefault);

    std::string error;
    const std::string path =
        ::testing::TempDir() + "etdpd_cal_result_" + std::to_string(::getpid()) + ".ini";
    const auto load = [&](const char* line) {
        std::ofstream(path) << "[EtDpd 0]\n" << line << "\n";
        return quorsim::bench_file::Load(path, &error);
    };
    ASSERT_TRUE(load("EtResultSetPass = 0")) << error;
    EXPECT_EQ(etdpd::KnobsOf(0).etResultSetPass, 0);
    EXPECT_FALSE(load("EtResultSetPass = 256"));
    EXPECT_FALSE(load("EtResultSetPass = -1"));
}

}  // namespace
}  // namespace quorsim_test
