#pragma once
// The eighth generation's candidate register (QueryEtCandidateSet_V8, QueryEtCandidateResult_V8),
// answered from the phone's ET/DPD truth (quorsim/etdpd.h), for the DPD and the ET smart
// characterisations alike.
//
// The set query names CIDs per RAT. A phone with ET routes of the eighth generation
// (quorsim/et_v8.h) answers from them: per comp_route of either half that it has an ET route
// for, in request order and each once, three ETM sets {comp_route, gear 0 to 2, kEtmCandidates}
// and one PA set {comp_route, data 0, kBiasCandidates} (the block the ET database's groups carry
// in their top byte). Any other phone answers from its routes (the first RAT with routes
// counted; LTE before NR): for each CID in the order given, each route of that RAT and number
// adds one ETM set {block 0, gear = the route number, kEtmCandidates candidates} and one PA set
// per sub-band s {block 0, data s, kBiasCandidates}: the block and data indexes are the top two
// bytes of the PA-bias group the smart-characterisation database gives a blank of that
// sub-band. The phone keeps the routes of its last set query.
//
// A result query answers in the form of its header's type, one set result per range of the
// type's part of the request, and writes the number of set results into the header:
// - type 2 (PA, six LUTs): each range {block, data, start, end} with the first route of the last
//   set query that has the set: its addresses pa_addr[L] are the route's paRegisterAddr[L] on
//   the ET LUTs and upperLevelAddr[L - kLuts] above them; its candidate records (start..end,
//   clipped to the set's candidates), one after the other from record 0 on, hold candidate c's
//   words {codeWord, tailWords} on the ET LUTs and the level's upperLevelWords above them, and
//   the set's start_idx and end_idx name its first and last record. A range the phone lacks or
//   more records than the answer holds is an invalid argument.
// - type 0 (ETM) and 1 (PA on the three ET LUTs): each range with the registers of its block
//   (EtV8EtmRegister, EtV8PaRegister of quorsim/et_v8_smart.h), then the words of its candidates
//   from the first to the last the range names that the set has (EtV8EtmWord, EtV8PaWord).
// Another type or more ranges than the type's part holds is an invalid argument.

namespace quorsim {
namespace etdpd {

struct CandidateRegisterKnobs {
    bool noPaSets = false;        // the set query lists the ETM sets only
    bool indexPastTable = false;  // every set result names start and end past the records
    int resultCount = -1;         // >= 0: the set-result count the result query answers
};

void SetCandidateRegisterKnobs(int handle, const CandidateRegisterKnobs& knobs);

}  // namespace etdpd
}  // namespace quorsim
