#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its control data and contents.
# Usage: check-deb.sh CPACK BUILD_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/expectations.sh"
cpack=$1 build=$2 version=$3

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }

debs=("$out"/pendulumware_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one pendulumware_*.deb, found: ${debs[*]}"
deb=${debs[0]}
dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pendulumware ] || fail "package name is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version is $(field Version)"
[ "$(field Section)" = utils ] || fail "section is $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer is not 'Name <address>': $(field Maintainer)"
description=$(field Description)
[[ "$(head -n1 <<<"$description")" == *"previous window"* ]] || fail "description has no fitting summary line"
[ "$(wc -l <<<"$description")" -gt 1 ] || fail "description has no long text"

# The computed dependencies: the library packages the program links.
mapfile -t depends < <(field Depends | sed 's/, /\n/g')
depends_on() {
  local entry
  for entry in "${depends[@]}"; do
    [[ "$entry" == "$1" || "$entry" == "$1 ("* ]] && return 0
  done
  return 1
}
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1; do
  depends_on "$library" || fail "Depends lacks $library: $(field Depends)"
done
depends_on qt6-wayland || fail "Depends lacks qt6-wayland: $(field Depends)"
# The icon is built in as PNGs: nothing renders SVG at run time.
depends_on libqt6svg6 && fail "Depends names libqt6svg6, which the program does not load: $(field Depends)"
# The update check helper's.
depends_on libqt6network6 || fail "Depends lacks libqt6network6: $(field Depends)"

dpkg-deb --contents "$deb"
if dpkg-deb --contents "$deb" | awk '{print $2}' | grep -v '^root/root$'; then
  fail "files in the package are not owned by root"
fi
for program in ./usr/bin/pendulumware ./usr/libexec/pendulumware/pendulumware-update-check; do
  program_mode=$(dpkg-deb --contents "$deb" | awk -v path="$program" '$6 == path {print $1}')
  [ "$program_mode" = "-rwxr-xr-x" ] || fail "the mode of $program is '$program_mode'"
done

module=./usr/libexec/pendulumware/pendulumware-desktop.so
module_mode=$(dpkg-deb --contents "$deb" | awk -v path="$module" '$6 == path {print $1}')
[ "$module_mode" = "-rw-r--r--" ] || fail "the mode of $module is '$module_mode'"

root=$out/root
dpkg-deb --extract "$deb" "$root"
check_tree "$root" /usr bin libexec share "$version"
echo "package is complete and valid"
