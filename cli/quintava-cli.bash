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

_quintava_cli() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }
  local commands="write verify read settings show import simulate ports help"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case " $commands " in *" ${words[i]} "*) command=${words[i]}; break ;; esac
  done
  case $prev in
    -p|--port)
      COMPREPLY=($(compgen -W "COM1 COM2 COM3 COM4" -- "$cur"))
      [[ $cur == /* || $cur == .* ]] && _quintava_cli_names ""
      return ;;
    --settings|--from|--log|--rerun-failed) COMPREPLY=(); _quintava_cli_names ""; return ;;
    -o|--out) COMPREPLY=(); _quintava_cli_names '!*.[dD][aA][tT]'; return ;;
    --clock) [[ $command == simulate ]] || COMPREPLY=($(compgen -W "internal external" -- "$cur")); return ;;
    --at) return ;;
    --start) COMPREPLY=($(compgen -W "power button" -- "$cur")); return ;;
    --run) COMPREPLY=($(compgen -W "repeat once" -- "$cur")); return ;;
    --speed) COMPREPLY=($(compgen -W "normal fast" -- "$cur")); return ;;
    --end) COMPREPLY=($(compgen -W "last clear" -- "$cur")); return ;;
    --length|--fingerprint|--operator|--unit|--retries) return ;;
  esac
  local options
  case $command in
    "") COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur")); return ;;
    write) options="-p --port --console --settings --no-verify --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    verify) options="-p --port --console --fingerprint --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    read) options="-p --port --console --length --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    settings) options="-p --port --console --from --clock --start --run --speed --end --save --retries --json -q --quiet --log --operator --unit --rerun-failed --help" ;;
    show) options="--json --help" ;;
    import) options="-o --out --help" ;;
    simulate) options="--settings --at --timeline --clock --json --help" ;;
    ports) options="--json --help" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
  esac
  COMPREPLY=()
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif [[ $command == import ]]; then
    _quintava_cli_names '!*.[jJ][sS][oO][nN]'
  else
    _quintava_cli_names '!*.[dD][aA][tT]'
  fi
}
complete -F _quintava_cli quintava-cli
