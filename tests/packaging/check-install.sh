#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what landed in the prefix.
# Usage: check-install.sh CMAKE BUILD_DIR PREFIX BINDIR DATADIR VERSION
set -euo pipefail
source "$(dirname "$0")/expectations.sh"
cmake=$1 build=$2 prefix=$3 bin=$4 share=$5 version=$6

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage "$cmake" --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; fail "cmake --install failed"; }
rm -f "$stage.log"

check_tree "$stage" "$prefix" "$bin" "$share" "$version"

# The installed program must find its libraries without the build folder.
if readelf -d "$stage$prefix/$bin/pendulumware" | grep -E 'R(UN)?PATH' | grep -F "$build"; then
  fail "the installed program looks for libraries in the build folder"
fi
echo "installed tree is complete and valid"
