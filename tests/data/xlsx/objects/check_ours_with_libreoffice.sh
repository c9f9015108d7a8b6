#!/usr/bin/env bash
# Hands an XLSX file with objects written by Gridmere to LibreOffice, which
# reads it and writes its own XLSX; lists what LibreOffice read: per sheet
# each object in z-order with its box in pixels (from the absolute position
# LibreOffice writes) and, for pictures, the picture's size; one line per
# comment. Not run by CI: run it after changing the object writer, check
# the output and commit it.
#
#   GM_XLSX_EXPORT_DIR=out build/release/gm_test_spreadsheet_formats_xlsx \
#       --gtest_filter='*WritesAFileForLibreOffice*'
#   tests/data/xlsx/objects/check_ours_with_libreoffice.sh out/objects.xlsx
#
# Needs: LibreOffice (headless), python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cp "$1" "$work/ours.xlsx"
mkdir "$work/out"
soffice -env:UserInstallation=file://$work/profile --headless --convert-to xlsx:"Calc MS Excel 2007 XML" \
    --outdir "$work/out" "$work/ours.xlsx" >/dev/null 2>&1
python3 "$here/list_objects.py" "$work/out/ours.xlsx" > "$here/ours.libreoffice.txt"
rm -rf "$work"
