#include "handle/item_handle_view.h"

namespace QUORCalibrationLibrary {
namespace {

[[noreturn]] void RefuseAfcSetting(const char* qualifiedName) {
    CQuorErrorStatus status;
    status.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MMRF_AFC, MODE_INDEX_NONE);
    status.SetError(3000, qualifiedName);
    throw status;
}

}  // namespace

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

void IItemHandle::GetMmrfAfcSetting(uint16_t*, uint32_t*, uint32_t*, uint32_t*, uint16_t*) {
    RefuseAfcSetting("QUORCalibrationLibrary::IItemHandle::GetMmrfAfcSetting");
}

void IItemHandle::SetMmrfAfcSetting(const uint16_t*, const uint32_t*, const uint32_t*,
                                    const uint32_t*, const uint16_t*) {
    RefuseAfcSetting("QUORCalibrationLibrary::IItemHandle::SetMmrfAfcSetting");
}

}  // namespace QUORCalibrationLibrary
