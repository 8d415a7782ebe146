#!/usr/bin/env bash
# The program loads neither Qt Network nor the TLS and Kerberos libraries it brings: only the
# update check helper does. Usage: check-linked-libraries.sh PROGRAM HELPER
set -euo pipefail
program=$1 helper=$2
check_only=(libQt6Network libssl libcrypto libgssapi)
pattern=$(printf '|^%s\\.so' "${check_only[@]}")
pattern=${pattern:1}

linked() { ldd "$1" | awk '{print $1}'; }

if found=$(linked "$program" | grep -E "$pattern"); then
  echo "FAIL: $program links $found" >&2
  exit 1
fi
# The same look finds them in the helper, so it would find them in the program.
linked "$helper" | grep -qE '^libQt6Network\.so' || { echo "FAIL: the helper links no Qt Network" >&2; exit 1; }
linked "$helper" | grep -qE '^libgssapi' || { echo "FAIL: the helper links no libgssapi" >&2; exit 1; }
echo "the program links none of: ${check_only[*]}"
