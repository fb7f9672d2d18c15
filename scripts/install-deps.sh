#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; skips what is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache clang-format pkg-config clang libclang-rt-14-dev
    qt6-base-dev libqt6opengl6-dev libxkbcommon-dev libgl1-mesa-dev
    libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
    libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils
    unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
    postgresql libsqlite3-dev sqlite3
    fonts-dejavu-core fonts-liberation dbus-daemon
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
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
