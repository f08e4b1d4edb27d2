#pragma once
// The DPD smart characterisation V9 on the bench: the ET/DPD room's ninth-generation DPD phone
// (LTE, DPD parameter 6) with band 1 on CID 3 (a 20 MHz segment of one block that runs DPD and
// a 40 MHz segment of two that does not) and band 3 on CID 5 (20 MHz); its smart-
// characterisation set and get records carry the parts 0x1F. The verify rows give CID 3 verify
// index 12, CID 5 index 14 and a flagged CID 7 index 99; the phone's maximum Prf of verify
// index 12 at 20 MHz is 24 dBm.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/smart/smart_char_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/mmrf_power.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart_testing {

namespace etdpd = quorsim::etdpd;
using smart_char_testing::SmartCharPhoneTest;

// What a run tells the operator, kept as the handle's single-thread status callback; once a
// text holds `stopAt`, the operator stop is set on `stop`.
struct RunStatus {
    static inline std::vector<std::string> texts;
    static inline std::string stopAt;
    static inline QUORCalibrationLibrary_HANDLE* stop = nullptr;
    static void Clear() {
        texts.clear();
        stopAt.clear();
        stop = nullptr;
    }
    static void OnStatus(S_STATUS_RECORD record) {
        texts.push_back(record.statusText);
        if (stop != nullptr && !stopAt.empty() && texts.back().find(stopAt) != std::string::npos) {
            static const int32_t kStop = 0x9876;
            stop->SetStopFlag(&kStop);
        }
    }
};

// The lines of a report file that hold `part`.
inline std::vector<std::string> FileLinesWith(const std::string& path, const std::string& part) {
    std::vector<std::string> lines;
    for (const std::string& line : testing_support::SplitLines(testing_support::ReadFile(path))) {
        if (line.find(part) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// How often the handle's LTE characterisation mode was switched on ("0") or off ("1").
inline size_t ModeSwitches(int id, const char* deinit) {
    size_t n = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(id)) {
        if (e.function == "QUOR_MMRf_DpdSCInitDeinit_V8_r" &&
            e.fields.find(std::string("rat=0 deinit=") + deinit) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

// Gives the handle a calibration-data INI file of this text.
inline void UseIniText(QUORCalibrationLibrary_HANDLE* handle,
                       testing_support::TemporaryFolder& folder, const std::string& text) {
    const std::string path = folder.File("initial.ini");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    handle->SetIni(std::make_unique<TIniFile>(path.c_str()));
    ASSERT_EQ(handle->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
}

using smart_char_testing::ReportSection;

constexpr uint16_t kMaxPrfQ5 = 768;  // 24 dBm, the phone's maximum of verify index 12 at 20 MHz
constexpr const char* kPrfText = "1.5,5.03,10,12.7,15.99,20,23.4";
constexpr double kPrf[7] = {1.5, 5.03, 10, 12.7, 15.99, 20, 23.4};

inline std::string Numbers(int count, const char* value) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::string(value);
    }
    return text;
}

inline std::string CommonSection(const std::string& setting, const std::string& extra = "") {
    // The extra lines come first: the first of two equal keys holds.
    std::string s = "[LTE DPD Lab Tool RF KPI Meas NSFT Common Settings_" + setting + "]\n" + extra;
    s += "Retry_Count = 2\nTest_Average_Count = 3\nStart Cal Timeout = 40\n";
    s += "Spur_Test_FL_Scale = 0,1\nSpur_Test_FR_Scale = 0,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = -10,-5\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 5,10\n";
    }
    for (const char* key : {"Power Tolerance(dB)", "EUTRA Spec(dBc)", "UTRA1 Spec(dBc)",
                            "UTRA2 Spec(dBc)", "SEM1 Margin Spec(dB)", "SEM2 Margin Spec(dB)",
                            "SEM3 Margin Spec(dB)", "SEM4 Margin Spec(dB)", "Spur Spec(dBm)"}) {
        s += std::string(key) + " = " + Numbers(7, "1") + "\n";
    }
    s += "EVM Spec(%) = " + Numbers(7, "3.5") + "\n";
    s += "Current Spec(mA) = 500,510,520,530,540,550,560\n";
    return s;
}

inline std::string TestCase(int n, const std::string& setting, const char* band, const char* ulBw,
                            const char* ul100Khz, const char* current = "1,1") {
    std::string s =
        "[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_" + std::to_string(n) + "_" + setting + "]\n";
    s += std::string("BAND Indicator = ") + band + "\nDownlink Bandwidth(MHz) = " + ulBw + "\n";
    s += std::string("Uplink Bandwidth(MHz) = ") + ulBw + "\n";
    s += std::string("Uplink Frequency(100KHz) = ") + ul100Khz + "\n";
    s += "Uplink Power(dBm) = max,10\nRB Length = 12,12\nRB offset = 0,0\nMCS Mode = 16\n";
    s += std::string("Tx Power Test Bit Map = 1,1\nCurrent Test Bit Map = ") + current + "\n";
    return s;
}

// Candidates 1 to 3 on every LUT; LUT 0's VPA of candidate 1 is 1.2 V, candidate 2 says
// "0.9V" and candidate 3 says nothing; LUT 1 of candidate 3 is 1.5 V.
inline std::string CandidateLine(int lut, int c) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "PA_Bias_Search_Range_Lut%d_%d = 0x%X,0x%X,0x%X,0x%X,0,0,0,0,0,0\n", lut, c,
                  0x10 + lut, 0x30 + c, 0x11 + lut, 0x40 + c);
    return text;
}

inline std::string TuningSection(const std::string& setting, const std::string& extra = "") {
    std::string s = "[LTE DPD Lab Tool tuning data_" + setting + "]\n" + extra;
    const auto has = [&](const char* key) { return extra.find(key) != std::string::npos; };
    if (!has("PA section number")) {
        s += "PA section number = 7\n";
    }
    if (!has("Pa control prf")) {
        s += std::string("Pa control prf = ") + kPrfText + "\n";
    }
    if (!has("PA_Bias_Search_Range_Lut")) {
        for (int c = 1; c <= 3; ++c) {
            for (int lut = 0; lut < 7; ++lut) {
                s += CandidateLine(lut, c);
            }
        }
    }
    if (!has("PA_Bias_Search_Range_Vpa")) {
        s += "PA_Bias_Search_Range_Vpa_Lut0_1 = 1.2V\nPA_Bias_Search_Range_Vpa_Lut0_2 = 0.9V\n";
        s += "PA_Bias_Search_Range_Vpa_Lut1_3 = 1.5V\n";
    }
    if (!has("Vpa_Search_Min")) {
        s += "Vpa_Search_Min = 0.6V,0.7V,1.2V,1.6V,1.9V,2.1V,3.0V\n";
    }
    if (!has("Vpa_Search_Max")) {
        s += "Vpa_Search_Max = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V,4.2V\n";
    }
    if (!has("Vpa_Result_Offset")) {
        s += "Vpa_Result_Offset = 0.1V,0.0v,0.2V,0.0V,0.0V,0.0V,0.3V\n";
    }
    return s;
}

inline std::string Cfg(const std::string& tuningExtra = "", const std::string& more = "",
                       const std::string& commonExtra = "") {
    std::string s = "[LTE DPD Lab Tool General Settings PA Bias Search]\nCID3_1 = SetA\n";
    s += "CID7_1 = SetF\nPause = 1\n";
    s += "[LTE DPD Lab Tool General Settings Vpa Search]\nCID3_1 = SetA\nCID3_0 = SetZ\n";
    s += "CID5_0 = SetY\nSyncFree = 1\n";
    s += CommonSection("SetA", commonExtra);
    s += TestCase(1, "SetA", "BAND1", "10", "19500") + TestCase(2, "SetA", "BAND1", "20", "19700");
    s += TestCase(3, "SetA", "BAND41", "10", "25000");
    s += TuningSection("SetA", tuningExtra);
    return s + more;
}

inline constexpr int kLutsInIni = 7;

inline std::string List(int count, const std::function<std::string(int)>& value) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + value(i);
    }
    return text;
}

// The INI figures of a segment's DPD section (block b, value k, LUT s, coefficient c, case i).
inline int Dc2dcLevel(int s, int j) {
    return 10 + 3 * s + j;
}
inline double TxComp(int s, int b, int k) {
    return s == 0 && b == 0 && k == 0 ? 1.23 : (s - 3) * 0.5 + k * 0.0625 - b * 0.125;
}
inline int Algorithm(int b, int k) {
    return 100 * b + k - 50;
}
inline int Norm(int s, int b, int k) {
    return -(10 * s + k + 100 * b);
}
inline uint32_t Coef(int s, int c, int b, int k) {
    return 4000000000u + static_cast<uint32_t>(1000 * s + 100 * c + 10 * b + k);
}
inline constexpr double kTemperature[8] = {0.5, -0.5, 1.23, 0, 0, 0, 0, 2};
inline constexpr double kPaGain[7] = {1.23, -0.5, 2, 3, 4, 5, 6};

inline std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

inline std::string DpdSection(int segment, int blocks) {
    std::string s = "[LTE BAND1 CID3 BW" + std::to_string(segment) + " DPD]\n";
    s += "Version = 9\nControl = 3\nCal done = 1\n";
    for (int l = 0; l < kLutsInIni; ++l) {
        s += "Pa control dc2dc level Num" + std::to_string(l) + " = " +
             List(8,
                  [&](int j) {
                      const int v = Dc2dcLevel(l, j);
                      return std::to_string(v / 10) + "." + std::to_string(v % 10) + "V";
                  }) +
             "\n";
        s += "Tx compensation pa gain Num" + std::to_string(l) + " = " +
             List(16 * blocks, [&](int i) { return Number(TxComp(l, i / 16, i % 16)); }) + "\n";
        s += "DPD Norm Num" + std::to_string(l) + " = " +
             List(8 * blocks, [&](int i) { return std::to_string(Norm(l, i / 8, i % 8)); }) + "\n";
        for (int c = 0; c < 8; ++c) {
            s += "DPD Comp Num" + std::to_string(l) + " Coef" + std::to_string(c) + " = " +
                 List(8 * blocks, [&](int i) { return std::to_string(Coef(l, c, i / 8, i % 8)); }) +
                 "\n";
        }
    }
    s += "Tx compensation pa gain pa 0 temperature = " +
         List(8, [](int k) { return Number(kTemperature[k]); }) + "\n";
    s += "DPD Algorithm Parameter = " +
         List(8 * blocks, [](int i) { return std::to_string(Algorithm(i / 8, i % 8)); }) + "\n";
    s += "Pa control pa gain = " + List(7, [](int k) { return Number(kPaGain[k]); }) + "\n";
    s += "CHEQ Cal cbw info = 5\nCHEQ Cal control = 1\nCHEQ Cal done = 1\n";
    for (int i = 0; i < 12; ++i) {
        s += "CHEQ Data0 Case" + std::to_string(i) + " = " +
             List(31, [&](int t) { return std::to_string(100 * i + t); }) + "\n";
    }
    s += "CHEQ Data1 = " + List(12, [](int i) { return std::to_string(1000 + i); }) + "\n";
    s += "CHEQ Data2 = " + List(12, [](int i) { return std::to_string(-i); }) + "\n";
    return s;
}

// The phone's factory DPD data of the bandwidths (its first set entry: the bandwidth, the
// initial parameters and one more part), as a calibrated phone holds it before the lab
// tuning; without it the phone refuses to start. The result is left to the phone's state.
inline void HoldFactoryData(int id, const std::vector<MmrfDpdV8BwInfo>& bandwidths) {
    const etdpd::DpdV9Truth truth = etdpd::DpdV9TruthOf(id);
    ASSERT_EQ(truth.bitmaps[0], 0xA1u);
    for (const MmrfDpdV8BwInfo& bw : bandwidths) {
        auto payload = std::make_unique<MmrfDpdV9Payload>();
        std::memset(payload.get(), 0, sizeof(MmrfDpdV9Payload));
        std::memcpy(payload->data, &bw, sizeof bw);
        payload->parts[0] = {0, 1};
        const uint32_t initAt = sizeof bw;
        payload->parts[5] = {initAt, bw.blkNum};
        payload->parts[7] = {initAt + 200u * bw.blkNum, bw.blkNum};  // 200 and 4 B records
        const MmrfDpdV8CmdReq request{1, truth.infos[0], 16, truth.bitmaps[0], 1};
        MmrfDpdV8SetCnf confirm{};
        platform::QUOR_MMRf_SetDpd_V9_r(id, 10000, &request, payload.get(), &confirm);
    }
}

// The PA of an LTE route on the bench limited by its supply alone: it needs `vreq` at every
// LUT and power, its ACLR clips by `clipDbPerDb` per dB of headroom below it (headroom
// `alphaDbPerV` per volt) above a floor, and it draws I0 + gamma V + delta P (no bias, GC or
// delay effects). The route of the band is given the CID.
struct SupplyLimitedPa {
    double vreq = 1.0;
    double alphaDbPerV = 10.0;
    double clipDbPerDb = 10.0;
    double aclrFloorDbc = -45.0;
    double i0mA = 120.0;
    double gammaAPerV = 0.05;
    double deltaAPerMw = 0.002;
};
inline void UseSupplyLimitedPa(int id, uint16_t band, uint16_t compRoute,
                               const SupplyLimitedPa& pa) {
    etdpd::PhoneTruth truth = etdpd::Truth(id);
    for (etdpd::RouteTruth& route : truth.routes) {
        if (route.rat != etdpd::EtRat::kLte || route.band != band) {
            continue;
        }
        route.compRoute = compRoute;
        route.vreqBase = pa.vreq;
        route.vreqPerLut = 0.0;
        route.vreqPerDb = 0.0;
        route.alphaDbPerV = pa.alphaDbPerV;
        route.m0Db = 0.0;
        route.clipDbPerDb = pa.clipDbPerDb;
        route.aclrFloorDbc = pa.aclrFloorDbc;
        route.dbPerDelay2 = 0.0;
        route.dbPerGc2 = 0.0;
        route.evmPerGcAbove = 0.0;
        route.dbPerVBelowKnee = 0.0;
        route.aclrDbPerBiasStep = 0.0;
        route.currentMaPerBiasStep = 0.0;
        route.currentAPerGcDb = 0.0;
        route.defaultI0mA = pa.i0mA;
        route.gammaAPerV = pa.gammaAPerV;
        route.deltaAPerMw = pa.deltaAPerMw;
        for (etdpd::BiasCandidate& b : route.bias) {
            b.i0mA = pa.i0mA;
            b.reliefV = 0.0;
            b.aclrPenaltyDb = 0.0;
        }
        for (double& p : route.etmPenaltyDb) {
            p = 0.0;
        }
    }
    etdpd::SetTruth(id, truth);
}

// The receiver's sensitivity: `refSensDbm` with the uplink off, `desenseDb` worse with the
// uplink at `ulTestDbm`, a 1 dB waterfall.
inline void UseReceiverTruth(int id, double refSensDbm, double desenseDb, double ulTestDbm) {
    etdpd::DesenseTruth rx;
    rx.refSensDbm = refSensDbm;
    rx.desenseDb = desenseDb;
    rx.ulQuietDbm = 0.0;
    rx.ulTestDbm = ulTestDbm;
    rx.waterfallDb = 1.0;
    etdpd::SetDesenseTruth(id, rx);
}

class DpdSmartCharV9Test : public SmartCharPhoneTest {
  protected:
    void SetUp() override {
        SmartCharPhoneTest::SetUp();
        Lte().calibrationItems[14] = mmrf_testing::Capable(6);  // the DPD parameter (V9)
        Lte().calibrationItems[63] = 0x10;                      // the phone asks for the pattern
        Phone().mmrf.items[45] = 1;                             // maximum Prf per route

        etdpd::DpdV9Truth truth;
        truth.routes = {etdpd::DpdV8Route{
                            etdpd::EtRat::kLte, 1, 3, {{1, 20000, true}, {2, 40000, false}}, {0.0}},
                        etdpd::DpdV8Route{etdpd::EtRat::kLte, 3, 5, {{1, 20000, true}}, {0.0}}};
        truth.bitmaps[4] = setBitmap_;
        truth.bitmaps[5] = getBitmap_;
        truth.wantsPattern = false;
        quorsim::dynamic::DynamicProfile kept = quorsim::dynamic::Profile(Id());
        etdpd::UseDpdV9Phone(Id(), truth);
        quorsim::dynamic::DynamicProfile dpd = quorsim::dynamic::Profile(Id());
        for (uint32_t list : {11u, 13u}) {
            kept.lists[0][list] = dpd.lists[0][list];
        }
        kept.lists[0][1].clear();
        AddVerifyRow(&kept, 12, 1, 3, 0, 1920000, 1980000);
        AddVerifyRow(&kept, 14, 3, 5, 0, 1710000, 1785000);
        AddVerifyRow(&kept, 99, 1, 7, 1, 1920000, 1980000);
        MMTST_TX_INFO_V9_T maxPower{};
        maxPower.band = 1;
        maxPower.verifyIndex = 12;
        maxPower.count = 2;
        maxPower.bandwidthKhz[0] = 20000;
        maxPower.maxPower[0] = kMaxPrfQ5;
        maxPower.bandwidthKhz[1] = 40000;
        maxPower.maxPower[1] = 704;
        kept.lists[0][9].clear();
        quorsim::dynamic::Append(&kept.lists[0][9], maxPower);
        quorsim::dynamic::SetProfile(Id(), kept);
        UseCfg(Cfg());
        quorsim::journal::Clear();
    }

    static void AddVerifyRow(quorsim::dynamic::DynamicProfile* profile, uint16_t verify,
                             uint16_t band, uint16_t cid, uint8_t kind, uint32_t start,
                             uint32_t end) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = verify;
        row.band = band;
        row.cid = cid;
        row.cidKind = kind;
        row.startFrequency = start;
        row.endFrequency = end;
        row.defaultPath = 1;
        quorsim::dynamic::Append(&profile->lists[0][1], row);
    }

    CMmrfDpdSmartCharV9& Item(DpdSearchFlags flags = {true, true}) {
        item_ = std::make_unique<CMmrfDpdSmartCharV9>(Handle(), Id(), 16, flags);
        item_->SetLabRunSettings(labRun_);
        return *item_;
    }
    int32_t Code(const std::function<void()>& step) {
        try {
            step();
        } catch (const CQuorErrorStatus& e) {
            failure_ = e.GetStatusText();
            return e.GetCode();
        }
        return 0;
    }
    // The PA-bias pass's configuration steps of a setting on a CID.
    CMmrfDpdSmartCharV9& Prepare(const char* setting = "SetA", uint16_t cid = 3) {
        CMmrfDpdSmartCharV9& item = Item();
        item.ParseCalibrationConfig();
        item.ParseTestConfig(setting, cid, 3, item.RouteInfo());
        item.ParsePaBiasSearchConfig(setting, item.GetMaxCandidateNum(setting));
        item.ShowPaBiasSearchConfig();
        return item;
    }
    int32_t PrepareCode(const char* setting = "SetA", uint16_t cid = 3) {
        return Code([&] { Prepare(setting, cid); });
    }

    uint32_t setBitmap_ = 0x1F;
    uint32_t getBitmap_ = 0x1F;
    std::string failure_;
    std::unique_ptr<CMmrfDpdSmartCharV9> item_;
    // What the lab run hands the item: the bench's power supply (type 1, opened in the set-up),
    // no car-kit mode.
    LabRunSettings labRun_{0, 1};
};

}  // namespace dpd_smart_testing
}  // namespace QUORCalibrationLibrary
