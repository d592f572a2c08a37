/*
 * Describes the main form's stored contents: the component classes to register, each component's
 * stored properties, collections and event handlers, and the pin links between them. The form
 * registers the classes before loading, and links pins from fmMainStoredLinks, which drops every
 * link end whose component the form does not hold. Each table is built on its first use and kept
 * for the rest of the program.
 */
#include "app/frmMainDescription.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string_view>

#include "audio/ALAudioIn.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALAudioOut.h"
#include "audio/ALRealToAudio.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "platform/runtime/ComponentClasses.h"
#include "spectrum/ALSpectrum.h"
#include "waterfall/SLWaterfall.h"

namespace vx {

void RegisterfmMainClasses() {
  // call_once registers the classes a single time even when several forms are created or threads
  // race to create them; later calls do nothing.
  static std::once_flag registered;
  std::call_once(registered, [] {
    runtime::RegisterComponentClass<TSLWaterfall>();
    runtime::RegisterComponentClass<TALAudioIn>();
    runtime::RegisterComponentClass<TALWavePlayer>();
    runtime::RegisterComponentClass<TSLRandomGen>();
    runtime::RegisterComponentClass<TALRealToAudio>();
    runtime::RegisterComponentClass<TALAudioMixer>();
    runtime::RegisterComponentClass<TALAudioOut>();
    runtime::RegisterComponentClass<TALSpectrum>();
  });
}

std::span<const runtime::TStoredComponent> fmMainStoredComponents() {
  // Each entry gives the component's name, its class, its property values as text, its collections
  // and its events with the form handler bound to each. The mixer's three channels take input pins
  // 0, 1 and 2, which carry capture, the wave player and the converted noise; the form picks a
  // source by setting their coefficients in that order.
  static const std::vector<runtime::TStoredComponent> components = {
      {"SLWaterfall1",
       "TSLWaterfall",
       {{"Title.Text", "Analyse spectrale temps réel"},
        {"XAxis.AxisLabel.Visible", "False"},
        {"XAxis.Samples", "4096"},
        {"Levels.Axis.Autoscale", "False"},
        {"Levels.Button.Enabled", "False"}},
       {},
       {}},
      {"ALAudioIn1",
       "TALAudioIn",
       {{"Enabled", "False"}, {"AudioFormat.SampleRate", "44100"}},
       {},
       {}},
      {"ALWavePlayer1",
       "TALWavePlayer",
       {{"Enabled", "False"}},
       {},
       {{"OnStop", "ALWavePlayer1Stop"}}},
      // At the mixer's rate: white noise made at 100,000 Hz would be converted
      // band-limited, coming out 3.6 dB lower (the band above 22,050 Hz cut
      // away) with its top rolled off, at twice the mixer's work. Made at
      // 44,100 Hz it is the same flat noise of the same level, passed as it is.
      {"SLRandomGen1", "TSLRandomGen", {{"SampleRate", "44100"}}, {}, {}},
      {"ALRealToAudioRandomGen1", "TALRealToAudio", {}, {}, {}},
      {"ALAudioMixer1",
       "TALAudioMixer",
       {{"AudioFormat.SampleRate", "44100"}, {"AudioFormat.Enabled", "True"}},
       {{"Channels", {{}, {}, {}}}},
       {}},
      {"ALAudioOut1", "TALAudioOut", {{"Enabled", "False"}}, {}, {}},
      {"ALSpectrum1", "TALSpectrum", {}, {}, {{"OnFrequencyResult", "ALSpectrum1FrequencyResult"}}},
  };
  // The span views the static vector, so it stays valid after the return.
  return components;
}

namespace {

// Both ends of every link, each end's peers in its stored order.
const std::vector<TOWStoredPinLinks>& AllStoredLinks() {
  // Each link is written at both of its ends, and fmMainStoredLinks filters both entries, so a
  // component the form lacks disappears from each side of its links.
  static const std::vector<TOWStoredPinLinks> links = {
      {"fmMain.ALAudioIn1.OutputPin",
       {{"fmMain.ALAudioMixer1.InputPins._Pin0", "fmMain.ALAudioMixer1.InputPins.Pin [0]"}}},
      {"fmMain.ALWavePlayer1.OutputPin",
       {{"fmMain.ALAudioMixer1.InputPins._Pin1", "fmMain.ALAudioMixer1.InputPins.Pin [1]"}}},
      {"fmMain.SLRandomGen1.OutputPin",
       {{"fmMain.ALRealToAudioRandomGen1.InputPins._Pin0",
         "fmMain.ALRealToAudioRandomGen1.InputPins.Pin [0]"},
        {"fmMain.ALRealToAudioRandomGen1.InputPins._Pin1",
         "fmMain.ALRealToAudioRandomGen1.InputPins.Pin [1]"}}},
      {"fmMain.ALRealToAudioRandomGen1.InputPins._Pin0", {{"fmMain.SLRandomGen1.OutputPin", ""}}},
      {"fmMain.ALRealToAudioRandomGen1.InputPins._Pin1", {{"fmMain.SLRandomGen1.OutputPin", ""}}},
      {"fmMain.ALRealToAudioRandomGen1.OutputPin",
       {{"fmMain.ALAudioMixer1.InputPins._Pin2", "fmMain.ALAudioMixer1.InputPins.Pin [2]"}}},
      {"fmMain.ALAudioMixer1.InputPins._Pin0", {{"fmMain.ALAudioIn1.OutputPin", ""}}},
      {"fmMain.ALAudioMixer1.InputPins._Pin1", {{"fmMain.ALWavePlayer1.OutputPin", ""}}},
      {"fmMain.ALAudioMixer1.InputPins._Pin2", {{"fmMain.ALRealToAudioRandomGen1.OutputPin", ""}}},
      // The output device before the spectrum: delivery follows this order.
      {"fmMain.ALAudioMixer1.OutputPin",
       {{"fmMain.ALAudioOut1.InputPin", ""}, {"fmMain.ALSpectrum1.InputPin", ""}}},
      {"fmMain.ALAudioOut1.InputPin", {{"fmMain.ALAudioMixer1.OutputPin", ""}}},
      {"fmMain.ALSpectrum1.InputPin", {{"fmMain.ALAudioMixer1.OutputPin", ""}}},
      {"fmMain.ALSpectrum1.OutputPins._Pin0", {{"fmMain.SLWaterfall1.InputPin", ""}}},
      {"fmMain.SLWaterfall1.InputPin",
       {{"fmMain.ALSpectrum1.OutputPins._Pin0", "fmMain.ALSpectrum1.OutputPins.Pin [0]"}}},
  };
  return links;
}

// The form holds the component that a pin path ("fmMain.<component>.…") names.
bool Holds(const runtime::TComponent& form, std::string_view path) {
  // Example: "fmMain.ALAudioIn1.OutputPin" gives the rest "ALAudioIn1.OutputPin" and looks up
  // "ALAudioIn1"; a path without any dot holds nothing.
  const std::size_t first = path.find('.');
  if (first == std::string_view::npos) return false;
  const std::string_view rest = path.substr(first + 1);
  // When the rest has no further dot, find yields npos and substr takes the whole rest as the
  // name.
  return form.FindComponent(rest.substr(0, rest.find('.'))) != nullptr;
}

}  // namespace

std::vector<TOWStoredPinLinks> fmMainStoredLinks(const runtime::TComponent& form) {
  std::vector<TOWStoredPinLinks> held;
  for (const TOWStoredPinLinks& end : AllStoredLinks()) {
    // An end whose own component is missing is dropped with all its peers.
    if (!Holds(form, end.pin)) continue;
    TOWStoredPinLinks kept{end.pin, {}};
    // Peers whose component is missing are dropped; the end is kept even when none remain.
    std::copy_if(end.peers.begin(), end.peers.end(), std::back_inserter(kept.peers),
                 [&](const TOWStoredPeer& peer) { return Holds(form, peer.identifier); });
    held.push_back(std::move(kept));
  }
  return held;
}

}  // namespace vx
