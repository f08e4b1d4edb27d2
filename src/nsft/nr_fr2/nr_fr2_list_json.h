#pragma once
// The JSON texts of the NR FR2 list-mode commands in the command debug log: one object per
// record, its size first where the record has one, then its fields in record order.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/nr_fr2/nr_fr2_list_inst.h"
#include "platform/instrument_nr_fr2_list_records.h"
#include "platform/quor_core_nr_fr2_list_records.h"

namespace QUORCalibrationLibrary {

std::string Fr2ListHeaderJson(const Fr2SfftListHeader& header);
// One member per entry, "NL1TST_FR2_SFFT_ReqPdu<index>", with its type's name and code and
// the fields of its parameters.
std::string Fr2ListEntriesJson(const std::vector<Fr2SfftListEntry>& entries);
std::string Fr2ListTimingJson(const Fr2SfftListTiming& timing);
std::string Fr2PortSettingJson(uint16_t instPort);
std::string Fr2PreSettingJson(const NrFr2ListPreSetting& setting);
std::string Fr2InstListJson(const Fr2InstList& list);
std::string Fr2OtaLossJson(const std::vector<NrFr2OtaPortSetting>& losses);
std::string Fr2SwitchJson(uint16_t switchPort);

// The text a failed confirm names its step by: the JSON of its case's header, then that of the
// case's power step at the entry's index (a TX step for a case of the TX lists, an RX step for
// one of the RX lists); the header alone when the case has no such step or no settings are
// given, "" without a case.
std::string Fr2ListEntryCaseText(const Fr2ListSettings* settings, const ListModeStepInfo& entry);

}  // namespace QUORCalibrationLibrary
