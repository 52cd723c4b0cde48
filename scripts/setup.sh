#!/usr/bin/env bash
# Installs what building and testing TABLINO needs, when it is missing, on Debian.
set -euo pipefail

packages=(
    cmake g++ make qt6-base-dev libpng-dev zlib1g-dev qt6-translations-l10n fonts-liberation poppler-utils mupdf-tools
    # fuzzing and sanitizers
    clang libclang-rt-14-dev
    # scripts/tidy.sh and formatting
    clang-tidy clang-format
    # benchmarks (cmake -DTABLINO_BENCHMARKS=ON, bench/run.sh) and the peers they are timed against
    libbenchmark-dev enscript ghostscript paps
    # the Debian package and its checks (systemd for systemd-analyze, which needs no running manager)
    dpkg-dev file desktop-file-utils appstream-util appstream groff-base systemd man-db
    # window tests on a real desktop
    xvfb openbox x11-utils imagemagick
    # the spooler and the CUPS scheduler its tests start; a real laser printer's driver with hardware
    # margins for the printable-area tests
    cups libcups2-dev printer-driver-hpcups
)
missing=()
for package in "${packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
