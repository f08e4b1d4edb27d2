#include "items/lte/lte_tx_route_tables.h"

namespace QUORCalibrationLibrary {

LteTxRouteTableV3 ToV3RouteTable(const LteTxRouteTable& table) {
    LteTxRouteTableV3 v3{};
    v3.head = table.head;
    v3.paControl = table.paControl;
    v3.compensation = table.compensation;
    return v3;
}

std::vector<LteTxRouteBatch> ArrangeTxRouteBatches(const std::vector<LteTxRoutePair>& pairs,
                                                   const LteTxRouteBatchLimits& limits) {
    std::vector<LteTxRouteBatch> batches;
    LteTxRouteBatch current;
    uint64_t sum = 0;
    for (const LteTxRoutePair& pair : pairs) {
        const bool fits =
            sum + pair.points <= limits.pointLimit && current.size() < limits.pairLimit;
        if (!fits && !current.empty()) {
            batches.push_back(current);
            current.clear();
            sum = 0;
        }
        current.push_back(pair);
        sum += pair.points;
    }
    if (!current.empty()) {
        batches.push_back(current);
    }
    return batches;
}

std::vector<size_t> SplitTxRouteTableRequests(size_t tables, const LteTxRouteRequestForm& form) {
    std::vector<size_t> requests;
    // A request always takes at least one table, so that every table is sent.
    size_t perRequest =
        form.tableBytes == 0 ? form.tablesPerRequest : form.byteLimit / form.tableBytes;
    if (perRequest > form.tablesPerRequest) {
        perRequest = form.tablesPerRequest;
    }
    if (perRequest == 0) {
        perRequest = 1;
    }
    for (size_t left = tables; left > 0;) {
        const size_t count = left < perRequest ? left : perRequest;
        requests.push_back(count);
        left -= count;
    }
    return requests;
}

}  // namespace QUORCalibrationLibrary
