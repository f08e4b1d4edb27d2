/*
 * Decides by name whether an item class belongs to a fixed list, comparing the demangled type name
 * with each entry.
 */
#include "handle/per_command_lock_items.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace QUORCalibrationLibrary {

// Nothing ties these strings to the classes at compile time: a renamed class must be renamed here
// too, namespace included, or it stops matching.
const char* const kPerCommandLockItemClasses[9] = {
    "QUORCalibrationLibrary::CLteTradNsftV7Class",
    "QUORCalibrationLibrary::CNrTradNsftV7Class",
    "QUORCalibrationLibrary::CMmAfcClass",
    "QUORCalibrationLibrary::CMultiRatTmsClass",
    "QUORCalibrationLibrary::CMmrfFhcCaClass",
    "QUORCalibrationLibrary::CRfSelfCalClass",
    "QUORCalibrationLibrary::CMmrfTemperatureSensorClass",
    "QUORCalibrationLibrary::CMmrfDpdV9Class",
    "QUORCalibrationLibrary::CMmrfEtCalibrationV9",
};

bool IsPerCommandLockItem(const std::type_info& itemClass) {
    // A class's demangled name identifies it: two classes of one program never share it.
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer is released with free, on
    // each return path.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(itemClass.name(), nullptr, nullptr, &status), &std::free);
    // A name that cannot be demangled counts as not listed.
    if (status != 0 || name == nullptr) {
        return false;
    }
    for (const char* candidate : kPerCommandLockItemClasses) {
        if (std::strcmp(name.get(), candidate) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
