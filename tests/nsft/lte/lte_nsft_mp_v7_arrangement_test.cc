// The multi-port V7 list-mode LTE test on its bench (lte_nsft_mp_v7_bench_fixture.h): what its
// configuration reading says and in which order, and how a case whose every Tx route misses the
// case's uplink is arranged.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v7_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

// The test with every phone plan of its Tx phase kept, byte for byte.
class KeptPlans : public CLteNsftV7MultiPortClass {
  public:
    using CLteNsftV7MultiPortClass::CLteNsftV7MultiPortClass;
    void ExecuteNsftPlan(LteNsftV2Plan& plan) override {
        if (TestState() == kLteNsftMpV7StateTx) {
            const LteNsftPlanDutRequest& request = plan.Request();
            const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
            commands.emplace_back(bytes, bytes + sizeof request);
        }
        CLteNsftV7MultiPortClass::ExecuteNsftPlan(plan);
    }
    std::vector<std::vector<uint8_t>> commands;
};

// The first line holding `part`, or the line count when none does.
size_t FirstLineWith(const std::string& part) {
    const std::vector<std::string>& lines = mmrf_testing::g_lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(part) != std::string::npos) {
            return i;
        }
    }
    return lines.size();
}

using LteNsftMpV7Arrangement = LteNsftMpV7BenchTest;

// The test names its own configuration reading first, then the common reading under it runs.
TEST_F(LteNsftMpV7Arrangement, TheConfigurationReadingNamesItselfBeforeTheCommonReading) {
    CLteNsftV7MultiPortClass test(handle_, id_, true);
    mmrf_testing::g_lines.clear();
    ASSERT_NO_THROW(test.ParseNsftConfig());
    const size_t own =
        FirstLineWith("QUORCalibrationLibrary::CLteNsftV7MultiPortClass::ParseNsftConfig()");
    const size_t common = FirstLineWith("CLteNsftV5Class::ParseNsftConfig()");
    ASSERT_LT(own, mmrf_testing::g_lines.size());
    ASSERT_LT(common, mmrf_testing::g_lines.size());
    EXPECT_LT(own, common);
}

// Band 3 has one Tx route, 111 on car kit 2; here its partial band (1710 to 1730 MHz) leaves
// case 2's uplink (1747.5 MHz) out. The reading takes the case: routes are checked against the
// case's frequencies as they are arranged. Car kit 2's Tx-phase plan then carries band 3's steps,
// each with no Tx route: the route is passed over with its line, and no placeholder takes its
// place.
TEST_F(LteNsftMpV7Arrangement, ACaseWhoseEveryTxRouteMissesItsUplinkIsReadAndSendsOnNone) {
    EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
        p.partialTx = {{1, kTxOutsideRoute, 19200, 19400}, {3, 111, 17100, 17300}};
        p.partialTxCount = 2;
    });
    for (const bool broadcast : {true, false}) {
        SCOPED_TRACE(broadcast ? "broadcast" : "without broadcast");
        if (!broadcast) {
            TearDown();
            SetUp();
            EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
                p.partialTx = {{1, kTxOutsideRoute, 19200, 19400}, {3, 111, 17100, 17300}};
                p.partialTxCount = 2;
            });
            InstrumentWithoutBroadcast();
        }
        KeptPlans test(handle_, id_, true);
        ASSERT_NO_THROW(test.ParseNsftConfig());
        ASSERT_NO_THROW(test.StartTest());
        EXPECT_GE(LinesWith("[Bypass] Route111 does not support the UL Freq:(17475)"), 1u);
        // Band 3's steps in every plan: {Tx route count, Tx route 0, the word at 6}.
        std::vector<std::vector<uint16_t>> band3;
        const auto u16 = [](const std::vector<uint8_t>& c, size_t offset) {
            uint16_t v = 0;
            std::memcpy(&v, c.data() + offset, 2);
            return v;
        };
        for (const std::vector<uint8_t>& c : test.commands) {
            for (size_t s = 0; s < c.at(16 + 8); ++s) {
                const size_t slot = 16 + 10 + 854 * s;
                if (c.at(slot) != 3) {
                    continue;
                }
                for (size_t k = 0; k < c.at(slot + 4); ++k) {
                    const size_t step = slot + 6 + 106 * k;
                    band3.push_back({u16(c, step), u16(c, step + 2), u16(c, step + 6)});
                }
            }
        }
        ASSERT_FALSE(band3.empty());
        for (const std::vector<uint16_t>& step : band3) {
            EXPECT_EQ(step[0], 0u);
            EXPECT_NE(step[2], 0xFFFFu);
        }
        EXPECT_EQ(LinesWith("All Tx test paths are bypassed"), 0u);
    }
}

// The same case run through to the check: none of its Tx routes can send at its uplink, so, as
// with a case whose Tx car kits are all bypassed, it is passed over with a line and the run
// passes; case 1's routes are still judged, with or without broadcast.
TEST_F(LteNsftMpV7Arrangement, ACaseWhoseEveryTxRouteMissesItsUplinkIsPassedOverInTheCheck) {
    for (const bool broadcast : {true, false}) {
        SCOPED_TRACE(broadcast ? "broadcast" : "without broadcast");
        TearDown();
        SetUp();
        EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
            p.partialTx = {{3, 111, 17100, 17300}};
            p.partialTxCount = 1;
        });
        if (!broadcast) {
            InstrumentWithoutBroadcast();
        }
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        // Once, at the one Tx bandwidth (10 MHz: 50 RB).
        EXPECT_EQ(LinesWith("[Bypass] Test case:(2) Band:(3) at Tx bandwidth 50 RB: every TX "
                            "route misses the UL Freq:(17475)"),
                  1u);
        EXPECT_EQ(Rows("TxPower", false, "LTE_Case2_"), 0u);
        EXPECT_GT(Rows("TxPower", false, "LTE_Case1_"), 0u);
        EXPECT_EQ(Rows("", true), 0u);
    }
}

// Band 3 without an Rx route: the Rx rows of band 1, then band 29's route in band 3's row.
class LteNsftMpV7NoRxSync : public LteNsftMpV7BenchTest {
  protected:
    void SetUp() override {
        LteNsftMpV7BenchTest::SetUp();
        DropBand3RxRoute();
    }
};

// Case 2 (band 3) has no Rx sync route: it goes to the step-mode phase, which measures it at
// every Tx bandwidth. Met again in each bandwidth's pass, it is handed over once, so route 111's
// two Tx steps are sent once per bandwidth, not once per bandwidth for each pass.
TEST_F(LteNsftMpV7NoRxSync, ACaseWithoutAnRxSyncRouteIsHandedOverOnceWhateverTheBandwidths) {
    const struct {
        const char* bandwidths;
        size_t count;
    } rows[] = {{"10", 1}, {"10,20", 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bandwidths);
        TearDown();
        SetUp();
        std::string cfg = Cfg();
        const std::string from = "TX Measurement Bandwidth(MHz)=10\n";
        cfg.replace(cfg.find(from), from.size(),
                    std::string("TX Measurement Bandwidth(MHz)=") + r.bandwidths + "\n");
        UseCfg(cfg);
        CLteNsftV7MultiPortClass test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        // Met in each Tx car kit's run (0 and 2) of each bandwidth.
        EXPECT_EQ(LinesWith("testCase(2) segment(0) Can not find RX sync route."), 2 * r.count);
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 2 * r.count);
    }
}

// A plan's band slot names the centre of the band's uplink range in 100 kHz, the fraction cut
// off: the ends of each band's uplink range in MHz, and the word its slot carries.
TEST(LteNsftMpV7SlotCentre, TheCentreOfTheUplinkRangeLosesItsFraction) {
    const struct {
        const char* band;
        double lowMhz, highMhz;
        uint16_t word;
    } rows[] = {
        {"band 1", 1920.0, 1980.0, 19500},
        {"band 3", 1710.0, 1785.0, 17475},
        {"band 53, a centre of 2489.25 MHz", 2483.5, 2495.0, 24892},
        {"band 9, ends a tenth off the MHz", 1749.9, 1784.9, 17674},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.band);
        EXPECT_EQ(LteNsftMpV7SlotCentre((r.lowMhz + r.highMhz) * 0.5 * 10), r.word);
    }
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
