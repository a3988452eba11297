#!/usr/bin/env bash
# Runs the pack fuzz target by hand from the build folder BUILD (the first argument) with relative
# paths, after scripts/fuzz-briefly.sh has built it and seeded its corpus: the pack target works in a
# private folder of its own while inputs run, and libFuzzer must still read and write the paths it
# was given. Checks that the seed corpus is read, that a merge (which runs the target again by its
# relative name) writes into a relative folder, and that an artifact written by the memory watch
# while inputs run lands under a relative -artifact_prefix. Logs are kept in BUILD/fuzz-relative/.
set -euo pipefail
cd "$1"

work=fuzz-relative
rm -rf "$work"
mkdir -p "$work/merged" "$work/artifacts" "$work/tmp"
# The private folders go here, so one left by the out-of-memory exit goes with the next check.
export TMPDIR="$PWD/$work/tmp"
status=0
fail()
{
    echo "fuzz relative paths: $1" >&2
    tail -n 20 "$2" >&2
    status=1
}

log="$work/run.log"
fuzz/pack_fuzz fuzz-corpus/pack_fuzz -runs=1 >"$log" 2>&1 || true
grep -E 'INITED|no interesting' "$log" || true
grep -Eq 'INITED .*corp: [1-9]' "$log" || fail "the corpus fuzz-corpus/pack_fuzz was not read" "$log"

log="$work/merge.log"
fuzz/pack_fuzz -merge=1 "$work/merged" fuzz-corpus/pack_fuzz >"$log" 2>&1 || true
echo "merged into $work/merged: $(find "$work/merged" -type f | wc -l) files"
[ -n "$(ls -A "$work/merged")" ] || fail "the merge wrote nothing into $work/merged" "$log"

# The memory watch thread finds the process over 1 MB within a second and writes the input being
# run as an oom- artifact, then exits.
log="$work/oom.log"
fuzz/pack_fuzz -rss_limit_mb=1 -malloc_limit_mb=4096 -artifact_prefix="$work/artifacts/" >"$log" 2>&1 || true
echo "artifacts in $work/artifacts/: $(find "$work/artifacts" -type f -name 'oom-*' | wc -l) oom- files"
[ -n "$(find "$work/artifacts" -type f -name 'oom-*')" ] ||
    fail "no oom- artifact under the relative prefix $work/artifacts/" "$log"
exit $status
