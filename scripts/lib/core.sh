# What the packager asks of the proxy core that it is given, and what must lie beside it.
# shellcheck shell=bash

# The lines of the core whose configuration format the profiles are written in, as the programs know them.
core_lines() { sed -n 's/.*supported_core_lines{\(.*\)};/\1/p' ipc/core_program.h | tr -d '",'; }

# The official builds of 1.13 for Windows make naive connections through this library, which their
# release archive has beside sing-box.exe.
readonly naive_library=libcronet.dll

# Refuses a core of another line, and one that cannot make every connection that Zelvik lets through for
# its line; prints the files that must lie beside it. The core's `version` prints "sing-box version
# 1.13.2" first, and then a line "Tags: …" with the features that it was built with.
check_core() {
  local output first version line tags supported=''
  output=$(wine "$1" version </dev/null 2>/dev/null | tr -d '\r') || true
  first=${output%%$'\n'*}
  [[ $first == 'sing-box version '?* ]] || die "$1 does not say which version of sing-box it is"
  version=${first#sing-box version } version=${version%% *}
  for line in $(core_lines); do
    case $version in "$line" | "$line".* | "$line"-* | "$line"+*) supported=$line ;; esac
  done
  [ -n "$supported" ] || die "$1 is sing-box $version, but the profiles are written for the lines $(core_lines)"
  tags=$(sed -n 's/^Tags: //p' <<<"$output")
  case ",$tags," in
    *,with_naive_outbound,*)
      [ -f "$(dirname "$1")/$naive_library" ] ||
        die "$1 makes naive connections through $naive_library, which must lie beside it"
      echo "$naive_library"
      ;;
    *)
      # 1.12 has no naive outbound, and Zelvik refuses one for it.
      [ "$supported" = 1.12 ] || die "$1 is sing-box $version built without the naive outbound, which profiles for $supported may use"
      ;;
  esac
}
