#!/usr/bin/env bash
# The smoke run as a person would start the program: builds it, starts it on
# sample.xlsx in a virtual X display (1366 x 768) and keeps a screenshot in
# screenshot.png beside this script. Needs xvfb, xdotool, x11-apps and
# netpbm (apt-get install xvfb xdotool x11-apps netpbm); CI does not run it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build=${BUILD_DIR:-$root/build/release}
cmake --build "$build" --target gridmere >/dev/null
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cat > "$home/shot.sh" <<SHOT
#!/usr/bin/env bash
"$build/gridmere" "$here/sample.xlsx" &
pid=\$!
# Wait for the main window; no window manager maximises it, so it is sized here.
win=
for i in \$(seq 50); do
  win=\$(xdotool search --name " - Gridmere" 2>/dev/null | tail -1)
  [ -n "\$win" ] && break
  sleep 0.2
done
xdotool windowmove "\$win" 0 0 windowsize "\$win" 1366 768
sleep 2
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$here/screenshot.png"
kill \$pid
SHOT
chmod +x "$home/shot.sh"
HOME="$home" XDG_DATA_HOME="$home/data" xvfb-run -a -s "-screen 0 1366x768x24" "$home/shot.sh"
echo "$here/screenshot.png"
