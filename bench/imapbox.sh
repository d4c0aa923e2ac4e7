# Shared by the IMAP benchmarks (sourced after mailbox.sh): an INBOX of $N generated messages of mixed sizes
# put straight into dovecot's Maildir (every other mailbox emptied), dovecot's index built before anything is
# timed, and our sync run by bench_imapsync in a home of its own.
[ -x build/bench/bench_imapsync ] && [ -x build/bench/bench_mailgen ] || { echo "build first: scripts/test" >&2; exit 1; }

N=${N:-10000}
peer=tests/core/mail/imap-peer.py

# 70% short notes (2 KB), 25% longer mail (8 KB, every tenth with a 50 KB attachment), 5% long ones (20 KB,
# every fifth with 200 KB); Message-IDs kept apart between the three sets.
make_messages() { # folder
  local n1=$((N * 70 / 100)) n2=$((N * 25 / 100)) n3
  n3=$((N - n1 - n2))
  build/bench/bench_mailgen "$1/a" "$n1" 2 0 0
  build/bench/bench_mailgen "$1/b" "$n2" 8 10 50
  build/bench/bench_mailgen "$1/c" "$n3" 20 5 200
  find "$1/b" -name '*.eml' -exec sed -i 's/@bench>/@bench-b>/' {} +
  find "$1/c" -name '*.eml' -exec sed -i 's/@bench>/@bench-c>/' {} +
}

# Empties every mailbox, then puts the messages of folder $1 in INBOX (one rename into new/ for them all),
# and has dovecot index them and read what a sync asks for, so neither side pays for that.
fill_inbox() {
  python3 "$peer" clear
  local stage=$QV_MAILDIR/tmp/stage-$RANDOM tag=$RANDOM$RANDOM i=0 f
  mkdir -p "$stage"
  for f in "$1"/a/*.eml "$1"/b/*.eml "$1"/c/*.eml; do
    i=$((i + 1))
    cp "$f" "$stage/b$tag.$i.localhost"
  done
  chown -R "$QV_MAIL_UID:$QV_MAIL_UID" "$stage"
  find "$stage" -type f -exec mv -t "$QV_MAILDIR/new/" {} +
  rmdir "$stage"
  warm_index
}

warm_index() {
  python3 - "$N" <<'PY'
import imaplib, os, ssl, sys
env = os.environ
m = imaplib.IMAP4("127.0.0.1", int(env["QV_IMAP_PORT"]))
m.starttls(ssl_context=ssl.create_default_context(cafile=env["QV_CA_FILE"]))
m.login(env["QV_MAIL_USER"], env["QV_MAIL_PASSWORD"])
typ, data = m.select("INBOX")
if typ != "OK" or int(data[0]) != int(sys.argv[1]):
    sys.exit("INBOX holds %s messages, not %s" % (data, sys.argv[1]))
m.uid("FETCH", "1:*", "(UID FLAGS RFC822.SIZE INTERNALDATE MODSEQ)")
m.uid("FETCH", "1:*", "(BODY.PEEK[HEADER.FIELDS (MESSAGE-ID X-TUID)])")
m.logout()
PY
  cat "$QV_MAILDIR"/cur/* >/dev/null
}

# Our sync in home $1 (made when new); prints bench_imapsync's lines.
ours_sync() {
  mkdir -p "$1"
  HOME=$1 XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config SSL_CERT_FILE=$QV_CA_FILE \
    QV_RECEIVE_PORT=$QV_IMAP_PORT QV_RECEIVE_SSLMODE=2 build/bench/bench_imapsync
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { grep "^$1=" | cut -d= -f2; }
now() { date +%s.%N; }
load() { uptime | sed 's/.*load average: //'; }
