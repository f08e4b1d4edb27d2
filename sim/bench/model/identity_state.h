#pragma once
// The HWID/SWID records of the 32 simulated phones, behind quorsim/identity.h.

#include <optional>

#include "bench/model/per_handle_store.h"
#include "quorsim/identity.h"

namespace quorsim {

struct IdentityState {
    std::optional<identity::HwidSwid> hwid;  // the default when not set
    std::optional<identity::HwidSwid> written;
};

PerHandleStore<IdentityState>& Identities();

}  // namespace quorsim
