// The sub-band weightings of the GMSK item's ramp tables and the closed-loop detector slope.

#include <gtest/gtest.h>

#include <memory>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/txpc_detector_slope.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

class Item : public CGSMApcClass {
  public:
    Item(IItemHandle* owner, uint32_t id) : CGSMApcClass(owner, id, true) {}
    using CGSMApcClass::m_flatnessCheckPcl;
    using CGSMApcClass::m_ggeCapability;
    using CGSMApcClass::m_subbandLowWeighting;
    using CGSMApcClass::m_txBlocks;
    using CGSMApcClass::m_txpc;
};

class GsmApcSubbandTest : public GsmBaseTest {
  protected:
    std::unique_ptr<Item> Make() { return std::make_unique<Item>(handle_, id_); }
};

TEST_F(GsmApcSubbandTest, CalibrationPclsFollowTheFlatnessPclAndTheLowWeightingFlag) {
    struct Case {
        uint32_t band;
        int16_t flatnessPcl;
        uint8_t lowWeighting;
        int32_t passes;
        int32_t first;
        int32_t second;
    } const cases[] = {
        {2, -1, 0, 1, 5, 5},  // no check PCL: the band's highest power, one pass
        {3, -1, 0, 1, 0, 0},  // the high bands start at PCL 0
        {4, 3, 0, 1, 3, 3},   // a configured check PCL
        {1, 7, 1, 2, 7, 12},  // low weighting: the sub-band's mid level second
        {3, -1, 1, 2, 0, 12},
    };
    for (const Case& c : cases) {
        auto item = Make();
        item->m_flatnessCheckPcl[c.band] = c.flatnessPcl;
        item->m_subbandLowWeighting = c.lowWeighting;
        item->m_txBlocks[c.band].subbands[4].midLevel = 12;
        int32_t passes = -5;
        int32_t pcls[2] = {-5, -5};
        item->GetSubbandCalibrationPcls(c.band, &passes, pcls, 4);
        EXPECT_EQ(passes, c.passes) << "band " << c.band;
        EXPECT_EQ(pcls[0], c.first) << "band " << c.band;
        EXPECT_EQ(pcls[1], c.second) << "band " << c.band;
    }
}

TEST_F(GsmApcSubbandTest, OnePassSetsBothWeightingsAndLowWeightingKeepsThemApart) {
    auto item = Make();
    GsmSubbandEntry& entry = item->m_txBlocks[2].subbands[3];
    entry.midLevel = 12;
    entry.weightA = 16384;
    entry.weightB = 16384;

    item->m_subbandLowWeighting = 0;
    item->SetSubbandWeighting(2, 3, 7, 1.25);
    EXPECT_EQ(entry.weightA, 20480);
    EXPECT_EQ(entry.weightB, 20480);
    EXPECT_DOUBLE_EQ(item->GetSubbandWeighting(2, 3, 14), 1.25);

    item->m_subbandLowWeighting = 1;
    // PCL 12 is the mid level itself: it belongs to the low weighting.
    item->SetSubbandWeighting(2, 3, 12, 0.9);
    EXPECT_EQ(entry.weightA, 20480);
    EXPECT_EQ(entry.weightB, 14745);  // truncated towards zero
    EXPECT_DOUBLE_EQ(item->GetSubbandWeighting(2, 3, 11), 1.25);
    EXPECT_DOUBLE_EQ(item->GetSubbandWeighting(2, 3, 12), 14745 / 16384.0);
}

TEST_F(GsmApcSubbandTest, AWeightingOutsideTheFieldIsLimitedInsteadOfWrapping) {
    struct Case {
        double weighting;
        uint16_t stored;
    } const cases[] = {{4.0, 65535}, {7.5, 65535}, {-0.5, 0}, {3.99993896484375, 65535}, {0.0, 0}};
    for (const Case& c : cases) {
        auto item = Make();
        item->m_txBlocks[1].subbands[0].midLevel = 10;
        item->SetSubbandWeighting(1, 0, 5, c.weighting);
        EXPECT_EQ(item->m_txBlocks[1].subbands[0].weightA, c.stored) << c.weighting;
    }
}

TEST_F(GsmApcSubbandTest, DetectorSlopeByRfChip) {
    struct Case {
        uint32_t chip;
        uint16_t pdTop;
        uint16_t pdBelow;
        double difference;
        double slope;
    } const cases[] = {
        {0x1000000D, 0, 0, 1.7, 32.0},  // fixed slope, the readings do not matter
        {0x10000012, 2200, 2100, 1.7, 32.0},
        {0x10000014, 0, 0, 1.7, 32.0},  // every chip from 0x14 on
        {0x10000040, 0, 0, 1.7, 32.0},
        {0x10000009, 2264, 2200, 2.0, 32.0},  // measured ratio of the two top levels
        {0x10000013, 2100, 2150, 2.5, -20.0},
        {0x1000000F, 2100, 2100, 2.0, 0.0},  // flat readings give no slope
        {0x10000010, 2264, 2200, 0.0, 0.0},  // equal wanted powers give no slope
        {0x10000001, 2264, 2200, 2.0, 1.0},  // an unlisted chip
        {0x90000020, 2264, 2200, 2.0, 1.0},  // negative as a signed id
    };
    for (const Case& c : cases) {
        auto item = Make();
        item->m_ggeCapability.rfChipId = c.chip;
        item->m_txpc.pdValue[3][15] = c.pdTop;
        item->m_txpc.pdValue[3][14] = c.pdBelow;
        EXPECT_DOUBLE_EQ(item->GetTxpcDetectorSlope(3, 15, 14, c.difference), c.slope)
            << std::hex << c.chip;
    }
    auto item = Make();
    EXPECT_EQ(item->GetTxpcDetectorSlope(3, 16, 14, 2.0), 0.0);  // no such level
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
