#pragma once
// The simulated phones' WCDMA test mode: the answers of the calibration-information queries.
// A phone answers one entry per requested band, its first byte the band number, unless a test
// makes it report another count.

namespace quorsim {
namespace wcdma_test_mode {

// The count the phone's V3 and V5 calibration-information confirms report from now on;
// a negative count restores the requested count. ResetBench restores it too.
void SetReportedCalInfoCount(int handle, int count);
int ReportedCalInfoCount(int handle);

}  // namespace wcdma_test_mode
}  // namespace quorsim
