#pragma once
// The phone's request of one NR FR2 list-mode command: one 568-byte entry per sequencer step
// (the sync transmission and reception, measured PUSCHs, RSSI and sensitivity receptions,
// TX configuration updates, frequency changes and the end), and the steps the phone confirms,
// in entry order. TX starts and stops are the instrument's; they give no entry.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "nsft/nr_fr2/nr_fr2_list_settings.h"
#include "platform/quor_core_nr_fr2_list_records.h"

namespace QUORCalibrationLibrary {

struct Fr2ListRequestInputs {
    uint32_t handleId = 0;  // for the SCS and bandwidth conversions' log lines
    const std::map<Fr2PortPair, Fr2ListTxCase>* txSyncCases = nullptr;
    const std::map<Fr2PortPair, Fr2ListRxCase>* rxSyncCases = nullptr;
    const std::list<Fr2AwvSetting>* awvs = nullptr;
    uint16_t rxMeasurementCount = 0;
};

struct Fr2ListRequest {
    Fr2SfftListHeader header{};
    std::vector<Fr2SfftListEntry> entries;
    std::vector<ListModeStepInfo> reporting;  // one confirm each, in entry order
};

// Builds the request of `command`, run on the port pair of its action. 1 with the status
// filled (3000) when a sync case, an AWV or a power step is missing, a case asks for RX AWV
// training or an entry's action is unknown; the lines of a failure go to `errors`.
int BuildFr2ListRequest(const ListModeCommand& command, const TestAction& action,
                        const Fr2ListRequestInputs& inputs, CQuorErrorStatus& status,
                        Fr2ListRequest& request, std::vector<std::string>* errors);

// The phone's list timing: the frequency switch time and the TX step width, whole ms.
Fr2SfftListTiming MakeFr2ListTiming(const ListModeTimingInfo& timing);

}  // namespace QUORCalibrationLibrary
