#!/usr/bin/env bash
# Makes the object fixtures: source.xlsx (written by make_source.py with the
# Python standard library: a picture, a shape and a comment on each of two
# sheets), then LibreOffice's own XLSX and ODS of it. Needs python3 and
# LibreOffice; the tests only read the files made here.
set -euo pipefail
cd "$(dirname "$0")"
python3 make_source.py source.xlsx
tmp=$(mktemp -d)
soffice -env:UserInstallation=file://$tmp/profile --headless --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$tmp" source.xlsx >/dev/null
soffice -env:UserInstallation=file://$tmp/profile --headless --convert-to ods --outdir "$tmp" source.xlsx >/dev/null
cp "$tmp/source.xlsx" libreoffice.xlsx
cp "$tmp/source.ods" ../../ods/objects.libreoffice.ods
rm -rf "$tmp"
# ours.xlsx is one of Gridmere's own files with objects of every kind (see
# check_ours_with_libreoffice.sh); LibreOffice's ODS of it has gradients,
# picture fills, rotation, hyperlinks and text boxes.
tmp=$(mktemp -d)
soffice -env:UserInstallation=file://$tmp/profile --headless --convert-to ods --outdir "$tmp" ours.xlsx >/dev/null
cp "$tmp/ours.ods" ../../ods/objects-rich.libreoffice.ods
rm -rf "$tmp"
