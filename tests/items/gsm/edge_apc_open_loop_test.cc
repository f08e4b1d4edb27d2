// The open-loop sub-band weights that the uplink fast-hopping item has the EDGE Tx power item
// evaluate from one power per sub-band: on the bench's PA with a frequency tilt they must
// bring every sub-band to the target, and they must reach the phone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "edge_apc_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

constexpr uint32_t kDcs = 3;
constexpr uint16_t kC0 = 700;  // inside sub-band 2
constexpr int32_t kPcl = 8;
constexpr uint16_t kDac = 400;
constexpr int kSubbands = 5;

class EdgeOpenLoopTest : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        // 32 DAC steps per dB, as the evaluation assumes, and 4 dB per 100 MHz of tilt.
        quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, int(kDcs)}];
        tx.dbPerCode = 1.0 / 32.0;
        tx.p0Dbm = 10.5;
        tx.tiltDbPer100MHz = 4.0;
        quorsim::truth::Set(Id(), truth_);
        UseEdgeCfg("0x08");
        std::string levels;
        for (int i = 0; i < 16; ++i) {
            levels += (i == 0 ? "" : ",") + std::to_string(kDac);
        }
        UseEdgeIni("[EPSK DCS1800 level, ramp]\nTX power level=" + levels +
                   "\nSubband max arfcn=600,680,720,800,885,-1\n");
    }
    uint16_t Centre(CEdgeApcClass& item, uint32_t s) {
        uint16_t arfcn = 0;
        EXPECT_TRUE(item.GetSubbandCenterArfcn(kDcs, s, &arfcn));
        return arfcn;
    }
};

TEST_F(EdgeOpenLoopTest, WeightsBringEverySubbandToTheTargetAndReachThePhone) {
    auto item = PreparedEdgeItem();
    const double target = ModelOutputDbm(kDcs, kDac, kC0);
    double powers[11] = {};
    for (int s = 0; s < kSubbands; ++s) {
        powers[s] = ModelOutputDbm(kDcs, kDac, Centre(*item, s));
    }
    quorsim::journal::Clear();
    item->Evaluate_Sulmek_EPSKOpenLoopWeighting(kDcs, kC0, target, powers, kPcl);

    const EpskRampTable& table = item->RampTable(kDcs);
    const auto record =
        quorsim::phone::NvramRecord(Id(), "NVRAM_EF_L1_EPSK_RAMPTABLE_DCS1800_LID", 1);
    ASSERT_TRUE(record.has_value());
    EpskRampTable stored{};
    std::memcpy(&stored, record->data(), sizeof stored);
    for (int s = 0; s < kSubbands; ++s) {
        const EpskSubband& sub = table.subband[s];
        EXPECT_EQ(sub.highWeight, 16384) << "PCL 8 lies at or above the mid level: low weight";
        EXPECT_EQ(stored.subband[s].lowWeight, sub.lowWeight) << "the phone holds weight " << s;
        if (s == 2) {
            EXPECT_EQ(sub.lowWeight, 16384) << "the sub-band of C0 keeps its weight";
            continue;
        }
        const double weight = static_cast<uint16_t>(sub.lowWeight) / 16384.0;
        EXPECT_NEAR(ModelOutputDbm(kDcs, std::trunc(kDac * weight), Centre(*item, s)), target, 0.05)
            << "sub-band " << s << " weight " << weight;
        EXPECT_GT(std::abs(powers[s] - target), 0.3) << "the tilt moved sub-band " << s;
    }
}

TEST_F(EdgeOpenLoopTest, WeightsAreNewFromTheDeltaAndHeldInTheFieldsRange) {
    struct Case {
        const char* what;
        double delta;      // target minus measured power, dB
        int16_t midLevel;  // the sub-band's mid level (PCL)
        int16_t oldHigh;   // the weight the evaluation scales by
        bool high;         // which field receives the weight
        int16_t stored;
    } const cases[] = {
        {"on target, whatever the old weight", 0.0, 0, 8192, false, 16384},
        {"one dB short", 1.0, 0, 16384, false, static_cast<int16_t>(17694)},
        {"old weight 0.5 halves the step", 1.0, 0, 8192, false, static_cast<int16_t>(17039)},
        {"a PCL below the mid level sets the high weight", -1.0, 10, 16384, true, 15073},
        {"a weight of 4 or more does not wrap", 100.0, 0, 16384, false,
         static_cast<int16_t>(65535)},
        {"a negative weight is 0", -100.0, 0, 16384, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = PreparedEdgeItem();
        EpskSubband& sub = item->MutableRampTable(kDcs).subband[0];
        sub.midLevel = c.midLevel;
        sub.highWeight = c.oldHigh;
        sub.lowWeight = 1234;
        double powers[11] = {};
        const double target = 20.0;
        powers[0] = target - c.delta;
        item->Evaluate_Sulmek_EPSKOpenLoopWeighting(kDcs, kC0, target, powers, kPcl);
        const EpskSubband& after = item->RampTable(kDcs).subband[0];
        EXPECT_EQ(c.high ? after.highWeight : after.lowWeight, c.stored);
        EXPECT_EQ(c.high ? after.lowWeight : after.highWeight, c.high ? 1234 : c.oldHigh);
    }
}

TEST_F(EdgeOpenLoopTest, AZeroLevelOrANegativeBandFails) {
    auto item = PreparedEdgeItem();
    double powers[11] = {};
    item->MutableRampTable(kDcs).powerLevel[1] = 0;
    try {
        item->Evaluate_Sulmek_EPSKOpenLoopWeighting(kDcs, kC0, 20.0, powers, kPcl);
        ADD_FAILURE() << "a zero level gave a weight";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
    }
    try {
        item->Evaluate_Sulmek_EPSKOpenLoopWeighting(-1, kC0, 20.0, powers, kPcl);
        ADD_FAILURE() << "a negative band was accepted";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
