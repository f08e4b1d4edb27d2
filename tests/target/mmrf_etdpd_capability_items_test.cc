// The positions of the multi-mode RF capability items the ET and DPD calibrations read, against
// the block's item list: a position counted from the wrong word would read another item.

#include <gtest/gtest.h>

#include <string>

#include "target/mmrf_capability_agent.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfEtDpdCapabilityItems, EachPositionNamesItsItem) {
    const struct {
        size_t position;
        const char* name;
    } cases[] = {
        {kMmrfItemEtdpdScInitDeinit, "support_etdpd_sc_init_deinit"},
        {kMmrfItemDpdDownloadPatternVersion, "support_query_dpd_download_pattern_ver"},
        {kMmrfItemEtCalLogV9, "support_et_cal_log_v9"},
        {kMmrfItemEtCalExpendLogV9, "support_et_cal_expend_log_v9"},
    };
    for (const auto& c : cases) {
        ASSERT_LT(c.position, kMmrfCapabilityItemCount) << c.name;
        EXPECT_EQ(std::string(kMmrfCapabilityItemNames[c.position]), c.name);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
