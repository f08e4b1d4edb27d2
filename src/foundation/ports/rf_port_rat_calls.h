#pragma once
// The instrument-library calls each RAT uses for its ports and cable losses, one row per RAT.
// CRfPortHandleClass walks the row of its RAT instead of asking the RAT at every step; a call
// a RAT does not have is null in its row and refused as an invalid RAT by the caller. LTE has
// two rows: modem generations up to 93 use the older calls without carkit.

#include <cstdint>

#include "foundation/status/status_tables.h"
#include "platform/instrument_port_records.h"

namespace QUORCalibrationLibrary {

// One call of the binding layer under the name its failures are reported with.
template <typename Fn>
struct RfPortNamedCall {
    Fn call;
    const char* name;
};

struct RfPortRatCalls {
    using CarkitLookup = int (*)(int handleId, unsigned int band, unsigned int portType,
                                 int carkit);
    using PortLookup = int (*)(int handleId, unsigned int band, unsigned int portType, int carkit);
    using PortSwitch = int (*)(int handleId, unsigned int portType, unsigned int port);
    using BandLoss = int (*)(int handleId, unsigned int band, unsigned int direction,
                             unsigned int option1, unsigned int option2);
    using MultiRxSwitch = int (*)(int handleId, RfPortList list);
    using MultiRxPortLoss = int (*)(int handleId, unsigned int band, RfPortList list);
    using MultiRxCarkitLoss = int (*)(int handleId, unsigned int band, CarkitList list);
    using AverageLoss = int (*)(int handleId, unsigned int band, CarkitList txList,
                                CarkitList rxList, unsigned int option);
    // Writes the loss in dB; answers 0 or the failing call's result.
    using LossOffset = int (*)(int handleId, unsigned int band, unsigned int direction,
                               unsigned int frequency, int selector, int carkit, double* loss);

    E_RAT_INDEX_T rat;
    bool legacy;
    // GPS, WIFI and BT: the connectivity instrument calls route their ports themselves.
    bool routesOwnPorts;
    // The port lookup knows a separate diversity port only in carkit mode.
    bool diversityPortOnlyInCarkitMode;
    CarkitLookup getRfCarkit;
    PortLookup getRfPort;
    RfPortNamedCall<PortSwitch> switchRfPort;
    RfPortNamedCall<BandLoss> configCableLoss;
    RfPortNamedCall<MultiRxSwitch> switchMultiRxPorts;
    RfPortNamedCall<MultiRxPortLoss> configMultiRxPortLoss;
    RfPortNamedCall<MultiRxCarkitLoss> configMultiRxCarkitLoss;
    RfPortNamedCall<AverageLoss> configMultiCarkitAvgCableLoss;
    RfPortNamedCall<LossOffset> getCableLossOffsetByBand;
};

// The row of the RAT (legacy selects the older LTE row), or null for a RAT without ports.
const RfPortRatCalls* FindRfPortRatCalls(E_RAT_INDEX_T rat, bool legacy);

}  // namespace QUORCalibrationLibrary
