// Fixture: tasks without an operation.
NotBuilt(14, "WCDMA DPD calibration", QUORCAL_TASK_OP(RunWcdmaDpdCalibration),
Unsupported(3, "NR FR2 post-self calibration", "21"),
