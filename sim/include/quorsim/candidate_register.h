#pragma once
// The eighth generation's candidate register (QueryEtCandidateSet_V8, QueryEtCandidateResult_V8),
// answered from the phone's ET/DPD truth (quorsim/etdpd.h).
//
// The set query names CIDs per RAT (the first RAT with routes counted; LTE before NR). For each
// CID in the order given, each route of that RAT and number adds one ETM set {block 0, gear =
// the route number, kEtmCandidates candidates} and one PA set per sub-band s {block 0, data s,
// kBiasCandidates candidates}: the block and data indexes are the top two bytes of the PA-bias
// group the smart-characterisation database gives a blank of that sub-band. The phone keeps the
// routes of its last set query. A result query then answers each PA range {block, data, start,
// end} with the first such route of the last set query that has the set: its addresses pa_addr[L]
// are the route's paRegisterAddr[L] on the ET LUTs and upperLevelAddr[L - kLuts] above them; its
// candidate records (start..end, clipped to the set's candidates), one after the other from
// record 0 on, hold candidate c's words {codeWord, tailWords} on the ET LUTs and the level's
// upperLevelWords above them, and the set's start_idx and end_idx name its first and last record.
// A range the phone lacks, a type other than 2, more ranges than the table or more records than
// the answer holds is an invalid argument.

namespace quorsim {
namespace etdpd {

struct CandidateRegisterKnobs {
    bool noPaSets = false;        // the set query lists the ETM sets only
    bool indexPastTable = false;  // every PA set result names start and end 200 and above
};

void SetCandidateRegisterKnobs(int handle, const CandidateRegisterKnobs& knobs);

}  // namespace etdpd
}  // namespace quorsim
