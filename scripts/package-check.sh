#!/usr/bin/env bash
# Installs the package built by scripts/package.sh into this machine as a user
# would (apt pulls in its dependencies), runs the test of the installed program,
# removes the package and checks that it left nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
    SUDO=(sudo)
fi
debs=(out/sorv_*.deb)
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./${debs[0]}"
status=0
ctest --test-dir build-test --output-on-failure -L package || status=$?
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q sorv

left=()
for path in /usr/bin/sorv /usr/lib/sorv /usr/share/applications/example.sorv.Sorv.desktop \
    /usr/share/metainfo/example.sorv.Sorv.metainfo.xml /usr/share/icons/hicolor/scalable/apps/sorv.svg; do
    [[ -e $path || -L $path ]] && left+=("$path")
done
if ((${#left[@]})); then
    echo "apt remove sorv left behind: ${left[*]}" >&2
    exit 1
fi
exit "$status"
