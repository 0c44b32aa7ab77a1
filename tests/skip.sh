# The checks written in shell source this for the same rule as tests/skip.h: a check that cannot
# run here skips (exit 77, CTest's skip) on a developer's machine and fails under CI
# (SHOESHOP_REQUIRE_ALL=1), saying why either way:
#   . "$tests/skip.sh"
#   command -v weston >/dev/null || skip_missing weston "scripts/install-deps: package weston"
#   skip_unless_required "the compositor did not start"

skip_unless_required() {
    if [ "${SHOESHOP_REQUIRE_ALL:-}" = 1 ]; then
        echo "SHOESHOP_REQUIRE_ALL=1, so this does not skip: $1" >&2
        exit 1
    fi
    echo "SKIP: $1"
    exit 77
}

skip_missing() {
    skip_unless_required "$1 is missing here (what brings it: $2)"
}
