#pragma once
// CBTCalClass: the calibration of the phone's Bluetooth transmitter, in one of two modes.
//
// Tx power calibration (type 0): per case the phone transmits PRBS9 on the case's channel; the
// analyser measures the output power; the quarter-dB compensation of the case's power level
// (and the skipped levels below it) moves until target - measured lies within the case's
// limits, at most "BT Calibration Retry" + 2 cycles; the radio-setting record carrying the
// compensation of the passing cycle is then written to the phone's NVRAM. Firmware with the
// "RF0_RF1" feature keeps the newer NVRAM generation and sets its power in dBm; older
// firmware keeps the older generation and sets a power control level no higher than its
// power-level record allows. The two generations are rows of one table.
//
// Crystal trim (type 1, firmware with "RF0_RF1" only): the phone transmits the case; the
// analyser measures the initial carrier frequency offset (ICFT); a line through the offsets
// at trim steps +20 and -20 gives the trim of no offset, refined one step at a time toward
// zero offset (by the line's slope), and the trim byte is written to the crystal record.
//
// Every failure inside a calibration becomes 4000 with the calibration's detail, except a stop
// by the operator (6002, passed on as it is) and a radio record too short for the antenna's
// compensation bytes (4005: a calibration there could never be stored).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/wcn_interface.h"
#include "wcn/bt_cal_class_config.h"
#include "wcn/bt_cal_records.h"
#include "wcn/bt_hci_events.h"
#include "wcn/bt_hci_layer.h"

namespace QUORCalibrationLibrary {

class CBTCalClass : public IWcnInterface {
  public:
    // A passing channel's last measurement.
    struct ChannelResult {
        BtTxChannelResult measured{};
        bool passed = false;
    };
    using CaseResults = std::map<uint8_t, std::map<int32_t, ChannelResult>>;

    // `calType` 0 power calibration, 1 crystal trim; `txTest` the handle's Bluetooth Tx switch.
    CBTCalClass(IItemHandle* owner, uint32_t handleId, int32_t calType, bool txTest);
    ~CBTCalClass() override;

    const char* GetClassName() const override { return "CBTCalClass"; }
    void StartCheck() override;
    void StartTest() override;
    void ParseTestConfig() override;

    const std::vector<bt::BtTxCalCase>& Cases() const { return m_cases; }
    const CaseResults& Results() const { return m_results; }
    const bt::BtFeatureFlags& Features() const { return m_features; }

  protected:
    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void StartBtTxTest();
    void StartBtCrystalTrimTxTest();
    bool StartBtTxCheck();

    // One power-calibration channel of the current case; its result when it passed.
    ChannelResult CalibratePowerChannel(const bt::BtTxCalCase& c);
    void PrepareBtTxCase(bt::BtTxCalCase& c);
    // Power setting, compensation (power calibration) and the Tx start; the compensated
    // radio-setting record the phone now runs with (none in crystal trim).
    bt::NvramBytes BT_TX_Start_Proc(const bt::BtTxCalCase& c, int compensation);
    BtTxChannelResult BT_TX_Measure(const bt::BtTxCalCase& c);
    // The trim step set and sent; the ICFT measured with it.
    double ApplyXoTrimCompensation(const bt::BtTxCalCase& c, int step);
    void SendTrimByte();

    bt::BtNvramGeneration Generation() const;
    bt::NvramBytes ReadNvram(bt::BtNvramGeneration generation, uint32_t field, const char* title);
    void WriteNvram(bt::BtNvramGeneration generation, uint32_t field, const bt::NvramBytes& bytes,
                    const char* title);
    void CleanCompensation();
    [[noreturn]] void Fail(int32_t code, const char* detail, const char* method);
    // Inside a calibration's catch: a stop (6002) and a record too short for the calibration
    // (4005) go on as they are; every other failure becomes 4000 with the detail.
    [[noreturn]] void FailCalibration(const char* detail, const char* method);

    int32_t m_calType;
    bool m_txTest;
    bt::BtCalSettings m_settings;
    std::vector<bt::BtTxCalCase> m_cases;
    CaseResults m_results;
    bt::BtHciLayer m_hci;
    bt::BtFeatureFlags m_features{};
    bool m_antennaSwap = false;
    uint8_t m_antenna = 0;
    std::string m_btAddrText;
    std::array<uint8_t, 8> m_accessCode{};
    // What the phone holds, as last read.
    bt::NvramBytes m_powerLevelRecord;
    bt::NvramBytes m_radioRecord;
    bt::NvramBytes m_xoRecord;
    int m_finalLevel = 0;
    int m_modulation = 0;
    int m_vsaLevel = 0;
    uint8_t m_trimByte = 0;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
};

}  // namespace QUORCalibrationLibrary
