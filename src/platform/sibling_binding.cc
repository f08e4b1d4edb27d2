// Loading of the sibling libraries and resolution of their calls.
//
// A loaded library is never closed, not even by a reset: a call still returning on another
// thread must not lose its code. Reopening the same file after a reset only raises the
// loader's reference count.

#include "platform/sibling_binding.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "portable/dynamic_library.h"

namespace QUORCalibrationLibrary {
namespace platform {
namespace {

constexpr const char* kDirectoryVariable = "QUORCAL_SIBLING_DIR";

enum CallState : int { kUnresolved = 0, kResolved = 1, kMissing = 2 };

struct CallSlot {
    std::atomic<int> state{kUnresolved};
    std::atomic<void*> address{nullptr};
    std::size_t resolutions = 0;  // guarded by Binding::mutex
    // When missing: the line that says why, and the run each caller was last told in
    // (both guarded by Binding::mutex).
    std::string missingLine;
    std::map<uint32_t, uint32_t> toldRun;
};

struct LibraryState {
    bool attempted = false;
    void* handle = nullptr;
    std::string path;
    std::string error;
};

struct Binding {
    std::mutex mutex;
    std::unique_ptr<CallSlot[]> slots;
    std::size_t slotCount = 0;
    LibraryState libraries[3];
    bool directoryKnown = false;
    std::string directory;

    std::mutex sinkMutex;
    BindingLogSink sink;
    std::atomic<BindingCallerProvider> callerProvider{nullptr};
};

// Never destroyed: sibling calls may still arrive while the process exits.
Binding& State() {
    static Binding* binding = [] {
        auto* created = new Binding;
        created->slotCount = DeclaredCalls().size();
        created->slots = std::make_unique<CallSlot[]>(created->slotCount);
        return created;
    }();
    return *binding;
}

LibraryState& LibraryOf(Binding& binding, SiblingLibrary library) {
    return binding.libraries[static_cast<int>(library)];
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folder of the object that holds this code: the calibration library, or the program
// when the code is linked into it statically.
std::string OwnFolder() {
    return FolderOf(OwnModulePath());
}

const std::string& DirectoryLocked(Binding& binding) {
    if (!binding.directoryKnown) {
        const char* overridden = secure_getenv(kDirectoryVariable);
        binding.directory =
            (overridden != nullptr && overridden[0] != '\0') ? overridden : OwnFolder();
        binding.directoryKnown = true;
    }
    return binding.directory;
}

LibraryState& LoadLocked(Binding& binding, SiblingLibrary library) {
    LibraryState& state = LibraryOf(binding, library);
    if (!state.attempted) {
        state.attempted = true;
        state.path = DirectoryLocked(binding) + "/" + SiblingLibraryFileName(library);
        state.handle = LoadLibraryAnsi(state.path.c_str());
        if (state.handle == nullptr) {
            state.error = TakeLibraryError();
            if (state.error.empty()) {
                state.error = "unknown loader error";
            }
        }
    }
    return state;
}

void WriteBindingLine(const std::string& line) {
    Binding& binding = State();
    BindingLogSink sink;
    {
        std::lock_guard<std::mutex> lock(binding.sinkMutex);
        sink = binding.sink;
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

BindingCaller CurrentCaller(Binding& binding) {
    const BindingCallerProvider provider = binding.callerProvider.load(std::memory_order_acquire);
    return provider != nullptr ? provider() : BindingCaller{};
}

// The slot's line when the caller has not been told of its missing call in the caller's
// current run (the caller is then marked told), else an empty text. Under Binding::mutex.
std::string LineToTellLocked(CallSlot& slot, const BindingCaller& caller) {
    const auto [told, inserted] = slot.toldRun.emplace(caller.who, caller.run);
    if (!inserted && told->second == caller.run) {
        return std::string();
    }
    told->second = caller.run;
    return slot.missingLine;
}

}  // namespace

void SetBindingCallerProvider(BindingCallerProvider provider) {
    State().callerProvider.store(provider, std::memory_order_release);
}

const char* SiblingLibraryFileName(SiblingLibrary library) {
    switch (library) {
        case SiblingLibrary::kQuorCore:
            return "libQuorCore.so";
        case SiblingLibrary::kQuorApp:
            return "libQuorApp.so";
        case SiblingLibrary::kInstrument:
            return "libQUORInstrumentLibrary.so";
    }
    return "";
}

BindingLogSink SetBindingLogSink(BindingLogSink sink) {
    Binding& binding = State();
    std::lock_guard<std::mutex> lock(binding.sinkMutex);
    std::swap(binding.sink, sink);
    return sink;
}

std::size_t ResolutionCount(const std::string& callName) {
    const auto& calls = DeclaredCalls();
    Binding& binding = State();
    std::lock_guard<std::mutex> lock(binding.mutex);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (callName == calls[i].name) {
            return binding.slots[i].resolutions;
        }
    }
    return 0;
}

std::string SiblingDirectory() {
    Binding& binding = State();
    std::lock_guard<std::mutex> lock(binding.mutex);
    return DirectoryLocked(binding);
}

void ResetSiblingBindings() {
    Binding& binding = State();
    std::lock_guard<std::mutex> lock(binding.mutex);
    for (std::size_t i = 0; i < binding.slotCount; ++i) {
        CallSlot& slot = binding.slots[i];
        slot.address.store(nullptr, std::memory_order_relaxed);
        slot.state.store(kUnresolved, std::memory_order_release);
        slot.resolutions = 0;
        slot.missingLine.clear();
        slot.toldRun.clear();
    }
    for (LibraryState& library : binding.libraries) {
        library = LibraryState{};
    }
    binding.directoryKnown = false;
    binding.directory.clear();
}

namespace detail {

void* ResolveCall(std::size_t callIndex) {
    Binding& binding = State();
    if (callIndex >= binding.slotCount) {
        return nullptr;
    }
    CallSlot& slot = binding.slots[callIndex];
    int state = slot.state.load(std::memory_order_acquire);
    if (state == kResolved) {
        return slot.address.load(std::memory_order_relaxed);
    }
    // A missing call is told again to every caller that has not read why in its run; only
    // the first meeting resolves.
    const DeclaredCall& call = DeclaredCalls()[callIndex];
    const BindingCaller caller = CurrentCaller(binding);
    std::string line;
    void* address = nullptr;
    {
        std::lock_guard<std::mutex> lock(binding.mutex);
        state = slot.state.load(std::memory_order_relaxed);
        if (state == kResolved) {
            return slot.address.load(std::memory_order_relaxed);
        }
        if (state == kUnresolved) {
            ++slot.resolutions;
            std::string problem;
            LibraryState& library = LoadLocked(binding, call.library);
            if (library.handle == nullptr) {
                problem = "cannot load " + library.path + ": " + library.error;
            } else {
                TakeLibraryError();
                address = GetProcAddressOf(library.handle, call.name);
                if (address == nullptr) {
                    const std::string error = TakeLibraryError();
                    problem = "not exported by " + library.path +
                              (error.empty() ? std::string() : ": " + error);
                }
            }
            if (address != nullptr) {
                slot.address.store(address, std::memory_order_relaxed);
                slot.state.store(kResolved, std::memory_order_release);
                return address;
            }
            slot.missingLine = std::string("Sibling binding: call ") + call.name + " of " +
                               SiblingLibraryFileName(call.library) + " is unavailable (" +
                               problem + ")";
            slot.state.store(kMissing, std::memory_order_release);
        }
        line = LineToTellLocked(slot, caller);
    }
    if (!line.empty()) {
        WriteBindingLine(line);
    }
    return address;
}

}  // namespace detail
}  // namespace platform
}  // namespace QUORCalibrationLibrary
