#pragma once
// The bench of the V9r2 GC search tests: the PA model's LTE routes as CIDs 3 (band 1, two
// blocks up to 20,000 kHz) and 5 (band 3, one block), each with a GC optimum g* (1/16 dB) near
// which the E-UTRA ACLR passes (it worsens by k (g - g*)^2) and a current that moves with the
// GC; the phone's ET V9 routes, access table and Tx verify rows; the CFG of one GC search set
// per CID. Expected values follow from the truth here and the CFG text.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "../../items/mmrf/mmrf_et_v9_test_sections.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/dynamic.h"
#include "quorsim/et_v9.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2_testing {

namespace etdpd = quorsim::etdpd;

inline constexpr double kFloorDbc = -45.0;
inline constexpr double kEutraSpecDbc = -40.0;
inline constexpr int kTxPort = 1;
inline constexpr int kRxPort = 2;
// The test cases transmit at 15 dBm: the database's LUT and the PA's are both LUT 1.
inline constexpr int kLut = 1;

// A route's GC physics: optimum g* (1/16 dB), ACLR dB per squared code away from it, and the
// current's change per dB of GC (A).
struct GcTruth {
    int gStar = 0;
    double dbPerCode2 = 0.0;
    double currentAPerDb = 0.0;
};

// Whether the PA passes the E-UTRA limit at code g: the worse (right) side is 0.5 dB above the
// left.
inline bool TruePass(const GcTruth& t, int g) {
    const double worst = kFloorDbc + 0.5 + t.dbPerCode2 * (g - t.gStar) * (g - t.gStar);
    return worst < kEutraSpecDbc;
}

// The code rule 0 must choose among `codes`: the passing one of lowest current; none: -1.
inline int TrueOptimum(const GcTruth& t, const std::vector<int>& codes) {
    int best = -1;
    for (const int g : codes) {
        if (!TruePass(t, g)) {
            continue;
        }
        if (best < 0 || (t.currentAPerDb > 0 ? g < best : g > best)) {
            best = g;
        }
    }
    return best;
}

inline std::string Limits() {
    std::string s = "Spur_Test_FL_Scale = 1,1\nSpur_Test_FR_Scale = 1,1\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        s += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = 0,0\n";
        s += std::string("Spur_Test_CBW_") + cbw + "_FR_offset = 0,0\n";
    }
    const std::pair<const char*, const char*> limits[] = {
        {"Power Tolerance(dB)", "1"},  {"EUTRA Spec(dBc)", "-40"},    {"UTRA1 Spec(dBc)", "-40"},
        {"UTRA2 Spec(dBc)", "-40"},    {"SEM1 Margin Spec(dB)", "0"}, {"SEM2 Margin Spec(dB)", "0"},
        {"SEM3 Margin Spec(dB)", "0"}, {"SEM4 Margin Spec(dB)", "0"}, {"EVM Spec(%)", "5"},
        {"Current Spec(mA)", "5000"},  {"Spur Spec(dBm)", "0"},       {"De-sense Spec(dB)", "3"},
    };
    for (const auto& [key, value] : limits) {
        s += std::string(key) + " = ";
        for (int l = 0; l < 6; ++l) {
            s += std::string(l == 0 ? "" : ",") + value;
        }
        s += "\n";
    }
    return s;
}

inline std::string CidSet(const char* name, const char* band, int ulFreq, int dlFreq,
                          const std::string& search) {
    return std::string("[LTE ET Lab Tool GC Search Settings_") + name + "]\n" + search +
           "Start Cal Timeout = 40\n[LTE ET Lab Tool RF KPI Meas NSFT Common Settings_" + name +
           "]\nRetry_Count = 0\n" + Limits() + "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_" +
           name + "]\nBAND Indicator = " + band +
           "\nDownlink Bandwidth(MHz) = 10\nUplink Bandwidth(MHz) = 10\n"
           "Uplink Frequency(100KHz) = " +
           std::to_string(ulFreq) + "\nDownlink Frequency(100KHz) = " + std::to_string(dlFreq) +
           "\nDownlink Power(dBm) = -70\nUplink Power(dBm) = 15\nRB Length = 12\nRB offset = 0\n"
           "MCS Mode = 16\nTx Power Test Bit Map = 1\nACLR Test Bit Map = 1\n"
           "EVM Test Bit Map = 1\nCurrent Test Bit Map = 1\n";
}

// The sweep of the CFG: LUT 1 from 0.5 dB by 0.5 dB, "GC_Trial_Number" 4.
inline const std::vector<int> kSweepCodes = {8, 16, 24, 32, 40};
inline const char kSweep[] =
    "GC_Trial_Number = 4\nGC_VpaLUT1_Comp_Route_Default_Initial = 0.5\n"
    "GC_VpaLUT1_Comp_Route_Default_Delta = 0.5\n";

// Band 1 CID 3 with set SetA, band 3 CID 5 with set SetB, both of the sweep; the factory
// tuning's settings (1 dB ACLR tolerance, 0.25 dB steps up to 3 dB, a second round 2 steps on).
inline std::string Cfg(const std::string& extraGeneral = "") {
    return std::string(
               "[Lab Tool Common Settings]\nRead_Initial_Tuning_Data_from_Device = 0\n"
               "[LTE ET Lab Tool General Settings]\nLTE_BAND = 1,3\nBW0_ETK_ROUTE = 3,5\n"
               "Performance check switch = 1\n") +
           extraGeneral +
           "[LTE ET Lab Tool General Settings GC search]\ngc_decision_rule_parameter = 0\n"
           "CID3_1 = SetA\nCID5_1 = SetB\n" +
           CidSet("SetA", "BAND1", 19500, 21400, kSweep) +
           CidSet("SetB", "BAND3", 17350, 18300, kSweep) +
           "[ET Factory Tuning General Settings]\nACLR_Tolerance(dB) = 1\nGC_Step = 0.25\n"
           "GC_Limit = 0,3\nInitial_GC_Offset = 0\n2nd_Round_GC_Offset = 2\n";
}

inline const char kBand1[] = "LTE BAND1 CID3 BW0 ET Tuning Data";
inline const char kBand3[] = "LTE BAND3 CID5 BW0 ET Tuning Data";

// The stored GC of every sub-band and LUT (both blocks) at `startDb`.
inline std::map<std::string, std::string> StartAt(double startDb, int blocks) {
    std::map<std::string, std::string> over;
    for (int lut = 0; lut < 6; ++lut) {
        std::string values;
        for (int i = 0; i < 8 * blocks; ++i) {
            values += (i > 0 ? "," : "") + std::to_string(startDb);
        }
        over[et_v9_testing::Key("VpaLUT%d_GainComp_dB", lut)] = values;
    }
    return over;
}

// The GC physics of CID `cid`'s PA, with no delay, supply or bias effects.
inline void SetGcTruth(int id, uint16_t cid, const GcTruth& gc) {
    etdpd::PhoneTruth truth = etdpd::Truth(id);
    for (etdpd::RouteTruth& route : truth.routes) {
        if (route.rat != etdpd::EtRat::kLte || route.compRoute != cid) {
            continue;
        }
        route.delayBase = route.delayPerLut = route.delayPerSubBand = route.delayPerCase = 0;
        route.gcBase = gc.gStar;
        route.gcPerLut = route.gcPerSubBand = 0;
        route.dbPerGc2 = gc.dbPerCode2;
        route.currentAPerGcDb = gc.currentAPerDb;
        route.aclrFloorDbc = kFloorDbc;
        route.vreqBase = route.vreqPerLut = route.vreqPerDb = 0.0;
        route.evmPerGcAbove = 0.0;
        route.dbPerVBelowKnee = 0.0;
        route.aclrDbPerBiasStep = 0.0;
        route.currentMaPerBiasStep = 0.0;
        route.upperAllocationDb = 0.0;
        for (double& p : route.etmPenaltyDb) {
            p = 0.0;
        }
        for (etdpd::BiasCandidate& b : route.bias) {
            b.aclrPenaltyDb = 0.0;
            b.reliefV = 0.0;
        }
    }
    etdpd::SetTruth(id, truth);
}

// The PA model's LTE routes (band 1, band 3) as CIDs 3 and 5, and the phone's ET V9 description
// of them: band 1 CID 3 in one 20 MHz segment of two blocks, band 3 CID 5 in one of one block;
// access entries 11/12 the smart-characterisation bitmap 0x0801, 17/18 the temperature one.
inline etdpd::EtV9Truth GcBenchEtV9Truth(int id, bool wantsPattern = false) {
    etdpd::PhoneTruth pa = etdpd::Truth(id);
    uint16_t cid = 3;
    for (etdpd::RouteTruth& route : pa.routes) {
        if (route.rat == etdpd::EtRat::kLte) {
            route.compRoute = cid;
            cid = 5;
        }
    }
    etdpd::SetTruth(id, pa);
    etdpd::EtV9Truth truth = etdpd::DefaultEtV9Truth(id);
    truth.wantsPattern = wantsPattern;
    truth.routes = {{etdpd::EtRat::kLte, 1, 3, {{2, 20000, true}}, {0.25, -0.5}},
                    {etdpd::EtRat::kLte, 3, 5, {{1, 20000, true}}, {0.75}}};
    truth.access = {{11, 0x0801}, {12, 0x0801}, {17, 0x7001}, {18, 0x7001}};
    return truth;
}

// A Tx verify row of the phone: verify index, band, CID and its frequency range (kHz).
struct TxVerifyRow {
    uint16_t verify, band, cid;
    uint32_t startKhz, endKhz;
};

// The phone's LTE Tx verify rows become `rows`, each on its default path.
inline void UseTxVerifyRows(int id, std::initializer_list<TxVerifyRow> rows) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(id);
    profile.lists[0][1].clear();
    for (const TxVerifyRow& r : rows) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = r.verify;
        row.band = r.band;
        row.cid = r.cid;
        row.startFrequency = r.startKhz;
        row.endFrequency = r.endKhz;
        row.defaultPath = 1;
        quorsim::dynamic::Append(&profile.lists[0][1], row);
    }
    quorsim::dynamic::SetProfile(id, profile);
}

// The phone of GcBenchEtV9Truth with the GC physics of each CID, the Tx verify rows (each
// CID's path named by the CID's own number) and both bands' ports. `wantsPattern`: the phone
// asks for the waveform pattern (and expects the characterisation set the searches download).
inline void UseGcBenchPhone(int id, const GcTruth& band1, const GcTruth& band3,
                            bool wantsPattern = false) {
    etdpd::UseEtV9Phone(id, GcBenchEtV9Truth(id, wantsPattern));
    if (wantsPattern) {
        // Version 3's LTE characterisation waveform, beside the calibration one the phone
        // expects already.
        constexpr std::uint32_t kCharacterisationBytes = 938448;
        const etdpd::DpdV9Truth pattern;
        etdpd::ExpectWaveform(id, 9, pattern.patternVersion, pattern.patternRat, 1,
                              kCharacterisationBytes);
    }
    UseTxVerifyRows(id, {{3, 1, 3, 1920000, 1980000}, {5, 3, 5, 1710000, 1785000}});
    for (const uint16_t band : {1, 3}) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, kTxPort);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_RX, kRxPort);
    }
    SetGcTruth(id, 3, band1);
    SetGcTruth(id, 5, band3);
}

// The sub-band of CID `cid`'s PA nearest `ulKhz`: where the database puts a blank's group.
inline int NearestSubBand(int id, uint16_t cid, uint32_t ulKhz) {
    int best = 0;
    for (const etdpd::RouteTruth& route : etdpd::Truth(id).routes) {
        if (route.rat != etdpd::EtRat::kLte || route.compRoute != cid) {
            continue;
        }
        const auto away = [&](int s) {
            return route.subBandKhz[s] > ulKhz ? route.subBandKhz[s] - ulKhz
                                               : ulKhz - route.subBandKhz[s];
        };
        for (int s = 1; s < etdpd::kSubBands; ++s) {
            best = away(s) < away(best) ? s : best;
        }
    }
    return best;
}
// The uplink of band 1's test case ("Uplink Frequency(100KHz)" 19500).
inline constexpr uint32_t kBand1UlKhz = 1950000;

// The INI of initial values: both bands' tuning data, every stored GC at `startDb`.
inline std::string GcIni(double startDb) {
    return et_v9_testing::SectionText(kBand1, et_v9_testing::CalSetting(StartAt(startDb, 2), 2)) +
           et_v9_testing::SectionText(kBand3, et_v9_testing::CalSetting(StartAt(startDb, 1), 1));
}

}  // namespace et_smart_v9r2_testing
}  // namespace QUORCalibrationLibrary
