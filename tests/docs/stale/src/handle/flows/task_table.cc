// Fixture: task 14 has an operation now, task 0 still has none.
NotBuilt(0, "Multi mode pre-self calibration", QUORCAL_TASK_OP(RunMmrfPreSelfCalibrationTask),
Runs(14, "WCDMA DPD calibration", QUORCAL_TASK_OP(RunWcdmaDpdCalibration), &RunWcdmaDpdCalibration,
