# What the checks of an installed tree share: the files it must hold and how to read them.
# Sourced by check-install.sh and check-deb.sh.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

icon_sizes=(16 22 24 32 48 64 128 256)
metainfo_id=io.github.pendulumware.Pendulumware
gnome_extension_uuid=pendulumware@pendulumware.github.io
# The GNOME Shell version Debian 12 ships: the Shell runs only an extension that names it.
gnome_shell_version=43

# Every file the program installs, relative to the prefix, given its bin, libexec and share
# folders.
expected_files() {
  local bin=$1 libexec=$2 share=$3
  echo "$bin/pendulumware"
  echo "$libexec/pendulumware/pendulumware-desktop.so"
  echo "$libexec/pendulumware/pendulumware-update-check"
  echo "$share/applications/pendulumware.desktop"
  echo "$share/metainfo/$metainfo_id.metainfo.xml"
  echo "$share/doc/pendulumware/copyright"
  echo "$share/icons/hicolor/scalable/apps/pendulumware.svg"
  echo "$share/gnome-shell/extensions/$gnome_extension_uuid/metadata.json"
  echo "$share/gnome-shell/extensions/$gnome_extension_uuid/extension.js"
  for size in "${icon_sizes[@]}"; do
    echo "$share/icons/hicolor/${size}x${size}/apps/pendulumware.png"
  done
}

# Width and height of a PNG, from its header.
png_size() {
  local bytes
  read -ra bytes < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

# The value of a top-level string field of an extension's metadata.json, or the text between the
# brackets of a list field.
metadata_field() {
  tr -d '\n' <"$1" | sed -n "s/.*\"$2\": *\(\"[^\"]*\"\|\[[^]]*\]\).*/\1/p"
}

# The GNOME Shell extension as the Shell finds it: in a folder named by the uuid its metadata
# gives, naming the Shell version it runs on, with its code, all readable by every user.
check_gnome_extension() {
  local folder=$1/gnome-shell/extensions/$gnome_extension_uuid
  [ "$(metadata_field "$folder/metadata.json" uuid)" = "\"$gnome_extension_uuid\"" ] ||
    fail "the GNOME Shell extension's metadata names another uuid than its folder"
  [[ "$(metadata_field "$folder/metadata.json" shell-version)" == *"\"$gnome_shell_version\""* ]] ||
    fail "the GNOME Shell extension does not name GNOME Shell $gnome_shell_version"
  grep -q '^function init()' "$folder/extension.js" || fail "the GNOME Shell extension has no init()"
  local file
  for file in "$folder/metadata.json" "$folder/extension.js"; do
    [ "$(stat -c %a "$file")" = 644 ] || fail "$file is not readable by every user"
  done
}

desktop_value() {
  sed -n "s/^$2=//p" "$1"
}

# Checks an installed tree under root/prefix: exactly the expected files, the program and its
# update check helper executable, a menu entry that starts the installed program by its path
# without a terminal and grants it KWin's window management, icons of their stated sizes, and desktop entry and AppStream metadata that their
# validators accept.
check_tree() {
  local root=$1 prefix=$2 bin=$3 libexec=$4 share=$5 version=$6
  local base=$root$prefix

  local found expected
  found=$(cd "$root" && find ".$prefix" -type f -o -type l | sed "s|^\.$prefix/||" | sort)
  expected=$(expected_files "$bin" "$libexec" "$share" | sort)
  [ "$found" = "$expected" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$found"))"

  [ -x "$base/$bin/pendulumware" ] || fail "the program is not executable"
  [ -x "$base/$libexec/pendulumware/pendulumware-update-check" ] || fail "the update check helper is not executable"
  [ -r "$base/$libexec/pendulumware/pendulumware-desktop.so" ] || fail "the program proper is not readable"

  local desktop=$base/$share/applications/pendulumware.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
  # KWin grants its window list only to the program an installed entry names by absolute path,
  # and reads the grant as a comma list (a ; list is ignored).
  [ "$(desktop_value "$desktop" Exec)" = "$prefix/$bin/pendulumware" ] ||
    fail "the menu entry does not start $prefix/$bin/pendulumware: $(desktop_value "$desktop" Exec)"
  [[ ",$(desktop_value "$desktop" X-KDE-Wayland-Interfaces)," == *,org_kde_plasma_window_management,* ]] ||
    fail "the menu entry does not grant KWin's window management as a comma list"
  [ "$(desktop_value "$desktop" Terminal)" = false ] || fail "the menu entry asks for a terminal"
  [ "$(desktop_value "$desktop" Icon)" = pendulumware ] || fail "the menu entry names another icon"

  for size in "${icon_sizes[@]}"; do
    local png=$base/$share/icons/hicolor/${size}x${size}/apps/pendulumware.png
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
  done

  check_gnome_extension "$base/$share"

  local metainfo=$base/$share/metainfo/$metainfo_id.metainfo.xml
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
  appstreamcli validate-tree --no-net "$base" || fail "appstreamcli rejects the installed tree"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"
  grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metadata names no MIT licence"
  local copyright=$base/$share/doc/pendulumware/copyright
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
    fail "the copyright file is not in Debian's machine-readable format"
  grep -q '^License: MIT' "$copyright" || fail "the copyright file names no MIT licence"
}
