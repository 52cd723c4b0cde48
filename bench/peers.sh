#!/usr/bin/env bash
# Whole-process times, side by side in one run: tablino-render's plain listing against
# enscript | ps2pdf (and paps | ps2pdf where installed) on the same 300-line Windows-1252 message,
# and a PROCIV PDF against the process start-up alone (tablino-render on a missing file); beside it, as
# the floor Qt sets, the text of that PDF drawn by Qt alone against that program's own start-up.
# Runs alternate A B A B...; each figure is a median, each ratio the median of the pairs' ratios.
#   bench/peers.sh [BUILD-FOLDER]    (default build-bench; RUNS=N for more or fewer pairs)
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-11}
render=$build/tools/tablino-render
feed=$build/tools/tablino-feed
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for line in $(seq 1 300); do
    printf '%3d Prova di stampa: caffè a 2 €, “virgolette” – trattino, àèìòù\r\n' "$line"
done | iconv -f UTF-8 -t CP1252 >"$work/listing.mes"
"$feed" demo "$work/station" >/dev/null
cp "$work/station/mail/00000001.MES" "$work/prociv.mes"

listing_tablino() { "$render" testo "$work/listing.mes" "$work/tablino.pdf"; }
# enscript knows no Windows-1252: Latin-1 is the nearest it has.
listing_enscript() { enscript --quiet --no-header --encoding=latin1 --output=- "$work/listing.mes" | ps2pdf - "$work/enscript.pdf"; }
listing_paps() { paps --encoding=CP1252 "$work/listing.mes" | ps2pdf - "$work/paps.pdf"; }
prociv_pdf() { "$render" prociv "$work/prociv.mes" "$work/prociv.pdf"; }
start_only() { "$render" prociv "$work/missing.mes" "$work/missing.pdf" || true; }
qt_page() { "$build/bench/bench_qt_pdf_page" "$work/prociv.txt" "$work/qt.pdf"; }
qt_start_only() { "$build/bench/bench_qt_pdf_page" "$work/missing.txt" "$work/qt-missing.pdf" || true; }

milliseconds() { # command...
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    local end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compare() { # label command-a command-b
    local label=$1 a=$2 b=$3 ta tb
    local times_a=() times_b=() ratios=()
    "$a" >/dev/null 2>&1 || true # warm-up
    "$b" >/dev/null 2>&1 || true
    for _ in $(seq 1 "$runs"); do
        ta=$(milliseconds "$a")
        tb=$(milliseconds "$b")
        times_a+=("$ta")
        times_b+=("$tb")
        ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.3f\n", a / b }')")
    done
    printf '%-44s %6.2f   (%s %7.1f ms, %s %7.1f ms; median of %d pairs)\n' "$label" \
        "$(printf '%s\n' "${ratios[@]}" | median)" "$a" "$(printf '%s\n' "${times_a[@]}" | median)" \
        "$b" "$(printf '%s\n' "${times_b[@]}" | median)" "$runs"
}

echo "ratio A/B, whole process"
compare "plain listing: tablino-render / enscript" listing_tablino listing_enscript
if command -v paps >/dev/null; then
    compare "plain listing: tablino-render / paps" listing_tablino listing_paps
else
    echo "plain listing: tablino-render / paps: paps not installed"
fi
compare "PROCIV PDF / start-up alone" prociv_pdf start_only
if command -v pdftotext >/dev/null; then
    prociv_pdf >/dev/null
    pdftotext "$work/prociv.pdf" "$work/prociv.txt"
    compare "Qt alone, that PDF's text / its start-up" qt_page qt_start_only
else
    echo "Qt alone, that PDF's text / its start-up: pdftotext not installed"
fi
