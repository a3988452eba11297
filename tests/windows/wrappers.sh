#!/usr/bin/env bash
# The Windows tests' own runs, judged with a stand-in for Wine: every function here that runs a
# Windows program to its end (the determinism test's wine_run, the device-loss, pad and audio
# checks' runs, and wine_check_end, with which the window tests end theirs) is driven by a "wine"
# on PATH that ends the program one way a case. The stand-in writes the program's passing output
# first, so only its end can fail the run: a status of 3, a hang, a status of 0 with no exit line,
# a status of 0 with the exit line saying 2, a status of 0 with Wine's account of an unhandled
# exception after an exit line of 0, and a clean end. Only the clean end may pass.
source "$(dirname "$0")/wine-env.sh"
for script in determinism device_loss pad_check audio; do
    source "$(dirname "$0")/$script.sh"
done

stand_in=$WINE_WORK/stand-in
build=$WINE_WORK/stand-in-build
mkdir -p "$stand_in" "$build/tools"
touch "$build/tools/runner.exe" "$build/device_loss_test.exe" "$build/pad_check.exe" "$build/audio_check.exe" \
    "$build/window_test.exe"
cat >"$stand_in/wine" <<'WINE'
#!/usr/bin/env bash
# wine PROGRAM.exe ARGS...: the program's passing output, then the end that STAND_IN_END names.
name=$(basename "$1" .exe)
case $name in
device_loss_test) echo "PASS: 0 failures" ;;
pad_check) echo "40 passed, 0 failed" ;;
audio_check) printf 'device 1\nhalves 40\ncursor 12\ndone\n' >"$2" ;;
esac
exit_line() { printf '%s: exit code %d\r\n' "$name" "$1" >&2; }
case $STAND_IN_END in
returns-3) exit_line 3; exit 3 ;;
hangs) exec sleep 600 ;;
no-line) exit 0 ;;
line-2) exit_line 2; exit 0 ;;
fault)
    exit_line 0
    printf 'wine: Unhandled page fault on read access to 0000000000000000 at address 0000000140001234 (thread 0024), starting debugger...\r\n' >&2
    exit 0
    ;;
clean) exit_line 0; exit 0 ;;
esac
WINE
chmod +x "$stand_in/wine"
# The stand-in comes before the Wine that wine-env.sh may have put on PATH; a hang ends in seconds.
export PATH=$stand_in:$PATH WINE_RUN_TIMEOUT=2

# drive WRAPPER: runs WRAPPER on the stand-in build; its status is the wrapper's own (wine_run's code)
drive()
{
    case $1 in
    wine_run) wine_run "$build" stand-in "the stand-in" "$(wine_path "$WINE_WORK")" 10 ;;
    run_device_loss_test) run_device_loss_test "$build" ;;
    run_pad_check) run_pad_check "$build" ;;
    run_audio_check) run_audio_check stand-in "$build" ;;
    wine_check_end)
        wine "$build/window_test.exe" >"$WINE_WORK/window_test.log" 2>&1 &
        local pid=$!
        wine_check_end "$pid" 20 "$WINE_WORK/window_test.log" window_test "window_test ended by itself with code 0"
        stop_pid "$pid"
        ;;
    esac
}

wrappers=(wine_run run_device_loss_test run_pad_check run_audio_check wine_check_end)
while IFS='|' read -r end what; do
    export STAND_IN_END=$end
    for wrapper in "${wrappers[@]}"; do
        out=$WINE_WORK/$wrapper-$end.out
        # A wrapper passes the run when it notes no failure and returns 0.
        (
            wine_status=0
            drive "$wrapper" || exit 1
            exit $wine_status
        ) >"$out" 2>&1
        passed=$((!$?))
        if [[ $end == clean ]]; then
            wine_check "((passed))" "$wrapper passes a program that $what"
        else
            wine_check "((!passed))" "$wrapper fails a program that $what"
        fi
        grep -E '^(ok|FAIL) - .*(exit code|got) -?[0-9]+\)' "$out" | sed 's/^/    /'
    done
done <<'ENDS'
returns-3|returns 3
hangs|hangs
no-line|returns 0 with no exit line
line-2|returns 0 with its exit line saying 2
fault|returns 0 with Wine's account of an unhandled exception after its exit line of 0
clean|ends cleanly
ENDS
wine_finish
