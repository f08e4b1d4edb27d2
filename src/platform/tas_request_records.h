#pragma once
// The TAS test's forms of the phone and instrument requests it sends. The commands are the
// ones the other non-signalling tests send, but the TAS test fills them its own way (a forced
// route or verify index, the sync flag, the phy cell id), so the bytes are laid out here and
// copied into the command's declared record when sent. Packed; every byte not named is 0.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// LTE Tx measurement set-up of the instrument.
struct LteTasTxMeasure {
    uint8_t powerTest;  // 1
    uint8_t reserved1[7];
    uint8_t rbOffset;
    uint8_t rbLength;
    uint8_t reserved10[2];
    float targetPowerDbm;
    uint16_t band;
    uint16_t ulFrequency;  // 100 kHz
    uint16_t dlFrequency;  // 100 kHz
    uint8_t duplexMode;    // 0 TDD, 1 FDD
    uint8_t two;           // 2
    float dlSyncPowerDbm;
    uint8_t reserved28[4];
    uint8_t otfc;  // the phone's DPD OTFC capability bit
    uint8_t mcsMode;
    uint8_t reserved34[2];
};

// LTE PUSCH transmission of the phone.
struct LteTasPusch {
    uint8_t enable;  // 1
    uint8_t reserved1;
    uint16_t afcDac;
    uint8_t one;  // 1
    uint8_t reserved5;
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;        // 2 for TDD
    uint8_t specialSubframe;  // 7 for TDD
    uint16_t ulFrequency;     // 100 kHz
    uint16_t phyCellId;
    uint8_t bandwidth;  // bandwidth enum
    uint8_t rbOffset;
    uint8_t rbLength;
    uint8_t mcsMode;
    int16_t powerX256;
    uint8_t reserved20[2];
    uint8_t testMprMode;
    uint8_t reserved23;
    uint16_t route;  // route or verify index
    uint8_t reserved26[3];
    uint8_t sync;
    uint16_t dlFrequency;  // 100 kHz
    uint8_t reserved32[52];
};

// LTE mixed reception of the phone.
struct LteTasMixRx {
    uint8_t enable;  // 1
    uint8_t reserved1;
    uint8_t mode;  // 0 with the Tx sync, else 2
    uint8_t measCount;
    uint16_t dlFrequency;  // 100 kHz
    uint8_t band;
    uint8_t duplexMode;
    uint8_t tddConfig;
    uint8_t tddSfConfig;
    uint8_t bandwidth;  // bandwidth enum
    uint8_t reserved11;
    uint16_t rxRoute;
    uint8_t reserved14[12];
};

// NR Tx measurement set-up of the instrument.
struct NrTasTxMeasure {
    uint8_t powerTest;  // 1
    uint8_t reserved1[11];
    uint16_t band;
    uint8_t reserved14[2];
    uint32_t ulFrequencyKhz;
    float targetPowerDbm;
    uint32_t dlFrequencyKhz;
    float dlLevelDbm;  // -100
    uint8_t duplexMode;
    uint8_t scs30;
    uint8_t mcsMode;
    uint8_t reserved35;
    uint16_t bandwidthMhz;
    uint16_t rbOffset;
    uint16_t rbLength;
    uint8_t two;  // 2
    uint8_t reserved43[5];
    uint8_t one;   // 1
    uint8_t otfc;  // the phone's DPD OTFC capability bit
    uint8_t reserved50[2];
};

// NR PUSCH transmission of the phone.
struct NrTasPusch {
    uint8_t enable;  // 1
    uint8_t reserved1[3];
    uint16_t band;
    uint8_t one;  // 1
    uint8_t reserved7;
    uint32_t ulFrequencyKhz;
    uint8_t reserved12[2];
    uint16_t phyCellId;
    uint32_t bandwidthKhz;  // the channel at the case's SCS
    uint16_t rbOffset;
    uint16_t rbLength;
    uint32_t scs30;
    uint32_t mcsMode;
    int16_t powerX256;
    uint8_t reserved34[7];
    uint8_t mprOff;  // 1 when the MPR test mode is off
    uint16_t route;  // route or verify index
    uint8_t reserved44[52];
};

// NR mixed reception of the phone.
struct NrTasMixRx {
    uint8_t mode;  // 3
    uint8_t reserved1[3];
    uint32_t measCount;
    uint32_t dlFrequencyKhz;
    uint32_t scs30;
    uint16_t band;
    uint8_t reserved18[2];
    uint32_t bandwidthKhz;
    uint8_t reserved24[12];
    uint16_t route;
    uint8_t reserved38[42];
};
#pragma pack(pop)

static_assert(sizeof(LteTasTxMeasure) == 36 && offsetof(LteTasTxMeasure, targetPowerDbm) == 12 &&
                  offsetof(LteTasTxMeasure, dlSyncPowerDbm) == 24 &&
                  offsetof(LteTasTxMeasure, otfc) == 32,
              "the LTE TAS Tx set-up is 36 bytes");
static_assert(sizeof(LteTasPusch) == 84 && offsetof(LteTasPusch, powerX256) == 18 &&
                  offsetof(LteTasPusch, route) == 24 && offsetof(LteTasPusch, sync) == 29 &&
                  offsetof(LteTasPusch, dlFrequency) == 30,
              "the LTE TAS PUSCH is 84 bytes");
static_assert(sizeof(LteTasMixRx) == 26 && offsetof(LteTasMixRx, rxRoute) == 12,
              "the LTE TAS mixed Rx is 26 bytes");
static_assert(sizeof(NrTasTxMeasure) == 52 && offsetof(NrTasTxMeasure, band) == 12 &&
                  offsetof(NrTasTxMeasure, dlLevelDbm) == 28 &&
                  offsetof(NrTasTxMeasure, bandwidthMhz) == 36 &&
                  offsetof(NrTasTxMeasure, two) == 42 && offsetof(NrTasTxMeasure, one) == 48,
              "the NR TAS Tx set-up is 52 bytes");
static_assert(sizeof(NrTasPusch) == 96 && offsetof(NrTasPusch, phyCellId) == 14 &&
                  offsetof(NrTasPusch, rbOffset) == 20 && offsetof(NrTasPusch, powerX256) == 32 &&
                  offsetof(NrTasPusch, mprOff) == 41 && offsetof(NrTasPusch, route) == 42,
              "the NR TAS PUSCH is 96 bytes");
static_assert(sizeof(NrTasMixRx) == 80 && offsetof(NrTasMixRx, bandwidthKhz) == 20 &&
                  offsetof(NrTasMixRx, route) == 36,
              "the NR TAS mixed Rx is 80 bytes");

}  // namespace QUORCalibrationLibrary
