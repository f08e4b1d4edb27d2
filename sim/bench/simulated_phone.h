#pragma once
// One simulated phone at a handle id: its profile (what it is), its connection, its NVRAM
// records, its RF state and what it was notified of. Every operation answers a QuorCore
// result of the bench.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/result_codes.h"
#include "quorsim/control.h"

namespace quorsim {

using QUORCalibrationLibrary::MMRfTestCmd_CddcInfoCountCnf;
using QUORCalibrationLibrary::MMRfTestCmd_CddcInfoDataCnf;
using QUORCalibrationLibrary::MMRfTestCmd_CddcInfoDataReq;
using QUORCalibrationLibrary::NVRAM_LID_READ_CNF_T;
using QUORCalibrationLibrary::NVRAM_LID_READ_REQ_T;
using QUORCalibrationLibrary::NVRAM_LID_WRITE_CNF_T;
using QUORCalibrationLibrary::NVRAM_LID_WRITE_REQ_T;

class SimulatedPhone {
  public:
    void Apply(const PhoneProfile& profile);
    PhoneProfile Profile() const;

    // Commands need a phone that is attached and connected.
    QUOR_RESULT ReadyForCommand() const;
    bool IsConnected() const;
    QUOR_RESULT Connect();
    QUOR_RESULT Disconnect();

    QUOR_RESULT QuerySupport(const char* functionName) const;
    std::uint32_t C2kCapabilityFormat() const;

    QUOR_RESULT RecordLength(const char* lid, std::uint32_t* length) const;
    QUOR_RESULT ReadRecord(const NVRAM_LID_READ_REQ_T* request,
                           NVRAM_LID_READ_CNF_T* confirm) const;
    QUOR_RESULT WriteRecord(const NVRAM_LID_WRITE_REQ_T* request, NVRAM_LID_WRITE_CNF_T* confirm);
    std::optional<std::vector<std::uint8_t>> Record(const std::string& lid,
                                                    std::uint16_t recordIndex) const;
    bool SetRecord(const std::string& lid, std::uint16_t recordIndex,
                   const std::vector<std::uint8_t>& bytes);

    QUOR_RESULT CountIncompleteData(MMRfTestCmd_CddcInfoCountCnf* confirm) const;
    QUOR_RESULT ListIncompleteData(const MMRfTestCmd_CddcInfoDataReq* request,
                                   MMRfTestCmd_CddcInfoDataCnf* confirm) const;

    void NotifyCalibrationComplete();
    std::uint32_t CalibrationCompleteNotifications() const;

    PhoneRfState Rf() const;
    void SetRf(const PhoneRfState& state);

  private:
    using RecordKey = std::pair<std::string, std::uint16_t>;
    const NvramRecordDefinition* DefinitionLocked(const std::string& lid,
                                                  std::uint16_t recordIndex) const;

    mutable std::mutex mutex_;
    PhoneProfile profile_;
    bool connected_ = true;
    std::map<RecordKey, std::vector<std::uint8_t>> records_;
    std::uint32_t notifications_ = 0;
    PhoneRfState rf_;
};

}  // namespace quorsim
