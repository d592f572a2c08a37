#!/usr/bin/env bash
# The layering check on a small tree of its own: includes through the declared
# dependencies (direct or transitive) pass; an include of a library that is not
# linked, also by a file that its folder's library excludes, is reported.
#   CheckLayersTest.sh <check-layers.sh>
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/base/sub" "$tree/src/middle" "$tree/src/top/tool"

cat > "$tree/src/CMakeLists.txt" <<'CMAKE'
vx_library(vx_base base)  # a comment (with parentheses)
vx_library(vx_sub base/sub DEPS vx_base)
vx_library(vx_middle middle
           DEPS vx_sub Threads::Threads OPTIONS -O2)
vx_library(vx_top top EXCLUDE tool DEPS vx_middle)
add_subdirectory(top/tool)
CMAKE
echo 'vx_program(tool main.cpp DEPS vx_sub)' > "$tree/src/top/tool/CMakeLists.txt"
echo '#pragma once' > "$tree/src/base/Base.h"
echo '#pragma once' > "$tree/src/base/sub/Sub.h"
echo '#pragma once' > "$tree/src/middle/Middle.h"
echo '#pragma once' > "$tree/src/top/Top.h"
printf '#include "base/Base.h"\n#include <vector>\n' > "$tree/src/base/sub/Sub.cpp"
printf '#include "base/sub/Sub.h"\n#include "Middle.h"\n' > "$tree/src/middle/Middle.cpp"
printf '#include "base/Base.h"\n#include "middle/Middle.h"\n#include "Top.h"\n' > "$tree/src/top/Top.cpp"
printf '#include "base/sub/Sub.h"\n' > "$tree/src/top/tool/main.cpp"

if ! output=$("$check" "$tree/src" 2>&1); then
  echo "a tree that keeps its layers failed: $output"
  exit 1
fi

printf '#include "middle/Middle.h"\n' >> "$tree/src/base/Base.h"
printf '  #  include "top/Top.h"\n' >> "$tree/src/top/tool/main.cpp"
output=$("$check" "$tree/src" 2>&1)
status=$?
expected="$tree/src/base/Base.h: includes middle/Middle.h of vx_middle, which vx_base does not link
$tree/src/top/tool/main.cpp: includes top/Top.h of vx_top, which tool does not link"
if [[ $status -ne 1 || $output != "$expected" ]]; then
  echo "status $status, reported:"
  echo "$output"
  exit 1
fi
