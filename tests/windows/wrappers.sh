#!/usr/bin/env bash
# The Windows tests' own runs, judged with a stand-in for Wine: every function here that runs a
# Windows program to its end (the determinism test's wine_run, the device-loss, pad and audio
# checks' runs, and wine_check_end, with which the window tests end theirs) is driven by a "wine"
# on PATH that ends the program one way a case. The stand-in writes the program's passing output
# first, so only its end can fail the run: a status of 3, a hang, a hang that ignores TERM (before
# or after an exit line of 0), a status of 0 with no exit line, a status of 0 with the exit line
# saying 2, a status of 0 with Wine's account of an unhandled exception after an exit line of 0,
# a status of 137 or 139 after an exit line of 0 or of 3, and a clean end. Each wrapper must judge
# the end by wine_exit_code's rules: the code it reports is the case's, and it passes the run only
# when that code is 0. A hang must end within its limit, the KILL's delay and a few seconds.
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
echo $$ >>"$STAND_IN_PIDS"
case $name in
device_loss_test) echo "PASS: 0 failures" ;;
pad_check) echo "40 passed, 0 failed" ;;
audio_check) printf 'device 1\nhalves 40\ncursor 12\ndone\n' >"$2" ;;
esac
exit_line() { printf '%s: exit code %d\r\n' "$name" "$1" >&2; }
case $STAND_IN_END in
returns-3) exit_line 3; exit 3 ;;
hangs) exec sleep 600 ;;
ignores-term) trap '' TERM; exec sleep 600 ;;
line-0-ignores-term) exit_line 0; trap '' TERM; exec sleep 600 ;;
line-0-137) exit_line 0; kill -KILL $$ ;;
line-3-137) exit_line 3; kill -KILL $$ ;;
line-0-139) ulimit -c 0; exit_line 0; kill -SEGV $$ ;;
line-3-139) ulimit -c 0; exit_line 3; kill -SEGV $$ ;;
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
# Each run of the stand-in notes its process here, to tell whether a wrapper left it running.
export STAND_IN_PIDS=$WINE_WORK/stand-in.pids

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
        ;;
    esac
}

# The longest a hang may take, whichever way it ends: the limit, the KILL's delay after it (or
# stop_pid's 5 s), and 10 s to spare.
hang_bound=$((WINE_RUN_TIMEOUT + wine_kill_after + 10))

wrappers=(wine_run run_device_loss_test run_pad_check run_audio_check wine_check_end)
# A case a line: the stand-in's end, the code it must be judged (124: a hang), what the program does.
while IFS='|' read -r end judged what; do
    export STAND_IN_END=$end
    for wrapper in "${wrappers[@]}"; do
        out=$WINE_WORK/$wrapper-$end.out
        : >"$STAND_IN_PIDS"
        start=${EPOCHREALTIME//[!0-9]/}
        # A wrapper passes the run when it notes no failure and returns 0.
        (
            wine_status=0
            drive "$wrapper" || exit 1
            exit $wine_status
        ) >"$out" 2>&1 </dev/null
        passed=$((!$?))
        elapsed=$((${EPOCHREALTIME//[!0-9]/} - start))
        # (A process killed together with the timeout above it may linger a moment unreaped: it ended.)
        left=$(while read -r pid; do
            stat=$(cat "/proc/$pid/stat" 2>/dev/null) && state=${stat##*) } && [[ ${state:0:1} != Z ]] && echo "$pid"
        done <"$STAND_IN_PIDS")
        # The code the wrapper reports its run's end was judged: "(exit code N)" or "(got N)".
        code=$(grep -oE '\((exit code|got) -?[0-9]+\)' "$out" | head -n 1 | grep -oE -- '-?[0-9]+')
        if ((judged == 0)); then
            wine_check "((passed)) && [[ \$code == 0 ]]" "$wrapper passes a program that $what (judged ${code:-nothing})"
        else
            wine_check "((!passed)) && [[ \$code == \$judged ]]" \
                "$wrapper fails a program that $what (judged ${code:-nothing}, expected $judged)"
        fi
        # A hang is ended by the wrapper itself, not left to the script's clean-up.
        if ((judged == 124)); then
            wine_check "((elapsed <= hang_bound * 1000000)) && [[ -z '$left' ]]" \
                "$wrapper: the hang was ended within $hang_bound s ($((elapsed / 1000000)).$((elapsed / 100000 % 10)) s)${left:+; the program still ran on}"
        fi
        for pid in $left; do
            kill -9 "$pid" 2>/dev/null
        done
        grep -E '^(ok|FAIL) - .*(exit code|got) -?[0-9]+\)' "$out" | sed 's/^/    /'
    done
done <<'ENDS'
returns-3|3|returns 3
hangs|124|hangs
ignores-term|124|ignores TERM and hangs
line-0-ignores-term|124|writes an exit line of 0, then ignores TERM and hangs
no-line|1|returns 0 with no exit line
line-2|2|returns 0 with its exit line saying 2
fault|1|returns 0 with Wine's account of an unhandled exception after its exit line of 0
line-0-137|0|is killed (137) after its exit line of 0, as Wine's teardown does
line-0-139|0|ends by SIGSEGV (139) after its exit line of 0, as Wine's teardown does
line-3-137|3|is killed (137) after its exit line of 3
line-3-139|3|ends by SIGSEGV (139) after its exit line of 3
clean|0|ends cleanly
ENDS
wine_finish
