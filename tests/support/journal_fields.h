#pragma once
// What the bench heard: the argument fields of each call of one function, oldest first.

#include <string>
#include <vector>

#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

inline std::vector<std::string> FieldsOfCalls(const std::string& function, int handle) {
    std::vector<std::string> fields;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == function) {
            fields.push_back(entry.fields);
        }
    }
    return fields;
}

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
