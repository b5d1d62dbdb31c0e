# bash completion for the Vantrel tools: options, and panel files (*.pnl in any case) for
# the tools that take panels. Installed under each tool's name, so that bash-completion
# loads it on the first <TAB> after any of them.

# Panel files and directories matching the word being completed.
_vantrel_panels() {
  local cur=$1 name
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  for name in $(compgen -f -- "$cur"); do
    if [[ -d $name || ${name,,} == *.pnl ]]; then
      COMPREPLY+=("$name")
    fi
  done
}

_vantrel_files() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -f -- "$1"))
}

_vantrel() {
  local tool=${1##*/} cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  local options="--help --version" takes=files
  case $tool in
    textpager)
      options="-e $options"
      if [[ $prev == -e ]]; then
        COMPREPLY=($(compgen -W "cp437 utf-8" -- "$cur"))
        return 0
      fi ;;
    formprint) options="-b --svg --html $options" takes=panels ;;
    hisurvey | hiremap | pictfix) takes=panels ;;
    libcat) options="-v $options" ;;
    reflist)
      options="-s -j $options"
      [[ $prev == -j ]] && return 0 ;;
    formfill)
      options="-l --json -h $options" takes=panels
      [[ $prev == -l ]] && return 0 ;;
    paneltext)
      options="-b -h $options" takes=panels
      # paneltext -b TEXTFILE [PANEL]: the text file is any file.
      [[ $prev == -b ]] && takes=files ;;
    picklist)
      options="-m -0 --null -t -c -h $options"
      [[ $prev == -t || $prev == -c ]] && return 0 ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return 0
  fi
  if [[ $takes == panels ]]; then
    _vantrel_panels "$cur"
  else
    _vantrel_files "$cur"
  fi
  return 0
}

complete -F _vantrel textpager formprint hisurvey hiremap pictfix libcat reflist formfill \
  paneltext picklist
