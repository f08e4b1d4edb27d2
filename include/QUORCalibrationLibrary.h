#pragma once
// The exported interface of the calibration library: the functions a tester application
// calls, the records it passes and receives, and the callback types.

#include <stdint.h>
#include <wchar.h>

// The calling convention of every export and callback: the standard Windows convention
// there, nothing elsewhere.
#if defined(_WIN32)
#define QUORCAL_CALL __stdcall
#else
#define QUORCAL_CALL
#endif

#if defined(__cplusplus)
#define QUORCAL_EXTERN_C extern "C"
#else
#define QUORCAL_EXTERN_C extern
#endif

#if defined(_WIN32)
#define QUORCAL_API QUORCAL_EXTERN_C __declspec(dllexport)
#else
#define QUORCAL_API QUORCAL_EXTERN_C __attribute__((visibility("default")))
#endif

#include "QUORCalibrationLibraryCalData.h"
#include "QUORCalibrationLibraryRuns.h"
#include "QUORCalibrationLibraryStart.h"
#include "QUORCalibrationLibraryTypes.h"

/* Every log line of the handle, with its time stamp and level tag. */
typedef void(QUORCAL_CALL* QUORCalibrationLibrary_LOG_CallBack)(const char* line);
/* The same with the user context of the DUT. */
typedef void(QUORCAL_CALL* QUORCalibrationLibrary_MT_LOG_CallBack)(const char* line,
                                                                   uint32_t userContext);
/* Every status code reported for the handle, by value. */
typedef void(QUORCAL_CALL* QUORCalibrationLibrary_STATUS_CallBack)(S_STATUS_RECORD status);
/* Every status code with the user context in its first four bytes. */
typedef void(QUORCAL_CALL* QUORCalibrationLibrary_MT_STATUS_CallBack)(S_MT_STATUS_RECORD* status);
/* Every error status; the record is the library's and valid only during the call. */
typedef void(QUORCAL_CALL* QUOR_Status_Callback)(S_ERROR_STATUS_RECORD* status);
/* Every log line and error status as one record; its text is valid only during the call. */
typedef void(QUORCAL_CALL* QUORCalibrationLibrary_LogIntegration_CallBack)(
    S_LOG_INTEGRATION_RECORD record);
/* Every structured result row; the row is valid only during the call. */
typedef int32_t(QUORCAL_CALL* QUORCalibrationLibrary_Report_CallBack)(void* context,
                                                                      struct S_REPORT_ITEM_T* row);
/* Called once per routing request before the instrument is switched; negative for failure. */
typedef int32_t(QUORCAL_CALL* QUORCalibrationLibrary_SwitchCarkitHandler)(
    void* context, struct S_CalibrationLibraryCarkitCallBackParam_T* param);

/* Life cycle. Handle ids are 0 to 31; an id of 32 or more fails without touching any handle. */

/* Occupies the slot and builds the version texts; 0 success, 1 failure (also for a slot in
 * use). */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_Init(uint32_t handleId);
/* Closes the handle's files and frees the slot; 0 for every id below 32. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_DeInit(uint32_t handleId);

/* Callbacks. Each returns 0, or 1 for an id of 32 or more (nothing stored). The status, report
 * and carkit callbacks are cleared when a start occupies a free slot: register them after
 * QUORCalibrationLibrary_Init. The log-line and log-integration callbacks survive. */

/* Single-thread log-line callback; clears the multi-thread one. */
QUORCAL_API int32_t QUORCAL_CALL
QUORCalibrationLibrary_RegisterCallBack(uint32_t handleId, QUORCalibrationLibrary_LOG_CallBack fn);
/* Multi-thread log-line callback; clears the single-thread one. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBackForMultiThread(
    uint32_t handleId, QUORCalibrationLibrary_MT_LOG_CallBack fn);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(
    uint32_t handleId, void* context, QUORCalibrationLibrary_SwitchCarkitHandler fn);
/* Error-record callback; also sets the user context given back to the multi-thread callbacks. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StatusCallBackRegister(
    uint32_t handleId, uint32_t userContext, QUOR_Status_Callback fn);
/* Single-thread status callback; clears the multi-thread one. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(
    uint32_t handleId, QUORCalibrationLibrary_STATUS_CallBack fn);
/* Multi-thread status callback and user context; clears the single-thread one. Only for a slot
 * in use: 1 and nothing stored otherwise. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(
    uint32_t handleId, uint32_t userContext, QUORCalibrationLibrary_MT_STATUS_CallBack fn);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBack_Report(
    uint32_t handleId, void* context, QUORCalibrationLibrary_Report_CallBack fn);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_RegisterCallBack_LogIntegration(
    uint32_t handleId, QUORCalibrationLibrary_LogIntegration_CallBack fn);

/* Status. The returned records belong to the library and stay valid until the next report on
 * that handle; a null record for an id of 32 or more. */

/* The text of a status code ("General: Undefined error code" for an unknown code). */
QUORCAL_API const char* QUORCAL_CALL QUORCalibrationLibrary_GetStatusCodeString(uint32_t code);
/* The type of a status code: 0 progress or success, 1 error (1 for an unknown code). */
QUORCAL_API uint32_t QUORCAL_CALL QUORCalibrationLibrary_GetStatusType(uint32_t code);
/* The handle's last status code record. */
QUORCAL_API S_STATUS_RECORD* QUORCAL_CALL QUORCalibrationLibrary_GetLastError(uint32_t handleId);
/* The new-code row of the handle's last status code; the row is constant. */
QUORCAL_API const S_NEW_STATUS_CODE_RECORD* QUORCAL_CALL
QUORCalibrationLibrary_GetLastError2(uint32_t handleId);
/* The handle's last error-status record. */
QUORCAL_API S_ERROR_STATUS_RECORD* QUORCAL_CALL
QUORCalibrationLibrary_GetLastStatus(uint32_t handleId);

/* The library's version; any pointer may be null. 0 success. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetDLLVer(uint32_t* major, uint32_t* minor,
                                                                  uint32_t* build,
                                                                  uint32_t* revision);

/* The Tx and Rx switches of the WiFi and Bluetooth tests; every start sets all four to 1. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_SetParameter_WCNTxRxTest(
    uint32_t handleId, uint8_t wifiTx, uint8_t wifiRx, uint8_t btTx, uint8_t btRx);

/* Run starts. Each runs one whole production run on the caller's thread and returns when it is
 * over: 0 when every step passed, the first failing step's result, or 1 when the run ended by
 * an error (reported through the callbacks) or the id is 32 or more. A start occupies the slot
 * when QUORCalibrationLibrary_Init did not and leaves it free at its end. The record, the
 * callbacks and the stop flag are used only during the call. A stop flag holding 0x9876, 9876,
 * 0x5430 or 0x1852 stops the run; a null flag never does. The ANSI forms take UTF-8 paths. */

/* The status callback is used unless one is registered for the handle already. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_Start(
    uint32_t handleId, const S_START_CONFIG_A* cfg, QUORCalibrationLibrary_STATUS_CallBack callback,
    int* stopFlag);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartW(
    uint32_t handleId, const S_START_CONFIG* cfg, QUORCalibrationLibrary_STATUS_CallBack callback,
    int* stopFlag);
/* Every status code reported during the run is also copied into `statusOut` (may be null). */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCode(
    uint32_t handleId, const S_START_CONFIG_A* cfg, S_STATUS_RECORD* statusOut, int* stopFlag);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCodeW(
    uint32_t handleId, const S_START_CONFIG* cfg, S_STATUS_RECORD* statusOut, int* stopFlag);
/* Multi-thread forms: the multi-thread status callback (replacing a registered one, also by
 * null) receives the value `userContext` points to (0 for null). A failed run releases the
 * instrument shared in multi-DUT test mode 2 and unlocks the instrument before disconnecting. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartForMultiThread(
    uint32_t handleId, const S_START_CONFIG_A* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartForMultiThreadW(
    uint32_t handleId, const S_START_CONFIG* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThread(
    uint32_t handleId, const S_START_CONFIG_A* cfg, S_STATUS_RECORD* statusOut,
    uint32_t* userContext, int* stopFlag);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThreadW(
    uint32_t handleId, const S_START_CONFIG* cfg, S_STATUS_RECORD* statusOut,
    uint32_t* userContext, int* stopFlag);
/* `viHandle` is the caller's instrument-bus handle, 0 when the instrument library opens its
 * own. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithViHandleForMultiThread(
    uint32_t handleId, const S_START_CONFIG_A* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag,
    uint32_t viHandle);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartWithViHandleForMultiThreadW(
    uint32_t handleId, const S_START_CONFIG* cfg,
    QUORCalibrationLibrary_MT_STATUS_CallBack callback, uint32_t* userContext, int* stopFlag,
    uint32_t viHandle);

/* Calibration data, item by item, outside a run (phones of modem generation 7 only). Every
 * status of an item goes to the handle's status callbacks. The count exports give -2 for a slot
 * not in use (or an id of 32 or more) and -1 for a phone of another generation; the others give
 * 1 for either. The read, write, import and export exports give 0 when every requested item
 * passed, else 1; a non-zero abort flag (null: never) ends every remaining item with 6002 and
 * the result 1. Write and export handle only items read or imported before (3003 otherwise). */

/* The number of items the phone has. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetTargetCalDataItemCount(uint32_t handleId);
/* Fills up to *capacity records, in id order, with the items found by the last count or read;
 * 0, or 1 for a null argument. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetTargetCalDataItemArray(
    uint32_t handleId, int32_t* capacity, S_CAL_DATA_ITEM_T* items);
/* The number of the phone's items whose sections the calibration-data file holds; -3 for a
 * null path or a file that cannot be loaded. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetFileCalDataItemCount(
    uint32_t handleId, const wchar_t* path);
/* As the target array, for the items whose sections the file holds; 1 for a null argument or a
 * file that cannot be loaded. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_GetFileCalDataItemArray(
    uint32_t handleId, const wchar_t* path, int32_t* capacity, S_CAL_DATA_ITEM_T* items);
/* Reads the requested items from the phone into the library. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_ReadCalDataFromTarget(
    uint32_t handleId, const S_CAL_DATA_OPERATION_T* request, uint32_t reserved,
    const int32_t* abortFlag);
/* Writes the requested items, as read or imported, to the phone. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_WriteCalDataToTarget(
    uint32_t handleId, const S_CAL_DATA_OPERATION_T* request, uint32_t reserved,
    const int32_t* abortFlag);
/* Imports the requested items from a calibration-data file. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_ImportCalDataFromFile(
    uint32_t handleId, const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
    uint32_t reserved, const int32_t* abortFlag);
/* Exports the requested items, as read or imported, to a new calibration-data file. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_ExportCalDataToFile(
    uint32_t handleId, const wchar_t* path, const S_CAL_DATA_OPERATION_T* request,
    uint32_t reserved, const int32_t* abortFlag);

/* Task lists. A task-list start neither occupies nor releases the slot: the caller brackets it
 * with QUORCalibrationLibrary_Init and QUORCalibrationLibrary_DeInit (or the test-with-frequency
 * initialisation and de-initialisation). */

/* Runs the options' task sequence (the default one for the target when null or empty) in order
 * until the first failing task: 0, that task's result, or 1 when the run ended by an error. A
 * task id the table does not know refuses the sequence before any task runs. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_StartEx(uint32_t handleId,
                                                                const S_START_EX_OPTIONS* options,
                                                                const S_START_CONFIG* cfg,
                                                                int* stopFlag);
/* The number of tasks of the target's default sequence: 0 when there is at least one. */
QUORCAL_API uint32_t QUORCAL_CALL
QUORCalibrationLibrary_GetDefaultTestTaskContextCount(uint32_t handleId, uint16_t* count);
/* The tasks of the default sequence, in order, into an array of *capacity records: 0, or 1
 * when the array is too small (nothing written) or an argument is null. */
QUORCAL_API uint32_t QUORCAL_CALL QUORCalibrationLibrary_GetDefaultTestTaskContextArray(
    uint32_t handleId, const uint16_t* capacity, S_TEST_TASK_CONTEXT* array);

/* Test with frequency: initialise (slot, configuration, instrument), calibrate, test at the
 * caller's frequencies (any number of times, in any order), de-initialise. Between the calls
 * the slot stays occupied and the instrument connected. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_Init(
    uint32_t handleId, const S_START_CONFIG_A* cfg, int* stopFlag);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_InitW(
    uint32_t handleId, const S_START_CONFIG* cfg, int* stopFlag);
/* Occupies the slot (1 when it is in use) and keeps a non-zero user context. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_InitQuorHandleW(
    uint32_t handleId, const S_START_CONFIG* cfg, uint32_t userContext);
/* Takes over the record, loads the configuration and connects the instrument; 1 on a free
 * slot or any failure. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_InitCFGAndRCTW(
    uint32_t handleId, const S_START_CONFIG* cfg, int* stopFlag);
/* The calibration steps with the record's item flags; their own results are not returned: 0,
 * or 1 when an error left a step (or the handle was not initialised). */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartCalibration(
    uint32_t handleId, const S_START_CONFIG_A* cfg);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW(
    uint32_t handleId, const S_START_CONFIG* cfg);
/* The test steps on the CFG test cases that match the list (count 0: all); 0, or 1 as above. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartTest(
    uint32_t handleId, const S_START_CONFIG_A* cfg, uint16_t count,
    const S_TEST_FREQUENCY* frequencies);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_StartTestW(
    uint32_t handleId, const S_START_CONFIG* cfg, uint16_t count,
    const S_TEST_FREQUENCY* frequencies);
/* Waits for the other DUTs, disconnects, writes the reports and releases the slot. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_TestWithFrequency_DeInit(uint32_t handleId);

/* Lab tuning: needs a phone of LTE RF generation 3 or newer; connects the instrument and the
 * power supply and runs the lab steps in their fixed order, the first failure ending the run.
 * The slot is neither occupied nor released. 0 when every step passed, else 1. */
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_LabTuning_Start(
    uint32_t handleId, const S_LAB_TUNING_START_CONFIG_A* cfg,
    QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag);
QUORCAL_API int32_t QUORCAL_CALL QUORCalibrationLibrary_LabTuning_StartW(
    uint32_t handleId, const S_LAB_TUNING_START_CONFIG* cfg,
    QUORCalibrationLibrary_STATUS_CallBack callback, int* stopFlag);
