#pragma once
// The GSM/GPRS/EDGE list mode on the bench (formulas in quorsim/gsm_list.h): the instrument's
// plan checked and armed, and the phone's plan run against it entry by entry on the step
// test's model.

#include <optional>
#include <string>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// Why a plan is refused; nothing when it may run.
std::optional<std::string> GgeListTesterPlanFault(
    const QUORCalibrationLibrary::GgeListTesterPlan& plan);
std::optional<std::string> GsmListDutPlanFault(const QUORCalibrationLibrary::GsmListDutPlan& plan,
                                               bool v5);

// Arms the plan: its sync entry's cell on the generator.
void ArmGgeList(Bench& bench, int handle, const QUORCalibrationLibrary::GgeListTesterPlan& plan);

// The phone runs its plan against the instrument's armed one, which keeps what it measured;
// kQuorNoDownlink (nothing confirmed) when the phone finds no sync cell.
int RunGsmList(Bench& bench, int handle, const QUORCalibrationLibrary::GsmListDutPlan& plan,
               bool v5, QUORCalibrationLibrary::GsmListConfirm* confirm);

// The slots of a result whose test-case entry and PCL the plan measures but that hold no
// figure.
bool GgeListResultComplete(const QUORCalibrationLibrary::GgeListTesterPlan& plan,
                           const QUORCalibrationLibrary::GgeListTesterResult& result,
                           std::string* missing);

}  // namespace quorsim
