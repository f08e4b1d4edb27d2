// What limits a phone's Tx power in a test mode: the route's maximum power at the step's
// bandwidth, the MPR of its modulation and allocation and the phone's wanted-power offset.
// The phone sends min(P, Pmax - MPR) + WPO, and its adjusted-power answer says the same.
// Expected figures come from each case's maximum power, allocation and offset (the MPR table
// of the class 3 phone), never from the bench's rules.

#include <cmath>
#include <string>
#include <vector>

#include "bench/nsft/power_limits_tx.h"
#include "quorsim/lte_nr_modes.h"
#include "quorsim/mmrf_power.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "sim/nsft/lte_nsft_fixture.h"
#include "sim/nsft/nsft_file_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::AdjustedTxPowerConfirmHeader;
using QUORCalibrationLibrary::AdjustedTxPowerRequestEntry;
using QUORCalibrationLibrary::AdjustedTxPowerResultEntry;

// An expected value also demands that the rule answers at all, because an empty optional never
// equals a number.
TEST(NsftMprRule, TheClass3TablesByBandwidthModulationAndAllocation) {
    struct Lte {
        int bandwidthIndex, modulation, rbs;
        double mpr;
    };
    // 10 MHz: more than 12 RBs is a large allocation.
    for (const Lte& c : {Lte{3, 1, 50, 2.0}, Lte{3, 1, 12, 1.0}, Lte{3, 0, 13, 1.0},
                         Lte{3, 0, 12, 0.0}, Lte{3, 3, 50, 1.0}, Lte{3, 2, 50, 3.0},
                         Lte{0, 0, 6, 1.0}, Lte{1, 0, 4, 0.0}, Lte{5, 2, 18, 2.0}}) {
        // Index, modulation and allocation are packed into one number for the failure message: 3,
        // 1 and 50 read as 3150.
        SCOPED_TRACE(c.bandwidthIndex * 1000 + c.modulation * 100 + c.rbs);
        EXPECT_EQ(quorsim::LteMprDb(c.bandwidthIndex, c.modulation, c.rbs), c.mpr);
    }
    // Indexes just outside the range 0 to 5 have no MPR, which is different from an MPR of 0 dB.
    EXPECT_FALSE(quorsim::LteMprDb(6, 0, 1).has_value());
    EXPECT_FALSE(quorsim::LteMprDb(-1, 0, 1).has_value());

    // The offset matters as much as the length. Ten RBs at 41 end at 51, the channel's upper edge,
    // and cost 3 dB where the same ten at 20 cost 1.5 dB; 30 RBs are more than half the channel
    // and count as outer wherever they lie.
    struct Nr {
        int mcsMode, rbOffset, rbLength, channelRbs;
        double mpr;
    };
    // A 20 MHz channel at 30 kHz holds 51 RBs: 10 RBs at 20 are inner, 30 or an edge outer.
    for (const Nr& c : {Nr{2, 20, 10, 51, 0.0}, Nr{2, 0, 10, 51, 1.0}, Nr{2, 10, 30, 51, 1.0},
                        Nr{1, 20, 10, 51, 1.5}, Nr{1, 41, 10, 51, 3.0}, Nr{7, 20, 10, 51, 6.5},
                        Nr{0, 20, 10, 51, 0.0}, Nr{12, 20, 10, 51, 4.5}}) {
        SCOPED_TRACE(c.mcsMode * 1000 + c.rbOffset);
        EXPECT_EQ(quorsim::NrMprDb(c.mcsMode, c.rbOffset, c.rbLength, c.channelRbs), c.mpr);
    }
    // The first argument is the subcarrier spacing index, 0 for 15 kHz and 1 for 30 kHz. The last
    // check goes the other way, from 106 RBs at 15 kHz back to 20 MHz.
    EXPECT_EQ(quorsim::NrChannelRbs(1, 20), 51);
    EXPECT_EQ(quorsim::NrChannelRbs(0, 100), std::nullopt) << "100 MHz needs 30 kHz";
    EXPECT_EQ(quorsim::NrBandwidthMHzOfRbs(0, 106), 20);
}

class NsftTxPowerLimitTest : public LteNsftBenchTest {
  protected:
    // With a calibrated TPC record in the phone, its output follows the wanted power to within
    // 1/64 dB. The tests' tolerances rest on that, so the limits alone explain any larger
    // difference.
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        const LteTpcRecord calibrated = CalibratedRecord();
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &calibrated, 5000), 0);
    }
    // The phone's band-3 route 9 rated per bandwidth boundary (kHz, dBm), or not at all.
    static void Rate(const std::vector<std::pair<std::uint32_t, double>>& boundaries) {
        // An empty list sets a profile without routes, which leaves the class 3 default of 23 dBm
        // in force and also clears what an earlier case had rated.
        quorsim::mmrf_power::PowerProfile profile;
        if (!boundaries.empty()) {
            quorsim::mmrf_power::MaxPrfRoute route{kBand, 9, 0, {}, {}};
            for (const auto& [khz, dbm] : boundaries) {
                // Both arrays are written at the same index, and only the second line advances it.
                // The ratings 24.5 at 10 MHz and 23.5 at 20 MHz become 784 and 752 in 1/32 dB,
                // with bwNum ending at 2. The boundaries must fit the route's fixed fields.
                route.boundariesKhz[route.bwNum] = khz;
                route.maxPrf[route.bwNum++] = static_cast<std::uint16_t>(std::lround(32 * dbm));
            }
            profile.maxPrfRoutes.push_back(route);
        }
        quorsim::mmrf_power::SetProfile(0, profile);
    }
    // The step of the fixture with a bandwidth index and allocation of the case's.
    static double Sent(double powerDbm, int mcs, int bandwidthIndex, int rbLength) {
        // The measurement is configured before the phone transmits and fetched afterwards with the
        // same setup. The setup is given the asked power even where the phone will send less. The
        // checks are EXPECTs because an ASSERT cannot be used in a function that returns a value.
        const LteNsftTxMeasureConfig setup = Setup(powerDbm);
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(0, &setup), 0);
        LteTraditionalTxNsftRequest request{};
        request.band = kBand;
        request.duplexMode = 1;
        request.ulFrequency = kUl;
        request.afcDac = 4096;
        request.ulBandwidth = static_cast<std::uint8_t>(bandwidthIndex);
        request.rbLength = static_cast<std::uint8_t>(rbLength);
        // This is the full MCS index, as in 15 for 16QAM, and not the modulation number that
        // LteRequest takes.
        request.mcs = static_cast<std::uint8_t>(mcs);
        request.txPower = static_cast<std::int16_t>(std::lround(powerDbm * 256));
        request.dlFrequency = kDl;
        unsigned int status = 99;
        EXPECT_EQ(platform::QUOR_ERf_StartTraditionalTxNSFT_r(0, &request, 5000, &status), 0);
        LteNsftTxFetch fetch{};
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &setup, &fetch), 0);
        return fetch.powerDbm;
    }
    // Results are as many as the requests, and callers pick them by the position of their request.
    // The call takes the number of entries and also both buffer sizes in bytes, so these must
    // follow the vectors.
    static std::vector<AdjustedTxPowerResultEntry> Ask(
        const std::vector<QUORCalibrationLibrary::AdjustedTxPowerRequest>& requests) {
        std::vector<AdjustedTxPowerRequestEntry> entries;
        for (const auto& request : requests) {
            entries.push_back({request, {}});
        }
        std::vector<AdjustedTxPowerResultEntry> results(entries.size());
        AdjustedTxPowerConfirmHeader header{};
        unsigned int count = static_cast<unsigned int>(entries.size());
        EXPECT_EQ(
            platform::QUOR_MMRf_QueryAdjustedTxPowerInfo_r(
                0, 5000, &count, entries.data(),
                static_cast<unsigned int>(entries.size() * sizeof entries[0]), &header,
                results.data(), static_cast<unsigned int>(results.size() * sizeof results[0])),
            0);
        return results;
    }
    // The request for the same step that Sent transmits, in the units of the query: frequency in
    // kHz instead of 100 kHz, and power still in 1/256 dB. The verify index doubles as the key for
    // a test's own answers. Flag 1 asks for the answer without MPR.
    static QUORCalibrationLibrary::AdjustedTxPowerRequest LteRequest(double powerDbm, int mcs,
                                                                     int bandwidthIndex, int rbs,
                                                                     bool mpr = true) {
        QUORCalibrationLibrary::AdjustedTxPowerRequest request{};
        request.rat = 0;
        request.verifyIndex = 9;
        request.band = kBand;
        request.frequency = kUl * 100u;
        request.bandwidth = static_cast<std::uint32_t>(bandwidthIndex);
        request.rbLength = static_cast<std::uint16_t>(rbs);
        request.mcs = static_cast<std::uint32_t>(mcs);
        request.txPower = static_cast<std::int16_t>(std::lround(powerDbm * 256));
        request.flags = mpr ? 0 : 1;
        return request;
    }
};

// The transmitted power and the phone's own answer are checked for the same step, so the two
// cannot drift apart unnoticed.
TEST_F(NsftTxPowerLimitTest, ThePhoneSendsTheRequestWithinItsMaximumLessTheMprPlusItsOffset) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, double>> rating;
        bool hpue;
        double wpo;
        double power;
        int mcs, bandwidthIndex, rbs;
        double sent;
    };
    // The limit applies before the offset. In the last case 24 dBm meets 23 - 1 = 22, and the
    // offset of -0.5 then gives 21.5. For 64QAM at 19 dBm the limit is 23 - 3 = 20, so the request
    // passes unchanged. A bandwidth equal to a boundary takes that boundary's rating: 10 MHz is
    // still rated 24.5.
    const Case cases[] = {
        {"class 3 default, small QPSK allocation", {}, false, 0.0, 23.0, 0, 3, 12, 23.0},
        {"class 3 default, above the maximum", {}, false, 0.0, 25.0, 0, 3, 12, 23.0},
        {"class 3 default, full QPSK allocation", {}, false, 0.0, 23.0, 0, 3, 50, 22.0},
        {"16QAM full allocation", {}, false, 0.0, 23.0, 15, 3, 50, 21.0},
        {"64QAM full allocation, below the limit", {}, false, 0.0, 19.0, 25, 3, 50, 19.0},
        {"HPUE route", {}, true, 0.0, 26.0, 0, 3, 12, 26.0},
        {"HPUE route, 64QAM", {}, true, 0.0, 26.0, 25, 3, 50, 23.0},
        {"rated 24.5 up to 10 MHz",
         {{10000, 24.5}, {20000, 23.5}},
         false,
         0.0,
         25.0,
         0,
         3,
         12,
         24.5},
        {"rated 23.5 at 20 MHz", {{10000, 24.5}, {20000, 23.5}}, false, 0.0, 25.0, 0, 5, 18, 23.5},
        {"wanted-power offset at a low power", {}, false, 0.5, 10.0, 0, 3, 50, 10.5},
        {"wanted-power offset at the limit", {}, false, -0.5, 24.0, 0, 3, 50, 21.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rate(c.rating);
        quorsim::lte_nr_modes::ModeProfile modes;
        // The HPUE case replaces the profile that Rate has just set with one whose route has no
        // boundaries. No rating then stands in the way, and the 26 dBm maximum comes from the
        // route's HPUE entry.
        if (c.hpue) {
            modes.hpueRoutes.push_back({1, 9});
            quorsim::mmrf_power::PowerProfile profile;
            profile.maxPrfRoutes.push_back({kBand, 9, 0, {}, {}});
            quorsim::mmrf_power::SetProfile(0, profile);
        }
        // Set in each case, also with an empty profile, so that the HPUE route of one case does
        // not raise the maximum of the next.
        quorsim::lte_nr_modes::SetProfile(0, modes);
        quorsim::nsft::TxPowerTruth truth;
        truth.wantedPowerOffsetDb[{SimRat::kLte, kBand}] = c.wpo;
        quorsim::nsft::SetTxPowerTruth(0, truth);
        // The calibrated table leaves at most 1/64 dB; what the limits let through still meets
        // the PA's compression, whose saturation is the fixture's 26 dBm.
        EXPECT_NEAR(Sent(c.power, c.mcs, c.bandwidthIndex, c.rbs),
                    quorsim::mmrf_truth::CompressedTxDbm(tx_, c.sent), 1.0 / 64 + 1e-9);

        // The phone's answer for the same step says what it sends.
        const int modulation = c.mcs <= 10 ? 0 : c.mcs <= 20 ? 1 : 2;
        // The query takes the modulation worked out above: MCS 15 is asked as 1 and 25 as 2.
        const auto answer = Ask({LteRequest(c.power, modulation, c.bandwidthIndex, c.rbs)})[0];
        EXPECT_EQ(answer.verifyIndex, 9);
        EXPECT_EQ(answer.errorIndex, 0);
        // The final offset is relative to the asked power and holds limit, MPR and wanted-power
        // offset together: 25 dBm capped at 23 answers -512, or -2 dB. The PA's compression is not
        // part of it, so the comparison is with c.sent itself.
        EXPECT_NEAR(c.power + answer.finalOffset / 256.0, c.sent, 1.0 / 256);
        EXPECT_NEAR(answer.wantedPowerOffset / 32.0, c.wpo, 1.0 / 32);
    }
}

// One step is asked twice, with and without MPR, in a single call, so the flag has to act per
// entry and not on the whole query.
TEST_F(NsftTxPowerLimitTest, TheAnswerCarriesMprOffsetAndPcmaxAndHonoursTheNoMprFlag) {
    Rate({{10000, 24.5}});
    quorsim::nsft::TxPowerTruth truth;
    truth.wantedPowerOffsetDb[{SimRat::kLte, kBand}] = 0.25;
    quorsim::nsft::SetTxPowerTruth(0, truth);
    const auto answers = Ask({LteRequest(24.0, 1, 3, 50), LteRequest(24.0, 1, 3, 50, false)});
    // 16QAM over 12 RBs: 2 dB below the 24.5 dBm rating; 1.5 dB above the class 3 maximum.
    EXPECT_EQ(answers[0].mpr, 2 * 256);
    // The cap is 24.5 - 2 = 22.5 dBm; with the 0.25 dB offset the phone ends 1.25 dB under the
    // request, which is -320.
    EXPECT_EQ(answers[0].finalOffset, std::lround((22.5 + 0.25 - 24.0) * 256));
    // The fields use different units: the wanted-power offset counts 1/32 dB, so 0.25 dB is 8, and
    // the Pcmax offset counts 1/8 dB, so 1.5 dB is 12.
    EXPECT_EQ(answers[0].wantedPowerOffset, 8);
    EXPECT_EQ(answers[0].pcmaxOffset, 12);
    // Without MPR the rating alone caps the step.
    EXPECT_EQ(answers[1].mpr, 0);
    // The asked 24 dBm is already below the 24.5 dBm rating, so only the wanted-power offset
    // remains, 64 in 1/256 dB.
    EXPECT_EQ(answers[1].finalOffset, std::lround(0.25 * 256));

    // An NR step of 20 MHz at 30 kHz (51 RBs), CP-QPSK outer on a route rated 23.
    QUORCalibrationLibrary::AdjustedTxPowerRequest nr{};
    nr.rat = 1;
    nr.verifyIndex = 40;
    nr.band = 78;
    // For NR the bandwidth is given in RBs, where the LTE request gives an index; the spacing in
    // scs is needed to turn 51 RBs into 20 MHz.
    nr.bandwidth = 51;
    nr.scs = 1;
    nr.rbStart = 0;
    nr.rbLength = 51;
    nr.mcs = 1;
    nr.txPower = 23 * 256;
    const auto nrAnswer = Ask({nr})[0];
    EXPECT_EQ(nrAnswer.mpr, 3 * 256);
    // 23 dBm less 3 dB of MPR leaves 20, so the offset is -768. The wanted-power offset set above
    // belongs to an LTE band and must not show here.
    EXPECT_EQ(nrAnswer.finalOffset, -3 * 256);
    EXPECT_EQ(nrAnswer.pcmaxOffset, 0);
}

// The phone's own back-off adds to the table's MPR, both in what it sends and in the MPR it
// reports: 23 - 1 - 1.5 = 20.5 dBm.
TEST_F(NsftTxPowerLimitTest, APhoneThatBacksOffMoreSendsLessAndSaysSo) {
    quorsim::nsft::TxPowerTruth truth;
    truth.extraMprDb = 1.5;
    quorsim::nsft::SetTxPowerTruth(0, truth);
    // An empty profile makes sure that neither a rating nor a prepared answer takes part in the
    // first two checks.
    quorsim::mmrf_power::SetProfile(0, {});
    // Full QPSK allocation: 1 dB by the table and 1.5 dB the phone's own.
    EXPECT_NEAR(Sent(23.0, 0, 3, 50), 20.5, 1.0 / 64 + 1e-9);
    EXPECT_EQ(Ask({LteRequest(23.0, 0, 3, 50)})[0].mpr, std::lround(2.5 * 256));
    // A test's own answers still stand over the phone's.
    quorsim::mmrf_power::PowerProfile profile;
    // The key is the verify index that LteRequest sends. The prepared -512 replaces the computed
    // offset, which would be -2.5 dB or -640, although the extra MPR is still set.
    profile.offsetsByVerifyIndex[9] = {-512, 512, 0, 0};
    quorsim::mmrf_power::SetProfile(0, profile);
    EXPECT_EQ(Ask({LteRequest(23.0, 0, 3, 50)})[0].finalOffset, -512);
}

using NsftTxPowerFileTest = NsftFileTest;

// The offset is kept per RAT and band, so its key carries both, while the extra MPR is one figure
// for the whole phone.
TEST_F(NsftTxPowerFileTest, KeysSetTheOffsetAndTheExtraMprAndRefuseWhatLiesOutside) {
    std::string error;
    ASSERT_TRUE(
        Load("[Phone 4]\nNsftWantedPowerOffsetDb.LTE.3 = -0.75\n"
             "NsftWantedPowerOffsetDb.NR.78 = 1.25\nNsftExtraMprDb = 2\n",
             &error))
        << error;
    const quorsim::nsft::TxPowerTruth truth = quorsim::nsft::TxPowerTruthOf(4);
    // A missing entry makes at() throw and the test fail, where operator[] would quietly supply 0.
    EXPECT_DOUBLE_EQ(truth.wantedPowerOffsetDb.at({SimRat::kLte, 3}), -0.75);
    EXPECT_DOUBLE_EQ(truth.wantedPowerOffsetDb.at({SimRat::kNr, 78}), 1.25);
    EXPECT_DOUBLE_EQ(truth.extraMprDb, 2.0);
    EXPECT_TRUE(quorsim::nsft::TxPowerTruthOf(3).wantedPowerOffsetDb.empty());
    // The lines fail for different reasons: a value out of range or not a number, a key without
    // its band, a RAT name that is not accepted, and a band number beyond 16 bits. An offset may
    // be negative, as -0.75 above shows, but an extra MPR may not.
    ExpectRefused({"NsftWantedPowerOffsetDb.LTE.3 = 10.5", "NsftWantedPowerOffsetDb.LTE.3 = high",
                   "NsftWantedPowerOffsetDb.LTE = 1", "NsftWantedPowerOffsetDb.UMB.3 = 1",
                   "NsftWantedPowerOffsetDb.LTE.70000 = 1", "NsftExtraMprDb = -0.5",
                   "NsftExtraMprDb = 11"});
}

}  // namespace
}  // namespace quorsim_test
