// The file version of a shared library read off its resolved file name, on copies of a small
// system library laid out as a versioned library with its development link.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "portable/dynamic_library.h"

namespace QUORCalibrationLibrary {
namespace {

namespace fs = std::filesystem;

class LibraryFileVersionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("quorcal_version_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A library that does nothing when loaded twice: the loader's own stub.
        void* stub = dlopen("libdl.so.2", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(stub, nullptr);
        link_map* map = nullptr;
        ASSERT_EQ(dlinfo(stub, RTLD_DI_LINKMAP, &map), 0);
        source_ = fs::canonical(map->l_name);
        dlclose(stub);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Copy(const std::string& name) {
        fs::copy_file(source_, dir_ / name);
        return dir_ / name;
    }
    fs::path dir_;
    fs::path source_;
};

TEST_F(LibraryFileVersionTest, TheNumbersAfterSoAreTheVersion) {
    const fs::path versioned = Copy("libprobe.so.7.3.12.5");
    fs::create_symlink(versioned, dir_ / "libprobe.so");
    uint32_t version[4] = {};
    bool loaded = false;
    EXPECT_EQ(ReadLibraryFileVersion((dir_ / "libprobe.so").c_str(), version, &loaded), 0);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(version[0], 7u);
    EXPECT_EQ(version[1], 3u);
    EXPECT_EQ(version[2], 12u);
    EXPECT_EQ(version[3], 5u);

    // Fewer numbers: the others are 0; a text part ends them.
    for (const auto& [name, major, minor] :
         {std::tuple<const char*, uint32_t, uint32_t>{"libone.so.9", 9, 0},
          std::tuple<const char*, uint32_t, uint32_t>{"libtwo.so.4.1.beta", 4, 1}}) {
        SCOPED_TRACE(name);
        uint32_t got[4] = {1, 1, 1, 1};
        EXPECT_EQ(ReadLibraryFileVersion(Copy(name).c_str(), got, &loaded), 0);
        EXPECT_EQ(got[0], major);
        EXPECT_EQ(got[1], minor);
        EXPECT_EQ(got[2], 0u);
        EXPECT_EQ(got[3], 0u);
    }
}

TEST_F(LibraryFileVersionTest, ANameWithoutVersionOrALibraryThatIsNotThereSaySo) {
    uint32_t version[4] = {1, 2, 3, 4};
    bool loaded = false;
    EXPECT_EQ(ReadLibraryFileVersion(Copy("libplain.so").c_str(), version, &loaded), -2);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(ReadLibraryFileVersion(Copy("libtext.so.x1").c_str(), version, &loaded), -2);
    EXPECT_EQ(version[0], 1u) << "left as it was";

    EXPECT_EQ(ReadLibraryFileVersion((dir_ / "libabsent.so.1").c_str(), version, &loaded), 0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(version[3], 4u);
    EXPECT_TRUE(TakeLibraryError().empty()) << "the failed load leaves no error behind";
}

TEST_F(LibraryFileVersionTest, TheFilePathOfALoadedLibraryIsTheResolvedOne) {
    const fs::path versioned = Copy("libprobe.so.2.0");
    fs::create_symlink(versioned, dir_ / "liblink.so");
    void* library = LoadLibraryAnsi((dir_ / "liblink.so").c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(LibraryFilePath(library), fs::canonical(versioned).string());
    EXPECT_TRUE(FreeLibraryHandle(library));
    EXPECT_EQ(LibraryFilePath(nullptr), "");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
