#pragma once
// The instrument's RF connections: the port map (carkit of a band and port type, port of a
// carkit), the cable-loss tables per band and per carkit, the carkit-mode answers, the DUTs
// sharing the instrument, and what each DUT switched and configured. The port and
// cable-loss calls of the instrument stand-in work on this state.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "quorsim/control.h"

namespace quorsim {

class SimulatedRfPorts {
  public:
    void Reset();

    // Set-up by the tests.
    void SetCarkitMode(bool enabled);
    void SetCarkitLossAlways(bool always);
    void SetCarkitHasLoss(int carkit, bool hasLoss);
    void SetBandCarkit(SimRat rat, int band, int portType, int carkit);
    void SetPort(SimRat rat, int band, int carkit, int portType, int port, int handle);
    // A DUT's own table (handle) is ahead of the table every DUT shares (kAnyHandle).
    void SetBandLoss(SimRat rat, int band, int direction, int carkit,
                     const std::vector<ports::LossPoint>& table, int handle = kAnyHandle);
    void SetCarkitLoss(int direction, int carkit, const std::vector<ports::LossPoint>& table);
    void SetSharingHandles(const std::vector<std::uint32_t>& handles);

    // The instrument library's answers.
    bool CarkitMode() const;
    bool CarkitLossAlways() const;
    bool HasCarkitLoss(int carkit) const;
    int BandCarkit(SimRat rat, int band, int portType) const;                    // -1 when none
    int Port(int handle, SimRat rat, int band, int carkit, int portType) const;  // 0: none
    double BandLossDb(SimRat rat, int band, int direction, int carkit, std::uint32_t frequency,
                      int handle = kAnyHandle) const;
    double CarkitLossDb(int direction, int carkit, std::uint32_t frequency) const;
    // Whether the carkit has a band table of its own for (band, direction): the DUT's or the
    // shared one, neither the every-band nor the every-carkit table.
    bool HasCarkitBandTable(int handle, SimRat rat, int band, int direction, int carkit) const;
    // Whether the loss tables of (band a, direction a) and (band b, direction b) of a carkit
    // are one and the same table of the bench file (both found, the same entry).
    bool SameBandTable(int handle, SimRat rat, int carkit, int bandA, int directionA, int bandB,
                       int directionB) const;
    // The sharing DUTs: at most `capacity` written to `handles`; returns the full count.
    unsigned int SharingHandles(int askingHandle, unsigned int* handles,
                                unsigned int capacity) const;

    // What the DUTs did.
    void RecordSwitch(int handle, SimRat rat, int portType, int port);
    void RecordMultiRxSwitch(int handle, SimRat rat, const std::vector<int>& ports);
    // The Rx ports a DUT hears the instrument on after multi-port switches (its own share of a
    // list sent for every sharing DUT), main antenna first; 0 for an antenna without one.
    void SetMultiRxPorts(int handle, SimRat rat, const std::vector<int>& ports);
    // A per-band configuration: the carkit is that of the port switched for the direction,
    // else the band's carkit.
    void ApplyBandLoss(int handle, SimRat rat, int band, int direction,
                       const std::vector<unsigned int>& options);
    // Several Rx connections per band, given by port or by carkit.
    void ApplyMultiRxLossByPorts(int handle, SimRat rat, int band, const std::vector<int>& ports);
    void ApplyLoss(int handle, const ports::AppliedLoss& loss);

    std::optional<ports::PortSwitch> LastSwitch(int handle, SimRat rat) const;
    std::vector<int> LastMultiRxSwitch(int handle, SimRat rat) const;
    std::vector<int> MultiRxPorts(int handle, SimRat rat) const;
    std::optional<ports::AppliedLoss> Applied(int handle, SimRat rat, int direction) const;
    // The port a DUT last switched for a port type (0 when none), and the compensation the
    // instrument applies for it in a direction at a frequency: the loss tables of the carkits
    // the library configured (their mean when several), per band ahead of per carkit; 0 when
    // nothing is configured.
    int SwitchedPort(int handle, SimRat rat, int portType) const;
    // The ports a DUT's downlink leaves the instrument on now: those of its latest Rx switch,
    // single or multi-port, whichever came last; `direction` is the cable-loss direction
    // configured with it (the port type of a single switch, 1 for a multi-port one).
    struct RxConnection {
        std::vector<int> ports;
        int direction = 1;
    };
    RxConnection RxPortsInForce(int handle, SimRat rat) const;
    // `carkitSlot` picks the entry of a main and diversity pair configured together; a longer
    // list compensates `port` (the instrument port the connection leaves on, 0 for none) by the
    // listed car kit wired to it, else by the band's car kit of the direction; a caller that
    // does not know the port (-1) gets the entry at `carkitSlot`.
    double ConfiguredLossDb(int handle, SimRat rat, int direction, std::uint32_t frequency,
                            std::size_t carkitSlot, int port = -1) const;

  private:
    using BandKey = std::tuple<SimRat, int, int>;            // rat, band, port type
    using PortKey = std::tuple<int, SimRat, int, int, int>;  // handle, rat, band, carkit, type
    using LossKey = std::tuple<int, SimRat, int, int, int>;  // handle, rat, band, dir., carkit
    using CarkitLossKey = std::tuple<int, int>;              // direction, carkit
    using DutRatKey = std::tuple<int, SimRat>;               // handle, rat
    using DutRatTypeKey = std::tuple<int, SimRat, int>;      // handle, rat, port type or direction

    double TableLossLocked(int handle, const ports::AppliedLoss& applied, int carkit,
                           std::uint32_t frequency) const;
    const std::vector<ports::LossPoint>* BandTableLocked(int handle, SimRat rat, int band,
                                                         int direction, int carkit) const;
    int PortLocked(int handle, SimRat rat, int band, int carkit, int portType) const;
    // The carkit wired to a DUT's `port` for (rat, band, port type); a diversity switch
    // outside carkit mode uses the main-antenna port of its carkit.
    int CarkitOfPortLocked(int handle, SimRat rat, int band, int portType, int port) const;

    mutable std::mutex m_mutex;
    bool m_carkitMode = false;
    bool m_carkitLossAlways = false;
    std::set<int> m_carkitsWithLoss;
    std::map<BandKey, int> m_bandCarkits;
    std::map<PortKey, int> m_ports;
    std::map<LossKey, std::vector<ports::LossPoint>> m_bandLosses;
    std::map<CarkitLossKey, std::vector<ports::LossPoint>> m_carkitLosses;
    std::optional<std::vector<std::uint32_t>> m_sharingHandles;
    std::map<DutRatKey, ports::PortSwitch> m_lastSwitch;
    std::map<DutRatKey, RxConnection> m_rxInForce;
    std::map<DutRatTypeKey, int> m_switchedPorts;
    std::map<DutRatKey, std::vector<int>> m_lastMultiRxSwitch;
    std::map<DutRatKey, std::vector<int>> m_multiRxPorts;
    std::map<DutRatTypeKey, ports::AppliedLoss> m_applied;
};

}  // namespace quorsim
