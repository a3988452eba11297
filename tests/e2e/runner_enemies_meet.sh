#!/usr/bin/env bash
# Enemies that meet leave each other be: runs in which enemies walk, chase or shoot into each other
# away from the player, every enemy and gimmick watched (hit points per tick, per instance), and
# none of them loses hit points but to the player's own hits. The cases:
#   the Test stage with the player parked at (2000, 600): the Froacker walker walks into Chuck;
#   Village 1 with the player parked at (1750, 600): the walker walks into the CandleHead at 1616;
#   the playthrough's road from the first tick to the boss arena (4584): the CandleHead at 2784 and
#     Larry at 2800 stand side by side, and a wagon rolls into the CandleHead at 1300;
#   the Graveyard: the whip thrown left from the start hooks Larry and the player zips to it; the
#     whip's hit (the one hit point the case allows) sends Larry chasing through Audrey, whose shots
#     fly into it.
# No enemy is vanquished in any of them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/data_folder.bash"
bash "$here/runner_playthrough.sh" --road road.keys

python3 - "$BUILD_DIR/tools/runner" <<'EOF'
import csv, subprocess, sys

runner = sys.argv[1]
TYPES = ['Froacker', 'Audrey', 'AudreyShot', 'CandleHead', 'BasicEnemy', 'Byu', 'Orb', 'Draven', 'YardSlayer',
         'Projectile', 'HaystackKing', 'Corn', 'Wagon', 'BreakWall']
INSTANCES = 12

with open('larry.keys', 'w') as keys:
    keys.write('100-104 75\n101-103 18\n130-132 30\n')  # Left and grapple: the throw; attack: the zip

# name, runner arguments, ticks, {(stage, instance): hit-point drops the player's own hits make}
CASES = [
    ('Test, the walker into Chuck', ['--stage', 'Test', '--start-at', '2000,600'], 700, {}),
    ('Village 1, the walker into a candle', ['--stage', 'Village 1', '--start-at', '1750,600'], 700, {}),
    ('the road to the arena', ['--keys', 'road.keys'], 4584, {}),
    ('Graveyard, Larry chasing through Audrey', ['--stage', 'Graveyard', '--keys', 'larry.keys'], 1200,
     {('Graveyard', 'Froacker:1'): 1}),
]

failures = []
for name, args, ticks, struck in CASES:
    watches = [f'{t}:{i}' for t in TYPES for i in range(INSTANCES)]
    command = [runner, 'data', str(ticks), '--trace', 'trace.csv', *args]
    for w in watches:
        command += ['--watch', w]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    rows = list(csv.DictReader(open('trace.csv')))
    for t in TYPES:
        most = max(int(r[f'{t}:0.count']) for r in rows)
        if most > INSTANCES:
            sys.exit(f'FAIL: {name}: {most} live {t} instances, {INSTANCES} watched')

    drops, notes = {}, []
    for w in watches:
        before = None
        for r in rows:
            alive = r[f'{w}.alive'] == '1' and r[f'{w}.hp'] != ''
            if before and alive and before['stage'] == r['stage']:
                old, new = float(before[f'{w}.hp']), float(r[f'{w}.hp'])
                if new < old:
                    drops[(r['stage'], w)] = drops.get((r['stage'], w), 0) + 1
                    notes.append(f"{w} at tick {r['tick']} ({r['stage']}): {old:g} -> {new:g} at "
                                 f"({float(r[f'{w}.x']):.0f}, {float(r[f'{w}.y']):.0f}), the player at "
                                 f"({float(r['x'] or 'nan'):.0f}, {float(r['y'] or 'nan'):.0f})")
            # A wall broken goes at once: it is seen leaving, not losing its one hit point.
            if w.startswith('BreakWall') and before and before['stage'] == r['stage'] and \
                    before[f'{w}.alive'] == '1' and not alive:
                drops[(r['stage'], w)] = drops.get((r['stage'], w), 0) + 1
                notes.append(f"{w} broken at tick {r['tick']} ({r['stage']})")
            before = r if alive else None
    vanquished = max(int(r['vanquished']) for r in rows)
    print(f'{name}: hit points lost {drops or "by none"}, vanquished {vanquished}')
    if drops != struck:
        failures.append(f'{name}: hit points lost {drops}, the player\'s hits make {struck}:\n    ' +
                        '\n    '.join(notes))
    if vanquished:
        failures.append(f'{name}: {vanquished} vanquished')

if failures:
    print('\n'.join(failures))
    sys.exit(f'FAIL: {len(failures)} checks')
EOF
echo "runner, enemies that meet: ok"
