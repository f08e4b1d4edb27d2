#pragma once
// Records of the WCDMA RxTx calibration-data exchange: one request carries the Rx path-loss
// blocks of the main (RxM) and diversity (RxD) paths and the Tx calibration records of
// several bands, so that the Rx path-loss items and the Tx power items of a generation (and
// the fast-hopping items that hold both) write the phone through the same command. A
// generation differs in its block layout and capacities only: one template over them.
//
// Losses and offsets are 1/32 dB; a block's first byte is its band number, its second the
// path (1 RxM, 2 RxD).

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_wcdma_rf_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kWcdmaRxSegments = 15;

// The path-loss block of the V3 and V5 generations: per segment its highest downlink UARFCN
// and the high- and low-power-mode losses of gain indexes 0..6.
struct WcdmaRxPathLossSegmentV3 {
    uint16_t maxUarfcn;
    int16_t hpm[7];
    int16_t lpm[7];
};
static_assert(sizeof(WcdmaRxPathLossSegmentV3) == 30, "V3 segment");

struct WcdmaRxPathLossBlockV3 {
    uint8_t band;
    uint8_t path;
    int8_t temperatureOffset[8];
    WcdmaRxPathLossSegmentV3 segments[kWcdmaRxSegments];
};
static_assert(sizeof(WcdmaRxPathLossBlockV3) == 460, "V3 path-loss block");

// The V7 block: eight gains each in the high-power, low-power and third (TKM) mode.
struct WcdmaRxPathLossSegmentV7 {
    uint16_t maxUarfcn;
    int16_t hpm[8];
    int16_t lpm[8];
    int16_t tkm[8];
};
static_assert(sizeof(WcdmaRxPathLossSegmentV7) == 50, "V7 segment");

struct WcdmaRxPathLossBlockV7 {
    uint8_t band;
    uint8_t path;
    int16_t temperatureOffset[8];
    WcdmaRxPathLossSegmentV7 segments[kWcdmaRxSegments];
};
static_assert(sizeof(WcdmaRxPathLossBlockV7) == 768, "V7 path-loss block");

// The head of a write: the flag (0 initial values, 1 calibrated data) and the number of
// blocks or records each part carries.
struct WcdmaRxTxWriteHead {
    uint8_t flag;
    uint8_t rxmCount;
    uint8_t rxdCount;
    uint8_t txCount;
};

// The head of the V7 read confirm: the counts returned, from its first byte.
struct WcdmaRxTxReadHead {
    uint8_t rxmCount;
    uint8_t rxdCount;
    uint8_t txCount;
    uint8_t reserved;
};

template <typename Head, typename RxBlock, std::size_t kRxBlocks, std::size_t kTxRecords>
struct WcdmaRxTxCalibrationDataOf {
    Head head;
    RxBlock rxm[kRxBlocks];
    RxBlock rxd[kRxBlocks];
    WcdmaTxCalibrationRecord tx[kTxRecords];
};

// The V3 request (five bands a part) and the V3 composition it is cut from (eight Rx blocks
// a path, five Tx records).
using WcdmaRxTxCalibrationDataV3 =
    WcdmaRxTxCalibrationDataOf<WcdmaRxTxWriteHead, WcdmaRxPathLossBlockV3, 5, 5>;
using WcdmaRxTxCompositionV3 =
    WcdmaRxTxCalibrationDataOf<WcdmaRxTxWriteHead, WcdmaRxPathLossBlockV3, 8, 5>;
using WcdmaRxTxCalibrationDataV5 =
    WcdmaRxTxCalibrationDataOf<WcdmaRxTxWriteHead, WcdmaRxPathLossBlockV3, 8, 8>;
using WcdmaRxTxCalibrationDataV7 =
    WcdmaRxTxCalibrationDataOf<WcdmaRxTxWriteHead, WcdmaRxPathLossBlockV7, 8, 8>;
using WcdmaRxTxReadConfirmV7 =
    WcdmaRxTxCalibrationDataOf<WcdmaRxTxReadHead, WcdmaRxPathLossBlockV7, 8, 8>;

static_assert(sizeof(WcdmaRxTxCalibrationDataV3) == 8664, "V3 request");
static_assert(offsetof(WcdmaRxTxCalibrationDataV3, rxd) == 2304, "V3 RxD blocks at 2304");
static_assert(offsetof(WcdmaRxTxCalibrationDataV3, tx) == 4604, "V3 Tx records at 4604");
static_assert(sizeof(WcdmaRxTxCompositionV3) == 11424, "V3 composition");
static_assert(offsetof(WcdmaRxTxCompositionV3, rxd) == 3684, "V3 composed RxD at 3684");
static_assert(offsetof(WcdmaRxTxCompositionV3, tx) == 7364, "V3 composed Tx at 7364");
static_assert(sizeof(WcdmaRxTxCalibrationDataV5) == 13860, "V5 request");
static_assert(offsetof(WcdmaRxTxCalibrationDataV5, tx) == 7364, "V5 Tx records at 7364");
static_assert(sizeof(WcdmaRxTxCalibrationDataV7) == 18788, "V7 request");
static_assert(offsetof(WcdmaRxTxCalibrationDataV7, rxd) == 6148, "V7 RxD blocks at 6148");
static_assert(offsetof(WcdmaRxTxCalibrationDataV7, tx) == 12292, "V7 Tx records at 12292");
static_assert(sizeof(WcdmaRxTxReadConfirmV7) == 18788, "V7 read confirm");

// The V7 read: how many bands of each part are asked for, and their band numbers.
inline constexpr std::size_t kWcdmaRxTxReadBandsV7 = 8;
struct WcdmaRxTxReadRequestV7 {
    uint8_t rxmCount;
    uint8_t rxdCount;
    uint8_t txCount;
    uint8_t rxmBands[kWcdmaRxTxReadBandsV7];
    uint8_t rxdBands[kWcdmaRxTxReadBandsV7];
    uint8_t txBands[kWcdmaRxTxReadBandsV7];
};
static_assert(sizeof(WcdmaRxTxReadRequestV7) == 27, "V7 read request");
static_assert(offsetof(WcdmaRxTxReadRequestV7, txBands) == 19, "Tx bands at 19");

// The PGA fix-gain path of the V3 generation: the index, and whether the path is entered (0
// for index 3, which ends it).
struct WcdmaLowPowerCalV3Request {
    uint8_t index;
    uint8_t enable;
};
static_assert(sizeof(WcdmaLowPowerCalV3Request) == 2, "fix-gain request");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
