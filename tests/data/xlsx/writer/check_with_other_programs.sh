#!/bin/sh
# Hands files written by Gridmere's XLSX writer to independent programs and
# records what they read. Not run by CI: run it after changing the writer,
# check the output and commit it.
#
#   GM_XLSX_EXPORT_DIR=out build/release/gm_test_spreadsheet_formats_xlsx \
#       --gtest_filter='*WritesFilesForOtherPrograms*'
#   tests/data/xlsx/writer/check_with_other_programs.sh out
#
# Needs: LibreOffice (headless), xmllint, unzip, python3-openpyxl,
# python3-msoffcrypto-tool (Debian packages).
set -e
src=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cp "$src"/values.xlsx "$src"/rich.xlsx "$src"/encrypted.xlsx "$here"/

# LibreOffice: the values sheet as CSV (UTF-8, comma separated).
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$work" "$here/values.xlsx" >/dev/null 2>&1
cp "$work/values.csv" "$here/values.libreoffice.csv"
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$work" "$here/rich.xlsx" >/dev/null 2>&1
cp "$work/rich.csv" "$here/rich.libreoffice.csv"

{
    echo "== unzip -t"
    for f in values rich; do unzip -tq "$here/$f.xlsx"; done
    echo "== xmllint --noout on every part"
    for f in values rich; do
        mkdir -p "$work/$f" && (cd "$work/$f" && unzip -q "$here/$f.xlsx")
        find "$work/$f" -type f | sort | while read -r part; do
            xmllint --noout "$part" && echo "ok $f:${part#$work/$f/}"
        done
    done
    echo "== msoffcrypto-tool decrypts encrypted.xlsx"
    /usr/bin/python3 - "$here/encrypted.xlsx" "$work/decrypted.xlsx" <<'PY'
import sys, msoffcrypto
with open(sys.argv[1], 'rb') as f:
    office = msoffcrypto.OfficeFile(f)
    office.load_key(password='Пароль 1')
    with open(sys.argv[2], 'wb') as out:
        office.decrypt(out)
print('decrypted', open(sys.argv[2], 'rb').read(2))
PY
    (cd "$work" && unzip -tq decrypted.xlsx)
    echo "== openpyxl"
    /usr/bin/python3 "$here/openpyxl_report.py" "$here/rich.xlsx" "$work/decrypted.xlsx"
} > "$here/other_programs.txt" 2>&1
rm -rf "$work"
cat "$here/other_programs.txt"
