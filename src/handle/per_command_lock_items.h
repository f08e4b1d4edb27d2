#pragma once
// The item classes that, when several DUTs share an instrument in multi-DUT test mode 3, lock
// the instrument per command rather than for their whole run. The rule is data: the classes
// are named here and compared by type identity with the class an item driver asks about, so
// the handle needs none of the item classes.

#include <typeinfo>

namespace QUORCalibrationLibrary {

// The qualified names of those classes, in namespace QUORCalibrationLibrary.
extern const char* const kPerCommandLockItemClasses[9];

// True when the class is one of them.
bool IsPerCommandLockItem(const std::type_info& itemClass);

}  // namespace QUORCalibrationLibrary
