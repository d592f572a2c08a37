#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Quiet and quick when everything is already present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  # GCC's link-time optimisation runs its jobs in parallel through make, which
  # cmake only recommends.
  make
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libasound2-dev libsndfile1-dev libsoxr-dev
  libfftw3-dev libkissfft-dev
  fonts-dejavu-extra
  # The WAV layer's fuzz target (clang with libFuzzer) and its tests' pipe-written files (sox).
  clang libclang-rt-14-dev sox
)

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
