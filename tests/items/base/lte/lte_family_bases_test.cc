#include <gtest/gtest.h>

#include "foundation/status/thrown_status.h"
#include "items/base/lte/lte_apc_interface.h"
#include "items/base/lte/lte_dpd_interface.h"
#include "items/base/lte/lte_set_cal_mode_interface.h"
#include "lte_test_support.h"
#include "quorsim/mmrf_routes.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::Capable;
using lte_testing::LtePhoneTest;

template <typename Base>
class Probe : public Base {
  public:
    Probe(IItemHandle* owner, uint32_t id) : Base(owner, id) {}
    void StartCheck() override {}
    const char* GetClassName() const override { return "Probe"; }
    void StartCalibration() override {}
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
};

class LteFamilyBases : public LtePhoneTest {};

TEST_F(LteFamilyBases, UplinkCentreFromTheKeyOrTheBandCentre) {
    SetBandMap(kLteBandMapSupport, {0, 2});
    UseCfg("[LTE Common]\nLTE_BAND=1,3\nLTE_BAND3_CENTRAL_FREQ=17450\n");
    Probe<ILteApcInterface> apc(Handle(), id_);
    apc.ParseLteCalibrationBandConfig();
    apc.ParseUpLinkCentralChannel();
    EXPECT_EQ(apc.UpLinkCentralFrequency(0), 19500) << "band 1's uplink centre";
    EXPECT_EQ(apc.UpLinkCentralFrequency(2), 17450);
}

TEST_F(LteFamilyBases, DpdListsPerModeKeepOnlyBandsWithBothCapabilities) {
    SetBandMap(kLteBandMapDpd, {11, 16, 37, 39});
    SetBandMap(kLteBandMapHrm, {11});
    SetBandMap(kLteBandMapCoexistence, {39, 40});
    UseCfg("[LTE DPD]\nLTE_DPD_BAND=\n");
    Probe<ILteDpdInterface> dpd(Handle(), id_);
    dpd.ParseLteDpdHrmCalibrationBandConfig();  // default 12,17
    EXPECT_EQ(dpd.LteDpdBands(), std::vector<uint8_t>{11});
    dpd.ParseLteDpdFilterModeCalibrationBandConfig();  // default 38,40,41
    EXPECT_EQ(dpd.LteDpdBands(), std::vector<uint8_t>{39});
    dpd.ParseLteDpdCalibrationBandConfig("LTE DPD");
    EXPECT_TRUE(dpd.LteDpdBands().empty()) << "an empty key lists nothing and passes";
}

// A phone with a band table takes the configured band numbers through it: the DPD list holds
// the phone's indices, ascending; a band the table lacks stops the parse with 3000 for
// "ucBandIndex" and leaves no list.
TEST_F(LteFamilyBases, DpdBandsOfAPhoneWithABandTableAreItsIndices) {
    SetGeneration(3);
    PutU16(0, 1);
    PutU16(2, 3);
    SetBandMap(kLteBandMapDpd, {0, 1});
    UseCfg("[LTE DPD]\nLTE_DPD_BAND=3,1\n");
    Probe<ILteDpdInterface> dpd(Handle(), id_);
    dpd.ParseLteDpdCalibrationBandConfig("LTE DPD");
    EXPECT_EQ(dpd.LteDpdBands(), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(mmrf_testing::LinesWith("ILteDpdInterface::TranslateBandNumber2Index()"), 1u);

    UseCfg("[LTE DPD]\nLTE_DPD_BAND=3,7\n");
    Probe<ILteDpdInterface> missing(Handle(), id_);
    const CQuorErrorStatus status =
        testing_support::Thrown([&] { missing.ParseLteDpdCalibrationBandConfig("LTE DPD"); });
    EXPECT_EQ(status.GetCode(), 3000);
    EXPECT_STREQ(status.GetDetail(), "Index out of range:ucBandIndex");
    EXPECT_TRUE(missing.LteDpdBands().empty());
}

TEST_F(LteFamilyBases, DpdBaseHoldsTheMmrfDpdRootsOwnBlockCopyAndSharesTheBandTables) {
    Phone().mmrf.items[kMmrfItemSupportBwPartExtension] = Capable(0);
    Probe<ILteDpdInterface> dpd(Handle(), id_);
    const IMmrfDpdInterface& root = dpd;
    EXPECT_EQ(root.MmrfItem(kMmrfItemSupportBwPartExtension), Capable(0));
    const CMmrfBasicRfCapClass& rootCopy = root;
    const CMmrfBasicRfCapClass& lteCopy = static_cast<const IWorldModeIdInterface&>(dpd);
    EXPECT_NE(&rootCopy, &lteCopy) << "the DPD root keeps a copy of its own";
    // One set of 3GPP band tables, whichever base reaches it.
    const ILte3gppInterface* viaRoot = &root;
    const ILte3gppInterface* viaLte = static_cast<const ILteCalibrationInterface*>(&dpd);
    EXPECT_EQ(viaRoot, viaLte);
}

TEST_F(LteFamilyBases, CalibrationModesGoToTheLteToolUsage) {
    Phone().mmrf.items[kMmrfItemRatmapSupportToolUsage] = Capable(0x30);
    ILteSetCalModeInterface mode(Handle(), id_);
    mode.SetCalModeOn();
    mode.SetCalModeEtm();
    mode.SetCalModeOff();
    EXPECT_EQ(quorsim::mmrf_routes::Modes(Id()).toolUsages,
              (std::vector<std::pair<uint16_t, uint16_t>>{{0x30, 1}, {0x30, 2}, {0x30, 0}}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
