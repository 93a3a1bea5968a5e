#!/bin/sh
# Opens the program on the display, waits for its window and checks in a screenshot that the top
# panel, the side panel and the central panel are drawn in the theme's colours.
# usage: window_smoke.sh <program> <theme> <panel colour> <background colour> [arguments...]
# Exits 77 (skipped) without a display or a screenshot tool.
set -u
program=$1 theme=$2 panel=$3 background=$4
shift 4
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display (run the tests under xvfb-run -a)"; exit 77; }
for tool in import xwininfo; do
  command -v $tool >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done

shot=$(mktemp --suffix=.png)
"$program" --theme "$theme" "$@" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -f "$shot"' EXIT

tries=0
until window=$(xwininfo -name "Tolven Statistics" 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p') &&
      [ -n "$window" ]; do
  tries=$((tries + 1))
  kill -0 $pid 2>/dev/null || { echo "the program ended before its window showed"; exit 1; }
  [ $tries -lt 150 ] || { echo "no window after 15 s"; exit 1; }
  sleep 0.1
done
# Screenshots until the panels show (the first frame may take a while on a busy machine).
check() {  # name x y expected
  got=$(convert "$shot" -format "%[hex:p{$2,$3}]" info: | tr 'A-F' 'a-f' | cut -c1-6)
  if [ "$got" = "$4" ]; then echo "$1 at ($2, $3): #$got"; else
    echo "$1 at ($2, $3) is #$got, not #$4"; status=1; fi
}
tries=0
while :; do
  status=0
  report=$(
    import -window "$window" "$shot" || exit 1
    size=$(identify -format '%wx%h' "$shot")
    [ "$size" = 1320x860 ] || { echo "window is $size, not 1320x860"; status=1; }
    check "top panel" 1100 24 "$panel"
    check "side panel" 200 852 "$panel"
    check "central panel" 1300 850 "$background"
    exit $status
  ) && break
  tries=$((tries + 1))
  [ $tries -lt 100 ] || { echo "$report"; exit 1; }
  sleep 0.1
done
echo "$report"
