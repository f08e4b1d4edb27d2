// The lab PA-bias tuning's frequency query and reset against the phone's truth.

#include <memory>

#include "quorsim/pa_bias_tuning.h"
#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::MmrfPaBiasFreqCnf;
using QUORCalibrationLibrary::MmrfPaBiasFreqPeer;
using QUORCalibrationLibrary::MmrfPaBiasResetCnf;

class EtDpdPaBiasTuningTest : public EtDpdBenchTest {};

TEST_F(EtDpdPaBiasTuningTest, TheDrawnPhoneAnswersOneRecordPerRouteOfTheRat) {
    const etdpd::PhoneTruth truth = etdpd::Truth(0);
    // The values 16 and 0 select the LTE routes, 32 and 1 the NR ones, so each RAT is queried
    // under two values and must give the same records for both.
    for (std::uint32_t rat : {16u, 32u, 0u, 1u}) {
        SCOPED_TRACE(rat);
        const etdpd::EtRat which = rat == 16 || rat == 0 ? etdpd::EtRat::kLte : etdpd::EtRat::kNr;
        MmrfPaBiasFreqCnf confirm{};
        auto peer = std::make_unique<MmrfPaBiasFreqPeer>();
        ASSERT_EQ(
            platform::QUOR_MMRf_GetPaBiasTuningFrequency_V7_r(0, 5000, rat, &confirm, peer.get()),
            0);
        EXPECT_EQ(confirm.isPaBiasTuningFrequencyPass, 1);
        EXPECT_STREQ(confirm.text, "OK");
        EXPECT_EQ(confirm.ratIdx, rat);
        std::size_t k = 0;
        for (const RouteTruth& route : truth.routes) {
            if (route.rat != which) {
                continue;
            }
            // Records must follow the truth's route order with the other RAT's routes left out.
            // The bound is asserted first so that no record past the reported count is taken for
            // an answer.
            ASSERT_LT(k, confirm.totalBwNum);
            const auto& record = peer->records[k++];
            EXPECT_EQ(record.band, route.band);
            EXPECT_EQ(record.compRoute, route.compRoute);
            EXPECT_EQ(record.bwBoundaryKhz, route.bwBoundaryKhz);
            ASSERT_EQ(record.subBandNum, etdpd::kSubBands);
            for (int s = 0; s < etdpd::kSubBands; ++s) {
                EXPECT_EQ(record.subBandKhz[s], route.subBandKhz[s]);
            }
        }
        // The count must equal the routes matched, so surplus records fail too; the check above
        // zero keeps a RAT without routes from passing on a loop that compared nothing.
        EXPECT_EQ(confirm.totalBwNum, k);
        EXPECT_GT(k, 0u);
    }
    MmrfPaBiasFreqCnf confirm{};
    auto peer = std::make_unique<MmrfPaBiasFreqPeer>();
    EXPECT_NE(platform::QUOR_MMRf_GetPaBiasTuningFrequency_V7_r(0, 5000, 48, &confirm, peer.get()),
              0);
}

TEST_F(EtDpdPaBiasTuningTest, TheResetPutsTheRatsRoutesBackOnTheirOwnBias) {
    const etdpd::PhoneTruth truth = etdpd::Truth(0);
    for (const RouteTruth& route : truth.routes) {
        // Routes of both RATs leave their default first. Otherwise the LTE routes would read the
        // default even if the reset did nothing, and the NR routes could not show that it spared
        // them.
        ASSERT_EQ(SetBias(0, route.compRoute, 0x44, static_cast<std::uint8_t>(RatField(route))), 1);
    }
    MmrfPaBiasResetCnf confirm{};
    ASSERT_EQ(platform::QUOR_MMRf_PaBiasTuningReset_V7_r(0, 5000, 16, &confirm), 0);
    EXPECT_EQ(confirm.isSetPaBiasPass, 1);
    for (const RouteTruth& route : truth.routes) {
        EXPECT_EQ(etdpd::HeldBiasCodeWord(0, route.rat, route.compRoute),
                  route.rat == etdpd::EtRat::kLte ? etdpd::kDefaultBiasCodeWord : 0x44u);
    }
    // Resets are counted per phone, so the one on phone 0 must not show on phone 1.
    EXPECT_EQ(etdpd::PaBiasTuningResets(0), 1u);
    EXPECT_EQ(etdpd::PaBiasTuningResets(1), 0u);
}

}  // namespace
}  // namespace quorsim_test
