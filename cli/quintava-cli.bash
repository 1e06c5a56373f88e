# bash completion for quintava-cli: commands, their options, ports and file names.
_quintava_cli() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }
  local commands="write verify read settings show import ports help"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case " $commands " in *" ${words[i]} "*) command=${words[i]}; break ;; esac
  done
  case $prev in
    -p|--port)
      COMPREPLY=($(compgen -W "COM1 COM2 COM3 COM4" -- "$cur"))
      [[ $cur == /* || $cur == .* ]] && COMPREPLY+=($(compgen -f -- "$cur"))
      return ;;
    --settings|--from) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --clock) COMPREPLY=($(compgen -W "internal external" -- "$cur")); return ;;
    --start) COMPREPLY=($(compgen -W "power button" -- "$cur")); return ;;
    --run) COMPREPLY=($(compgen -W "repeat once" -- "$cur")); return ;;
    --speed) COMPREPLY=($(compgen -W "normal fast" -- "$cur")); return ;;
    --end) COMPREPLY=($(compgen -W "last clear" -- "$cur")); return ;;
    --length) return ;;
  esac
  local options
  case $command in
    "") COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur")); return ;;
    write) options="-p --port --settings --no-verify --json -q --quiet --help" ;;
    verify) options="-p --port --json -q --quiet --help" ;;
    read) options="-p --port --length --json -q --quiet --help" ;;
    settings) options="-p --port --from --clock --start --run --speed --end --save --json -q --quiet --help" ;;
    show) options="--json --help" ;;
    import) options="-o --out --help" ;;
    ports) options="--json --help" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X '!*.[dD][aA][tT]' -- "$cur") $(compgen -d -- "$cur"))
  fi
}
complete -F _quintava_cli quintava-cli
