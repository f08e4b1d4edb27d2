#pragma once
// A CFG text written to a temporary file and opened as the run would open it.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/ini/ini_file.h"

namespace QUORCalibrationLibrary {

class CfgFile {
  public:
    explicit CfgFile(const std::string& body) {
        // Named by the running test as well as a serial: ctest runs each test in a process of
        // its own, side by side, and a serial alone starts again in every one of them.
        static int serial = 0;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test == nullptr
                               ? std::string("none")
                               : std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        m_path = ::testing::TempDir() + "tas_cfg_" + name + "_" + std::to_string(++serial) + ".cfg";
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        std::fwrite(body.data(), 1, body.size(), file);
        std::fclose(file);
        m_cfg = std::make_unique<TIniFile>(m_path.c_str());
    }
    ~CfgFile() { std::remove(m_path.c_str()); }
    TIniFile* File() { return m_cfg.get(); }

  private:
    std::string m_path;
    std::unique_ptr<TIniFile> m_cfg;
};

}  // namespace QUORCalibrationLibrary
