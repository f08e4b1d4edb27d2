#include "handle/item_handle_view.h"

namespace QUORCalibrationLibrary {

void IItemHandle::ReportLine(const char* section, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendItemReportLine(false, section, fmt, args);
    va_end(args);
}

void IItemHandle::SummaryLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendItemReportLine(true, nullptr, fmt, args);
    va_end(args);
}

}  // namespace QUORCalibrationLibrary
