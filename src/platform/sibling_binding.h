#pragma once
// Binding of the sibling libraries. Each library is loaded by file name on the first call
// that needs it, from the folder that holds the calibration library's own code (for a
// program that links the code statically, the program's folder), or from the folder named
// by the environment variable QUORCAL_SIBLING_DIR when it is set. Each call is resolved by
// name once; a library or call that is missing is reported by a line to the binding log
// sink, naming the library and the call, and the call then fails with its failure value.
// The line is written once for every caller (see SetBindingCallerProvider) whose call meets
// the missing library or call, not only for the first. Binding is safe from any number of
// threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace platform {

enum class SiblingLibrary { kQuorCore, kQuorApp, kInstrument };

// "libQuorCore.so", "libQuorApp.so", "libQUORInstrumentLibrary.so".
const char* SiblingLibraryFileName(SiblingLibrary library);

// Where binding problems are written. The default writes each line to standard error; the
// handle layer installs its own. An empty sink restores the default. Returns the previous
// sink (empty when it was the default).
using BindingLogSink = std::function<void(const std::string& line)>;
BindingLogSink SetBindingLogSink(BindingLogSink sink);

// Who makes a sibling call: the handle layer names the handle the calling thread works for
// and the serial of that handle's run. A missing call is reported once per caller and run.
// Without a provider every call has the same caller, so it is reported once.
struct BindingCaller {
    uint32_t who = 0;
    uint32_t run = 0;
};
using BindingCallerProvider = BindingCaller (*)();
void SetBindingCallerProvider(BindingCallerProvider provider);

struct DeclaredCall {
    SiblingLibrary library;
    const char* name;
};

// Every call of the call lists, in list order.
const std::vector<DeclaredCall>& DeclaredCalls();

// How many times the named call was looked up in its library since the last reset: 0
// before its first use and 1 after any number of uses.
std::size_t ResolutionCount(const std::string& callName);

// The folder the libraries are (or will be) loaded from.
std::string SiblingDirectory();

// Forgets every loaded library and resolved call, so that the next call binds again and
// reads QUORCAL_SIBLING_DIR again. Only while no sibling call is in flight.
void ResetSiblingBindings();

namespace detail {

// Address of the call with the given list index, or null when it cannot be bound.
void* ResolveCall(std::size_t callIndex);

}  // namespace detail
}  // namespace platform
}  // namespace QUORCalibrationLibrary
