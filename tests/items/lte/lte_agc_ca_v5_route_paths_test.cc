// The fifth CA generation's route path bytes as the phone's Rx route records give them.

#include "items/lte/lte_agc_ca_v5_route_paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

// Appends a record with its band and route and the given bytes at their offsets.
void AddRecord(std::vector<uint8_t>* table, size_t size, uint16_t band, uint16_t route,
               const std::vector<std::pair<size_t, uint8_t>>& fields) {
    const size_t at = table->size();
    table->resize(at + size, 0);
    (*table)[at] = static_cast<uint8_t>(band);
    (*table)[at + 1] = static_cast<uint8_t>(band >> 8);
    (*table)[at + 2] = static_cast<uint8_t>(route);
    (*table)[at + 3] = static_cast<uint8_t>(route >> 8);
    for (const auto& [offset, value] : fields) {
        (*table)[at + offset] = value;
    }
}

void ExpectPath(const int8_t (&entry)[3], int main, int diversity) {
    EXPECT_EQ(entry[0], main);
    EXPECT_EQ(entry[1], diversity);
    EXPECT_EQ(entry[2], main);
}

TEST(LteCaV5RoutePathsTest, Type1AndType2RecordsGiveEachPathItsBytes) {
    std::vector<uint8_t> type1;
    std::vector<uint8_t> type2;
    AddRecord(&type1, 58, 1, 861, {{40, 7}, {41, 8}, {42, 3}, {43, 4}, {44, 5}});
    AddRecord(&type1, 58, 3, 10, {{40, 9}, {41, 9}, {42, 1}, {43, 1}, {44, 6}});
    AddRecord(&type2, 60, 3, 10, {{39, 1}, {40, 2}, {41, 0}, {42, 0xFF}, {43, 2}, {44, 3}});
    auto paths = std::make_unique<LteCaV5RoutePaths>();
    EXPECT_TRUE(FillLteCaV5RoutePaths(type1, type2, paths.get()).empty());
    ExpectPath(paths->attribute[861], 7, 8);
    ExpectPath(paths->elnaType[861], 3, 4);
    ExpectPath(paths->stepTableIndex[861], 5, 5);  // one index for both paths of a type-1 route
    // The type-2 record of route 10 replaces its type-1 record.
    ExpectPath(paths->attribute[10], 1, 2);
    ExpectPath(paths->elnaType[10], 0, -1);
    ExpectPath(paths->stepTableIndex[10], 2, 3);
}

TEST(LteCaV5RoutePathsTest, TablesEndAtBandZeroAtTheirBytesAndSkipRoutesBeyondTheRecords) {
    std::vector<uint8_t> type1;
    AddRecord(&type1, 58, 1, 862, {{42, 4}});
    AddRecord(&type1, 58, 1, 2, {{42, 4}});
    AddRecord(&type1, 58, 0, 3, {{42, 4}});
    AddRecord(&type1, 58, 1, 4, {{42, 4}});
    std::vector<uint8_t> type2;
    AddRecord(&type2, 60, 1, 5, {{41, 3}});
    AddRecord(&type2, 60, 1, 6, {{41, 3}});
    type2.resize(type2.size() - 1);  // the last record is cut short
    auto paths = std::make_unique<LteCaV5RoutePaths>();
    EXPECT_EQ(FillLteCaV5RoutePaths(type1, type2, paths.get()), std::vector<uint16_t>{862});
    ExpectPath(paths->elnaType[2], 4, 0);
    ExpectPath(paths->elnaType[3], 0, 0);
    ExpectPath(paths->elnaType[4], 0, 0);
    ExpectPath(paths->elnaType[5], 3, 0);
    ExpectPath(paths->elnaType[6], 0, 0);
}

TEST(LteCaV5RoutePathsTest, NoMoreThanTheCapabilitysRecordCountIsRead) {
    std::vector<uint8_t> type1;
    for (uint16_t k = 0; k <= 450; ++k) {
        AddRecord(&type1, 58, 1, k, {{42, 2}});
    }
    auto paths = std::make_unique<LteCaV5RoutePaths>();
    EXPECT_TRUE(FillLteCaV5RoutePaths(type1, {}, paths.get()).empty());
    EXPECT_EQ(paths->elnaType[449][0], 2);
    EXPECT_EQ(paths->elnaType[450][0], 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
