#!/usr/bin/env bash
# The Win32 pad code against stand-in devices (pad_check.exe), in both Windows builds under Wine:
# the XInput and DirectInput tables, pad numbers, failed polls, one pad read by both sources, and
# the enumeration callbacks.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

# run_pad_check BUILD
run_pad_check()
{
    local dir=$1
    wine_require_build "$dir" pad_check.exe || return
    log=$WINE_WORK/pad_check-$(basename "$dir").log
    status=$(wine_run_to_end "$log" pad_check "$dir/pad_check.exe")
    output=$(tr -d '\r' <"$log")
    echo "$output" | sed 's/^/    /'
    wine_check '[[ $status -eq 0 ]] && grep -Eq "^[0-9]+ passed, 0 failed$" <<<"$output"' \
        "pad_check in $(basename "$dir") (exit code $status)"
}

# Sourced (by the test of the wrappers): the function above only.
[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0

for dir in "$WIN64_DIR" "$WIN32_DIR"; do
    run_pad_check "$dir"
done
wine_finish
