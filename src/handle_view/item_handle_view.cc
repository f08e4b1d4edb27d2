/*
 * Builds the non-virtual helpers of the item interface on its virtual methods. Report lines hand
 * their variable arguments to the handle's single append method, while selection and version
 * questions go to free functions that read the start record or the WCDMA capability record.
 */
#include "handle_view/item_handle_view.h"

#include "handle_view/gge_item_selection.h"
#include "handle_view/wcdma_item_selection.h"

namespace QUORCalibrationLibrary {

void IItemHandle::ReportLine(const char* section, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The argument list is valid only until va_end, so the append must finish formatting before it
    // returns.
    AppendItemReportLine(false, section, fmt, args);
    va_end(args);
}

void IItemHandle::SummaryLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // True selects the summary part, which takes no section name.
    AppendItemReportLine(true, nullptr, fmt, args);
    va_end(args);
}

bool IItemHandle::IsGgeCalibrationSelected() const {
    return GgeCalibrationSelectedIn(GetStartConfig());
}

bool IItemHandle::IsWcdmaCalibrationSelected() const {
    return WcdmaCalibrationSelectedIn(GetStartConfig());
}

bool IItemHandle::IsWcdmaNsftSelected() const {
    return WcdmaNsftSelectedIn(GetStartConfig());
}

bool IItemHandle::IsWcdmaSelected() const {
    return WcdmaSelectedIn(GetStartConfig());
}

uint32_t IItemHandle::GetWcdmaCalFlowVersion() {
    S_WCDMA_UE_CAPABILITY capability;
    // The version is read through the returned pointer, not from the local record, so the handle
    // must return a non-null one.
    return WcdmaCalFlowVersionOf(*GetWcdmaUeCapability(&capability));
}

uint32_t IItemHandle::GetWcdmaApcVersion() {
    S_WCDMA_UE_CAPABILITY capability;
    return WcdmaApcVersionOf(*GetWcdmaUeCapability(&capability));
}

uint32_t IItemHandle::GetWcdmaFhcVersion() {
    S_WCDMA_UE_CAPABILITY capability;
    return WcdmaFhcVersionOf(*GetWcdmaUeCapability(&capability));
}

uint32_t IItemHandle::GetWcdmaNsftVersion() {
    S_WCDMA_UE_CAPABILITY capability;
    return WcdmaNsftVersionOf(*GetWcdmaUeCapability(&capability));
}

}  // namespace QUORCalibrationLibrary
