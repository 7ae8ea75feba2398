#!/usr/bin/env bash
# Everything a fresh Debian machine needs before building: system packages, virus signatures
# where the network allows, then the interface's npm packages from the lock file (only when the lock file changed).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-system-packages.sh
bash scripts/fetch-virus-signatures.sh

stamp=ui/node_modules/.tavrimo-lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s ui/package-lock.json "$stamp"; then
  echo "npm: installing interface packages"
  (cd ui && npm ci --no-audit --no-fund --loglevel=error)
  cp ui/package-lock.json "$stamp"
else
  echo "npm: interface packages up to date"
fi
