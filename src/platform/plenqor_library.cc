#include "platform/plenqor_library.h"

#include <cerrno>

#include "platform/sibling_binding.h"
#include "portable/dynamic_library.h"
#include "portable/file_system.h"

namespace QUORCalibrationLibrary {
namespace platform {

const char* PlenqorLibraryFileName() {
    return "libPlenqor.so";
}

PlenqorModule::~PlenqorModule() {
    FreeLibraryHandle(m_library);
}

std::unique_ptr<PlenqorModule> PlenqorModule::Load(PlenqorLoadError* error) {
    return LoadFrom(SiblingDirectory() + "/" + PlenqorLibraryFileName(), error);
}

std::unique_ptr<PlenqorModule> PlenqorModule::LoadFrom(const std::string& path,
                                                       PlenqorLoadError* error) {
    TakeLibraryError();
    void* library = LoadLibraryAnsi(path.c_str());
    if (library == nullptr) {
        if (error != nullptr) {
            // A file that is there but no library is an invalid one; otherwise it is missing.
            error->code = ReadProblem(path).empty() ? EINVAL : ENOENT;
            error->text = TakeLibraryError();
        }
        return nullptr;
    }
    return std::unique_ptr<PlenqorModule>(new PlenqorModule(library));
}

bool PlenqorModule::HasEntry(const char* name) const {
    return GetProcAddressOf(m_library, name) != nullptr;
}

#define PLENQOR_CALL(ret, name, params, args, success)      \
    ret PlenqorModule::name params const {                  \
        using Function = ret(*) params;                     \
        void* address = GetProcAddressOf(m_library, #name); \
        if (address == nullptr) {                           \
            return kPlenqorEntryMissing;                    \
        }                                                   \
        return reinterpret_cast<Function>(address) args;    \
    }
#include "platform/plenqor_calls.def"
#undef PLENQOR_CALL

}  // namespace platform
}  // namespace QUORCalibrationLibrary
