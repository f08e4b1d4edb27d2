#include "dut_paths.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

TEST(DutPathsTest, InsertsTheDutIndexBeforeTheExtensionOfTheFileName) {
    struct Case {
        const char* path;
        unsigned int index;
        unsigned int count;
        const char* expected;
    };
    const Case cases[] = {
        {"out/run.log", 3, 8, "out/run_DUT3.log"},
        {"out/run.log", 0, 1, "out/run.log"},  // one DUT keeps the path as given
        {"out/cal", 7, 8, "out/cal_DUT7"},
        {"out.d/cal", 2, 8, "out.d/cal_DUT2"},  // a dot in a folder is no extension
        {"out/cal.tar.ini", 1, 2, "out/cal.tar_DUT1.ini"},
        {"out/.log", 4, 8, "out/.log_DUT4"},  // a leading dot names the file
        {"run.log", 31, 32, "run_DUT31.log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PerDutPath(c.path, c.index, c.count), c.expected) << c.path;
    }
}

TEST(DutPathsTest, ReportFilesReplaceTheExtensionOfTheResultFile) {
    struct Case {
        const char* result;
        const char* main;
        const char* velmarion;
    };
    const Case cases[] = {
        {"out/cal.txt", "out/cal.csv", "out/cal_Velmarion.csv"},
        {"out/cal", "out/cal.csv", "out/cal_Velmarion.csv"},
        {"out.d/cal", "out.d/cal.csv", "out.d/cal_Velmarion.csv"},
        {"out/cal_DUT3.ini", "out/cal_DUT3.csv", "out/cal_DUT3_Velmarion.csv"},
    };
    for (const Case& c : cases) {
        const ReportPaths paths = ReportPathsFor(c.result);
        EXPECT_EQ(paths.main, c.main) << c.result;
        EXPECT_EQ(paths.velmarion, c.velmarion) << c.result;
    }
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
