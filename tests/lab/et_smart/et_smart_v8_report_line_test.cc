// The RF KPI report line of the eighth-generation ET smart characterisation without the bench:
// a result record with its measurements stated here, the sub-case's test bits, and the line.

#include <gtest/gtest.h>

#include <string>

#include "lab/et_smart/et_smart_v8_report_line.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {
namespace {

const char kRegisters[] = "0x10,0x11,0x12,0x13,0x14,0x1,0x2,0x3,0x4,0x5,";

EtTestCase Case(double ulBwMhz) {
    EtTestCase tc;
    tc.number = 7;
    tc.feBw = 1;
    tc.base.band = 3;
    tc.base.ulScs = 15;
    tc.base.dlFrequency = 18400;
    tc.base.ulFrequency[0] = 17450;
    tc.base.ulBandwidth[0] = ulBwMhz;
    SmartCharSubCase s;
    s.rbOffset = 2;
    s.rbLength[0] = 48;
    tc.base.subCases.assign(8, s);
    return tc;
}

void Bits(EtTestCase* tc, uint8_t bits) {
    SmartCharSubCase& s = tc->base.subCases[0];
    s.txPowerBitMap = s.aclrBitMap = s.semBitMap = s.spurBitMap = s.evmBitMap = s.currentBitMap =
        s.desenseBitMap = bits;
}

et_tuning::EtLabKpiResult Record() {
    et_tuning::EtLabKpiResult r;
    r.candidateIdx = 2;
    r.groupIdx = 0x01020003;
    r.subGroupIdx = 3;
    r.compRoute = 41;
    r.gcCode = 24;  // 1.5 dB
    r.prf = 23.0f;
    r.targetPower = 22.5f;
    r.expectedPower = 22.0f;
    r.mpr = 0.5f;
    r.txPower = 22.75;
    for (int i = 0; i < 6; ++i)
        r.aclr[i] = -40.0 - i;
    r.eutraMargin = 10.0;
    r.utra1Margin = 11.0;
    r.utra2Margin = 12.0;
    for (int i = 0; i < 4; ++i) {
        r.semLeft[i] = -30.0 - i;
        r.semRight[i] = -35.0 - i;
    }
    r.semMargin = 4.0;
    r.spurLeft = -50.0;
    r.spurRight = -51.0;
    r.spurMargin = 6.0;
    r.evm = 2.5;
    r.current = 120.0;
    r.refSense[0] = -98.0;
    r.refSense[1] = -96.0;
    r.refSenseBer[0] = 0.02;
    r.refSenseBer[1] = 0.03;
    r.desense = 2.0;
    r.pass = r.powerPass = r.aclrPass = r.semPass = r.spurPass = r.evmPass = r.currentPass =
        r.desensePass = 1;
    return r;
}

RfKpiLineContext Context(uint32_t stage, bool desenseOptimize = false) {
    RfKpiLineContext c;
    c.stage = stage;
    c.registers = kRegisters;
    c.lut = 2;
    c.modulationOrder = 16;
    c.desenseOptimize = desenseOptimize;
    return c;
}

const std::string kKeys = "2,0x1020003,0x3,7,3,41,1, ";
const std::string kOneCarrier =
    "1,10.0,NA,15,NA,17450,NA, 23.000000,NA,22.500000,22.000000,0.5,2,48,NA,NA,16, ";

TEST(EtSmartV8ReportLineTest, EveryMeasurementTheSubCaseAsksForWithItsVerdict) {
    EtTestCase tc = Case(10.0);
    Bits(&tc, 1);
    const std::string measured =
        "22.750000,"
        "-40.000000,-41.000000,-42.000000,-43.000000,-44.000000,-45.000000,10.000000,11.000000,"
        "12.000000, "
        "-30.000000,-35.000000,-31.000000,-36.000000,-32.000000,-37.000000,-33.000000,-38.000000,"
        "4.000000, "
        "-50.000000,-51.000000,6.000000, 2.500000,120.000000,"
        "18400,-98.000000,0.020000,-96.000000,0.030000,2.000000, "
        " , , , , , , ";
    EXPECT_EQ(RfKpiReportLine(Context(kStageEtm), tc, 0, Record()),
              std::string("2,") + kRegisters + kKeys + kOneCarrier + measured);
    // The GC stage prints the candidate's GC in place of the registers.
    EXPECT_EQ(RfKpiReportLine(Context(kStageGc), tc, 0, Record()),
              "2,1.500000," + kKeys + kOneCarrier + measured);

    // Nothing asked: every measurement and verdict is NA, the downlink frequency stays.
    Bits(&tc, 0);
    EXPECT_EQ(RfKpiReportLine(Context(kStagePaBias), tc, 0, Record()),
              std::string("2,") + kRegisters + kKeys + kOneCarrier +
                  "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA, NA,NA,NA,NA,NA,NA,NA,NA,NA, NA,NA,NA, NA,NA,"
                  "18400,NA,NA,NA,NA,NA, NA,NA,NA,NA,NA,NA,NA");
}

TEST(EtSmartV8ReportLineTest, FailedTestsAreMarkedAndTheOptimisedReceiverIsLeftOut) {
    EtTestCase tc = Case(10.0);
    Bits(&tc, 1);
    et_tuning::EtLabKpiResult r = Record();
    r.aclrPass = 0;
    r.currentPass = 0;
    r.desensePass = 0;
    const std::string line = RfKpiReportLine(Context(kStageEtm), tc, 0, r);
    EXPECT_EQ(line.substr(line.size() - 13), " ,X, , , ,X,X");
    // With the receivers searched afterwards the test's line has no de-sense values.
    const std::string optimised = RfKpiReportLine(Context(kStageEtm, true), tc, 0, r);
    EXPECT_NE(optimised.find("120.000000,18400,NA,NA,NA,NA,NA,  ,X, , , ,X,NA"), std::string::npos)
        << optimised;
}

// Below 5 MHz the second UTRA and the fourth SEM segment are left out; 5 MHz keeps them.
TEST(EtSmartV8ReportLineTest, ACarrierBelowFiveMegahertzHasNoSecondUtraNorFourthSegment) {
    const struct {
        double mhz;
        bool small;
    } rows[] = {{3.0, true}, {4.9, true}, {5.0, false}};
    for (const auto& row : rows) {
        EtTestCase tc = Case(row.mhz);
        Bits(&tc, 1);
        const std::string line = RfKpiReportLine(Context(kStageEtm), tc, 0, Record());
        EXPECT_EQ(
            line.find("-43.000000,NA,NA,10.000000,11.000000,NA, -30.000000") != std::string::npos,
            row.small)
            << row.mhz << ": " << line;
        EXPECT_EQ(line.find("-37.000000,NA,NA,4.000000, -50.000000") != std::string::npos,
                  row.small)
            << row.mhz << ": " << line;
        EXPECT_EQ(line.find("-45.000000,10.000000,11.000000,12.000000, ") != std::string::npos,
                  !row.small)
            << row.mhz << ": " << line;
    }
}

TEST(EtSmartV8ReportLineTest, TwoCarriersPrintBothCarriersAndTheSecondPrf) {
    EtTestCase tc = Case(10.0);
    tc.base.caFlag = 1;
    tc.base.ulBandwidth[1] = 5.0;
    tc.base.ulFrequency[1] = 17550;
    tc.base.subCases[0].ulPower[1] = 20.0f;
    tc.base.subCases[0].rbLength[1] = 25;
    Bits(&tc, 1);
    const std::string line = RfKpiReportLine(Context(kStageEtm), tc, 0, Record());
    EXPECT_NE(line.find(kKeys + "2,10.0,5.0,15,15,17450,17550, 23.000000,20.000000,22.500000,"
                                "22.000000,0.5,2,48,2,25,16, 22.750000,"),
              std::string::npos)
        << line;
}

}  // namespace
}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
