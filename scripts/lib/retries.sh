# The tests of a ctest run that needed more than one attempt. ctest --repeat until-pass logs
# every attempt in LastTest.log as "I/N Test: NAME"; a name seen twice was retried, and a
# retried test is a fault to find, so it is named even when the run passed.
# retries BUILD_DIR: prints "NAME: K attempts" per retried test, nothing when none was.
retries() {
    local log="$1/Testing/Temporary/LastTest.log"
    [ -f "$log" ] || return 0
    sed -n 's|^[0-9]*/[0-9]* Test: ||p' "$log" | sort | uniq -c | sort -k2 |
        awk '$1 > 1 { n = $1; $1 = ""; sub(/^ /, ""); printf "%s: %d attempts\n", $0, n }'
}
