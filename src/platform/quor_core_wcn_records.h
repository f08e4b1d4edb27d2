#pragma once
// Records of the connectivity commands: the GPS command and reply record and its callback.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// A GPS command or reply: the number of text characters (without the terminating zero) and
// the text, one or more NMEA-style sentences.
struct S_GPS_CMD_T {
    std::uint32_t length;
    char text[1024];
};
static_assert(sizeof(S_GPS_CMD_T) == 1028, "S_GPS_CMD_T is 1028 bytes");
#pragma pack(pop)

// The RVX firmware's calibration request and confirm (Tx power, DNL, crystal trim by id).
struct WifiPLCalibrationReq {
    std::uint32_t calibrationId;
    std::uint32_t action;
    std::uint32_t reserved;
    std::uint32_t inputParamCount;
    std::uint32_t inputParam[100];
};
static_assert(sizeof(WifiPLCalibrationReq) == 416, "WifiPLCalibrationReq is 416 bytes");

struct WifiPLCalibrationCnf {
    std::uint32_t calibrationId;
    std::uint32_t action;
    std::uint32_t reserved;
    std::uint32_t outputParamCount;
    std::uint32_t outputParam[100];
};
static_assert(sizeof(WifiPLCalibrationCnf) == 416, "WifiPLCalibrationCnf is 416 bytes");

// The RVX chip description; the fields not named here are the firmware's.
struct WifiChipCapability {
    std::uint32_t version;
    std::uint8_t reserved0[12];
    std::uint32_t protocol;
    std::uint32_t antennaCount;
    std::uint32_t dbdc;
    std::uint8_t reserved1[32];
    std::uint32_t bandBandwidth;
    std::uint8_t reserved2[24];
    std::uint32_t features;
    std::uint8_t reserved3[60];
};
static_assert(sizeof(WifiChipCapability) == 152, "WifiChipCapability is 152 bytes");
static_assert(offsetof(WifiChipCapability, bandBandwidth) == 60, "band-bandwidth word at 60");
static_assert(offsetof(WifiChipCapability, features) == 88, "features at 88");

// The co-TMS crystal calibration of both WiFi command sets: the AFC, the C0/C1 fit and the
// frequency-error samples of a series (Action 2 opens it, 0 closes it or asks once).
struct WifiAfcCalibrationReq {
    std::uint32_t action;
    std::int32_t initialValue;
    float slope;
    std::int32_t aac;
    std::int32_t capId;
};
static_assert(sizeof(WifiAfcCalibrationReq) == 20, "WifiAfcCalibrationReq is 20 bytes");

struct WifiAfcCalibrationCnf {
    std::int32_t status;
    std::int32_t aac;
    std::int32_t capId;
    float temperatureC;
};
static_assert(sizeof(WifiAfcCalibrationCnf) == 16, "WifiAfcCalibrationCnf is 16 bytes");

struct WifiC0C1CalibrationReq {
    std::uint32_t action;
    float c0;
    float c1;
    std::int32_t samplePoint;
    std::int32_t sampleInterval;
    std::int32_t heaterTime;
    float centerFrequencyMHz;
    float temperatureC;
};
static_assert(sizeof(WifiC0C1CalibrationReq) == 32, "WifiC0C1CalibrationReq is 32 bytes");

struct WifiC0C1CalibrationCnf {
    std::int32_t status;
    float c0;
    float c1;
    float temperatureC[12];
    float foePpm[12];
};
static_assert(sizeof(WifiC0C1CalibrationCnf) == 108, "WifiC0C1CalibrationCnf is 108 bytes");

struct WifiDataCalibrationReq {
    std::uint32_t reserved;
    float frequencyErrorPpm;
};
struct WifiDataCalibrationCnf {
    std::uint32_t reserved;
    std::int32_t nextAction;
};
static_assert(sizeof(WifiDataCalibrationReq) == 8 && sizeof(WifiDataCalibrationCnf) == 8,
              "the data calibration records are 8 bytes");

// An HCI command to the phone's Bluetooth controller: the opcode, the parameter count and the
// parameters.
struct HciCommandRecord {
    std::uint16_t opcode;
    std::uint8_t length;
    std::uint8_t parameters[256];
    std::uint8_t padding;
};
static_assert(sizeof(HciCommandRecord) == 260, "HciCommandRecord is 260 bytes");

// The controller's event: for Command Complete (0x0E) parameter 0 is the packet count, 1-2
// the opcode, 3 the status and 4 on the return parameters.
struct HciEventRecord {
    std::uint8_t event;
    std::int8_t status;
    std::uint8_t reserved[2];
    std::uint8_t length;
    std::uint8_t parameters[256];
    std::uint8_t padding;
};
static_assert(sizeof(HciEventRecord) == 262, "HciEventRecord is 262 bytes");

// Runs before the send returns, on the sender's thread.
using HciConfirmHandler = void (*)(const HciEventRecord* event, unsigned int unused,
                                   void* userData);

// The confirm of an application-processor NVRAM read: byte 4 is 0 once the read is done; the
// caller gives the length of its buffer and the buffer the record is read into.
struct BtApNvramReadCnf {
    std::uint32_t reserved0;
    std::uint8_t status;
    std::uint8_t reserved1[3];
    std::uint32_t length;
    std::uint8_t* buffer;
};
static_assert(offsetof(BtApNvramReadCnf, status) == 4, "the done byte at 4");

// Runs when the read ends, on the sender's thread or on one of the library's.
using BtApNvramCompletion = void (*)(const BtApNvramReadCnf* confirm, void* userData);

// Runs on a thread of the target command library, once per reply part.
using GpsCommandCallback = void (*)(const S_GPS_CMD_T* reply, unsigned int unused, void* userData);

#pragma pack(push, 1)
// The older WiFi command set's packet transmission: eleven words, the fixed ones the target's.
struct WifiPacketTxRequest {
    std::uint32_t word[11];
};
static_assert(sizeof(WifiPacketTxRequest) == 44, "WifiPacketTxRequest is 44 bytes");

// The phone's Bluetooth NVRAM: a record as read (and as the source of a write) and the write
// request with its field number, in the older 64-byte and the newer 512-byte generation. The
// read request is the field word alone.
struct S_BT_NVRAM_RECORD_V1_T {
    std::uint8_t data[64];
    std::uint32_t length;
};
static_assert(sizeof(S_BT_NVRAM_RECORD_V1_T) == 68, "S_BT_NVRAM_RECORD_V1_T is 68 bytes");

struct S_BT_NVRAM_RECORD_V2_T {
    std::uint8_t data[512];
    std::uint32_t length;
};
static_assert(sizeof(S_BT_NVRAM_RECORD_V2_T) == 516, "S_BT_NVRAM_RECORD_V2_T is 516 bytes");

struct S_BT_NVRAM_WRITE_REQ_V1_T {
    std::uint32_t field;
    std::uint8_t data[64];
    std::uint32_t length;
};
static_assert(sizeof(S_BT_NVRAM_WRITE_REQ_V1_T) == 72, "S_BT_NVRAM_WRITE_REQ_V1_T is 72 bytes");

struct S_BT_NVRAM_WRITE_REQ_V2_T {
    std::uint32_t field;
    std::uint8_t data[512];
    std::uint32_t length;
};
static_assert(sizeof(S_BT_NVRAM_WRITE_REQ_V2_T) == 520, "S_BT_NVRAM_WRITE_REQ_V2_T is 520 bytes");
// The RVX step test's Rx information of the phone: the RSSI of receive chain p (dBm) at
// 60 + 24 p, the frequency offset (Hz) of the frames received at 152, the frame-checksum error
// and OK-frame counts since the counters were reset.
struct WifiAxRxInfo {
    std::uint8_t reserved0[60];
    struct Chain {
        std::int32_t rssiDbm;
        std::uint8_t reserved[20];
    } chain[3];
    std::uint8_t reserved1[20];
    std::int32_t freqOffsetFromRx;
    std::uint8_t reserved1b[288];
    std::uint32_t fcsErrorValue;
    std::uint32_t rxOkValue;
    std::uint8_t reserved2[12];
};
static_assert(sizeof(WifiAxRxInfo) == 464, "WifiAxRxInfo is 464 bytes");
static_assert(offsetof(WifiAxRxInfo, chain) == 60, "chain RSSI from 60");
static_assert(offsetof(WifiAxRxInfo, freqOffsetFromRx) == 152, "frequency offset at 152");
static_assert(offsetof(WifiAxRxInfo, fcsErrorValue) == 444, "FCS errors at 444");
static_assert(offsetof(WifiAxRxInfo, rxOkValue) == 448, "OK frames at 448");

// A text handed to the WiFi driver and the driver's answer.
struct WifiDriverScriptReq {
    char script[2048];
};
struct WifiDriverScriptCnf {
    char confirm[2048];
};

// One segment of the phone's WiFi Tx list: 23 words in the phone's order.
struct WifiTxListDeviceSegment {
    std::uint32_t SegId, DBDC, BandIdx, TxPath, RxPath, Channel, CenterCh1, CBW, DBW, PrimarySel,
        CHBand, PktLen, PktCount, Pwr, Preamble, Rate, LDPC, PktInterval, GI, NSS, HWTX, AntSwap,
        SegTime;
};
static_assert(sizeof(WifiTxListDeviceSegment) == 92, "WifiTxListDeviceSegment is 23 words");
// One segment of the phone's WiFi Rx list: 14 words.
struct WifiRxListDeviceSegment {
    std::uint32_t SegId, BandMode, BandIdx, TxPath, RxPath, Channel, CenterCh1, CBW, DBW,
        PrimarySel, STAID, CHBand, AntSwap, SegTime;
};
static_assert(sizeof(WifiRxListDeviceSegment) == 56, "WifiRxListDeviceSegment is 14 words");
// What the phone counted of an Rx list: the segments finished, then per segment the good and
// checksum-failed frames and the RSSI of both antennas.
struct WifiRxListStatus {
    std::uint32_t SegNumRx;
    struct Segment {
        std::uint32_t RXOK;
        std::uint32_t FCSErr;
        std::int32_t RSSI0;
        std::int32_t RSSI1;
    } segment[40];
};
static_assert(sizeof(WifiRxListStatus) == 644, "WifiRxListStatus is 644 bytes");
// The older WiFi command set's NVRAM access: a kind word (3, the WiFi NVRAM), the byte address
// and the caller's 512-byte buffer whose first byte the phone reads or fills.
inline constexpr std::uint32_t kWifiNvramBufferBytes = 512;
struct WifiNvramRequest {
    std::uint32_t kind;
    std::uint32_t address;
    std::uint8_t* buffer;
};
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
