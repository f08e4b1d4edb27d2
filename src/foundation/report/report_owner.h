#pragma once
// What a report manager and its builder need of the DUT's handle: the id its log lines go
// under, the caller's report callback and the two report files. The handle layer sits above
// the report layer and implements this interface.

#include <cstdint>
#include <string>

#include "QUORCalibrationLibraryTypes.h"

namespace QUORCalibrationLibrary {

class IReportOwner {
  public:
    virtual ~IReportOwner() = default;

    // The id of the owner handle, under which builder errors and section changes are logged.
    virtual uint32_t GetReportHandleId() const = 0;
    // True while the caller has a report callback registered with the handle.
    virtual bool HasReportCallback() const = 0;
    // Hands one finished record to the caller's report callback; never throws.
    virtual void AddStructuralReport(const S_REPORT_ITEM_T* row) = 0;
    // Appends one finished line under the section to the main part of the first report file.
    virtual void AddReportLine(const std::string& section, const std::string& line) = 0;
    // Appends one finished line under the section to the main part of the second report file.
    virtual void AddVelmarionReportLine(const std::string& section, const std::string& line) = 0;
};

}  // namespace QUORCalibrationLibrary
