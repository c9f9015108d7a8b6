#!/usr/bin/env bash
# Installs the Debian packages Gridmere needs to build, test and run.
# As root it installs what is missing with apt-get; otherwise it prints the
# apt-get line to run and stops.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-svg-dev libqt6svg6-dev libgl1-mesa-dev qt6-qpa-plugins
  zlib1g-dev libdeflate-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The printing tests read their PDF pages back with poppler's tools.
  poppler-utils
  fonts-dejavu-core locales
  # Metric twins of Arial and Calibri, the fonts most workbooks name: rows
  # and text then measure as in the programs that wrote the files.
  fonts-liberation2 fonts-crosextra-carlito
  qt6-translations-l10n
  # scripts/structure-figures.sh measures functions with it.
  universal-ctags
)

# The formula and file tests run once more under the Russian locale (the
# users' one); the C library needs its data for that locale to follow it.
RUSSIAN_LOCALE="ru_RU.UTF-8"
has_russian_locale() { locale -a 2>/dev/null | grep -qiE '^ru_RU\.utf-?8$'; }
ensure_russian_locale() {
  has_russian_locale && return 0
  if [ "$(id -u)" -ne 0 ]; then
    # The tests still set the program's own locale; only the C library's
    # number reading stays untried.
    echo "Locale $RUSSIAN_LOCALE is not generated; as root run:" >&2
    echo "  echo '$RUSSIAN_LOCALE UTF-8' >> /etc/locale.gen && locale-gen" >&2
    return 0
  fi
  grep -qx "$RUSSIAN_LOCALE UTF-8" /etc/locale.gen 2>/dev/null || echo "$RUSSIAN_LOCALE UTF-8" >> /etc/locale.gen
  locale-gen >/dev/null
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_russian_locale
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
ensure_russian_locale
