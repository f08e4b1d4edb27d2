#include "foundation/status/status_tables.h"

const char* const RatNames[RAT_INDEX_COUNT] = {
    "", "General", "GSM", "TDSCDMA", "C2K", "WCDMA", "LTE", "NR", "NR FR2", "GPS", "WIFI", "BT",
};

const char* const ItemNames[ITEM_INDEX_COUNT] = {
    "Undefined Item",
    "Tool initial",
    "IMEI",
    "MEID",
    "Barcode",
    "Self Cal",
    "FR1 Self-Calibration",
    "FR2 Self-Calibration",
    "AFC",
    "MMRF AFC",
    "GPS Co-Clock",
    "MultiRat Tadc",
    "DCXO LPM",
    "RX Path Loss",
    "TPC",
    "W Coefficient",
    "GMSK Level, Ramp",
    "EPSK Level, Ramp",
    "Gain RF",
    "Interslot",
    "GMSK, Open loop TXPC",
    "EPSK, Open loop TXPC",
    "Temperature ADC",
    "Pre-self Calibration",
    "Post-self Calibration",
    "TX Rollback",
    "RX Diversity Path Loss",
    "PA Drift Compensation",
    "PRACH Tx Temperature Compensation",
    "DPD",
    "DPD Calibration",
    "DPD Tuning",
    "FR2 DPD",
    "ET",
    "ET Calibration",
    "ET Tuning",
    "Mipi TPA Profile",
    "POC",
    "DPD PA Profile",
    "CIM3",
    "Mipi PA",
    "Max PA Input",
    "TAS Tx",
    "TAS Rx",
    "Multi Coupler",
    "DPD Profile",
    "MIPI",
    "APT Profile",
    "SRS",
    "CO-TMS Calibration",
    "Calibration",
    "TAS Calibration",
    "FHC",
    "TPC Calibration",
    "RX Path Loss Calibration",
    "Transceiver Power Limit Calibration",
    "CDDC",
    "FHC DTS",
    "FHC UTS",
    "ET/DPD",
    "Tuning",
    "TPC Tuning",
    "RX Path Loss Tuning",
    "NSFT",
    "TAS NSFT",
    "BIFT",
    "PATH TEST",
};

const char* const ModeNames[MODE_INDEX_COUNT] = {
    "", "Traditional", "List", "DPD", "ET", "APT",
};

// Searched from the first row; the trailing blank of 4008 is part of its message.
const S_STATUS_CODE_MESSAGE ErrorCodeTable[kErrorCodeTableRows] = {
    {999, "Undefined error"},
    {1000, "CFG - Missing section"},
    {1001, "CFG - Missing keyword"},
    {1002, "CFG - Invalid value"},
    {1003, "CFG - Deprecated keyword"},
    {2000, "INI - Missing section"},
    {2001, "INI - Missing keyword"},
    {2002, "INI - Invalid value"},
    {3000, "Tool - Tool flow exception, please contact tool owner"},
    {3001, "Tool - Import data failed"},
    {3002, "Tool - Export data failed"},
    {3003, "Tool - Not yet init"},
    {3004, "Tool - Init failed"},
    {4000, "DUT - RF performance check failed"},
    {4001, "DUT - Execute command fail"},
    {4002, "DUT - Read calibration Data from DUT failed"},
    {4003, "DUT - Write calibration Data to DUT failed"},
    {4004, "DUT - Capability not supported"},
    {4005, "DUT - Invalid info"},
    {4006, "DUT - Execute list mode failed"},
    {4007, "DUT - Fetch list mode downlink result failed"},
    {4008, "DUT - Sync failed before uplink measurement "},
    {4009, "DUT - Sync failed before downlink measurement"},
    {4010, "DUT - Reset downlink BLER/RSSI count failed"},
    {4011, "DUT - Fetch downlink BLER/RSSI report failed"},
    {4012, "DUT - Measure downlink BLER/RSSI failed"},
    {4013, "DUT - Measure downlink sensitivity failed"},
    {5000, "Instrument - Connection failed"},
    {5001, "Instrument - Initialization failed"},
    {5002, "Instrument - Fetch uplink signal failed"},
    {5003, "Instrument - Execute list mode failed"},
    {5004, "Instrument - Fetch list mode uplink result data failed"},
    {5005, "Instrument - Switch RF port failed"},
    {5006, "Instrument - Change downlink signal power failed"},
    {5007, "Instrument - Downlink waveform file not found"},
    {5008, "Instrument - Downlink waveform not supported"},
    {5009, "Instrument - Presetting failed"},
    {5010, "Instrument - Reset failed"},
    {5011, "Instrument - Undefined error"},
    {5012, "Instrument - Cable loss invalid"},
    {5013, "Instrument - Get capability failed"},
    {5014, "Instrument - Config list mode failed"},
    {5015, "Instrument - Postsetting failed"},
    {6000, "User Operation - Invalid operate sequence"},
    {6001, "User Operation - Invalid item"},
    {6002, "User Operation - Abort by user"},
};

const S_STATUS_CODE_MESSAGE InfoCodeTable[kInfoCodeTableRows] = {
    {0, "Undefined Info."},
    {1, "Start."},
    {2, "Success."},
};

namespace {

template <size_t N>
const char* NameAt(const char* const (&table)[N], int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

template <size_t N>
const char* FindMessage(const S_STATUS_CODE_MESSAGE (&table)[N], int32_t code) {
    for (const S_STATUS_CODE_MESSAGE& row : table) {
        if (row.code == code) {
            return row.message;
        }
    }
    return nullptr;
}

}  // namespace

const char* RatName(int32_t rat) {
    return NameAt(RatNames, rat);
}

const char* ItemName(int32_t item) {
    return NameAt(ItemNames, item);
}

const char* ModeName(int32_t mode) {
    return NameAt(ModeNames, mode);
}

const char* FindErrorCodeMessage(int32_t code) {
    return FindMessage(ErrorCodeTable, code);
}

const char* FindInfoCodeMessage(int32_t code) {
    return FindMessage(InfoCodeTable, code);
}
