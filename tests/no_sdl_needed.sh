#!/bin/sh
# Fails when a program needs SDL or one of its libraries: the services host, and the core library
# it shares with the game, run on machines without a display, so nothing they link may reach the
# game's window, drawing or sound.
status=0
for program in "$@"; do
    if ! needed=$(readelf -d "$program" | grep "(NEEDED)"); then
        echo "$program: no shared libraries listed (not a dynamic program?)"
        status=1
        continue
    fi
    case "$needed" in
    *"[libc.so"*) ;;
    *)
        echo "$program: libc is not among its shared libraries; the listing is not trusted:"
        echo "$needed"
        status=1
        ;;
    esac
    sdl=$(echo "$needed" | grep -i "libSDL")
    if [ -n "$sdl" ]; then
        echo "$program: needs SDL:"
        echo "$sdl"
        status=1
    fi
done
exit $status
