#!/usr/bin/env bash
# Runs one fuzz target for a number of minutes, seeded from the test data
# that matches it:  fuzz/run.sh Xlsx 30
# Needs the fuzz build: cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
#   -DGM_BUILD_FUZZ=ON -DGM_BUILD_TESTS=OFF -DGM_BUILD_BENCH=OFF && cmake --build build/fuzz
# New inputs collect in build/fuzz/corpus/TARGET; inputs that crash, hang or
# break the check land in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh TARGET MINUTES [libFuzzer options...]" >&2
  echo "targets: $(cd fuzz && ls *Fuzz.cpp | sed 's/Fuzz\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target=$1 minutes=$2
shift 2
build=${BUILD_DIR:-build/fuzz}
program=$build/fuzz/gm_fuzz_$target
[ -x "$program" ] || { echo "no $program: build the fuzz targets first" >&2; exit 2; }
data=tests/data
case $target in
  FormulaText) seeds=(fuzz/seeds/FormulaText) ;;
  NumberFormat) seeds=() ;;
  Csv) seeds=("$data/csv") ;;
  Xlsx) seeds=("$data/xlsx" "$data/ole" "$data/app") ;;
  Xls) seeds=("$data/xls" "$data/ole") ;;
  Native) seeds=() ;;
  Ods) seeds=("$data/ods") ;;
  XmlSpreadsheet | XmlSpreadsheetClipboard) seeds=("$data/xmlss") ;;
  NativeClipboard) seeds=("$data/clipboard") ;;
  XlsxSheet | XlsxStyles | XlsxDrawing | XlsxComments | XlsxVml | XlsxConditionalFormats) seeds=() ;;
  CompoundFile) seeds=("$data/ole" "$data/xls") ;;
  Encryption) seeds=() ;;
  *) echo "no seeds known for $target" >&2; seeds=() ;;
esac
corpus=$build/corpus/$target
findings=$build/findings
mkdir -p "$corpus" "$findings"
# Number-format codes come from the rendering table, one code a file.
if [ "$target" = NumberFormat ]; then
  tail -n +2 "$data/numfmt/expected.tsv" | cut -f3 | sort -u | awk -v dir="$corpus" \
    '{ file = sprintf("%s/code-%04d", dir, NR); printf "%s", $0 > file; close(file) }'
fi
# The part targets start from the parts of the XLSX files in the test data,
# one part a file (the conditional-format target from the rules of sheets).
case $target in
  XlsxSheet) part='xl/worksheets/[^/]*\.xml' ;;
  XlsxStyles) part='xl/styles\.xml' ;;
  XlsxDrawing) part='xl/drawings/[^/]*\.xml' ;;
  XlsxComments) part='xl/comments[^/]*\.xml' ;;
  XlsxVml) part='xl/drawings/[^/]*\.vml' ;;
  XlsxConditionalFormats) part='cf' ;;
  *) part= ;;
esac
if [ -n "$part" ]; then
  python3 - "$data" "$corpus" "$part" <<'PY'
import hashlib, os, re, sys, zipfile
data, corpus, part = sys.argv[1:]
def keep(blob):
    with open(os.path.join(corpus, 'part-' + hashlib.sha1(blob).hexdigest()[:16]), 'wb') as out:
        out.write(blob)
for folder, _, files in os.walk(data):
    for name in files:
        if not name.endswith(('.xlsx', '.xlsm', '.xltx')):
            continue
        try:
            package = zipfile.ZipFile(os.path.join(folder, name))
        except Exception:
            continue
        for entry in package.namelist():
            try:
                if part == 'cf':
                    if re.fullmatch(r'xl/worksheets/[^/]*\.xml', entry):
                        sheet = package.read(entry)
                        rules = re.findall(rb'<conditionalFormatting.*?</conditionalFormatting>', sheet, re.S)
                        rules += re.findall(rb'<extLst>.*?</extLst>', sheet, re.S)
                        if rules:
                            keep(b''.join(rules))
                elif re.fullmatch(part, entry):
                    keep(package.read(entry))
            except Exception:
                pass
PY
fi
# The target writes the known workbook in its own format as one more seed.
export GM_FUZZ_SEED_DIR=$corpus
export QT_QPA_PLATFORM=offscreen
# GCC 12's std::stable_sort frees its temporary buffer with free() after a
# nothrow operator new, which AddressSanitizer reports as a mismatch.
export ASAN_OPTIONS=${ASAN_OPTIONS:-alloc_dealloc_mismatch=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$program" -max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$findings/$target-" "$@" "$corpus" "${seeds[@]}"
