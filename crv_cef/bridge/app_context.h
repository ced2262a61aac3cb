// What the page handlers share across layers, kept for the whole process:
// the pending server check (so that a new check or the user can cancel it)
// and the main layer (the `web` layer the overlay hands the window to and
// the page-script sink evaluates in).
//
// Threading: any thread; each slot has its own mutex, held only to copy or
// swap.
#pragma once

#include <memory>

#include "corvanta/probe.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// Once, by the run, before the overlay can start a check. Until then checks
// run but cannot be cancelled. A second call changes nothing.
void install_app_context();

// The pending probe slot; null before `install_app_context`.
std::shared_ptr<corvanta::PendingProbeSlot> pending_probe_slot();

// Set by the run when it creates the `web` layer; the slot empties itself
// when that layer closes for good.
void set_main_layer(const LayerPtr& layer);
// The main layer, or null.
LayerPtr main_layer();
// True once the main layer closed while the program was not quitting (its
// page or the browser engine under it ended); the program has then been
// asked to quit, and ends with a failure.
bool main_layer_lost();

}  // namespace crv::cef
