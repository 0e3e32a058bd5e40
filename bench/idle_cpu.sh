#!/bin/bash
# idle CPU of the window sitting in the main menu, under Xvfb
# usage: bench/idle_cpu.sh build/app/homesteps [DISPLAY_NUMBER]
BIN=${1:?the homesteps binary}; DISP=:${2:-77}
export HOME=$(mktemp -d)
Xvfb $DISP -screen 0 1280x720x24 >/dev/null 2>&1 & XPID=$!
sleep 1
DISPLAY=$DISP SDL_AUDIODRIVER=dummy $BIN play >/dev/null 2>&1 & GPID=$!
sleep 8   # past the splash into the menu
t0=$(awk '{print $14+$15}' /proc/$GPID/stat)
sleep 10
t1=$(awk '{print $14+$15}' /proc/$GPID/stat)
echo "cpu over 10 s: $(( (t1-t0) )) ticks of $(getconf CLK_TCK)/s => $(( (t1-t0) * 100 / (10*$(getconf CLK_TCK)) )) %"
ps -o pid,pcpu,etime,cmd -p $GPID
kill $GPID; sleep 0.5; kill $XPID
rm -rf "$HOME"
