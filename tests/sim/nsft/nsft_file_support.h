#pragma once
// A bench file of a test's own text, loaded and removed again: each test writes under a name of
// its own, so tests running side by side never read another's file.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "sim/sim_test_support.h"

namespace quorsim_test {

class NsftFileTest : public BenchTest {
  protected:
    static bool Load(const std::string& text, std::string* error) {
        const std::string path =
            ::testing::TempDir() + "nsft_file_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        std::ofstream(path) << text;
        const bool loaded = quorsim::bench_file::Load(path, error);
        std::remove(path.c_str());
        return loaded;
    }
    // Each line, alone in a [Phone 0] section, is refused, and the refusal names its key.
    static void ExpectRefused(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            SCOPED_TRACE(line);
            std::string error;
            EXPECT_FALSE(Load(std::string("[Phone 0]\n") + line + "\n", &error));
            const std::string key = std::string(line).substr(0, std::string(line).find(' '));
            EXPECT_NE(error.find(key), std::string::npos) << error;
        }
    }
};

}  // namespace quorsim_test
