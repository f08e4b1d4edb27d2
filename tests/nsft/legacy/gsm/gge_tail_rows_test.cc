// The calibration tail's test rows: the GSM path test follows the GMSK Tx power item, the
// EDGE one the EDGE Tx power item without the GMSK one; the EDGE Tx test runs only on a phone with
// EDGE Rx and 8PSK Tx whose EDGE Tx power is not calibrated, after an Rx or GMSK calibration item.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "handle/flows/gge_item_registry.h"

namespace QUORCalibrationLibrary {
namespace {

std::string Chosen(const ItemRows<GgeRunRow>& rows, const GgeChoiceFacts& facts) {
    const GgeRunRow* row = ChooseItemRow(rows, facts.start, facts);
    return row == nullptr ? "" : row->itemClass;
}

StartConfigImage StartWith(std::initializer_list<E_START_CONFIG_FLAG> flags) {
    StartConfigImage start;
    for (E_START_CONFIG_FLAG flag : flags) {
        start.SetFlag(flag, 1);
    }
    return start;
}

TEST(GgeTailRows, ThePathAndTxTestsFollowTheTxPowerFlagsAndTheEdgeCapability) {
    struct Case {
        std::initializer_list<E_START_CONFIG_FLAG> flags;
        bool edgeRx, edge8PskTx, edgeTxUnsupported;
        const char* path;
        const char* tx;
    };
    const Case cases[] = {
        {{START_FLAG_EDGE_APC}, true, true, false, "CEdgePathTestClass", ""},
        // The GMSK item's path test is the GSM one.
        {{START_FLAG_EDGE_APC, START_FLAG_GSM_APC}, true, true, false, "CGsmPathTestClass", ""},
        {{START_FLAG_GSM_APC}, true, true, false, "CGsmPathTestClass", "CEdgeTxTestClass"},
        {{START_FLAG_GGE_AGC}, true, true, false, "", "CEdgeTxTestClass"},
        {{START_FLAG_GGE_AGC_W_COEFFICIENT}, true, true, false, "", "CEdgeTxTestClass"},
        {{START_FLAG_GGE_AGC}, false, true, false, "", ""},
        {{START_FLAG_GGE_AGC}, true, false, false, "", ""},
        {{START_FLAG_GGE_AGC}, true, true, true, "", ""},
        {{START_FLAG_GSM_TX_IQ}, true, true, false, "", ""},
    };
    for (const Case& c : cases) {
        const StartConfigImage start = StartWith(c.flags);
        GgeFlowCapability capability;
        capability.edgeRx = c.edgeRx;
        capability.edge8PskTx = c.edge8PskTx;
        capability.edgeTxUnsupported = c.edgeTxUnsupported;
        const GgeChoiceFacts facts{start, capability, -1};
        EXPECT_EQ(Chosen(GgeEdgePathTestRows(), facts), c.path);
        EXPECT_EQ(Chosen(GgeEdgeTxTestRows(), facts), c.tx);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
