#!/usr/bin/env bash
# Installs the Debian packages Sorv needs: "run" for building and running it,
# "package" for that plus the tools that build its Debian package, "test" for
# all that plus what the test suite and benchmarks use.
# The run set never holds a sound server: a desktop has its own (Debian 12 runs
# PipeWire's PulseAudio service), and installing PulseAudio's would replace
# parts of it. Sorv only needs the client libraries and plugins.
set -euo pipefail

RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libgl-dev
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-pulseaudio
    fluid-soundfont-gm libasound2-dev libasound2-plugins alsa-utils libical-dev libpulse-dev
    fp-utils xchm xdg-utils qt6-wayland fonts-dejavu-extra
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
)
PACKAGE_PACKAGES=(
    build-essential dpkg-dev debhelper fakeroot lintian
)
# The tests start private PulseAudio servers of their own.
TEST_PACKAGES=(
    pulseaudio pulseaudio-utils
    appstream desktop-file-utils file weston
    xvfb xauth trayer openbox xdotool imagemagick dbus dbus-x11 sox lame ffmpeg mpv
    at-spi2-core x11-utils sqlite3 libsqlite3-dev tzdata
    clang clang-format libclang-rt-14-dev llvm-14 procps ccache
    pipewire pipewire-pulse wireplumber
)

packages=("${RUN_PACKAGES[@]}")
case "${1:-run}" in
package) packages+=("${PACKAGE_PACKAGES[@]}") ;;
test) packages+=("${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
    SUDO=(sudo)
fi
echo "Installing: ${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
