#pragma once
// The simulated phones' WCDMA receive side as a test sets it apart from the truth record: a
// faulty phone that answers its LNA mode or temperature index wrongly, and the Rx antenna
// setting the phone was last given, and the gain-step generation's path-loss table a phone
// holds. ResetBench restores every phone.

#include <optional>

#include "platform/quor_core_wcdma_rx_records.h"

namespace quorsim {
namespace wcdma_rx {

// The phone answers the LNA mode query of a path (0 main, 1 diversity) with this mode,
// whatever it measured in; a negative mode restores the true answer.
void SetLnaModeAnswer(int handle, int path, int mode);
// The phone's temperature query answers this index (also one outside 0 to 7); nothing
// restores the index of its temperature.
void SetTemperatureIndexAnswer(int handle, std::optional<int> index);
// The antenna setting of the phone's last Rx antenna command, 0 before any.
int RxAntenna(int handle);
// The V2 table of a band number and path (1 main, 2 diversity, as the command names them)
// the phone holds, nothing before one is written; a test can give the phone one. The V2 write
// of a band the phone lacks (its truth holds no Tx chain of the band) is refused.
std::optional<QUORCalibrationLibrary::WcdmaRxPathLossBandV2> HeldV2Table(int handle, int band,
                                                                         int path);
void SetHeldV2Table(int handle, int band, int path,
                    const QUORCalibrationLibrary::WcdmaRxPathLossBandV2& record);

}  // namespace wcdma_rx
}  // namespace quorsim
