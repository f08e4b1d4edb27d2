#pragma once
// CRfFR2SelfCalClass: the phone calibrates its NR FR2 (millimetre-wave) RF front end by
// itself. The item measures nothing: it copies the FR2 profile values the phone asks for from
// the INI file into the phone, switches the phone's AIF-only environment on around the
// calibration when asked and the phone can, starts the calibration, logs the phone's debug
// messages, reads the resulting items back and writes them as hexadecimal text under
// "FR2 RF SELF CALIBRATION" of the calibration-data file.
//
// The calibration-data operations move the same items between the phone and a calibration-
// data file without a calibration, over the item list the phone announces (asked once per
// object, even for an import); they return 0 or 1 and never throw. A read or import makes the
// data ready for a write or export on the same object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_nr_fr2_chunks.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kFr2SelfCalSection[] = "FR2 RF SELF CALIBRATION";

// One item of the phone's FR2 self-calibration with its data bytes.
struct Fr2SelfCalItemData {
    Fr2SelfCalItem entry{};
    std::vector<uint8_t> data;
    // The item's name, at most 119 characters even when the phone filled the whole field.
    std::string Name() const;
};

class CRfFR2SelfCalClass : public ICalibrationInterface {
  public:
    CRfFR2SelfCalClass(IItemHandle* owner, uint32_t handleId);
    ~CRfFR2SelfCalClass() override;

    const char* GetClassName() const override { return "CRfFR2SelfCalClass"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    int32_t ReadFromTarget(void* options) override;
    int32_t WriteToTarget(void* options) override;
    int32_t ImportFromFile(void* file, const char* options) override;
    int32_t ExportToFile(void* file, const char* options) override;
    bool IsSectionExist(void* file, const char* options) override;
    // Name "FR2 Self-Calibration", category "General", description the name.
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* mask) override;

    void DumpFR2SelfCalibrationData(TIniFile* file);
    // The name of the first result whose identifiers are these; empty when there is none.
    std::string GetFR2SelfCalItemKey(uint16_t id1, uint16_t id2) const;

    uint32_t CommandTimeoutMs() const { return m_commandTimeoutMs; }
    bool AifOnly() const { return m_aifOnly == 1; }
    const std::vector<Fr2SelfCalItemData>& Results() const { return m_results; }

    // Fails a phone command as this item does: the line "<command> (<code>) <text>" and 4001
    // with "Command:<command>, ReturnCode:<code>".
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  private:
    bool Fr2SelfCalCapable();
    bool EnvironmentCapable();
    void SetAifOnlyEnvironment(uint8_t on);
    void StartFR2SelfCalibration();
    void LogFR2SelfCalDebugInfo();
    void GetFR2SelfCalibrationResult();
    // The phone's item list for the calibration-data operations; false when the phone does not
    // answer or answers a list no transfer can carry.
    bool LoadFR2SelfCalItemList();
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    // Reads the data of `items` in the chunks of `plan`; false at the first refusal or a
    // confirm that does not place every asked item, with its length, inside the block.
    bool ReadItemData(std::vector<Fr2SelfCalItemData>& items, const std::vector<Fr2Chunk>& plan,
                      unsigned int timeoutMs, bool throwing);

    uint8_t m_calDataReady = 0;
    std::vector<Fr2SelfCalItemData> m_calDataItems;
    std::string m_sectionName;
    uint32_t m_commandTimeoutMs = 20000;
    uint8_t m_aifOnly = 0;
    Fr2SelfCalStartCnf m_startConfirm{};
    std::unique_ptr<Fr2ProfileEntry[]> m_profileEntries;
    std::vector<Fr2SelfCalItemData> m_results;
};

}  // namespace QUORCalibrationLibrary
