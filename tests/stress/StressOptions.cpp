/*
 * Parses the stress program's command line as option–value pairs into StressOptions, throwing
 * std::invalid_argument with a readable message for any bad option or value. Options not given
 * keep the struct's defaults.
 */
#include "stress/StressOptions.h"

#include <random>
#include <stdexcept>
#include <string_view>

namespace vx::stress {

namespace {

std::uint64_t Number(std::string_view option, const std::string& text) {
  std::size_t end = 0;
  unsigned long long value = 0;
  try {
    value = std::stoull(text, &end);
  } catch (const std::exception&) {
    end = 0;
  }
  // Rejects text that stoull cannot parse and text with characters after the number ("10s" stops
  // at 2 of 3). It also rejects a leading '-', which stoull would accept and wrap into a huge
  // value. Empty text fails through end == 0 before front() is read.
  if (end == 0 || end != text.size() || text.front() == '-') {
    throw std::invalid_argument(std::string(option) + " takes a number, not \"" + text + "\"");
  }
  return value;
}

}  // namespace

StressOptions ParseOptions(int argc, char** argv) {
  StressOptions options;
  // Drawn before parsing, so a given --seed replaces it.
  options.seed = std::random_device()();
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // Every option takes a value, so an option in last place is an error; ++i then skips past the
    // value.
    if (i + 1 >= argc) throw std::invalid_argument(std::string(option) + " needs a value");
    const std::string value = argv[++i];
    // A repeated option keeps its last value.
    if (option == "--seconds") {
      options.duration = std::chrono::seconds(Number(option, value));
      // "--seconds 0" is rejected here.
      if (options.duration.count() <= 0) throw std::invalid_argument("--seconds must be above 0");
    } else if (option == "--backend") {
      if (value != "virtual" && value != "alsa") {
        throw std::invalid_argument("--backend is virtual or alsa, not \"" + value + "\"");
      }
      options.backend = value == "alsa" ? Backend::Alsa : Backend::Virtual;
    } else if (option == "--slow-file") {
      if (value != "on" && value != "off") {
        throw std::invalid_argument("--slow-file is on or off, not \"" + value + "\"");
      }
      options.slowFile = value == "on";
    } else if (option == "--seed") {
      options.seed = Number(option, value);
    } else {
      throw std::invalid_argument("unknown option " + std::string(option));
    }
  }
  return options;
}

std::string BackendName(Backend backend) {
  return backend == Backend::Alsa ? "alsa" : "virtual";
}

}  // namespace vx::stress
