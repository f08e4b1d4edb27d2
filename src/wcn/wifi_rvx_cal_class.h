#pragma once
// CWifiCalRVXClass: the WiFi calibration of phones whose chip speaks the RVX command set. The
// flow's WLAN calibration type and "WIFI TEST Common Settings" choose one of seven calibrations
// for the run (Tx power with an optional DNL calibration, crystal trim by Tx or by Rx in two
// methods, co-TMS by Rx, by Tx or by single tone); the configuration reads its settings and
// the test cases of that calibration, each checked against what the command set can run.
//
// Two dumps record the chip for analysis and never fail the calibration: the control-register
// dump runs the Tx or Rx register script against the phone and appends the results, under the
// current Tx case's description, to "<calibration result name>_CR.log" in the result folder;
// the eFuse dump reads the chip's eFuse through its controller registers into the log.
//
// The test step opens the RVX adapter, reads the chip's capability and band modes and runs the
// Tx power calibration (after the DNL calibration when asked): per case and channel the phone
// transmits at the case's power, the instrument measures it, and a measurement within what
// the firmware can compensate is handed to it; after all cases the firmware interpolates each
// antenna pair's channels and answers the compensations it keeps.
//
// The crystal trim by Tx moves the crystal's C1 (bisection) or C2 (steps) compensation until
// the frequency error the instrument measures on the phone's transmission lies within the
// case's tolerance; the crystal trim by Rx lets the phone's own XO calibration trim its two
// crystal sets on the instrument's signal (or on its own reference, then verified on the
// signal) and judges the errors it reports. Both tell the firmware the verdict and, on a pass,
// append its result words to the calibration file; the result check judges the verdict.
//
// The co-TMS calibrations (by Rx, by Tx, by single tone) let the phone calibrate its crystal's
// AFC and C0/C1 on what it hears or on the frequency errors the instrument measured of its
// bursts or tone; the result check judges the phone's confirms under "[COTMS]".

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "wcn/wifi_cal_class.h"
#include "wcn/wifi_cotms_exchange.h"
#include "wcn/wifi_rvx_cal_rules.h"
#include "wcn/wifi_rvx_rules.h"

namespace QUORCalibrationLibrary {

class CWifiCalRVXClass : public CWifiCalClass {
  public:
    // `wlanCalType` the handle's WLAN calibration type: 1 for the power calibration flow.
    CWifiCalRVXClass(IItemHandle* owner, uint32_t handleId, int32_t wlanCalType);
    ~CWifiCalRVXClass() override;

    const char* GetClassName() const override { return "CWifiCalRVXClass"; }
    void ParseTestConfig() override;
    void StartTest() override;
    // Judges the crystal trim's verdict under its report section; nothing for the Tx power
    // calibration or a trim that did not run. A failure closes WiFi before it travels on.
    void StartCheck() override;

    // The dumps, as the calibration procedures call them.
    void DumpCR_Log();
    void DumpEfuse();

    // The Tx power calibration of the Tx cases. A channel that fails every attempt ends it with
    // 4000; any failure dumps the registers, stops the transmission, dumps the eFuse and closes
    // the adapter and WiFi before it travels on.
    void StartWifiCalTxTest();

    // The phone's DNL calibration, which the power calibration runs first when "WIFI DNL
    // Calibration" is 1: the firmware calibrates itself on a fixed plan of nine channels. A
    // refused command ends it with 4001 after the firmware's calibration was ended.
    void StartWifiDNLCalTxTest();

    // The phone set up on the current Tx case's first channel and transmitting, the
    // instrument routed to it; and likewise receiving on the current Rx case.
    void WIFI_TX_Start_Proc();
    void WIFI_RX_Start_Proc();
    // The crystal trims by Tx and by Rx; the verdict is kept for the result check.
    void StartWifiCrystalTrimTxTest();
    void StartWifiCrystalTrimRxTest();
    bool CrystalTrimRun() const { return m_crystalTrimRun; }
    bool CrystalTrimPass() const { return m_crystalTrimPass; }

    // What the test step sets for the dumps: the script side (0 the Tx script with the case's
    // description, 1 the Rx script) and whether its script opens; the chip's architecture flag
    // of its capability (4 the newer architecture, which has the eFuse controller).
    void PrepareCrDump(uint32_t scriptSide);
    void SetChipArchitecture(uint32_t architectureFlag) { m_architecture = architectureFlag; }
    // What a procedure sets before it dumps: the verdict, channel and frequency of the
    // condition, and the Tx case it works on.
    void SetDumpCondition(bool pass, uint32_t channel, uint32_t frequencyMHz);
    void SelectTxCase(size_t index) { m_currentTxCase = index; }

    // The name of a standard (0), bandwidth (2) or rate (5) as the dump prints it, logged.
    std::string TranslateToString(uint32_t type, int32_t standard, int32_t value);

    uint32_t CalType() const { return m_calType; }
    const wifi_rvx_cal::RvxCalCommon& Common() const { return m_common; }
    const wifi_cotms::CoTmsSettings& CoTms() const { return m_coTms.Settings(); }
    const wifi_rvx_cal::SingleToneSettings& SingleTone() const { return m_singleTone; }
    const std::vector<wifi_rvx_cal::WifiTxCalTestCase>& TxCases() const { return m_txCases; }
    const std::vector<wifi_rvx_cal::WifiRxCalTestCase>& RxCases() const { return m_rxCases; }

  private:
    void ParseCalCommonConfig();
    void ParseCalTestCaseConfig();
    void ParseCoTmsConfig();
    void ReadTxCase(uint32_t caseIndex, wifi_rvx_cal::CaseReading& reading);
    void ReadRxCase(uint32_t caseIndex, wifi_rvx_cal::CaseReading& reading);
    void FlushReading(wifi_rvx_cal::CaseReading& reading);
    std::string DumpDescription();
    void ReadChip();
    void CloseAdapter();
    void CalibrateChannel(const wifi_rvx_cal::WifiTxCalTestCase& c, size_t index);
    // One attempt on a channel: set-up, start, measurement; the measured power.
    double TxAttempt(const wifi_rvx_cal::WifiTxCalTestCase& c, size_t index, uint32_t channel);
    void SendPowerRequest(const char* failureText);
    void StopTx();
    void Interpolate();
    void CleanUpTxFailure(bool statusFailure);
    void DumpAndStopTx();
    // The adapter and WiFi closed after a failure (a status or a status code: `statusFailure`);
    // a refusal is only logged.
    void CloseAfterFailure(bool statusFailure);
    // 4001 with the failure text and the answer when the command was refused.
    void Require(const char* method, QUOR_RESULT result, const char* failureText);
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);
    // The condition's frequency group, the instrument's port, its switch and cable loss; the
    // case's register writes.
    void SetFreqType(uint32_t channel, uint32_t channelType);
    void AskPort(uint32_t direction);
    void SwitchPort(uint32_t direction);
    void WriteCaseRegisters(const char* method, const wifi_rvx_cal::WifiTxCalTestCase& c,
                            const char* failureText);
    // The crystal-trim parts: the DBDC band of a case, the firmware's requests, the result
    // file, and the clean-up of a failed trim.
    uint32_t CheckCaseBand(const char* method, int32_t caseBand, uint32_t channelType, uint32_t dbw,
                           bool rx);
    void SendXtalRequest(const char* method, const char* failureText);
    void LogXtalAnswer();
    void FinishXtal(const char* method, bool pass);
    void WriteXtalFile(const char* method, const char* suffix);
    void StopXtalTx(const char* method, const char* failureText);
    void StopXtalRx(const char* method);
    void CleanUpXtalRxFailure();
    void RunXtalTx();
    void RunXtalRx();
    // One reception of the current Rx case for the XO calibration or its verification.
    void ReceiveXtalCase(WifiRxInstPara& signal);
    void EndXtalReception(WifiRxInstPara& signal, const char* method);
    // The co-TMS calibrations by Rx, by Tx and by single tone, and their verdicts.
    void RunCoTmsRx();
    void RunCoTmsTx();
    void RunCoTmsSingleTone();
    void CheckCoTmsTxCase(const char* method);
    void CheckCoTmsLink();
    void StopCoTmsRx();
    void CoTmsTxSamples(bool c0c1Series);
    void CoTmsTxCycle(int count, bool c0c1Series);
    void ToneSamples(bool c0c1Series);
    void ToneCycle(bool c0c1Series);
    void StartCoTmsCheck();
    // A refused phone command of a co-TMS set-up: logged, then 4001.
    void CoTmsCommand(const char* logFormat, const char* failureText, QUOR_RESULT result);
    wifi_cotms::CoTmsFailure CoTmsFailureOf(const char* method);

    int32_t m_wlanCalType = 0;
    uint32_t m_calType = wifi_rvx_cal::kTxPower;
    wifi_rvx_cal::RvxCalCommon m_common;
    wifi_cotms::CoTmsExchange m_coTms;
    wifi_rvx_cal::SingleToneSettings m_singleTone;
    std::vector<wifi_rvx_cal::WifiTxCalTestCase> m_txCases;
    std::vector<wifi_rvx_cal::WifiRxCalTestCase> m_rxCases;
    size_t m_currentTxCase = 0;
    uint32_t m_architecture = 0;
    // 0 while the current condition is a Tx one, 1 while an Rx one.
    uint32_t m_caseRfPortType = 0;

    // The chip as the test step found it, and the adapter and transmission state the clean-up
    // relies on.
    wifi::RvxChipFacts m_chip;
    wifi::RvxBandTable m_bandTable{};
    bool m_adapterOpen = false;
    bool m_txRunning = false;
    uint32_t m_antSwapCapability = 0;
    uint32_t m_multiDutMode = 0;
    uint32_t m_dbdcBand = 0;
    std::array<unsigned int, 3> m_txWords{};
    wifi_rvx_cal::TxCondition m_condition;
    uint32_t m_freqType = wifi::kRvxUnknownFreqType;
    int32_t m_eRfPort = 1;
    WifiRfPortRequest m_portRequest{};
    WifiPLCalibrationReq m_plRequest{};
    WifiPLCalibrationCnf m_plConfirm{};

    // The report section the procedures write under, and the crystal trim's state.
    const char* m_reportSection = "[Wifi Cal TEST]";
    uint32_t m_crystalTrimCapability = 0;
    bool m_crystalTrimRun = false;
    bool m_crystalTrimPass = false;
    bool m_rxRunning = false;
    bool m_toneOn = false;
    size_t m_currentRxCase = 0;
    uint32_t m_wifiBwBit = 0;
    uint32_t m_frequencyMHz = 0;

    // The register dump's side, the state its callers set, and whether the script opened.
    struct CrDumpState {
        uint32_t scriptSide = 0;
        bool pass = false;
        uint32_t channel = 0;
        uint32_t frequencyMHz = 0;
        bool scriptExists = false;
    } m_crDump;
};

}  // namespace QUORCalibrationLibrary
