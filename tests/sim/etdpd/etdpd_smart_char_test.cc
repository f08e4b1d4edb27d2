// The phone's smart-characterisation database: per blank the candidates, LUT, sub-band, block
// and groups of the phone's own routes, at the query's fixed layout; the candidates it
// proposes are exactly those the tuning starts take; and each error knob fails the query.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

class EtDpdSmartCharTest : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        blanks_.assign(kEtSmartCharBlanks, EtSmartCharBlankInput{});
        result_ = std::make_unique<EtSmartCharQueryResult>();
    }

    void AddBlank(std::uint16_t route, std::uint32_t freqKhz, std::int16_t power32) {
        EtSmartCharBlankInput& blank = blanks_[count_];
        blank.blank = static_cast<std::uint16_t>(count_);
        blank.compRoute = route;
        blank.bwKhz = 5000;
        blank.freqKhz = freqKhz;
        blank.rbLength = 25;
        blank.power = power32;
        ++count_;
    }

    QUOR_RESULT Query(int handle, std::uint8_t etm = 1, std::uint8_t pa = 1,
                      std::uint16_t count = 0xFFFF) {
        const EtSmartCharQueryReq request{0, count == 0xFFFF ? static_cast<std::uint16_t>(count_)
                                                             : count,
                                          etm, pa, 1, {}};
        return platform::QUOR_MMRf_EnQueryEtSmartCharDb_r(handle, 10000, &request, blanks_.data(),
                                                          &confirm_, result_.get());
    }

    // A field of group entry b read at its fixed offset in the result.
    std::uint32_t GroupField(int b, std::size_t offset, std::size_t width) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(result_.get()) + 8600 +
                            44 * static_cast<std::size_t>(b) + offset;
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            value |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
        }
        return value;
    }

    std::vector<EtSmartCharBlankInput> blanks_;
    std::size_t count_ = 0;
    EtSmartCharQueryCnf confirm_{};
    std::unique_ptr<EtSmartCharQueryResult> result_;
};

// Both phones: a blank near each sub-band centre of each route, at a LUT-0 and a LUT-1 power,
// answers that sub-band and LUT, the route's ETM group and the (block, sub-band, LUT) group of
// PA bias and GC; blanks off the route or on a route the phone lacks are not valid.
TEST_F(EtDpdSmartCharTest, EveryBlankAnswersItsRoutesSubBandLutAndGroups) {
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        count_ = 0;
        struct Expect {
            int subBand, lut;
            bool valid;
        };
        std::vector<Expect> expected;
        for (const RouteTruth& route : etdpd::Truth(handle).routes) {
            if (route.rat != etdpd::EtRat::kLte) {
                continue;  // an LTE query; the NR routes answer an NR one
            }
            for (int s = 0; s < etdpd::kSubBands; ++s) {
                // 5 MHz off the centre, alternately below and above it: still that sub-band.
                const std::uint32_t freq = route.subBandKhz[s] + (s % 2 == 0 ? 5000u : -5000u);
                AddBlank(route.compRoute, freq, 20 * 32);  // 20 dBm: LUT 0
                expected.push_back({s, 0, true});
                AddBlank(route.compRoute, freq, 20 * 32 - 1);  // just below: LUT 1
                expected.push_back({s, 1, true});
            }
            // 7.5 MHz off the outer centres is still on the route; a kHz more is not.
            AddBlank(route.compRoute, route.subBandKhz[0] - 7500, 23 * 32);
            expected.push_back({0, 0, true});
            AddBlank(route.compRoute, route.subBandKhz[etdpd::kSubBands - 1] + 7501, 23 * 32);
            expected.push_back({etdpd::kSubBands - 1, 0, false});
        }
        AddBlank(9, etdpd::Truth(handle).routes[0].subBandKhz[0], 23 * 32);
        expected.push_back({0, 0, false});

        ASSERT_EQ(Query(handle), 0);
        EXPECT_EQ(confirm_.etmErrCnt + confirm_.paErrCnt + confirm_.gcErrCnt, 0);
        for (std::size_t b = 0; b < expected.size(); ++b) {
            SCOPED_TRACE(b);
            const Expect& e = expected[b];
            const int i = static_cast<int>(b);
            EXPECT_EQ(GroupField(i, 0, 2), static_cast<std::uint32_t>(etdpd::kEtmCandidates));
            EXPECT_EQ(GroupField(i, 2, 2), static_cast<std::uint32_t>(etdpd::kBiasCandidates));
            EXPECT_EQ(GroupField(i, 8, 1), e.valid ? 1u : 0u);   // etm_valid
            EXPECT_EQ(GroupField(i, 20, 1), e.valid ? 1u : 0u);  // pa_valid
            EXPECT_EQ(GroupField(i, 32, 1), e.valid ? 1u : 0u);  // gc_valid
            if (blanks_[b].compRoute == 9) {
                continue;
            }
            EXPECT_EQ(GroupField(i, 4, 1), static_cast<std::uint32_t>(e.lut));
            EXPECT_EQ(GroupField(i, 5, 1), static_cast<std::uint32_t>(e.subBand));
            EXPECT_EQ(GroupField(i, 6, 1), 0u);
            const std::uint32_t grouped = (static_cast<std::uint32_t>(e.subBand) << 16) |
                                          static_cast<std::uint32_t>(e.lut);
            EXPECT_EQ(GroupField(i, 12, 4), blanks_[b].compRoute);
            EXPECT_EQ(GroupField(i, 24, 4), grouped);
            EXPECT_EQ(GroupField(i, 36, 4), grouped);
            for (std::size_t sub : {16u, 28u, 40u}) {
                EXPECT_EQ(GroupField(i, sub, 4), static_cast<std::uint32_t>(e.lut)) << sub;
            }
        }
        EXPECT_EQ(GroupField(static_cast<int>(expected.size()), 0, 2), 0u)
            << "no entry beyond the blanks asked";
    }
}

// A search the query does not ask about comes back not valid; a query of more blanks than the
// buffer holds is refused; the candidates proposed are exactly those the starts take.
TEST_F(EtDpdSmartCharTest, FlagsCountsAndTheProposedCandidates) {
    const RouteTruth route = etdpd::Truth(0).routes[1];
    AddBlank(route.compRoute, route.subBandKhz[1], 23 * 32);
    ASSERT_EQ(Query(0, 0, 1), 0);
    EXPECT_EQ(result_->groups[0].etmValid, 0);
    EXPECT_EQ(result_->groups[0].paValid, 1);
    ASSERT_EQ(Query(0, 1, 0), 0);
    EXPECT_EQ(result_->groups[0].etmValid, 1);
    EXPECT_EQ(result_->groups[0].paValid, 0);
    EXPECT_NE(Query(0, 1, 1, kEtSmartCharBlanks + 1), 0);
    ASSERT_EQ(Query(0, 1, 1, 0), 0) << "an empty query is a query";

    ASSERT_EQ(Query(0), 0);
    static std::vector<EtTuningBlockInfo> blocks(kEtTuningBlockSlots);
    blocks[0].data.vpaMax[0] = blocks[0].data.vpaMax[1] = 45;
    static EtTuningStartReq request;
    request = EtTuningStartReq{};
    request.bwNum = 1;
    request.bwInfo[0] = {route.compRoute, route.band, 20000, 1, 0, 0};
    for (bool pa : {false, true}) {
        const int proposed =
            pa ? result_->groups[0].paCandidateNum : result_->groups[0].etmCandidateNum;
        for (int c = 0; c <= proposed; ++c) {
            request.candidateIdx = static_cast<std::uint16_t>(c);
            EtTuningStartCnf confirm{};
            ASSERT_EQ(pa ? platform::QUOR_MMRf_StartEtPaBiasTuning_r(0, 60000, &request,
                                                                     blocks.data(), &confirm)
                         : platform::QUOR_MMRf_StartEtmBiasTuning_r(0, 60000, &request,
                                                                    blocks.data(), &confirm),
                      0);
            EXPECT_EQ(confirm.calStatus, c < proposed ? 1 : 0) << (pa ? "PA " : "ETM ") << c;
        }
    }
}

// Each database knob shows in the answer the way the phone would report it.
TEST_F(EtDpdSmartCharTest, EveryDatabaseKnobShows) {
    const RouteTruth route = etdpd::Truth(1).routes[0];
    for (int s = 0; s < 3; ++s) {
        AddBlank(route.compRoute, route.subBandKhz[s], 23 * 32);
    }
    etdpd::Knobs knobs;
    knobs.smartCharEtmErrors = 3;
    knobs.smartCharPaErrors = 1;
    knobs.smartCharGcErrors = 50;
    etdpd::SetKnobs(1, knobs);
    ASSERT_EQ(Query(1), 0);
    EXPECT_EQ(confirm_.etmErrCnt, 3);
    EXPECT_EQ(confirm_.paErrCnt, 1);
    EXPECT_EQ(confirm_.gcErrCnt, 50);
    EXPECT_STREQ(result_->etmErrMsg[2], "ETM_DB_ERROR 2");
    EXPECT_EQ(result_->etmErrMsg[3][0], '\0');
    EXPECT_STREQ(result_->paErrMsg[0], "PA_DB_ERROR 0");
    EXPECT_STREQ(result_->gcErrMsg[49], "GC_DB_ERROR 49");

    knobs = {};
    knobs.smartCharInvalidBlank = 1;
    etdpd::SetKnobs(1, knobs);
    ASSERT_EQ(Query(1), 0);
    EXPECT_EQ(confirm_.etmErrCnt + confirm_.paErrCnt + confirm_.gcErrCnt, 0);
    for (int b = 0; b < 3; ++b) {
        const int valid = b == 1 ? 0 : 1;
        EXPECT_EQ(result_->groups[b].etmValid, valid) << b;
        EXPECT_EQ(result_->groups[b].paValid, valid) << b;
        EXPECT_EQ(result_->groups[b].gcValid, valid) << b;
    }

    struct Case {
        int knob;
        int lut, subBand, block;
    };
    for (const Case& c : {Case{1, 2, 2, 0}, Case{2, 0, 8, 0}, Case{3, 0, 2, 4}}) {
        knobs = {};
        knobs.smartCharBadIndex = c.knob;
        etdpd::SetKnobs(1, knobs);
        ASSERT_EQ(Query(1), 0);
        const EtLabGroupInfo& group = result_->groups[2];
        EXPECT_EQ(group.lutIdx, c.lut) << c.knob;
        EXPECT_EQ(group.gcSubbandIdx, c.subBand) << c.knob;
        EXPECT_EQ(group.gcBlkIdx, c.block) << c.knob;
    }
}

}  // namespace
}  // namespace quorsim_test
