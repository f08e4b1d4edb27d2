#pragma once
// Records of the per-command V9 TAS calibration-data write and read: the info of the carkit
// records a request carries (Tx by carkit, bandwidth index and calibration index; Rx by band
// and calibration index), then the records themselves, record i for info entry i. A V9 Tx
// record is the first 126 bytes of the TAS Tx carkit record (without the two that end it in
// the multi-TRx exchange); an Rx record is the 544-byte Rx carkit record. The read asks with
// the info alone and is answered the records in the same order. The V9r (MRx10) form has
// room for more Rx and fewer Tx records: its Tx record is the 156-byte PD-extension carkit
// record, its Rx record the 204-byte one with two carkit entries a path.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr std::size_t kTasV9TxRecords = 468;
inline constexpr std::size_t kTasV9RxRecords = 108;
inline constexpr std::size_t kTasV9TxRecordBytes = 126;
inline constexpr std::size_t kTasV9RxRecordBytes = 544;
inline constexpr std::size_t kTasV9rTxRecords = 375;
inline constexpr std::size_t kTasV9rRxRecords = 286;
inline constexpr std::size_t kTasV9rTxRecordBytes = 156;
inline constexpr std::size_t kTasV9rRxRecordBytes = 204;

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
// The whole get request, and the head of the set request, of a form's room.
template <std::size_t TxRecords, std::size_t RxRecords>
struct TasSettingInfoOf {
    uint32_t rat;  // 0 LTE, 1 NR
    uint16_t txCount;
    uint16_t rxCount;
    TasTxInfoEntry tx[TxRecords];
    TasRxInfoEntry rx[RxRecords];
};
template <std::size_t TxRecords, std::size_t RxRecords, std::size_t TxBytes, std::size_t RxBytes>
struct SetTasSettingRequestOf {
    TasSettingInfoOf<TxRecords, RxRecords> info;
    uint8_t txRecords[TxRecords][TxBytes];
    uint8_t rxRecords[RxRecords][RxBytes];
};
// The get's answer: 128 bytes the library does not read, then the records of the entries asked.
template <std::size_t TxRecords, std::size_t RxRecords, std::size_t TxBytes, std::size_t RxBytes>
struct GetTasSettingConfirmOf {
    uint8_t reserved[128];
    uint8_t txRecords[TxRecords][TxBytes];
    uint8_t rxRecords[RxRecords][RxBytes];
};

using TasSettingV9Info = TasSettingInfoOf<kTasV9TxRecords, kTasV9RxRecords>;
static_assert(sizeof(TasSettingV9Info) == 2312, "V9 get TAS request is 2,312 bytes");
static_assert(offsetof(TasSettingV9Info, rx) == 1880, "Rx info at 1,880");
using SetTasSettingV9Request = SetTasSettingRequestOf<kTasV9TxRecords, kTasV9RxRecords,
                                                      kTasV9TxRecordBytes, kTasV9RxRecordBytes>;
static_assert(sizeof(SetTasSettingV9Request) == 120032, "V9 set TAS request is 120,032 bytes");
static_assert(offsetof(SetTasSettingV9Request, txRecords) == 2312, "Tx records at 2,312");
static_assert(offsetof(SetTasSettingV9Request, rxRecords) == 61280, "Rx records at 61,280");
using GetTasSettingV9Confirm = GetTasSettingConfirmOf<kTasV9TxRecords, kTasV9RxRecords,
                                                      kTasV9TxRecordBytes, kTasV9RxRecordBytes>;
static_assert(sizeof(GetTasSettingV9Confirm) == 117848, "V9 get TAS confirm is 117,848 bytes");
static_assert(offsetof(GetTasSettingV9Confirm, rxRecords) == 59096, "Rx records at 59,096");

using TasSettingV9rInfo = TasSettingInfoOf<kTasV9rTxRecords, kTasV9rRxRecords>;
static_assert(sizeof(TasSettingV9rInfo) == 2652, "V9r get TAS request is 2,652 bytes");
static_assert(offsetof(TasSettingV9rInfo, rx) == 1508, "V9r Rx info at 1,508");
using SetTasSettingV9rRequest = SetTasSettingRequestOf<kTasV9rTxRecords, kTasV9rRxRecords,
                                                       kTasV9rTxRecordBytes, kTasV9rRxRecordBytes>;
static_assert(sizeof(SetTasSettingV9rRequest) == 119496, "V9r set TAS request is 119,496 bytes");
static_assert(offsetof(SetTasSettingV9rRequest, txRecords) == 2652, "V9r Tx records at 2,652");
static_assert(offsetof(SetTasSettingV9rRequest, rxRecords) == 61152, "V9r Rx records at 61,152");
using GetTasSettingV9rConfirm = GetTasSettingConfirmOf<kTasV9rTxRecords, kTasV9rRxRecords,
                                                       kTasV9rTxRecordBytes, kTasV9rRxRecordBytes>;
static_assert(sizeof(GetTasSettingV9rConfirm) == 116972, "V9r get TAS confirm is 116,972 bytes");
static_assert(offsetof(GetTasSettingV9rConfirm, rxRecords) == 58628, "V9r Rx records at 58,628");

// The set's confirm; the library does not read it.
struct SetTasSettingConfirm {
    uint8_t reserved[128];
};
static_assert(sizeof(SetTasSettingConfirm) == 128, "set TAS confirm is 128 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
