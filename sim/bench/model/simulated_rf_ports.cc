/*
 * Keeps the bench's wiring, its cable-loss tables and what each DUT did in maps behind one mutex,
 * and works out from them the loss in force on a path. Set-up calls fill the wiring and tables,
 * the Record calls store switches, the Apply calls store a loss configuration, and
 * ConfiguredLossDb later picks a car kit from that configuration and reads its table.
 * ApplyBandLoss looks at the switch recorded before it, so the switch has to come first. Public
 * methods take the mutex; the helpers ending in Locked expect it held, because it is not
 * recursive.
 */
#include "bench/model/simulated_rf_ports.h"

#include "bench/model/rf_model.h"

#include <algorithm>

namespace quorsim {

// Returns every field to its initial state under one lock, so no reader sees a half-cleared model.
// A field added to the class has to be cleared here too, or it carries over into the next set-up.
void SimulatedRfPorts::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_carkitMode = false;
    m_carkitLossAlways = false;
    m_carkitsWithLoss.clear();
    m_bandCarkits.clear();
    m_ports.clear();
    m_bandLosses.clear();
    m_carkitLosses.clear();
    // Dropping the optional differs from storing an empty list: without a list SharingHandles
    // names the asking DUT, with an empty one it names nobody.
    m_sharingHandles.reset();
    m_lastSwitch.clear();
    m_rxInForce.clear();
    m_switchedPorts.clear();
    m_lastMultiRxSwitch.clear();
    m_multiRxPorts.clear();
    m_applied.clear();
}

void SimulatedRfPorts::SetCarkitMode(bool enabled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_carkitMode = enabled;
}

void SimulatedRfPorts::SetCarkitLossAlways(bool always) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_carkitLossAlways = always;
}

void SimulatedRfPorts::SetCarkitHasLoss(int carkit, bool hasLoss) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (hasLoss) {
        m_carkitsWithLoss.insert(carkit);
    } else {
        m_carkitsWithLoss.erase(carkit);
    }
}

void SimulatedRfPorts::SetBandCarkit(SimRat rat, int band, int portType, int carkit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bandCarkits[{rat, band, portType}] = carkit;
}

void SimulatedRfPorts::SetPort(SimRat rat, int band, int carkit, int portType, int port,
                               int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ports[{handle, rat, band, carkit, portType}] = port;
}

void SimulatedRfPorts::SetBandLoss(SimRat rat, int band, int direction, int carkit,
                                   const std::vector<ports::LossPoint>& table, int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the whole table of this key. The points are put in order once here, and the readers
    // hand the stored table straight to InterpolateLoss.
    m_bandLosses[{handle, rat, band, direction, carkit}] = SortedByFrequency(table);
}

// The result points into m_bandLosses, so it may be used only while the caller holds the mutex;
// null means that no table fits.
const std::vector<ports::LossPoint>* SimulatedRfPorts::BandTableLocked(int handle, SimRat rat,
                                                                       int band, int direction,
                                                                       int carkit) const {
    // The owner is the outermost loop, so a table of the DUT itself wins even when it is less
    // specific: its every-band, every-carkit table is taken ahead of a shared table for the exact
    // band and car kit. Within one owner the exact band comes before the exact car kit, so (band,
    // every carkit) beats (every band, carkit).
    for (const int owner : {handle, kAnyHandle}) {
        for (const int numbered : {band, ports::kEveryBand}) {
            for (const int wired : {carkit, ports::kEveryCarkit}) {
                const auto found = m_bandLosses.find({owner, rat, numbered, direction, wired});
                if (found != m_bandLosses.end()) {
                    return &found->second;
                }
            }
        }
    }
    return nullptr;
}

void SimulatedRfPorts::SetCarkitLoss(int direction, int carkit,
                                     const std::vector<ports::LossPoint>& table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_carkitLosses[{direction, carkit}] = SortedByFrequency(table);
}

void SimulatedRfPorts::SetSharingHandles(const std::vector<std::uint32_t>& handles) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sharingHandles = handles;
}

bool SimulatedRfPorts::CarkitMode() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_carkitMode;
}

bool SimulatedRfPorts::CarkitLossAlways() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_carkitLossAlways;
}

bool SimulatedRfPorts::HasCarkitLoss(int carkit) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_carkitsWithLoss.count(carkit) != 0;
}

int SimulatedRfPorts::BandCarkit(SimRat rat, int band, int portType) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_bandCarkits.find({rat, band, portType});
    return found != m_bandCarkits.end() ? found->second : -1;
}

int SimulatedRfPorts::Port(int handle, SimRat rat, int band, int carkit, int portType) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return PortLocked(handle, rat, band, carkit, portType);
}

// A mapping of the DUT itself hides the shared one, even if its stored port is 0, which callers
// cannot tell from no mapping.
int SimulatedRfPorts::PortLocked(int handle, SimRat rat, int band, int carkit, int portType) const {
    for (const int owner : {handle, kAnyHandle}) {
        const auto found = m_ports.find({owner, rat, band, carkit, portType});
        if (found != m_ports.end()) {
            return found->second;
        }
    }
    return 0;
}

double SimulatedRfPorts::BandLossDb(SimRat rat, int band, int direction, int carkit,
                                    std::uint32_t frequency, int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<ports::LossPoint>* table =
        BandTableLocked(handle, rat, band, direction, carkit);
    return table != nullptr ? InterpolateLoss(*table, frequency) : 0.0;
}

bool SimulatedRfPorts::SameBandTable(int handle, SimRat rat, int carkit, int bandA, int directionA,
                                     int bandB, int directionB) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<ports::LossPoint>* a =
        BandTableLocked(handle, rat, bandA, directionA, carkit);
    // Comparing addresses tests for the same map entry: two tables with equal points under
    // different keys do not count, while two bands that both fall back to the every-band table do.
    // The null check keeps two missing tables from counting as the same.
    return a != nullptr && a == BandTableLocked(handle, rat, bandB, directionB, carkit);
}

bool SimulatedRfPorts::HasCarkitBandTable(int handle, SimRat rat, int band, int direction,
                                          int carkit) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const int owner : {handle, kAnyHandle}) {
        if (m_bandLosses.count({owner, rat, band, direction, carkit}) != 0) {
            return true;
        }
    }
    return false;
}

double SimulatedRfPorts::CarkitLossDb(int direction, int carkit, std::uint32_t frequency) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_carkitLosses.find({direction, carkit});
    return found != m_carkitLosses.end() ? InterpolateLoss(found->second, frequency) : 0.0;
}

unsigned int SimulatedRfPorts::SharingHandles(int askingHandle, unsigned int* handles,
                                              unsigned int capacity) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Until a list is set, a DUT shares the instrument with itself alone, so the answer is one
    // handle.
    const std::vector<std::uint32_t> sharing =
        m_sharingHandles ? *m_sharingHandles
                         : std::vector<std::uint32_t>{static_cast<std::uint32_t>(askingHandle)};
    for (unsigned int i = 0; i < capacity && i < sharing.size(); ++i) {
        handles[i] = sharing[i];
    }
    // The count is not cut to the capacity, so a caller can see that its array was too short:
    // three sharing DUTs and a capacity of 2 write two handles and return 3.
    return static_cast<unsigned int>(sharing.size());
}

// Updates three views of one switch. The last switch is overwritten whatever the port type, the
// switched port is kept per type, and the Rx connection changes only for a type other than 0.
// After type 1 to port 3 and then type 0 to port 1, LastSwitch gives type 0 on port 1 while
// RxPortsInForce still gives port 3.
void SimulatedRfPorts::RecordSwitch(int handle, SimRat rat, int portType, int port) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastSwitch[{handle, rat}] = ports::PortSwitch{portType, port};
    m_switchedPorts[{handle, rat, portType}] = port;
    if (portType != 0) {
        m_rxInForce[{handle, rat}] = RxConnection{{port}, portType};
    }
}

// Overrides the Rx connection of an earlier single switch but leaves m_switchedPorts alone, so
// SwitchedPort and ApplyBandLoss still go by the last single switch.
void SimulatedRfPorts::RecordMultiRxSwitch(int handle, SimRat rat, const std::vector<int>& ports) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastMultiRxSwitch[{handle, rat}] = ports;
    m_rxInForce[{handle, rat}] = RxConnection{ports, 1};
}

SimulatedRfPorts::RxConnection SimulatedRfPorts::RxPortsInForce(int handle, SimRat rat) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_rxInForce.find({handle, rat});
    // A DUT that has not switched Rx gets an empty port list with direction 1.
    return found != m_rxInForce.end() ? found->second : RxConnection{};
}

void SimulatedRfPorts::SetMultiRxPorts(int handle, SimRat rat, const std::vector<int>& ports) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_multiRxPorts[{handle, rat}] = ports;
}

int SimulatedRfPorts::CarkitOfPortLocked(int handle, SimRat rat, int band, int portType,
                                         int port) const {
    const int mainType = 1;
    // Entries of other DUTs are visited as well, but only to supply candidate car kits: PortLocked
    // resolves each one again for this DUT. If the shared map puts car kit 4 on port 2 and the
    // DUT's own map puts it on port 6, a search for port 2 does not return car kit 4. When several
    // car kits match, the first in key order is returned.
    for (const auto& [key, mapped] : m_ports) {
        const auto& [keyHandle, keyRat, keyBand, carkit, keyType] = key;
        // The widening goes one way: a search for type 2 also accepts a main-antenna entry, but a
        // search for type 1 does not accept a diversity entry.
        const bool typeMatches = keyType == portType || (portType == 2 && keyType == mainType);
        if (keyRat == rat && keyBand == band && typeMatches &&
            PortLocked(handle, rat, band, carkit, keyType) == port) {
            return carkit;
        }
    }
    return -1;
}

void SimulatedRfPorts::ApplyBandLoss(int handle, SimRat rat, int band, int direction,
                                     const std::vector<unsigned int>& options) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ports::AppliedLoss loss;
    loss.rat = rat;
    loss.band = band;
    loss.direction = direction;
    loss.options = options;
    // Per band the direction is the port type of the connection.
    int carkit = -1;
    // The car kit is fixed now, from the port switched so far; a later switch does not change the
    // stored configuration until the loss is applied again.
    const auto switched = m_switchedPorts.find({handle, rat, direction});
    if (switched != m_switchedPorts.end()) {
        carkit = CarkitOfPortLocked(handle, rat, band, direction, switched->second);
    }
    // Reached both when nothing was switched for the direction and when the switched port belongs
    // to no car kit of this band.
    if (carkit < 0) {
        const auto banded = m_bandCarkits.find({rat, band, direction});
        if (banded != m_bandCarkits.end()) {
            carkit = banded->second;
        }
    }
    // With no car kit the list stays empty, and the entry is stored all the same. ConfiguredLossDb
    // then finds it and gives 0 dB, without going on to a per-carkit configuration.
    if (carkit >= 0) {
        loss.carkits.push_back(carkit);
    }
    m_applied[{handle, rat, direction}] = loss;
}

void SimulatedRfPorts::ApplyMultiRxLossByPorts(int handle, SimRat rat, int band,
                                               const std::vector<int>& ports) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ports::AppliedLoss loss;
    loss.rat = rat;
    loss.band = band;
    loss.direction = 1;
    for (int port : ports) {
        int carkit = CarkitOfPortLocked(handle, rat, band, 1, port);
        if (carkit < 0) {
            carkit = CarkitOfPortLocked(handle, rat, band, 2, port);
        }
        // An unmatched port is stored as -1 and not skipped, so that slot n still belongs to port
        // n. If the first of two ports were dropped, the diversity car kit would move into the
        // main slot.
        loss.carkits.push_back(carkit);
    }
    m_applied[{handle, rat, loss.direction}] = loss;
}

void SimulatedRfPorts::ApplyLoss(int handle, const ports::AppliedLoss& loss) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The key comes from the loss itself. A per-carkit configuration has SimRat::kNone as its rat,
    // so it has an entry of its own beside the per-band ones.
    m_applied[{handle, loss.rat, loss.direction}] = loss;
}

std::optional<ports::PortSwitch> SimulatedRfPorts::LastSwitch(int handle, SimRat rat) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_lastSwitch.find({handle, rat});
    if (found == m_lastSwitch.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<int> SimulatedRfPorts::LastMultiRxSwitch(int handle, SimRat rat) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_lastMultiRxSwitch.find({handle, rat});
    return found != m_lastMultiRxSwitch.end() ? found->second : std::vector<int>{};
}

std::vector<int> SimulatedRfPorts::MultiRxPorts(int handle, SimRat rat) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_multiRxPorts.find({handle, rat});
    return found != m_multiRxPorts.end() ? found->second : std::vector<int>{};
}

std::optional<ports::AppliedLoss> SimulatedRfPorts::Applied(int handle, SimRat rat,
                                                            int direction) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_applied.find({handle, rat, direction});
    if (found == m_applied.end()) {
        return std::nullopt;
    }
    return found->second;
}

int SimulatedRfPorts::SwitchedPort(int handle, SimRat rat, int portType) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_switchedPorts.find({handle, rat, portType});
    return found != m_switchedPorts.end() ? found->second : 0;
}

double SimulatedRfPorts::TableLossLocked(int handle, const ports::AppliedLoss& applied, int carkit,
                                         std::uint32_t frequency) const {
    if (applied.rat == SimRat::kNone) {
        // Per carkit there are Tx and Rx tables only; diversity uses the Rx one.
        const int direction = applied.direction == 0 ? 0 : 1;
        const auto found = m_carkitLosses.find({direction, carkit});
        return found != m_carkitLosses.end() ? InterpolateLoss(found->second, frequency) : 0.0;
    }
    // A loss averaged over Rx carkits is that of their Rx tables on either antenna.
    const int direction = applied.averaged && applied.direction == 2 ? 1 : applied.direction;
    const std::vector<ports::LossPoint>* table =
        BandTableLocked(handle, applied.rat, applied.band, direction, carkit);
    return table != nullptr ? InterpolateLoss(*table, frequency) : 0.0;
}

double SimulatedRfPorts::ConfiguredLossDb(int handle, SimRat rat, int direction,
                                          std::uint32_t frequency, std::size_t carkitSlot,
                                          int port) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The search goes from specific to general: the exact direction, then for diversity a
    // multi-port Rx set-up, then the per-carkit entry.
    auto found = m_applied.find({handle, rat, direction});
    // A broadcast's loss set-up of both Rx ports (one per carkit slot) serves the diversity
    // direction too.
    if (found == m_applied.end() && direction == 2) {
        const auto broadcast = m_applied.find({handle, rat, 1});
        // A single Rx car kit describes the main path only, so it is not lent to diversity; that
        // needs at least two slots.
        if (broadcast != m_applied.end() && broadcast->second.carkits.size() > 1) {
            found = broadcast;
        }
    }
    if (found == m_applied.end()) {
        const int carkitDirection = direction == 0 ? 0 : 1;
        found = m_applied.find({handle, SimRat::kNone, carkitDirection});
    }
    // The empty list has to be ruled out here, since the code below divides by its size and
    // subtracts one from it.
    if (found == m_applied.end() || found->second.carkits.empty()) {
        return 0.0;
    }
    const ports::AppliedLoss& applied = found->second;
    if (applied.averaged) {
        double sum = 0.0;
        for (int carkit : applied.carkits) {
            sum += TableLossLocked(handle, applied, carkit, frequency);
        }
        return sum / static_cast<double>(applied.carkits.size());
    }
    // A slot past the end takes the last entry: with car kits 3 and 5, slot 1 gives 5 and so does
    // slot 4.
    int carkit = applied.carkits[std::min(carkitSlot, applied.carkits.size() - 1)];
    // A list longer than one main and diversity pair names car kits, not paths: a port is
    // compensated by the listed car kit wired to it (else the band's car kit of the
    // direction), and a path on no listed car kit by nothing.
    if (port >= 0 && applied.rat != SimRat::kNone && applied.carkits.size() > 2) {
        // Port 0 means no port, so it goes straight to the band's car kit instead of being matched
        // against the map.
        int wired = port > 0 ? CarkitOfPortLocked(handle, applied.rat, applied.band, direction, port)
                             : -1;
        if (wired < 0) {
            const auto banded = m_bandCarkits.find({applied.rat, applied.band, direction});
            wired = banded != m_bandCarkits.end() ? banded->second : -1;
        }
        const bool listed = std::find(applied.carkits.begin(), applied.carkits.end(), wired) !=
                            applied.carkits.end();
        // The test for a negative number matters because the list itself can hold -1 for an
        // unmatched port, and an unknown car kit would then seem to be listed.
        carkit = wired >= 0 && listed ? wired : -1;
    }
    return carkit < 0 ? 0.0 : TableLossLocked(handle, applied, carkit, frequency);
}

}  // namespace quorsim
