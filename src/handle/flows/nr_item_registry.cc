/*
 * Maps what an NR target reports about itself to the item class that calibrates it.
 * NrChoiceFactsOf turns raw capability words into facts, the conditions in the rows test those
 * facts, and the chosen row's factory builds an item that the calling flow owns. The tables are
 * constant and the factories keep no state, so the only order needed is facts, choice, build. The
 * one dependency between items is in SRS, where the second factory takes the item made by the
 * first.
 */
#include "handle/flows/nr_item_registry.h"

#include <memory>

#include "handle/library_handle.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"
#include "items/mmrf/fhc/mmrf_fhc_multi_cpl_v8_class.h"
#include "items/mmrf/mmrf_dpd_v7_class.h"
#include "items/mmrf/mmrf_dpd_v8_class.h"
#include "items/mmrf/mmrf_dpd_v9_class.h"
#include "items/mmrf/mmrf_et_v7_class.h"
#include "items/mmrf/mmrf_et_v8_class.h"
#include "items/mmrf/mmrf_et_v9_class.h"
#include "items/mmrf/mmrf_fhc_ca_v7_with_items.h"
#include "items/mmrf/mmrf_srs_apc_v7_class.h"
#include "items/mmrf/mmrf_srs_fhc_v7_class.h"
#include "items/multirat/mm_afc_class.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {

// Only the generation is cut to its low byte; the DPD and ET parameters are compared whole. A
// parameter of 0x0103 gives generation 3, but as a DPD version it stays 259 and matches no row.
NrChoiceFacts NrChoiceFactsOf(const S_NR_UE_CAPABILITY& nr) {
    NrChoiceFacts facts;
    const uint32_t generation = nr.calibrationItems[kNrItemGenerationVersion];
    facts.generationCapable = IsCapable(generation);
    facts.generation = CapabilityValue(generation) & 0xFF;
    const uint32_t dpd = nr.calibrationItems[kNrItemDpdSupportInfo];
    facts.dpdCapable = IsCapable(dpd);
    // Filled in even when the capable bit is clear, because the DPD and ET tasks choose by version
    // without asking that bit.
    facts.dpdVersion = CapabilityValue(dpd);
    const uint32_t et = nr.calibrationItems[kNrItemEtSupportInfo];
    facts.etCapable = IsCapable(et);
    facts.etVersion = CapabilityValue(et);
    return facts;
}

namespace {

constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;
constexpr InstrumentLockScope kPerCommand = InstrumentLockScope::kPerCommand;
constexpr E_RAT_INDEX_T kNr = RAT_INDEX_NR;

// The NR selector of the fast-hopping, SRS, multi-coupler and crystal items.
constexpr uint32_t kNrSelector = 1;

std::unique_ptr<ICalibrationInterface> BuildListModeFamily(QUORCalibrationLibrary_HANDLE& handle,
                                                           const char* /*flowName*/) {
    // The row carries the name CMmrfFhcCaV7Class, while the object built is of this other class.
    return std::make_unique<CMmrfFhcCaV7WithItems>(&handle, handle.GetHandleId(), kNrSelector);
}
std::unique_ptr<ICalibrationInterface> BuildMmrfFhc(QUORCalibrationLibrary_HANDLE& handle,
                                                    const char* /*flowName*/) {
    return std::make_unique<CMmrfFhcCaClass>(&handle, handle.GetHandleId(), kNrSelector);
}
std::unique_ptr<ICalibrationInterface> BuildMmrfFhcTas(QUORCalibrationLibrary_HANDLE& handle,
                                                       const char* /*flowName*/) {
    auto item = std::make_unique<CMmrfFhcCaClass>(&handle, handle.GetHandleId(), kNrSelector);
    // The mode has to be set here, while the concrete type is known: the flow sees only the base
    // interface and goes straight to RunCalibration.
    item->SetTasCalibrationMode();
    return item;
}
std::unique_ptr<ICalibrationInterface> BuildSrsApc(QUORCalibrationLibrary_HANDLE& handle,
                                                   const char* /*flowName*/) {
    return std::make_unique<CMmrfApcSrsV7Class>(&handle, handle.GetHandleId(), kNrSelector, true);
}
std::unique_ptr<ICalibrationInterface> BuildSrsFhc(QUORCalibrationLibrary_HANDLE& handle,
                                                   const char* /*flowName*/,
                                                   ICalibrationInterface* srs) {
    // The cast gives null unless srs is the object BuildSrsApc made. The new item gets a bare
    // pointer and no ownership, so the caller keeps the Tx power item alive until this one has
    // run.
    return std::make_unique<CMmrfFhcSrsV7Class>(&handle, handle.GetHandleId(), kNrSelector,
                                                dynamic_cast<CMmrfApcSrsV7Class*>(srs), true);
}
std::unique_ptr<ICalibrationInterface> BuildMultiCpl(QUORCalibrationLibrary_HANDLE& handle,
                                                     const char* /*flowName*/) {
    return std::make_unique<CMmrfFhcMultiCplV8Class>(&handle, handle.GetHandleId(), kNrSelector);
}
// Serves the three DPD and the three ET classes, which take the same constructor arguments. The ET
// classes too get their selector from the constant in CMmrfDpdV7Class.
template <typename Item>
std::unique_ptr<ICalibrationInterface> BuildRfCodeItem(QUORCalibrationLibrary_HANDLE& handle,
                                                       const char* /*flowName*/) {
    return std::make_unique<Item>(&handle, handle.GetHandleId(), CMmrfDpdV7Class::kRatNr);
}
std::unique_ptr<ICalibrationInterface> BuildCrystal(QUORCalibrationLibrary_HANDLE& handle,
                                                    const char* /*flowName*/) {
    // The third argument is all that separates the two crystal factories: true for crystal mode,
    // false for AFC mode.
    return std::make_unique<CMmAfcClass>(&handle, handle.GetHandleId(), true, kNrSelector);
}
std::unique_ptr<ICalibrationInterface> BuildAfc(QUORCalibrationLibrary_HANDLE& handle,
                                                const char* /*flowName*/) {
    return std::make_unique<CMmAfcClass>(&handle, handle.GetHandleId(), false, kNrSelector);
}

// A template, so that each generation gives a function of the facts alone, whose address a row can
// hold. A word naming generation 3 with its capable bit clear matches no generation.
template <uint32_t Generation>
bool OfGeneration(const NrChoiceFacts& f) {
    return f.generationCapable && f.generation == Generation;
}
bool DornOrElva(const NrChoiceFacts& f) {
    return OfGeneration<2>(f) || OfGeneration<3>(f);
}
template <uint32_t Version>
bool DpdOfVersion(const NrChoiceFacts& f) {
    // Leaves dpdCapable out: the chain's step tests it before choosing, and the task does not ask
    // it.
    return f.dpdVersion == Version;
}
bool DpdV9(const NrChoiceFacts& f) {
    return f.dpdVersion == 3 || f.dpdVersion == 4;
}
template <uint32_t Version>
bool EtOfVersion(const NrChoiceFacts& f) {
    return f.etVersion == Version;
}
bool EtV9(const NrChoiceFacts& f) {
    return f.etVersion == 3 || f.etVersion == 4;
}

// The conditions exclude each other, so row order has no effect here: generation 2 fails the first
// row and takes the second.
const NrItemRow kTrxRows[] = {
    {"CMmrfFhcCaV7Class", kNr, kNoItemFlag, &OfGeneration<1>, &BuildListModeFamily, kWhole},
    {"CMmrfFhcCaClass", kNr, kNoItemFlag, &DornOrElva, &BuildMmrfFhc, kPerCommand},
};
const NrItemRow kTasTrxRows[] = {
    {"CMmrfFhcCaClass", kNr, kNoItemFlag, &OfGeneration<3>, &BuildMmrfFhcTas, kPerCommand},
};
// Without a condition or a flag the row fits every target, which leaves the capability test to the
// flow.
const NrItemRow kSrsApcRows[] = {
    {"CMmrfApcSrsV7Class", kNr, kNoItemFlag, nullptr, &BuildSrsApc, kWhole},
};
const NrOnItemRow kSrsFhcRows[] = {
    {"CMmrfFhcSrsV7Class", kNr, kNoItemFlag, nullptr, &BuildSrsFhc, kWhole},
};
const NrItemRow kMultiCplRows[] = {
    {"CMmrfFhcMultiCplV8Class", kNr, kNoItemFlag, nullptr, &BuildMultiCpl, kWhole},
};
// A version value outside these conditions makes the flow return 0 without running DPD, so
// supporting a new value means adding a row or widening a condition.
const NrItemRow kDpdRows[] = {
    {"CMmrfDpdV7Class", kNr, kNoItemFlag, &DpdOfVersion<1>, &BuildRfCodeItem<CMmrfDpdV7Class>,
     kWhole},
    {"CMmrfDpdV8Class", kNr, kNoItemFlag, &DpdOfVersion<2>, &BuildRfCodeItem<CMmrfDpdV8Class>,
     kWhole},
    {"CMmrfDpdV9Class", kNr, kNoItemFlag, &DpdV9, &BuildRfCodeItem<CMmrfDpdV9Class>, kPerCommand},
};
const NrItemRow kEtRows[] = {
    {"CMmrfEtCalibrationV7", kNr, kNoItemFlag, &EtOfVersion<1>,
     &BuildRfCodeItem<CMmrfEtCalibrationV7>, kWhole},
    {"CMmrfEtCalibrationV8", kNr, kNoItemFlag, &EtOfVersion<2>,
     &BuildRfCodeItem<CMmrfEtCalibrationV8>, kWhole},
    {"CMmrfEtCalibrationV9", kNr, kNoItemFlag, &EtV9, &BuildRfCodeItem<CMmrfEtCalibrationV9>,
     kPerCommand},
};
// CAP ID first: with both flags only the crystal-mode item runs.
const NrItemRow kCrystalRows[] = {
    {"CMmAfcClass", kNr, START_FLAG_NR_CAP_ID, nullptr, &BuildCrystal, kPerCommand},
    {"CMmAfcClass", kNr, START_FLAG_NR_AFC, nullptr, &BuildAfc, kPerCommand},
};

}  // namespace

// The flows go on using a pointer to the chosen row after the returned ItemRows object is gone.
// That rests on the static storage of the arrays, as it does for the accessors below.
ItemRows<NrItemRow> NrTrxRows() {
    return RowsOf(kTrxRows);
}
ItemRows<NrItemRow> NrTasTrxRows() {
    return RowsOf(kTasTrxRows);
}
ItemRows<NrItemRow> NrSrsApcRows() {
    return RowsOf(kSrsApcRows);
}
// Has its own row type because the factory takes the SRS Tx power item as an additional argument.
ItemRows<NrOnItemRow> NrSrsFhcRows() {
    return RowsOf(kSrsFhcRows);
}
ItemRows<NrItemRow> NrMultiCplRows() {
    return RowsOf(kMultiCplRows);
}
ItemRows<NrItemRow> NrDpdRows() {
    return RowsOf(kDpdRows);
}
ItemRows<NrItemRow> NrEtRows() {
    return RowsOf(kEtRows);
}
ItemRows<NrItemRow> NrCrystalRows() {
    return RowsOf(kCrystalRows);
}

}  // namespace QUORCalibrationLibrary
