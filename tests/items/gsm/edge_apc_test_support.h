#pragma once
// The EDGE Tx power item on a handle of the bench: a phone whose GSM/EDGE capability the test
// chooses, a linear PA per band with the EPSK back-off and a frequency tilt, a detector that
// follows the output with 32 steps per dB, and a Tx cable whose loss the library compensates.
// Expected powers come from the PA model of the phone's truth record.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/edge_apc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {

using gsm_testing::g_gge;

inline constexpr double kCableLossDb = 1.5;
inline constexpr int kTxPort = 1;
inline constexpr int kTxCarkit = 3;
// The bands' names in the CFG's keys, by band number.
inline constexpr const char* kBandNames[] = {"", "GSM850", "GSM900", "DCS1800", "PCS1900"};

// The uplink carrier of an ARFCN, MHz, from the bench's channel plan; NaN off the band.
inline double UplinkMHz(uint32_t band, uint32_t arfcn) {
    double mhz = NAN;
    EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, false, &mhz), 0) << band << "/" << arfcn;
    return mhz;
}

// The EPSK records of the EDGE item: the TXPC record and every band's ramp and inter-slot
// records, each longer than its table.
inline void DefineEpskRecords(quorsim::PhoneProfile* profile) {
    profile->nvramRecords["NVRAM_EF_L1_EPSK_TXPC_LID"].length = 300;
    for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
        profile->nvramRecords[std::string("NVRAM_EF_L1_EPSK_RAMPTABLE_") + band + "_LID"].length =
            700;
        profile->nvramRecords[std::string("NVRAM_EF_L1_EPSK_INTERSLOT_RAMP_") + band + "_LID"]
            .length = 80;
    }
}

class EdgeApcTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        g_gge.bandSupport = 0x1E;
        truth_ = quorsim::truth::Of(Id());
        for (int band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, band}];
            tx.p0Dbm = -5.0 + 0.3 * band;
            tx.dbPerCode = 0.04;
            tx.saturationDbm = 33.0;
            tx.kneeDb = 1.0;
            tx.tiltDbPer100MHz = 0.4 * (band % 2 == 0 ? 1.0 : -1.0);
            tx.rippleDb = 0.0;
            tx.tempCoeffDbPerC = 0.0;
            tx.epskBackoffDb = 3.0;
            tx.pdAtZeroDbm = 300.0;
            tx.pdPerDb = 32.0;
        }
        quorsim::truth::Set(Id(), truth_);
        // The tester's uplink sequence reads 8PSK bursts low, as a real one does.
        for (int band = 1; band <= 4; ++band) {
            quorsim::instrument::SetUtsEpskUnderReadDb(
                band, quorsim::instrument::kDefaultUtsEpskUnderReadDb);
        }
        // Every band's Tx goes through instrument port 1, a lossy cable the library knows.
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{8000, kCableLossDb}, {19000, kCableLossDb}});
        for (int bandIndex = 0; bandIndex < 4; ++bandIndex) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, bandIndex, RF_PORT_TYPE_TX,
                                          kTxCarkit);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, bandIndex, kTxCarkit, RF_PORT_TYPE_TX,
                                    kTxPort);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, bandIndex, 14, RF_PORT_TYPE_TX, kTxPort);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, bandIndex, 0, kTxCarkit,
                                        {{8000, kCableLossDb}, {19000, kCableLossDb}});
        }
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        DefineEpskRecords(&profile);
        // Longer than the tables, so that a compose that clobbers the rest shows.
        profile.nvramRecords["NVRAM_EF_L1_RFSPECIALCOEF_LID"].length = 700;
        quorsim::phone::SetProfile(Id(), profile);
        // The handle's report buffer may still hold lines of an earlier test.
        handle_->FlushReports(false);
        reportStart_ = testing_support::ReadFile(folder_.File("run.csv")).size();
    }

    // The CFG with the band mask and further "TX PCL table" lines. Every band's C0, EPSK and
    // GMSK wanted powers are in the text (the values the items default to, unless the lines
    // given hold their own), so that a test takes what a level must give from the
    // configuration.
    void UseEdgeCfg(const std::string& mask, const std::string& table = "",
                    const std::string& more = "") {
        static const char* const kWanted[] = {"",
                                              "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5",
                                              "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5",
                                              "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5",
                                              "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5"};
        static const char* const kGmskWanted[] = {
            "", "5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2",
            "5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2",
            "1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2",
            "1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2"};
        static const char* const kC0[] = {"", "arfcn_C0_GSM850=190", "arfcn_C0_GSM=65",
                                          "arfcn_C0_DCS=700", "arfcn_C0_PCS=660"};
        const std::string given = table + more;
        std::string wanted;
        std::string c0;
        for (uint32_t band = 1; band <= 4; ++band) {
            const std::string wantedKey = std::string(kBandNames[band]) + "_EPSK_WANTED_P=";
            if (given.find(wantedKey) == std::string::npos) {
                wanted += wantedKey + kWanted[band] + "\n";
            }
            const std::string gmskKey = std::string(kBandNames[band]) + "_WANTED_P=";
            if (given.find("\n" + gmskKey) == std::string::npos &&
                given.compare(0, gmskKey.size(), gmskKey) != 0) {
                wanted += gmskKey + kGmskWanted[band] + "\n";
            }
            const std::string c0Line(kC0[band]);
            if (given.find(c0Line.substr(0, c0Line.find('=') + 1)) == std::string::npos) {
                c0 += c0Line + "\n";
            }
        }
        std::string text =
            "[Frequency Bank]\nbank=" + mask + "\n[TX PCL table]\n" + wanted + table + more;
        // The C0 lines join the text's own C0 section when it has one.
        const std::string c0Section = "[C0 for each Bank]\n";
        const size_t at = text.find(c0Section);
        if (at == std::string::npos) {
            text += (text.empty() || text.back() == '\n' ? "" : "\n") + c0Section + c0;
        } else {
            text.insert(at + c0Section.size(), c0);
        }
        UseCfg(text);
    }
    // From the CFG text: a band's C0, its EPSK wanted power of a level, its EPSK compensation.
    uint32_t CfgC0(uint32_t band) {
        return static_cast<uint32_t>(CfgGsmC0(*handle_->GetCfg(), band));
    }
    // A level's value of a band's number list in "TX PCL table" ("<band><suffix>").
    double CfgNumber(uint32_t band, const char* suffix, size_t level) {
        const std::string key = std::string(kBandNames[band]) + suffix;
        const std::vector<double> values = testing_support::NumberList(
            handle_->GetCfg()->ReadString("TX PCL table", key.c_str(), ""));
        EXPECT_LT(level, values.size()) << key;
        return level < values.size() ? values[level] : NAN;
    }
    double CfgEpskWanted(uint32_t band, size_t level) {
        return CfgNumber(band, "_EPSK_WANTED_P", level);
    }
    double CfgEpskCompensation(uint32_t band) {
        return handle_->GetCfg()->ReadFloat(
            "TX PCL table",
            (std::string("FHC_UTS_") + kBandNames[band] + "_EPSK_POWER_COMPENSATE").c_str(), NAN);
    }
    // Where the items put a level's true EPSK output: they add the compensation to what the
    // tester's sequence reads, which is the output less the tester's 8PSK under-read.
    double TrueEpskTarget(uint32_t band, size_t level) {
        return CfgEpskWanted(band, level) +
               quorsim::instrument::UtsEpskUnderReadDb(static_cast<int>(band)) -
               CfgEpskCompensation(band);
    }
    // The INI of initial values: the PA Vbias keys of every band and the given lines.
    void UseEdgeIni(const std::string& more = "") {
        std::string text = "[PA Vbias]\n";
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            text += std::string(band) + " band Vbias PCL=5,7,9\n" + band + " band Vbias=1,2,3\n";
        }
        const std::string path = folder_.File("init.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        text += more;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
    }
    std::unique_ptr<CEdgeApcClass> MakeEdgeItem() {
        return std::make_unique<CEdgeApcClass>(handle_, id_, true);
    }
    // An item with its configuration parsed and its initial values read.
    std::unique_ptr<CEdgeApcClass> PreparedEdgeItem() {
        auto item = MakeEdgeItem();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        return item;
    }
    // The phone holds the initial EPSK tables of the CFG and INI files, as it does once the
    // initial values have been sent to it; the journal starts empty after.
    void LoadInitialTablesIntoPhone() {
        auto item = PreparedEdgeItem();
        for (uint32_t band = 1; band <= 4; ++band) {
            const uint32_t first = band <= 2 ? 5 : 0;
            const uint32_t last = band <= 2 ? 19 : 15;
            for (uint32_t pcl = first; pcl <= last; ++pcl) {
                const RfEpskSetRampApcLevelReq level{band, pcl,
                                                     item->RampTable(band).powerLevel[last - pcl]};
                ASSERT_EQ(platform::QUOR_Rf_EPSK_SetRampApcLevel_r(Id(), 1000, &level), 0);
            }
        }
        quorsim::journal::Clear();
    }

    // The phone's true output at its antenna for a DAC on an ARFCN, 8PSK or GMSK. A DAC
    // between two codes (a weighted DAC, a bisection) lies on the line between their outputs.
    double AntennaOutputDbm(uint32_t band, double dac, uint32_t arfcn, bool epsk) const {
        const double carrier = UplinkMHz(band, arfcn);
        const auto at = [&](int code) {
            quorsim::TxCommand burst;
            burst.code = code;
            burst.epsk = epsk;
            return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kGsm, int(band), burst,
                                             carrier);
        };
        const double below = std::floor(dac);
        const double low = at(static_cast<int>(below));
        return dac == below ? low : low + (dac - below) * (at(static_cast<int>(below) + 1) - low);
    }
    double ModelOutputDbm(uint32_t band, double dac, uint32_t arfcn) const {
        return AntennaOutputDbm(band, dac, arfcn, true);
    }
    // The detector's reading of that output.
    double ModelDetector(uint32_t band, double dac, uint32_t arfcn) const {
        const quorsim::TxChainTruth& tx = truth_.tx.at({quorsim::SimRat::kGsm, int(band)});
        return std::round(tx.pdAtZeroDbm + tx.pdPerDb * ModelOutputDbm(band, dac, arfcn));
    }
    // The lines of the report file's main part holding `part`.
    std::vector<std::string> ReportLinesWith(const std::string& part) {
        handle_->FlushReports(false);
        std::vector<std::string> found;
        const std::string text = testing_support::ReadFile(folder_.File("run.csv"));
        for (const std::string& line : testing_support::SplitLines(text.substr(reportStart_))) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    void Fail(const char* function, unsigned int nth = 1) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.handle = Id();
        spec.nthCall = nth;
        spec.result = 7;
        quorsim::failures::Inject(spec);
    }

    quorsim::PhoneTruth truth_;
    size_t reportStart_ = 0;
};

}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
