#pragma once
// The simulated phones' WCDMA receive side as a test sets it apart from the truth record: a
// faulty phone that answers its LNA mode or temperature index wrongly, and the Rx antenna
// setting the phone was last given. ResetBench restores every phone.

#include <optional>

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

}  // namespace wcdma_rx
}  // namespace quorsim
