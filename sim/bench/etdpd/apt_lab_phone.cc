/*
 * Checks an APT PA setting sent to a phone and, when it is valid, makes the route run on it. The
 * change goes to two places: the phone model gets the bias word and a one-gear supply, and a
 * per-handle map keeps the whole request for HeldAptPaSetting. A refused setting reaches neither,
 * so the route keeps what it had.
 */
#include "bench/etdpd/apt_lab_phone.h"

#include <map>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/per_handle_store.h"

namespace quorsim {
namespace etdpd {

namespace {

using QUORCalibrationLibrary::AptPaSettingRequest;

constexpr std::uint16_t kLteRatField = 16;
constexpr std::uint32_t kVpaInvalid = 1;
constexpr std::uint32_t kRouteInvalid = 4;
constexpr std::uint32_t kPaModeInvalid = 6;
constexpr std::uint32_t kHighestLevel = 7;

PerHandleStore<std::map<std::uint16_t, AptPaSettingRequest>>& Settings() {
    static PerHandleStore<std::map<std::uint16_t, AptPaSettingRequest>> store;
    return store;
}

}  // namespace

std::uint32_t TakeAptPaSetting(int handle, const AptPaSettingRequest& request) {
    std::uint32_t status = 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Tested before the request is looked at, so a set knob wins over the other refusals.
        if (phone.knobs.aptPaStatus != 0) {
            status = static_cast<std::uint32_t>(phone.knobs.aptPaStatus);
            return;
        }
        const int index = request.rat == kLteRatField
                              ? RouteIndexOf(phone.truth, EtRat::kLte, request.route)
                              : -1;
        // Another RAT was given -1 above, so it ends in the same refusal as an unknown route.
        if (index < 0) {
            status = kRouteInvalid;
            return;
        }
        if (request.vpa100mV == 0) {
            status = kVpaInvalid;
            return;
        }
        if (request.powerLevel > kHighestLevel) {
            status = kPaModeInvalid;
            return;
        }
        HeldRoute& held = phone.held[static_cast<std::size_t>(index)];
        held.HoldCodeWord(request.paBiasReg0);
        AptSupply apt;
        apt.gears = 1;
        // A request of 34 gives 3.4 V.
        apt.vpaV[0] = request.vpa100mV / 10.0;
        held.apt = apt;
    });
    if (status == 0) {
        Settings().Update(handle, [&](auto& settings) { settings[request.route] = request; });
    }
    return status;
}

void ResetAptPaSettings() {
    Settings().Reset();
}

std::optional<AptPaSettingRequest> HeldAptPaSetting(int handle, std::uint16_t route) {
    std::optional<AptPaSettingRequest> found;
    Settings().Update(handle, [&](auto& settings) {
        const auto it = settings.find(route);
        if (it != settings.end()) {
            // The setting is copied out, so the caller holds nothing that points into the store.
            found = it->second;
        }
    });
    return found;
}

}  // namespace etdpd
}  // namespace quorsim
