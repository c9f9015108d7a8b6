#!/usr/bin/env bash
# Prints figures on the shape of the sources, so that a refactoring can show
# what it changed by running this before and after:
#   - the include-order check (scripts/check-include-order.sh): how many
#     includes run upwards;
#   - source files per folder (platform, spreadsheet/*, app);
#   - functions longer than 80 and than 190 lines, measured with
#     universal-ctags (--fields=+ne gives each definition's first and last
#     line, so braces in strings or comments cannot mislead the count);
#   - places sharing six or more lines: every window of six significant
#     lines is hashed (whitespace folded; blank, comment-only, brace-only and
#     #include lines skipped), and each pair of distinct places whose windows
#     match, followed as long as they go on matching, counts once;
#   - with a build folder: the ten project headers that the most objects
#     include, from the compiler's dependency records (ninja -t deps).
# Usage: scripts/structure-figures.sh [BUILD_DIR]
#   BUILD_DIR is a Ninja build folder of any checkout (its sources are found
#   from its CMakeCache.txt); without it the header figures are left out.
# Needs bash, python3, git and universal-ctags (all from Debian).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [ -n "$build" ]; then
  build=$(cd "$build" && pwd)
fi

# The project's own sources, tracked or new (not ignored) files alike.
sources=$(git ls-files --cached --others --exclude-standard -- \
  'platform/*.h' 'platform/*.cpp' 'spreadsheet/*.h' 'spreadsheet/*.cpp' 'app/*.h' 'app/*.cpp' | sort -u)
sources=$(for f in $sources; do [ -f "$f" ] && echo "$f"; done)

echo "== Include order"
if out=$(scripts/check-include-order.sh 2>&1); then
  echo "0 upward includes"
else
  echo "$out" | grep -c 'from a higher folder' | sed 's/$/ upward includes/'
fi

echo
echo "== Source files per folder (own files, with subfolders)"
echo "$sources" | python3 -c '
import sys, collections
own = collections.Counter(); total = collections.Counter()
for path in sys.stdin.read().split():
    parts = path.split("/")[:-1]
    own["/".join(parts)] += 1
    for i in range(1, len(parts) + 1):
        total["/".join(parts[:i])] += 1
for folder in sorted(total):
    depth = folder.count("/")
    name = "  " * depth + folder.split("/")[-1]
    print(f"{name:<28}{own[folder]:>5}{total[folder]:>6}")
print("all".ljust(33) + f"{sum(own.values()):>6}")
'

echo
echo "== Long functions (universal-ctags)"
echo "$sources" | ctags -L - --languages=C++ --language-force=C++ --kinds-c++=f --fields=+ne -o - 2>/dev/null |
  python3 -c '
import sys, re
lengths = []
for line in sys.stdin:
    start = re.search(r"\tline:(\d+)", line); end = re.search(r"\tend:(\d+)", line)
    if start and end:
        lengths.append(int(end.group(1)) - int(start.group(1)) + 1)
print(f"{len(lengths)} function definitions")
print(f"{sum(n > 80 for n in lengths)} over 80 lines")
print(f"{sum(n > 190 for n in lengths)} over 190 lines")
'

echo
echo "== Places sharing six or more lines"
echo "$sources" | python3 -c '
import sys, re, collections
WINDOW = 6
skip = re.compile(r"^([{}()\[\];,]*|#\s*include.*|//.*|/\*.*|\*.*)$")
windows = collections.defaultdict(list)
for path in sys.stdin.read().split():
    lines = []
    in_comment = False
    for text in open(path, encoding="utf-8", errors="replace"):
        text = " ".join(text.split())
        if in_comment:
            in_comment = "*/" not in text
            continue
        if text.startswith("/*") and "*/" not in text:
            in_comment = True
            continue
        if not skip.match(text):
            lines.append(text)
    for i in range(len(lines) - WINDOW + 1):
        windows[hash("\n".join(lines[i:i + WINDOW]))].append((path, i))
pairs = set()
for places in windows.values():
    for a in range(len(places)):
        for b in range(a + 1, len(places)):
            (fa, ia), (fb, ib) = places[a], places[b]
            if fa == fb and abs(ia - ib) < WINDOW:
                continue  # one run of repeated lines, not two places
            pairs.add((fa, ia, fb, ib))
# A pair that continues the previous window of the same two places is the
# same shared block, longer.
blocks = sum((fa, ia - 1, fb, ib - 1) not in pairs for fa, ia, fb, ib in pairs)
print(f"{blocks} pairs of places share {WINDOW} or more significant lines")
'

if [ -z "$build" ]; then
  exit 0
fi
echo
echo "== Most included project headers (objects of $build)"
root=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
ninja -C "$build" -t deps | python3 -c '
import sys, os, collections
build, root = sys.argv[1], sys.argv[2]
users = collections.Counter()
objects = 0
current = None
for line in sys.stdin:
    if not line.strip():
        continue
    if not line[0].isspace():
        target = line.split(":")[0]
        # The syntax-only unity checks include every source at once.
        current = None if "/unity-check/" in target else target
        objects += current is not None
        continue
    if current is None:
        continue
    path = os.path.normpath(os.path.join(build, line.strip()))
    if path.startswith(root + "/") and not path.startswith(build + "/") and path.endswith(".h"):
        users[os.path.relpath(path, root)] += 1
print(f"{objects} objects")
for header, count in users.most_common(10):
    print(f"{count:>5}  {header}")
' "$build" "$root"
