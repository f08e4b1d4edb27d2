#pragma once
// A pairing item (a fast-hopping sweep over its Rx and Tx items) drives its companions as the
// classes whose records it fills. The flow hands it the items it built; a companion of another
// class, or none, fails the pairing item's construction with 4004 naming the pair
// ("<pairing item> needs <class>, given <the companion's class>|none"), logged as an error,
// so no sequence ever meets a null companion.

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

inline constexpr int32_t kPairedItemMismatch = 4004;

// `paired` is the companion as the wanted class (null when it is not one); `given` is what
// the flow handed over.
template <typename Given>
void RequirePairedItem(const void* paired, const Given* given, const char* owner,
                       const char* wanted, uint32_t handleId, CQuorErrorStatus& status) {
    if (paired != nullptr) {
        return;
    }
    const std::string detail = std::string(owner) + " needs " + wanted + ", given " +
                               (given != nullptr ? given->GetClassName() : "none");
    LogError(handleId, "%s", detail.c_str());
    status.SetError(kPairedItemMismatch, detail.c_str());
    throw status;
}

}  // namespace QUORCalibrationLibrary
