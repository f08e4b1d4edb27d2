// The handler's calibration-data file on the V9-interface phone: the Tx and Rx units dumped
// through the handler and imported through a fresh one give the same tables; a file without
// one unit's section fails the read naming it and leaves that unit as it was; and a PA table
// whose top section cannot reach the power class the phone's PC-max setting asks fails the
// calibration's read.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cal_data_handler_test_support.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;

constexpr uint32_t kPcMaxItem = 101;

class CalDataFileBenchTest : public CalDataHandlerTest {
  protected:
    void SetUp() override {
        CalDataHandlerTest::SetUp();
        txSources.centralKhz = kFrequenciesKhz[kMid];
    }
    CTxCalibrationDataUnit& TxUnit(CCalBaseDataHandler& handler) {
        return static_cast<CTxCalibrationDataUnit&>(*handler.Units()[0]);
    }
    CRxT1CalibrationDataUnit& RxUnit(CCalBaseDataHandler& handler) {
        return static_cast<CRxT1CalibrationDataUnit&>(*handler.Units()[1]);
    }
    std::string Path(const std::string& name) const { return folder_.File(name); }
    std::unique_ptr<TIniFile> NewFile(const std::string& name, const std::string& text = "") {
        std::FILE* file = std::fopen(Path(name).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return std::make_unique<TIniFile>(Path(name).c_str());
    }
    // A fresh handler whose units take the file's values as the operator's import does.
    std::unique_ptr<CCalDataHandlerV9> Importer() {
        auto handler = MakeHandler(Routes());
        TxUnit(*handler).m_operatorMode = true;
        TxUnit(*handler).m_checkMidChannel = false;
        RxUnit(*handler).m_nativeData = true;
        return handler;
    }
};

TEST_F(CalDataFileBenchTest, UnitsDumpedAndImportedThroughTheHandlersHoldTheSameTables) {
    TxRoute(0, m_txCalIndex);
    RxRoute(1, 400, 3);
    auto handler = MakeHandler(Routes());
    FillTx(&TxUnit(*handler), kFrequenciesKhz, 5);
    TxUnit(*handler).m_txCalTable[kTxSetResult] = TxUnit(*handler).m_txCalTable[kTxSetInitial];
    FillRx(&RxUnit(*handler), 20);
    RxUnit(*handler).m_temperatureOffsets = {3, -3, 0, 0, 0, 0, 0, 96};
    auto file = NewFile("dump.ini");
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->DumpCalibrationData(file.get(), 0x303));
    ASSERT_EQ(file->SaveFile(), E_INI_FILE_OK);
    // One line per unit after its write, naming the handler's operation, the RAT and the kind.
    const std::string dump = "QUORCalibrationLibrary::CCalBaseDataHandler::DumpCalibrationData() ";
    std::vector<std::string> results;
    for (const std::string& line : mmrf_testing::g_lines) {
        const size_t at = line.find(dump);
        if (at != std::string::npos && line.compare(at, std::string::npos, dump + "LTE") != 0) {
            results.push_back(line.substr(at + dump.size()));
        }
    }
    EXPECT_EQ(results, (std::vector<std::string>{"LTE TX, done", "LTE RX_Type1, done"}));

    auto reread = std::make_unique<TIniFile>(Path("dump.ini").c_str());
    auto importer = Importer();
    ASSERT_TRUE(importer->ReadInitialDataFromFile(reread.get(), 0x303)) << status.GetStatusText();
    EXPECT_TRUE(TxUnit(*importer).m_isLoaded);
    EXPECT_TRUE(RxUnit(*importer).m_isLoaded);
    const TxCalTableSet& sent = TxUnit(*handler).m_txCalTable[kTxSetResult];
    const TxCalTableSet& read = TxUnit(*importer).m_txCalTable[kTxSetInitial];
    EXPECT_EQ(TxUnit(*importer).m_freqKhzList, kFrequenciesKhz);
    ASSERT_EQ(read.m_pa_level_handle.size(), sent.m_pa_level_handle.size());
    for (size_t s = 0; s < sent.m_pa_level_handle.size(); ++s) {
        EXPECT_EQ(read.m_pa_level_handle[s].paGain, sent.m_pa_level_handle[s].paGain);
        EXPECT_EQ(read.m_pa_level_handle[s].prf, sent.m_pa_level_handle[s].prf);
        EXPECT_EQ(read.m_pa_level_handle[s].dcdcLevel, sent.m_pa_level_handle[s].dcdcLevel);
    }
    EXPECT_EQ(read.m_couplerLoss, sent.m_couplerLoss);
    EXPECT_EQ(read.m_pa_sub_compensate_value, sent.m_pa_sub_compensate_value);
    EXPECT_EQ(read.m_cpl_sub_compensate_value, sent.m_cpl_sub_compensate_value);
    EXPECT_EQ(read.m_pa_temp_offset, sent.m_pa_temp_offset);
    EXPECT_EQ(read.m_pd_temp_offset, sent.m_pd_temp_offset);

    const CRxT1CalibrationDataUnit& rx = RxUnit(*importer);
    EXPECT_EQ(rx.m_freqKhzList, RxUnit(*handler).m_freqKhzList);
    EXPECT_EQ(rx.m_temperatureOffsets, RxUnit(*handler).m_temperatureOffsets);
    for (uint8_t path = 0; path < 2; ++path) {
        const RxPathLossTable& want = RxUnit(*handler).m_pathLoss[path];
        ASSERT_EQ(rx.m_pathLoss[path].v9.size(), want.v9.size()) << int{path};
        for (const auto& [key, entry] : want.v9) {
            EXPECT_EQ(rx.m_pathLoss[path].v9.at(key).pathLoss, entry.pathLoss);
        }
    }

    // Without the Rx unit's diversity section the import fails; the Tx unit read, the Rx unit
    // keeps what it held, and its status names the section.
    std::string text;
    {
        std::FILE* in = std::fopen(Path("dump.ini").c_str(), "rb");
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
            text.append(buffer, got);
        }
        std::fclose(in);
    }
    const std::string section = "[LTE BAND3 CID400 RXD loss]";
    const size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, section.size(), "[LTE BAND3 CID401 RXD loss]");
    auto broken = NewFile("broken.ini", text);
    auto refused = Importer();
    RxUnit(*refused).m_temperatureOffsets = {7};
    EXPECT_EQ(CodeOf([&] { refused->ReadInitialDataFromFile(broken.get(), 0x303); }), 3000);
    EXPECT_STREQ(status.GetDetail(), "Read INI data failed.");
    EXPECT_TRUE(TxUnit(*refused).m_isLoaded);
    EXPECT_FALSE(RxUnit(*refused).m_isLoaded);
    EXPECT_EQ(RxUnit(*refused).m_status.GetCode(), 2000);
    EXPECT_STREQ(RxUnit(*refused).m_status.GetDetail(), "Section:[LTE BAND3 CID400 RXD loss]");
    EXPECT_EQ(RxUnit(*refused).m_temperatureOffsets, std::vector<int16_t>{7});
    EXPECT_EQ(RxUnit(*refused).m_freqKhzList, RxUnit(*handler).m_freqKhzList)
        << "the route's own list";
}

// The phone's PC-max setting of the route's calibration index raises the PC3 class by 2 dB
// (offset 16 eighths): the file's top section at 23.99 dBm no longer reaches it, and the
// calibration's read fails; with the phone's class unraised it passes. A failing PC-max query
// fails the read too.
TEST_F(CalDataFileBenchTest, APaTableBelowThePhonesPowerClassFailsTheRead) {
    Phone().mmrf.items[kPcMaxItem] = 3;
    txSources.pcMax = true;
    CTxCalibrationUnit* route = TxRoute(0, m_txCalIndex);
    route->MutableRouteKey().lowerFrequency = 1920000;
    route->MutableRouteKey().upperFrequency = 1980000;
    char section[64];
    std::snprintf(section, sizeof section, "[LTE BAND%d CID%d BW%d TPC]\n",
                  static_cast<int>(quorsim_test::kMmrfBand), static_cast<int>(m_txCalIndex),
                  static_cast<int>(m_bwIdx));
    const std::string text =
        std::string(section) +
        "Pa section number=6\nPa mode number=3\n"
        "Tx compensation pa gain frequency(1KHz)=1922500,1936250,1950000,1963750,1977500\n"
        "Pa mode map=2,2,1,1,0,0\nPa control prf=-8,0,6,12,18,23.99\n"
        "Pa control dc2dc level=0.9V,0.9V,1.2V,1.5V,3.4V,3.4V\n"
        "Pa control pa gain=10,12,15,18,22,25\nPa mode prf_idx=4,2,0\n";
    for (const int16_t pc3 : {int16_t{0}, int16_t{16}}) {
        SCOPED_TRACE(pc3);
        quorsim::mmrf_caldata::SetPcMaxSetting(0, 0, m_txCalIndex, {0, 127, pc3});
        auto file = NewFile("golden.ini", text);
        auto handler = MakeHandler(Routes());
        if (pc3 == 0) {
            ASSERT_TRUE(handler->ReadInitialDataFromFile(file.get(), 0x1))
                << status.GetStatusText();
            EXPECT_TRUE(TxUnit(*handler).m_isLoaded);
            EXPECT_EQ(txSources.routeMid, kMid);
            continue;
        }
        EXPECT_EQ(CodeOf([&] { handler->ReadInitialDataFromFile(file.get(), 0x1); }), 3000);
        EXPECT_FALSE(TxUnit(*handler).m_isLoaded);
        EXPECT_EQ(TxUnit(*handler).m_status.GetCode(), 2002);
        EXPECT_NE(std::string(TxUnit(*handler).m_status.GetDetail()).find("Pa control prf"),
                  std::string::npos)
            << TxUnit(*handler).m_status.GetDetail();
    }
    quorsim::failures::Inject(
        quorsim::FailureSpec{"QUOR_MMRf_EN_GetPCMaxCustomSetting_r", 1, 1, 0, 7, "refused", 5011});
    auto file = NewFile("golden.ini", text);
    auto handler = MakeHandler(Routes());
    EXPECT_EQ(CodeOf([&] { handler->ReadInitialDataFromFile(file.get(), 0x1); }), 4001);
    EXPECT_FALSE(TxUnit(*handler).m_isLoaded);
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
