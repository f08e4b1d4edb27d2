#pragma once
// CNrFr2DpdClass: the digital predistortion of the NR FR2 (millimetre-wave) transmitter. The
// phone calibrates by itself per bandwidth, antenna head and antenna in sub-bands; the item
// feeds it the initial values of every section of the INI file (438 sub-bands a command, the
// last mark on the command with the last section) and the DPD waveform pattern (the short one
// when the phone says so), starts the calibration with the configured bands and bitmaps,
// judges the phone's step records, and reads every sub-band's data back (77 a command) into
// one calibration-data section "NR FR2 BW%d Head%d Ant%d DPD" per bandwidth, head and antenna.
//
// The calibration-data operations keep the sections between a read or import and a write or
// export on the same object. A read fails by throwing; a write answers 1 at the first refused
// command (72 sub-bands a command, the last mark on the final one sent); an import leaves out
// a section it cannot read and an export writes what the object holds. The "Norm adj" values
// the phone never reports come, for a write, from the INI file's initial values of the same
// section; a section without them is not written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_nr_fr2_dpd_section.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kFr2DpdMostBands = 16;
inline constexpr size_t kFr2DpdMostListValues = 152;

class CNrFr2DpdClass : public ICalibrationInterface {
  public:
    CNrFr2DpdClass(IItemHandle* owner, uint32_t handleId);
    ~CNrFr2DpdClass() override;

    const char* GetClassName() const override { return "CNrFr2DpdClass"; }

    void StartCheck() override {}
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    int32_t ReadFromTarget(void* options) override;
    int32_t WriteToTarget(void* options) override;
    int32_t ImportFromFile(void* file, const char* options) override;
    int32_t ExportToFile(void* file, const char* options) override;
    bool IsSectionExist(void* file, const char* options) override;
    // Name "FR2 DPD", category "NR", description the name.
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* mask) override;

    const Fr2DpdCapability& Capability() const { return m_capability; }
    const std::vector<uint16_t>& Bands() const { return m_bands; }
    uint32_t CommandTimeoutMs() const { return m_commandTimeoutMs; }
    uint32_t CheckBitmap() const { return m_checkBitmap; }
    uint32_t CalBitmap() const { return m_calBitmap; }
    const std::vector<Fr2DpdSectionData>& Sections() const { return m_sections; }

  private:
    struct Section {
        uint8_t bandwidth, head, antenna;
        bool last;
        std::string name;
    };
    // The capability's sections in order: bandwidth, then head, then antenna.
    std::vector<Section> SectionsOfCapability() const;
    Fr2DpdShape Shape() const { return Fr2DpdShape::Of(m_capability); }
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    void GetFr2DpdRfCapability();
    void AllocateNativeData();
    void ClearNativeData();
    void initNativeData();
    // The number of "Subband Count" values of the INI section.
    size_t IniSubBandCount(const std::string& section);
    void ConstructSetPartialCommandReq(const Section& section, size_t count, size_t first);
    void ProcessSetPartialCommand();
    void DownloadPattern();
    void CheckStartFr2DpdResult(const Fr2DpdStartCnf& confirm);
    void GetFr2DpdData(TIniFile* file, bool countFromIni, bool write, bool keep);
    void FillGetFr2DpdRequest(const Section& section, size_t count, size_t first);
    void ExecuteGetFr2DpdFacCalAll();
    // Whether the element's "Norm adj" values came from the INI section of its name.
    bool NormAdjFromIni(Fr2DpdSectionData& element);
    void ConstructSetAllCommandReq(const Fr2DpdSectionData& element, size_t count, size_t first,
                                   bool last);
    int ProcessSetAllCommand();
    bool ParseFr2DpdSection(TIniFile& file, const std::string& section);
    void ZeroCommand();

    uint32_t m_commandTimeoutMs = 0;
    std::vector<uint16_t> m_bands;
    uint32_t m_checkBitmap = 0;
    uint32_t m_calBitmap = 0;
    Fr2DpdCapability m_capability{};
    Fr2DpdSetHeader m_header{};
    std::unique_ptr<Fr2DpdSetBuffer> m_buffer;
    std::unique_ptr<Fr2DpdReadReq> m_readRequest;
    std::unique_ptr<Fr2DpdReadBuffer> m_readData;
    Fr2DpdSectionData m_current;
    std::vector<Fr2DpdSectionData> m_sections;
    uint8_t m_nativeDataInitialised = 0;
};

}  // namespace QUORCalibrationLibrary
