/*
 * Applies a PA setting to the phone's LTE route and, if the route took it, keeps the record under
 * route and selector for HeldEtPaParameter. The model and the records live in separate stores,
 * updated one after the other.
 */
#include "bench/etdpd/et_lab_pa_parameter.h"

#include <map>
#include <utility>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/per_handle_store.h"

namespace quorsim {
namespace etdpd {

namespace {

using QUORCalibrationLibrary::EtPaParameterRecord;
using QUORCalibrationLibrary::kEtPaSelectorBias;
using QUORCalibrationLibrary::kEtPaSelectorSupply;

using Held = std::map<std::pair<std::uint16_t, std::uint16_t>, EtPaParameterRecord>;

PerHandleStore<Held>& Records() {
    static PerHandleStore<Held> store;
    return store;
}

}  // namespace

bool TakeEtPaParameter(int handle, const EtPaParameterRecord& record) {
    if (record.selector != kEtPaSelectorBias && record.selector != kEtPaSelectorSupply) {
        return false;
    }
    bool taken = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // The record has no RAT here: its route is looked up among the LTE routes.
        const int index = RouteIndexOf(phone.truth, EtRat::kLte, record.route);
        if (index < 0) {
            return;
        }
        HeldRoute& held = phone.held[static_cast<std::size_t>(index)];
        if (record.selector == kEtPaSelectorBias) {
            held.HoldCodeWord(record.paBiasReg[0]);
        } else {
            for (int lut = 0; lut < kLuts; ++lut) {
                // Millivolts become volts, the same for each LUT: 3800 is held as 3.8.
                held.HoldEtVpa(lut, record.vpaMaxMv / 1000.0);
            }
        }
        taken = true;
    });
    // Runs after UpdatePhone has returned, so a refused route leaves no record and the two updates
    // do not nest.
    if (taken) {
        Records().Update(handle, [&](Held& held) {
            // A newer record for the same route and selector replaces the older one.
            held[{record.route, record.selector}] = record;
        });
    }
    return taken;
}

std::optional<EtPaParameterRecord> HeldEtPaParameter(int handle, std::uint16_t route,
                                                     std::uint16_t selector) {
    std::optional<EtPaParameterRecord> found;
    Records().Update(handle, [&](Held& held) {
        const auto it = held.find({route, selector});
        if (it != held.end()) {
            found = it->second;
        }
    });
    return found;
}

void ResetEtPaParameters() {
    Records().Reset();
}

}  // namespace etdpd
}  // namespace quorsim
