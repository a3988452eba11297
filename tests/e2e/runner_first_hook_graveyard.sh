#!/usr/bin/env bash
# The first thing the Graveyard's rope holds lies within a throw from the ground: the beam's thick
# left end, whose underside (y 1312) hangs over the start's flat (x 336-432) a few steps right of the
# sign that teaches the throw. Thrown from the ground, the whip hooks it (whip state 4, the tip on
# that underside): straight up from under it, and up and right from the player's own start.
set -euo pipefail
source "$(dirname "$0")/data_folder.bash"

python3 - "$BUILD_DIR/tools/runner" <<'EOF'
import csv, subprocess, sys

runner = sys.argv[1]
LEFT, RIGHT, UNDERSIDE = 336, 432, 1312
UP, RIGHT_KEY, GRAPPLE = 72, 77, 18
# name, extra runner arguments, keys held over ticks 100-112 with the grapple tapped at 102-104
CASES = [
    ('up from under it', ['--start-at', '384,1392'], [UP]),
    ('up and right from the start', [], [UP, RIGHT_KEY]),
]
failures = []
for name, args, held in CASES:
    with open('keys.txt', 'w') as keys:
        keys.writelines(f'100-112 {k}\n' for k in held)
        keys.write(f'102-104 {GRAPPLE}\n')
    subprocess.run([runner, 'data', '160', '--stage', 'Graveyard', '--keys', 'keys.txt', '--trace', 'trace.csv',
                    *args], check=True, stdout=subprocess.DEVNULL)
    rows = list(csv.DictReader(open('trace.csv')))
    thrown = rows[101]
    if thrown['state'] != 'normal' or int(thrown['groundContact']) == 0:
        failures.append(f'{name}: the player is not standing on the ground when it throws: {thrown}')
        continue
    hooked = next((r for r in rows[100:] if r['whipState'] == '4'), None)
    if hooked is None:
        failures.append(f"{name}: the whip never hooked; the tip at its highest: "
                        f"{min(float(r['tipY']) for r in rows[100:]):.0f}")
        continue
    tip = (float(hooked['tipX']), float(hooked['tipY']))
    print(f"{name}: hooked at tick {hooked['tick']}, the tip at ({tip[0]:.0f}, {tip[1]:.0f}), "
          f"thrown from ({float(thrown['x']):.0f}, {float(thrown['y']):.0f})")
    if not (LEFT <= tip[0] < RIGHT and UNDERSIDE - 2 <= tip[1] <= UNDERSIDE + 2):
        failures.append(f'{name}: hooked at {tip}, not on the underside of the beam\'s end')

if failures:
    print('\n'.join(failures))
    sys.exit(f'FAIL: {len(failures)} checks')
EOF
echo "runner, the Graveyard's first hook from the ground: ok"
