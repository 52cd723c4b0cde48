#!/usr/bin/env bash
# Installs, builds and starts the main edition in a fresh demo station folder ./demo, while
# tablino-feed keeps appending sample messages as NODARIA would. Without a printer the pages
# go to PDF files in demo/stampe/.
set -euo pipefail
cd "$(dirname "$0")/.."

# The window needs a screen: say how to get one before anything is installed or removed.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "demo: nessuno schermo (DISPLAY non impostato): la finestra di TABLINO non può aprirsi." >&2
    echo "demo: avviarlo da una sessione grafica, oppure su uno schermo virtuale:" >&2
    echo "demo:   xvfb-run -a scripts/demo.sh        (pacchetto xvfb)" >&2
    exit 1
fi

scripts/setup.sh
scripts/build.sh

rm -rf demo
build/tools/tablino-feed demo demo
build/tools/tablino-feed run demo &
feeder=$!
trap 'kill "$feeder" 2>/dev/null || true' EXIT

echo "Stazione di prova in $(pwd)/demo: premere \"Avvia il server\"; \"Fine\" chiude TABLINO e la demo."
echo "Senza stampante le pagine vanno in file PDF in $(pwd)/demo/stampe/."
(cd demo && ../build/app/tablino)
