#!/usr/bin/env bash
# Builds the Debian package out/sorv_<version>_<arch>.deb from this tree with
# dpkg-buildpackage and checks it with lintian (no errors allowed); installs
# what building it needs first. Install the package with
# `apt install ./out/sorv_*.deb`, remove it with `apt remove sorv`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
out="$PWD/out"

# dpkg-buildpackage builds inside the source tree and writes the package beside
# it, so it works on a copy in a folder of its own.
work=$(mktemp -d "${TMPDIR:-/tmp}/sorv-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/sorv"
tar --exclude=./.git --exclude='./build*' --exclude=./out --exclude='./obj-*' -cf - . |
    tar -xf - -C "$work/sorv"
(cd "$work/sorv" && dpkg-buildpackage -us -uc -b -j"${SORV_PACKAGE_JOBS:-$(nproc)}")

mkdir -p "$out"
rm -f "$out"/sorv_* "$out"/sorv-dbgsym_*
mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/
lintian --fail-on error --suppress-tags bad-distribution-in-changes-file "$out"/sorv_*.changes
ls "$out"/sorv_*.deb
