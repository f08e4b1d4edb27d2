#pragma once
// The records that tell the tester application which carkit must be routed to which
// instrument port, and the caller's carkit-switch handler that receives them entry by entry.
// Their byte layout is part of the exported interface; the handler's type is declared with the
// exports (QUORCalibrationLibrary_SwitchCarkitHandler).

#include <stddef.h>
#include <stdint.h>

#include "QUORCalibrationLibrary.h"

#pragma pack(push, 1)

// One routing request: connect carkit to instrumentPort for the given antenna type.
typedef struct S_CalibrationLibraryCarkitCallBackParam_T {
    int8_t carkit;
    uint8_t antType; /* 0 TX, 1 RX main, 2 RX diversity */
    uint8_t instrumentPort;
} S_CalibrationLibraryCarkitCallBackParam_T;

#define QUORCAL_CARKIT_CALLBACK_PARAM_CAPACITY 16

// Up to 16 routing requests raised together.
typedef struct S_CalibrationLibraryCarkitCallBackParamArray_T {
    uint8_t callBackParamArraySize; /* valid entries, 1 to 16 */
    S_CalibrationLibraryCarkitCallBackParam_T
        callBackParamArray[QUORCAL_CARKIT_CALLBACK_PARAM_CAPACITY];
} S_CalibrationLibraryCarkitCallBackParamArray_T;

#pragma pack(pop)

static_assert(sizeof(S_CalibrationLibraryCarkitCallBackParam_T) == 3, "callback entry size");
static_assert(offsetof(S_CalibrationLibraryCarkitCallBackParam_T, carkit) == 0, "carkit");
static_assert(offsetof(S_CalibrationLibraryCarkitCallBackParam_T, antType) == 1, "antType");
static_assert(offsetof(S_CalibrationLibraryCarkitCallBackParam_T, instrumentPort) == 2,
              "instrumentPort");
static_assert(sizeof(S_CalibrationLibraryCarkitCallBackParamArray_T) == 49, "callback array size");
static_assert(offsetof(S_CalibrationLibraryCarkitCallBackParamArray_T, callBackParamArraySize) == 0,
              "callBackParamArraySize");
static_assert(offsetof(S_CalibrationLibraryCarkitCallBackParamArray_T, callBackParamArray) == 1,
              "callBackParamArray");
