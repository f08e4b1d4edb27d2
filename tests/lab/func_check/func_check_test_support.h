#pragma once
// The fixture the functionality-check tests share: a fifth-generation phone on the bench with
// its instrument and power supply started, carkit 0 of each band wired (Tx port 1, Rx port 2)
// for the RAT under test, the band files of the RAT removed, the item run to its end, and the
// report sections read back over the run's report and each band's file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "lab/func_check/mmrf_func_check.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "quorsim/func_check.h"

namespace QUORCalibrationLibrary {
namespace func_check_testing {

// The comma-separated fields of a report row, leading blanks dropped.
inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t first = item.find_first_not_of(' ');
        out.push_back(first == std::string::npos ? "" : item.substr(first));
    }
    return out;
}

class FuncCheckBenchTest : public lte_testing::LteItemTest {
  protected:
    // `ratName` "LTE" or "NR": the band files are "run_<rat>_band_<band>.csv|log".
    void SetUpBench(quorsim::SimRat rat, const char* ratName) {
        ratName_ = ratName;
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        cal_ = folder_.WideFile("run.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
        // The lab start names the configuration file the chamber's driver reads.
        S_LAB_TUNING_START_CONFIG lab{};
        lab.cfgPath = LabCfgPath().c_str();
        handle_->LabStartConfig().Assign(lab);
        // A test that sets up again starts without the band files of its first run.
        for (int band : {1, 41}) {
            for (const char* extension : {".csv", ".log"}) {
                std::remove(folder_.File(BandFile(band) + extension).c_str());
            }
        }
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        S_PSU_START_RECORD psu{};
        psu.psuDeviceType = 1;
        ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
        for (int band : {1, 41}) {
            quorsim::ports::SetPort(rat, band, 0, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(rat, band, 0, RF_PORT_TYPE_RX, 2);
        }
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        SetGeneration(5);
    }
    const std::wstring& LabCfgPath() {
        if (labCfg_.empty()) {
            labCfg_ = folder_.WideFile("lab.cfg");
        }
        return labCfg_;
    }
    std::string BandFile(int band) const {
        return "run_" + ratName_ + "_band_" + std::to_string(band);
    }

    template <class Item>
    uint32_t RunItem(uint16_t rat) {
        item_ = std::make_unique<Item>(Handle(), id_, rat);
        item_->SetWaitForTest(wait_);
        item_->SetLabRunSettings(labRun_);
        const uint32_t result = item_->RunCalibration(true);
        code_ = item_->ErrorStatus().GetCode();
        detail_ = item_->ErrorStatus().GetDetail();
        return result;
    }

    // The text of a file of the test's folder ("" when it does not exist).
    std::string FileText(const std::string& name) {
        return testing_support::ReadFile(folder_.File(name));
    }
    // The report lines under a section, in order (the section's header first), over the run's
    // report and then each band's report file.
    std::vector<std::string> Section(const std::string& name) {
        handle_->FlushReports(false);
        std::string text = FileText("run.csv");
        for (int band : {1, 41}) {
            text += FileText(BandFile(band) + ".csv");
        }
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : testing_support::SplitLines(text)) {
            if (!line.empty() && line[0] == '[') {
                inside = line == name;
                continue;
            }
            if (inside && !line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::vector<std::string> Decisions(int temperature, uint16_t band = 1) {
        std::vector<std::string> out;
        for (const std::string& line :
             Section("[Functionality Decision Temperature " + std::to_string(temperature) + "]")) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() == 6 && f[0] == std::to_string(band)) {
                out.push_back(f[5]);
            }
        }
        return out;
    }
    std::vector<std::string> DefaultRows(int temperature) {
        std::vector<std::string> out;
        for (const std::string& line :
             Section("[Functionality Default Temperature " + std::to_string(temperature) + "]")) {
            if (line.rfind("Band", 0) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    // The RF KPI rows of a LUT at a frequency.
    std::vector<std::vector<std::string>> KpiRows(int temperature, uint32_t freqKhz,
                                                  const char* lut) {
        std::vector<std::vector<std::string>> out;
        for (const std::string& line :
             Section("[Functionality RF KPI Temperature " + std::to_string(temperature) + "]")) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() > 14 && f[4] == std::to_string(freqKhz) && f[5] == lut) {
                out.push_back(f);
            }
        }
        return out;
    }
    void SetKnobs(const std::function<void(quorsim::etdpd::Knobs&)>& change) {
        quorsim::etdpd::Knobs knobs = quorsim::etdpd::KnobsOf(Id());
        change(knobs);
        quorsim::etdpd::SetKnobs(Id(), knobs);
    }
    void EditCheckTruth(const std::function<void(quorsim::func_check::FuncCheckTruth&)>& change) {
        change(truth_);
        quorsim::func_check::SetTruth(Id(), truth_);
    }

    // Runs the check on the bench as `reset` lays it out and expects it to pass having made each
    // call of `mustInclude`; then, on the same bench, fails each phone and instrument call it
    // made in turn (a fetch answering -1, any other call 1) and expects every such run to fail.
    // A failed chamber read is no failure: it counts as no reading.
    void ExpectEachCallFailsTheRun(const std::function<void()>& reset,
                                   const std::function<uint32_t()>& run,
                                   const std::vector<std::string>& mustInclude) {
        reset();
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0u) << code_ << " " << detail_;
        const auto calls = testing_support::DistinctJournalCalls(
            Id(), {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r",
                   "VANTIX_TempChamber_GetTemperature_r"});
        for (const std::string& call : mustInclude) {
            EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
        }
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = reset;
        sweep.resultOf = [](const testing_support::JournalCall& call) {
            return call.function.find("Fetch") != std::string::npos ? -1 : 1;
        };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            EXPECT_EQ(run(), 1u) << call.function;
            EXPECT_NE(code_, 0) << call.function;
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

    std::string ratName_;
    quorsim::etdpd::PhoneTruth pa_;
    quorsim::func_check::FuncCheckTruth truth_;
    std::wstring cal_, results_, labCfg_;
    std::unique_ptr<CMmrfFuncCheck> item_;
    // The item's pause between chamber reads: none unless a test says so.
    std::function<void(uint32_t ms)> wait_ = [](uint32_t) {};
    // What the lab run hands the item: the bench's power supply (type 1, opened in the set-up),
    // no car-kit mode.
    LabRunSettings labRun_{0, 1};
    int32_t code_ = 0;
    std::string detail_;
};

}  // namespace func_check_testing
}  // namespace QUORCalibrationLibrary
