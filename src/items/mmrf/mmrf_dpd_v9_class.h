#pragma once
// CMmrfDpdV9Class: the multi-mode RF DPD calibration of LTE or NR bands for phones of the
// ninth DPD command generation, and the DPD item of the calibration-data operator. The phone
// calibrates by itself with its own feedback receiver; the item measures nothing. The run is
// the eighth generation's: the bandwidths of the user's bands (and configured routes) from
// the phone's route records, the waveform pattern of the version the phone names, the initial
// values of every bandwidth from the INI file in data commands of at most 61,440 bytes, one
// start of all bandwidths, the results read back into one section per bandwidth and, when
// "Export Cal Data" is set, into "[DPD Calibration Data]" report rows.
//
// Which of the fourteen data parts a transfer carries comes from the phone's table of ten
// calibration-data information records. The operator's slots read from the phone, write to
// it, import from a calibration-data file and export to one: the calibration data (operation
// mask 0x800), the tuning data (0x400) or the parameter data (any other mask). The records
// are kept per bandwidth and a command is packed when it is sent, so a read followed by a
// write with other part bitmaps (other command boundaries) still sends every bandwidth its
// own records. A phone answer is filed only when its parts lie inside the data area with one
// record per block of the asked bandwidths and its bandwidth infos are the asked ones.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"
#include "items/mmrf/mmrf_dpd_v9_store.h"
#include "items/mmrf/mmrf_dpdet_v8v9_common.h"

class TIniFile;

namespace QUORCalibrationLibrary {

class CMmrfDpdV9Class : public CMmrfEtDpdCommonV9, public CMmrfDpdPaAndDpdClass {
  public:
    static constexpr size_t kMostBands = 64;

    // `rat` 16 is LTE, any other code NR.
    CMmrfDpdV9Class(IItemHandle* owner, uint32_t handleId, uint16_t rat);
    ~CMmrfDpdV9Class() override;

    const char* GetClassName() const override { return "CMmrfDpdV9Class"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }

    void StartCheck() override {}
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    // The operator's slots; the mask is passed as the pointer's value, the file as a TIniFile.
    // A failure throws the item's error status; IsSectionExist never throws.
    int32_t ReadFromTarget(void* mask) override;
    int32_t WriteToTarget(void* mask) override;
    int32_t ImportFromFile(void* file, const char* mask) override;
    int32_t ExportToFile(void* file, const char* mask) override;
    bool IsSectionExist(void* file, const char* mask) override;
    int32_t GetCalDataItemInfo(const char** name, const char** rat, const char** description,
                               uint32_t* mask) override;

    const std::vector<DpdV9Bandwidth>& Bandwidths() const { return m_bwInfos; }
    const std::vector<DpdV9Kept>& Kept() const { return m_kept; }
    uint16_t PerformanceCheck() const { return m_performanceCheck; }
    bool ExportsCalData() const { return m_exportCalData; }

  private:
    template <typename Body>
    void Run(const char* method, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void GetBWInfo(bool userSelection);
    void EnsureBandwidths();
    // Starts a slot: the mode flags of `mask`.
    void EnterTransfer(uint32_t mask);
    void ResetStore();
    uint8_t TuningCapabilityByte() const;
    std::string SectionName(const DpdV9Bandwidth& bandwidth) const;
    // Reads a bandwidth's section of `file` into its kept records; false when the section is
    // missing and `lenient` (an import skips it).
    bool ReadBwSection(size_t index, TIniFile* file, bool lenient);
    // Packs the command from the kept records and sends or exports it.
    void SetDpdCalData(TIniFile* file, const DpdV9Command& command, bool toTarget, bool toFile);
    // Reads the command's bandwidths from the phone into their kept records; with a file, also
    // their sections (and the report rows when asked).
    void GetDpdCalData(TIniFile* file, const DpdV9Command& command);
    void WriteSection(TIniFile* file, size_t index, uint32_t present);
    void WriteReportRows(size_t index, uint32_t present);
    void ExportCalData(TIniFile* file, bool toTarget, bool toFile, uint32_t mask);
    // A command's non-zero result, and a confirm whose status is not "OK", fail 4001.
    void CheckCommand(const char* command, QUOR_RESULT result);
    void CheckStatus(const char* command, const char (&statusMsg)[32]);
    // The command header of the record in force.
    MmrfDpdV8CmdReq Header(const MmrfDpdV8CalDataInfo& info) const;

    std::vector<uint16_t> m_userBands;
    std::unique_ptr<MmrfDpdV9Payload> m_setDpdPayload;
    std::unique_ptr<MmrfDpdV9Payload> m_getDpdPayload;
    std::vector<DpdV9Kept> m_kept;  // one per m_bwInfos entry
    MmrfDpdV8CalDataInfo m_setCalDataInfo{};
    MmrfDpdV8CalDataInfo m_getCalDataInfo{};
    std::vector<MmrfDpdV8CalDataInfo> m_calDataInfoTable;
    std::vector<DpdV9Bandwidth> m_bwInfos;
    uint32_t m_startCalTimeoutMs = 90000;
    uint16_t m_performanceCheck = 0;
    bool m_exportCalData = false;
    bool m_setPatternData = false;
    bool m_calDataMode = false;
    bool m_tuningDataMode = false;
    bool m_populating = false;
};

}  // namespace QUORCalibrationLibrary
