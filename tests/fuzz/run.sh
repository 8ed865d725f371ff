#!/usr/bin/env bash
# Runs fuzzers built in BUILD (see CMakeLists.txt) for SECONDS each, from their committed seeds:
#   tests/fuzz/run.sh BUILD SECONDS [NAME...]     NAME: level_reader, level_round_trip,
#                                                 midi_convert, wav_reader, input_script
# The seeds are corpus/<seeds>/ and the inputs that once failed, reproducers/<name>/ (each also
# a test case in the normal suites). New inputs the fuzzer finds go to a scratch folder, never
# into the seeds. A crash, a leak or a timeout stops the run with the fuzzer's report, and the
# input that made it is kept in BUILD/fuzz-artifacts/ to be made a test case.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    names=(level_reader level_round_trip midi_convert wav_reader input_script)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
for name in "${names[@]}"; do
    seeds=$name
    options=()
    case $name in
        level_reader | level_round_trip)
            seeds=level
            options+=(-dict="$here/level.dict")
            ;;
    esac
    mkdir -p "$scratch/$name"
    inputs=("$here/corpus/$seeds")
    if [ -d "$here/reproducers/$name" ]; then inputs+=("$here/reproducers/$name"); fi
    log="$scratch/$name.log"
    if ! "$build/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "${options[@]}" \
        "$scratch/$name" "${inputs[@]}" >"$log" 2>&1; then
        cat "$log"
        echo "fuzz: $name failed; the input is in $artifacts" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    found=$(ls "$scratch/$name" | wc -l)
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz: $name ran ${seconds}s, $runs inputs, $edges edges, $found new inputs, no crash"
done
