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

#if defined(_WIN32)
#define QUORCAL_API extern "C" __declspec(dllexport)
#else
#define QUORCAL_API extern "C" __attribute__((visibility("default")))
#endif
