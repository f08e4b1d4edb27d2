#pragma once
// Shared pieces of the start-path tests: a start record over files of a private folder, the
// simulated bench reset around every test, recorders of the caller's callbacks, a fake target
// layer whose multi-mode RF block the test shapes, and readers of the bench's journal.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/handle_array.h"
#include "handle/handle_test_support.h"
#include "handle_view/target_information.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace start_testing {

using testing_support::CountOf;
using testing_support::ReadFile;
using testing_support::SplitLines;
using testing_support::TemporaryFolder;

inline const char kMinimalCfg[] =
    "[Instrument Address Setting]\r\n"
    "DUT1 GPIB Address = GPIB0::11::INSTR\r\n"
    "DUT3 GPIB Address = TCPIP0::10.0.0.3::INSTR\r\n"
    "[Self Calibration]\r\n"
    "Bypass Self Calibration Bitmap = 0\r\n";

inline const char kMinimalIni[] = "[Initial Values]\r\nVersion = 1\r\n";

// The caller's files of one run and a start record naming them, every flag off. The record's
// path pointers point into this object.
class StartFiles {
  public:
    StartFiles() {
        cfg_ = folder_.WideFile("run.cfg");
        ini_ = folder_.WideFile("run.ini");
        log_ = folder_.WideFile("run.log");
        cal_ = folder_.WideFile("run.cal");
        folderPath_ = Utf8ToWide(folder_.Path());
        Write("run.cfg", kMinimalCfg);
        Write("run.ini", kMinimalIni);
        record_ = S_START_CONFIG{};
        record_.cfgPath = cfg_.c_str();
        record_.iniPath = ini_.c_str();
        record_.logPath = log_.c_str();
        record_.calResultPath = cal_.c_str();
        record_.resultFolder = folderPath_.c_str();
        record_.ggeDeviceType = 5;
        record_.wcdmaDeviceType = 5;
        record_.tdscdmaDeviceType = 0xFFFFFFFFu;
        record_.lteDeviceType = 0xFFFFFFFFu;
        record_.nrDeviceType = 0xFFFFFFFFu;
        record_.nrFr2DeviceType = 0xFFFFFFFFu;
        record_.c2kDeviceType = 0xFFFFFFFFu;
        record_.bluetoothDeviceType = 0xFFFFFFFFu;
        record_.wlanDeviceType = 0xFFFFFFFFu;
        record_.gpsDeviceType = 0xFFFFFFFFu;
    }

    void Write(const std::string& name, const std::string& text) {
        std::FILE* file = std::fopen(folder_.File(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    S_START_CONFIG& Record() { return record_; }
    std::string Log() const { return ReadFile(folder_.File("run.log")); }
    std::string Csv() const { return ReadFile(folder_.File("run.csv")); }
    std::string VelmarionCsv() const { return ReadFile(folder_.File("run_Velmarion.csv")); }
    std::string File(const std::string& name) const { return folder_.File(name); }
    std::wstring WideFile(const std::string& name) const { return folder_.WideFile(name); }

  private:
    TemporaryFolder folder_;
    std::wstring cfg_;
    std::wstring ini_;
    std::wstring log_;
    std::wstring cal_;
    std::wstring folderPath_;
    S_START_CONFIG record_{};
};

// What the caller's callbacks received during a test.
struct Received {
    std::vector<std::string> lines;
    std::vector<S_STATUS_RECORD> statuses;
    std::vector<S_MT_STATUS_RECORD> mtStatuses;
    std::vector<S_ERROR_STATUS_RECORD> errors;
    std::vector<S_STATUS_RECORD> otherStatuses;
    std::vector<S_MT_STATUS_RECORD> otherMtStatuses;
    std::vector<std::string> integratedErrors;
};
inline Received g_received;

inline void QUORCAL_CALL OnLine(const char* line) {
    g_received.lines.emplace_back(line);
}
inline void QUORCAL_CALL OnStatus(S_STATUS_RECORD status) {
    g_received.statuses.push_back(status);
}
inline void QUORCAL_CALL OnMtStatus(S_MT_STATUS_RECORD* status) {
    g_received.mtStatuses.push_back(*status);
}
inline void QUORCAL_CALL OnError(S_ERROR_STATUS_RECORD* status) {
    g_received.errors.push_back(*status);
}
// A second pair of status recorders, for telling which of two callbacks was called.
inline void QUORCAL_CALL OnOtherStatus(S_STATUS_RECORD status) {
    g_received.otherStatuses.push_back(status);
}
inline void QUORCAL_CALL OnOtherMtStatus(S_MT_STATUS_RECORD* status) {
    g_received.otherMtStatuses.push_back(*status);
}
// The log-integration records of error statuses (severity 1), as narrow texts.
inline void QUORCAL_CALL OnLogIntegration(S_LOG_INTEGRATION_RECORD record) {
    if (record.severity == 1 && record.text != nullptr) {
        g_received.integratedErrors.push_back(WideToUtf8(record.text));
    }
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The names of the calls a handle made to the stand-ins, oldest first.
inline std::vector<std::string> CallsOf(int handle) {
    std::vector<std::string> names;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        names.push_back(entry.function);
    }
    return names;
}

inline std::string FieldsOf(int handle, const std::string& function) {
    std::string fields;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == function) {
            fields = entry.fields;
        }
    }
    return fields;
}

// Position of the first call of that name, or -1.
inline int IndexOf(const std::vector<std::string>& calls, const std::string& name) {
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The target layer of the tests: platform flags {1, 1, 1}, a multi-mode RF block and the
// LTE and NR generation words the test sets; every other record is zero.
struct FakeTarget {
    S_MMRF_UE_CAPABILITY mmrf{};
    bool mmrfThrows = false;
    uint32_t lteGenerationWord = 0;
    uint32_t nrGenerationWord = 0;
};
inline FakeTarget g_target;

class FakeTargetInformation : public ITargetInformation {
  public:
    explicit FakeTargetInformation(IItemHandle&) {}
    void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) override { *info = {{1, 1, 1}}; }
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO&) override {}
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY*) override {}
    void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO*) override {}
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY*) override {}
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY*) override {}
    void GetC2kUeCapability(S_C2K_UE_CAPABILITY*) override {}
    void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY*) override {}
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        lte_.capability.calibrationItems[kLteItemGenerationVersion] = g_target.lteGenerationWord;
        return &lte_;
    }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override {
        record->capability.calibrationItems[kNrItemGenerationVersion] = g_target.nrGenerationWord;
    }
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override {
        if (g_target.mmrfThrows) {
            throw CQuorErrorStatus(4001, "CQuorCalLibMMRfCapabilityAgent::GetMmrfUeCapability()");
        }
        *capability = g_target.mmrf;
    }
    void GetCarkitMapInfo(CarkitMapRecord*) override {}
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t, const std::vector<uint16_t>*) override {
        return MMTST_TAS_VERIFY_LIST_T{};
    }
    bool IsLabTuningSupported() override { return true; }

  private:
    S_LTE_UE_CAPABILITY_RECORD lte_{};
};

inline std::unique_ptr<ITargetInformation> BuildFakeTarget(IItemHandle& handle) {
    return std::make_unique<FakeTargetInformation>(handle);
}

// Sets a byte of the multi-mode RF block.
inline void SetMmrfByte(size_t offset, uint8_t value) {
    reinterpret_cast<uint8_t*>(&g_target.mmrf)[offset] = value;
}

// The bench is reset, the recorders emptied and the fake target layer installed around every
// test; the handle's surviving log callbacks are cleared after it.
class StartTest : public ::testing::Test {
  protected:
    static constexpr uint32_t kId = 9;

    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        g_target = FakeTarget{};
        factory_.emplace(&BuildFakeTarget);
    }
    void TearDown() override {
        QUORCalibrationLibrary_RegisterCallBack(kId, nullptr);
        QUORCalibrationLibrary_RegisterCallBack_LogIntegration(kId, nullptr);
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
        factory_.reset();
        quorsim::ResetBench();
    }
    QUORCalibrationLibrary_HANDLE& Handle() {
        return *QUORCalibrationLibrary_Handle_Array::Instance().Get(kId);
    }

    StartFiles files_;
    std::optional<ScopedTargetInformationFactory> factory_;
};

}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
