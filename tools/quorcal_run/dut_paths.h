#pragma once
// Output paths of the DUTs of one host run, and the report files the library derives from a
// calibration result path.

#include <string>

namespace QUORCalibrationLibrary {
namespace host {

// With one DUT the path as given; with more, "_DUT<index>" inserted before the extension of
// the last path component ("out/run.log" -> "out/run_DUT3.log", "out.d/cal" -> "out.d/cal_DUT3").
std::string PerDutPath(const std::string& path, unsigned int dutIndex, unsigned int dutCount);

// The two CSV files written for a calibration result path: its last component's extension
// replaced by ".csv" and by "_Velmarion.csv".
struct ReportPaths {
    std::string main;
    std::string velmarion;
};
ReportPaths ReportPathsFor(const std::string& resultPath);

// The program's own folder, empty when it cannot be found.
std::string ProgramDirectory();

}  // namespace host
}  // namespace QUORCalibrationLibrary
