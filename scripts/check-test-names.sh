#!/usr/bin/env bash
# Fails when two files of one test program define a free function of the
# same name. The sanitizer build compiles each test program as one unit, and
# there such functions become overloads of each other: a call may then pick
# the other file's function without a word from the compiler.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
while IFS= read -r dir; do
  # Definitions start in the first column; declarations end in ';'.
  found=$(awk '
    FNR == 1 { file = FILENAME; sub(".*/", "", file) }
    /^[A-Za-z_]/ && !/;[ \t]*$/ && !/^(TEST|TEST_F|TEST_P|INSTANTIATE_TEST_SUITE_P|namespace|using|typedef|struct|class|enum|template|#)/ {
      line = $0
      sub(/\(.*/, "", line)
      n = split(line, words, /[ \t*&]+/)
      name = words[n]
      if (n < 2 || name !~ /^[A-Za-z_][A-Za-z0-9_]*$/ || name == "PrintTo" || name == "operator")
        next
      if (!((name, file) in seen)) {
        seen[name, file] = 1
        files[name] = files[name] " " file
        count[name]++
      }
    }
    END { for (name in count) if (count[name] > 1) print name ":" files[name] }
  ' "$dir"/*.cpp)
  if [ -n "$found" ]; then
    while IFS= read -r line; do
      echo "${dir#tests/}: $line" >&2
    done <<< "$found"
    status=1
  fi
done < <(find tests -name '*.cpp' -not -path 'tests/support/*' -printf '%h\n' | sort -u)
exit $status
