#!/usr/bin/env bash
# Builds the servers and the run verifier in a release build of their own and makes the Debian
# package that installs them as services, with the game's content in /usr/share/dravo/assets:
# build-release/dravo-server_VERSION_ARCH.deb (its path is the last line printed).
# DRAVO_PACKAGE_VERSION sets the version (default 0.<commits>+g<commit>), DRAVO_PACKAGE_MAINTAINER
# the maintainer, DRAVO_JOBS the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-release
jobs=${DRAVO_JOBS:-$(nproc 2>/dev/null || echo 2)}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
programs=(dravo-gameserver dravo-matchmaker dravo-rooms dravo-verifier)
assets=/usr/share/dravo/assets
# The programs' default content is the installed copy, never this source tree.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVO_TESTS=OFF -DDRAVO_BENCH=OFF \
  -DDRAVO_ASSETS_DIR="$assets" "${launcher[@]}" >/dev/null
ninja -C "$build" -j "$jobs" "${programs[@]}"

version=${DRAVO_PACKAGE_VERSION:-}
if [ -z "$version" ]; then
  if git rev-parse --git-dir >/dev/null 2>&1; then
    version="0.$(git rev-list --count HEAD)+g$(git rev-parse --short=10 HEAD)"
  else
    version=0.0
  fi
fi
arch=$(dpkg --print-architecture)
stage=$build/package
pkg=$stage/dravo-server
rm -rf "$stage"

# Files and their modes as the package installs them; root owns everything (dpkg-deb --root-owner-group).
install -d -m 755 "$pkg/DEBIAN" "$pkg/usr/bin" "$pkg/etc/dravo" "$pkg/lib/systemd/system/dravo-.service.d" \
  "$pkg/usr/share/doc/dravo-server" "$pkg$(dirname "$assets")"
for program in "${programs[@]}"; do
  install -m 755 --strip "$build/bin/$program" "$pkg/usr/bin/$program"
  install -m 644 "packaging/systemd/$program.service" "$pkg/lib/systemd/system/"
done
# The whole folder (about 5 MB): the content version hashes its data and skeletons, and what
# else a headless fight opens is not kept apart from what only the game shows.
cp -r --no-preserve=all assets "$pkg$assets"
find "$pkg$assets" -type d -exec chmod 755 {} + && find "$pkg$assets" -type f -exec chmod 644 {} +
install -m 644 packaging/systemd/dravo-.service.d/10-sandbox.conf "$pkg/lib/systemd/system/dravo-.service.d/"
install -m 644 packaging/etc/* "$pkg/etc/dravo/"
install -m 644 README.md "$pkg/usr/share/doc/dravo-server/README.md"
install -m 755 packaging/maintainer/postinst packaging/maintainer/prerm packaging/maintainer/postrm "$pkg/DEBIAN/"
(cd "$pkg" && find etc -type f | sort | sed 's|^|/|') >"$pkg/DEBIAN/conffiles"

# dpkg-shlibdeps reads the source package's name from a control file beside the tree.
install -d "$stage/debian"
printf 'Source: dravo\n\nPackage: dravo-server\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O "${programs[@]/#/-edravo-server/usr/bin/}" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

size=$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@SIZE@|$size|" -e "s|@DEPENDS@|$depends|" \
  -e "s|@MAINTAINER@|${DRAVO_PACKAGE_MAINTAINER:-Dravo developers <dravo@localhost>}|" \
  packaging/control.in >"$pkg/DEBIAN/control"

deb=$build/dravo-server_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
