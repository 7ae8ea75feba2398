#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tavrimo needs.
# Idempotent and non-interactive; safe to run as root on a machine where `apt-get update`
# has never run. Without root it uses sudo when available.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config ninja-build ccache git ca-certificates curl
  clang-format clang-tidy
  # host: GTK, WebKitGTK, tray, notifications, assets
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libayatana-appindicator3-dev
  libdbus-1-dev libbrotli-dev brotli
  # backend: HTTP/WebSocket, storage, crypto, JSON
  libboost-dev libboost-system-dev libboost-program-options-dev
  libsqlite3-dev sqlite3 libpq-dev postgresql-15 libssl-dev libsodium-dev nlohmann-json3-dev
  libhowardhinnant-date-dev tzdata
  tesseract-ocr tesseract-ocr-eng libtesseract-dev libleptonica-dev poppler-utils libpoppler-cpp-dev
  # backend background work: virus scans, mail and archive unpacking, agency time zones
  libclamav-dev libgmime-3.0-dev libarchive-dev libhowardhinnant-date-dev ccache
  libpst-dev zlib1g-dev
  # virus signatures: freshclam fetches them (scripts/fetch-virus-signatures.sh)
  clamav-freshclam
  # backend: stamped review copies (PDF pages redrawn, pictures read)
  libpoppler-glib-dev libcairo2-dev libgdk-pixbuf-2.0-dev
  # backend: review copies of Word, Excel and PowerPoint files (headless conversion to PDF)
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
  # backend: branding images (SVG checked as XML)
  libexpat1-dev
  # backend: personal deadline calendar feeds (iCalendar)
  libical-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev wrk
  xvfb xauth dbus dbus-x11 webkit2gtk-driver chromium
  notification-daemon libnotify-bin
  fonts-dejavu-core python3
  # the court record packet test checks its PDF structure
  qpdf
  # interface toolchain
  nodejs npm
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# One dpkg-query for the whole list: on a busy machine fifty separate queries took over ten
# seconds of every `make run`. Packages dpkg has never heard of are simply absent from its answer.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF -- "$p" <<< "$installed" || missing+=("$p")
done

# The machine's own Node.js (newer than Debian's) counts as present.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs|npm) ;; *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if [ "${#missing[@]}" -eq 0 ]; then
  echo "system packages: all present"
  exit 0
fi

echo "system packages: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "system packages: done"
