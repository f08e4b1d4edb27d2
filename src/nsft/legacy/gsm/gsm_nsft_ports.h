#pragma once
// The instrument ports of a GSM/EDGE step test: the first band's Tx and main Rx ports at the
// start, the scan of the bands' Rx car kits that turns the broadcast off when one is bypassed,
// the bands a bypassed Tx or main Rx car kit skips, and, under two-port calibration, a band's
// own ports: all three at once with the broadcast, else each switched only when it changes.

#include <cstdint>

#include "items/base/gsm/gsm_interface.h"

namespace QUORCalibrationLibrary {

class GsmNsftPorts {
  public:
    GsmNsftPorts(IGsmInterface& gsm, uint32_t handleId) : m_gsm(gsm), m_handleId(handleId) {}

    void Open(uint32_t firstBand);
    // False (after its log line) when a band's main or diversity car kit is bypassed.
    bool BroadcastAllowed();
    bool Skipped(uint32_t band);
    void Follow(uint32_t band, bool twoPort, bool broadcast);

  private:
    IGsmInterface& m_gsm;
    uint32_t m_handleId;
    uint8_t m_txPort = 0;
    uint8_t m_rxPort = 0;
};

}  // namespace QUORCalibrationLibrary
