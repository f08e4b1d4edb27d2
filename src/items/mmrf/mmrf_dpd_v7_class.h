#pragma once
// CMmrfDpdV7Class: the multi-mode RF DPD calibration of LTE or NR bands for phones of the
// seventh DPD command generation. The phone calibrates by itself with its own feedback
// receiver; the item measures nothing. It asks the phone which bands, routes and bandwidths
// it can calibrate, keeps those of the user's bands (and, where the phone calibrates by route
// map, of the configured routes), hands every bandwidth's initial values from the INI file
// over in partial commands of at most 40 blocks, starts the phone's calibration in rounds of
// at most 90 bandwidths, reads the results back 17 blocks at a time and writes one section
// per bandwidth into the calibration-data file. It writes no NVRAM record.
//
// The lab operations prepare the partial commands once, patch the supply levels of chosen
// bandwidths and send and start them again per candidate; the DPD PA-bias tuning item runs
// them after `ParseCalibrationConfig`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"
#include "items/mmrf/mmrf_dpd_v7_rules.h"
#include "target/mmrf_interface.h"

namespace QUORCalibrationLibrary {

struct MmrfDpdV7Capability;
struct MmrfDpdV7ResultCnf;

// A DPD route of a band as the phone's route lists give it.
struct MmrfDpdRoute {
    uint16_t band;
    uint16_t route;
    uint16_t blockNumber;
    uint32_t boundaryKhz;
    // The route's carrier-aggregation position plus one; 0 for a route without it.
    uint32_t caIndexPlusOne;
    // The bandwidth number the section name shows.
    uint32_t bandwidth;
    // Where the route's result is kept once fetched; 0 until then.
    uint32_t resultIndex;
    uint32_t resultCount;
};
static_assert(sizeof(MmrfDpdRoute) == 28, "DPD route record");

class CMmrfDpdV7Class : public ICalibrationInterface,
                        public CMmrfDpdPaAndDpdClass,
                        public IMmrfInterface {
  public:
    static constexpr uint16_t kRatLte = 16;
    static constexpr uint16_t kRatNr = 32;
    // Room of a section name, terminator included.
    static constexpr size_t kSectionNameSize = 128;
    static constexpr size_t kMostBands = 64;

    // `rat` 16 is LTE, any other code NR. The phone's DPD command generation and special
    // functions are read here, so the command forms are known before any command.
    CMmrfDpdV7Class(IItemHandle* owner, uint32_t handleId, uint16_t rat, bool mostDerived = true);
    ~CMmrfDpdV7Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfDpdV7Class"; }

    // ---- the production run ----
    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;
    // Whether the route map lets the bandwidth `bwIdx` of `compRoute` through; always with
    // the route map out of force.
    virtual bool IsCalTheBW(uint16_t compRoute, uint32_t bwIdx);

    // ---- the lab operations ----
    // Prepares every partial command; all or nothing: a failure leaves none prepared.
    bool InitPartialCommand();
    // Sends every prepared partial command.
    void SetPartialCommand();
    // Starts the phone's calibration of every prepared command, the last one flagged.
    void StartDpdCalibration();
    // The supply levels of the first block of the bandwidth of `compRoute` at the boundary
    // `febwIdx` names (0, 1, 2: 20, 60, 100 MHz); false when it is not prepared.
    bool SetDpdVoltage(uint16_t compRoute, uint16_t febwIdx, const double vcc[kDpdV7PaLevels]);
    bool GetDPDSectionNameByRoute(uint16_t compRoute, uint16_t febwIdx, char out[kSectionNameSize]);

    // ---- bookkeeping ----
    static void InitDpdRoute(MmrfDpdRoute* route, uint16_t band, uint16_t routeId,
                             uint16_t blockNumber, uint32_t boundaryKhz, uint32_t caIndexPlusOne,
                             uint32_t bandwidth);
    bool IsBandInList(uint16_t band) const;
    // The uplink centre of the band in 100 kHz, cut toward zero; 0 for a band the RAT's
    // band table lacks.
    uint16_t GetUlCenterFreq100kHz(uint16_t band) const;
    // "LTE BAND%d BW%d DPD", "LTE BAND%d CA%d BW%d DPD" or the NR forms "NR n%d ..." into
    // `out` (kSectionNameSize bytes); the formatter's result, negative with `out` emptied on
    // a formatting failure.
    int FormatDpdSectionName(const MmrfDpdRoute& route, char* out) const;
    std::string DpdSectionName(const DpdV7BwInfo& info) const;
    bool IsLteRat() const { return m_rat == kRatLte; }

    const std::vector<DpdV7BwInfo>& BwInfos() const { return m_bwInfos; }
    bool UsesExtCommands() const { return m_useExtCommands; }
    bool UsesCapabilityV7_2() const { return m_useCapabilityV7_2; }
    const DpdV7PreparedCommands& PreparedCommands() const { return m_prepared; }

  private:
    template <typename Body>
    void Run(const char* qualifiedName, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void GetDpdRfCapability();
    void GetBWInfo(const std::vector<DpdV7CapabilityEntry>& entries);
    bool IsAddTrValueSupported();
    // The bandwidth's DPD section must be in the INI file (2000); its entry and blocks from
    // it (2002 for a value the blocks cannot take).
    void ReadBandwidthFromIni(const DpdV7BwInfo& info, DpdV7BwEntry* entry,
                              std::vector<DpdV7Block>* blocks);
    void ProcessSetPartialCommand(const DpdV7PartialRequest& request, bool addTr,
                                  const char* qualifiedName);
    DpdV7StartEntry StartEntryOf(const DpdV7BwInfo& info);
    int16_t GetTpcWantedPowerOffset(const DpdV7BwInfo& info);
    uint32_t GetDpdCalFrequency(const DpdV7BwInfo& info);
    void SendStart(const std::vector<DpdV7StartEntry>& entries, bool last,
                   const char* qualifiedName);
    void ProcessGetDPDCommand(const DpdV7Batch& batch);
    void WriteSectionCalDataToFile(const std::string& section, const DpdV7BwEntry& bandwidth,
                                   size_t firstBlock);
    const char* CfgPart() const { return IsLteRat() ? "LTE" : "NR"; }

    std::vector<uint8_t> m_userBands;
    uint16_t m_rat;
    DpdV7CapabilityWords m_words;
    std::unique_ptr<MmrfDpdV7Capability> m_dpdRfCapability;
    std::unique_ptr<DpdV7PartialRequest> m_partial;
    std::unique_ptr<MmrfDpdV7ResultCnf> m_getCnf;
    std::vector<DpdV7BwInfo> m_bwInfos;
    uint32_t m_startCalTimeoutMs = 90000;
    bool m_useExtCommands = false;
    bool m_useCapabilityV7_2 = false;
    uint16_t m_performanceCheck = 0;
    DpdV7RouteMap m_bwRouteMap;
    DpdV7PreparedCommands m_prepared;
};

}  // namespace QUORCalibrationLibrary
