#!/usr/bin/env bash
# Drives zentil-view headless through a script of synthetic key and mouse
# events on the sample world and checks where the character ends up and what
# the screenshots show; a shot must be the frame the library draws for the
# state the viewer prints with it (zentil_view_reference draws that frame).
set -euo pipefail
view=$1 compare=$2 reference=$3 assets=$4 work=$5
rm -rf "$work" && mkdir -p "$work" && cd "$work"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}

# On the village square: walk right until the signpost (a hit-all cell)
# stops the character; toggle the overlay, the colour key and the priority
# pass; then try the garden fence from above (hit-up) and from the left
# (hit-left), walk in through its gate, and drag the view.
script="place:16,17 wait:1 shot:start.png hold:Right:120 shot:walked.png
  tap:H wait:1 shot:hits.png tap:H tap:K wait:1 shot:keyed.png tap:K tap:P wait:1 shot:nopriority.png tap:P
  place:13,21 hold:Down:40 shot:fence-up.png
  place:11,24 hold:Right:40 shot:fence-left.png
  place:16,21 hold:Down:8 shot:gate.png
  drag:-96:-64 wait:1 shot:dragged.png quit"
"$view" --script "$script" > log.txt
# Shots taken before any frame has drawn what the commands before them did:
# the very first frame, a place in the shot's own frame, a wait of none.
for script in "shot:first.png" "wait:1 place:5,5 shot:moved.png" "wait:0 shot:wait0.png" \
  "tap:H place:20,20 shot:placed-hits.png" "tap:K tap:P place:30,12 shot:placed-keyed.png"; do
  "$view" --script "$script" >> log.txt
done
cat log.txt

fail() { echo "FAIL: $*"; exit 1; }
state() { grep "^shot $1 " log.txt | sed 's/^shot [^ ]* //'; }
hero() { state "$1" | awk '{print $2}'; }

[ "$(hero start.png)" = 16,17 ] || fail "the character did not start on 16,17"
[ "$(hero walked.png)" = 22,17 ] || fail "the signpost at 23,17 did not stop the character: $(hero walked.png)"
[ "$(hero fence-up.png)" = 13,21 ] || fail "the fence along the top of 13,22 did not stop the character"
[ "$(hero fence-left.png)" = 11,24 ] || fail "the fence along the left of 12,24 did not stop the character"
[ "$(hero gate.png)" = 16,22 ] || fail "the garden gate did not let the character through"
state walked.png | grep -q 'hits 0 keyed 0 priority 1' || fail "wrong toggles after walking"
state hits.png | grep -q 'hits 1 keyed 0 priority 1' || fail "H did not switch the overlay on"
state keyed.png | grep -q 'hits 0 keyed 1 priority 1' || fail "K did not switch the colour key on"
state nopriority.png | grep -q 'hits 0 keyed 0 priority 0' || fail "P did not switch the priority pass off"
[ "$(state dragged.png | awk '{print $4}')" != "$(state gate.png | awk '{print $4}')" ] || fail "the drag did not scroll"

differ() { "$compare" "$1" "$2" | awk '{print $2}'; }
[ "$(differ start.png walked.png)" -gt 0 ] || fail "walking changed nothing on the screen"
read -r _ n _ red < <("$compare" walked.png hits.png)
[ "$n" -gt 0 ] && [ "$red" = 1 ] || fail "the overlay should only raise red in some pixels (differ $n, red-only $red)"
[ "$(differ walked.png keyed.png)" -gt 0 ] || fail "the colour key changed nothing"
[ "$(differ walked.png nopriority.png)" -gt 0 ] || fail "switching off the priority pass changed nothing"

# R sets the character spinning about its centre and, pressed again, stops
# it upright.
"$view" --script "place:16,17 wait:1 shot:still.png tap:R wait:15 shot:spun.png tap:R wait:1 shot:stopped.png" \
  >> log.txt
[ "$(differ still.png spun.png)" -gt 0 ] || fail "R did not set the character spinning"
[ "$(differ still.png stopped.png)" = 0 ] || fail "R again did not stop the character upright"

# The character of these shots stands as placed, facing down.
as_drawn() {
  local hero scroll hits keyed priority
  read -r hero scroll hits keyed priority < <(state "$1" | awk '{print $2, $4, $6, $8, $10}')
  "$reference" "$assets/world.map" "$assets/lower.bmp" "$assets/upper.bmp" "$assets/characters.bmp" \
    "$hero" "$scroll" "$hits" "$keyed" "$priority" "drawn-$1"
  [ "$(differ "$1" "drawn-$1")" = 0 ] || fail "$1 is not the frame drawn for its state: $(state "$1")"
}
for shot in start.png first.png moved.png wait0.png placed-hits.png placed-keyed.png; do as_drawn "$shot"; done
echo "viewer ok"
