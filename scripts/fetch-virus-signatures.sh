#!/usr/bin/env bash
# Fetches ClamAV's virus signatures with freshclam where the network allows, and says plainly
# when it cannot: without signatures the server scans nothing and marks every upload
# "not scanned". Tries at most once a day (a failed try waits for its timeout), and never fails
# the setup: a machine without a connection to the mirrors still builds and runs.
set -uo pipefail

db_dir=/var/lib/clamav
have_signatures() { compgen -G "$db_dir/*.cvd" >/dev/null || compgen -G "$db_dir/*.cld" >/dev/null; }

stamp_dir=${XDG_CACHE_HOME:-$HOME/.cache}/tavrimo
stamp=$stamp_dir/freshclam-tried
mkdir -p "$stamp_dir" 2>/dev/null || true

if ! command -v freshclam >/dev/null 2>&1; then
  echo "virus signatures: freshclam is not installed (scripts/install-system-packages.sh installs it)"
elif [ -f "$stamp" ] && [ -n "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
  : # tried within the last day
else
  touch "$stamp" 2>/dev/null || true
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -n"; fi
  echo "virus signatures: asking the ClamAV mirrors (at most 90 seconds)"
  if $SUDO timeout 90 freshclam --quiet --stdout >/tmp/tavrimo-freshclam.log 2>&1; then
    echo "virus signatures: up to date"
  else
    echo "virus signatures: could not be downloaded (see /tmp/tavrimo-freshclam.log)"
  fi
fi

if have_signatures; then
  echo "virus signatures: installed in $db_dir"
else
  echo "virus signatures: NONE INSTALLED. The ClamAV mirrors cannot be reached from this machine," \
    "so uploads are not scanned for viruses: every file is marked \"not scanned\", administrators" \
    "see a standing warning, and releasing an unscanned file needs an explicit confirmation." \
    "Run 'sudo freshclam' (or copy main.cvd, daily.cvd and bytecode.cvd into $db_dir) when the" \
    "network allows, then restart the server."
fi
exit 0
