#!/usr/bin/env bash
# Fails when a source includes a header from a folder that stands above its
# own in the layering order below (the order of DESIGN.md's layout): a lower
# folder that must reach a higher one declares an interface instead.
#
# Each line gives a folder and its level; a file belongs to the longest
# folder that prefixes its path. Folders of one level may include each other
# (the document core, its undo history and its editing engine are one layer:
# the workbook owns its history and every undo command restores the
# workbook; the worksheet's insert, delete and move run the engine, whose
# undo commands replay it).
set -euo pipefail
cd "$(dirname "$0")/.."

levels='
platform 0
platform/widgets 1
spreadsheet/model/base 2
spreadsheet/model/storage 3
spreadsheet/model/references 4
spreadsheet/model/numberformat 5
spreadsheet/model/styles 6
spreadsheet/model/protection 7
spreadsheet/model/print 8
spreadsheet/model/conditional 9
spreadsheet/model 10
spreadsheet/model/history 10
spreadsheet/model/editing 10
spreadsheet/model/io 11
spreadsheet/formulas 12
spreadsheet/functions 13
spreadsheet/formats/xml 14
spreadsheet/formats/zip 15
spreadsheet/formats/crypto 16
spreadsheet/formats/cfb 16
spreadsheet/formats 17
spreadsheet/formats/xlsx 18
spreadsheet/formats/xls 19
spreadsheet/formats/ods 19
spreadsheet/formats/text 20
spreadsheet/view 21
spreadsheet/view/widgets 22
spreadsheet/printing 23
spreadsheet/printing/widgets 24
spreadsheet/actions 25
spreadsheet/dialogs 25
app 26
'

git ls-files -- 'platform/*.h' 'platform/*.cpp' 'spreadsheet/*.h' 'spreadsheet/*.cpp' 'app/*.h' 'app/*.cpp' |
  xargs grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' |
  awk -v levels="$levels" '
    BEGIN {
      n = split(levels, lines, "\n")
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") == 2) level[f[1]] = f[2]
    }
    function levelOf(path,   dir) {
      dir = path
      while (sub(/\/[^\/]*$/, "", dir)) if (dir in level) return level[dir]
      return -1
    }
    {
      split($0, parts, ":"); file = parts[1]; line = parts[2]
      match($0, /"[^"]+"/); header = substr($0, RSTART + 1, RLENGTH - 2)
      from = levelOf(file); to = levelOf(header)
      if (from < 0 || to < 0) next
      if (to > from) { printf "%s:%s: includes %s from a higher folder\n", file, line, header; bad++ }
    }
    END { if (bad) { printf "%d includes run upwards\n", bad; exit 1 } }'
