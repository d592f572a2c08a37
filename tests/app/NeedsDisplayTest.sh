#!/usr/bin/env bash
# Started without a display, the program and scripts/run.sh each print one
# line saying that a display is needed and end with status 1 (not an abort).
#   NeedsDisplayTest.sh <program> <run.sh>
set -uo pipefail

expect_one_line_and_status_1() {
  local output status
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
  status=$?
  if [[ $status -ne 1 ]]; then
    echo "$1 ended with status $status: $output"
    return 1
  fi
  if [[ $(printf '%s\n' "$output" | wc -l) -ne 1 || $output != *"needs a display"* ]]; then
    echo "$1 printed: $output"
    return 1
  fi
}

expect_one_line_and_status_1 "$1" && expect_one_line_and_status_1 "$2"
