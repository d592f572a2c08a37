#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need
# (scripts/run.sh); with --tests, also those that the tests, the benchmarks and
# the fuzzer need (scripts/test.sh, scripts/stress.sh). Quiet and quick when
# everything is already present.
#
#   scripts/setup-deps.sh [--tests]
set -euo pipefail

program_packages=(
  g++ cmake ninja-build pkg-config
  # GCC's link-time optimisation runs its jobs in parallel through make, which
  # cmake only recommends.
  make
  qt6-base-dev libasound2-dev libsndfile1-dev libsoxr-dev
  # The window's font.
  fonts-dejavu-extra
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # FFTW is the FFT tests' oracle; the FFT benchmark times it and KissFFT.
  libfftw3-dev libkissfft-dev
  # The WAV layer's fuzz target (clang with libFuzzer) and its tests' pipe-written files (sox).
  clang libclang-rt-14-dev sox
)

packages=("${program_packages[@]}")
case ${1:-} in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: scripts/setup-deps.sh [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
