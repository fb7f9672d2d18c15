#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache clang-format pkg-config clang lld libclang-rt-14-dev
    qt6-base-dev libqt6opengl6-dev libxkbcommon-dev libgl1-mesa-dev libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
    libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
    unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
    postgresql libpq-dev libsqlite3-dev sqlite3
    fonts-dejavu-core fonts-liberation dbus-daemon
    # the interpreters the script engine's benchmarks compare it with
    python3 lua5.4
    # a virtual screen to run the program on, with screenshots and input
    xvfb xauth imagemagick xdotool
    # the HTML Help compiler (chmcmd) that builds the documentation's .chm
    fp-utils
    # the HTML5 checker of the documentation tests
    tidy
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "All build and test packages are present."
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"

# The Firebird server package starts a system service and asks for its SYSDBA
# password. The tests start servers of their own, and a container has no
# service manager, so no question is asked and service starts are refused
# while installing (through a policy file of our own, removed afterwards;
# one already present is left as it is).
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Service starts refused while the build packages are installed.\nexit 101\n' |
        $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
    trap '$SUDO rm -f "$policy"' EXIT
fi

$SUDO apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
