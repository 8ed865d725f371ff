#!/usr/bin/env bash
# The real PostgreSQL and Redis the server tests run against, private to one test run.
#
#   services.sh start DIR   a throwaway cluster and Redis on free loopback ports, data in DIR;
#                           DIR/services.env names them for the tests (TONKEREL_TEST_SERVICES)
#   services.sh stop DIR    stops both and removes DIR
#
# `start` leaves a watchdog behind that stops both once the process that ran it (ctest) is
# gone, so an interrupted or killed run leaves no server behind.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop DIR" >&2
    exit 2
}

[[ $# -eq 2 ]] || usage
command=$1
dir=$2

fail() {
    echo "services.sh: $*" >&2
    exit 1
}

# PostgreSQL refuses to run as root: the cluster belongs to the postgres user then.
as_postgres() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

find_pg_bindir() {
    local candidate
    for candidate in /usr/lib/postgresql/15/bin "$(pg_config --bindir 2>/dev/null || true)"; do
        if [[ -n $candidate && -x $candidate/initdb && -x $candidate/pg_ctl ]]; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

need() {
    command -v "$1" >/dev/null 2>&1 ||
        fail "$1 is missing: install $2 (build.sh lists the packages the tests need)"
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port nobody listens on now; whoever starts on it may still lose a race, so the callers
# try again on another one.
free_port() {
    local port
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 30000))
        if ! port_in_use "$port"; then
            echo "$port"
            return 0
        fi
    done
    fail "no free loopback port found"
}

wait_until() {
    local what=$1
    shift
    for _ in $(seq 1 300); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    fail "$what did not answer within 30 s"
}

start_postgres() {
    local bindir=$1 port
    as_postgres "$bindir/initdb" -D "$dir/pg" -U postgres --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
        fail "initdb failed; see $dir/initdb.log"
    # Tests need no durability and create a database each; the socket stays inside DIR.
    cat >>"$dir/pg/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
EOF
    for _ in 1 2 3 4 5; do
        port=$(free_port)
        if as_postgres "$bindir/pg_ctl" start -D "$dir/pg" -l "$dir/postgres.log" -w -t 30 \
            -o "-p $port" >>"$dir/pg_ctl.log" 2>&1; then
            wait_until "PostgreSQL" "$bindir/pg_isready" -q -h 127.0.0.1 -p "$port"
            echo "$port"
            return 0
        fi
    done
    fail "PostgreSQL did not start; see $dir/postgres.log"
}

start_redis() {
    local port
    for _ in 1 2 3 4 5; do
        port=$(free_port)
        rm -f "$dir/redis.pid"
        if redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no \
            --daemonize yes --pidfile "$dir/redis.pid" --logfile "$dir/redis.log" --dir "$dir" \
            </dev/null >/dev/null 2>&1 &&
            wait_until "Redis" test -s "$dir/redis.pid" &&
            wait_until "Redis" bash -c "[[ \$(redis-cli -h 127.0.0.1 -p $port ping) == PONG ]]"; then
            echo "$port"
            return 0
        fi
    done
    fail "Redis did not start; see $dir/redis.log"
}

# Runs in the background, detached from ctest's output pipes so that ctest does not wait for
# it; polls the parent and stops the services as soon as it is gone.
start_watchdog() {
    local parent=$1 script
    script=$(readlink -f "$0")
    nohup setsid bash -c '
        parent=$1 dir=$2 script=$3
        while kill -0 "$parent" 2>/dev/null && [[ -d $dir ]]; do sleep 1; done
        [[ -d $dir ]] && "$script" stop "$dir"
    ' watchdog "$parent" "$dir" "$script" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/watchdog.pid"
}

start() {
    local bindir pg_port redis_port
    bindir=$(find_pg_bindir) ||
        fail "PostgreSQL's initdb and pg_ctl are missing: install postgresql-15"
    need redis-server redis-server
    need redis-cli redis-server
    [[ -x $bindir/pg_isready ]] || fail "$bindir/pg_isready is missing: install postgresql-15"
    # Whatever a previous run left in DIR goes first.
    if [[ -e $dir ]]; then stop; fi
    mkdir -p "$dir"
    dir=$(readlink -f "$dir")
    # Unix sockets have a short path limit; the tests use TCP, this only keeps pg_ctl happy.
    ((${#dir} < 90)) || fail "$dir is too long a path for the PostgreSQL socket"
    if [[ $(id -u) -eq 0 ]]; then chown postgres: "$dir"; fi

    pg_port=$(start_postgres "$bindir")
    redis_port=$(start_redis)
    start_watchdog "$PPID"
    cat >"$dir/services.env" <<EOF
postgres=postgresql://postgres@127.0.0.1:$pg_port/postgres
redis=redis://127.0.0.1:$redis_port
EOF
    echo "services.sh: PostgreSQL on 127.0.0.1:$pg_port, Redis on 127.0.0.1:$redis_port ($dir)"
}

stop() {
    local bindir pid
    if [[ -d $dir/pg ]] && bindir=$(find_pg_bindir); then
        as_postgres "$bindir/pg_ctl" stop -D "$dir/pg" -m immediate -w >/dev/null 2>&1 || true
    fi
    if [[ -s $dir/redis.pid ]]; then
        pid=$(cat "$dir/redis.pid")
        # No persistence is configured, so a plain kill loses nothing.
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    if [[ -s $dir/watchdog.pid ]]; then
        pid=$(cat "$dir/watchdog.pid")
        # The watchdog itself calls stop; it must not kill the shell that runs it.
        if [[ $pid != "$$" && $pid != "$PPID" ]]; then kill "$pid" 2>/dev/null || true; fi
    fi
    rm -rf "$dir"
}

case $command in
start) start ;;
stop) stop ;;
*) usage ;;
esac
