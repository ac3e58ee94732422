#!/usr/bin/env bash
# Runs a command inside a private headless desktop: an Xvfb screen with a window manager
# (openbox, or fluxbox when QUILLBAR_WM=fluxbox), its own D-Bus session bus, a PulseAudio server
# whose only output is a null sink, and a private runtime folder. Everything it started ends with
# the command; its exit code is the command's.
#   [QUILLBAR_WM=fluxbox] scripts/desktop-session.sh <command> [args...]
set -euo pipefail

if [ "${QUILLBAR_DESKTOP_INNER:-}" != 1 ]; then
  export QUILLBAR_DESKTOP_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- "$0" "$@"
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
pids=()
# Ends a process and everything it started (each is started as the leader of its own group),
# politely first; a window manager that does not end within two seconds is killed.
stop_group() {
  kill -TERM -- "-$1" 2>/dev/null || return 0
  for _ in $(seq 40); do
    kill -0 -- "-$1" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -KILL -- "-$1" 2>/dev/null || true
}
cleanup() {
  for pid in "${pids[@]}"; do stop_group "$pid"; done
  # The sound server ends only after --kill returns and still writes into the runtime folder on
  # its way out; removing the folder before it is gone can fail.
  if pulseaudio --kill 2>/dev/null; then
    for _ in $(seq 100); do
      pulseaudio --check 2>/dev/null || break
      sleep 0.05
    done
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

case "${QUILLBAR_WM:-openbox}" in
  openbox)
    setsid openbox --sm-disable >/dev/null 2>&1 &
    ;;
  fluxbox)
    # Its own configuration in a private home: no tool bar taking part of the screen, and no
    # wallpaper (setting one fails here and leaves an error dialog on the screen). The
    # configuration version keeps it from replacing the file with the system's default.
    mkdir -p "$runtime/fluxbox/.fluxbox"
    printf 'background: none\n' > "$runtime/fluxbox/.fluxbox/overlay"
    printf '%s\n' 'session.configVersion: 13' 'session.screen0.toolbar.visible: false' \
      'session.styleOverlay: ~/.fluxbox/overlay' > "$runtime/fluxbox/.fluxbox/init"
    HOME=$runtime/fluxbox setsid fluxbox >/dev/null 2>&1 &
    ;;
  *)
    echo "desktop-session: unknown window manager '$QUILLBAR_WM'" >&2
    exit 2
    ;;
esac
pids+=($!)

# Sound: a null sink makes WAV and MP3 playback run to their end as on a real machine.
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --disallow-exit \
  --load="module-null-sink sink_name=null" --load=module-native-protocol-unix \
  >/dev/null 2>&1 || echo "desktop-session: no PulseAudio, sound stays silent" >&2

# Wait until the window manager owns the screen, so windows are managed from the start.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done

"$@"
