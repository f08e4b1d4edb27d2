// The ET V5 PA-bias lab tuning on the simulated phone. The phone has two band groups: band 1
// with FE route 10 (normal and CCA) serving comp routes 30 and 31, band 3 with FE route 11
// (normal only) serving comp route 32. The CFG sweeps 5 settings: route 10 has 3 normal and 3
// CCA ones, route 11 has 5 normal ones. Each setting's register words are one bias candidate
// of the comp routes' PA, whose ACLR is worse by 3 dB per setting away from the truth's best
// (setting 2 for route 10, 4 for route 11), tilted 0.3 dB per step so that no two settings
// read alike; the PA's quiescent current falls 10 mA per setting number, and the SEM margins
// follow the ACLR. Every chosen setting, figure and register value is checked against the
// truth and the CFG text, on a noisy bench and on lossy compensated cables; the bench makes the
// run fail when the phone flags a mode the CFG has no settings for, and a failed first try
// must leave no trace in the second (the retry).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lab/lte_lab/lte_et_bias_v5_class.h"
#include "lte_et_v5_lab_test_support.h"
#include "quorsim/control.h"
#include "quorsim/et_bias_v5.h"
#include "quorsim/etdpd.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_et_v5_testing::Cells;
namespace eb = et_bias_v5;

constexpr const char* kPaBiasCall = "QUOR_ERf_SetEtPaParameterV5_r";
constexpr const char* kBandInfoCall = "QUOR_ERf_GetPaBiasBandInfo_r";
constexpr const char* kPuschCall = "QUOR_ERf_TxPusch_V5_r";
constexpr const char* kFetchCall = "VANTIX_LTE_ET_GC_FetchResult_r";
constexpr const char* kEtStartCall = "QUOR_MMRf_StartEtCal_V5_r";

constexpr double kAclrLimit = -42.0;
constexpr double kSemLimit = -11.0;
constexpr double kEvmLimit = 3.0;
constexpr double kCurrentLimit = 10.0;

struct FeRouteFacts {
    uint16_t feRoute;
    std::vector<uint16_t> compRoutes;
    uint16_t band;
    int normalSettings;
    int ccaSettings;
    int best;           // the truth's best setting number
    uint16_t wordBase;  // normal setting n writes wordBase + 0x100 r + n to register r
    uint16_t ccaBase;   // the CCA settings likewise
    uint16_t addrBase;  // register r is addrBase + r
};
const FeRouteFacts kRoute10{10, {30, 31}, 1, 3, 3, 2, 0x0100, 0x0600, 0x3C};
const FeRouteFacts kRoute11{11, {32}, 3, 5, 0, 4, 0x0700, 0, 0x10};

uint16_t Word(uint16_t base, int n, int r) {
    return static_cast<uint16_t>(base + 0x100 * r + n);
}
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0X%X", value);
    return text;
}
std::string Words(uint16_t base, int n) {
    std::string text;
    for (int r = 0; r < eb::kRegisters; ++r) {
        text += (r ? "," : "") + Hex(Word(base, n, r));
    }
    return text;
}

class EtBiasV5Test : public lte_testing::LteEtRouteTest {
  protected:
    static constexpr size_t kToolUsageItem = 9;

    void SetUp() override {
        LteEtRouteTest::SetUp();
        Phone().mmrf.items[kToolUsageItem] = mmrf_testing::Capable(0x30);
        LteEtV5RfCapability capability{};
        capability.etBandCount = 2;
        capability.etBands[0] = {1, 2, {30, 31}, {1, 1}};
        capability.etBands[1] = {3, 1, {32}, {1}};
        capability.ccaBandCount = 1;
        capability.ccaBands[0] = {1, 2, {30, 31}, {1, 1}};
        quorsim::lte_et::SetV5Capability(Id(), capability);
        quorsim::PhoneTruth phone = quorsim::truth::Of(Id());
        for (auto it = phone.mmrf.tx.begin(); it != phone.mmrf.tx.end();) {
            it = it->first.first == 0 ? phone.mmrf.tx.erase(it) : std::next(it);
        }
        for (const uint16_t route : {30, 31}) {
            phone.mmrf.tx[{0, route}].band = 1;
            phone.mmrf.tx[{0, route}].lowKhz = 1920000;
            phone.mmrf.tx[{0, route}].highKhz = 1980000;
        }
        phone.mmrf.tx[{0, 32}].band = 3;
        phone.mmrf.tx[{0, 32}].lowKhz = 1710000;
        phone.mmrf.tx[{0, 32}].highKhz = 1785000;
        quorsim::truth::Set(Id(), phone);
        UseIni(IniSection("LTE BAND1 ET", 30) + IniSection("LTE BAND1 Route CA0 ET", 31) +
               IniSection("LTE BAND3 ET", 32) + IniSection("LTE BAND1 CCA ET", 30) +
               IniSection("LTE BAND1 Route CA0 CCA ET", 31));
        info_ = quorsim::lte_et::RouteTestInfo(Id());

        etdpd::PhoneTruth truth;
        for (const FeRouteFacts* fe : {&kRoute10, &kRoute11}) {
            for (const uint16_t compRoute : fe->compRoutes) {
                truth.routes.push_back(RouteTruthOf(*fe, compRoute));
            }
        }
        etdpd::SetTruth(Id(), truth);
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = 0.05;
        knobs.evmNoisePct = 0.01;
        knobs.currentNoiseMa = 0.5;
        etdpd::SetKnobs(Id(), knobs);
        quorsim::et_bias_v5::SetBandInfo(Id(), BandInfo(0));
        for (const uint8_t bandIndex : {0, 2}) {
            for (const uint8_t direction : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
                quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, bandIndex, direction, 1);
                quorsim::ports::SetPort(quorsim::SimRat::kLte, bandIndex, 1, direction,
                                        3 + direction);
            }
        }
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        dpd_delay_testing::ConnectInstrument(Id());
        S_PSU_START_RECORD psu{L"/bench/lab.cfg", 1, nullptr, nullptr, nullptr};
        ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
        quorsim::journal::Clear();
    }

    static std::string IniSection(const std::string& name, int route) {
        std::string text = "[" + name + "]\nRoute = " + std::to_string(route) + "\n";
        for (int s = 0; s < kLteEtSubbands; ++s) {
            text += "Subband" + std::to_string(s) + "_GainComp_dB = 7,7,7\n";
        }
        return text;
    }
    // The phone's band info; FE route 11's CCA flag byte as given.
    static std::vector<quorsim::et_bias_v5::BandGroup> BandInfo(uint8_t route11Cca) {
        return {{1, {{10, {30, 31}, 2, 2}}}, {3, {{11, {32}, 2, route11Cca}}}};
    }
    // The ACLR penalty of setting n on a route whose best is `best`.
    static double PenaltyDb(int n, int best) { return 3.0 * std::abs(n - best) + 0.3 * (n - best); }
    static double QuiescentMa(int n, bool cca) { return (cca ? 220.0 : 200.0) - 10.0 * n; }
    etdpd::RouteTruth RouteTruthOf(const FeRouteFacts& fe, uint16_t compRoute) const {
        etdpd::RouteTruth r;
        r.rat = etdpd::EtRat::kLte;
        r.band = fe.band;
        r.compRoute = compRoute;
        const int position = Position(fe.band);
        for (int k = 0; k < etdpd::kSubBands; ++k) {
            r.subBandKhz[k] = info_.frequency[position][2 * k][5] * 100u;
        }
        r.rbCaseRbs[0] = 25;
        r.rbCaseRbs[1] = 100;
        r.rbCaseRbs[2] = 15;
        r.aclrFloorDbc = -46.5;  // the worse (upper) side reads 0.5 dB above
        r.dbPerGc2 = 0.0;
        r.evmFloorPct = 2.0;
        r.evmPerGcAbove = 0.01;
        r.semMarginDb = -12.0;
        for (int l = 0; l < etdpd::kLuts; ++l) {
            for (int reg = 0; reg < etdpd::kPaRegisters; ++reg) {
                r.paRegisterAddr[l][reg] = static_cast<uint16_t>(fe.addrBase + reg);
            }
        }
        int c = 0;
        for (const bool cca : {false, true}) {
            for (int n = 1; n <= (cca ? fe.ccaSettings : fe.normalSettings); ++n, ++c) {
                etdpd::BiasCandidate& b = r.bias[c];
                const uint16_t base = cca ? fe.ccaBase : fe.wordBase;
                b.codeWord = Word(base, n, 0);
                for (int reg = 1; reg < etdpd::kPaRegisters; ++reg) {
                    b.tailWords[reg - 1] = Word(base, n, reg);
                }
                b.aclrPenaltyDb = PenaltyDb(n, fe.best);
                b.i0mA = QuiescentMa(n, cca);
            }
        }
        return r;
    }
    int Position(uint16_t band) const {
        for (int b = 0; b < kLteEtV5RouteTestBands; ++b) {
            if (info_.band[b] == band) {
                return b;
            }
        }
        return -1;
    }

    static std::string Cfg(int mode, const std::string& extra = "", int count = 5) {
        std::string settings;
        for (const FeRouteFacts* fe : {&kRoute10, &kRoute11}) {
            const std::string route = "ET_LTE_FE_Route" + std::to_string(fe->feRoute);
            std::string addresses;
            for (int r = 0; r < eb::kRegisters; ++r) {
                addresses += (r ? "," : "") + Hex(fe->addrBase + r);
            }
            settings += route + "_PA_bias_ADDR = " + addresses + "\n";
            for (int n = 1; n <= fe->normalSettings; ++n) {
                settings += route + "_PA_bias_sweep_setting" + std::to_string(n) + " = " +
                            Words(fe->wordBase, n) + "\n";
            }
            for (int n = 1; n <= fe->ccaSettings; ++n) {
                settings += route + "_PA_bias_sweep_CCA_setting" + std::to_string(n) + " = " +
                            Words(fe->ccaBase, n) + "\n";
            }
        }
        return "[LTE Common]\nLTE_BAND = 1,3\n"
               "[LTE ET Bias Tuning GC Settings]\n"
               "ET_LTE_FE_Route10_Fixed_LUT2_GC = 0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5\n"
               "[LTE ET Bias Tuning VPA VAB Settings]\n"
               "ET_LTE_FE_Route11_Fixed_LUT0_VPAMAX = 3.6\n"
               "ET_LTE_FE_Route10_Fixed_LUT2_VABMIN_CCA = 2.44,2.44\n"
               "[LTE ET PA Bias Settings]\n"
               "ET_LTE_FE_Route_PA_Bias_Sweep_Setting_Serial_Number_MAX = " +
               std::to_string(count) + "\n" + settings +
               "[LTE Bias Tuning Determination Results Settings]\nDetermine_Mode = " +
               std::to_string(mode) +
               "\nLTE_Bias_Tuning_Spec_Aclr = -42.0\nLTE_Bias_Tuning_Spec_SEM = -11.0\n"
               "LTE_Bias_Tuning_Spec_EVM = 3.0\nLTE_Bias_Tuning_Spec_Current = 10.0\n" +
               extra;
    }
    uint32_t Run(int32_t psuType = 1) {
        report_.clear();
        CLteEtBiasV5Class item(Handle(), Id());
        item.SetPowerSupplyType(psuType);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        results_ = item.Results();
        best_ = item.Best();
        return result;
    }
    size_t Sent(const char* function) { return quorsim::journal::Count(function, Id()); }
    static size_t Occurrences(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
    std::vector<std::string> SectionLines(const std::string& section) {
        if (report_.empty()) {
            report_ = lte_et_v5_testing::LastRunReport(handle_, folder_);
        }
        std::vector<std::string> lines;
        std::string current;
        for (const std::string& line : testing_support::SplitLines(report_)) {
            if (line.rfind("[", 0) == 0) {
                current = line;
            } else if (current == section && !line.empty() && line.rfind(", FE Route", 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The sub-bands the phone proposes a frequency for, for a band, mode and LUT.
    int TestableSubbands(uint16_t band, int mode, int lut) const {
        const int position = Position(band);
        const int kind = mode == 2 ? 1 : 0;
        const int rb = quorsim::lte_et::kRouteTestRbConfig[kind][lut == 2 ? 2 : 0];
        // The total-bandwidth index of the three rows the bench proposes.
        const std::map<int, int> bandwidthIndex = {{3, 2}, {15, 5}, {21, 6}, {43, 9}};
        int count = 0;
        for (int s = 0; s < kLteEtSubbands; ++s) {
            count += info_.frequency[position][s][bandwidthIndex.at(rb)] != 0 ? 1 : 0;
        }
        return count;
    }
    // The setting the truth makes best under `mode` with the CFG's limits (0: none).
    static int TrueBest(int mode, const FeRouteFacts& fe, bool cca) {
        int best = 0;
        double bestMetric = 0.0;
        for (int n = 1; n <= (cca ? fe.ccaSettings : fe.normalSettings); ++n) {
            const double aclr = -46.0 + PenaltyDb(n, fe.best);
            const double sem = -12.0 + PenaltyDb(n, fe.best) / 2.0;
            const bool aclrPasses = aclr < kAclrLimit;
            double metric = 0.0;
            switch (mode) {
                case 0:
                    metric = aclr;
                    break;
                case 1:
                    if (!aclrPasses)
                        continue;
                    metric = std::fabs(aclr - kAclrLimit);
                    break;
                default:
                    if (!aclrPasses || (mode == 3 && sem > kSemLimit))
                        continue;
                    metric = QuiescentMa(n, cca);
            }
            if (best == 0 || metric < bestMetric) {
                best = n;
                bestMetric = metric;
            }
        }
        return best;
    }

    LteEtV5RouteTestInfo info_{};
    std::string report_;
    eb::ResultStore results_;
    eb::BestStore best_;
};

TEST_F(EtBiasV5Test, EveryModeChoosesTheSettingsTheTruthMakesBest) {
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        OnANoisyAndALossyBench({0, 2}, [&] {
            UseCfg(Cfg(mode));
            ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
            // Five rounds, route 10 a candidate for settings 1-3 only, and no skip.
            for (int n = 1; n <= 5; ++n) {
                EXPECT_EQ(
                    dpd_delay_testing::LinesWith("Run for current pa bias setting (" +
                                                 std::to_string(n) + ") / total setting count (5)")
                        .size(),
                    1u);
            }
            EXPECT_TRUE(dpd_delay_testing::LinesWith("Skip from this setting").empty());
            // Settings 1-3: route 10 normal, route 10 CCA, route 11; settings 4-5: route 11.
            EXPECT_EQ(OnlyFields(kPaBiasCall),
                      "timeout=10000 entries=3 feRoute=10 mode=0|"
                      "timeout=10000 entries=3 feRoute=10 mode=0|"
                      "timeout=10000 entries=3 feRoute=10 mode=0|"
                      "timeout=10000 entries=1 feRoute=11 mode=0|"
                      "timeout=10000 entries=1 feRoute=11 mode=0|");
            EXPECT_EQ(Sent(kBandInfoCall), 1u);
            // ET K of the five comp-route records in one chunk per setting, the last flagged.
            EXPECT_EQ(Occurrences(OnlyFields(kEtStartCall), "rat=0x10 entries=5 last=1 calType=3|"),
                      5u);
            EXPECT_EQ(Sent(kEtStartCall), 5u);

            // The store: per (LUT 0/2, FE route, mode) one setting result per setting.
            ASSERT_EQ(results_.size(), 6u);
            for (const auto& [key, routes] : results_) {
                const FeRouteFacts& fe = key.feRoute == 10 ? kRoute10 : kRoute11;
                const bool cca = key.cca != 0;
                SCOPED_TRACE("FE route " + std::to_string(key.feRoute) + " LUT " +
                             std::to_string(key.lut) + (cca ? " CCA" : " normal"));
                ASSERT_EQ(routes.size(), fe.compRoutes.size());
                for (size_t c = 0; c < routes.size(); ++c) {
                    EXPECT_EQ(routes[c].compRoute, fe.compRoutes[c]);
                    EXPECT_EQ(routes[c].band, fe.band);
                    const int settings = cca ? fe.ccaSettings : fe.normalSettings;
                    ASSERT_EQ(routes[c].settings.size(), static_cast<size_t>(settings));
                    for (int n = 1; n <= settings; ++n) {
                        const eb::SettingResult& s = routes[c].settings[n - 1];
                        EXPECT_EQ(s.setting, static_cast<uint32_t>(n));
                        EXPECT_EQ(s.records.size(), static_cast<size_t>(TestableSubbands(
                                                        fe.band, cca ? 2 : 0, key.lut)));
                        for (const eb::BiasTestRecord& r : s.records) {
                            EXPECT_NEAR(r.aclr, -46.0 + PenaltyDb(n, fe.best), 0.3);
                        }
                    }
                }
                // The best of the key: a pair of the truth's best setting.
                const std::vector<eb::BiasBestItem>& chosen = best_.at(key);
                ASSERT_FALSE(chosen.empty());
                for (const eb::BiasBestItem& item : chosen) {
                    EXPECT_EQ(static_cast<int>(item.settingIndex) + 1, TrueBest(mode, fe, cca));
                }
            }

            // The report: every record once, "Setting%d" on the first record of a setting,
            // the CFG's registers and voltages, the tester's figures of the truth.
            std::map<std::string, int> linesPerSetting;
            size_t records = 0;
            for (const auto& [key, routes] : results_) {
                for (const eb::CompRouteResult& route : routes) {
                    for (const eb::SettingResult& s : route.settings) {
                        records += s.records.size();
                    }
                }
            }
            // Each sub-band builds one PUSCH request (two in mode 3, whose SEM step goes on
            // with the ACLR step's transmission), each one sent.
            const size_t requests = (mode == 3 ? 2 : 1) * records;
            EXPECT_EQ(dpd_delay_testing::LinesWith("CLteEtBiasV5Class::UpdatePuschTxCmd()").size(),
                      requests);
            EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), requests);
            const std::vector<std::string> all = SectionLines(eb::kReportSection);
            ASSERT_EQ(all.size(), records);
            std::string lastSetting;
            for (const std::string& line : all) {
                SCOPED_TRACE(line);
                const std::vector<std::string> cells = Cells(line);
                ASSERT_EQ(cells.size(), 42u);
                const int feRoute = std::stoi(cells[1]);
                const bool cca = cells[3] == "Path2";
                const FeRouteFacts& fe = feRoute == 10 ? kRoute10 : kRoute11;
                const std::string tag = cells[1] + cells[2] + cells[3] + cells[5];
                if (cells[6] != "-") {
                    lastSetting = cells[6];
                    ++linesPerSetting[tag + cells[6]];
                }
                const int n = std::stoi(lastSetting.substr(7));
                EXPECT_EQ(cells[4], std::to_string(fe.band));
                for (int r = 0; r < eb::kRegisters; ++r) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "0x%X",
                                  Word(cca ? fe.ccaBase : fe.wordBase, n, r));
                    EXPECT_EQ(cells[11 + r], hex);
                }
                const bool lut2 = cells[2] == "LUT2";
                const int subband = std::stoi(cells[7]);
                EXPECT_NEAR(std::stod(cells[16]), feRoute == 11 && !lut2 ? 3.6 : 3.4, 1e-6);
                EXPECT_NEAR(std::stod(cells[17]), 1.6, 1e-6);
                // Route 10's CCA VAB of LUT 2 lists two sub-bands; the others keep 0.
                const double vab = cca && lut2 && feRoute == 10 ? (subband < 2 ? 2.44 : 0.0) : 2.2;
                EXPECT_NEAR(std::stod(cells[18]), vab, 1e-6);
                EXPECT_NEAR(std::stod(cells[19]),
                            cca ? 1.25 : (lut2 && feRoute == 10 ? 0.5 : 0.125), 1e-6);
                if (!cca) {
                    // The tester's Tx power is the phone's test power (23 or 21 dBm): the
                    // cable's 14 dB are compensated.
                    EXPECT_NEAR(std::stod(cells[20]), lut2 ? 21.0 : 23.0, 2.5);
                }
                const double trueAclr = -46.0 + PenaltyDb(n, fe.best);
                EXPECT_NEAR(std::stod(cells[27]), trueAclr, 0.3);
                EXPECT_EQ(cells[28], mode == 0 ? "-" : (trueAclr < kAclrLimit ? "Y" : "N"));
            }
            EXPECT_EQ(linesPerSetting.size(), 2u * (2u * 3u + 2u * 3u + 1u * 5u))
                << "one marked line per LUT, comp route and setting";
            for (const auto& [tag, count] : linesPerSetting) {
                EXPECT_EQ(count, 1) << tag;
            }
            // The summary holds exactly the lines of the best settings.
            const std::vector<std::string> summary = SectionLines(eb::kSummarySection);
            ASSERT_FALSE(summary.empty());
            for (const std::string& line : summary) {
                EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
            }
            EXPECT_EQ(ToolUsageModes().back(), 9);
            EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on) << "the phone is left silent";
        });
    }
}

TEST_F(EtBiasV5Test, ThePhoneHoldsWhatTheCfgGivesEachRouteAndMode) {
    UseCfg(Cfg(0, "", 3));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // After setting 3 every route holds its third setting, its pairs 5-9 repeating 0-4.
    for (const auto& [fe, mode] : std::vector<std::pair<const FeRouteFacts*, uint16_t>>{
             {&kRoute10, 0}, {&kRoute10, 2}, {&kRoute11, 0}}) {
        SCOPED_TRACE(std::to_string(fe->feRoute) + "/" + std::to_string(mode));
        const auto held = quorsim::et_bias_v5::Held(Id(), fe->feRoute, mode);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->fifteen, 15);
        for (int p = 0; p < quorsim::et_bias_v5::kRegisterPairs; ++p) {
            EXPECT_EQ(held->address[p], fe->addrBase + p % 5);
            EXPECT_EQ(held->value[p], Word(mode == 2 ? fe->ccaBase : fe->wordBase, 3, p % 5));
        }
        // VPA max 3.4 V (route 11 LUT 0: 3.6 V) and min 1.6 V, LUT 1 as LUT 0.
        const uint16_t vpa0 = fe->feRoute == 11 ? 36 : 34;
        EXPECT_EQ(held->vpaMax[0], vpa0);
        EXPECT_EQ(held->vpaMax[1], vpa0);
        EXPECT_EQ(held->vpaMax[2], 34);
        EXPECT_EQ(held->vpaMin[2], 16);
        EXPECT_EQ(held->vabMin[0][2], mode == 2 && fe->feRoute == 10 ? 24 : 22);
        EXPECT_EQ(held->vabMin[7][2], mode == 2 && fe->feRoute == 10 ? 0 : 22);
    }
    // The ET K records carry the CFG's GC in 1/16 dB: 0.125 dB normal, 1.25 dB CCA, and route
    // 10's LUT 2 0.5 dB.
    const auto normal = quorsim::lte_et::HeldV5Entry(Id(), 30, 0);
    const auto cca = quorsim::lte_et::HeldV5Entry(Id(), 31, 2);
    ASSERT_TRUE(normal && cca);
    EXPECT_EQ(normal->gainCompDb[4][0], 2);
    EXPECT_EQ(normal->gainCompDb[4][1], 2);
    EXPECT_EQ(normal->gainCompDb[4][2], 8);
    EXPECT_EQ(cca->gainCompDb[0][0], 20);
    EXPECT_EQ(cca->gainCompDb[0][2], 20);
    EXPECT_EQ(quorsim::et_bias_v5::RequestsTaken(Id()), 3);
}

TEST_F(EtBiasV5Test, NoSettingsRunsNoCommandAndReportsNothing) {
    UseCfg(Cfg(0, "", 0));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent(kPaBiasCall), 0u);
    EXPECT_EQ(Sent(kEtStartCall), 0u);
    EXPECT_EQ(Sent(kPuschCall), 0u);
    EXPECT_TRUE(results_.empty());
    EXPECT_TRUE(SectionLines(eb::kReportSection).empty());
}

TEST_F(EtBiasV5Test, ACountBeyondTheSettingsEndsWithTheSkipAtTheFirstMissingNumber) {
    UseCfg(Cfg(0, "", 7));
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(dpd_delay_testing::LinesWith(
                  "--- Skip from this setting(6): there is no any available route. ---")
                  .size(),
              1u);
    EXPECT_TRUE(dpd_delay_testing::LinesWith("total setting count (7)").size() == 6u);
    EXPECT_EQ(Sent(kPaBiasCall), 5u);
}

// Fault of the stores surviving a try: a failed first try must not add its settings to the
// second's, which would stop the report with its count mismatch.
TEST_F(EtBiasV5Test, ARetryAfterAFailedTryStillCountsOneResultPerSetting) {
    UseCfg(Cfg(2, "[ShareLibrary Settings]\nCalibration Retry Count = 1\n"));
    quorsim::FailureSpec spec;
    spec.function = kFetchCall;
    spec.handle = Id();
    spec.nthCall = 40;
    spec.result = -1;
    quorsim::failures::Inject(spec);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(dpd_delay_testing::LinesWith("Retry index[0]").size(), 1u);
    EXPECT_EQ(Sent(kBandInfoCall), 2u) << "each try reads the band info";
    for (const auto& [key, routes] : results_) {
        const FeRouteFacts& fe = key.feRoute == 10 ? kRoute10 : kRoute11;
        for (const eb::CompRouteResult& route : routes) {
            EXPECT_EQ(route.settings.size(),
                      static_cast<size_t>(key.cca ? fe.ccaSettings : fe.normalSettings));
        }
        ASSERT_FALSE(best_.at(key).empty());
        EXPECT_EQ(static_cast<int>(best_.at(key).front().settingIndex) + 1,
                  TrueBest(2, fe, key.cca != 0));
    }
    EXPECT_FALSE(SectionLines(eb::kSummarySection).empty());
}

// The bench makes the run fail: the phone flags FE route 11 for CCA, for which the CFG has no
// setting.
TEST_F(EtBiasV5Test, APhoneFlaggingAModeTheCfgLacksFailsBeforeAnyProgramming) {
    quorsim::et_bias_v5::SetBandInfo(Id(), BandInfo(2));
    UseCfg(Cfg(0));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002) << detail_;
    EXPECT_EQ(dpd_delay_testing::LinesWith("FE route(11)-CCA Mode,  it cannot find the PA bias "
                                           "setting table in the [LTE ET PA Bias Settings]")
                  .size(),
              1u);
    EXPECT_EQ(Sent(kPaBiasCall), 0u);
    EXPECT_EQ(Sent(kPuschCall), 0u);
}

TEST_F(EtBiasV5Test, NoQualifyingSettingGivesNoResultButEveryRecordIsReported) {
    std::string cfg = Cfg(1);
    cfg.replace(cfg.find("Spec_Aclr = -42.0"), 17, "Spec_Aclr = -60.0");
    UseCfg(cfg);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> summary = SectionLines(eb::kSummarySection);
    EXPECT_EQ(summary.size(), 6u);
    for (const std::string& line : summary) {
        EXPECT_EQ(line.rfind("No Result, ", 0), 0u) << line;
    }
    for (const std::string& line : SectionLines(eb::kReportSection)) {
        EXPECT_EQ(Cells(line)[28], "N") << line;
    }
}

// Manual mode: FE route 11 on its normal path alone, sub-bands 0 and 2: only comp route 32
// gets its ET K record and only those sub-bands are measured.
TEST_F(EtBiasV5Test, ManualModeCalibratesAndMeasuresOnlyTheChosenRoutesAndSubbands) {
    UseCfg(Cfg(0,
               "[LTE ET PA Bias Tuning Sweep Settings]\nLTE_ET_Sweep_Manual_Mode = 1\n"
               "LTE_ET_Bias_Manual_FE_Route = 11,10\nLTE_ET_Bias_Manual_Path = 0,1\n"
               "LTE_ET_Bias_Manual_Subband_Index = 0,2\n"));
    EXPECT_EQ(Run(), 1u) << "path 1 is refused";
    EXPECT_EQ(code_, 1002);
    EXPECT_EQ(dpd_delay_testing::LinesWith("No support the path type(1) in the "
                                           "[LTE_ET_Bias_Manual_Path].Tool only support path0 "
                                           "and path2")
                  .size(),
              1u);
    std::string cfg = Cfg(0,
                          "[LTE ET PA Bias Tuning Sweep Settings]\nLTE_ET_Sweep_Manual_Mode = 1\n"
                          "LTE_ET_Bias_Manual_FE_Route = 11,11\nLTE_ET_Bias_Manual_Path = 0,2\n"
                          "LTE_ET_Bias_Manual_Subband_Index = 0,2,9\n");
    UseCfg(cfg);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(dpd_delay_testing::LinesWith("Skip FeRoute(11), path(2), due to target not "
                                           "supportting.")
                  .size(),
              1u);
    EXPECT_EQ(Occurrences(OnlyFields(kEtStartCall), "rat=0x10 entries=1 last=1 calType=3|"), 5u);
    EXPECT_EQ(Sent(kEtStartCall), 5u);
    ASSERT_EQ(results_.size(), 2u);
    for (const auto& [key, routes] : results_) {
        EXPECT_EQ(key.feRoute, 11);
        ASSERT_EQ(routes.size(), 1u);
        for (const eb::SettingResult& s : routes[0].settings) {
            EXPECT_FALSE(s.records.empty());
            for (const eb::BiasTestRecord& r : s.records) {
                EXPECT_TRUE(r.subband == 0 || r.subband == 2) << r.subband;
            }
        }
    }
}

// A confirm the phone refused fails the run after the report: its figures are not those of
// a calibrated PA.
TEST_F(EtBiasV5Test, ARefusedEtStartFailsTheRun) {
    quorsim::lte_et::Faults faults;
    faults.startStatusAt = 1;
    faults.startStatus = 5;
    quorsim::lte_et::SetFaults(Id(), faults);
    UseCfg(Cfg(0, "", 2));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001) << detail_;
    EXPECT_EQ(Sent(kEtStartCall), 2u) << "the sweep goes on";
    EXPECT_EQ(ToolUsageModes().back(), 9);
}

TEST_F(EtBiasV5Test, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    const auto prepare = [this] {
        UseCfg(Cfg(3,
                   "[LTE ET PA Bias Tuning Sweep Settings]\nLTE_ET_Sweep_Manual_Mode = 1\n"
                   "LTE_ET_Bias_Manual_FE_Route = 10\nLTE_ET_Bias_Manual_Path = 2\n"
                   "LTE_ET_Bias_Manual_Subband_Index = 4\n",
                   1));
        quorsim::journal::Clear();
    };
    prepare();
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 15, prepare,
                              {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"},
                              [this](const testing_support::JournalCall& call) {
                                  // A refused stop is the one failure that leaves it on.
                                  if (call.function != "QUOR_ERf_StopTestMode_r") {
                                      EXPECT_FALSE(etdpd::CurrentTransmission(Id()).on)
                                          << call.function;
                                  }
                              });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
