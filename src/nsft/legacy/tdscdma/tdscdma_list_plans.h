#pragma once
// The plans of the TD-SCDMA list-mode test: the present test cases paired in index order, one
// or two frequencies a plan, as the phone's request and as the tester's instruction, and the
// phone's BER of a frequency from its confirm.

#include <cstdint>
#include <vector>

#include "items/base/tdscdma/tdscdma_nsft_interface.h"
#include "platform/instrument_tdscdma_list_records.h"
#include "platform/quor_core_tdscdma_list_records.h"

namespace QUORCalibrationLibrary {

// The case indices of each plan: the k-th present case is frequency k mod 2 of plan k / 2.
std::vector<std::vector<uint32_t>> TdscdmaListPlanCases(const TdscdmaNsftConfig& config);

// The phone's request of a plan (its fixed fields, the count and the UARFCNs; frequency 1's
// UARFCN is 0 in a plan of one).
TdscdmaListDutPlan TdscdmaListDutRequest(const TdscdmaNsftConfig& config,
                                         const std::vector<uint32_t>& cases);
// The tester's instruction of a plan: the UARFCNs, the plan's last case's cable loss, each
// frequency's BER level and three RSCP levels.
TdscdmaListTesterPlan TdscdmaListTesterInstruction(const TdscdmaNsftConfig& config,
                                                   const std::vector<uint32_t>& cases);

// The phone's BER (%) of frequency s of a confirm; 100 % when it counted no bits, so that a
// frequency the phone never measured fails.
double TdscdmaListPhoneBerPct(const TdscdmaListConfirm& confirm, uint32_t s);

}  // namespace QUORCalibrationLibrary
