#pragma once
// Shared fixtures of the handle tests: a slot of the global handle table occupied for the
// test and freed after it, a private temporary folder, and file reading.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/handle_array.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The numbers of a comma list as a configuration file writes them ("5, 7,9.5,"); blank
// items are skipped.
inline std::vector<double> NumberList(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (item.find_first_not_of(" \t") != std::string::npos) {
            values.push_back(std::stod(item));
        }
    }
    return values;
}

inline size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A folder of its own under the system's temporary folder, removed with its files.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        char pattern[] = "/tmp/quorcal_handle_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "";
    }
    ~TemporaryFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::wstring WideFile(const std::string& name) const { return Utf8ToWide(File(name)); }

  private:
    std::string path_;
};

// Occupies the slot for the test (as QUORCalibrationLibrary_Init does) and frees it after,
// so every test leaves the global table as it found it.
}  // namespace testing_support

// The one way tests reach inside the handle table (a friend of it).
struct HandleSlotForTests {
    // A free slot built anew; false for an id out of range or a slot in use.
    static bool Rebuild(uint32_t id) {
        QUORCalibrationLibrary_Handle_Array& table =
            QUORCalibrationLibrary_Handle_Array::Instance();
        if (id >= QUORCalibrationLibrary_Handle_Array::kHandleCount || !table.Get(id)->IsFree()) {
            return false;
        }
        // A table built aside holds slots as the library's own was built; the library's
        // table keeps answering for the ids.
        QUORCalibrationLibrary_Handle_Array fresh;
        std::swap(table.m_handles[id], fresh.m_handles[id]);
        return true;
    }
};

namespace testing_support {

class OccupiedHandleTest : public ::testing::Test {
  protected:
    explicit OccupiedHandleTest(uint32_t id = 7) : id_(id) {}
    void SetUp() override {
        // Each case starts on a slot as a freshly loaded library has it, whether its binary
        // runs one case per process or all of them in one.
        ASSERT_TRUE(HandleSlotForTests::Rebuild(id_));
        ASSERT_EQ(QUORCalibrationLibrary_Init(id_), 0);
        handle_ = QUORCalibrationLibrary_Handle_Array::Instance().Get(id_);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override {
        // Log callbacks survive a release: clear them so the next test starts without them.
        handle_->RegisterLogCallback(nullptr);
        handle_->RegisterMultiThreadLogCallback(nullptr);
        handle_->RegisterLogIntegrationCallback(nullptr);
        handle_->RegisterErrorStatusCallback(0, nullptr);
        EXPECT_EQ(QUORCalibrationLibrary_DeInit(id_), 0);
    }

    uint32_t id_;
    QUORCalibrationLibrary_HANDLE* handle_ = nullptr;
};

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
