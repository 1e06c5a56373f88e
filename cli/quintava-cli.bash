# bash completion for quintava-cli: commands, their options, ports and file names.

# The names that complete $cur, each kept whole (spaces and all): files, or with a filter (as
# compgen -X takes it) the files it lets through and the folders to go into.
_quintava_cli_names() {
  compopt -o filenames 2>/dev/null
  if [[ -z $1 ]]; then
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X "$1" -- "$cur")
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$cur")
}

# The ports: COM1..COM4, and each adapter by its serial number (the last _ field of its by-id name,
# less the interface) and by its by-path name, from the folder quintava-cli reads them from.
_quintava_cli_ports() {
  local links=${QUINTAVA_SERIAL_LINKS_DIR:-/dev/serial} link name ports="COM1 COM2 COM3 COM4"
  for link in "$links"/by-id/*; do
    [[ -L $link ]] || continue
    name=${link##*/}
    name=${name#*-}
    [[ $name =~ ^(.*)-if[0-9]+(-port[0-9]+)?$ ]] && name=${BASH_REMATCH[1]}
    ports+=" usb:${name##*_}"
  done
  for link in "$links"/by-path/*; do
    [[ -L $link ]] && ports+=" path:${link##*/}"
  done
  COMPREPLY=($(compgen -W "$ports" -- "$cur"))
  # Bash puts a completion after the last ':' of the word (COMP_WORDBREAKS): only what follows it.
  if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then
    local i
    for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=${COMPREPLY[i]#"${cur%"${cur##*:}"}"}; done
  fi
}

_quintava_cli() {
  local cur prev words cword
  _init_completion -n : 2>/dev/null || {
    # Bash breaks "-p usb:A601" into -p usb : A601; the words are put back together.
    words=()
    local i glue=""
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
      if [[ $i -gt 0 && ( ${COMP_WORDS[i]} == : || $glue == : ) ]]; then
        words[${#words[@]}-1]+=${COMP_WORDS[i]}
      else
        words+=("${COMP_WORDS[i]}")
      fi
      glue=${COMP_WORDS[i]}
      [[ $i -eq $COMP_CWORD ]] && break
    done
    cword=$((${#words[@]} - 1))
    cur=${words[cword]}
    prev=${words[cword-1]}
  }
  local commands="write verify read settings show import simulate ports station help"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case " $commands " in *" ${words[i]} "*) command=${words[i]}; break ;; esac
  done
  case $prev in
    -p|--port)
      _quintava_cli_ports
      [[ $cur == /* || $cur == .* ]] && _quintava_cli_names ""
      return ;;
    --settings|--from|--log|--rerun-failed) COMPREPLY=(); _quintava_cli_names ""; return ;;
    --backup) COMPREPLY=(); compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    -o|--out) COMPREPLY=(); _quintava_cli_names '!*.[dD][aA][tT]'; return ;;
    --clock) [[ $command == simulate ]] || COMPREPLY=($(compgen -W "internal external" -- "$cur")); return ;;
    --at) return ;;
    --start) COMPREPLY=($(compgen -W "power button" -- "$cur")); return ;;
    --run) COMPREPLY=($(compgen -W "repeat once" -- "$cur")); return ;;
    --speed) COMPREPLY=($(compgen -W "normal fast" -- "$cur")); return ;;
    --end) COMPREPLY=($(compgen -W "last clear" -- "$cur")); return ;;
    --length|--fingerprint|--operator|--unit|--retries|--units) return ;;
  esac
  local options
  case $command in
    "") COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur")); return ;;
    write) options="-p --port --console --settings --no-verify --backup --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    verify) options="-p --port --console --fingerprint --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    read) options="-p --port --console --length --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    settings) options="-p --port --console --from --clock --start --run --speed --end --save --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    show) options="--json --csv --help" ;;
    import) options="-o --out --csv --help" ;;
    simulate) options="--settings --at --timeline --clock --json --help" ;;
    ports) options="--json --help" ;;
    station) options="--units --help" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
  esac
  COMPREPLY=()
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif [[ $command == import && " ${COMP_WORDS[*]} " == *" --csv "* ]]; then
    _quintava_cli_names '!*.[cC][sS][vV]'
  elif [[ $command == import ]]; then
    _quintava_cli_names '!*.[jJ][sS][oO][nN]'
  elif [[ $command == station ]]; then
    _quintava_cli_names '!*.[tT][oO][mM][lL]'
  else
    _quintava_cli_names '!*.[dD][aA][tT]'
  fi
}
complete -F _quintava_cli quintava-cli
