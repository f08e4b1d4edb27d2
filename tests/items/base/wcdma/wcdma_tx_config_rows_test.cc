// The WCDMA Tx power rows as a table: every default lies inside its own row, and every row
// names the section, key and value of a refusal.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "handle/handle_test_support.h"
#include "items/base/config_row_probe.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// The row in its own section, or a band's data section for the rows whose section the read
// gives.
std::string ReadRow(const testing_support::TemporaryFolder& folder, const ConfigRow& row,
                    const std::string& line) {
    return ReadConfigRowOnce(folder.File("rows.ini"),
                             row.section[0] == '\0' ? InSection(row, "WCDMA BAND1 TPC") : row,
                             "PA high mode", line);
}

TEST(WcdmaTxConfigRowsTest, EveryDefaultReadsAndEveryNumberBeyondItsRowIsRefusedByName) {
    testing_support::TemporaryFolder folder;
    for (size_t i = 0; i < wcdma_tx_rows::kAllRowCount; ++i) {
        const ConfigRow& row = *wcdma_tx_rows::kAllRows[i];
        const std::string key = ConfigKeyName(row, "PA high mode");
        SCOPED_TRACE(key);
        if (row.defaultText[0] != '\0') {
            EXPECT_EQ(ReadRow(folder, row, ""), "") << "default " << row.defaultText;
        }
        if (row.kind == ConfigKind::kText || row.kind == ConfigKind::kFlag) {
            continue;
        }
        char above[64];
        std::snprintf(above, sizeof above, "%.0f", row.max + 1);
        const std::string detail = ReadRow(folder, row, key + "=" + above + "\n");
        EXPECT_NE(detail.find(key + " = " + above + " ("), std::string::npos) << detail;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
