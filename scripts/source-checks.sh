#!/usr/bin/env bash
# Checks of the source tree that scripts/test.sh runs; each can be run alone:
#   scripts/source-checks.sh owners    no Win32 handle, key, icon, GDI object or DC is closed
#                                      by hand outside common/handles_win.h
#   scripts/source-checks.sh listings  no folder is listed with FindFirstFile outside
#                                      common/handles_win.h (ForEachEntry) and engine/fs/
#   scripts/source-checks.sh forms     form files call no Win32 file, registry, shell or
#                                      message-box function (they go through platform/,
#                                      common/ and ui/)
#   scripts/source-checks.sh format    the files of scripts/format-checked.txt are as
#                                      clang-format writes them, and their layout tables
#                                      follow the one rule (see .clang-format)
#   scripts/source-checks.sh layers    no product file includes from a room (a top folder)
#                                      that is not below its own in the order of kLayers
#   scripts/source-checks.sh tidy      clang-tidy (.clang-tidy) finds nothing in the portable
#                                      code; needs the native build's compile database
# With no argument: owners, listings, forms, layers and format. A check whose tool is missing is
# skipped with a message, except in CI (ORV_CI=1), where that is a failure.
set -uo pipefail

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd -P)
cd "$root" || exit 1

# The rooms of the program from the bottom up, one level a line. A product file includes the
# headers of its own room and of the rooms on the levels below; the rooms of one level know
# nothing of each other. Where a room needs what only a room above it knows, the program passes
# it down (the help viewer is given help::HelpTopic, the new-project dialog the properties
# dialog as its details hook). A new room gets its level here; README.md shows the same order.
readonly kLayers=(
    "strings res"              # the texts a user reads; resource numbers and the version
    "common"                   # text and code page 932, INI, dates, paths, files; the owners
    "platform"                 # the thin Win32 layer: processes, registry, shell, help, atoms
    "help settings project"    # help topics; the tray program's settings; projects, due rules
    "archive report"           # LHA archives; the engine's reports and the mailbox
    "engine ui"                # the engine program and its rules; the window layer
    "preview progress restore" # windows of a run: its preview, its progress, restoring files
    "editor"                   # the project editor, new projects and items, select-and-run
    "properties"               # the properties dialog (it opens the editor's dialogs)
    "resident uninstall"       # the tray program and the uninstaller
)

# The program's own sources: every folder but the tests, the benchmarks, the demo programs
# and the developer's tools.
product_files() {
    local files
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        files=$(git ls-files -- '*.cpp' '*.h')
    else
        files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
            sed 's|^\./||')
    fi
    grep -vE '^(tests|bench|demo|tools|build)/' <<<"$files"
}

# grep_code PATTERN FILE...: the lines that match, without those that are only a comment.
grep_code() {
    local pattern=$1
    shift
    (($#)) || return 0
    grep -nE "$pattern" "$@" /dev/null | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'
}

check_owners() {
    local hits
    hits=$(grep_code '\b(CloseHandle|FindClose|RegCloseKey|DeleteObject|DestroyIcon|ReleaseDC|DeleteDC)[[:space:]]*\(' \
        $(product_files | grep -vx 'common/handles_win.h'))
    if [[ -n $hits ]]; then
        echo "closed by hand; hold it in an owner of common/handles_win.h instead:"
        echo "$hits"
        return 1
    fi
    echo "owners: no handle closed by hand"
}

check_listings() {
    local hits
    hits=$(grep_code '\bFindFirstFile(Ex)?[AW]?[[:space:]]*\(' \
        $(product_files | grep -vx 'common/handles_win.h' | grep -v '^engine/fs/'))
    if [[ -n $hits ]]; then
        echo "a folder listed by hand; use platform::ForEachEntry:"
        echo "$hits"
        return 1
    fi
    echo "listings: every folder listing goes through ForEachEntry (or the engine's walk)"
}

# The form files: the windows and dialogs, and the controls and pictures that belong to them.
form_files() {
    product_files | grep -E '(_form|_dialog|_window)[^/]*\.(cpp|h)$'
    product_files | grep -xE 'editor/(project_editor|folder_tree|select_project|new_project_controls|dnd_lists|item_rows|editor_images)_win\.(cpp|h)|resident/(version_box|tray)_win\.(cpp|h)'
}

# A system call a form file leaves to platform/ (registry, shell, special folders), common/
# (files) or ui/ (message boxes through the prompter).
readonly kFormCalls='\b(CreateFile[AW]?|DeleteFile[AW]?|FindFirstFile\w*|FindNextFile\w*|MoveFile\w*|CopyFile\w*|ReplaceFile[AW]?|[GS]etFileAttributes\w*|CreateDirectory\w*|RemoveDirectory\w*|GetFileSizeEx|ReadFile|WriteFile|Reg[A-Z][A-Za-z]*|SH[A-Z]\w*|Shell_\w+|ShellExecute\w*|MessageBox\w*)[[:space:]]*\('

check_forms() {
    local pending=scripts/form-calls-pending.txt hits bad=0 line file call
    declare -A allowed=() seen=()
    while read -r file call _; do
        [[ -z $file || $file == \#* ]] && continue
        allowed["$file $call"]=1
    done <"$pending"
    hits=$(grep_code "$kFormCalls" $(form_files | sort -u))
    while IFS= read -r line; do
        [[ -n $line ]] || continue
        file=${line%%:*}
        for call in $(grep -oE "$kFormCalls" <<<"${line#*:*:}" | sed -E 's/[[:space:]]*\($//'); do
            if [[ -n ${allowed["$file $call"]:-} ]]; then
                seen["$file $call"]=1
            else
                ((bad++)) || true
                echo "$line"
                echo "    $call in a form file: go through platform/, common/ or ui/"
            fi
        done
    done <<<"$hits"
    for key in "${!allowed[@]}"; do
        [[ -n ${seen[$key]:-} ]] || echo "note: '$key' no longer occurs; it can leave $pending"
    done
    ((bad == 0)) || return 1
    echo "forms: no direct file, registry, shell or message-box call (${#seen[@]} pending in $pending)"
}

# Every '#include "..."' of a product file, resolved as the compiler does (beside the file
# first, then from the top of the tree), and every '#include <room/...>', against the order of
# kLayers.
check_layers() {
    local -A level=()
    local i room files sources line file dir inc target from to bad=0 count=0
    local pattern='^([^:]+):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
    for i in "${!kLayers[@]}"; do
        for room in ${kLayers[i]}; do level[$room]=$i; done
    done
    files=$(product_files)
    files+=$'\n'$(git ls-files -- '*.inc' '*.rc' 2>/dev/null | grep -vE '^(tests|bench|demo|tools|build)/')
    mapfile -t sources < <(grep -v '^$' <<<"$files" | sort -u)
    while IFS= read -r line; do
        [[ -n $line ]] || continue
        [[ $line =~ $pattern ]] || continue
        file=${BASH_REMATCH[1]}
        inc=${BASH_REMATCH[3]}
        # <room/...> reaches the tree too (its top is on the include path); <windows.h> does not.
        [[ ${BASH_REMATCH[2]} == '<' && ! ( $inc == */* && -d ${inc%%/*} ) ]] && continue
        from=.
        dir=.
        [[ $file == */* ]] && from=${file%%/*} dir=${file%/*}
        target=$inc
        if [[ ${BASH_REMATCH[2]} == '"' && -e $dir/$inc ]]; then
            target=$dir/$inc
            [[ $inc == *..* ]] && target=$(realpath -m --relative-to=. "$target")
        fi
        to=${target%%/*}
        [[ $target == */* ]] || to=$from
        ((count++)) || true
        [[ $to == "$from" ]] && continue
        if [[ -z ${level[$from]:-} ]]; then
            echo "${line%%#*}the room $from/ has no level in kLayers (scripts/source-checks.sh)"
            bad=1
        elif [[ -z ${level[$to]:-} ]]; then
            echo "${line%%#*}$from/ includes $target, from $to/, which no product file may"
            bad=1
        elif ((level[$to] >= level[$from])); then
            echo "${line%%#*}$from/ includes $target: $to/ is not below $from/"
            bad=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${sources[@]}" /dev/null)
    if ((bad)); then
        echo "move the code down to a room below, or let the caller pass it in"
        return 1
    fi
    echo "layers: $count includes, none from a room above or beside its own"
}

# Outside CI a missing tool skips its check; in CI it fails it.
need_tool() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [[ ${ORV_CI:-} == 1 ]]; then
        echo "$1 is missing (scripts/setup.sh installs it)"
        return 1
    fi
    echo "$1 is not installed: $2 check skipped"
    return 2
}

# The layout-table rule: a table of control rows ("{K::…", "{ui::ControlKind::…") stands
# between "// clang-format off" and "// clang-format on".
check_layout_tables() {
    awk '
        FNR == 1 { off = 0 }
        /\/\/ clang-format off/ { off = 1 }
        /\/\/ clang-format on/ { off = 0 }
        /^[[:space:]]*\{(K|ui::ControlKind)::/ && !off {
            printf "%s:%d: a layout table row outside \"// clang-format off\"\n", FILENAME, FNR
            bad = 1
        }
        END { exit bad }
    ' "$@"
}

check_format() {
    local list=scripts/format-checked.txt files=() f bad=0 rc=0
    need_tool clang-format format || { rc=$?; ((rc == 2)) && return 0; return 1; }
    while read -r f; do
        [[ -z $f || $f == \#* ]] && continue
        if [[ ! -f $f ]]; then
            echo "$list names $f, which is not there"
            bad=1
            continue
        fi
        files+=("$f")
    done <"$list"
    ((${#files[@]})) || return $bad
    clang-format --dry-run --Werror "${files[@]}" || bad=1
    check_layout_tables "${files[@]}" || bad=1
    ((bad == 0)) && echo "format: ${#files[@]} files as clang-format writes them"
    return $bad
}

# The portable code is what the native build compiles of the program (not the tests).
check_tidy() {
    local db=build/native/compile_commands.json tidy files rc=0
    tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
    [[ -n $tidy ]] || { need_tool clang-tidy tidy; rc=$?; ((rc == 2)) && return 0; return 1; }
    if [[ ! -f $db ]]; then
        echo "no $db: configure the native build first (cmake --preset native)"
        return 1
    fi
    files=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | sed "s|^$root/||" |
        grep -vE '^(/|tests/|bench/|demo/|tools/|build/)' | sort -u)
    echo "clang-tidy: $(wc -l <<<"$files") files"
    # One file at a time, several at once; the output of each is shown whole. The compile
    # database is GCC's: clang does not know all of its warning options.
    local jobs=${ORV_JOBS:-$(nproc 2>/dev/null || echo 2)} out
    out=$(xargs -P "$jobs" -I{} sh -c '"$0" -p build/native --quiet \
        --extra-arg=-Wno-unknown-warning-option "$1" 2>/dev/null || echo "FAILED: $1"' \
        "$tidy" {} <<<"$files")
    if grep -qE 'error:|warning:|^FAILED:' <<<"$out"; then
        echo "$out"
        return 1
    fi
    echo "clang-tidy: nothing found"
}

run() {
    case $1 in
    owners) check_owners ;;
    listings) check_listings ;;
    forms) check_forms ;;
    format) check_format ;;
    layers) check_layers ;;
    tidy) check_tidy ;;
    *)
        echo "unknown check: $1" >&2
        return 2
        ;;
    esac
}

(($#)) || set -- owners listings forms layers format
status=0
for check in "$@"; do
    run "$check" || status=1
done
exit $status
