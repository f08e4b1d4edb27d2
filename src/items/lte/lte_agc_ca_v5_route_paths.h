#pragma once
// The fifth CA generation's per-route path bytes: the attribute, the eLNA type and the index of
// the cell-power step table of each route's main path, diversity path and both paths together,
// as the phone's Rx route records report them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

// Route numbers 0 to 861 have a path-loss record.
constexpr size_t kLteCaV5Routes = 862;
// The capability's Rx route records: so many of so many bytes; band number 0 ends a table.
constexpr size_t kLteCaV5Type1RouteRecords = 450;
constexpr size_t kLteCaV5Type1RouteRecordBytes = 58;
constexpr size_t kLteCaV5Type2RouteRecords = 350;
constexpr size_t kLteCaV5Type2RouteRecordBytes = 60;
// Where the records start in the CA configuration area; each begins {u16 band number; u16
// route; u16 antenna-path bit mask}.
constexpr size_t kLteCaV5Type1RouteRecordsAt = 3700;
constexpr size_t kLteCaV5Type2RouteRecordsAt = 29800;
constexpr size_t kLteCaV5RouteRecordPathMaskAt = 4;

// Indexed [route][path selector]: 0 main, 1 diversity, 2 both (the main path's value).
struct LteCaV5RoutePaths {
    int8_t attribute[kLteCaV5Routes][3] = {};
    int8_t elnaType[kLteCaV5Routes][3] = {};
    int8_t stepTableIndex[kLteCaV5Routes][3] = {};
};

// Fills the tables from the type-1 records, then the type-2 records (a later record of a route
// replaces an earlier one); a table shorter than its records ends where its bytes end. Returns
// the route numbers beyond the tables, which keep no path bytes.
std::vector<uint16_t> FillLteCaV5RoutePaths(const std::vector<uint8_t>& type1Records,
                                            const std::vector<uint8_t>& type2Records,
                                            LteCaV5RoutePaths* paths);

}  // namespace QUORCalibrationLibrary
