# Sourced by the set-up scripts: runs a long, quiet step so that the person
# waiting sees it is at work.
#
#   talk LABEL COMMAND...
#
# The command's output goes to a log; every 5 seconds a line gives the time
# so far and the log's last line (a build's progress, a package being set
# up). On failure the log's end is shown and the status returned.
talk() {
  local label=$1 log pid status=0 start=$SECONDS next=$((SECONDS + 5))
  shift
  log=$(mktemp)
  "$@" >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if ((SECONDS >= next)) && kill -0 "$pid" 2>/dev/null; then
      next=$((SECONDS + 5))
      printf '  %s, %d s: %s\n' "$label" $((SECONDS - start)) "$(tail -n 1 "$log" | cut -c 1-90)"
    fi
  done
  wait "$pid" || status=$?
  if ((status)); then
    tail -n 20 "$log" >&2
  fi
  rm -f "$log"
  return $status
}
