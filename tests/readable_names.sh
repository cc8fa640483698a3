#!/bin/sh
# Fails when a parameterised test prints a case as raw memory ("40-byte object <...>"): every
# case type needs a PrintTo, so that test names and failures say which case it is.
status=0
for program in "$@"; do
    raw=$("$program" --gtest_list_tests | grep "GetParam() = .*byte object <")
    if [ -n "$raw" ]; then
        echo "$program: cases without a readable name (give their type a PrintTo):"
        echo "$raw" | sed 's/  *# GetParam() = \(.\{0,40\}\).*/  (\1...)/' | sort -u
        status=1
    fi
done
exit $status
