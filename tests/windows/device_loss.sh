#!/usr/bin/env bash
# Device creation, presentation and device-loss recovery of the Win32 backend against a stand-in
# Direct3D device (tests/programs/DeviceLossTest.cpp), in the x86-64 and the x86 builds.
source "$(dirname "$0")/wine-env.sh"

# run_device_loss_test BUILD
run_device_loss_test()
{
    local build=$1
    echo "== $build"
    wine_require_build "$build" device_loss_test.exe || return
    output=$WINE_WORK/device_loss.log
    code=$(wine_run_to_end "$output" device_loss_test "$build/device_loss_test.exe")
    tr -d '\r' <"$output"
    wine_check "[[ $code == 0 ]] && grep -q '^PASS: 0 failures' '$output'" \
        "device_loss_test in $(basename "$build") passes every case (exit code $code)"
}

# Sourced (by the test of the wrappers): the function above only.
[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0

for build in "$WIN64_DIR" "$WIN32_DIR"; do
    run_device_loss_test "$build"
done
wine_finish
