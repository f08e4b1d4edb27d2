// One "LTE NSFT Test Case_<n>" section read by the LTE NSFT test base: band, margins, the step
// list and sweep forms of TX and RX, and the refusals of a bad band, a legacy per-band key, a
// measurement form other than 0 and 1, and a sweep its table cannot hold.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "nsft/lte/lte_nsft_base_test_case.h"
#include "nsft/lte/lte_nsft_v2_plan.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

// Bands 1, 3 (FDD) and 40 (TDD) at the phone's indexes 0, 2 and 39.
uint8_t IndexOfBand(uint16_t band) {
    // 255 marks a band the phone does not have. A refusal shows this index, not the band text,
    // which is why the bad bands below are reported as value:255.
    return band == 1 ? 0 : band == 3 ? 2 : band == 40 ? 39 : 255;
}
// Takes a band index, not a band number: 39 is band 40. Every other index counts as FDD.
bool IsFdd(uint8_t index) {
    return index != 39;
}

// Works like a run's own set-up: common settings, a status, and two agents that are given the
// address of that status. The status is declared before them, so it is destroyed after them.
class LteNsftBaseTestCaseTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // The number goes both into the section header and into the reading call; if the two differed,
    // the body would sit in a section that is not read.
    LteNsftBaseTestCase Read(const std::string& body, uint16_t number = 1) {
        UseCfg("[LTE NSFT Test Case_" + std::to_string(number) + "]\n" + body);
        agent_ = std::make_unique<CLteNsftCfgCompatibilityAgent>(Handle(), id_, &status_);
        power_ = std::make_unique<CMmrfAdjustedTxPowerAgent>(Handle(), id_, 0, &status_);
        ConfigReader reader(Handle()->GetCfg(), status_, 1002);
        return ReadLteNsftBaseTestCase(
            reader,
            {Handle()->GetCfg(), agent_.get(), power_.get(), &IndexOfBand, &IsFdd, &common_, id_},
            number, status_);
    }
    // A body that passes gives an empty text, so the caller's search for the key fails and reports
    // it.
    std::string Refusal(const std::string& body) {
        try {
            Read(body);
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 1002);
            return e.GetStatusText();
        }
        return "";
    }
    // Starts with the struct's defaults; a test that needs other common margins sets them before
    // calling Read.
    LteNsftCommonConfig common_;
    CQuorErrorStatus status_;
    std::unique_ptr<CLteNsftCfgCompatibilityAgent> agent_;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> power_;
};

TEST_F(LteNsftBaseTestCaseTest, AStepListCaseReadsItsBandMarginsAndSteps) {
    const LteNsftBaseTestCase c = Read(
        "BAND Indicator=BAND40\nMCS Mode=64\nUplink Frequency(100Khz)=23500\n"
        "Downlink Frequency(1Khz)=2350099\nTX Power Delta High Range (dBm)=1,2,3\n"
        "TX Power Delta Low Range (dBm)=1.5\nUplink Power (dBm)=10,15,20,23,-10\n"
        "EVM Test Bit Map=1,0,2,1,1,1,1,1\nDownlink Power (dBm)=-60,-70,-80\n"
        "Div Path Downlink Power (dBm)=-61,-71\nSignal Path=3\n",
        256);
    // 256 does not fit a byte, so the case number has to be kept in a wider type.
    EXPECT_EQ(c.number, 256);
    EXPECT_EQ(c.bandNumber, 40);
    EXPECT_EQ(c.bandIndex, 39);
    EXPECT_FALSE(c.fdd);
    EXPECT_EQ(c.mcs, 2);
    EXPECT_EQ(c.uplinkFrequency, 23500);
    // This key is in 1 kHz and the field in 100 kHz: 2350099 / 100 is 23500.99, cut down to 23500
    // and not rounded up.
    EXPECT_EQ(c.downlinkFrequency, 23500);
    // Three numbers make the margin a per-step one, with the last repeated up to the eighth step.
    // The low margin has a single number and stays one value for the whole case.
    EXPECT_TRUE(c.upperPerStep);
    EXPECT_EQ(c.upperMargins, (std::array<float, 8>{1, 2, 3, 3, 3, 3, 3, 3}));
    EXPECT_FALSE(c.lowerPerStep);
    EXPECT_FLOAT_EQ(c.lowerMargin, 1.5f);
    EXPECT_EQ(c.tx.stepCount, 5);
    EXPECT_FLOAT_EQ(c.tx.uplinkPower[4], -10.0f);
    // Without an RB length key each of the eight steps holds 255.
    EXPECT_EQ(c.tx.rbLength, (std::array<uint8_t, 8>{255, 255, 255, 255, 255, 255, 255, 255}));
    // Map 1 is the EVM map, read from 1,0,2: the 0 stays 0, and the 2 is stored as 1.
    EXPECT_EQ(c.tx.maps[1][1], 0);
    EXPECT_EQ(c.tx.maps[1][2], 1);
    EXPECT_EQ(c.rx.stepCount, 2);  // the diversity list is the shortest
    // The main path has no list of its own here and takes the general downlink powers, -70 at step
    // 1.
    EXPECT_FLOAT_EQ(c.rx.mainPower[1], -70.0f);
    EXPECT_FLOAT_EQ(c.rx.divPower[1], -71.0f);
    // The text says 3, which does not reach the case: the field is 0.
    EXPECT_EQ(c.signalPath, 0);
    // A step-list case requests option 0; the sweep test below gets 1.
    EXPECT_EQ(c.requestOption, 0);
    // The reading announces the case, its band, then its Rx part and its Tx part, in order.
    const char* const announced[] = {
        "QUORCalibrationLibrary::CLteNsftClass::ParsePerTestCaseConfig",
        "LTE NSFT case[256]: Band[40]", "CLteNsftClass::ParseRxTestCaseConfig(256)",
        "CLteNsftClass::ParseTxTestCaseConfig(256)"};
    size_t at = 0;
    for (const char* text : announced) {
        SCOPED_TRACE(text);
        // The position only moves forward, so each text must appear on the line of the one before
        // it or later. Reaching the end of the log means the text is absent or came too early.
        while (at < mmrf_testing::g_lines.size() &&
               mmrf_testing::g_lines[at].find(text) == std::string::npos) {
            ++at;
        }
        EXPECT_LT(at, mmrf_testing::g_lines.size());
    }
}

TEST_F(LteNsftBaseTestCaseTest, MarginsFallBackToTheBandsThenTheCommonRange) {
    // Three sources can give a margin: the case's own key, the band's pair, then this common
    // range. Band 3 at index 2 has a pair and band 1 has none.
    common_.txPowerDeltaRange = 0.5;
    common_.bandDeltaPresent[2] = true;
    common_.bandDeltaHigh[2] = 1.25;
    common_.bandDeltaLow[2] = 0.75;
    const LteNsftBaseTestCase band3 = Read("BAND Indicator=BAND3\n");
    EXPECT_FLOAT_EQ(band3.upperMargin, 1.25f);
    // The band's margin also fills the per-step array to its last entry, not just the single
    // value.
    EXPECT_FLOAT_EQ(band3.lowerMargins[7], 0.75f);
    const LteNsftBaseTestCase band1 = Read("BAND Indicator=BAND1\n");
    EXPECT_FLOAT_EQ(band1.upperMargin, 0.5f);
    EXPECT_FLOAT_EQ(band1.lowerMargin, 0.5f);
    EXPECT_TRUE(band1.fdd);
    EXPECT_EQ(band1.tx.stepCount, 8);  // the default powers 1,2,8,12,16,18,20,23
    EXPECT_FLOAT_EQ(band1.tx.uplinkPower[7], 23.0f);
    EXPECT_EQ(band1.rx.stepCount, 5);
    // Without a downlink key there are five default powers, of which this is the last.
    EXPECT_FLOAT_EQ(band1.rx.downlinkPower[4], -20.0f);
}

TEST_F(LteNsftBaseTestCaseTest, SweepsCountTheirPoints) {
    const LteNsftBaseTestCase defaults = Read("TRX Power Measurement Operation=1\n");
    // From 23 to -40 in steps of 1 the Tx sweep has 64 points, its end included; the Rx sweep from
    // -100 to -10 has 90, its end left out.
    EXPECT_EQ(defaults.tx.stepCount, 64);
    EXPECT_EQ(defaults.rx.stepCount, 90);
    EXPECT_EQ(defaults.requestOption, 1);
    EXPECT_EQ(defaults.tx.rbLength1, 25);
    const LteNsftBaseTestCase away = Read(
        "TRX Power Measurement Operation=1\nStart Uplink Power (dBm)=0\n"
        "End Uplink Power (dBm)=10\nStep Uplink Power (dBm)=-1\n");
    // The step of -1 leads away from 10, yet the distance of 10 still counts as 11 points rather
    // than being refused.
    EXPECT_EQ(away.tx.stepCount, 11);
    // Each of the four Rx maps gives its sweep its first entry, "1," when the key is absent.
    for (size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(defaults.rx.maps[m][0], 1) << m;
    }
    // A sweep has one entry per map, so only the first number of "0,1" counts and the RSRQ check
    // is off.
    const LteNsftBaseTestCase off =
        Read("TRX Power Measurement Operation=1\nBER Test Bit Map=0\nRSRQ Test Bit Map=0,1\n");
    EXPECT_EQ(off.rx.maps[0][0], 0);
    EXPECT_EQ(off.rx.maps[1][0], 1);
    EXPECT_EQ(off.rx.maps[2][0], 0);
    EXPECT_EQ(off.rx.maps[3][0], 1);
}

// An uplink power text holding no number leaves the case without a Tx step, whatever the bit
// maps allow.
TEST_F(LteNsftBaseTestCaseTest, AnUplinkPowerTextWithoutANumberLeavesNoTxStep) {
    // The default powers serve only when the key is absent; a text that is present but holds no
    // number does not bring them back.
    EXPECT_EQ(Read("BAND Indicator=BAND1\nUplink Power (dBm)=x\n").tx.stepCount, 0);
    // The x is skipped and 10 and 12 remain, so one bad entry shortens the list without ending it.
    EXPECT_EQ(Read("BAND Indicator=BAND1\nUplink Power (dBm)=10,x,12\n").tx.stepCount, 2);
}

TEST_F(LteNsftBaseTestCaseTest, RefusalsNameTheSectionKeyAndValue) {
    // The Tx step of -0.1 asks for 631 points, more than the byte-sized count can hold. The Rx
    // step of 0.5 asks for 180, which would fit a byte, so the Rx table's own limit is what
    // refuses it.
    const std::pair<const char*, const char*> cases[] = {
        {"BAND Indicator=BAND99\n", "Keyword:BAND Indicator, value:255"},
        // A number past 16 bits names no band: it is not cut down to band 1.
        {"BAND Indicator=BAND65537\n", "Keyword:BAND Indicator, value:255"},
        {"BAND Indicator=BAND3\nBAND3 TX Power Delta High Range (dBm)=1\n",
         "Keyword:BAND3 TX Power Delta High Range (dBm), value:deprecated"},
        {"TRX Power Measurement Operation=2\n", "Keyword:TRX Power Measurement Operation"},
        {"TRX Power Measurement Operation=1\nStep Uplink Power (dBm)=-0.1\n",
         "Keyword:Step Uplink Power (dBm)"},
        {"TRX Power Measurement Operation=1\nStep Downlink Power (dBm)=0.5\n",
         "Keyword:Step Downlink Power (dBm)"},
    };
    for (const auto& [body, detail] : cases) {
        const std::string text = Refusal(body);
        EXPECT_NE(text.find(std::string("Section:[LTE NSFT Test Case_1], ") + detail),
                  std::string::npos)
            << body << " -> " << text;
    }
}

TEST_F(LteNsftBaseTestCaseTest, TheFilterPicksSectionsAndSortingPutsFddFirstByBand) {
    std::string cfg;
    const char* bands[] = {"BAND3", "BAND40", "BAND1", "BAND3", "BAND1",
                           "BAND3", "BAND40", "BAND3", "BAND1", "BAND3"};
    // The sections count from 1 and the array from 0, so section n gets bands[n - 1].
    for (int n = 1; n <= 10; ++n) {
        cfg +=
            "[LTE NSFT Test Case_" + std::to_string(n) + "]\nBAND Indicator=" + bands[n - 1] + "\n";
    }
    UseCfg(cfg);
    agent_ = std::make_unique<CLteNsftCfgCompatibilityAgent>(Handle(), id_, &status_);
    power_ = std::make_unique<CMmrfAdjustedTxPowerAgent>(Handle(), id_, 0, &status_);
    ConfigReader reader(Handle()->GetCfg(), status_, 1002);
    const LteNsftBaseCaseSources from{
        Handle()->GetCfg(), agent_.get(), power_.get(), &IndexOfBand, &IsFdd, &common_, id_};
    // Reduces the cases to their section numbers, which is enough to check both the choice and the
    // order.
    auto numbers = [](const std::vector<LteNsftBaseTestCase>& cases) {
        std::vector<int> out;
        for (const LteNsftBaseTestCase& c : cases) {
            out.push_back(c.number);
        }
        return out;
    };
    // A filter keeps only the sections it names; without sorting they come in section order.
    EXPECT_EQ(numbers(ReadLteNsftBaseTestCases(reader, from, {3, 7}, false, status_)),
              (std::vector<int>{3, 7}));
    // Sections 1..4: band 3, band 40 (TDD), band 1, band 3.
    EXPECT_EQ(numbers(ReadLteNsftBaseTestCases(reader, from, {1, 2, 3, 4}, true, status_)),
              (std::vector<int>{3, 1, 4, 2}));
    // An empty filter means every section. Band 1 comes first (3, 5, 9), then band 3, then TDD
    // band 40 (2, 7); section 10 follows 8 because the numbers are compared, not their text.
    EXPECT_EQ(numbers(ReadLteNsftBaseTestCases(reader, from, {}, true, status_)),
              (std::vector<int>{3, 5, 9, 1, 4, 6, 8, 10, 2, 7}));

    UseCfg("[LTE NSFT Common Settings]\nSORT_TEST_CASE=1\n");
    // Each new CFG needs a new reader and new sources, since both take the CFG when they are
    // built; the two agents are used again.
    ConfigReader none(Handle()->GetCfg(), status_, 1002);
    const LteNsftBaseCaseSources empty{
        Handle()->GetCfg(), agent_.get(), power_.get(), &IndexOfBand, &IsFdd, &common_, id_};
    // A CFG without a single case section gives an empty list, not an error.
    EXPECT_TRUE(ReadLteNsftBaseTestCases(none, empty, {}, true, status_).empty());

    // Sections 1 to 300 are read; a 301st is not.
    UseCfg(
        "[LTE NSFT Test Case_299]\nBAND Indicator=BAND1\n[LTE NSFT Test Case_300]\n"
        "BAND Indicator=BAND3\n[LTE NSFT Test Case_301]\nBAND Indicator=BAND1\n");
    ConfigReader last(Handle()->GetCfg(), status_, 1002);
    const LteNsftBaseCaseSources edge{
        Handle()->GetCfg(), agent_.get(), power_.get(), &IndexOfBand, &IsFdd, &common_, id_};
    EXPECT_EQ(numbers(ReadLteNsftBaseTestCases(last, edge, {}, false, status_)),
              (std::vector<int>{299, 300}));
}

// Each bit map lands in its own eight bytes of the instrument list's frequency entry: Tx
// power at 0, EVM at 8, ACLR at 24, SEM at 32, flatness at 40, gain error at 48, phase error
// at 56 (16 to 23 stay 0), a byte per step.
TEST_F(LteNsftBaseTestCaseTest, EachBitMapLandsAtItsPlaceInTheInstrumentList) {
    const LteNsftBaseTestCase c = Read(
        "BAND Indicator=BAND1\nMCS Mode=4\nUplink Frequency(100Khz)=19500\n"
        "Downlink Frequency(100Khz)=21400\nUplink Power (dBm)=10,15,20\n"
        "Tx Power Test Bit Map=1,1,0\nEVM Test Bit Map=0,1,1\nACLR Test Bit Map=1,0,0\n"
        "SEM Test Bit Map=0,0,1\nFlatness Test Bit Map=0,1,0\nGain Error Test Bit Map=1,0,1\n"
        "Phase Error Test Bit Map=1,1,1\nDownlink Power (dBm)=-60\n");
    LteNsftV2PlanSettings settings;
    // Limits far above what one case of three Tx steps needs, so the plan cannot turn it down for
    // size or time.
    settings.limits.maxTotalSteps = settings.limits.maxTxSteps = settings.limits.maxRxSteps = 1000;
    settings.limits.maxTotalTime = 1000000;
    LteNsftV2Plan plan(settings);
    LteNsftV2BandInfo band;
    // The plan needs a route for each direction; one of each is enough for a single case.
    band.txRoutes.push_back({10, false});
    band.rxRoutes.push_back(50);
    // ASSERT, because the copy below reads the first band's first frequency entry and there is
    // none unless the case was placed.
    ASSERT_EQ(plan.Add(c, band).outcome, LteNsftV2Placement::kPlaced);
    uint8_t tx[116];
    // The entry is compared as raw bytes, because its layout is what the instrument receives; a
    // field moved within the struct would fail here.
    std::memcpy(tx, &plan.Instrument().bands[0].frequencies[0], sizeof tx);
    // The seven maps use the seven different nonzero patterns of three steps, so two swapped maps
    // cannot go unnoticed.
    const struct {
        const char* map;
        size_t at;
        uint8_t steps[3];
    } maps[] = {{"Tx power", 0, {1, 1, 0}},    {"EVM", 8, {0, 1, 1}},
                {"none", 16, {0, 0, 0}},       {"ACLR", 24, {1, 0, 0}},
                {"SEM", 32, {0, 0, 1}},        {"flatness", 40, {0, 1, 0}},
                {"gain error", 48, {1, 0, 1}}, {"phase error", 56, {1, 1, 1}}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.map);
        for (size_t s = 0; s < 3; ++s) {
            EXPECT_EQ(tx[m.at + s], m.steps[s]) << "step " << s;
        }
    }
    EXPECT_EQ(tx[64], 3);  // the step count
}

}  // namespace
}  // namespace QUORCalibrationLibrary
