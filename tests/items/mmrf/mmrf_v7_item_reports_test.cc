// The reporting both V7 multi-mode RF items start with: status items of RAT 6 (LTE) or 7 (NR),
// item 52 (fast-hopping calibration), mode 0; the report section "[LTE FHC]" or "[NR FHC]" with
// only the external callback on.

#include "items/mmrf/mmrf_v7_item_reports.h"

#include <gtest/gtest.h>

#include <string>

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfV7ItemReportsTest, EachRatHasItsStatusItemsAndReportSection) {
    struct Case {
        uint32_t rat;
        int statusRat;
        const char* section;
    };
    for (const Case& c : {Case{0, 6, "[LTE FHC]"}, Case{1, 7, "[NR FHC]"}}) {
        SCOPED_TRACE(c.section);
        CQuorErrorStatus error;
        CQuorInfoStatus info;
        ReportManager reports(nullptr, 0);
        EXPECT_STREQ(SetUpMmrfV7ItemReports(c.rat, error, info, reports), c.section);
        CQuorErrorStatus named;
        named.SetRatItemMode(static_cast<E_RAT_INDEX_T>(c.statusRat),
                             static_cast<E_ITEM_INDEX_T>(52), static_cast<E_MODE_INDEX_T>(0));
        for (const CQuorStatus* status :
             {static_cast<const CQuorStatus*>(&error), static_cast<const CQuorStatus*>(&info)}) {
            EXPECT_EQ(static_cast<int>(status->GetRat()), c.statusRat);
            EXPECT_EQ(std::string(status->GetItemText()), named.GetItemText());
        }
        EXPECT_STREQ(reports.GetReportSection(), c.section);
        EXPECT_FALSE(reports.IsReportTypeEnabled(REPORT_TYPE_QYX_LOG));
        EXPECT_FALSE(reports.IsReportTypeEnabled(REPORT_TYPE_REPORT));
        EXPECT_TRUE(reports.IsReportTypeEnabled(REPORT_TYPE_EXT_CB));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
