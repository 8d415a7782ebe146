#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what landed in the prefix.
# Usage: check-install.sh CMAKE BUILD_DIR PREFIX BINDIR LIBEXECDIR DATADIR VERSION
set -euo pipefail
source "$(dirname "$0")/expectations.sh"
cmake=$1 build=$2 prefix=$3 bin=$4 libexec=$5 share=$6 version=$7

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage "$cmake" --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; fail "cmake --install failed"; }
rm -f "$stage.log"

check_tree "$stage" "$prefix" "$bin" "$libexec" "$share" "$version"

# The installed programs must find their libraries without the build folder.
for installed in "$bin/pendulumware" "$libexec/pendulumware/pendulumware-desktop.so" \
  "$libexec/pendulumware/pendulumware-update-check"; do
  if readelf -d "$stage$prefix/$installed" | grep -E 'R(UN)?PATH' | grep -F "$build"; then
    fail "the installed $installed looks for libraries in the build folder"
  fi
done
# The installed helper runs from there: started without the version, it says how to start it.
status=0
"$stage$prefix/$libexec/pendulumware/pendulumware-update-check" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the installed update check helper does not run (status $status)"
# The installed launcher finds the installed program proper: with no display it loads it, and the
# program says that it has none (rather than that it cannot load).
said=$(env -u WAYLAND_DISPLAY DISPLAY=:65000 "$stage$prefix/$bin/pendulumware" 2>&1 >/dev/null) || true
[[ "$said" == *":65000"* ]] || fail "the installed launcher does not start the program: $said"
echo "installed tree is complete and valid"
