#pragma once
// CC2kLegacyRxItem: what the Rx gain items of the legacy C2K transceiver families share. Each
// keeps records of a band class's main path and, with the phone's diversity and "RXD Check",
// of its further paths, loads them from the initial values, writes them to the phone and to
// the calibration-data file and checks them; measures with the same instrument cell, the same
// receiver switching and the same RSSI readings; and gives the legacy fast-hopping items the
// Rx half of a band plan. The families differ in their records, path codes and gain states,
// which the derived items hold.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/c2k/c2k_agc_interface.h"
#include "platform/quor_core_c2k_fhc_records.h"

namespace QUORCalibrationLibrary {

// The lines a legacy Rx item logs, each under its class name; a path step has a main-path
// and a diversity form (the band class).
struct C2kLegacyRxLines {
    const char* populateInitialValues;
    const char* writeCalibrationData;
    const char* testerPreSetting;
    const char* testerChangeBand;
    const char* testerChangeChannel;
    const char* testerChangePower;
    const char* testerPreSettingRxD;
    const char* testerChangeBandRxD;
    const char* testerChangeChannelRxD;
    const char* testerChangePowerRxD;
    const char* startLnaCalibration;
    const char* startCalibration;
    const char* dutRssiMeasurement;
    const char* startValueCheck;
    const char* startValueCheckRxD;
    const char* startCheck;
    const char* parseRxAgcInitialValues[2];
    const char* writeNvramDataByBand[2];
    const char* dumpRxAgcCalibrationData[2];
};

class CC2kLegacyRxItem : public IC2kAgcInterface {
  public:
    ~CC2kLegacyRxItem() override;

    const char* GetClassName() const override { return m_name; }

    void StartCheck() override;
    void StartCalibration() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    // The initial values read into the records without writing them to the phone: what the
    // fast-hopping item arranges a disabled item's steps from.
    void LoadInitialValues();

    // The Rx half of a fast-hopping band plan: its steps, the evaluation of the sweep's
    // readings, the channel of frequency step f (-1 past F) and the instrument's downlink
    // power of power step p (-1.0 past P); the counts the plan is sized from.
    virtual void ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) = 0;
    virtual void EvaluateCalibrationResult(C2kFhcBandPlan& plan) = 0;
    virtual int32_t GetRxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const = 0;
    virtual double GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const = 0;
    virtual uint32_t GetRxChannelCount(uint32_t bandClass) const = 0;
    virtual uint32_t GetLnaModeCount(uint32_t bandClass) const = 0;
    // The checks of a band class's main path, and of the paths its diversity adds.
    void StartValueCheck(uint32_t bandClass);
    void StartValueCheck_RxD(uint32_t bandClass);

    void TesterPreSetting();
    void TesterChangeBand(uint32_t bandClass);
    void TesterChangeChannel(uint16_t channel);
    void TesterChangePower(double powerDbm);
    void TesterPreSetting_RxD();
    void TesterChangeBand_RxD(uint32_t bandClass);
    void TesterChangeChannel_RxD(uint16_t channel);
    void TesterChangePower_RxD(double powerDbm);

    double GetPichLevel() const { return m_pichDb; }
    double GetSyncLevel() const { return m_syncDb; }
    double GetPchLevel() const { return m_pchDb; }
    double GetFchLevel() const { return m_fchDb; }

  protected:
    static constexpr uint32_t kMainPath = 0;

    // `rxdPaths`: the paths beside main that the phone's diversity adds (1 to rxdPaths);
    // `rxdPortWithMain`: the diversity port is switched beside the main one where the main pass
    // measures the diversity paths too.
    CC2kLegacyRxItem(IItemHandle* owner, uint32_t handleId, const char* name,
                     const C2kLegacyRxLines& lines, uint32_t rxdPaths, bool rxdPortWithMain);

    bool IsBandEnabled(uint32_t bandClass);
    // The band class has a diversity receiver and "RXD Check" is on.
    bool IsRxdActive(uint32_t bandClass);
    bool IsTwoPortOn() const;
    void AddReportLine(const std::string& line);
    std::string Qualified(const char* operation) const;
    // The band mask, the instrument cell's levels and the RSSI reading count; the report
    // switch.
    void ReadCellSettings(ConfigReader& reader);
    void ReadReportSwitch(ConfigReader& reader);

    // A path's records: from the initial values, to the phone, to the calibration-data file
    // (each step logged here first); the phone's calibration NVRAM initialised after the
    // initial values.
    virtual void ParsePathRecords(TIniFile& ini, uint32_t bandClass, uint32_t path) = 0;
    virtual void WritePathRecords(uint32_t bandClass, uint32_t path) = 0;
    virtual void DumpPathRecords(TIniFile& file, uint32_t bandClass, uint32_t path) = 0;
    virtual void CalInitNvram() = 0;
    void WriteRecord(uint32_t bandClass, unsigned int type, const void* data, uint32_t length);
    // Checks every loss of a path's records; throws the first failure.
    virtual void CheckPathValues(uint32_t bandClass, uint32_t path) = 0;
    // The report of one loss against its limits (inclusive), the failure set when outside.
    bool ReportLossCheck(uint32_t bandClass, uint32_t path, uint16_t channel, uint32_t lnaMode,
                         double value, double min, double max);

    // The measurement passes of a band class: main alone, main with the diversity paths in
    // one reading, the diversity paths through the instrument's RxD port.
    virtual void MeasureMain(uint32_t bandClass) = 0;
    virtual void MeasureMainWithRxd(uint32_t bandClass) = 0;
    virtual void MeasureThroughRxdPort(uint32_t bandClass) = 0;

    // Fills a band plan's F x P Rx steps and their count: the retune flag on each frequency's
    // last power step but the last frequency's; the band class and `channelOf` sub-band f,
    // frequencies past the item's `channels` repeating step 0's; `fill` gives power step p
    // below `modes` its LNA-mode byte and cell power, later power steps repeat the last one;
    // `logStep` logs the first frequency's power steps.
    void ArrangeRxSteps(
        C2kFhcBandPlan& plan, uint32_t channels, uint32_t modes,
        const std::function<uint16_t(uint32_t subband)>& channelOf,
        const std::function<void(C2kFhcRxStep& step, uint32_t power)>& fill,
        const std::function<void(const C2kFhcRxStep& step, uint32_t power)>& logStep);

    void SwitchReceiver(bool on, uint32_t pathCode, uint32_t bandClass, uint16_t channel);
    // The mean of `count` readings (1 to 20) of the main and the second path, with the spy on.
    void DutRssiMeasurement(uint32_t count, double* mainDbm, double* diversityDbm);
    // Runs `pass` with the receiver switched off on every way out, a limit failure and a stop
    // included; an off that fails then is logged and the failure that ended the pass stays
    // the item's.
    void WithReceiverOffAfter(const std::function<void()>& pass);

    const char* m_name;
    const C2kLegacyRxLines& m_lines;
    uint32_t m_rxdPaths;
    bool m_rxdPortWithMain;
    double m_cellPowerDbm = -90.0;
    double m_pichDb = -7.0;
    double m_syncDb = -16.0;
    double m_pchDb = -12.0;
    double m_fchDb = -15.6;
    uint32_t m_rssiCount = 2;
    bool m_csvEnabled = false;

  private:
    void StartLnaCalibration(uint32_t bandClass);
    // The step's main-path line, or its diversity line for a path but main (the band class).
    void LogPathStep(const char* const (&lines)[2], uint32_t bandClass, uint32_t path);
    void ParsePath(TIniFile& ini, uint32_t bandClass, uint32_t path);
    void WritePath(uint32_t bandClass, uint32_t path);

    bool m_receiverOn = false;
    uint32_t m_receiverPath = 0;
    uint32_t m_receiverBand = 0;
    uint16_t m_receiverChannel = 0;
};

}  // namespace QUORCalibrationLibrary
