#pragma once
// CMmrfEtCalibrationV7: the envelope-tracking factory calibration of one RAT (LTE or NR) on
// phones of the seventh multi-mode RF generation. The phone calibrates by itself with its own
// feedback receiver; no instrument is commanded. The item reads which bands, routes and
// bandwidths the phone calibrates, keeps those of the user's bands (and of the configured
// routes where the phone calibrates by route), sends each bandwidth's starting values from
// the INI file in request pairs of at most 44 blocks and data entries, fetches the phone's
// calibration log per pair, reads the results back 40 bandwidths and blocks at a time and
// writes one section per bandwidth into the calibration-data file.
//
// The lab-tuning items derive from it: they build the start requests once, patch gain
// compensations and supplies of chosen bandwidths, start again per candidate and look single
// bytes of the phone's whole ET data up afterwards.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_et_v7_rules.h"

namespace QUORCalibrationLibrary {

// Prints one block of the phone's ET calibration log into the handle's log as its tables.
void PrintEtV7LogBlock(uint32_t handleId, const char* rat, const MmrfEtV7LogBlockCnf& block,
                       const MmrfEtV7LogBlock& log);

class CMmrfEtCalibrationV7 : public ICalibrationInterface {
  public:
    static constexpr uint16_t kRatLte = 16;
    static constexpr uint16_t kRatNr = 32;
    static constexpr size_t kSectionNameSize = 128;
    static constexpr size_t kMostBands = 64;
    // The front-end bandwidths the lab operations name by index.
    static constexpr uint32_t kFrontEndBwKhz[3] = {20000, 60000, 100000};

    // `rat` 16 is LTE, 32 NR.
    CMmrfEtCalibrationV7(IItemHandle* owner, uint32_t handleId, uint16_t rat);
    ~CMmrfEtCalibrationV7() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfEtCalibrationV7"; }

    // ---- the production run ----
    void StartCheck() override {}
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void StartCalibration() override;
    void WriteCalibrationData() override;
    // Whether a bandwidth is calibrated: its band configured and, where the phone calibrates
    // by route, its route listed for its bandwidth number.
    virtual bool IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute);
    // The calibration type of the start header.
    virtual uint16_t GetEtCalibrationType();

    // ---- the operations the lab items share ----
    // Builds every request pair from the INI file; throws what it cannot build.
    bool InitStartCommandParameter();
    // Sends every pair; true when each was taken and passed. Fetches the log of every pair.
    bool StartEtCalibration();
    // Sets the gain compensations of every block of the bandwidth of `compRoute` at front-end
    // bandwidth `febwIdx`; true also when no such bandwidth is kept.
    bool SetGC(uint16_t compRoute, uint32_t febwIdx, const uint8_t gc[8]);
    // vpa_max (2), vpa_min (2) and vab_min of a bandwidth's start block (a NaN leaves its field);
    // true also when none.
    bool SetEtVoltage(uint16_t compRoute, uint16_t bwIdxInRoute, const double volts[5]);
    bool GetETSectionNameByRoute(uint16_t compRoute, uint32_t febwIdx, char* out);
    // The section name into `out` (kSectionNameSize bytes); empty on a formatting failure.
    int FormatEtSectionName(const EtV7BwInfo& info, char* out) const;
    // Fetches the whole ET data of every kept bandwidth (22 blocks a fetch); false on a failed
    // fetch, keeping what earlier fetches stored. Never throws.
    bool GetETAllData();
    bool GetEtAllDataValue(uint16_t compRoute, uint32_t bwKey, uint32_t index, uint32_t lut,
                           uint8_t* out) const;
    // The result byte GetETAllData kept for sub-band `subband` (0..31) and LUT `lut` of the
    // bandwidth of `compRoute` at front-end bandwidth `febwIdx`; false, `out` untouched, when
    // any of them is missing.
    bool GetETDataByRoute(uint16_t compRoute, uint32_t febwIdx, uint32_t subband, uint32_t lut,
                          uint8_t* out) const;

    // ---- what the run holds ----
    const std::vector<EtV7BwInfo>& BwInfos() const { return m_bwInfos; }
    const EtV7Functions& Functions() const { return m_functions; }
    const std::vector<EtV7StartPair>& StartPairs() const { return m_pairs; }
    bool StartPassed() const { return m_startPassed; }
    uint32_t StartTimeoutMs() const { return m_startTimeoutMs; }

  private:
    struct Placed {
        size_t pair;
        size_t block;
        size_t dataIndex;
    };
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    bool IsLte() const { return m_rat == kRatLte; }
    const char* CfgPart() const { return IsLte() ? "LTE" : "NR"; }
    std::string SectionName(const EtV7BwInfo& info) const;
    void ParseEtRouteConfig();
    void GetEtRfCapability(bool v7_2);
    void ParseBWInfo(const std::vector<EtV7CapabilityEntry>& entries);
    EtV7StartBandwidth ReadStartBandwidth(size_t bwIndex);
    void GetEtCalibrationLog(const MmrfEtV7StartLocal& local);
    // One result fetch of the accepted bandwidths `batch` names; converted into the item's
    // own entries. False with the item's status holding the cause.
    bool GetEtCalibrationResult(const std::vector<size_t>& bandwidths, MmrfEtV7ResultCnf* confirm,
                                std::vector<MmrfEtV7ResultEntry>* data);
    void WriteEtResultBatch(const std::vector<size_t>& bandwidths, const MmrfEtV7ResultCnf& confirm,
                            const std::vector<MmrfEtV7ResultEntry>& data);
    void WriteEtBlockResult(const std::string& section, const MmrfEtV7StartBlock& block);
    void WriteEtDataResult(const std::string& section, size_t bwIndex,
                           const std::vector<MmrfEtV7ResultEntry>& data, size_t first);
    void WriteKey(const std::string& section, const std::string& key, const std::string& value);
    const Placed* PlaceOf(size_t bwIndex) const;
    bool HoldsCause() const;
    std::vector<size_t> AcceptedBandwidths();

    uint16_t m_rat;
    std::vector<uint8_t> m_userBands;
    uint32_t m_startTimeoutMs = 90000;
    uint16_t m_performanceCheck = 0;
    EtV7Functions m_functions;
    std::map<uint32_t, std::vector<uint16_t>> m_bwRouteMap;
    std::vector<EtV7BwInfo> m_bwInfos;
    std::vector<EtV7StartPair> m_pairs;
    std::map<size_t, Placed> m_placed;  // by bandwidth index: where its start data went
    bool m_startPassed = false;
    // comp route -> BW key -> index (8 block + k) -> LUT -> byte
    std::map<uint16_t, std::map<uint32_t, std::map<uint32_t, std::map<uint32_t, uint8_t>>>>
        m_allData;
};

}  // namespace QUORCalibrationLibrary
