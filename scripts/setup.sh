#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing.
#   scripts/setup.sh          build and run-time packages
#   scripts/setup.sh --tests  the same, plus what the test suite needs
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kinds='^(build|run) '
[ "${1:-}" = "--tests" ] && kinds='^(build|run|test) '
wanted=$(grep -E "$kinds" "$here/packages.txt" | awk '{print $2}')
missing=()
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Test fixtures fetch some packages with apt-get download (a kernel for the
# boot tests, real boot configurations, the network installer); that needs
# package lists.
if [ "${1:-}" = "--tests" ] && ! apt-cache show linux-image-amd64 >/dev/null 2>&1; then
  apt-get update
fi
