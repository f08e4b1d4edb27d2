#pragma once
// One DUT of a sample run in a benchmark: its files and start record, built as the host
// program builds them (the record's paths point into this object), and its start.

#include <cstdint>
#include <cstdio>
#include <string>

#include "QUORCalibrationLibrary.h"
#include "portable/text_conversion.h"
#include "run_options.h"
#include "start_record.h"

namespace quorcal_bench {

class SampleDut {
  public:
    SampleDut(const QUORCalibrationLibrary::host::RunOptions& options, const std::string& folder,
              uint32_t id)
        : id_(id),
          logPath_(folder + "/dut" + std::to_string(id) + ".log"),
          resultPath_(folder + "/dut" + std::to_string(id) + ".ini") {
        using QUORCalibrationLibrary::Utf8ToWide;
        paths_.cfg = Utf8ToWide(options.cfgPath);
        paths_.ini = Utf8ToWide(options.iniPath);
        paths_.log = Utf8ToWide(logPath_);
        paths_.result = Utf8ToWide(resultPath_);
        paths_.resultDir = Utf8ToWide(folder);
        record_ = QUORCalibrationLibrary::host::MakeStartConfig(options, id, paths_);
    }
    // The log is appended to run after run: a benchmark removes it before each run, outside
    // what it times, so that a run's cost is the library's alone.
    void RemoveLog() const { std::remove(logPath_.c_str()); }
    // A result file left by the run before is loaded by the next run on the same path, whose
    // phone then starts with the other phone's results held: a line of distinct phones gives
    // each run a file of its own, so a benchmark of one removes it before each run.
    void RemoveResult() const { std::remove(resultPath_.c_str()); }
    // The library's result: through the multi-thread start when other DUTs run beside it.
    int32_t Run(bool multiThread) {
        uint32_t context = id_;
        return multiThread ? QUORCalibrationLibrary_StartForMultiThreadW(id_, &record_, nullptr,
                                                                         &context, nullptr)
                           : QUORCalibrationLibrary_StartW(id_, &record_, nullptr, nullptr);
    }

  private:
    uint32_t id_;
    std::string logPath_;
    std::string resultPath_;
    QUORCalibrationLibrary::host::DutPathTexts paths_;
    S_START_CONFIG record_{};
};

}  // namespace quorcal_bench
