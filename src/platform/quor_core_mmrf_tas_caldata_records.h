#pragma once
// Records of the per-command V9 TAS calibration-data write and read: the info of the carkit
// records a request carries (Tx by carkit, bandwidth index and calibration index; Rx by band
// and calibration index), then the records themselves, record i for info entry i. A V9 Tx
// record is the first 126 bytes of the TAS Tx carkit record (without the two that end it in
// the multi-TRx exchange); an Rx record is the 544-byte Rx carkit record. The read asks with
// the info alone and is answered the records in the same order.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kTasV9TxRecords = 468;
inline constexpr std::size_t kTasV9RxRecords = 108;
inline constexpr std::size_t kTasV9TxRecordBytes = 126;
inline constexpr std::size_t kTasV9RxRecordBytes = 544;

#pragma pack(push, 1)
struct TasTxInfoEntry {
    uint8_t txCarkit;
    uint8_t bandwidthIndex;
    uint16_t calIndex;
};
struct TasRxInfoEntry {
    uint16_t band;
    uint16_t calIndex;
};
// The whole get request, and the head of the set request.
struct TasSettingV9Info {
    uint32_t rat;  // 0 LTE, 1 NR
    uint16_t txCount;
    uint16_t rxCount;
    TasTxInfoEntry tx[kTasV9TxRecords];
    TasRxInfoEntry rx[kTasV9RxRecords];
};
static_assert(sizeof(TasSettingV9Info) == 2312, "V9 get TAS request is 2,312 bytes");
static_assert(offsetof(TasSettingV9Info, rx) == 1880, "Rx info at 1,880");

struct SetTasSettingV9Request {
    TasSettingV9Info info;
    uint8_t txRecords[kTasV9TxRecords][kTasV9TxRecordBytes];
    uint8_t rxRecords[kTasV9RxRecords][kTasV9RxRecordBytes];
};
static_assert(sizeof(SetTasSettingV9Request) == 120032, "V9 set TAS request is 120,032 bytes");
static_assert(offsetof(SetTasSettingV9Request, txRecords) == 2312, "Tx records at 2,312");
static_assert(offsetof(SetTasSettingV9Request, rxRecords) == 61280, "Rx records at 61,280");

// The set's confirm; the library does not read it.
struct SetTasSettingConfirm {
    uint8_t reserved[128];
};
static_assert(sizeof(SetTasSettingConfirm) == 128, "set TAS confirm is 128 bytes");

struct GetTasSettingV9Confirm {
    uint8_t reserved[128];
    uint8_t txRecords[kTasV9TxRecords][kTasV9TxRecordBytes];
    uint8_t rxRecords[kTasV9RxRecords][kTasV9RxRecordBytes];
};
static_assert(sizeof(GetTasSettingV9Confirm) == 117848, "V9 get TAS confirm is 117,848 bytes");
static_assert(offsetof(GetTasSettingV9Confirm, rxRecords) == 59096, "Rx records at 59,096");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
