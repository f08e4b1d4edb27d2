// The WCDMA Tx power rows as a table: every default lies inside its own row, and every row
// names the section, key and value of a refusal.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "handle/handle_test_support.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// Reads the row once from a file holding `line` under its section; the refusal's detail, or
// "" when the read passed.
std::string ReadRow(const testing_support::TemporaryFolder& folder, const ConfigRow& original,
                    const std::string& line) {
    const ConfigRow row = original.section[0] == '\0' ? InSection(original, "WCDMA BAND1 TPC")
                                                      : original;
    const std::string path = folder.File("rows.ini");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::string text = "[" + std::string(row.section) + "]\n" + line;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    TIniFile ini(path.c_str());
    CQuorErrorStatus status;
    ConfigReader reader(&ini, status);
    try {
        switch (row.kind) {
            case ConfigKind::kInteger:
                reader.Integer(row, "PA high mode");
                break;
            case ConfigKind::kReal:
                reader.Real(row, "PA high mode");
                break;
            case ConfigKind::kFlag:
                reader.Flag(row, "PA high mode");
                break;
            case ConfigKind::kIntegerList:
                reader.IntegerList(row, "PA high mode", 80);
                break;
            case ConfigKind::kRealList:
                reader.RealList(row, "PA high mode", 80);
                break;
            default:
                reader.Text(row, "PA high mode");
                break;
        }
    } catch (const CQuorErrorStatus& thrown) {
        return thrown.GetDetail();
    }
    return "";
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
