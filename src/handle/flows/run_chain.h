#pragma once
// RunDefaultCalibrationChain: the fixed chain of run steps that does the work of a production
// run once the start has prepared the handle and connected the instrument.
//
// The chain's order is fixed: pre self-calibration, NR FR2 pre self-calibration, NR FR2 DPD,
// temperature sensors, AFC of every RAT, LTE and NR co-TMS, GSM/EDGE calibration, GSM/EDGE
// NSFT, WCDMA, TD-SCDMA, LTE calibration, LTE NSFT, NR calibration, NR NSFT, NR FR2 NSFT, C2K
// calibration, C2K NSFT, GPS co-clock, post self-calibration, TAS tests, WiFi crystal trim,
// WiFi power calibration, Bluetooth crystal trim, Bluetooth power calibration, connectivity
// NSFT, the calibration-item checksum and the common-information output (both with their
// results ignored), the calibration-data download check and the transceiver power tests.
//
// Each step reads its own gates from the handle's start record, returns 0 when it passed or
// had nothing to do and non-zero when it failed; the first non-zero result of a step whose
// result counts ends the chain and is the chain's result. Exceptions of a step end the chain
// and pass to the start body.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

struct RunChainStep {
    const char* name;
    int32_t (*run)(QUORCalibrationLibrary_HANDLE& handle);
    bool resultCounts;  // false: the chain goes on whatever the step returns
};

// The steps of the default chain, in their order.
const RunChainStep* DefaultRunChainSteps(size_t* count);

// Runs the steps in order; 0 when every counted step returned 0, else the first non-zero
// result.
int32_t RunChain(QUORCalibrationLibrary_HANDLE& handle, const RunChainStep* steps, size_t count);

int32_t RunDefaultCalibrationChain(QUORCalibrationLibrary_HANDLE& handle);

// The chain's TAS step: each RAT's TAS test in the order GSM/EDGE, WCDMA, TD-SCDMA, C2K, LTE,
// NR, the first failure ending it.
int32_t RunTasTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
