#!/usr/bin/env bash
# The hero's motion as the runner's frames show it, beside the trace of each tick:
# - walking: Test with Right held, at full speed from tick 20 to 60; each boot on the ground (the
#   boots' brown in the row where the feet meet the ground) holds its spot in the world within 1 px
#   a tick over its stance;
# - jumping off the rope into the beam's underside on the swing keys (ticks 690-702, the head bumped
#   at 697): the hat lies over the boots in every frame, nothing is drawn upside down;
# - the defeat on Test with no lives left (the keys of runner_combat_defeat.sh, grown the same way):
#   from the fatal hit until the body rests, on every tick on the ground the torso (the shirt's
#   middle, from the position) moves at most 8 px from the tick before: a body that comes down face
#   down rolls over onto its back, and does not leap across itself in one tick;
# - pushing the wagon (Village 1 from 560,620, Right held, ticks 52-84): shown and measured, not
#   judged. The wagon's geometry sets where the hero stands: the deck box it pushes against ends
#   66 px from the body's middle, the wheels' centres lie 62 from it, and the wheels are drawn in
#   front of the player; so a wheel of 12 px covers the front of a hero pushing it.
# A contact sheet of the frames, with the measured boots, hat, torso and wheel marked, is kept as
# evidence with the numbers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/data_folder.bash"
evidence="$BUILD_DIR/e2e-evidence/runner_hero_motion"
rm -rf "$evidence"
mkdir -p "$evidence"

python3 - "$BUILD_DIR/tools/runner" "$here" "$evidence" <<'PY'
import csv, math, os, subprocess, sys
try:
    from PIL import Image, ImageDraw
except ImportError:
    sys.path.append('/usr/lib/python3/dist-packages')
    from PIL import Image, ImageDraw

runner, here, evidence = sys.argv[1:4]
sys.path.insert(0, here)
from combat_steps import drive, health_drops
from contact_sheet import in_rows, save_sheet

BOOTS, HAT, SHIRT = (78, 44, 20), (118, 66, 26), (56, 100, 224)
WHEEL = {(90, 90, 100), (60, 60, 64), (176, 130, 80), (214, 170, 110)}  # rim, hub, spokes
failures, report, cells = [], [], {}


def play(name, ticks, args, pngs):
    """Runs the runner with a trace and the frames of the given ticks; returns the rows by tick."""
    pngs = list(pngs)
    command = [runner, 'data', str(ticks), '--trace', f'{name}.csv', *args]
    for t in pngs:
        command += ['--png', f'{t}:{name}-{t}.png']
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return {int(r['tick']): r for r in csv.DictReader(open(f'{name}.csv'))}


def frame(name, t):
    with Image.open(f'{name}-{t}.png') as image:
        return image.convert('RGB')


def at(r):
    """The player's drawn position on the frame."""
    return int(float(r['x'])) - int(r['scrollX']), int(float(r['y'])) - int(r['scrollY'])


def like(pixel, colours):
    """One of the colours, within 2 of each channel (a stage's fade-in leaves them a shade darker)."""
    return any(max(abs(a - b) for a, b in zip(pixel, colour)) <= 2 for colour in colours)


def middle(rgb, centre, reach, colours):
    """The middle of the pixels of the colours within reach of centre, and their count."""
    (cx, cy), p = centre, rgb.load()
    w, h = rgb.size
    found = [(x, y) for y in range(max(0, cy - reach), min(h, cy + reach + 1))
             for x in range(max(0, cx - reach), min(w, cx + reach + 1)) if like(p[x, y], colours)]
    if not found:
        return None, 0
    return (sum(x for x, _ in found) / len(found), sum(y for _, y in found) / len(found)), len(found)


def cell(rgb, r, label, marks=(), span=(40, 40, 40, 32)):
    """A crop round the player, 3x, labelled, for the contact sheet's row of its case (the label's
    first word); marks are (x, y, colour) on the frame."""
    px, py = at(r)
    left, up, right, down = span
    c = rgb.crop((px - left, py - up, px + right, py + down))
    c = c.resize((c.width * 3, c.height * 3), Image.NEAREST)
    d = ImageDraw.Draw(c)
    for x, y, colour in marks:
        mx, my = (x - px + left) * 3 + 1, (y - py + up) * 3 + 1
        d.ellipse((mx - 4, my - 4, mx + 4, my + 4), outline=colour)
    d.text((3, 3), label, fill=(255, 255, 0))
    cells.setdefault(label.split()[0], []).append(c)


# ---- Walking ----
with open('right.keys', 'w') as keys:
    keys.write('1-100 77\n')
rows = play('walk', 70, ['--stage', 'Test', '--keys', 'right.keys'], range(20, 61))
open_stances, stances = [], []
for t in range(20, 61):
    r = rows[t]
    rgb, (px, py) = frame('walk', t), at(rows[t])
    p, ground = rgb.load(), py + 15
    runs, first = [], None
    for x in range(px - 24, px + 26):
        lit = like(p[x, ground], {BOOTS})
        if lit and first is None:
            first = x
        if not lit and first is not None:
            runs.append((first + x - 1) / 2 + int(r['scrollX']))
            first = None
    nxt = []
    for spot in runs:
        near = [s for s in open_stances if abs(s[-1][1] - spot) <= 4]
        if near:
            s = min(near, key=lambda s: abs(s[-1][1] - spot))
            open_stances.remove(s)
            s.append((t, spot))
            nxt.append(s)
        else:
            nxt.append([(t, spot)])
    stances += open_stances
    open_stances = nxt
    if 27 <= t <= 38:
        cell(rgb, r, f'walk {t} x{float(r["x"]):.1f}',
             [(s - int(r['scrollX']), ground, (255, 0, 0)) for s in runs])
held = [s for s in stances if s[0][0] > 20 and len(s) >= 2]
for s in held:
    drift = abs(s[-1][1] - s[0][1]) / (s[-1][0] - s[0][0])
    report.append(f'walk: a boot down from tick {s[0][0]} to {s[-1][0]} at world x {s[0][1]} to {s[-1][1]}, '
                  f'{drift:.2f} px a tick')
    if drift > 1.0:
        failures.append(f'walk: the boot down from tick {s[0][0]} slides {drift:.2f} px a tick')
if len(held) < 4:
    failures.append(f'walk: only {len(held)} whole stances of a boot seen')

# ---- Jumping off the rope into the beam ----
rows = play('swing', 705, ['--stage', 'Test', '--keys', f'{here}/swing_test_stage.keys'], range(690, 703))
for t in range(690, 703):
    r, rgb = rows[t], frame('swing', t)
    hat, _ = middle(rgb, at(r), 30, {HAT})
    boots, _ = middle(rgb, at(r), 30, {BOOTS})
    note = f'swing {t} {r["state"]} angle {float(r["angle"]) % 256:g} top {r["contactTop"]}'
    if hat and boots:
        note += f' hat {hat[1] - boots[1]:+.1f} px from the boots'
        if hat[1] >= boots[1]:
            failures.append(f'swing {t}: drawn upside down (the hat {hat[1] - boots[1]:+.1f} px under the boots)')
    else:
        failures.append(f'swing {t}: hat or boots not found')
    report.append(note)
    cell(rgb, r, f'swing {t} a{float(r["angle"]) % 256:g}',
         [(hat[0], hat[1], (255, 0, 0)), (boots[0], boots[1], (0, 255, 0))] if hat and boots else [])

# ---- The defeat ----
def wait_for_hit(rows, t, presses):
    hit = next(iter(health_drops(rows, t + 1)), None)
    if hit is None or hit - t > 200:
        sys.exit(f'FAIL: standing in the candle from tick {t}, no hit within 200 ticks (hit at {hit})')
    return hit + 1

rows, _, _ = drive(runner, 2000, (-6, 6), wait_for_hit, lives=0)
os.replace('keys.txt', 'defeat.keys')
fatal = next((t for t in health_drops(rows) if rows[t]['health'] == '0'), None)
if fatal is None:
    sys.exit('FAIL: the player was never defeated')
rest = next((t for t in range(fatal + 20, len(rows)) if rows[t]['state'] == 'defeatedFall' and
             rows[t]['groundContact'] != '0' and float(rows[t]['vx']) == 0 and float(rows[t]['vy']) == 0), None)
if rest is None:
    sys.exit('FAIL: the defeated body never came to rest')
rows = play('defeat', rest + 25, ['--stage', 'Test', '--lives', '0', '--keys', 'defeat.keys', '--watch', 'Player'],
            range(fatal, rest + 25))
# Where the body turns over: the tumble's picture for the other facing (37 right, 38 left).
turns = [t for t in range(fatal + 1, rest + 25) if rows[t]['Player.anim'] in ('37', '38') and
         rows[t - 1]['Player.anim'] in ('37', '38') and rows[t]['Player.anim'] != rows[t - 1]['Player.anim']]
report.append(f'defeat: fatal hit at tick {fatal}, at rest from {rest}, facing turned at {turns}')
shown = {t for turn in turns for t in range(turn - 8, turn + 8)}
last, grounded = None, 0
for t in range(fatal, rest + 25):
    r, rgb = rows[t], frame('defeat', t)
    px, py = at(r)
    torso, _ = middle(rgb, (px, py), 28, {SHIRT})
    if torso is None:
        failures.append(f'defeat {t}: no torso drawn')
        continue
    torso = (torso[0] - px, torso[1] - py)
    moved = math.dist(torso, last) if last else 0.0
    ground = r['groundContact'] != '0'
    if ground and last:
        grounded += 1
        if moved > 8:
            failures.append(f'defeat {t}: the torso leaps {moved:.1f} px on the ground')
    report.append(f'defeat {t} ground {int(ground)} torso {torso[0]:+.1f},{torso[1]:+.1f} moved {moved:.1f}')
    if t in shown:
        cell(rgb, r, f'defeat {t} g{int(ground)} {moved:.0f}px', [(torso[0] + px, torso[1] + py, (255, 0, 0))])
    last = torso
if grounded < 20:
    failures.append(f'defeat: only {grounded} ticks on the ground measured')

# ---- Pushing the wagon: measured, not judged ----
rows = play('wagon', 90, ['--stage', 'Village 1', '--start-at', '560,620', '--keys', 'right.keys',
                          '--watch', 'Wagon:2'], range(52, 85, 4))
for t in range(52, 85, 4):
    r, rgb = rows[t], frame('wagon', t)
    px, py = at(r)
    pixels = rgb.load()
    covered = sum(like(pixels[x, y], WHEEL) for x in range(px - 7, px + 8) for y in range(py - 16, py + 16))
    wheel = float(r['Wagon:2.x']) - float(r['x'])
    report.append(f'wagon {t}: the left wheel\'s centre {wheel:.1f} px ahead of the hero, '
                  f'{covered} wheel pixels in the hero\'s box (15 x 32)')
    cell(rgb, r, f'wagon {t} +{wheel:.0f}', [(px + wheel, py + 4, (255, 0, 0))], span=(40, 40, 80, 32))

# A row of 8 cells at most, each case from a row of its own.
save_sheet([line for case in cells.values() for line in in_rows(case, 8)], f'{evidence}/contact_sheet.png')
open(f'{evidence}/measured.txt', 'w').write('\n'.join(report) + '\n')
if failures:
    print('\n'.join(failures[:30]))
    sys.exit(f'FAIL: {len(failures)} checks')
print('\n'.join(n for n in report if n.startswith('wagon')))
PY
echo "runner hero motion: ok"
