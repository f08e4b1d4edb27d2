#pragma once
// The texts of the eighth-generation DPD smart characterisation's bench tests: the calibration-
// data INI's DPD section of band 1 CID 3 and a CFG of one RF KPI test case on it.

#include <functional>
#include <string>

namespace QUORCalibrationLibrary {
namespace dpd_smart_testing {

// The DPD section of CID 3's 20 MHz segment (four blocks) for the eighth generation.
inline std::string V8DpdSection(const std::string& extra = "") {
    const auto list = [](int count, const std::function<std::string(int)>& value) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += (i ? "," : "") + value(i);
        }
        return text;
    };
    std::string s = "[LTE BAND1 CID3 BW0 DPD]\n" + extra;
    s += "Version = 8\nControl = 2\nCal done = 1\nPA section number = 6\nDPD mode threshold = 7\n";
    s += "DPD CBW Index = 3\nPa control prf = 1.5,5,10,12.5,16,20\n";
    for (int l = 0; l < 6; ++l) {
        s += "Pa control dc2dc level Num" + std::to_string(l) + " = " +
             list(8, [l](int j) { return "1." + std::to_string(l + j < 10 ? l + j : 9) + "V"; }) +
             "\n";
        s += "Tx compensation pa gain Num" + std::to_string(l) + " = " +
             list(64, [l](int i) { return std::to_string(l - 0.25 * (i % 16) + i / 16); }) + "\n";
    }
    s += "Tx compensation pa gain pa 0 temperature = 0.5,-0.5,1.23,0,0,0,0,2\n";
    s +=
        "DPD Algorithm Parameter = " + list(32, [](int i) { return std::to_string(i - 3); }) + "\n";
    s += "DPD Algorithm Parameter Edge0 = " +
         list(12, [](int i) { return std::to_string(10 + i); }) + "\n";
    s += "DPD Algorithm Parameter Edge1 = " + list(12, [](int i) { return std::to_string(-i); }) +
         "\n";
    s += "Pa control pa gain = 1.23,-0.5,2,3,4,5\n";
    s += "Vpa_Search_Min = 0.8V,0.8V,0.9V,1.0V,1.2V,1.5V\n";
    s += "Vpa_Search_Max = 1.2V,1.3V,1.4V,1.5V,2.0V,3.0V\n";
    return s;
}

// Band 1 of CID 3, one 10 dBm step of a 10 MHz channel at 12 RBs (16QAM) with every transmit
// KPI and the de-sense search, the retries and the power tolerance given.
inline std::string V8KpiCfg(int retries, const char* tolerance = "1") {
    std::string s = "[LTE DPD Lab Tool General Settings]\nLTE_BAND = 1\nBW0_DPDK_ROUTE = 3\n";
    s += "[LTE DPD Lab Tool PA Bias Search Settings]\nStart Cal Timeout = 30\n";
    s += "[LTE DPD Lab Tool RF KPI Meas NSFT Common Settings]\n";
    s += "Retry_Count = " + std::to_string(retries) + "\n";
    s += "De-sense_Test_Delay = 0\nDe-sense_Test_Report_Period = 0\n";
    s += "Spur_Test_FL_Scale = 0,1\nSpur_Test_FR_Scale = 0,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = -10,-5\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 5,10\n";
    }
    const auto six = [](const char* v) {
        return std::string(v) + "," + v + "," + v + "," + v + "," + v + "," + v + "\n";
    };
    s += "Power Tolerance(dB) = " + six(tolerance);
    for (const char* key : {"EUTRA Spec(dBc)", "UTRA1 Spec(dBc)", "UTRA2 Spec(dBc)"}) {
        s += std::string(key) + " = " + six("-42");
    }
    for (const char* key : {"SEM1 Margin Spec(dB)", "SEM2 Margin Spec(dB)", "SEM3 Margin Spec(dB)",
                            "SEM4 Margin Spec(dB)", "Spur Spec(dBm)"}) {
        s += std::string(key) + " = " + six("0");
    }
    s += "EVM Spec(%) = " + six("10");
    s += "Current Spec(mA) = " + six("500");
    s += "De-sense Spec(dB) = " + six("3");
    s += "[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_1]\nBAND Indicator = BAND1\n";
    s += "Downlink Bandwidth(MHz) = 10\nUplink Bandwidth(MHz) = 10\n";
    s += "Downlink Frequency(100KHz) = 21400\nUplink Frequency(100KHz) = 19500\n";
    s += "Downlink Power(dBm) = -70\nUplink Power with Max Power(dBm) = 10\n";
    s += "RB Length = 12\nRB offset = 0\nMCS Mode = 16\nTx Power Test Bit Map = 1\n";
    s += "ACLR Test Bit Map = 1\nCurrent Test Bit Map = 1\nDe-sense Test Bit Map = 1\n";
    s += "De-sense Search DL Power Initial = -95\nDe-sense Search DL Power Step = 1\n";
    s += "De-sense Search Count = 10\n";
    return s;
}

}  // namespace dpd_smart_testing
}  // namespace QUORCalibrationLibrary
