#!/bin/sh
# keyrun with a settings file that cannot be read: one clear error line, exit status 1, no game started,
# nothing written in the data folder but the log.
set -u
exe="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for settings in "$dir/missing.json" "$dir/damaged.json"; do
    printf '{ damaged' > "$dir/damaged.json"
    rm -rf "$dir/data"
    KEYRUN_DATA_DIR="$dir/data" KEYRUN_SETTINGS="$settings" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 30 "$exe" 2>"$dir/err" >/dev/null
    rc=$?
    [ "$rc" -eq 1 ] || { echo "exit status $rc for $settings"; cat "$dir/err"; exit 1; }
    errors=$(grep -c '^\[error\]' "$dir/err")
    [ "$errors" -eq 1 ] || { echo "$errors error lines for $settings"; cat "$dir/err"; exit 1; }
    grep -q "KEYRUN_SETTINGS can't be read: $settings" "$dir/err" || { cat "$dir/err"; exit 1; }
    left=$(ls "$dir/data" | grep -v '^keyrun.log$' || true)
    [ -z "$left" ] || { echo "files written: $left"; exit 1; }
done
echo ok
