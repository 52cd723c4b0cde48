#!/usr/bin/env bash
# Builds the Debian package from this build, unpacks it into a scratch root and checks what a station
# would get: the files, the control fields, programs that run from the package alone, and entries that
# the desktop's own validators accept.
# Usage: test_package.sh CPACK BUILD-DIR SCRATCH-DIR VERSION
# Exit status 77 (skipped) when a tool the check needs is missing; it names the tool.
# TABLINO_EMULATOR, when set, is the command that runs the packaged programs (a cross build's qemu).
set -euo pipefail

cpack=$1
build=$2
scratch=$3
version=$4

skip() {
    echo "SKIP: $*" >&2
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || skip "$tool manca (pacchetto dpkg-dev): il pacchetto Debian non si può costruire"
done
command -v file >/dev/null || skip "file manca (pacchetto file): l'architettura dei programmi non si può leggere"
read -ra emulator <<<"${TABLINO_EMULATOR:-}"

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack non ha costruito il pacchetto"
fi
debs=("$scratch"/out/tablino_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "cpack non ha prodotto un solo tablino_*.deb: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tablino ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), attesa $version"
[ "$(field Section)" = hamradio ] || fail "Section: $(field Section)"
maintainer=$(field Maintainer)
name_and_email='^[^<>]*[^<> ] <[^<> @]+@[^<> @]+>$'
[[ $maintainer =~ $name_and_email ]] ||
    fail "Maintainer non è \"Nome <email>\": '$maintainer'"
depends=$(field Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libc6 fonts-liberation qt6-translations-l10n qt6-qpa-plugins; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
        fail "Depends non nomina $needed: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
# Each edition's menu entry, by the program it starts.
declare -A menu_entries=(
    [tablino]=org.tablino.Tablino.desktop
    [tablino-club]=org.tablino.Tablino.Club.desktop
    [tablino-prociv]=org.tablino.Tablino.Prociv.desktop
)
expected=(
    usr/bin/tablino usr/bin/tablino-club usr/bin/tablino-prociv usr/bin/tablino-render usr/bin/tablino-feed
    usr/share/tablino/tablino-autostart.desktop
    usr/share/icons/hicolor/scalable/apps/tablino.svg
    usr/share/metainfo/org.tablino.Tablino.metainfo.xml
    usr/share/doc/tablino/copyright
    usr/lib/systemd/system/tablino@.service
)
for program in "${!menu_entries[@]}"; do
    expected+=("usr/share/applications/${menu_entries[$program]}")
done
for size in 16 32 48 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tablino.png")
done
for page in tablino tablino-club tablino-prociv tablino-render tablino-feed; do
    expected+=("usr/share/man/it/man1/$page.1.gz" "usr/share/man/man1/$page.1.gz")
done
for file in "${expected[@]}"; do
    [ -s "$root/$file" ] || fail "manca nel pacchetto: /$file"
done
for program in tablino tablino-club tablino-prociv tablino-render tablino-feed; do
    [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program non è eseguibile"
done
# Name and Architecture field say the architecture the programs are built for, as Debian names it.
programs=$(file -b "$root/usr/bin/tablino")
case $programs in
    *"ARM aarch64"*) built_for=arm64 ;;
    *x86-64*) built_for=amd64 ;;
    *) fail "/usr/bin/tablino è di un'architettura che il controllo non conosce: $programs" ;;
esac
[ "$(field Architecture)" = "$built_for" ] || fail "Architecture: $(field Architecture), ma i programmi sono $built_for ($programs)"
[ "$(basename "$deb")" = "tablino_${version}_${built_for}.deb" ] || fail "il pacchetto si chiama $(basename "$deb"), i programmi sono $built_for"
# The copyright file is in Debian's machine-readable format and readable by everyone.
listed=$(dpkg-deb --contents "$deb" | awk '$6 == "./usr/share/doc/tablino/copyright" { print $1, $2 }')
[ "$listed" = "-rw-r--r-- root/root" ] || fail "/usr/share/doc/tablino/copyright: '$listed', atteso -rw-r--r-- root/root"
copyright=$share/doc/tablino/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "copyright non comincia con la riga Format del formato Debian: $(head -n 1 "$copyright")"
grep -qx 'Files: \*' "$copyright" || fail "copyright non ha un paragrafo Files: *"
grep -q '^License: ' "$copyright" || fail "copyright non ha un campo License"
[ ! -e "$root/etc/xdg/autostart" ] || fail "il pacchetto non deve avviare TABLINO da sé (/etc/xdg/autostart)"

# Each PNG is the size its folder says.
for size in 16 32 48 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/tablino.png
    header=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
    [ "$header" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$png non è ${size}x${size} (IHDR $header)"
done

# Every desktop entry starts a program the package holds.
for entry in "$share"/applications/*.desktop "$share/tablino/tablino-autostart.desktop"; do
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$program" ] || fail "$entry avvia $program, che il pacchetto non ha"
    grep -qx 'Icon=tablino' "$entry" || fail "$entry non usa l'icona tablino"
done
# Each menu entry starts its own edition, and names the window class Qt gives it (the program's
# name), by which a dock on X11 finds the entry of a running window.
for program in "${!menu_entries[@]}"; do
    entry=$share/applications/${menu_entries[$program]}
    grep -qx "Exec=$program" "$entry" || fail "$entry non avvia $program"
    grep -qx "StartupWMClass=$program" "$entry" || fail "$entry non ha StartupWMClass=$program"
done

# The installed tools work with the system's Qt alone: a message written as NODARIA writes it, drawn on
# the PROCIV form and as plain text.
export QT_QPA_PLATFORM=offscreen
station=$scratch/station
mkdir -p "$station"
timeout 20 "${emulator[@]}" "$root/usr/bin/tablino-feed" send "$station" --to PROCIV --from QX1XYZ --title Prova \
    --text "Richiesta di sacchi di sabbia" --number 7 >/dev/null || fail "tablino-feed send dal pacchetto non ha scritto"
message=$station/mail/00000007.MES
[ -s "$message" ] || fail "tablino-feed send non ha scritto $message"
for kind in prociv testo; do
    timeout 20 "${emulator[@]}" "$root/usr/bin/tablino-render" "$kind" "$message" "$scratch/$kind.pdf" ||
        fail "tablino-render $kind dal pacchetto non ha disegnato la pagina"
    [ "$(head -c 5 "$scratch/$kind.pdf")" = "%PDF-" ] || fail "tablino-render $kind non ha scritto un PDF"
done

missing=()
if command -v pdftotext >/dev/null; then
    pdftotext "$scratch/prociv.pdf" - | grep -q "MODULO MESSAGGIO" ||
        fail "il PDF del modulo PROCIV non contiene MODULO MESSAGGIO"
    pdftotext "$scratch/testo.pdf" - | grep -q "sacchi di sabbia" ||
        fail "il PDF del testo non contiene il testo del messaggio"
else
    missing+=("pdftotext (poppler-utils): il testo del PDF non è controllato")
fi

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share"/applications/*.desktop "$share/tablino/tablino-autostart.desktop" ||
        fail "desktop-file-validate rifiuta le voci"
else
    missing+=("desktop-file-validate (desktop-file-utils): le voci non sono validate")
fi
# The AppStream component is the one the file is named for, and launches exactly the menu entries.
metainfo=$share/metainfo/org.tablino.Tablino.metainfo.xml
grep -q '<id>org.tablino.Tablino</id>' "$metainfo" || fail "l'id del file metainfo non è org.tablino.Tablino"
launchables=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo" | sort)
entries=$(cd "$share/applications" && printf '%s\n' *.desktop | sort)
[ "$launchables" = "$entries" ] ||
    fail "il file metainfo lancia ${launchables//$'\n'/ }, il pacchetto ha le voci ${entries//$'\n'/ }"
if command -v appstream-util >/dev/null; then
    appstream-util validate-relax --nonet "$metainfo" || fail "appstream-util rifiuta il file metainfo"
else
    missing+=("appstream-util: il file metainfo non è validato")
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$metainfo" ||
        fail "appstreamcli rifiuta il file metainfo"
else
    missing+=("appstreamcli (appstream): il file metainfo non è validato come lo legge Debian")
fi

# Manual pages: the three real ones format without warnings; the two editions' pages are links to
# the main one, in both sections, so `man -l` reads them from anywhere.
for section in it/man1 man1; do
    for page in tablino-club tablino-prociv; do
        [ "$(readlink "$share/man/$section/$page.1.gz")" = tablino.1.gz ] ||
            fail "$section/$page.1.gz non è un collegamento a tablino.1.gz"
        (cd / && zcat "$share/man/$section/$page.1.gz" | grep -q '^\.TH TABLINO') ||
            fail "$section/$page.1.gz non si legge da un'altra cartella"
    done
done
# The station without a screen comes back after a power cut, after CUPS, as "Fine" ends it.
unit=$root/usr/lib/systemd/system/tablino@.service
for line in 'ExecStart=/usr/bin/tablino --senza-finestra --stazione ${STAZIONE}' 'Restart=on-failure' \
    'After=cups.service' 'User=%i' 'WantedBy=multi-user.target'; do
    grep -qxF -e "$line" "$unit" || fail "tablino@.service non ha la riga $line"
done
# systemd reads the unit as it would once installed: an instance of the template, in the package's tree
# (ExecStart's program is looked for there, the Documentation page among the package's own), without a
# manager running. Only the unit's own findings count: the targets it is ordered against belong to
# systemd's package, not to this tree. Verifying stamps /run/systemd/systemd-units-load, by which
# systemctl tells that unit files changed since the manager last loaded them; so it runs in a mount
# namespace of its own over an empty /run, and the machine's stays as it was.
if ! command -v systemd-analyze >/dev/null; then
    missing+=("systemd-analyze (systemd): l'unità non è verificata")
elif ! command -v unshare >/dev/null; then
    missing+=("unshare (util-linux): l'unità non è verificata, per non toccare /run della macchina")
else
    private_run=()
    for namespace in "unshare --mount --propagation private" "unshare --user --map-root-user --mount"; do
        read -ra command <<<"$namespace"
        if "${command[@]}" sh -c 'mount -t tmpfs tmpfs /run' 2>/dev/null; then
            private_run=("${command[@]}")
            break
        fi
    done
    man_check=--man=yes
    if ! command -v man >/dev/null; then
        man_check=--man=no
        missing+=("man (man-db): la pagina che l'unità nomina in Documentation non è cercata")
    fi
    # Where no systemd runs (a container, a chroot, which may make no namespace of its own), its /run
    # has no manager to mislead: verify runs as it is.
    over_empty_run=(sh -c 'mount -t tmpfs tmpfs /run && exec "$@"' sh)
    if [ ${#private_run[@]} -eq 0 ] && [ ! -d /run/systemd/system ]; then
        over_empty_run=()
    fi
    if [ ${#private_run[@]} -eq 0 ] && [ ${#over_empty_run[@]} -gt 0 ]; then
        missing+=("uno spazio dei mount proprio (unshare): l'unità non è verificata, per non toccare /run della macchina")
    elif ! verified=$(MANPATH=$share/man "${private_run[@]}" "${over_empty_run[@]}" \
        systemd-analyze verify --root="$root" "$man_check" --recursive-errors=no tablino@stazione.service 2>&1) ||
        [ -n "$verified" ]; then
        fail "systemd-analyze verify rifiuta tablino@.service: $verified"
    fi
fi

if command -v groff >/dev/null && command -v preconv >/dev/null; then
    for page in tablino tablino-render tablino-feed; do
        warnings=$(zcat "$share/man/it/man1/$page.1.gz" | preconv | groff -man -ww -z -Tutf8 2>&1)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
    done
else
    missing+=("groff: le pagine di manuale non sono formattate")
fi

# Once a program answers --help, its help names every option its manual page's synopsis names.
for page in tablino tablino-render tablino-feed; do
    if help=$(cd "$scratch" && timeout 5 "${emulator[@]}" "$root/usr/bin/$page" --help 2>&1); then
        for option in $(zcat "$share/man/it/man1/$page.1.gz" | sed -n '/^\.SH SINTESI/,/^\.SH DESCRIZIONE/p' |
            grep -o '\\-\\-[a-z]*' | sed 's/[\]//g' | grep -vx -e --help | sort -u); do
            grep -q -e "$option" <<<"$help" || fail "$page --help non nomina $option, che il manuale descrive"
        done
    else
        echo "nota: $page non risponde ancora a --help; il confronto con il manuale è saltato" >&2
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    printf 'manca %s\n' "${missing[@]}" >&2
    skip "controlli non fatti per strumenti mancanti (vedi sopra)"
fi
echo "pacchetto $(basename "$deb") a posto; Depends: $depends"
