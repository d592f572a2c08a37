#!/usr/bin/env bash
# Checks the layering of the libraries: no file under the source folder
# includes a header of a library that its own library (or program) does not
# link, directly or through the dependencies that the vx_library and
# vx_program calls of the folder's CMakeLists.txt files declare. Each source
# or header belongs to the library whose folder holds it most closely (the
# platform's sub-libraries included), unless that library excludes it.
#
#   scripts/check-layers.sh [source folder, default src]
#
# Prints each offending include and exits with 1; silent and 0 when all hold.
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-src}

# One line per declaration: kind name path [deps…] ; [excluded paths…]
declarations() {
  find "$src" -name CMakeLists.txt | sort | while read -r list; do
    base=$(dirname "$list")
    sed 's/#.*//' "$list" | tr '\n' ' ' | awk -v base="$base" '
      function norm(p) { sub(/^\.\/?/, "", p); return p == "" ? base : base "/" p }
      {
        s = $0
        while (match(s, /vx_(library|program)\([^)]*\)/)) {
          call = substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH)
          kind = call ~ /^vx_library/ ? "library" : "program"
          sub(/^vx_[a-z]+\(/, "", call); sub(/\)$/, "", call)
          n = split(call, t, /[ \t]+/); k = 0
          for (i = 1; i <= n; i++) if (t[i] != "") w[++k] = t[i]
          deps = ""; excluded = ""; section = ""
          for (i = 3; i <= k; i++) {
            if (w[i] ~ /^(DEPS|PRIVATE_DEPS|OPTIONS|EXCLUDE)$/) { section = w[i]; continue }
            if (section ~ /DEPS$/ && w[i] ~ /^vx_/) deps = deps " " w[i]
            if (section == "EXCLUDE") excluded = excluded " " norm(w[i])
          }
          print kind, w[1], norm(w[2]) deps " ;" excluded
        }
      }'
  done
}

declare -A dir_of deps_of excluded_of source_of closure_of owner_of
libraries=()
while read -r kind name path rest; do
  deps=${rest%%;*}
  deps_of[$name]=$deps
  if [[ $kind == library ]]; then
    libraries+=("$name")
    dir_of[$name]=$path
    excluded_of[$name]=${rest#*;}
  else
    source_of[$path]=$name
  fi
done < <(declarations)

# The libraries `name` links, itself included, directly or transitively.
closure() {
  local name=$1 dep
  [[ -n ${closure_of[$name]+set} ]] && return
  closure_of[$name]=" $name "
  for dep in ${deps_of[$name]:-}; do
    closure "$dep"
    closure_of[$name]+="${closure_of[$dep]} "
  done
}

# The library or program that `file` belongs to; empty for none.
owner() {
  local file=$1 best="" best_length=0 name dir ex excluded
  if [[ -n ${owner_of[$file]+set} ]]; then REPLY=${owner_of[$file]}; return; fi
  if [[ -n ${source_of[$file]+set} ]]; then
    best=${source_of[$file]}
  else
    for name in "${libraries[@]}"; do
      dir=${dir_of[$name]}
      [[ $file == "$dir"/* && ${#dir} -gt $best_length ]] || continue
      excluded=false
      for ex in ${excluded_of[$name]}; do
        [[ $file == "$ex" || $file == "$ex"/* ]] && excluded=true
      done
      $excluded && continue
      best=$name
      best_length=${#dir}
    done
  fi
  owner_of[$file]=$best
  REPLY=$best
}

failed=0
while read -r file; do
  owner "$file"
  mine=$REPLY
  if [[ -z $mine ]]; then
    echo "$file: belongs to no library or program"
    failed=1
    continue
  fi
  closure "$mine"
  while read -r included; do
    if [[ -f $src/$included ]]; then
      header=$src/$included
    elif [[ -f $(dirname "$file")/$included ]]; then
      header=$(dirname "$file")/$included
    else
      continue  # a system or generated header
    fi
    owner "$header"
    theirs=$REPLY
    [[ -z $theirs || ${closure_of[$mine]} == *" $theirs "* ]] && continue
    echo "$file: includes $included of $theirs, which $mine does not link"
    failed=1
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)
exit $failed
