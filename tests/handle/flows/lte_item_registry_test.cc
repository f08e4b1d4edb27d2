// The LTE item rows of the run flows: which rows name a class this library does not build
// yet, and that every row that builds an item builds the class it names for LTE, holding the
// instrument as the row says.

#include "handle/flows/lte_item_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "handle/flows/lte_flow_test_support.h"
#include "items/base/calibration_interface.h"
#include "items/base/lte/lte_agc_interface.h"
#include "items/base/lte/lte_apc_interface.h"

namespace QUORCalibrationLibrary {
namespace {

template <typename Row>
void CollectBuilt(const ItemRows<Row>& rows, std::set<std::string>& built) {
    for (const Row& row : rows) {
        if (row.make != nullptr) {
            built.insert(row.itemClass);
        }
    }
}

// Every other row of the LTE flows has no factory yet and refuses the run by name.
TEST(LteItemRows, OnlyTheBuiltClassesHaveAFactory) {
    std::set<std::string> built;
    CollectBuilt(LteCrystalRows(), built);
    CollectBuilt(LteSelfCalRows(), built);
    CollectBuilt(LteFhcAgcRows(), built);
    CollectBuilt(LteFhcApcRows(), built);
    CollectBuilt(LteFhcRows(), built);
    CollectBuilt(LteMmrfFhcRows(), built);
    CollectBuilt(LteTwoPortAgcRows(), built);
    CollectBuilt(LteTwoPortFhcRows(), built);
    CollectBuilt(LteHrmApcRows(), built);
    CollectBuilt(LteHrmFhcRows(), built);
    CollectBuilt(LteFilterModeApcRows(), built);
    CollectBuilt(LteFilterModeFhcRows(), built);
    CollectBuilt(LtePathTestRows(), built);
    CollectBuilt(LteTradCaAgcRows(), built);
    CollectBuilt(LteTradAgcRows(), built);
    CollectBuilt(LteTradTwoPortAgcRows(), built);
    CollectBuilt(LteTradApcRows(), built);
    CollectBuilt(LteTasTrxRows(), built);
    CollectBuilt(LteSrsApcRows(), built);
    CollectBuilt(LteSrsFhcRows(), built);
    CollectBuilt(LteMultiCplRows(), built);
    CollectBuilt(LteEtmRows(), built);
    CollectBuilt(LteDpdPaFamilyRows(), built);
    CollectBuilt(LteDpdFamilyRows(), built);
    CollectBuilt(LteCim3Rows(), built);
    CollectBuilt(LteDpdGenerationRows(), built);
    CollectBuilt(LteEtEarlyGenerationRows(), built);
    CollectBuilt(LteEtMmrfGenerationRows(), built);
    EXPECT_EQ(built, (std::set<std::string>{"CMmAfcClass",
                                            "CLteCapIdClass",
                                            "CLteAfcClass",
                                            "CRfSelfCalClass",
                                            "CLteAgcClass",
                                            "CLteAgc2PortCalClass",
                                            "CLteApcClass",
                                            "CLtePathTestClass",
                                            "CLteFhcClass",
                                            "CLteFhc2PortCalClass",
                                            "CLteDpdV2Class",
                                            "CLteDpdV3Class",
                                            "CLteDpdV5Class",
                                            "CMmrfDpdV7Class",
                                            "CMmrfDpdV8Class",
                                            "CMmrfDpdV9Class",
                                            "CLteDpdPaClass",
                                            "CLteDpdPaHrmClass",
                                            "CLteDpdPaFilterModeClass",
                                            "CLteDpdClass",
                                            "CLteDpdHrmClass",
                                            "CLteDpdFilterModeClass",
                                            "CLteEtmClass",
                                            "CLteCim3Class",
                                            "CLteEtV2Class",
                                            "CLteEtV3Class",
                                            "CLteEtV5Class",
                                            "CMmrfEtCalibrationV7",
                                            "CMmrfEtCalibrationV8",
                                            "CMmrfEtCalibrationV9",
                                            "CLteApcCaClass",
                                            "CLteApcHrmClass",
                                            "CLteApcFilterModeClass",
                                            "CLteAgcCaClass",
                                            "CLteAgcCaV2Class",
                                            "CLteApcCaV2Class",
                                            "CLteApcCaV3Class",
                                            "CLteApcCaV5Class",
                                            "CLteAgcCaV3Class",
                                            "CLteAgcCaV5Class",
                                            "CLteFhcCaClass",
                                            "CLteFhcCaELnaClass",
                                            "CLteFhcCaMultiPortCalClass",
                                            "CLteFhcHrmClass",
                                            "CLteFhcHrmMultiPortClass",
                                            "CLteFhcFilterModeClass",
                                            "CLteFhcFilterModeMultiPortClass",
                                            "CMmrfFhcCaV7Class",
                                            "CMmrfFhcCaClass",
                                            "CMmrfFhcMultiCplV8Class",
                                            "CMmrfApcSrsV7Class",
                                            "CMmrfFhcSrsV7Class",
                                            "CLteFhcCaV2Class",
                                            "CLteFhcCaV2MulitPortClass",
                                            "CLteFhcCaV3Class",
                                            "CLteFhcCaV3MultiPortClass",
                                            "CLteFhcCaV5Class"}));
}

class LteItemRowFactoryTest : public lte_flow_testing::LteFlowTest {
  protected:
    template <typename Row, typename... Args>
    void ExpectBuiltRowsBuildTheirClass(const ItemRows<Row>& rows, Args... args) {
        for (const Row& row : rows) {
            EXPECT_EQ(row.rat, RAT_INDEX_LTE) << row.itemClass;
            if (row.make == nullptr) {
                continue;
            }
            const auto item = row.make(H(), "test", args...);
            ASSERT_NE(item, nullptr) << row.itemClass;
            EXPECT_STREQ(item->GetClassName(), row.itemClass);
            EXPECT_EQ(item->GetInstrumentLockScope(), row.lockScope) << row.itemClass;
        }
    }
};

TEST_F(LteItemRowFactoryTest, EveryBuildingRowBuildsTheClassItNames) {
    ExpectBuiltRowsBuildTheirClass(LteCrystalRows());
    ExpectBuiltRowsBuildTheirClass(LteSelfCalRows(), uint32_t{4}, uint16_t{0});
    ExpectBuiltRowsBuildTheirClass(LteFhcAgcRows());
    ExpectBuiltRowsBuildTheirClass(LteFhcApcRows());
    ExpectBuiltRowsBuildTheirClass(LteTwoPortAgcRows());
    ExpectBuiltRowsBuildTheirClass(LteTradAgcRows());
    ExpectBuiltRowsBuildTheirClass(LteTradCaAgcRows());
    ExpectBuiltRowsBuildTheirClass(LteTradTwoPortAgcRows());
    ExpectBuiltRowsBuildTheirClass(LteTradApcRows());
    ExpectBuiltRowsBuildTheirClass(LteDpdGenerationRows());
    ExpectBuiltRowsBuildTheirClass(LteDpdPaFamilyRows());
    ExpectBuiltRowsBuildTheirClass(LteDpdFamilyRows());
    ExpectBuiltRowsBuildTheirClass(LteEtmRows());
    ExpectBuiltRowsBuildTheirClass(LteCim3Rows());
    ExpectBuiltRowsBuildTheirClass(LteEtEarlyGenerationRows());
    ExpectBuiltRowsBuildTheirClass(LteMmrfFhcRows());
    ExpectBuiltRowsBuildTheirClass(LteTasTrxRows());
    // The fast-hopping drivers on the items their flow builds first.
    const auto agc = LteFhcAgcRows().begin()[4].make(H(), "test");
    const auto apc = LteFhcApcRows().begin()[4].make(H(), "test");
    const auto twoPort = LteTwoPortAgcRows().begin()->make(H(), "test");
    ExpectBuiltRowsBuildTheirClass(LteFhcRows(), agc.get(), apc.get());
    ExpectBuiltRowsBuildTheirClass(LteTwoPortFhcRows(), agc.get(), apc.get(), twoPort.get());
    // The SRS driver on the SRS item.
    ExpectBuiltRowsBuildTheirClass(LteSrsApcRows());
    const auto srs = LteSrsApcRows().begin()->make(H(), "test");
    ExpectBuiltRowsBuildTheirClass(LteSrsFhcRows(), srs.get());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
