#pragma once
// A DUT of the lab-tuning start tests: the lab record over the files of a private folder (its
// result folder too), every flag off, started in the wide or the ANSI form.

#include <cstring>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/start_test_support.h"

namespace QUORCalibrationLibrary {
namespace start_testing {

class LabDut {
  public:
    explicit LabDut(uint32_t handleId, uint32_t psuType = 3) : id_(handleId) {
        cfg = files.WideFile("run.cfg");
        ini = files.WideFile("run.ini");
        log = files.WideFile("run.log");
        cal = files.WideFile("run.cal");
        results = files.WideFile(".");
        record.dutIndex = 0;
        record.cfgPath = cfg.c_str();
        record.iniPath = ini.c_str();
        record.logPath = log.c_str();
        record.calResultPath = cal.c_str();
        record.resultFolder = results.c_str();
        record.psuDeviceType = psuType;
        record.gsmDeviceType = 5;
        record.wcdmaDeviceType = 5;
        record.lteDeviceType = 5;
        narrow = {WideToUtf8(cfg), WideToUtf8(ini), WideToUtf8(log), WideToUtf8(cal),
                  WideToUtf8(results)};
    }
    void Set(size_t offset) { record.labFlags[offset - QUORCAL_LAB_FLAGS_OFFSET] = 1; }
    int32_t Start(QUORCalibrationLibrary_STATUS_CallBack callback = nullptr) {
        return QUORCalibrationLibrary_LabTuning_StartW(id_, &record, callback, nullptr);
    }
    // The ANSI form of the same record.
    int32_t StartAnsi() {
        S_LAB_TUNING_START_CONFIG_A a{};
        a.cfgPath = narrow[0].c_str();
        a.iniPath = narrow[1].c_str();
        a.logPath = narrow[2].c_str();
        a.calResultPath = narrow[3].c_str();
        a.resultFolder = narrow[4].c_str();
        a.psuDeviceType = record.psuDeviceType;
        a.gsmDeviceType = record.gsmDeviceType;
        a.wcdmaDeviceType = record.wcdmaDeviceType;
        a.lteDeviceType = record.lteDeviceType;
        std::memcpy(a.labFlags, record.labFlags, sizeof a.labFlags);
        return QUORCalibrationLibrary_LabTuning_Start(id_, &a, nullptr, nullptr);
    }
    // The text of a file of the DUT's folder ("" when it does not exist).
    std::string Text(const std::string& name) const { return ReadFile(files.File(name)); }

    StartFiles files;
    std::wstring cfg, ini, log, cal, results;
    std::vector<std::string> narrow;
    S_LAB_TUNING_START_CONFIG record{};

  private:
    uint32_t id_;
};

}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
