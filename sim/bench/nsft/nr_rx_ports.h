#pragma once
// The NR multi-port Rx connection: the instrument opens the Rx ports of car kits to its
// downlink and closes them again. An opened port feeds the phone's antenna its cable reaches
// (the diversity antenna when the bench wires its cable there, else the main one); what
// reaches the antenna through a port is the downlink less that cable's true loss plus the
// compensation the instrument applies for the car kit of that port (the Rx table of the car
// kit the library configured for it, none when it configured none); an antenna fed by several
// open ports hears their powers added. A closed port carries nothing; with every port closed
// again the single-port switch decides, as before the first open.

#include <cstdint>
#include <optional>
#include <vector>

namespace quorsim {

class Bench;

void OpenNrRxPorts(Bench& bench, int handle, const std::vector<int>& ports);
void CloseNrRxPorts(Bench& bench, int handle, const std::vector<int>& ports);
// Whether the DUT's NR Rx is connected by opened ports rather than by the single-port switch:
// while any is open.
bool NrRxByOpenedPorts(int handle);
// The link gain (compensation less true loss, dB) from the instrument to an antenna path (0
// main, 1 diversity) at a downlink in kHz; nothing when no open port reaches the path.
std::optional<double> NrOpenedPortLinkGainDb(Bench& bench, int handle, int band, int path,
                                             std::uint32_t dlKhz);

}  // namespace quorsim
