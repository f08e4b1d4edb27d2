#pragma once
// The one place through which an item connects the DUT to the test instrument for one RAT.
// Given a band, a port type and a carkit it resolves the carkit and the instrument port
// through the instrument library, tells the tester application which carkit must be routed to
// which port (the caller's carkit-switch handler, raised before the instrument is switched),
// switches the port and applies the cable loss of the connection, per band or per carkit as
// the instrument library is configured. It also reads back cable-loss offsets and switches
// the Rx ports of all DUTs sharing one instrument in one step.
//
// Every failure is written into the owning item's status object, logged as an error line and
// thrown as a copy of it. Nothing is undone after a failure. The class holds no lock and no
// table of its own: all port and cable-loss knowledge lives in the instrument library; which
// call each RAT uses is the row of rf_port_rat_calls.h.

#include <cstdint>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "foundation/ports/rf_port_owner.h"
#include "foundation/ports/rf_port_rat_calls.h"
#include "foundation/status/quor_status.h"
#include "platform/instrument_port_records.h"

namespace QUORCalibrationLibrary {

// Port types: the antenna a connection serves.
enum E_RF_PORT_TYPE : uint8_t {
    RF_PORT_TYPE_TX = 0,
    RF_PORT_TYPE_RX = 1,   // main antenna ("RXM" in logs)
    RF_PORT_TYPE_RXD = 2,  // diversity antenna
};

// Carkit 14 asks the instrument library for the carkit of the band and port type; -1 means
// none where two carkits are given. 0 to 13 are carkits.
constexpr int8_t kCarkitFromInstrument = 14;
constexpr int8_t kNoCarkit = -1;

class CRfPortHandleClass {
  public:
    // The owner may be null: then no handler is raised for single-port switches. For LTE the
    // owner's modem generation decides once whether the legacy calls without carkit are used
    // (generation 93 or lower, or invalid).
    CRfPortHandleClass(uint32_t handleId, E_RAT_INDEX_T rat, IRfPortOwner* owner,
                       CQuorErrorStatus* status);
    // Without an owner; never legacy.
    CRfPortHandleClass(uint32_t handleId, E_RAT_INDEX_T rat, CQuorErrorStatus* status);

    // The given carkit, or for 14 the instrument library's carkit of (band, port type).
    int8_t GetRfCarkit(uint16_t band, uint8_t portType, int8_t carkit);
    // The instrument port of the carkit for any DUT's handle id; never 0.
    uint8_t GetRfPort(uint32_t handleId, uint16_t band, uint8_t portType, int8_t carkit);

    void SwitchPort(uint16_t band, uint8_t portType, int8_t carkit);
    void SwitchTxPort(uint16_t band, int8_t carkit);
    void SwitchRxPort(uint16_t band, int8_t carkit, bool rxd);
    // Raises the handler with one entry, then switches (GPS, WIFI and BT switch nothing).
    void SwitchPortAndRaiseCallback(uint8_t portType, uint8_t instrumentPort, int8_t carkit);

    // Switch, then the cable loss: per carkit in carkit mode (option 1 is the skip flag),
    // otherwise per band with both options passed through.
    void SwitchTxPortAndConfigCableLoss(uint16_t band, int8_t carkit, uint8_t option1,
                                        uint8_t option2);
    void SwitchRxPortAndConfigCableLoss(uint16_t band, int8_t carkit, uint8_t option1,
                                        uint8_t option2, bool rxd);
    // Direction 0 TX, 1 RX, 2 RXD.
    void ConfigCableLossByBand(uint16_t band, uint8_t direction, uint8_t option1, uint8_t option2);
    // Direction 0 TX, 1 RX; configures only when the instrument library always wants the
    // carkit loss, or has one for the carkit and skip is false.
    void ConfigCableLossByCarkit(int8_t carkit, uint8_t direction, bool skip);

    void SwitchMultiRxPorts(RfPortList list);
    // Raises {main, RX, first port} and {diversity, RXD, second port}, then switches.
    void SwitchMultiRxPortsWithCallback(RfPortList list, int8_t mainCarkit, int8_t diversityCarkit);
    // This DUT's main and diversity Rx ports in one switch.
    void SwitchRxPortBroadcast(uint16_t band, int8_t mainCarkit, int8_t diversityCarkit);
    // The Rx ports of every DUT sharing the instrument in one switch. Each DUT's handler gets
    // only that DUT's entries; carkits outside 0 to 13 add none.
    void SwitchRxPortBroadcastForMultiDutsContext(uint16_t band, int8_t mainCarkit,
                                                  int8_t diversityCarkit);
    // Hands each entry of the record to the handler registered for handleId; without a handler
    // nothing happens.
    void RaiseRfSwitchMultiPortsCallback(
        uint32_t handleId, const S_CalibrationLibraryCarkitCallBackParamArray_T* record);

    // GSM and WCDMA: the cable loss of several Rx ports in one call.
    void ConfigRxBroadcastCableLoss(uint16_t band, RfPortList list);
    // Per carkit in carkit mode, else LTE and NR: several Rx carkits in one call.
    void ConfigRxBroadcastCableLoss(uint16_t band, CarkitList list);
    // The CarkitList form over those of the two carkits that are not -1.
    void ConfigRxBroadcastCableLossForCarkits(uint16_t band, int8_t mainCarkit,
                                              int8_t diversityCarkit);
    // Per carkit in carkit mode, else one averaged loss over all listed carkits (LTE, NR).
    void ConfigMultiCarkitAvgCableLoss(uint16_t band, CarkitList txList, CarkitList rxList,
                                       uint8_t option);

    // The configured cable loss in dB at a frequency in 100 kHz.
    double GetTxCableLossOffsetByCarkitIdx(uint16_t band, uint32_t frequency, int8_t carkit,
                                           int8_t selector);
    double GetRxCableLossOffsetByCarkitIdx(uint16_t band, uint32_t frequency, int8_t carkit,
                                           int8_t selector);

    // Whether the instrument's ports are mapped by carkit; a failed query fails 5005 naming it.
    bool IsCarkitMode();

  private:
    bool CarkitModeOf(uint32_t handleId);
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);
    [[noreturn]] void FailInvalidRat(const char* method);
    // The column of this RAT's row; a RAT without the call fails as an invalid RAT.
    template <typename Column>
    Column RatCall(const char* method, Column RfPortRatCalls::*column);
    // Fails with the code and the command detail of the call when its result is not 0.
    void CheckResult(const char* method, int32_t code, const char* call, int result);
    void ConfigCableLossAfterSwitch(uint16_t band, uint8_t portType, int8_t carkit, uint8_t option1,
                                    uint8_t option2);
    double GetCableLossOffset(const char* method, uint16_t band, uint8_t direction,
                              uint32_t frequency, int8_t carkit, int8_t selector);

    uint32_t m_handleId;
    IRfPortOwner* m_owner;
    CQuorErrorStatus* m_status;
    // The instrument calls of the RAT (null for a RAT without ports).
    const RfPortRatCalls* m_calls;
};

}  // namespace QUORCalibrationLibrary
