/*
 * Loads the three sibling libraries with dlopen and checks that the name of each declared call
 * resolves in the library it is declared for and in neither of the others.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sibling_binding.h"

namespace QUORCalibrationLibrary {
namespace {

using platform::DeclaredCall;
using platform::SiblingLibrary;

// Each stand-in exports every call of its library's lists and none of another library's.
TEST(StandInExports, EveryDeclaredCallIsExportedByItsOwnStandInOnly) {
    const std::string folder = platform::SiblingDirectory();
    const SiblingLibrary libraries[] = {SiblingLibrary::kQuorCore, SiblingLibrary::kQuorApp,
                                        SiblingLibrary::kInstrument};
    void* handles[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder + "/" + platform::SiblingLibraryFileName(libraries[i]);
        // RTLD_NOW makes an unresolved function reference fail here, at load; RTLD_LOCAL keeps one
        // library's symbols from serving another's references.
        handles[i] = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handles[i], nullptr) << dlerror();
    }
    for (const DeclaredCall& call : platform::DeclaredCalls()) {
        for (int i = 0; i < 3; ++i) {
            const bool own = libraries[i] == call.library;
            // dlsym also searches the handle's dependencies, so a call exported by a dependency
            // counts as found.
            EXPECT_EQ(dlsym(handles[i], call.name) != nullptr, own)
                << call.name << " in " << platform::SiblingLibraryFileName(libraries[i]);
        }
    }
    for (void* handle : handles) {
        dlclose(handle);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
