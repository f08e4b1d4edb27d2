#pragma once
// The route-list carrier-aggregation generation's fast-hopping iterations of a simulated phone
// and the instrument beside it, on the phone's one multi-mode truth record (quorsim/lte_rx.h
// CA reports, quorsim/lte_tx.h route Tx points). The instrument keeps the plan of its last
// VANTIX_LTE_FHC_CA_V2_StartIteration_r (after the sweep's pre-setting); the phone's
// QUOR_ERf_FHC_CaModeV2_r runs the request's band headers in order, each taking its Tx, Rx
// type-1 and Rx type-2 entries from the request's lists in turn, against the band plan of the
// header's position (all headers on band plan 0 when the plan has one):
// - Tx: entry e of a header sends, at each of the header's Tx frequencies k, the entry's points
//   at sub-band k of its route table (lte_tx::MeasureCaRouteTxPoint); the Tx report holds the
//   detector reports, and the band result the power the instrument measured of every point
//   that Tx part k's entry e names on that frequency (else -200 dBm), when the plan enables Tx.
// - Rx type 1: at each sub-band s of the header, the route's steps in the phone's modes (HPM,
//   then LPM), each at the next cell power of the band plan's type-1 step at Rx part s (the
//   instrument plays nothing past the step's count, or when the plan disables Rx), reported on
//   both antennas (lte_rx::CaSingleCarrierReport, no stored loss): result slots HPM 0..5, LPM
//   3..5.
// - Rx type 2: per sub-band the partial-on steps of each carrier (list A, then B), the HPM
//   gain-by-gain pairs in the instrument's pair order, each at the item list's level held for
//   its duration (consecutive equal items are one level), both carriers per pair
//   (lte_rx::CaNccaReport), then the LPM pairs at list D in turn.
// Results name the header's band number and carry the header's sub-band count.
// Protocol rules: a phone command without an armed plan, a fetch without a phone run on the
// armed plan, a plan of no or more than 16 band plans, and a start before the pre-setting are
// refused; with refuseAboveSupport the start also refuses a plan whose Tx or Rx steps pass the
// instrument's support steps (mmrf_fhc_v7::InstrumentSettings).

#include <cstdint>
#include <vector>

namespace quorsim {
namespace lte_fhc_ca_v2 {

// The modes the phone calibrates on its route-list routes.
struct PhoneModes {
    bool hpm[6] = {true, true, true, true, true, true};
    bool lpm[6] = {false, false, false, true, true, true};
    bool partialOnHpm[2][6] = {{true, true, true, true, true, true},
                               {true, true, true, true, true, true}};
    bool partialOnLpm[2][6] = {{false, false, false, true, true, true},
                               {false, false, false, true, true, true}};
    bool hpmGainByGain[6][6] = {
        {true, true, true, true, true, true}, {true, true, true, true, true, true},
        {true, true, true, true, true, true}, {true, true, true, true, true, true},
        {true, true, true, true, true, true}, {true, true, true, true, true, true}};
    bool lpmGainByGain[6][6] = {{},
                                {},
                                {},
                                {false, false, false, true, false, false},
                                {false, false, false, false, true, false},
                                {false, false, false, false, false, true}};
};
void SetPhoneModes(int handle, const PhoneModes& modes);

struct Faults {
    bool refuseAboveSupport = false;
    // The phone leaves out its last Rx type-1 result of every command.
    bool dropLastType1Result = false;
};
void SetFaults(int handle, const Faults& faults);

// One QUOR_ERf_FHC_CaModeV2_r the phone ran.
struct Command {
    std::uint32_t timeoutMs = 0;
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
    std::uint16_t rxSettingInUse = 0;  // of band plan 0's first Rx part
    std::uint8_t firstItemCount = 0;   // of band plan 0's first Rx part's first type-2 step
};
std::vector<Command> Commands(int handle);

}  // namespace lte_fhc_ca_v2
}  // namespace quorsim
