#pragma once
// The RF equaliser generator library: loaded on request from the folder of the sibling
// libraries (never through the loader's search path, so no other library of that name can
// stand in for it), kept by its owner until released, and its calls looked up by name in the
// module on every use. A call whose entry the module lacks does nothing and answers
// kPlenqorEntryMissing; `<call>_Succeeded` gives the success rule of the call's declaration.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/plenqor_records.h"

namespace QUORCalibrationLibrary {
namespace platform {

// "libPlenqor.so", in SiblingDirectory().
const char* PlenqorLibraryFileName();

inline constexpr int kPlenqorEntryMissing = -20002;

// Why a load failed: a system error number (2 when the file does not exist) and the loader's
// text.
struct PlenqorLoadError {
    int code = 0;
    std::string text;
};

class PlenqorModule {
  public:
    ~PlenqorModule();
    PlenqorModule(const PlenqorModule&) = delete;
    PlenqorModule& operator=(const PlenqorModule&) = delete;

    // The loaded module, or null with the reason in `error`.
    static std::unique_ptr<PlenqorModule> Load(PlenqorLoadError* error);
    // The same from an explicit path (a configured location).
    static std::unique_ptr<PlenqorModule> LoadFrom(const std::string& path,
                                                   PlenqorLoadError* error);

    // True when the module offers the named entry.
    bool HasEntry(const char* name) const;

#define PLENQOR_CALL(ret, name, params, args, success) ret name params const;
#include "platform/plenqor_calls.def"
#undef PLENQOR_CALL

  private:
    explicit PlenqorModule(void* library) : m_library(library) {}
    void* m_library;
};

#define PLENQOR_CALL(ret, name, params, args, success) \
    inline bool name##_Succeeded(ret answer) {         \
        return success;                                \
    }
#include "platform/plenqor_calls.def"
#undef PLENQOR_CALL

}  // namespace platform
}  // namespace QUORCalibrationLibrary
