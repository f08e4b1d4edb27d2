#pragma once
// Status codes: progress notices and legacy failure codes of the whole library. Each code has
// a fixed record in the status-code table (handle/status_codes/status_code_table.h); a failure
// code is also thrown as a plain value and caught by the exports, which report it through the
// handle. Names follow E_QUORCalibrationLibrary_STATUS_<what>; code that needs a code without
// a name here uses its number.

#include <cstdint>

enum E_QUORCalibrationLibrary_STATUS_CODE : uint32_t {
    E_QUORCalibrationLibrary_STATUS_SUCCESS = 0,
    E_QUORCalibrationLibrary_STATUS_LIBRARY_INITIALIZATION_FAILED = 1,
    E_QUORCalibrationLibrary_STATUS_INVALID_CALIBRATION_HANDLE = 2,
    E_QUORCalibrationLibrary_STATUS_CREATE_LOG_FILE_FAILED = 3,
    E_QUORCalibrationLibrary_STATUS_CREATE_REPORT_FILE_FAILED = 4,
    E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER = 14,
    E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION = 30,
    E_QUORCalibrationLibrary_STATUS_UNDEFINED_ERROR_CODE = 65536,
};
