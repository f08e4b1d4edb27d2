/*
 * Selects the instrument ports for a GSM or EDGE step test and skips switching when a band stays
 * on the current port. Open sets up the first band and remembers its Tx and Rx ports, which Follow
 * later compares with each band's own, so Open has to run first.
 */
#include "nsft/legacy/gsm/gsm_nsft_ports.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// The port tables count bands from GSM850 at 0.
uint8_t BandIndex(uint32_t band) {
    // Needs a band of at least 1, as 0 would wrap to 255.
    return static_cast<uint8_t>(band - 1);
}

}  // namespace

void GsmNsftPorts::Open(uint32_t firstBand) {
    m_gsm.SwitchAndConfigTxPort(firstBand);
    m_txPort = m_gsm.GetRfPort(m_handleId, BandIndex(firstBand), kGsmPathTx);
    m_gsm.SwitchAndConfigRxPort(kGsmPathRx, firstBand);
    m_rxPort = m_gsm.GetRfPort(m_handleId, BandIndex(firstBand), kGsmPathRx);
}

bool GsmNsftPorts::BroadcastAllowed() {
    // Scans all four bands, whether or not the test has them enabled.
    for (uint32_t band = 1; band <= 4; ++band) {
        if (m_gsm.IsCarkitBypassed(band, kGsmPathRx) ||
            m_gsm.IsCarkitBypassed(band, kGsmPathRxDiversity)) {
            Log(m_handleId, " Disable broadcast flow because bypass is used");
            return false;
        }
    }
    return true;
}

bool GsmNsftPorts::Skipped(uint32_t band) {
    return m_gsm.IsCarkitBypassed(band, kGsmPathTx) || m_gsm.IsCarkitBypassed(band, kGsmPathRx);
}

void GsmNsftPorts::Follow(uint32_t band, bool twoPort, bool broadcast) {
    // With one port, the selection made by Open serves every band.
    if (!twoPort) {
        return;
    }
    if (broadcast) {
        m_gsm.SwitchAndConfigTxPort(band);
        m_gsm.SwitchAndConfigMultipleRxPort(band);
        return;
    }
    // Tx and Rx are compared separately, so one can move alone.
    if (const uint8_t port = m_gsm.GetRfPort(m_handleId, BandIndex(band), kGsmPathTx);
        port != m_txPort) {
        m_gsm.SwitchAndConfigTxPort(band);
        m_txPort = port;
    }
    if (const uint8_t port = m_gsm.GetRfPort(m_handleId, BandIndex(band), kGsmPathRx);
        port != m_rxPort) {
        m_gsm.SwitchAndConfigRxPort(kGsmPathRx, band);
        m_rxPort = port;
    }
}

}  // namespace QUORCalibrationLibrary
