#pragma once
// The PUSCH requests of smart characterisation, field by field as the phone reads them. The
// commands are the ones other items send with their own forms (their declared records), so
// the bytes are laid out here and copied into the command's declared record when sent.
// Packed; every byte not named is 0.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// One LTE uplink carrier (26 bytes).
struct ERfTestCmdPuschTxParamV5 {
    uint8_t band;
    uint8_t duplexMode;  // 1 FDD (or a TDD band sent continuously), 0 TDD
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint16_t ulFrequency;  // 100 kHz
    uint16_t cellId;
    uint8_t ulBandwidth;  // LTE bandwidth index
    uint8_t vrbStart;
    uint8_t vrbLength;
    uint8_t mcsMode;
    int16_t txPowerValue;  // dBm x 256
    uint8_t networkSelection;
    uint8_t txCloseLoopDisbl;
    uint8_t amprEnbl;
    uint8_t reserved17;
    uint16_t txRoute;
    uint8_t enableMultiCluster;
    uint8_t vrbStart2;
    uint8_t vrbLength2;
    uint8_t enableCsr;
    uint16_t dlFrequency;  // 100 kHz
};

// The LTE PUSCH request of up to three carriers (84 bytes).
struct ERfTestCmd_StartPuschTxCaV5_ReqParam {
    uint8_t ulCCNum;
    uint8_t reserved1;
    int16_t afcdac;
    uint8_t isforcemode;
    uint8_t reserved5;
    ERfTestCmdPuschTxParamV5 carriers[3];
};

// The NR PUSCH request (96 bytes).
struct NRfTestCmd_StartPuschTxCaV7 {
    uint8_t puschOpMode;
    uint8_t reserved1[3];
    uint16_t band;
    uint8_t tddSlotConfig;
    uint8_t reserved7;
    uint32_t ulFrequency;  // kHz
    uint8_t sulFreqShift;
    uint8_t reserved13;
    uint16_t cellId;
    uint32_t ulBandwidth;  // kHz
    uint16_t vrbStart;
    uint16_t vrbLength;
    uint32_t txScs;
    uint32_t mcsMode;
    int16_t txPowerValue;  // dBm x 256
    uint8_t reserved34[2];
    uint32_t networkSelection;
    uint8_t txCloseLoopDisbl;
    uint8_t bypassAmpr;
    uint16_t txRoute;
    uint8_t enableCsr;
    uint8_t enableMimo;
    uint8_t reserved46[50];
};
#pragma pack(pop)

static_assert(sizeof(ERfTestCmdPuschTxParamV5) == 26, "an LTE carrier is 26 bytes");
static_assert(offsetof(ERfTestCmdPuschTxParamV5, ulFrequency) == 4, "UL frequency at 4");
static_assert(offsetof(ERfTestCmdPuschTxParamV5, ulBandwidth) == 8, "bandwidth at 8");
static_assert(offsetof(ERfTestCmdPuschTxParamV5, txPowerValue) == 12, "power at 12");
static_assert(offsetof(ERfTestCmdPuschTxParamV5, amprEnbl) == 16, "A-MPR at 16");
static_assert(offsetof(ERfTestCmdPuschTxParamV5, txRoute) == 18, "route at 18");
static_assert(offsetof(ERfTestCmdPuschTxParamV5, enableCsr) == 23, "CSR at 23");
static_assert(offsetof(ERfTestCmdPuschTxParamV5, dlFrequency) == 24, "DL frequency at 24");
static_assert(sizeof(ERfTestCmd_StartPuschTxCaV5_ReqParam) == 84, "the LTE request is 84 bytes");
static_assert(offsetof(ERfTestCmd_StartPuschTxCaV5_ReqParam, isforcemode) == 4, "force at 4");
static_assert(offsetof(ERfTestCmd_StartPuschTxCaV5_ReqParam, carriers) == 6, "carriers at 6");
static_assert(sizeof(NRfTestCmd_StartPuschTxCaV7) == 96, "the NR request is 96 bytes");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, band) == 4, "NR band at 4");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, ulFrequency) == 8, "NR UL at 8");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, ulBandwidth) == 16, "NR bandwidth at 16");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, vrbLength) == 22, "NR RB length at 22");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, txScs) == 24, "NR SCS at 24");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, txPowerValue) == 32, "NR power at 32");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, networkSelection) == 36, "NR network at 36");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, txRoute) == 42, "NR route at 42");
static_assert(offsetof(NRfTestCmd_StartPuschTxCaV7, enableMimo) == 45, "NR MIMO at 45");

}  // namespace QUORCalibrationLibrary
