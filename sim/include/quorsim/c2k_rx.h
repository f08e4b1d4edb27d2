#pragma once
// The simulated phones' multi-mode C2K receive side as a test sees and sets it apart from the
// truth record: the LNA configuration the phone reports of a band class (its LNA mode counts
// and calibration points with their ranges, per path), the Rx calibration record it holds of
// a band class and path, whether its receiver is on, and how often its RF driver was
// re-initialised. ResetBench restores every phone (the configuration of the "C2kMultiMode" profile:
// six LNA modes per power mode on every path).

#include "platform/quor_core_mmc2k_rx_records.h"

namespace quorsim {
namespace c2k_rx {

void SetLnaConfig(int handle, int bandClass,
                  const QUORCalibrationLibrary::MmC2kRxLnaConfigBlock& block);
QUORCalibrationLibrary::MmC2kRxLnaConfigBlock LnaConfig(int handle, int bandClass);
QUORCalibrationLibrary::MmC2kRxCalibrationData Record(int handle, int bandClass, int path);
void SetRecord(int handle, int bandClass, int path,
               const QUORCalibrationLibrary::MmC2kRxCalibrationData& record);
int RfDriverInits(int handle);
// Whether the phone's receiver is on now.
bool ReceiverOn(int handle);

}  // namespace c2k_rx
}  // namespace quorsim
