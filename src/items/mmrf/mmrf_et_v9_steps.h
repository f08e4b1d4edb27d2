#pragma once
// Phone steps both ninth-generation ET items take alike (the production ET calibration and the
// lab characterisation): reading the phone's V9 ET features, its expanded-log information and
// printing its calibration log. Each logs as the items do and throws nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "items/mmrf/mmrf_et_v9_rules.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

struct EtV9Features {
    bool calLog = false;         // the phone keeps the ET calibration log
    uint32_t expendLogType = 0;  // bit 0 bandwidth entries, bit 1 gain-dispersion records
    bool enableByRoute = false;  // the phone calibrates by route
    bool setPattern = false;     // the phone asks for the waveform pattern
};

// The features of the RAT's capability words. When the phone keeps the expanded log,
// `readExpendLogInfo` runs and the gain-dispersion records are asked for only with a
// dispersion switch that is not 0 and the phone's dispersion parameter.
EtV9Features ReadEtV9Features(IItemHandle& owner, uint32_t handleId, bool lte,
                              uint16_t dispersionSwitch,
                              const std::function<void()>& readExpendLogInfo);

// The RAT's ET route records (dynamic query 12) and calibration-data information (query 14);
// false when the phone does not offer either.
bool QueryEtV9RoutesAndAccess(IItemHandle& owner, bool lte, std::vector<MmrfEtV9RouteInfo>* routes,
                              std::vector<MmrfEtV9CalDataAccess>* access);

// The first expanded-log information record of the RAT (zeros when the phone gives none; a
// failed query is a warning).
MmrfEtV9ExpendLogInfo QueryEtV9ExpendLogInfo(IItemHandle& owner, uint32_t handleId, bool lte);

// Requests and prints the calibration log of the bandwidths' blocks, at most three a request;
// a failed request or status ends the printing.
void PrintEtV9CalibrationLog(uint32_t handleId, uint16_t rat,
                             const std::vector<EtV9BwInfo>& bwInfos);

// Fills `pdu` (zeroed first) for the kinds of `bitmap`: bandwidth records firstBw.. of kind 0,
// block records firstBlock.. of the others, with their descriptors. -1 when every kind had its
// records and they fit the data area; else the first kind that did not (a kind the bitmap
// announces must carry its records: the phone would take missing ones as zeros).
int FillEtV9Pdu(const EtV9BlockLists& lists, uint32_t bitmap, size_t firstBw, size_t numBw,
                size_t firstBlock, size_t numBlocks, MmrfEtV9Pdu* pdu);

// Files an answered GetEt PDU's block records into `lists` for the kinds 1 to 15 of `bitmap`.
// Every kind must hold exactly `blocks` records inside the data area (records from elsewhere
// would be filed under another bandwidth); else nothing is filed and the return names the
// first kind that does not. Empty on success.
std::string TakeEtV9PduRecords(const MmrfEtV9Pdu& pdu, uint32_t bitmap, size_t blocks,
                               EtV9BlockLists* lists);

// The phone's factory calibration of the bandwidths, with the expanded log when `withLog`:
// logs the calibration type and starts it through `calls` (whose item records a failed
// command); a confirm whose status is not 1 sets 4001 on `status` with the confirm's text and
// logs it (as `handler`) with its error entries. `readBack` runs next in every case (the logs
// are read after a failed start too). True when the start succeeded.
bool RunEtV9FactoryCalibration(CheckedCalls calls, CQuorErrorStatus& status, uint32_t handleId,
                               const char* handler, uint32_t timeoutMs, uint16_t rat,
                               uint16_t control, bool withLog,
                               const std::vector<EtV9BwInfo>& bwInfos,
                               const std::function<void()>& readBack);

}  // namespace QUORCalibrationLibrary
