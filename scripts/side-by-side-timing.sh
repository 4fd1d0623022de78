# Sourced by the side-by-side scripts: `timed FILE COMMAND...` runs COMMAND (its output into $work/out),
# failing the script ($side_by_side names it) when it fails, and appends "WALL CPU" seconds and the peak
# resident memory in kilobytes to FILE; `summary FILE` answers "MIN MEDIAN CPU-MEDIAN" of such a file, and
# `peak FILE` the largest peak memory in megabytes. The caller sets $work to a folder of its own.
# The clock runs from the spawn to the wait, so neither the shell nor a timing program's own start-up
# (3-7 ms each on some virtual machines, a fifth of our small conversion) is counted on either side; the
# processor time is the child's own (every thread), from the kernel's accounting at its end.
timed() {
    local into="$1"
    shift
    if ! python3 - "$into" "$work/out" "$@" <<'PY'
import os, sys, time
into, out, argv = sys.argv[1], sys.argv[2], sys.argv[3:]
fd = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
actions = [(os.POSIX_SPAWN_DUP2, fd, 1), (os.POSIX_SPAWN_DUP2, fd, 2)]
started = time.perf_counter()
pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
_, status, usage = os.wait4(pid, 0)
wall = time.perf_counter() - started
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit(1)
with open(into, "a") as f:
    f.write("%.4f %.4f %d\n" % (wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss))
PY
    then
        echo "$side_by_side: failed: $*" >&2
        tail -5 "$work/out" >&2
        exit 1
    fi
}

summary() {
    local walls cpus
    walls=$(cut -d' ' -f1 "$1" | sort -g | tr '\n' ' ')
    cpus=$(cut -d' ' -f2 "$1" | sort -g | tr '\n' ' ')
    awk -v w="$walls" -v c="$cpus" 'BEGIN {
        n = split(w, W, " "); split(c, C, " ");
        m = int((n + 1) / 2);
        printf "%s %s %s", W[1], W[m], C[m] }'
}

# `music_font_in PDF` fails the script unless the PDF embeds the music font: a tool run where its build cannot
# find the font (outside the source tree the build was made in) draws no music and would be timed for less work.
music_font_in() {
    pdffonts "$1" 2>/dev/null | grep -q Bravura || {
        echo "$side_by_side: $1 has no music font: run the script where the build finds its data folder" >&2
        exit 1
    }
}

peak() {
    awk '$3 > most { most = $3 } END { printf "%.0f", most / 1024 }' "$1"
}
