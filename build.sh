#!/usr/bin/env bash
# One entry point for players and developers on Debian 12:
#   ./build.sh run    installs what is missing, builds, and runs the game
#   ./build.sh test   installs what is missing, builds, and runs every test
# Extra words after the command are passed on to the program (run) or to ctest (test).
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
    nlohmann-json3-dev libsimdjson-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev
    libsodium-dev libcli11-dev libfluidsynth-dev fluid-soundfont-gm libsmf-dev
    fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
    libboost-dev libpqxx-dev libhiredis-dev postgresql-15 redis-server chromium libnotify-dev dbus-daemon libasound2-dev
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

# True when something listens on HOST PORT.
answers() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }

# The game plays online against the service its settings name. When that is this machine and
# nothing answers there, a tonkerel-server is started on a data folder of its own (so ranks
# build up from run to run) and stopped when the game ends. Sets service_url.
service_pid=""
service_url=""
start_local_service() {
    local url host port
    url=$(./build/app/tonkerel --print-backend "$@" 2>/dev/null | tail -n 1) || url=""
    service_url=$url
    case "$url" in
        http://127.0.0.1:*|http://localhost:*) ;;
        *) return 0 ;;
    esac
    host=${url#http://}; port=${host##*:}; host=${host%%:*}; port=${port%%/*}
    if ! answers "$host" "$port"; then
        mkdir -p build/local-service
        ./build/server/tonkerel-server serve --data-dir build/local-service --listen "$host:$port" \
            >>build/local-service/server.log 2>&1 &
        service_pid=$!
        trap 'kill "$service_pid" 2>/dev/null; wait "$service_pid" 2>/dev/null || true' EXIT
        local i
        for i in $(seq 100); do answers "$host" "$port" && break; sleep 0.05; done
        answers "$host" "$port" || echo "The local game service did not start (build/local-service/server.log); playing offline" >&2
    fi
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
    run)
        install_missing
        build build
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            start_local_service "$@"
            ./build/app/tonkerel "$@"
            exit
        fi
        # No display: on a fresh data folder a bot picks the first song from the menu, lets
        # box 60 go by, declines the revival and ends on the result (with its rank from the
        # game service) and the songs it opened; its pictures, report, input and sound land in
        # build/play/.
        rm -rf build/play
        mkdir -p build/play
        if [ $# -eq 0 ]; then
            start_local_service --data-dir build/play/data
            # A data folder's first launch plays offline, as a new install does: the bot's run
            # is the player's second launch.
            ./build/app/tonkerel --headless --quiet --seconds 0.5 --data-dir build/play/data
            set -- --bot --bot-miss 60 --revive no --seconds 60 --data-dir build/play/data --backend "$service_url"
        fi
        ./build/app/tonkerel --headless "$@" --report build/play/report.json \
            --record build/play/input.txt --wav build/play/sound.wav \
            --screenshot build/play/menu.png --at 1 \
            --screenshot build/play/countdown.png --at 3.5 \
            --screenshot build/play/playing.png --at 10.5 \
            --screenshot build/play/bonus.png --at 23.5 \
            --screenshot build/play/revival.png --at 40.3 \
            --screenshot build/play/result.png --at 41.8 \
            --screenshot build/play/unlock.png --at 43
        echo "No display here, so a bot played headless. Pictures: build/play/*.png;"
        echo "report: build/play/report.json; input: build/play/input.txt; sound: build/play/sound.wav"
        ;;
    test)
        install_missing
        build build
        ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
