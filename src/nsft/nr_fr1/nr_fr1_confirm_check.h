#pragma once
// The phone's confirm of an NR FR1 list-mode command, checked unit by unit: first any band the
// phone says holds no calibration, then each sub-action's rule (each Tx start synchronised and
// sent, each Tx fetch answering what it was asked, the trigger heard within the open window,
// the RSSI report and the sensitivity measured, the control sub-actions confirmed), with the
// phone's raw readings of each measuring step. The readings are the phone's, at its antenna;
// the cable-loss correction and the step reports are the caller's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {

struct NrFr1RxReading {
    size_t stepIndex = 0;
    bool sensitivity = false;  // a sensitivity step; an RSSI step otherwise
    double rssiDb[2] = {};     // main, diversity: the mean of the report's samples
    double sensitivityDbm[2] = {};
    double snrDb[2] = {};
    // A four-tone search with per-tone reports: each tone's frequency error (Hz; main then
    // diversity, tone by tone).
    bool toneReports = false;
    double toneFrequencyErrorHz[8] = {};
};

// How the phone answers a sensitivity sub-action: the one-tone record, or the four-tone one
// with or without per-tone reports.
struct NrFr1SensitivityForm {
    bool fourTone = false;
    bool toneReports = false;
};

// What the phone measured of its own Tx at a fetch (BIFT).
struct NrFr1BiftReading {
    size_t stepIndex = 0;
    double powerDbm = 0, evmPct = 0, aclrLowerDb = 0, aclrUpperDb = 0;
};

struct NrFr1ConfirmResult {
    int32_t code = 0;  // 0 passed
    std::string detail;
    // The sub-action whose rule failed, when the detail is its description.
    bool detailIsStep = false;
    size_t failedIndex = 0;
    std::vector<NrFr1RxReading> readings;
    std::vector<NrFr1BiftReading> bift;
    // The detail print of the units and records read, up to the one that failed.
    std::vector<std::string> lines;
};

// The units are read at 8 bytes each from the start of `confirm`; a record past the buffer or
// overlapping the units fails like a wrong answer of its sub-action. A Tx fetch answering
// another bitmap than its power step asks fails 4006 without detail; one without its test case
// 3000 "NULL pointer:stepReport".
NrFr1ConfirmResult CheckNrFr1Confirm(const ListModeCommand& command, const uint8_t* confirm,
                                     size_t size, float openRxWindowMs,
                                     NrFr1SensitivityForm form = {});

}  // namespace QUORCalibrationLibrary
