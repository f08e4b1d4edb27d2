#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/config/config_rows.h"
#include "handle/handle_test_support.h"
#include "items/base/co_tms_config_rows.h"
#include "items/multirat/max_pa_input_config_rows.h"
#include "items/multirat/self_cal_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// Every row of the multi-RAT items reads its default from a file without the key, and refuses
// a value just beyond either end of its range with 2002 (a file that is neither the CFG nor
// the INI) naming section, key and value.
TEST(MultiRatConfigRowsTest, DefaultsInsideAndEndsRefused) {
    testing_support::TemporaryFolder folder;
    std::vector<ConfigRow> rows;
    for (const ConfigRow* row : self_cal_rows::kAllRows) {
        rows.push_back(*row);
    }
    for (const ConfigRow* row : max_pa_input_rows::kAllRows) {
        rows.push_back(InSection(*row, "LTE Max PA Input Limitation"));
    }
    for (const ConfigRow* row : co_tms_rows::kNumberRows) {
        rows.push_back(*row);
    }
    for (const ConfigRow& row : rows) {
        const std::string key = ConfigKeyName(row, "3");
        SCOPED_TRACE(key);
        CQuorErrorStatus status;
        TIniFile none(folder.File("none.ini").c_str());
        ConfigReader defaults(&none, status);
        EXPECT_NO_THROW(defaults.Real(row, "3"));
        const double step = row.kind == ConfigKind::kReal ? 0.5 : 1.0;
        for (const double value : {row.min - step, row.max + step}) {
            TIniFile file(folder.File("row.ini").c_str());
            file.WriteString(row.section, key.c_str(), ConfigNumberText(value).c_str());
            ConfigReader reader(&file, status);
            try {
                reader.Real(row, "3");
                ADD_FAILURE() << value << " was read";
            } catch (const CQuorErrorStatus& refused) {
                EXPECT_EQ(refused.GetCode(), 2002);
                EXPECT_EQ(std::string(refused.GetDetail()),
                          "Section:[" + std::string(row.section) + "], Keyword:" + key +
                              ", value:" + ConfigNumberText(value));
            }
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
