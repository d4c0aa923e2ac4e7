# Shared by the mail benchmarks (sourced): the test mail servers and filling their mailbox.
# Sets $work (a temporary folder removed on exit); starts the servers when they are not running.

work=$(mktemp -d /tmp/qv-bench.XXXXXX)
started_servers=0
bench_cleanup() {
  rm -rf "$work"
  if [ "$started_servers" = 1 ]; then scripts/mail-servers stop >/dev/null 2>&1 || true; fi
}
trap bench_cleanup EXIT
if ! env_out=$(scripts/mail-servers env 2>/dev/null); then
  env_out=$(scripts/mail-servers start)
  started_servers=1
fi
eval "$env_out"

# The mailbox holds exactly the messages in folder $1. New names every time: the server remembers the
# names of messages it has just removed.
fill() {
  find "$QV_MAILDIR/new" "$QV_MAILDIR/cur" -type f -delete
  local tag=$RANDOM$RANDOM i=0 f
  for f in "$1"/*.eml; do
    i=$((i + 1))
    cp "$f" "$QV_MAILDIR/tmp/b$tag.$i.eml"
  done
  chown -R "$QV_MAIL_UID:$QV_MAIL_UID" "$QV_MAILDIR/tmp"
  for f in "$QV_MAILDIR"/tmp/b"$tag".*.eml; do mv "$f" "$QV_MAILDIR/new/$(basename "$f").localhost"; done
}
left() { find "$QV_MAILDIR/new" "$QV_MAILDIR/cur" -type f | wc -l; }
now() { date +%s.%N; }
