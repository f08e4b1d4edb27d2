// The car kits of an LTE phone's routes (quorsim/lte_v5_carkits.h): one mapping, which the
// phone reports and which the list sequencer reads when it sends and hears a route.

#include "quorsim/lte_v5_carkits.h"

#include "bench/nsft/nsft_state.h"
#include "quorsim/capability_records.h"

namespace quorsim {
namespace lte_v5 {

void SetRouteCarkits(int handle, const std::vector<RouteCarkit>& tx,
                     const std::vector<RouteCarkit>& rx) {
    capability::CarkitPhone report;
    for (const RouteCarkit& r : tx) {
        report.routes[0].push_back({r.route, r.band, r.carkit, 0});
    }
    for (const RouteCarkit& r : rx) {
        report.routes[1].push_back({r.route, r.band, r.carkit, r.diversityCarkit});
    }
    capability::Describe(handle, report);
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.lteRouteCarkits.clear();
        for (const RouteCarkit& r : tx) {
            phone.lteRouteCarkits[{r.route, 0}] = r.carkit;
        }
        for (const RouteCarkit& r : rx) {
            phone.lteRouteCarkits[{r.route, 1}] = r.carkit;
            phone.lteRouteCarkits[{r.route, 2}] = r.diversityCarkit;
        }
    });
}

void SetCarkitCableLoss(int handle, int direction, int carkit, double trueDb) {
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
        phone.carkitCableLossDb[{direction, carkit}] = trueDb;
    });
}

double RouteCarkitLossDb(int handle, std::uint16_t route, int path) {
    const NsftPhone phone = NsftState::Instance().Phones().Get(handle);
    const auto carkit = phone.lteRouteCarkits.find({route, path});
    if (carkit == phone.lteRouteCarkits.end()) {
        return 0.0;
    }
    const auto loss = phone.carkitCableLossDb.find({path == 0 ? 0 : 1, carkit->second});
    return loss != phone.carkitCableLossDb.end() ? loss->second : 0.0;
}

}  // namespace lte_v5
}  // namespace quorsim
