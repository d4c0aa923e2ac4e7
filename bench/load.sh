# Shared by the stall benchmarks (sourced after mailbox.sh): two busy processes of the benchmark's own beside
# the measured one, so each figure is also taken with the machine loaded. stress-ng when installed, else a
# spinning shell loop. loadavg prints the 1-minute load average to note beside a figure.
busy_pids=()
load_on() {
  local i
  if command -v stress-ng >/dev/null; then
    stress-ng --cpu 2 --quiet >/dev/null 2>&1 &
    busy_pids+=($!)
  else
    for i in 1 2; do
      (while :; do :; done) &
      busy_pids+=($!)
    done
  fi
}
load_off() {
  [ ${#busy_pids[@]} -gt 0 ] || return 0
  kill "${busy_pids[@]}" 2>/dev/null || true
  wait "${busy_pids[@]}" 2>/dev/null || true
  busy_pids=()
}
loadavg() { cut -d' ' -f1 /proc/loadavg; }
# Stops the busy processes as well when the benchmark ends early.
trap 'load_off; bench_cleanup' EXIT
