#pragma once
// The third carrier-aggregation generation's fast-hopping iterations of a simulated phone and
// the instrument beside it, on the phone's one multi-mode truth record (quorsim/lte_rx.h CA
// reports, quorsim/lte_tx.h route Tx points). The instrument keeps the plan of its last
// VANTIX_LTE_FHC_CA_V3_StartIteration_r (after the sweep's pre-setting); the phone's
// QUOR_ERf_FHC_CaModeV3_r runs the request's band headers in order, each taking its Tx, Rx
// type-1 and Rx type-2 entries from the request's lists in turn, against the band plan of the
// header's position (all headers on band plan 0 when the plan has one):
// - Tx: entry e of a header sends, at each of the header's Tx frequencies k, its points at
//   sub-band k of its route table (lte_tx::MeasureCaRouteTxPoint); the Tx report holds the
//   detector reports, and the band result the power the instrument measured of every point
//   that Tx part k's step e names on that frequency (else -200 dBm), when the plan enables Tx;
//   the band result's part count is the header's Tx frequencies, each part's step count its
//   entries.
// - Rx type 1: at each sub-band s of the header the entry's HPM steps in LNA modes 0.., then
//   its LPM steps in modes 3.., each at the next cell power of the band plan's type-1 step at
//   Rx part s (nothing past the step's count, or when the plan disables Rx), reported on both
//   antennas (lte_rx::CaSingleCarrierReport, no stored loss) into slots 0.. and 7...
// - Rx type 2: per sub-band the partial-on steps of each carrier (list A, then B; HPM modes
//   0.., LPM 3..), the HPM gain-by-gain steps at list C's levels run by run, then the LPM ones
//   at list D in turn, both carriers per step (lte_rx::CaNccaReport) in the LNA-mode pairs of
//   the route's gain-by-gain steps (SetGainByGainPairs).
// Results name the route, the header's band number and its sub-band count. The step-limit
// query answers extraRxSteps for every band plan.
// The fifth generation (VANTIX_LTE_FHC_CA_V5_*) arms its own plan format for the same phone
// command: 12 type-1 and 6 type-2 steps a Rx part, a Tx step's power of point p at index p of
// its result, the special-band byte noted as rxOnly; its start also refuses a plan whose port
// words at bytes 8 and 12 are not all ones. The knobs above hold for both; arming one
// generation's plan disarms the other's.
// Protocol rules: a phone command without an armed plan, a fetch without a phone run on the
// armed plan, a plan of no or more than 15 band plans, a request of more than 12 band headers
// and a start before the pre-setting are refused; with refuseAboveSupport the start also
// refuses a plan whose Tx or Rx steps pass the instrument's support steps
// (mmrf_fhc_v7::InstrumentSettings).

#include <cstdint>
#include <utility>
#include <vector>

namespace quorsim {
namespace lte_fhc_ca_v3 {

// The LNA-mode pairs (PCC mode, SCC mode) of a route's gain-by-gain steps, HPM and LPM, in
// the phone's step order.
using ModePairs = std::vector<std::pair<int, int>>;
void SetGainByGainPairs(int handle, int route, const ModePairs& hpm, const ModePairs& lpm);

struct Faults {
    bool refuseAboveSupport = false;
    std::uint32_t extraRxSteps = 0;  // the step-limit query's answer for every band plan
    // The phone leaves out its last Rx type-1 result of every command.
    bool dropLastType1Result = false;
    // When not 0: a copy of the first result of each kind (Tx, Rx type 1, Rx type 2), tagged
    // with this band number, leads the confirm's results of that kind.
    std::uint16_t leadingForeignBand = 0;
};
void SetFaults(int handle, const Faults& faults);

// One QUOR_ERf_FHC_CaModeV3_r the phone ran.
struct Command {
    std::uint32_t timeoutMs = 0;
    std::uint8_t switchTime = 0;
    std::uint8_t txToRxTime = 0;
    std::uint16_t instrumentSetting = 0;
    std::vector<int> headerBands;  // band number per band header
    std::uint32_t txEntries = 0;
    std::uint32_t type1Entries = 0;
    std::uint32_t type2Entries = 0;
    std::uint32_t bandPlans = 0;
    std::uint8_t txEnabled = 0;
    std::uint8_t rxEnabled = 0;
    std::uint8_t rxOnly = 0;
    std::uint8_t diversity = 0;
    std::uint32_t txSteps = 0;
    std::uint32_t rxSteps = 0;
    // The Tx and Rx steps the instrument's plan holds, by its own counts and durations.
    std::uint32_t instrumentTxSteps = 0;
    std::uint32_t instrumentRxSteps = 0;
    // Results of Faults::leadingForeignBand the confirm carried.
    std::uint32_t foreignResults = 0;
    std::uint16_t rxSettingInUse = 0;  // of band plan 0's first Rx part
    int generation = 3;                // of the plan the command ran on (3 or 5)
    // The antenna-path mask of each Rx type-1 and type-2 entry the phone ran, in order.
    std::vector<std::uint16_t> type1PathMasks;
    std::vector<std::uint16_t> type2PathMasks;
};
std::vector<Command> Commands(int handle);

}  // namespace lte_fhc_ca_v3
}  // namespace quorsim
