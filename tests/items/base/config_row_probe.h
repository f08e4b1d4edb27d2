#pragma once
// One read of a configuration row from a file that holds one line under the row's section:
// the refusal's detail (its code 2002 checked), or "" when the read passed. The row tables'
// tests probe every row with it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "items/base/config_rows.h"

namespace QUORCalibrationLibrary {

inline std::string ReadConfigRowOnce(const std::string& path, const ConfigRow& row,
                                     const char* name, const std::string& line) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return "no file";
    }
    const std::string text = "[" + std::string(row.section) + "]\n" + line;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    TIniFile ini(path.c_str());
    CQuorErrorStatus status;
    ConfigReader reader(&ini, status);
    try {
        switch (row.kind) {
            case ConfigKind::kInteger:
                reader.Integer(row, name);
                break;
            case ConfigKind::kReal:
                reader.Real(row, name);
                break;
            case ConfigKind::kFlag:
                reader.Flag(row, name);
                break;
            case ConfigKind::kHexMask:
                reader.Mask(row, name);
                break;
            case ConfigKind::kText:
                reader.Text(row, name);
                break;
            case ConfigKind::kIntegerList:
                reader.IntegerList(row, name, 64);
                break;
            case ConfigKind::kRealList:
                reader.RealList(row, name, 64);
                break;
        }
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 2002);
        return thrown.GetDetail();
    }
    return "";
}

}  // namespace QUORCalibrationLibrary
