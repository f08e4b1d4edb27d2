#pragma once
// CWcdmaDpdV2Class: the WCDMA DPD item of the phone's DPD generation 1, and the design its V3
// and V5 generations keep. The phone calibrates its PA control table and its DPD tables by
// itself: the item hands it the PA control table of every configured DPD band (initial values
// from the band's "WCDMA BAND<n> DPD" INI section), starts the phone's calibration of those
// bands at their TPC channels and wanted power offsets, reads back each band's calibrated
// table with its Tx path compensation and AM and PM gain tables, and writes them into the
// band's section of the calibration-data file. It measures nothing and writes no NVRAM record.
//
// A generation differs in its commands, the layout of the records around the PA control
// tables, the widths of Cal done and the DPD tables and its number of bands: the exchange
// operations below. Every confirm's band count is compared with the request's before its
// status, and every returned table must be the band asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/wcdma/wcdma_calibration_interface.h"
#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"
#include "items/wcdma/wcdma_vpa_voltage_list.h"
#include "platform/quor_core_wcdma_dpd_records.h"

namespace QUORCalibrationLibrary {

// One band's answer of the get-all command, whatever the generation's field widths.
struct WcdmaDpdBandResult {
    WcdmaDpdPaControlTable table{};
    std::vector<int32_t> txPathCompensation;
    // [subband][gain number][point], 15 x 8 x 16 in that order.
    std::vector<int32_t> amGain;
    std::vector<int32_t> pmGain;
};

class CWcdmaDpdV2Class : public CMmrfDpdPaAndDpdClass, public IWcdmaCalibrationInterface {
  public:
    CWcdmaDpdV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived = true);
    ~CWcdmaDpdV2Class() override;

    const char* GetClassName() const override { return "CWcdmaDpdV2Class"; }

    // The DPD band entries the generation uses.
    virtual uint32_t GetMaxDpdBandCount() const { return 5; }
    virtual void ReadCalDataFromFileAndDownloadToFlash();

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The configured DPD bands after the parse, in order, 0 for an empty entry.
    std::vector<uint16_t> DpdBands() const;
    uint32_t DpdBandMask() const { return m_dpdBandMask; }
    // The phase words are I/Q pairs (mode 1) or angles (mode 0).
    int PhaseMode() const;

  protected:
    // The bands of the non-empty entries, in order.
    std::vector<uint16_t> ConfiguredBands() const;
    // The generation's exchange with the phone, each with the checks of its confirm.
    virtual void SendTables(const std::vector<WcdmaDpdPaControlTable>& tables);
    virtual void SendStart(const std::vector<WcdmaDpdBandTriple>& triples);
    // False when the generation sends nothing for no band.
    virtual bool FetchResults(const std::vector<uint16_t>& bands,
                              std::vector<WcdmaDpdBandResult>* results);
    // The largest Cal done the table's field takes.
    virtual uint32_t CalDoneMax() const { return 65535; }
    // The class name in the item's log lines.
    virtual const char* LogName() const { return "CWcdmaDpdV2Class"; }

    // What a generation's confirm checks log and fail with. A line with a count or status
    // takes it as its argument; a null line is not logged; a detail ending in "= " is followed
    // by the status.
    struct SetPartialTexts {
        const char* countLine;  // (confirm count, request count)
        const char* countDetail;
        const char* okLine;
        const char* invalidLine;
        const char* invalidDetail;
        const char* mismatchLine;
        const char* mismatchDetail;
        const char* unknownLine;  // (status)
        const char* unknownDetail;
    };
    struct StartTexts {
        const char* okLine;
        const char* errorLine;     // (status), 0 or 2 to 6
        const char* unknownLine;   // (status), 7 or more
        const char* positionLine;  // (band, sub-band, gain, PA gain)
        const char* detail;
    };
    struct GetAllTexts {
        const char* countLine;  // (confirm count, request count)
        const char* countDetail;
        const char* okLine;
        const char* invalidLine;
        const char* invalidDetail;
        const char* unknownLine;  // (status)
        const char* unknownDetail;
    };
    static const SetPartialTexts kSetPartialV2Texts;
    static const SetPartialTexts kSetPartialV3Texts;
    static const SetPartialTexts kSetPartialV5Texts;
    static const StartTexts kStartV2Texts;
    static const StartTexts kStartV3Texts;
    static const GetAllTexts kGetAllV2Texts;
    static const GetAllTexts kGetAllV3Texts;
    static const GetAllTexts kGetAllV5Texts;

    // The confirm checks, in the generation's texts.
    void CheckSetPartialResult(const SetPartialTexts& texts, uint32_t confirmCount,
                               uint32_t requestCount, uint32_t status);
    void CheckStartResult(const StartTexts& texts, uint32_t status, uint32_t band, uint32_t subband,
                          uint32_t gain, int32_t paGain);
    void CheckGetAllResult(const GetAllTexts& texts, uint32_t confirmCount, uint32_t requestCount,
                           uint32_t status);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

  private:
    void ParseDpdPaCommonCalibrationConfig();
    WcdmaDpdPaControlTable ReadTpcDataByBand(const std::string& section, uint16_t band);
    void WriteCalDataToFile(const std::vector<uint16_t>& bands,
                            const std::vector<WcdmaDpdBandResult>& results);
    void WritePaControlTableToFile(const std::string& section, const WcdmaDpdBandResult& result);
    void WriteDpdToFile(const std::string& section, const WcdmaDpdBandResult& result);
    WcdmaVpaVoltageList::Failure VpaFailure();

    uint32_t m_dpdBandMask = 0;
    static constexpr uint32_t kMostDpdBands = 8;  // V5
    uint16_t m_dpdBands[kMostDpdBands] = {};
    uint16_t m_tpcUarfcn[19] = {};
    double m_wantedPowerOffset[19] = {};
    WcdmaVpaVoltageList m_vpa;
};

}  // namespace QUORCalibrationLibrary
