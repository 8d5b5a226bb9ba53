#!/usr/bin/env bash
# Installs the Debian packages that building and testing TQ7 need. Packages
# already installed are skipped; when nothing is missing, nothing is run.
# Not root: the install goes through sudo, or the exact command is printed.
set -euo pipefail

packages=(cmake make g++ googletest libgtest-dev libgmock-dev octave octave-dev)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
    apt-get update
    "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update
    sudo "${install[@]}"
else
    echo "Please install them as root, then run make again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
