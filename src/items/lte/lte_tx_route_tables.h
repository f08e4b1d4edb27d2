#pragma once
// The route-table mechanism of the carrier-aggregation Tx power items, shared by their
// generations and parameterised by the generation's record form and limits:
// - a second-generation route table in the third generation's form (the VM arrays left out);
// - a band's (route, path kind) pairs in instrument batches: a pair joins the current batch
//   while the batch's points stay within the instrument's point limit and the batch holds
//   fewer pairs than a band plan has Tx entries (16 in the second generation, 12 in the third
//   and fifth), else it starts the next batch; a pair above the point limit is a batch alone;
// - the tables of a write in requests: a request takes tables while it holds fewer than its
//   table count and their bytes stay within its byte limit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/quor_core_lte_tx_route_records.h"

namespace QUORCalibrationLibrary {

LteTxRouteTableV3 ToV3RouteTable(const LteTxRouteTable& table);

struct LteTxRoutePair {
    uint16_t route = 0;
    uint8_t kind = 0;     // Tx path kind 0..3
    uint32_t points = 0;  // the pair's points over all its sub-bands
};
using LteTxRouteBatch = std::vector<LteTxRoutePair>;

struct LteTxRouteBatchLimits {
    uint32_t pointLimit;
    size_t pairLimit;
};
inline constexpr size_t kLteTxV2EntriesPerBand = 16;
inline constexpr size_t kLteTxV3EntriesPerBand = 12;

std::vector<LteTxRouteBatch> ArrangeTxRouteBatches(const std::vector<LteTxRoutePair>& pairs,
                                                   const LteTxRouteBatchLimits& limits);

struct LteTxRouteRequestForm {
    size_t tableBytes;
    size_t tablesPerRequest;
    size_t byteLimit;
};
inline constexpr LteTxRouteRequestForm kLteTxRouteRequestV2{sizeof(LteTxRouteTable), 32, 52100};
inline constexpr LteTxRouteRequestForm kLteTxRouteRequestV3{sizeof(LteTxRouteTableV3), 32, 51200};

// The number of tables of each request, in order; none for no table.
std::vector<size_t> SplitTxRouteTableRequests(size_t tables, const LteTxRouteRequestForm& form);

}  // namespace QUORCalibrationLibrary
