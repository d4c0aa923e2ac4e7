#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop finds there; builds the Debian
# package and starts the program from its contents.
#   check-install.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/qv-install.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
for f in usr/bin/quorvane usr/share/applications/org.quorvane.Quorvane.desktop \
         usr/share/icons/hicolor/scalable/apps/org.quorvane.Quorvane.svg usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml \
         usr/share/quorvane/translations/quorvane_de.qm usr/share/quorvane/translations/quorvane_ar.qm; do
  [ -e "$work/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
desktop-file-validate "$work/usr/share/applications/org.quorvane.Quorvane.desktop"
grep -q '^MimeType=.*x-scheme-handler/mailto;' "$work/usr/share/applications/org.quorvane.Quorvane.desktop"
appstreamcli validate --no-net "$work/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml"
"$work/usr/bin/quorvane" --version | grep -q '^Quorvane '
compgen -G "$work/usr/lib*/quorvane/quorvane-web.so" >/dev/null || { echo "not installed: the browser engine module" >&2; exit 1; }

# The installed program loads the engine module installed beside it (found from its own place, not this build's).
run=$work/home
mkdir -p "$run/runtime"
chmod 700 "$run/runtime"
trace=$(HOME=$run XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_CACHE_HOME=$run/cache \
  XDG_RUNTIME_DIR=$run/runtime QT_QPA_PLATFORM=offscreen QV_TRACE_STARTUP=1 QV_PROBE_FIRST_PAINT=1 \
  timeout 120 "$work/usr/bin/quorvane" 2>&1 >/dev/null || true)
echo "$trace" | grep -q "engine module loaded from $work/usr/lib" ||
  { echo "the installed program did not load its own engine module:" >&2; echo "$trace" | grep -v '^js:' >&2; exit 1; }

# The package: named dependencies, the same files, and a program that starts from it.
(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/quorvane_*.deb)
dpkg-deb --field "$deb" Package | grep -qx quorvane
dpkg-deb --field "$deb" Depends | grep -q 'libqt6webenginewidgets6'
dpkg-deb -x "$deb" "$work/root"
[ -e "$work/root/usr/share/applications/org.quorvane.Quorvane.desktop" ]
compgen -G "$work/root/usr/lib*/quorvane/quorvane-web.so" >/dev/null
"$work/root/usr/bin/quorvane" --version | grep -q '^Quorvane '
echo "installed files, engine module, desktop entry, metainfo and package are in order"
