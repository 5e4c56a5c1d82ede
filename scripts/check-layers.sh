#!/usr/bin/env bash
# Checks the program's layers from their includes:
#   support -> model -> platform -> engine -> ui -> app
# A folder may include its own headers and those of the layers before it, never one
# after it; the engine and the desktop services are side by side: engine/ includes
# nothing of platform/ (the program hands the scheduler what it needs of it). GStreamer, ALSA and PulseAudio headers belong to engine/ only, D-Bus headers to
# platform/ only, Qt SQL to the history store (model/History*.*) only, libical to the
# calendar import (model/CalendarImport.*) only, and support/ and model/ use no Qt Gui
# or Qt Widgets header.
# The build enforces most of this through the libraries each layer links; this also
# catches what sits on the default include path (ALSA's headers).
#
# Usage: check-layers.sh [source folder] [Qt Gui or Widgets include folder ...]
# The Qt include folders list the headers that count as Gui or Widgets ones; without
# them only the <QtGui/...> and <QtWidgets/...> forms are recognised.
# Prints one line per fault and exits 1 when there is any.
set -euo pipefail

root=${1:-$(dirname "$0")/..}
shift || true
layers=(support model platform engine ui app)

declare -A gui_headers=()
for dir in "$@"; do
    [[ -d $dir ]] || continue
    for header in "$dir"/Q*; do
        if [[ -f $header ]]; then
            gui_headers[${header##*/}]=1
        fi
    done
done

rank_of() {
    local i
    for i in "${!layers[@]}"; do
        [[ ${layers[$i]} == "$1" ]] && echo "$i" && return
    done
    echo -1
}

faults=0
fault() {
    echo "$1: $2"
    faults=$((faults + 1))
}

check_include() { # layer file:line included-name quote-char
    local layer=$1 where=$2 name=$3 quote=$4
    if [[ $quote == '"' ]]; then
        local target=${name%%/*} rank
        rank=$(rank_of "$target")
        if ((rank > $(rank_of "$layer"))); then
            fault "$where" "$layer/ includes \"$name\" of the later layer $target/"
        elif [[ $layer == engine && $target == platform ]]; then
            fault "$where" "engine/ includes \"$name\": the engine does not use platform/"
        fi
        return
    fi
    case $name in
    gst/* | alsa/* | pulse/* | asoundlib.h | sys/asoundlib.h)
        [[ $layer == engine ]] || fault "$where" "<$name> belongs to engine/ only"
        ;;
    QDBus* | QtDBus/* | dbus/*)
        [[ $layer == platform ]] || fault "$where" "<$name> belongs to platform/ only"
        ;;
    QSql* | QtSql/*)
        [[ $where == model/History.* || $where == model/HistoryWriter.* ]] ||
            fault "$where" "<$name> belongs to the history store (model/History*) only"
        ;;
    libical/* | ical.h)
        [[ $where == model/CalendarImport.* ]] ||
            fault "$where" "<$name> belongs to model/CalendarImport only"
        ;;
    esac
    if [[ $layer == support || $layer == model ]]; then
        if [[ $name == QtGui/* || $name == QtWidgets/* || -n ${gui_headers[$name]:-} ]]; then
            fault "$where" "$layer/ uses no Qt Gui or Widgets header, found <$name>"
        fi
    fi
}

for layer in "${layers[@]}"; do
    [[ -d $root/$layer ]] || continue
    while IFS= read -r line; do
        where=${line%%:*}
        rest=${line#*:}
        where="$where:${rest%%:*}"
        text=${rest#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]]; then
            check_include "$layer" "${where#"$root"/}" "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}"
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$root/$layer" \
        --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.cc' || true)
done

if ((faults > 0)); then
    echo "$faults include(s) cross the layers"
    exit 1
fi
