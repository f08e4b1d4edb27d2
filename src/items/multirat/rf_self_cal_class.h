#pragma once
// CRfSelfCalClass: the phone calibrates its own RF transceiver ("self-k") and the item starts
// it, reads the results with their key names, logs the phone's debug messages, writes the
// results into the calibration-data file as hexadecimal text and, for the oldest generation,
// back into the phone. The phone's multi-mode RF capability names the generation (V1 and V2
// per RAT, V7 for all RATs at once). Built per stage (0 pre, 1 post) and RAT index (0 GSM,
// 1 TD-SCDMA, 2 C2K, 3 WCDMA, 4 and 5 LTE, 6 multi-mode).
//
// The calibration-data operations move the V7 data between the phone and a calibration-data
// file without a calibration, over the item list the phone announces; they return 0 or 1 and
// never throw.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/base/mmrf_calibration_interface.h"
#include "items/multirat/self_cal_groups.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kRfSelfCalSection[] = "RF SELF CALIBRATION";
inline constexpr uint32_t kSelfCalRatCount = 7;

// One V7 item of the phone's list, as the transfer operations hold it.
struct SelfCalItemRecord {
    uint32_t id = 0;
    std::string key;
    std::vector<uint8_t> buffer;  // size bytes, zeroed when created
    uint32_t size = 0;
    uint8_t notInFile = 0;
};

class CRfSelfCalClass : public ICalibrationInterface, public virtual IMmrfCalibrationInterface {
  public:
    CRfSelfCalClass(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex, uint16_t stage);
    ~CRfSelfCalClass() override;

    using ICommonInterface::ErrorStatus;

    const char* GetClassName() const override { return "CRfSelfCalClass"; }
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    int32_t ReadFromTarget(void* options) override;
    int32_t WriteToTarget(void* options) override;
    int32_t ImportFromFile(void* file, const char* options) override;
    int32_t ExportToFile(void* file, const char* options) override;
    bool IsSectionExist(void* file, const char* options) override;
    // Name "FR1 Self-Calibration", category "General", description the name.
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* mask) override;

    // The V7 item list of the phone, loaded once; false when the phone does not answer or
    // announces an item the write request cannot carry.
    bool LoadSelfCalItemList();

    uint32_t RatIndex() const { return m_ratIndex; }
    uint16_t Stage() const { return m_stage; }
    uint32_t CommandTimeoutMs() const { return m_commandTimeoutMs; }
    const std::map<uint16_t, SelfCalItemRecord>& ItemList() const { return m_itemList; }

  protected:
    using ICalibrationInterface::m_handleId;

    // The two gates of every operation: a post stage on a V1 target, then the bypass bitmap
    // (with the operation's bypass line). True when the operation is to do nothing.
    bool PostStageOnV1Target() const;
    bool Bypassed(const char* bypassLine) const;
    bool IsV1ForRat() const;
    bool IsV2ForRat() const;
    bool IsV7() const;
    bool IsTolerant() const;

  private:
    void StartSelfCalibration();
    void GetSelfCalibrationResult();
    void StartSelfCalibrationV2();
    void ReadSelfCalDebugInfoV2();
    void GetSelfCalibrationResultV2();
    void StartSelfCalibrationV7();
    void ReadSelfCalDebugInfoV7();
    void GetSelfCalibrationResultV7();
    void WriteSelfCalDataToTargetV1();
    void DumpSelfCalibrationDataV1();
    void DumpSelfCalibrationDataV2();
    void DumpSelfCalibrationDataV7();
    std::string GetSelfCalItemKey(uint16_t id);

    // Logs "<command> (<code>) <text>" and fails as every phone command does (4001).
    [[noreturn]] void CommandFailed(const char* command, QUOR_RESULT result);
    // The checked calls whose failure is logged so, before it fails the item.
    CheckedCalls LoggedCalls(const char* command);
    // Error 3000 with the qualified method name as detail.
    [[noreturn]] void ToolFlowFailed(const char* qualifiedName);
    // The hex text of the bytes under the key of the section; 3000 naming `qualifiedName`
    // when the text cannot be made.
    void WriteHex(const char* section, const std::string& key, const uint8_t* data, size_t size,
                  const char* qualifiedName);
    const char* ShortName() const;
    const char* ResultSection() const;
    CQuorErrorStatus& Status() { return ICommonInterface::m_errorStatus; }

    uint32_t m_ratIndex;
    uint8_t m_ratBit;
    uint16_t m_stage;
    uint32_t m_commandTimeoutMs = 20000;
    uint8_t m_skipFailureCheck = 0;
    uint8_t m_bypassBitmap = 0;
    std::string m_header;

    SelfCalStartCnf m_v1Confirm{};
    std::vector<SelfCalResultBlock> m_v1Results;
    std::unique_ptr<SelfCalStringKeys> m_v1Keys;

    std::unique_ptr<SelfCalStartV2Cnf> m_v2Confirm;
    std::vector<SelfCalGroup> m_v2Groups;
    std::vector<std::unique_ptr<SelfCalGroupBlock>> m_v2Blocks;
    std::unique_ptr<SelfCalStringKeysV2> m_v2Keys;

    SelfCalStartV7Cnf m_v7Confirm{};
    std::unique_ptr<SelfCalItemList> m_v7List;
    std::map<uint16_t, std::vector<uint8_t>> m_v7Results;

    std::map<uint16_t, SelfCalItemRecord> m_itemList;
    uint8_t m_loaded = 0;
};

}  // namespace QUORCalibrationLibrary
