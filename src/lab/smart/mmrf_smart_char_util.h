#pragma once
// The support object every smart-characterisation item embeds: it fixes the owner's RAT (LTE
// or NR) and operation mode (APT, DPD, ET), and at construction asks the phone which
// frequencies its Tx and Rx verify indices cover per band and which duplex mode each band has
// (through the handle's dynamic queries, which ask the phone once per handle). It offers the
// band lookups, the downlink an LTE uplink syncs to, the power formulas and index tables of
// smart_char_rules.h with their log lines, a few configuration checks and the test-case parser.
// Every error is set on the utility's own status and thrown as a copy of it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "lab/smart/smart_char_rules.h"
#include "lab/smart/smart_char_test_case.h"

namespace QUORCalibrationLibrary {

inline constexpr uint8_t kSmartCharOpApt = 0;
inline constexpr uint8_t kSmartCharOpDpd = 1;
inline constexpr uint8_t kSmartCharOpEt = 2;

class CMmrfSmartCharUtil {
  public:
    // With operation mode 0 (APT) the RAT code is the selector itself (0 LTE, 1 NR); with the
    // others it is the multi-mode RF code (16 LTE, 32 NR). Throws 4005 for a modem generation
    // other than the V9 queries' and 4004 when the phone does not answer the verify queries.
    CMmrfSmartCharUtil(IItemHandle& handle, uint32_t handleId, uint8_t ratCode, uint8_t opMode);
    virtual ~CMmrfSmartCharUtil();

    bool IsLte() const { return m_ratSel == 0; }
    uint8_t RatSel() const { return m_ratSel; }
    uint8_t OpMode() const { return m_opMode; }
    uint32_t Generation() const { return m_generation; }
    const char* RatName() const { return m_ratName; }

    void ShowBandInfo() const;
    // MHz; false when the phone did not describe the band.
    bool GetUpLinkFrequencyInfo(uint16_t band, double* startMhz, double* endMhz) const;
    bool GetDownLinkFrequencyInfo(uint16_t band, double* startMhz, double* endMhz) const;
    // LTE, 100 kHz both; a band neither described nor in the fallback table throws 1002.
    uint16_t CalculateDownLinkFrequency(uint16_t band, uint16_t ulFrequency100Khz);
    bool IsDuplexTddMode(uint16_t band) const;

    double GetPuschTxPower(bool maxPower, double cfgPower, double mpr, double wtpo, double pcmax,
                           uint8_t gearIdx, uint8_t maxGearIdx) const;
    double GetCheckPower(bool maxPower, double cfgPower, double mpr, double wtpo, double pcmax,
                         uint8_t gearIdx, uint8_t maxGearIdx, double adjustedTxPower) const;

    uint8_t LteBandwidthToIndex(double mhz) const;
    uint8_t NrBandwidthToIndex(double mhz) const;
    uint8_t ScsToIndex(uint16_t khz) const;
    static bool IsValidLteBandwidth(double mhz);
    static bool IsValidNrBandwidth(double mhz);
    uint16_t GetLteMaxRb(double mhz) const;
    uint16_t GetNrMaxRb(uint16_t scsKhz, double mhz) const;
    uint32_t GetModulationOrder(uint8_t mcsMode) const;
    void GetRbAllocationType(uint8_t mcsMode, uint32_t* waveform, uint32_t* modulation) const;
    uint8_t GetMprClassIndex(int32_t waveform, int32_t modulation) const;
    double LTECalculateMpr(uint8_t mcsMode, uint16_t bandwidthIndex, uint16_t rbLength) const;
    double NRCalculateMpr(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex,
                          uint16_t rbLength, uint16_t rbStart, uint8_t powerClass) const;
    double CalculateMpr(const SmartCharTestCase& testCase, uint16_t subCaseIdx,
                        double txPower) const;

    // Whether every band of the list is in the CFG's "<RAT>_BAND" list (an empty list: yes).
    bool IsCalTheBand(const std::vector<uint16_t>& rfBandVec) const;
    // Throws 4004 "<text> Current value: <value>" when the value is not in the list.
    void CheckValueInList(uint32_t value, const std::vector<uint32_t>& list,
                          const std::string& text);
    bool IsInitDataFromTarget() const;

    // Whether the handle has a power supply selected; without one the parse warns about each
    // enabled sub-case that asks for the current. None until set.
    void SetPowerSupplySelected(bool selected) { m_powerSupply = selected; }
    // Fills the fresh record from a test-case section of the CFG; throws 1002 on an invalid
    // value (the record is then partly filled).
    void ParseTestCaseFromFile(const char* section, uint16_t testCaseIdx, bool caFlag,
                               SmartCharTestCase* testCase);

    CQuorErrorStatus& ErrorStatus() { return m_errorStatus; }

  private:
    using RangeMap = std::map<uint16_t, std::pair<uint32_t, uint32_t>>;  // kHz

    void InitDefaultValue();
    void QueryVerifyRanges(uint32_t queryId, RangeMap* ranges, const char* failure);
    [[noreturn]] void Fail(int32_t code, const char* detail);
    TIniFile* Cfg() const;

    // Test-case parsing steps and their list readers.
    [[noreturn]] void FailParse(const char* detail, const std::string& line);
    std::vector<uint8_t> ReadByteList(const char* section, const char* key, size_t count);
    std::vector<uint16_t> ReadUShortList(const char* section, const char* key, size_t count);
    std::vector<double> ReadDoubleList(const char* section, const char* key, size_t count);
    std::vector<double> ReadNumbers(const char* section, const char* key, size_t count, double min,
                                    double max, bool whole);
    uint32_t ReadUplinkFrequency(const char* section, const std::string& khzKey);
    void CheckInRange(const char* section, const std::string& khzKey, uint32_t frequency,
                      const RangeMap& ranges, uint16_t band);

    const char* m_ratName;
    CQuorErrorStatus m_errorStatus;
    CQuorInfoStatus m_infoStatus;
    IItemHandle& m_handle;
    uint32_t m_handleId;
    uint32_t m_generation = 0;
    uint8_t m_ratSel;
    uint8_t m_opMode;
    bool m_powerSupply = false;
    RangeMap m_ulRanges;
    RangeMap m_dlRanges;
    std::map<uint16_t, uint8_t> m_duplex;
};

}  // namespace QUORCalibrationLibrary
