#pragma once
// The WCDMA list mode on the step test's model (quorsim/wcdma_list.h): the instrument's plan
// checked and armed, the phone's request run frequency by frequency with the step test's
// hearing and measurements, what the instrument keeps of each frequency for its fetch.

#include <optional>
#include <string>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// What the instrument measured at one frequency of its plan; nothing measured leaves the
// maximum-power block unset.
struct WcdmaListMeasured {
    std::optional<QUORCalibrationLibrary::WcdmaNsftMaxPowerResult> maxPower;
    std::optional<double> minPowerDbm;
    std::optional<std::vector<double>> ilpc[2];  // segments E and F
};

struct WcdmaListTester {
    bool preset = false;
    std::optional<QUORCalibrationLibrary::WcdmaListTesterPlan> plan;
    std::optional<std::vector<WcdmaListMeasured>> measured;  // after the phone's run
};

void ResetWcdmaList();
WcdmaListTester WcdmaListTesterOf(int handle);
// The instrument's list pre-setting: a plan armed before it is dropped.
void PresetWcdmaList(int handle);

// Why the instrument refuses a plan; nothing for a plan it takes.
std::optional<std::string> WcdmaListPlanFault(
    int handle, const QUORCalibrationLibrary::WcdmaListTesterPlan& plan);
// Why the phone refuses a request; nothing for one it runs.
std::optional<std::string> WcdmaListRequestFault(
    const QUORCalibrationLibrary::WcdmaListDutRequest& request);

// Arms the plan and sends its first frequency's downlink at the cell search level.
void ArmWcdmaList(Bench& bench, int handle,
                  const QUORCalibrationLibrary::WcdmaListTesterPlan& plan);
// The phone's run of its request against the armed plan (quorsim/wcdma_list.h).
QUORCalibrationLibrary::WcdmaListDutConfirm RunWcdmaList(
    Bench& bench, int handle, const QUORCalibrationLibrary::WcdmaListDutRequest& request);

// The result area of the measured frequencies, the segments judged against `limits`; the
// frequencies that measured nothing stay NaN. False when one of them measured nothing.
bool FillWcdmaListResult(const WcdmaListTester& tester,
                         const QUORCalibrationLibrary::WcdmaNsftIlpcLimits& limits,
                         QUORCalibrationLibrary::WcdmaListResultArea* area);
// The area as a failed fetch leaves it: every figure NaN, the caller's ILPC settings kept.
void ClearWcdmaListResult(QUORCalibrationLibrary::WcdmaListResultArea* area);

}  // namespace quorsim
