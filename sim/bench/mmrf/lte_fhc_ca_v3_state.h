#pragma once
// The third carrier-aggregation generation's fast-hopping iterations per DUT
// (quorsim/lte_fhc_ca_v3.h): the instrument's armed plan and the measurements of the phone's
// last run on it, the routes' gain-by-gain pairs, the fault knobs and the commands it ran.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_fhc_ca_v3_records.h"
#include "platform/instrument_lte_fhc_ca_v5_records.h"
#include "quorsim/lte_fhc_ca_v3.h"

namespace quorsim {

class Bench;

// What the instrument keeps of a started plan: the header fields its sweep reads and the band
// plans the plan arms, not the record's unused band slots (a V3 record is 1 MB, a V5 one
// 1.4 MB, for the few bands a phone has).
template <typename Plan, typename BandPlan>
struct HeldCaPlanBands {
    explicit HeldCaPlanBands(const Plan& plan)
        : bandCount(plan.bandCount),
          txEnabled(plan.txEnabled),
          rxEnabled(plan.rxEnabled),
          band(plan.band, plan.band + std::min<std::size_t>(plan.bandCount, std::size(plan.band))) {
    }
    std::uint8_t bandCount;
    std::uint8_t txEnabled;
    std::uint8_t rxEnabled;
    std::vector<BandPlan> band;
};
struct HeldLteFhcCaV3Plan : HeldCaPlanBands<QUORCalibrationLibrary::LteFhcCaV3InstrumentPlan,
                                            QUORCalibrationLibrary::LteFhcCaV3InstrumentBandPlan> {
    explicit HeldLteFhcCaV3Plan(const QUORCalibrationLibrary::LteFhcCaV3InstrumentPlan& plan)
        : HeldCaPlanBands(plan), rxOnly(plan.rxOnly), diversity(plan.diversity) {}
    std::uint8_t rxOnly;
    std::uint8_t diversity;
};
struct HeldLteFhcCaV5Plan : HeldCaPlanBands<QUORCalibrationLibrary::LteFhcCaV5InstrumentPlan,
                                            QUORCalibrationLibrary::LteFhcCaV5InstrumentBandPlan> {
    explicit HeldLteFhcCaV5Plan(const QUORCalibrationLibrary::LteFhcCaV5InstrumentPlan& plan)
        : HeldCaPlanBands(plan), specialBand(plan.specialBand) {}
    std::uint8_t specialBand;
};

// The instrument's measurements of the phone's run on a held plan: one band result for each of
// its band plans, handed out at the fetch in the record's own layout.
struct HeldLteFhcCaV3Result {
    std::vector<QUORCalibrationLibrary::LteFhcCaV2InstrumentBandResult> band;
};
void CopyHeldResult(const HeldLteFhcCaV3Result& held,
                    QUORCalibrationLibrary::LteFhcCaV3InstrumentResult* result);

struct LteFhcCaV3Run {
    std::shared_ptr<const HeldLteFhcCaV3Plan> plan;
    std::shared_ptr<const HeldLteFhcCaV3Result> result;
    std::map<int, std::pair<lte_fhc_ca_v3::ModePairs, lte_fhc_ca_v3::ModePairs>> pairs;
    lte_fhc_ca_v3::Faults faults;
    std::vector<lte_fhc_ca_v3::Command> commands;
};
PerHandleStore<LteFhcCaV3Run>& LteFhcCaV3Runs();

// The fifth generation's armed plan and the measurements of the phone's last run on it; the
// phone's knobs, pairs and commands stay with the third generation's run (the same command).
struct LteFhcCaV5Run {
    std::shared_ptr<const HeldLteFhcCaV5Plan> plan;
    std::shared_ptr<const HeldLteFhcCaV3Result> result;
};
PerHandleStore<LteFhcCaV5Run>& LteFhcCaV5Runs();

// The plan's Tx and Rx steps as the instrument counts them.
void CountLteFhcCaSteps(const QUORCalibrationLibrary::LteFhcCaV3InstrumentPlan& plan,
                        std::uint32_t* txSteps, std::uint32_t* rxSteps);
void CountLteFhcCaSteps(const QUORCalibrationLibrary::LteFhcCaV5InstrumentPlan& plan,
                        std::uint32_t* txSteps, std::uint32_t* rxSteps);

// The phone runs the request against the armed plan (the fifth generation's when one is armed) and
// fills the confirm; the instrument's measurements are kept for its fetch. False when the protocol
// refuses the command.
bool RunLteFhcCaV3Sweep(Bench& bench, int handle, unsigned int timeoutMs,
                        const QUORCalibrationLibrary::LteFhcCaV3Request& request,
                        QUORCalibrationLibrary::LteFhcCaV3Confirm* confirm);

}  // namespace quorsim
