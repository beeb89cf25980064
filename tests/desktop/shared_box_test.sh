#!/usr/bin/env bash
# Two games launched together on one settings box: both counter steps survive.
# usage: shared_box_test.sh REPLAY
set -euo pipefail
replay=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-sharedbox-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for round in 1 2 3; do
  "$replay" --frames 140 --settings "$work/s" --size 240x160 > "$work/a.log" 2>&1 &
  a=$!
  "$replay" --frames 140 --settings "$work/s" --size 240x160 > "$work/b.log" 2>&1 &
  b=$!
  wait $a || fail "first run, round $round: $(cat "$work/a.log")"
  wait $b || fail "second run, round $round: $(cat "$work/b.log")"
  python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/s/settings.json" || fail "box not valid JSON"
  got=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["ratingData"], d["showratingspopup"])' "$work/s/settings.json")
  case $round in
    1) [ "$got" = "2 False" ] || fail "after two launches: $got" ;;
    *) [ "$got" = "2 True" ] || fail "after $((round * 2)) launches: $got" ;;
  esac
done
echo "ok"
