#pragma once
// The LTE Tx and Rx test run by plan, on the non-signalling model: the instrument keeps a plan
// of band entries and frequency entries (the figures each Tx step asks for, the downlink power
// of each Rx step) and moves its downlink with the phone; the phone, handed its request, syncs
// to each frequency entry's downlink, transmits the entry's Tx steps once per Tx route entry on
// that entry's route by the tables it holds, then hears the entry's Rx steps once per Rx route
// as the mixed Rx test would; the plan's fetch measures each Tx step it finds on air,
// compensated by the cable loss configured for the DUT.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// The instrument keeps the plan, within its step and time limits, and puts its first sync
// downlink on the DUT's generator; the reason when refused. A plan whose entries carry their
// own route counts is timed at the phone's pace, each route at the phone's route switch time.
std::optional<std::string> InitiateTrxPlan(
    Bench& bench, int handle, const QUORCalibrationLibrary::LteNsftPlanInstRecord& plan);

// The plan as the journal names it: each band entry's band, frequency entries and Tx and Rx
// routes ("1x4(4/4)"), then the Tx steps, Rx steps and time the instrument counts.
std::string TrxPlanSummary(int handle, const QUORCalibrationLibrary::LteNsftPlanInstRecord& plan);

// The phone runs the request into the confirm (its status 0, or the sync status of the first
// entry it could not sync to, that entry named and the rest not run); the reason when the
// request is malformed (no band slot or more than eight, an empty slot, more than eight
// frequency entries, routes or Tx steps, more than five Rx steps, an unknown bandwidth).
std::optional<std::string> RunTrxRequest(
    Bench& bench, int handle, const QUORCalibrationLibrary::LteNsftPlanDutRequest& request,
    QUORCalibrationLibrary::LteNsftPlanConfirm& confirm);

// Fills one block per band, frequency and Tx route entry of the initiated plan; the reason when
// no plan is kept, the fetch names another plan, or a step found nothing on air (every block
// then unmeasured).
std::optional<std::string> FetchTrxPlan(Bench& bench, int handle,
                                        const QUORCalibrationLibrary::LteNsftPlanInstRecord& plan,
                                        QUORCalibrationLibrary::LteNsftPlanTxResults& results);

// Every block unmeasured: no step, NaN figures.
void ClearTrxResults(QUORCalibrationLibrary::LteNsftPlanTxResults& results);

// While a Tx and Rx plan is in force: what the fetch's Tx figures leave to the caller for a
// band at a frequency (100 kHz), the band's own cable-loss table less the compensation in
// force; 0 on the Rx ports (the downlink carries its compensation). Nothing for an unknown
// port type, or with no such plan in force.
std::optional<double> TrxCableLossOffsetDb(Bench& bench, int handle, int band, int portType,
                                           std::uint16_t frequency);

}  // namespace quorsim
