#include "nsft/lte_nr/lte_nr_route_rules.h"

#include <algorithm>

namespace QUORCalibrationLibrary {

uint32_t StepDirectionOf(uint32_t listModeActionType) {
    switch (listModeActionType) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            return kStepDirectionTx;
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
        case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
        case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT:
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
        case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
        case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
            return kStepDirectionRx;
        default:
            return kStepNoDirection;
    }
}

bool IsOutsidePathRange(bool inKhz, uint32_t frequency, uint32_t lowerKhz, uint32_t upperKhz) {
    // Widened first: a 100 kHz figure past 42.9 GHz would wrap in 32 bits.
    const uint64_t khz = inKhz ? frequency : static_cast<uint64_t>(frequency) * 100u;
    return khz < lowerKhz || khz > upperKhz;
}

std::optional<float> SegmentMaxPower(uint32_t bandwidthMhz, uint16_t segmentCount,
                                     const std::vector<uint32_t>& upperBoundsKhz,
                                     const std::vector<uint16_t>& powers32thDb) {
    const size_t count =
        std::min<size_t>({segmentCount, upperBoundsKhz.size(), powers32thDb.size()});
    const uint64_t bandwidthKhz = static_cast<uint64_t>(bandwidthMhz) * 1000u;
    for (size_t i = 0; i < count; ++i) {
        if (bandwidthKhz <= upperBoundsKhz[i]) {
            return static_cast<float>(powers32thDb[i]) / 32.0f;
        }
    }
    return std::nullopt;
}

std::optional<TxTriggerChoice> ChooseTxTriggerRoute(
    const std::map<uint16_t, uint16_t>& pseudoTRxRoutes,
    const std::vector<RouteTableEntry>& txRouteTable, const std::vector<uint8_t>& bypassed,
    uint16_t band, uint16_t rxRoute, const std::function<uint8_t(uint16_t)>& txCarkitOf) {
    auto usable = [&](uint16_t route, TxTriggerChoice* choice) {
        const uint8_t carkit = txCarkitOf(route);
        if (std::find(bypassed.begin(), bypassed.end(), carkit) != bypassed.end()) {
            return false;
        }
        *choice = TxTriggerChoice{route, carkit};
        return true;
    };
    TxTriggerChoice choice;
    const auto partner = pseudoTRxRoutes.find(rxRoute);
    if (partner != pseudoTRxRoutes.end() && usable(partner->second, &choice)) {
        return choice;
    }
    for (const bool sameBand : {true, false}) {
        for (const RouteTableEntry& entry : txRouteTable) {
            if ((entry.band == band) != sameBand) {
                continue;
            }
            for (const uint16_t route : entry.testPaths) {
                if (usable(route, &choice)) {
                    return choice;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

std::vector<uint8_t> RxStepMasks(bool broadcast, bool rxmBypassed, bool rxdBypassed,
                                 int32_t antMask) {
    const bool main = (antMask & 1) != 0;
    const bool diversity = (antMask & 2) != 0;
    if (broadcast) {
        if ((rxmBypassed && !diversity) || (rxdBypassed && !main)) {
            return {};
        }
        return {static_cast<uint8_t>(rxdBypassed ? 1 : (rxmBypassed ? 2 : antMask))};
    }
    std::vector<uint8_t> masks;
    if (!rxmBypassed && main) {
        masks.push_back(1);
    }
    if (!rxdBypassed && diversity) {
        masks.push_back(2);
    }
    return masks;
}

}  // namespace QUORCalibrationLibrary
