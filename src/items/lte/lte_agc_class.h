#pragma once
// CLteAgcClass: the LTE Rx path-loss item. For each calibration band, each LNA mode the
// configuration enables and each downlink frequency the initial values list, the instrument
// sends an LTE cell at the mode's power, the phone reports its main and diversity RSSI, and the
// stored path loss of the current temperature sub-range is corrected by the difference
// (lte_path_loss_tables.h). The other sub-ranges follow from per-band temperature offsets; the
// tables are checked against per-frequency limits and written to the calibration-data file and
// the phone band by band.
//
// It runs two ways: in step mode through RunCalibration, measuring frequency by frequency; in
// fast-hopping mode a driver owns the run and calls the plan hooks (lte_agc_class_fhc.cc),
// which fill the Rx part of each band's plan and turn the phone's RSSI into the same
// corrected entries. The two-port item (CLteAgc2PortCalClass) derives from it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/base/lte/lte_agc_interface.h"
#include "items/lte/lte_path_loss_limits.h"
#include "items/lte/route_records.h"
#include "platform/quor_core_lte_rx_records.h"

namespace QUORCalibrationLibrary {

class ConfigReader;

// The lines a band's evaluation logs, one row per class running it (its own class name in
// each): the confirm's band and frequency against the plan, each mode's step, the phone's
// step count, the diversity report corrected by the cable, the main report alone, and each
// path's LNA mode against the plan.
struct LteAgcEvaluationLines {
    const char* bandMismatch;
    const char* frequencyMismatch;
    const char* step;
    const char* stepMismatch;
    const char* correctedRxd;
    const char* mainRssi;
    const char* mainLnaMismatch;
    const char* diversityLnaMismatch;
};
inline constexpr LteAgcEvaluationLines kLteAgcEvaluationLines{
    "CLteAgcClass::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
    "CLteAgcClass::EvaluateCalibrationResult() Frequency mis-match: %d != %d(Target)",
    "CLteAgcClass::EvaluateCalibrationResult() Band: %d, Freq: %d, Lna Mode: %d",
    "CLteAgcClass::EvaluateCalibrationResult() RSSI step mis-match: %d > %d(Target), or larger "
    "than buffer size %d",
    "CLteAgcClass::EvaluateCalibrationResult() RSSI(%d), RXD(%d) = Original(%d) + loss offset(%f) "
    "* %f",
    "CLteAgcClass::EvaluateCalibrationResult() RSSI(%d)",
    "CLteAgcClass::EvaluateCalibrationResult() main path LNA MODE mis-match: %d != %d(Target)",
    "CLteAgcClass::EvaluateCalibrationResult() diveristy path LNA MODE mis-match: %d != "
    "%d(Target)"};
inline constexpr LteAgcEvaluationLines kLteAgc2PortCalEvaluationLines{
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() Frequency mis-match: %d != %d(Target)",
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() Band: %d, Freq: %d, Lna Mode: %d",
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() RSSI step mis-match: %d > %d(Target)",
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() RXD(%d) = Original(%d) + loss offset(%f) * "
    "%f",
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() RSSI(%d)",
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() main path LNA MODE mis-match: %d != "
    "%d(Target)",
    "CLteAgc2PortCalClass::EvaluateCalibrationResult() diveristy path LNA MODE mis-match: %d != "
    "%d(Target)"};
inline constexpr LteAgcEvaluationLines kLteAgcCaV2EvaluationLines{
    "CLteAgcCaV2Class::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
    "CLteAgcCaV2Class::EvaluateCalibrationResult() Frequency mis-match: %d != %d(Target)",
    "CLteAgcCaV2Class::EvaluateCalibrationResult() Band: %d, Freq: %d, Lna Mode: %d",
    "CLteAgcCaV2Class::EvaluateCalibrationResult() RSSI step mis-match: %d > %d(Target), or larger "
    "than buffer size %d",
    "CLteAgcCaV2Class::EvaluateCalibrationResult() RSSI(%d), RXD(%d) = Original(%d) + loss "
    "offset(%f) * %f",
    "CLteAgcCaV2Class::EvaluateCalibrationResult() RSSI(%d)",
    "CLteAgcCaV2Class::EvaluateCalibrationResult() main path LNA MODE mis-match: %d != %d(Target)",
    "CLteAgcCaV2Class::EvaluateCalibrationResult() diveristy path LNA MODE mis-match: %d != "
    "%d(Target)"};
inline constexpr LteAgcEvaluationLines kLteAgcCaV3EvaluationLines{
    "CLteAgcCaV3Class::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
    "CLteAgcCaV3Class::EvaluateCalibrationResult() Frequency mis-match: %d != %d(Target)",
    "CLteAgcCaV3Class::EvaluateCalibrationResult() Band: %d, Freq: %d, Lna Mode: %d",
    "CLteAgcCaV3Class::EvaluateCalibrationResult() RSSI step mis-match: %d > %d(Target), or larger "
    "than buffer size %d",
    "CLteAgcCaV3Class::EvaluateCalibrationResult() RSSI(%d), RXD(%d) = Original(%d) + loss "
    "offset(%f) * %f",
    "CLteAgcCaV3Class::EvaluateCalibrationResult() RSSI(%d)",
    "CLteAgcCaV3Class::EvaluateCalibrationResult() main path LNA MODE mis-match: %d != %d(Target)",
    "CLteAgcCaV3Class::EvaluateCalibrationResult() diveristy path LNA MODE mis-match: %d != "
    "%d(Target)"};
inline constexpr LteAgcEvaluationLines kLteAgcCaV5EvaluationLines{
    "CLteAgcCaV5Class::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
    "CLteAgcCaV5Class::EvaluateCalibrationResult() Frequency mis-match: %d != %d(Target)",
    "CLteAgcCaV5Class::EvaluateCalibrationResult() Band: %d, Freq: %d, Lna Mode: %d",
    "CLteAgcCaV5Class::EvaluateCalibrationResult() RSSI step mis-match: %d > %d(Target), or larger "
    "than buffer size %d",
    "CLteAgcCaV5Class::EvaluateCalibrationResult() RSSI(%d), RXD(%d) = Original(%d) + loss "
    "offset(%f) * %f",
    "CLteAgcCaV5Class::EvaluateCalibrationResult() RSSI(%d)",
    "CLteAgcCaV5Class::EvaluateCalibrationResult() main path LNA MODE mis-match: %d != %d(Target)",
    "CLteAgcCaV5Class::EvaluateCalibrationResult() diveristy path LNA MODE mis-match: %d != "
    "%d(Target)"};

class CLteAgcClass : public ILteAgcInterface {
  public:
    CLteAgcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CLteAgcClass() override;

    const char* GetClassName() const override { return "CLteAgcClass"; }
    // The lines of a band's evaluation in this class's name.
    virtual const LteAgcEvaluationLines& EvaluationLines() const { return kLteAgcEvaluationLines; }
    using ICommonInterface::ErrorStatus;

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The fast-hopping hooks, in the order a driver calls them.
    virtual uint32_t GetCalibrationFrequencyCount(uint8_t bandIndex);
    void PreArrangeCalibrationPlan();
    void ArrangeCalibrationPlan(LteFhcBandPlan& plan) override;
    void PreEvaluateCalibrationResult();
    void EvaluateCalibrationResult(const LteFhcBandPlan& plan) override;

    virtual void TesterPreSetting();
    virtual void TesterChangeBand(uint8_t bandIndex);
    virtual void TesterChangePower(double powerDbm);
    virtual void TesterChangeDlFrequency(uint16_t dlFrequency);
    virtual void StartLnaCalibration(uint8_t bandIndex);
    virtual bool WritePathLossDataToFile(TIniFile& file, uint16_t bandNumber,
                                         const LtePathLossBlock& block);
    virtual void WriteNvramDataByBand(uint8_t bandIndex);

    // The phone's main and diversity RSSI (1/32 dBm) at a DL frequency in an LNA mode.
    void DutRssiMeasurement(uint8_t bandIndex, uint16_t dlFrequency, uint8_t mode,
                            int16_t* mainRssi, int16_t* diversityRssi);
    void RetrieveTempIdx();
    void SetCurrentTemperatureIndex(uint32_t index);
    uint8_t CurrentTemperatureIndex() const { return m_temperatureIndex; }
    bool CheckRxLoss(uint8_t bandIndex, uint32_t frequencyIndex, double lossDb, bool diversity);
    void StartValueCheck(uint8_t bandIndex);
    void ParsePathLossDataInitialValues(uint8_t bandIndex);
    void DumpPathLossDataCalibrationData(uint8_t bandIndex);
    bool ReadPathLossDataFromFile(TIniFile* file, uint16_t bandNumber, LtePathLossBlock* block);

    const LtePathLossBlock& Block(uint8_t bandIndex) const { return m_blocks[bandIndex]; }
    uint16_t GetDlFrequency(uint8_t bandIndex, uint32_t frequencyIndex) const;

  protected:
    // The banners, status codes and report section every CA generation's Rx item shares.
    void UseCarrierAggregationIdentity();
    // Which paths a measurement or evaluation updates: the plain item's main (and diversity
    // unless skipped or a two-port run) or the two-port item's diversity alone.
    struct PathUpdate {
        bool main;
        bool diversity;
        bool diversityLines;  // the RxD report lines of the step run
        bool twoPort;         // the two-port item's evaluation: its texts and cable rule
    };
    void MeasureBand(uint8_t bandIndex, const PathUpdate& paths);
    void EvaluateBand(const LteFhcBandPlan& plan, const PathUpdate& paths);
    // Derives the other temperatures, dumps and writes every band; failures named `name`.
    void WriteBands(const char* qualifiedName);
    void ArrangeDutCalibrationPlan(LteFhcBandPlan& plan);
    void ArrangeInstCalibrationPlan(LteFhcBandPlan& plan);
    static constexpr size_t kModes = kLteLnaModes;
    static constexpr size_t kFrequencies = kLtePathLossFrequencies;
    bool TwoPortRun() const;
    bool DiversityMeasured() const { return !TwoPortRun() && !m_skipRxdPathCheck; }
    // The band index's 3GPP band number.
    uint16_t BandNumber(uint8_t bandIndex) const;
    // Corrects one entry by a measurement, failing 4000 with `detail` when it does not fit;
    // the failure is logged under `qualifiedName`.
    void CorrectEntry(int16_t* entry, double cellPowerDbm, int32_t rssi,
                      const std::string& qualifiedName, const char* detail);
    // The instrument steps, logged with `line` or `format` and failing under `qualifiedName`
    // (the DL frequency step keeps this class's log line).
    void TesterPreSettingAs(const char* line, const std::string& qualifiedName);
    void TesterChangeBandAs(const char* format, const std::string& qualifiedName,
                            uint8_t bandIndex);
    void TesterChangePowerAs(const char* format, const std::string& qualifiedName, double powerDbm);
    void TesterChangeDlFrequencyAs(const std::string& qualifiedName, uint16_t dlFrequency);
    void WriteDlFrequencyToFile(TIniFile& file, const char* section,
                                const uint16_t (&frequencies)[kFrequencies]);
    void WritePathLossTableToFile(TIniFile& file, const char* section,
                                  const LtePathLossTable& table);
    void ReadPathLossTables(ConfigReader& reader, const char* section, LtePathLossTable* table);
    // Throws 4000 with the qualified name's log line.
    [[noreturn]] void FailLogged(int32_t code, const char* operation, const std::string& detail);
    [[noreturn]] void FailEvaluation(const char* line);

    bool m_useCalibratedTemperatureMeter = false;
    uint8_t m_temperatureIndex = 3;
    // Per calibration band (the bands the configuration is read for; another reads zeros):
    // the path-loss offsets of the temperature sub-ranges and the loss limits.
    struct TemperatureOffsets {
        double dB[kLtePathLossTemperatures];
    };
    RouteRecords<TemperatureOffsets> m_temperatureOffset{kLteBandIndexLimit};
    LtePathLossLimits m_lossLimits{LtePathLossLimits::Plain()};
    double m_downlinkPower[kModes] = {};
    double m_expectedGain[kModes] = {};
    bool m_modeEnabled[kModes] = {};
    uint16_t m_frequencyOffset = 0;
    bool m_skipLnaModeCheck = false;
    bool m_skipRxdPathCheck = false;
    bool m_diversityPort = false;
    const char* m_reportHeader = "[LTE AGC Calibration]";
    // A band's path-loss block, allocated zeroed when a step first reaches the band: an item
    // holds the blocks of the phone's bands, not of every band index.
    RouteRecords<LtePathLossBlock> m_blocks;
};

}  // namespace QUORCalibrationLibrary
