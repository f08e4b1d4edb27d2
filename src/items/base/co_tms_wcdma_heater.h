#pragma once
// The co-TMS items' WCDMA PA heater: a high-power DPCH transmission at the centre of the
// heater band's uplink that warms the phone while the item waits between two points. The
// phone's WCDMA Tx is prepared first (its fixed-gain index or low-power calibration, its CAP
// ID); generations 2 to 4 transmit with the DPCH command inside the UBIN mode, 5 to 7 with the
// V7 DPCH command, which also carries the power. The transmission ends with the WCDMA test
// stop.

#include <cstdint>
#include <memory>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

// Whether the phone's WCDMA capability has the band (1 to 32).
bool IsCoTmsWcdmaHeaterBandSupported(IItemHandle& owner, uint16_t band);

class CoTmsWcdmaHeater {
  public:
    // Prepares the phone (each refused command fails through `calls`) and keeps the request
    // of the generation (2 to 7) for the band at the power in dBm.
    void Prepare(IItemHandle& owner, const CheckedCalls& calls, uint32_t handleId,
                 uint8_t generation, uint16_t band, double powerDbm, uint16_t afcDac,
                 uint32_t capId);
    bool Prepared() const { return m_request != nullptr; }
    // Puts the DPCH on air. The phone must answer 0 and a confirm status other than 0; else
    // the status is set to 4001 with the command and thrown. The error line names
    // `lineCommand` where the item gives one (its line names one command for every
    // generation), else the command used.
    void Start(uint32_t handleId, CQuorErrorStatus& status, const char* lineCommand = nullptr);
    // Leaves the UBIN mode (a refusal is only logged), stops the WCDMA test through `calls`
    // and lets the phone settle.
    void Stop(const CheckedCalls& calls, uint32_t handleId);
    void Release() { m_request.reset(); }
    const WcdmaTxDpchRequest* Request() const { return m_request.get(); }

  private:
    std::unique_ptr<WcdmaTxDpchRequest> m_request;
    bool m_v7 = false;
};

}  // namespace QUORCalibrationLibrary
