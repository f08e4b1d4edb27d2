#pragma once
// The WCDMA step test of phones that answer their per-band Rx calibration information: the
// RSSI test takes each LNA mode's cell power from the phone's own entry of the band, asks the
// phone for the RF and digital gains of that power and reads the RSSI of both paths in one
// measurement. Cases, Tx, BER, PRACH, checks and reports are the step test's.
//
// The generations differ in the entry layout, the commands and a few steps (V7 names the
// paths it measures and has no E-LNA settings); each is a row
// (`WcdmaNsftCalInfoGeneration`) of this one class.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_nsft_class.h"

namespace QUORCalibrationLibrary {

// How a generation asks for its calibration information and measures: the V3 query in groups
// of five bands, the V5 query with the gain tables, or the V7 query and measurement that name
// the paths instead of the E-LNA settings.
enum class WcdmaCalInfoForm { kV3, kV5, kV7 };

struct WcdmaNsftCalInfoGeneration {
    const char* className;  // "CWcdmaNsftV3Class"
    const char* version;    // "V3": the configuration reader's name
    const char* startBanner;
    const char* endBanner;
    const char* section;  // the report section, also the item's display name
    uint32_t entrySize;
    // Byte positions in an entry (k the LNA index); a negative position is absent.
    int rxElnaModeAt, rxdElnaModeAt, calSequenceAt, rxBypassAt, rxdBypassAt, dlPowerAt;
    int rxGainTableAt, rxdGainTableAt;
    const char* calInfoCommand;
    const char* rssiCommand;
    // The band-list limit's name in the refusal line.
    const char* bandLimitName;
    // Reads the user's cell powers and LNA-mode enables over the entry's powers.
    bool userRssi;
    WcdmaCalInfoForm form;
    // Leaves the bands the phone does not support out of the query's band list.
    bool skipsUnsupportedBands;
    // The class the band-list refusal line names, when not `className`.
    const char* bandListClassName;
};

extern const WcdmaNsftCalInfoGeneration kWcdmaNsftV3Generation;
extern const WcdmaNsftCalInfoGeneration kWcdmaNsftV5Generation;
extern const WcdmaNsftCalInfoGeneration kWcdmaNsftV7Generation;

inline constexpr uint32_t kWcdmaNsftCalInfoBands = 19;

class CWcdmaNsftCalInfoClass : public CWcdmaNsftClass {
  public:
    CWcdmaNsftCalInfoClass(IItemHandle* owner, uint32_t handleId,
                           const WcdmaNsftCalInfoGeneration& generation,
                           bool constructVirtualBases = true);

    const char* GetClassName() const override { return m_generation.className; }
    void ParseNsftConfig() override;
    void MeasureRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                     bool withRxd) override;
    void MeasureRssiTwoPort(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                            bool rxdCapable, bool mainPath, bool diversityPath) override;
    double GetLnaModeDlPower(uint32_t bandIndex, uint32_t lnaMode) const override;

    // The band list of the calibration-information request: the present cases' bands in case
    // order, each once, at most eight; a ninth band refuses the list.
    bool GetWcdmaCalInfoV3(uint32_t handleId, WcdmaCalInfoRequestV3* request) override;
    bool GetWcdmaCalInfoV5(uint32_t handleId, WcdmaCalInfoRequest* request) override;
    bool GetWcdmaCalInfoV7(uint32_t handleId, WcdmaCalInfoRequest* request) override;

    // The user's RSSI settings read from one section over the current ones.
    void ApplyUserRssiConfig(const char* section);

    bool IsUserRssiOn() const { return m_userRssi; }
    bool IsLnaModeTested(uint32_t lnaMode) const { return m_lnaModeEnabled[lnaMode]; }

  protected:
    // The generation's calibration information of the cases' bands, into the table by band.
    void QueryCalInfo();
    const WcdmaNsftCalInfoGeneration& Generation() const { return m_generation; }

  private:
    using Entry = std::array<uint8_t, kWcdmaCalInfoV5EntrySize>;
    struct PathRssi {
        int16_t main, diversity;  // 1/32 dBm
    };
    std::string Qualified(const char* method) const;
    [[noreturn]] void FailAs(int32_t code, const std::string& detail, const char* method);
    // The present cases' band numbers, each once; `ok` false on a ninth band.
    std::vector<uint8_t> CaseBands(bool* ok) const;
    // Stores one answered entry by its band number (4005 for a number past the table).
    void StoreEntry(const uint8_t* entry, const char* method);
    uint8_t EntryByte(uint32_t bandIndex, int at) const;
    // The RSSI of the LNA mode at its cell power on the paths `antenna` names (1 main, 2
    // diversity, 3 both; the V3 and V5 forms always measure both), through the gains the
    // phone selects for that power.
    PathRssi ReadPaths(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode, uint8_t antenna,
                       bool twoPort, const char* method);
    WcdmaGainSelectConfirm SelectGainsV7(uint32_t bandIndex, uint32_t lnaMode, uint8_t antenna,
                                         double power, bool twoPort);
    void LogGainLines(const WcdmaGainSelectConfirm& gains) const;
    PathRssi ReadRssiV7(uint32_t testCase, uint8_t antenna, const WcdmaGainSelectConfirm& gains,
                        const char* method);

    std::string m_start, m_end, m_section;
    const WcdmaNsftCalInfoGeneration& m_generation;
    std::array<Entry, kWcdmaNsftCalInfoBands> m_calInfo{};
    bool m_userRssi = false;
    double m_userPowerDbm[kWcdmaNsftLnaModes] = {};
};

class CWcdmaNsftV3Class : public CWcdmaNsftCalInfoClass {
  public:
    CWcdmaNsftV3Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true)
        : CWcdmaNsftCalInfoClass(owner, handleId, kWcdmaNsftV3Generation, constructVirtualBases) {}
};

class CWcdmaNsftV5Class : public CWcdmaNsftCalInfoClass {
  public:
    CWcdmaNsftV5Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true)
        : CWcdmaNsftCalInfoClass(owner, handleId, kWcdmaNsftV5Generation, constructVirtualBases) {}
};

class CWcdmaNsftV7Class : public CWcdmaNsftCalInfoClass {
  public:
    CWcdmaNsftV7Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true)
        : CWcdmaNsftCalInfoClass(owner, handleId, kWcdmaNsftV7Generation, constructVirtualBases) {}
};

}  // namespace QUORCalibrationLibrary
