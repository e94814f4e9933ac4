#!/usr/bin/env bash
# Installs the Debian packages Tessaro needs. Idempotent: installs only what is missing.
# Usage: tools/install-deps.sh [build] [bench] [fuzz] [gui]   (default: build)
# As root it runs apt-get itself; otherwise it names the missing packages and the command.
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build)

packages=()
for g in "${groups[@]}"; do
  case "$g" in
    build) packages+=(build-essential cmake make g++ pkg-config libgtest-dev libgmock-dev googletest parallel) ;;
    bench) packages+=(libbenchmark-dev python3 time) ;;
    fuzz)  packages+=(clang libclang-rt-dev) ;;
    gui)   packages+=(qt6-base-dev qt6-base-dev-tools libgl-dev xvfb fonts-dejavu-core) ;;
    *) echo "install-deps: unknown group '$g' (build, bench, fuzz, gui)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
