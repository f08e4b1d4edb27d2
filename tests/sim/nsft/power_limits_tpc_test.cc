// The transceiver power information of the phone's PUSCH in force: what it was asked, what
// reaches its antenna (its power limits, then its route truth: this phone holds no tables), the
// transceiver output behind its front end and the maximum; in the current form and the older
// one without an operating mode. Nothing on air of the asked RAT, a stopped test mode, an
// unknown RAT and a failing call answer no figures. Expected values come from the truth set
// here and the formulas of quorsim/nsft_power.h.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "sim/nsft/nsft_file_support.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::ErfTxPuschV5Req;
using QUORCalibrationLibrary::NrPuschNsftRequest;
using QUORCalibrationLibrary::NrTxPuschV7Req;
using QUORCalibrationLibrary::TpcInfoCnf;
using QUORCalibrationLibrary::TpcInfoReq;
using QUORCalibrationLibrary::TpcInfoV2Cnf;
using quorsim::SimRat;

// Route numbers key the truth set in SetUp as well as the requests, so a PUSCH sent on any other
// route finds no route truth to compute its antenna power from.
constexpr std::uint16_t kLteRoute = 10;
constexpr std::uint16_t kNrRoute = 40;
// These are the codes TpcInfoReq takes for its RAT. They differ from the keys of truth.mmrf.tx,
// where LTE is 0 and NR is 1.
constexpr std::uint16_t kLteRat = 5;
constexpr std::uint16_t kNrRat = 6;
// Multiplied by 100 this is 1950000 kHz, inside the 1920000 to 1980000 kHz that SetUp gives the
// LTE route. Output needs the kHz form, the PUSCH request the 100 kHz one.
constexpr std::uint16_t kLteUl = 19500;  // 100 kHz
constexpr std::uint32_t kNrUlKhz = 3500000;

class PowerLimitsTpcTest : public BenchTest {
  protected:
    // The base SetUp runs first, and phone 0's truth is then read, changed and written back as a
    // whole, so whatever is not named here keeps its value. The two routes stay in lte_ and nr_ as
    // well, because the expected antenna power is computed from the very truth the phone was
    // given.
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        lte_.band = 1;
        lte_.lowKhz = 1920000;
        lte_.highKhz = 1980000;
        lte_.bandwidthsKhz = {10000};
        // The gain is deliberately no round figure: an answer that merely echoed the asked power
        // would differ from the expected antenna power.
        lte_.paGainDb[0] = 21.3;
        lte_.saturationDbm = 30.0;
        truth.mmrf.tx[{0, kLteRoute}] = lte_;
        nr_.band = 78;
        nr_.lowKhz = 3300000;
        nr_.highKhz = 3800000;
        nr_.bandwidthsKhz = {20000};
        nr_.paGainDb[0] = 18.6;
        nr_.saturationDbm = 30.0;
        truth.mmrf.tx[{1, kNrRoute}] = nr_;
        quorsim::truth::Set(0, truth);
    }

    // What the phone without tables sends for P on PA entry 0, by its route truth.
    static double Output(const quorsim::MmrfTxRouteTruth& route, double powerDbm,
                         std::uint32_t bandwidthKhz, std::uint32_t ulKhz) {
        // Only the gap between the route's real gain and its nominal one shifts the power, since a
        // phone without tables drives its PA as if the gain were nominal. Compression comes last,
        // on the shifted power. The caller passes the power after the limits, not the asked one.
        return quorsim::mmrf_truth::CompressedTxDbm(
            route, powerDbm + quorsim::mmrf_truth::TxGainDb(route, 0, bandwidthKhz, ulKhz) -
                       route.nominalPaGainDb);
    }
    // Powers in the answers count 1/32 dB and are cut toward zero, not rounded: 14.25 dBm gives
    // 456, and 20.99 dBm, which is 671.68 steps, gives 671.
    static std::int16_t Q5(double dbm) { return static_cast<std::int16_t>(std::trunc(32 * dbm)); }

    // The transceiver test's LTE PUSCH: 10 MHz, 12 RBs (no power reduction).
    static int SendLte(double powerDbm, std::uint16_t route = kLteRoute) {
        // The request carries power in 1/256 dB, so 25.5 dBm becomes 6528. Only the call's result
        // is returned; the status byte is not looked at.
        ErfTxPuschV5Req request{};
        request.enable = 1;
        request.afcDac = 4096;
        request.band = 1;
        request.ulFrequency = kLteUl;
        request.bandwidth = 3;
        request.resourceBlocks = 12;
        request.powerX256 = static_cast<std::int16_t>(std::lround(powerDbm * 256));
        request.on = 1;
        request.txRoute = route;
        unsigned char status = 99;
        return platform::QUOR_ERf_TxPusch_V5_r(0, 10000, &request, &status);
    }
    // The sync-free NR PUSCH: 20 MHz at 30 kHz, DFT-s QPSK on 10 inner RBs.
    static int SendNr(double powerDbm) {
        // The request is filled in its named form and copied bytewise into the raw type the call
        // takes, so NrPuschNsftRequest must be at least as large as NrTxPuschV7Req. The bandwidth
        // goes in as kHz here, the same 20000 that Output is given.
        NrPuschNsftRequest request{};
        request.form = 2;
        request.band = 78;
        request.duplex = 1;
        request.ulFrequencyKhz = kNrUlKhz;
        request.bandwidthRbs = 20000;  // 20 MHz, 51 RBs at 30 kHz
        request.rbOffset = 20;
        request.rbLength = 10;
        request.spacing = 1;
        request.mcs = 2;
        request.powerX256 = static_cast<std::int32_t>(std::lround(powerDbm * 256));
        request.txRoute = kNrRoute;
        NrTxPuschV7Req raw{};
        std::memcpy(&raw, &request, sizeof raw);
        unsigned int status = 99;
        // A failing call wins over the status; otherwise the status is returned, so a caller
        // comparing with 0 checks both.
        const int result = platform::QUOR_NRf_TxPusch_V7_r(0, 10000, &raw, &status);
        return result != 0 ? result : static_cast<int>(status);
    }
    // The answer is filled with 0x5A before the call, so zeros found afterwards were written by
    // the call and are not left over from initialisation.
    static std::pair<int, TpcInfoV2Cnf> Info(std::uint16_t rat) {
        const TpcInfoReq request{rat};
        TpcInfoV2Cnf confirm{};
        std::memset(&confirm, 0x5A, sizeof confirm);
        const int result = platform::QUOR_MMRf_GetTpcInfo_2_r(0, 10000, &request, &confirm);
        return {result, confirm};
    }
    // Every byte must be zero. Because Info hands in a patterned buffer, a refused query that left
    // the buffer untouched would fail here too.
    static void ExpectEmpty(const TpcInfoV2Cnf& confirm) {
        const TpcInfoV2Cnf zero{};
        EXPECT_EQ(std::memcmp(&confirm, &zero, sizeof zero), 0) << "a refused query fills nothing";
    }

    // Set by SetUp and read by Output; a test that changed the phone's route truth would have to
    // change these as well.
    quorsim::MmrfTxRouteTruth lte_;
    quorsim::MmrfTxRouteTruth nr_;
};

// The middle case separates the two powers: 25.5 dBm asked is reported as target 816, while the
// antenna figure starts from the 23 dBm the limits let through.
TEST_F(PowerLimitsTpcTest, ThePhoneReportsItsPuschBehindItsFrontEndInBothForms) {
    struct Case {
        const char* name;
        std::uint16_t rat;
        double askedDbm;
        double sentDbm;  // what the power limits let through (23 dBm on a class 3 route)
    };
    for (const Case& c :
         {Case{"LTE", kLteRat, 20.0, 20.0}, Case{"LTE above Pmax", kLteRat, 25.5, 23.0},
          Case{"NR", kNrRat, 14.25, 14.25}}) {
        SCOPED_TRACE(c.name);
        // A fresh bench for each case keeps the previous case's PUSCH from being the one in force.
        TearDown();
        SetUp();
        const bool lte = c.rat == kLteRat;
        ASSERT_EQ(lte ? SendLte(c.askedDbm) : SendNr(c.askedDbm), 0);
        const std::int16_t antenna = Q5(lte ? Output(lte_, c.sentDbm, 10000, kLteUl * 100u)
                                            : Output(nr_, c.sentDbm, 20000, kNrUlKhz));
        const auto [result, info] = Info(c.rat);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(info.opMode, 1);
        EXPECT_EQ(info.temperatureIndex, 3);  // floor((25 + 20) / 15)
        EXPECT_EQ(info.temperatureC, 25);
        // The target is the power as asked, before any limit, offset or gain.
        EXPECT_EQ(info.targetPower, Q5(c.askedDbm));
        EXPECT_EQ(info.antennaOutputPower, antenna);
        // 2.5 dB is 80 steps of 1/32 dB, a whole number, so adding it after the truncation of the
        // antenna power is exact.
        EXPECT_EQ(info.transceiverOutputPower, antenna + 80) << "2.5 dB of front end";
        EXPECT_EQ(info.maxTransceiverOutputPower, 26 * 32);

        const TpcInfoReq request{c.rat};
        TpcInfoCnf older{};
        // The older call takes the same request and must agree with the current one figure by
        // figure, since both describe the same PUSCH.
        ASSERT_EQ(platform::QUOR_MMRf_GetTpcInfo_r(0, 10000, &request, &older), 0);
        EXPECT_EQ(older.temperatureIndex, 3);
        EXPECT_EQ(older.temperatureC, 25);
        EXPECT_EQ(older.targetPower, info.targetPower);
        EXPECT_EQ(older.antennaOutputPower, antenna);
        EXPECT_EQ(older.transceiverOutputPower, antenna + 80);
        EXPECT_EQ(older.maxTransceiverOutputPower, 26 * 32);
    }
}

// Two contributions add up between antenna and transceiver: the loss set for this RAT and route,
// and a step for the forced TAS state. 4.25 dB in all is 136 steps of 1/32 dB.
TEST_F(PowerLimitsTpcTest, TheFrontEndTruthAndTheHeldTasStateMoveTheTransceiverOutput) {
    quorsim::nsft::TxPowerTruth truth;
    truth.transceiver.frontEndDb[{SimRat::kNr, kNrRoute}] = 3.25;
    truth.transceiver.maxTransceiverDbm = 24.5;
    quorsim::nsft::SetTxPowerTruth(0, truth);
    QUOR_FORCE_TAS_STATE_REQ force{};
    force.ratCode = 0x40;
    force.force = 1;
    force.txTasState = 2;
    QUOR_FORCE_TAS_STATE_CNF forced{};
    ASSERT_EQ(platform::QUOR_MMRf_ForceTasState_V7_r(0, 5000, &force, &forced), 0);
    ASSERT_EQ(SendNr(10.0), 0);
    const auto [result, info] = Info(kNrRat);
    ASSERT_EQ(result, 0);
    // 3.25 dB of the route and 0.5 dB for each of the two TAS states.
    EXPECT_EQ(info.transceiverOutputPower, info.antennaOutputPower + Q5(4.25));
    EXPECT_EQ(info.maxTransceiverOutputPower, Q5(24.5));
    // The LTE route keeps the default front end.
    ASSERT_EQ(SendLte(10.0), 0);
    // Neither the NR route's loss nor the forced state may leak into LTE, which stays at 80 steps.
    // The call's result is dropped, yet a refused query would still fail the next check, as its
    // zeroed fields do not differ by 80.
    const auto lte = Info(kLteRat).second;
    EXPECT_EQ(lte.transceiverOutputPower, lte.antennaOutputPower + 80);
}

// An odd operating mode is reported as it was set and does not make the query fail. A maximum
// forced below the output follows that output, 32 steps or 1 dB under it, instead of the fixed 26
// dBm.
TEST_F(PowerLimitsTpcTest, EachKnobShowsInTheAnswer) {
    struct Case {
        const char* name;
        std::uint8_t opMode;
        bool maxBelow;
    };
    for (const Case& c :
         {Case{"invalid operating mode", 0, false}, Case{"operating mode 2", 2, false},
          Case{"maximum below the transceiver output", 1, true}}) {
        SCOPED_TRACE(c.name);
        // A truth built anew and set whole drops the previous case's knobs, so no fresh bench is
        // needed between cases.
        quorsim::nsft::TxPowerTruth truth;
        truth.transceiver.opMode = c.opMode;
        truth.transceiver.maxBelowTransceiver = c.maxBelow;
        quorsim::nsft::SetTxPowerTruth(0, truth);
        ASSERT_EQ(SendLte(18.0), 0);
        const auto [result, info] = Info(kLteRat);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(info.opMode, c.opMode);
        EXPECT_EQ(info.maxTransceiverOutputPower,
                  c.maxBelow ? info.transceiverOutputPower - 32 : 26 * 32);
    }
}

// The arrangement succeeds in each case and only the query is refused. A PUSCH on route 99 is
// accepted, for example, but leaves no route truth to answer from.
TEST_F(PowerLimitsTpcTest, WithoutThatRatsPuschOnAirOrOnAFailingCallNothingIsAnswered) {
    struct Case {
        const char* name;
        void (*arrange)();
        std::uint16_t rat;
    };
    const Case cases[] = {
        {"nothing sent", [] {}, kLteRat},
        {"the LTE test mode stopped",
         [] {
             ASSERT_EQ(SendLte(15.0), 0);
             ASSERT_EQ(platform::QUOR_ERf_StopTestMode_r(0, 5000), 0);
         },
         kLteRat},
        {"the NR test stopped",
         [] {
             ASSERT_EQ(SendNr(15.0), 0);
             ASSERT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 5000), 0);
         },
         kNrRat},
        {"only NR on air", [] { ASSERT_EQ(SendNr(15.0), 0); }, kLteRat},
        {"a route the phone lacks", [] { ASSERT_EQ(SendLte(15.0, 99), 0); }, kLteRat},
        {"a RAT without the model (WCDMA)", [] { ASSERT_EQ(SendLte(15.0), 0); }, 4},
        {"the query failing",
         [] {
             ASSERT_EQ(SendLte(15.0), 0);
             quorsim::failures::Inject({"QUOR_MMRf_GetTpcInfo_2_r", 1, 1, 0, 7, "busy"});
         },
         kLteRat},
    };
    // An ASSERT inside an arrange function returns from that function only, so the checks below
    // still run after a failed arrangement.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange();
        const auto [result, info] = Info(c.rat);
        EXPECT_NE(result, 0);
        ExpectEmpty(info);
        // An injected failure must not outlive its case. The checks above are EXPECTs, which do
        // not return, so this line is reached even when one of them fails.
        quorsim::failures::Clear();
    }
}

using PowerLimitsTpcFileTest = NsftFileTest;

// The alias gives these tests a suite name of their own on the shared fixture. Phone 2 is read
// back to show that a [Phone 3] section touches no other phone.
TEST_F(PowerLimitsTpcFileTest, KeysSetThePhonesTransceiverKnobsWithinTheirRanges) {
    std::string error;
    ASSERT_TRUE(Load("[Phone 3]\nNsftTpcOpMode = 2\nNsftTpcMaxBelowTransceiver = yes\n", &error))
        << error;
    const quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(3);
    EXPECT_EQ(truth.opMode, 2);
    EXPECT_TRUE(truth.maxBelowTransceiver);
    EXPECT_EQ(quorsim::nsft::TransceiverTruthOf(2).opMode, 1) << "another phone keeps its own";
    ExpectRefused({"NsftTpcOpMode = 3", "NsftTpcOpMode = -1", "NsftTpcOpMode = 1.5",
                   "NsftTpcMaxBelowTransceiver = maybe"});
}

}  // namespace
}  // namespace quorsim_test
