/*
 * Serves each handle's HWID/SWID from a shared per-handle store, with a fixed default for handles
 * that were never set.
 */
#include "bench/model/identity_state.h"

namespace quorsim {

PerHandleStore<IdentityState>& Identities() {
    static PerHandleStore<IdentityState> store;
    return store;
}

namespace identity {

HwidSwid DefaultHwidSwid() {
    HwidSwid info{};
    info.hwidCount = 2;
    info.swid = 0x0102;
    info.hwid[0] = {0, 0x1A2B, 0x3C4D, 0x0001, 0x00FF};
    info.hwid[1] = {1, 0x0F0E, 0x0D0C, 0x0B0A, 0x0908};
    return info;
}

void SetHwidSwid(int handle, const HwidSwid& info) {
    Identities().Update(handle, [&info](IdentityState& state) { state.hwid = info; });
}

HwidSwid Hwid(int handle) {
    // The default is built on each read and not stored, so the handle still counts as unset.
    return Identities().Get(handle).hwid.value_or(DefaultHwidSwid());
}

std::optional<HwidSwid> WrittenHwidSwid(int handle) {
    // Kept apart from the value Hwid answers: SetHwidSwid does not touch it.
    return Identities().Get(handle).written;
}

}  // namespace identity
}  // namespace quorsim
