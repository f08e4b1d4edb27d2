#include "items/lte/lte_agc_ca_v5_route_paths.h"

namespace QUORCalibrationLibrary {

namespace {

// Where a record table keeps its fields.
struct RouteRecordLayout {
    size_t records;
    size_t bytes;
    size_t attributeMain;
    size_t attributeDiversity;
    size_t elnaMain;
    size_t elnaDiversity;
    size_t indexMain;
    size_t indexDiversity;
};

constexpr RouteRecordLayout kType1{
    kLteCaV5Type1RouteRecords, kLteCaV5Type1RouteRecordBytes, 40, 41, 42, 43, 44, 44};
constexpr RouteRecordLayout kType2{
    kLteCaV5Type2RouteRecords, kLteCaV5Type2RouteRecordBytes, 39, 40, 41, 42, 43, 44};

uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void Set(int8_t (&entry)[3], uint8_t main, uint8_t diversity) {
    entry[0] = static_cast<int8_t>(main);
    entry[1] = static_cast<int8_t>(diversity);
    entry[2] = static_cast<int8_t>(main);
}

void FillFrom(const std::vector<uint8_t>& records, const RouteRecordLayout& layout,
              LteCaV5RoutePaths* paths, std::vector<uint16_t>* beyond) {
    for (size_t k = 0; k < layout.records && (k + 1) * layout.bytes <= records.size(); ++k) {
        const size_t at = k * layout.bytes;
        if (U16At(records, at) == 0) {
            return;
        }
        const uint16_t route = U16At(records, at + 2);
        if (route >= kLteCaV5Routes) {
            beyond->push_back(route);
            continue;
        }
        Set(paths->attribute[route], records[at + layout.attributeMain],
            records[at + layout.attributeDiversity]);
        Set(paths->elnaType[route], records[at + layout.elnaMain],
            records[at + layout.elnaDiversity]);
        Set(paths->stepTableIndex[route], records[at + layout.indexMain],
            records[at + layout.indexDiversity]);
    }
}

}  // namespace

std::vector<uint16_t> FillLteCaV5RoutePaths(const std::vector<uint8_t>& type1Records,
                                            const std::vector<uint8_t>& type2Records,
                                            LteCaV5RoutePaths* paths) {
    std::vector<uint16_t> beyond;
    FillFrom(type1Records, kType1, paths, &beyond);
    FillFrom(type2Records, kType2, paths, &beyond);
    return beyond;
}

}  // namespace QUORCalibrationLibrary
