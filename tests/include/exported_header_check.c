/* The exported interface must serve a C caller: this file is compiled as C11 with warnings as
 * errors, so a C++-only construct in the headers breaks the build. */
#include "QUORCalibrationLibrary.h"

static int32_t QUORCAL_CALL OnReport(void* context, S_REPORT_ITEM_T* row) {
    (void)context;
    return row->result;
}

static int32_t QUORCAL_CALL OnCarkit(void* context, S_CalibrationLibraryCarkitCallBackParam_T* p) {
    (void)context;
    return p->carkit;
}

int quorcal_exported_header_check(void) {
    S_START_CONFIG start = {0};
    S_CalibrationLibraryCarkitCallBackParamArray_T carkits = {0};
    QUORCalibrationLibrary_Report_CallBack report = &OnReport;
    QUORCalibrationLibrary_SwitchCarkitHandler carkit = &OnCarkit;
    (void)start;
    (void)carkits;
    (void)report;
    (void)carkit;
    return (int)sizeof(S_REPORT_ITEM_T);
}
