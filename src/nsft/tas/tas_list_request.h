#pragma once
// The phone's request for one TAS list-mode command: the units of its layout, then each
// step's parameter record at its offset (every record at the full size of its type, the rest
// zero). A value rule over the command and its test cases, tested without the bench.

#include <cstdint>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nsft/tas/tas_list_plan.h"
#include "nsft/tas/tas_requests.h"

namespace QUORCalibrationLibrary {

struct TasListRequestContext {
    TasRequestSettings settings;
    uint8_t rxMeasCount = 1;  // "RX Measurement Count"
    // The power a Tx step is sent at: its target, or its route's maximum for the 999 marker;
    // none when the route's maximum is unknown.
    std::function<std::optional<double>(const ListModeStepInfo&, const TxTestStepCfg&)> targetDbm;
    // LTE: the band of the path a dummy uplink's route lies on.
    std::function<uint16_t(uint32_t route)> pathBand;
};

struct TasListRequest {
    TasListRequestLayout layout;  // error 3000 when the request cannot be built
    std::vector<uint8_t> bytes;
    // The debug print of the request: each unit, then the record it points at, as sent.
    std::vector<std::string> lines;
};

TasListRequest BuildTasListRequest(const TasListRatRow& rat, const TasListTiming& timing,
                                   const TasListRequestContext& context,
                                   const ListModeCommand& command);

}  // namespace QUORCalibrationLibrary
