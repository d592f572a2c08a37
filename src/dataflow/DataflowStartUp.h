#pragma once
// The dataflow core's part of the program's start-up. It runs once, from the
// vector library's start-up steps (vectormath/binding/StartUp.h), before any
// component exists.

namespace vx::dataflow {

// Runs after the norm dispatcher is bound: registers the buffer classes with
// the class registry, so that stored documents can recreate them; the stream
// types and the format converters follow them here.
void RegisterDataflowTypes();

// Runs after the audio-basic dispatcher is bound: registers the audio buffer
// class with the class registry, then the audio stream type and its converters.
void RegisterAudioTypes();

}  // namespace vx::dataflow
