#pragma once
// The three names a calibration-data item gives the operator: its own, its group's and its
// section's. Each out pointer may be null.

namespace QUORCalibrationLibrary {

inline void FillCalDataItemNames(const char** name, const char** group, const char** section,
                                 const char* ownName, const char* groupName,
                                 const char* sectionName) {
    if (name != nullptr) {
        *name = ownName;
    }
    if (group != nullptr) {
        *group = groupName;
    }
    if (section != nullptr) {
        *section = sectionName;
    }
}

}  // namespace QUORCalibrationLibrary
