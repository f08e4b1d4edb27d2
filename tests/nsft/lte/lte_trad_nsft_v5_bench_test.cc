// The LTE traditional NSFT V5 configuration on the V5 bench (lte_nsft_v5_bench_fixture.h): the
// waveform type from the instrument's preference or the CFG and the commands it selects, the
// instrument's merged-Rx ability, the refusal of an instrument locked per command, the route
// segments of band 1's twelve Rx routes, and every call of a passing parse failed on its own.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "nsft/lte/lte_nsft_v5_bench_fixture.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

constexpr uint8_t kTdd = 0, kFdd = 1;

class LteTradNsftV5BenchTest : public LteNsftV5BenchTest {
  protected:
    void TearDown() override {
        quorsim::instrument::SetMultiDutTestMode(0);
        LteNsftV5BenchTest::TearDown();
    }
    void SetInstrument(uint8_t waveformPreference, bool broadcast) {
        quorsim::NsftInstrumentLimits limits = quorsim::nsft::InstrumentLimits(Id());
        limits.waveformPreference = waveformPreference;
        limits.broadcastSupported = broadcast;
        quorsim::nsft::SetInstrumentLimits(Id(), limits);
    }
    void UseWaveformKey(std::optional<int> waveform) {
        std::string cfg = Cfg();
        if (waveform) {
            const std::string section = "[LTE NSFT Common Settings]\n";
            cfg.insert(section.size(),
                       "LTE_NSFT_WAVEFORM_TYPE=" + std::to_string(*waveform) + "\n");
        }
        UseCfg(cfg);
    }
    int32_t Parse(CLteTradNsftV5Class& test, std::string* text = nullptr) {
        try {
            test.ParseNsftConfig();
        } catch (const CQuorErrorStatus& e) {
            if (text != nullptr) {
                *text = e.GetStatusText();
            }
            return e.GetCode();
        }
        return 0;
    }
};

TEST_F(LteTradNsftV5BenchTest, WaveformTypeComesFromTheCfgOverTheInstrumentsPreference) {
    struct Case {
        uint8_t preference;
        std::optional<int> cfg;
        uint8_t waveform, tddConfig, tddCell, fddCell;
    };
    const Case cases[] = {
        {1, std::nullopt, 1, 3, 0, 3},  // the instrument prefers type 1
        {0, std::nullopt, 0, 2, 3, 3},
        {1, 0, 0, 2, 3, 3},  // the CFG's type 0 overrides it
        {0, 1, 1, 3, 0, 3},
        {0, 2, 2, 3, 3, 3},  // another type: TDD configuration 3, cell 3 everywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("preference " + std::to_string(c.preference) + " cfg " +
                     (c.cfg ? std::to_string(*c.cfg) : std::string("none")));
        SetInstrument(c.preference, c.preference == 1);
        UseWaveformKey(c.cfg);
        CLteTradNsftV5Class test(handle_, id_);
        ASSERT_EQ(Parse(test), 0);
        EXPECT_EQ(test.WaveformType(), c.waveform);
        EXPECT_EQ(test.GetTddConfig(), c.tddConfig);
        EXPECT_EQ(test.GetCellId(kTdd), c.tddCell);
        EXPECT_EQ(test.GetCellId(kFdd), c.fddCell);
        // Byte 44 of the instrument's settings: its merged (broadcast) Rx ability.
        EXPECT_EQ(test.MergedRxFlag(), c.preference == 1 ? 1 : 0);
        EXPECT_TRUE(test.TxUpdateMode());
    }
}

TEST_F(LteTradNsftV5BenchTest, AWaveformTypeOutsideAByteIsRefused) {
    UseWaveformKey(256);
    CLteTradNsftV5Class test(handle_, id_);
    std::string text;
    EXPECT_EQ(Parse(test, &text), 1002);
    EXPECT_NE(text.find("Keyword:LTE_NSFT_WAVEFORM_TYPE"), std::string::npos) << text;
}

TEST_F(LteTradNsftV5BenchTest, AnInstrumentLockedPerCommandIsRefused) {
    for (unsigned int mode : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        quorsim::instrument::SetMultiDutTestMode(mode);
        CLteTradNsftV5Class test(handle_, id_);
        std::string text;
        const int32_t code = Parse(test, &text);
        if (mode == 3) {
            EXPECT_EQ(code, 1002);
            EXPECT_NE(text.find("Section:[Multi Dut Setting], Keyword:TestMode, value:3"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_EQ(code, 0) << text;
        }
    }
}

TEST_F(LteTradNsftV5BenchTest, TwelveRxRoutesMakeTwoSegmentsOfTheirTestCase) {
    CLteTradNsftV5Class test(handle_, id_);
    std::string text;
    ASSERT_EQ(Parse(test, &text), 0) << text;
    // Case 1 is band 1 (twelve Rx routes), 2 band 3 (one), 3 the downlink-only band 29 (one).
    const std::vector<LteNsftBaseTestCase>& cases = test.TestCases();
    ASSERT_EQ(cases.size(), 4u);
    const uint16_t numbers[] = {1, 1, 2, 3};
    const uint8_t segments[] = {0, 1, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cases[i].number, numbers[i]) << i;
        EXPECT_EQ(cases[i].rxRouteGroup, segments[i]) << i;
    }
}

TEST_F(LteTradNsftV5BenchTest, EachCallOfAPassingParseFailedOnItsOwnFailsIt) {
    const auto prepare = [this] {
        TearDown();
        SetUp();
    };
    const auto run = [this] {
        CLteTradNsftV5Class test(handle_, id_);
        return Parse(test);
    };
    ASSERT_EQ(run(), 0);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id());
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = prepare;
    sweep.expectFailed = testing_support::ExpectCodes({}, run);
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
