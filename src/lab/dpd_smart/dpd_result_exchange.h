#pragma once
// The two stage results' exchanges with the phone, shared by both generations: the request of
// the rules (dpd_vpa_result.h, dpd_pa_bias_result.h) into the phone's tables, the command, the
// set status and the answer back into the rules' entries.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_pa_bias_result.h"
#include "lab/dpd_smart/dpd_vpa_result.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

// Fails the item with a code and its line; never returns.
using DpdFail = std::function<void(int32_t code, const std::string& line)>;

// Sends the VPA results (nothing is sent without entries) and returns the phone's answer
// entries with the count it said it returned. A refused command fails through `calls` (4001),
// a set status of 0 through `fail` (4005).
void ExchangeVpaResult(CheckedCalls calls, uint32_t handleId, uint32_t ratSel,
                       const DpdVpaRequest& request, const DpdFail& fail,
                       std::vector<DpdVpaAnswerEntry>* answers, uint16_t* answered);

// The VPA results sent and the answer read through `rule` (`prfQ5`: the report's Prf column):
// "setCnfLocal.vpa_data_num" logged when anything was sent, the reading's log lines, its header
// and lines to `reportLine` (those before a refused answer too); a refused answer then fails
// through `fail`.
DpdVpaOutcome SendAndReadVpaResult(CheckedCalls calls, uint32_t handleId, uint32_t ratSel,
                                   const DpdVpaResultRule& rule, const DpdOptMap& opt,
                                   const DpdVpaRequest& request, const uint16_t (&prfQ5)[kLuts],
                                   const DpdSegmentOf& segmentOf, const DpdFail& fail,
                                   const std::function<void(const std::string&)>& reportLine);

// The same for the eighth generation's PA-bias result.
void ExchangePaBiasResult(CheckedCalls calls, uint32_t handleId, uint32_t ratSel,
                          const DpdPaBiasRequest& request, const DpdFail& fail,
                          std::vector<DpdPaBiasAnswerEntry>* answers, uint16_t* answered);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
