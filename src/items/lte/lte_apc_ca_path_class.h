#pragma once
// CLteApcCaPathClass: the carrier-aggregation Tx power item of a second Tx path of the phone
// (filter mode, HRM). It calibrates a second TPC record per band for that path, with the bands
// the phone supports on it and its own sections ("LTE BAND%d <path> TPC"); a path may read its
// own wanted power offset, which replaces the band's, and writes its record with its own phone
// command.

#include <cstdint>
#include <string>

#include "items/lte/lte_apc_ca_class.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

struct ConfigRow;

// What tells one second Tx path from another.
struct LteApcCaPath {
    const char* className;
    const char* name;  // in the sections and the report, e.g. "HRM"
    // The lines of the configuration and of a band's NVRAM write (band number), and the
    // qualified name the configuration's failures are logged under.
    const char* parseLine;
    const char* writeLine;
    const char* parseName;
    const char* startBanner;
    const char* endBanner;
    const char* displayName;
    E_QUORCalibrationLibrary_STATUS_CODE startCode;
    E_QUORCalibrationLibrary_STATUS_CODE doneCode;
    void (ILteCalibrationInterface::*parseBands)();
    // The path's own wanted power offset per band; without it the band's keys serve.
    const ConfigRow* wantedPowerOffset;
    // The phone command that writes the path's record of a band, and its name.
    QUOR_RESULT(CheckedCalls::*writeRecord)
    (int handleId, unsigned char band, const LteTpcRecord* record, unsigned int timeoutMs) const;
    const char* writeRecordName;
};

class CLteApcCaPathClass : public CLteApcCaClass {
  public:
    const char* GetClassName() const override { return m_path.className; }
    void ParseCalibrationConfig() override;
    std::string TpcSectionName(uint16_t bandNumber) const override;
    void WriteNvramDataByBand(uint8_t bandIndex) override;

  protected:
    CLteApcCaPathClass(IItemHandle* owner, uint32_t handleId, const LteApcCaPath& path);

    void ParseTpcCalibrationBands() override;

  private:
    const LteApcCaPath& m_path;
};

}  // namespace QUORCalibrationLibrary
