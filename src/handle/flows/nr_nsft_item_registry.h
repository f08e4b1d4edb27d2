#pragma once
// The NR FR1 non-signalling rows of the run flows: the traditional (step-mode) test, chosen by
// the NR NSFT traditional flag on a phone capable of the traditional mode, and the SRS test the
// flow runs after it when the CFG enables it and the phone can list its TAS verify paths.

#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

class INsftInterface;
class GeneralTestFramework;

// What the rows decide on.
struct NrNsftChoiceFacts {
    bool traditionalCapable = false;    // the NR generation's traditional mode, parameter >= 1
    bool srsEnabled = false;            // "Enable SRS NSFT" of "NR NSFT Common Settings"
    bool tasVerifyListCapable = false;  // the phone answers its TAS verify list
};

using NrNsftRow = ItemRow<NrNsftChoiceFacts, ItemBuilder<INsftInterface>>;

ItemRows<NrNsftRow> NrTraditionalNsftRows();
ItemRows<NrNsftRow> NrSrsNsftRows();
// The plain list-mode test and the FR2 tests (step mode, list mode).
ItemRows<NrNsftRow> NrListModeNsftRows();
ItemRows<NrNsftRow> NrFr2TradNsftRows();
// The FR2 list mode is a staged framework, which its flow runs with the framework's tag lines.
using NrFr2ListRow = ItemRow<NrNsftChoiceFacts, ItemBuilder<GeneralTestFramework>>;
ItemRows<NrFr2ListRow> NrFr2ListModeNsftRows();

}  // namespace QUORCalibrationLibrary
